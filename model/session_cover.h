// The cover of the files of an edit session, without any window and
// without holding their images: for each file, which picture a picture box
// shows now and which it shows once its front covers are gone, each told
// by a digest of its bytes. From that the session tells whether its files
// show one common cover, none, or different ones, before and after a
// pending change (a new front cover for every file, or none), without
// reading more than one file's images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "model/tag_pictures.h"

// One picture as a picture box tells it from another: two pictures whose
// keys are equal look the same. Readable pictures are told by their bytes;
// unreadable ones only by why they are unreadable and their size.
struct PictureKey {
    bool present = false;
    bool readable = false;
    std::size_t byteSize = 0;
    std::uint64_t digest = 0;  // of the image's bytes; 0 when unreadable
    std::string problem;       // why it is unreadable

    bool operator==(const PictureKey& other) const;
    bool operator!=(const PictureKey& other) const { return !(*this == other); }
};

// What the picture box makes of one file's pictures.
struct CoverSummary {
    PictureKey shown;                    // the picture shown now
    PictureKey shownWithoutFrontCovers;  // the one shown once front covers are removed
    bool hasFrontCover = false;          // a readable front cover, which "Remove cover" removes
};

// A 64-bit FNV-1a digest of picture bytes.
std::uint64_t PictureDigest(const std::vector<std::uint8_t>& bytes);

PictureKey KeyOf(const TagPictures::Entry& entry);

// The summary of a tag just read (empty when it holds no pictures).
CoverSummary SummariseCover(const TID3v2& tag);

// A file's summary after the pending change of `pictures` (a new front
// cover, or its front covers removed); Keep leaves it as it is.
CoverSummary CoverAfter(const CoverSummary& before, const TagPictures& pictures);

// What a picture box shows for several files: nothing (no file has a
// picture), the picture they all show, or "(different covers)".
enum class CoverLook { kNone, kPicture, kDifferent };

// The texts of a picture box: its details below the picture ("600 × 600
// pixels, Front cover, 48.2 KB"; the pixel size only when known), and
// what it shows in place of a picture it cannot decode (its MIME type and
// size, or why the frame cannot be read). UTF-8.
std::string PictureSizeText(std::size_t bytes);
std::string CoverDetailsText(const TID3v2Picture& picture, std::uint32_t width,
                             std::uint32_t height);
std::string CoverPlaceholderText(const TID3v2Picture& picture);
