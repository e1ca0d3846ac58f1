// Attached pictures of an ID3v2 tag, as TID3v2 lists them (id3v2.h).
//
// A picture is an APIC frame; a v2.2 tag's PIC frame is held as one, its
// three-letter image format turned into a MIME type ("JPG" image/jpeg,
// "PNG" image/png, others image/ and the format in lower case). The frame
// stays as raw bytes until a setter replaces or removes it; this view is
// parsed from it on demand. Pictures are told apart by their position in
// the list: several may share a type or a description.
//
// A picture frame that is compressed, encrypted or malformed (no MIME type
// terminator, no type byte, no description terminator, an unknown text
// encoding) is listed as unreadable, with its frame's size and the reason,
// and is written back exactly as it stands: its type is not known, so no
// setter replaces or removes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/image_format.h"

inline constexpr std::uint8_t kFrontCover = 3;
inline constexpr std::uint8_t kBackCover = 4;

struct TID3v2Picture {
    bool readable = false;
    std::string problem;      // why it is unreadable: "compressed", "encrypted" or "malformed"
    std::uint8_t type = 0;    // the picture type byte as the frame holds it
    std::string mimeType;     // as the frame says, UTF-8
    std::string description;  // decoded from the frame's text encoding, UTF-8
    // The image's bytes; for an unreadable picture the frame's data bytes.
    std::size_t byteSize = 0;
    // The format and pixel size recognised from the image's bytes
    // (Unknown when they are no image this engine knows, such as a link).
    ImageInfo image;
};

// "Front cover", "Back cover", ... for the 21 types the ID3v2 standard
// names; "Unknown" for the others.
const char* PictureTypeName(std::uint8_t type);

// The picture a single picture box shows: the first front cover, else the
// first picture; nothing when there is none.
std::optional<std::size_t> ShownPictureIndex(const std::vector<TID3v2Picture>& pictures);

// The messages of the picture setter.
inline constexpr const char* kNotAnImageMessage =
    "The picture is not a JPEG, PNG, GIF, BMP or WebP image!";
inline constexpr const char* kPictureTooLargeMessage = "The picture is too large for an ID3v2 tag!";
