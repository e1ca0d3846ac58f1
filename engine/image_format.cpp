#include "engine/image_format.h"

#include <cstring>
#include <initializer_list>

namespace {

std::uint32_t BigEndian16(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0] << 8 | b[1]);
}

std::uint32_t BigEndian32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

std::uint32_t LittleEndian(const std::uint8_t* b, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | b[i];
    return value;
}

bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* magic,
                std::size_t at = 0) {
    const std::size_t length = std::strlen(magic);
    return size >= at + length && std::memcmp(bytes + at, magic, length) == 0;
}

void SetSize(ImageInfo& info, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return;
    info.width = width;
    info.height = height;
}

// The frame header (SOF0 to SOF15 but DHT, JPG and DAC) holds the size; the
// segments before it are skipped by their lengths. The scan ends at the
// start of the entropy-coded data.
void JpegSize(const std::uint8_t* b, std::size_t size, ImageInfo& info) {
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (b[pos] != 0xFF) return;
        const std::uint8_t marker = b[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return;  // end of image, start of scan
        const std::uint32_t length = BigEndian16(b + pos + 2);
        if (length < 2) return;
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (length >= 7 && pos + 9 <= size)
                SetSize(info, BigEndian16(b + pos + 7), BigEndian16(b + pos + 5));
            return;
        }
        pos += 2 + length;
    }
}

// The header that follows the file header: BITMAPCOREHEADER (12 bytes,
// 16-bit sizes) or one of the later ones (signed 32-bit sizes; a negative
// height stands for rows stored top down).
bool IsBmpHeaderSize(std::uint32_t size) {
    for (const std::uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        if (size == known) return true;
    }
    return false;
}

void BmpSize(const std::uint8_t* b, std::size_t size, ImageInfo& info) {
    const std::uint32_t header = LittleEndian(b + 14, 4);
    if (header == 12) {
        SetSize(info, LittleEndian(b + 18, 2), LittleEndian(b + 20, 2));
        return;
    }
    if (size < 26) return;
    const std::uint32_t width = LittleEndian(b + 18, 4);
    std::uint32_t height = LittleEndian(b + 22, 4);
    if (width >= 0x80000000u) return;
    if (height >= 0x80000000u) height = 0u - height;  // top-down rows
    SetSize(info, width, height);
}

// The first chunk after "RIFF" size "WEBP" says how the image is coded:
// lossy (VP8), lossless (VP8L) or extended (VP8X, with the canvas size).
void WebPSize(const std::uint8_t* b, std::size_t size, ImageInfo& info) {
    if (StartsWith(b, size, "VP8 ", 12)) {
        if (size >= 30 && b[23] == 0x9D && b[24] == 0x01 && b[25] == 0x2A) {
            SetSize(info, LittleEndian(b + 26, 2) & 0x3FFF, LittleEndian(b + 28, 2) & 0x3FFF);
        }
    } else if (StartsWith(b, size, "VP8L", 12)) {
        if (size >= 25 && b[20] == 0x2F) {
            const std::uint32_t bits = LittleEndian(b + 21, 4);
            SetSize(info, (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
        }
    } else if (StartsWith(b, size, "VP8X", 12)) {
        if (size >= 30) SetSize(info, LittleEndian(b + 24, 3) + 1, LittleEndian(b + 27, 3) + 1);
    }
}

}  // namespace

ImageInfo RecogniseImage(const std::uint8_t* b, std::size_t size) {
    ImageInfo info;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        info.format = ImageFormat::Jpeg;
        JpegSize(b, size, info);
    } else if (StartsWith(b, size, "\x89PNG\r\n\x1A\n")) {
        info.format = ImageFormat::Png;
        if (StartsWith(b, size, "IHDR", 12) && size >= 24) {
            SetSize(info, BigEndian32(b + 16), BigEndian32(b + 20));
        }
    } else if (StartsWith(b, size, "GIF87a") || StartsWith(b, size, "GIF89a")) {
        info.format = ImageFormat::Gif;
        if (size >= 10) SetSize(info, LittleEndian(b + 6, 2), LittleEndian(b + 8, 2));
    } else if (StartsWith(b, size, "BM") && size >= 22 &&
               IsBmpHeaderSize(LittleEndian(b + 14, 4))) {
        // "BM" alone begins many a text; the header size must be one of
        // the known ones as well.
        info.format = ImageFormat::Bmp;
        BmpSize(b, size, info);
    } else if (StartsWith(b, size, "RIFF") && StartsWith(b, size, "WEBP", 8)) {
        info.format = ImageFormat::WebP;
        WebPSize(b, size, info);
    }
    return info;
}

const char* ImageMimeType(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return "image/jpeg";
        case ImageFormat::Png:
            return "image/png";
        case ImageFormat::Gif:
            return "image/gif";
        case ImageFormat::Bmp:
            return "image/bmp";
        case ImageFormat::WebP:
            return "image/webp";
        case ImageFormat::Unknown:
            break;
    }
    return "";
}
