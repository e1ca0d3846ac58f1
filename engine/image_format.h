// Images recognised from their bytes alone: the formats cover pictures
// come in, their MIME types, and the pixel size their headers give. No
// image is decoded here; the program decodes with the system, the tool
// only reports. Used by the tag engine (a new picture's MIME type), the
// command-line tool and the panel.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ImageFormat { Unknown, Jpeg, Png, Gif, Bmp, WebP };

struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    // The size in pixels as the header gives it; both 0 when the header
    // is cut short or does not say (a JPEG whose frame header is missing).
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool IsImage() const { return format != ImageFormat::Unknown; }
    bool HasPixelSize() const { return width != 0 && height != 0; }
};

// What `bytes` are: JPEG, PNG, GIF, BMP or WebP by their signatures, and
// their pixel size when the header holds it within `size` bytes.
ImageInfo RecogniseImage(const std::uint8_t* bytes, std::size_t size);

// "image/jpeg", "image/png", "image/gif", "image/bmp", "image/webp"; empty
// for Unknown.
const char* ImageMimeType(ImageFormat format);

// The formats RecogniseImage knows, for messages.
inline constexpr const char* kImageFormatList = "JPEG, PNG, GIF, BMP or WebP";
