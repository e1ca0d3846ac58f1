/*
 * Table-driven tests of RecogniseImage. Each case builds its input bytes by hand with the small
 * encoders below and names the format and pixel size the recogniser must report. A size of 0 by 0
 * means the format was recognised but no size could be read, and HasPixelSize must agree with a
 * non-zero width. Each case's name becomes its test name. A second test checks the MIME text of
 * every format.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/image_format.h"

using namespace std::string_literals;

namespace {

// One input with its expected result; `name` becomes the test's suffix, so it may hold only
// letters, digits and underscores.
struct ImageCase {
    const char* name;
    std::string bytes;
    ImageFormat format;
    std::uint32_t width;
    std::uint32_t height;
};

// gtest prints a failing parameter through this, so a failure shows the case name rather than the
// raw bytes.
void PrintTo(const ImageCase& c, std::ostream* out) {
    *out << c.name;
}

// High byte first: Be16(16) gives 00 10, and Be16(640) gives 02 80.
std::string Be16(unsigned v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
// Low byte first: Le16(320) gives 40 01.
std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Built from two little-endian halves: Le32(54) gives 36 00 00 00.
std::string Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

const std::string kJpegStart = "\xFF\xD8"s;
// An APP0 segment, as most JPEG files begin.
const std::string kApp0 = "\xFF\xE0"s + Be16(16) + "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s;
// A Huffman table segment: its marker (C4) lies among the frame headers'.
const std::string kDht = "\xFF\xC4"s + Be16(5) + "\0\0\0"s;

// A start-of-frame segment whose length of 17 counts its own two bytes: 2 + 1 precision + 2 height
// + 2 width + 1 component count + 9 component bytes. Height comes before width.
std::string JpegFrameHeader(char marker, unsigned width, unsigned height) {
    return "\xFF"s + marker + Be16(17) + "\x08"s + Be16(height) + Be16(width) + "\x03" +
           std::string(9, '\x11');
}

const std::string kPngSignature = "\x89PNG\r\n\x1A\n"s;
// IHDR length 13 covers width, height, bit depth 8, colour type 2 and three zero bytes. No CRC
// follows, so the recogniser must not need one.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); };
    return kPngSignature + be32(13) + "IHDR" + be32(width) + be32(height) + "\x08\x02\0\0\0"s;
}

// The file size of 1000 and pixel offset of 54 are fixed. `headerSize` picks the DIB header kind:
// with 12 the sizes are 16-bit, otherwise 32-bit. The 28 zero bytes pad the input past the header
// fields.
std::string Bmp(std::uint32_t headerSize, const std::string& sizes) {
    return "BM"s + Le32(1000) + Le32(0) + Le32(54) + Le32(headerSize) + sizes +
           std::string(28, '\0');
}

// The RIFF size of 100 is fixed and need not match the chunk, so only the form type and the chunk
// decide the result.
std::string WebP(const std::string& chunk) {
    return "RIFF"s + Le32(100) + "WEBP" + chunk;
}

// Worked sizes. WebPLossy takes the low 14 bits of 0xC000|320, so 320. WebPLossless stores width-1
// and height-1 in 14 bits each: (99<<14)|199 gives 200 by 100. WebPExtended holds 24-bit width-1
// (0x13F = 319) and height-1 (0xEF = 239), so 320 by 240. BmpTopDown has height -34 and expects
// 34. A negative width, a truncated header or a scan before the frame header gives the format with
// 0 by 0.
const ImageCase kCases[] = {
    {"Jpeg", kJpegStart + kApp0 + kDht + JpegFrameHeader('\xC0', 37, 23), ImageFormat::Jpeg, 37,
     23},
    {"JpegProgressive", kJpegStart + kApp0 + JpegFrameHeader('\xC2', 640, 480), ImageFormat::Jpeg,
     640, 480},
    {"JpegWithFillBytesAndRestartMarker",
     kJpegStart + "\xFF\xFF\xFF\xD0"s + kApp0 + JpegFrameHeader('\xC1', 5, 7), ImageFormat::Jpeg, 5,
     7},
    {"JpegCutBeforeItsFrameHeader", kJpegStart + kApp0.substr(0, 10), ImageFormat::Jpeg, 0, 0},
    {"JpegFrameHeaderCutShort", kJpegStart + JpegFrameHeader('\xC0', 9, 9).substr(0, 7),
     ImageFormat::Jpeg, 0, 0},
    {"JpegScanBeforeAnyFrameHeader",
     kJpegStart + "\xFF\xDA"s + Be16(8) + JpegFrameHeader('\xC0', 9, 9), ImageFormat::Jpeg, 0, 0},
    {"JpegWithGarbageWhereAMarkerBelongs",
     kJpegStart + "\xFF\xE0\0\x04xx\x12\x34"s + JpegFrameHeader('\xC0', 9, 9), ImageFormat::Jpeg, 0,
     0},
    {"JpegSegmentLengthPastTheEnd", kJpegStart + "\xFF\xE1\xFF\xFF"s + "abc", ImageFormat::Jpeg, 0,
     0},
    {"Png", PngHeader(300, 200), ImageFormat::Png, 300, 200},
    {"PngWithoutHeaderChunk", kPngSignature + "\0\0\0\0IEND"s, ImageFormat::Png, 0, 0},
    {"PngCutShort", PngHeader(300, 200).substr(0, 20), ImageFormat::Png, 0, 0},
    {"Gif87a", "GIF87a"s + Le16(16) + Le16(9) + "\0\0\0"s, ImageFormat::Gif, 16, 9},
    {"Gif89a", "GIF89a"s + Le16(1) + Le16(2), ImageFormat::Gif, 1, 2},
    {"GifCutShort", "GIF89a\x01"s, ImageFormat::Gif, 0, 0},
    {"Bmp", Bmp(40, Le32(12) + Le32(34)), ImageFormat::Bmp, 12, 34},
    {"BmpTopDown", Bmp(124, Le32(12) + Le32(static_cast<std::uint32_t>(-34))), ImageFormat::Bmp, 12,
     34},
    {"BmpCoreHeader", Bmp(12, Le16(7) + Le16(8)), ImageFormat::Bmp, 7, 8},
    {"BmpWithNegativeWidth", Bmp(40, Le32(static_cast<std::uint32_t>(-1)) + Le32(5)),
     ImageFormat::Bmp, 0, 0},
    {"TextStartingWithBM", "BMW and Mercedes are cars, not pictures."s, ImageFormat::Unknown, 0, 0},
    {"WebPLossy",
     WebP("VP8 "s + Le32(30) + "\x10\x02\x00\x9D\x01\x2A"s + Le16(0xC000 | 320) + Le16(240)),
     ImageFormat::WebP, 320, 240},
    {"WebPLossless", WebP("VP8L"s + Le32(30) + "\x2F"s + Le32((99u << 14) | 199u)),
     ImageFormat::WebP, 200, 100},
    {"WebPExtended", WebP("VP8X"s + Le32(10) + Le32(0) + "\x3F\x01\0"s + "\xEF\0\0"s),
     ImageFormat::WebP, 320, 240},
    {"WebPWithUnknownChunk", WebP("ABCD"s + Le32(0)), ImageFormat::WebP, 0, 0},
    {"RiffWave", "RIFF"s + Le32(100) + "WAVEfmt ", ImageFormat::Unknown, 0, 0},
    {"Empty", "", ImageFormat::Unknown, 0, 0},
    {"PlainText", "Not an image at all\n", ImageFormat::Unknown, 0, 0},
    {"HalfAJpegSignature", "\xFF\xD8"s, ImageFormat::Unknown, 0, 0},
};

class RecognisesImage : public testing::TestWithParam<ImageCase> {};

}  // namespace

TEST_P(RecognisesImage, FormatAndPixelSize) {
    const ImageCase& c = GetParam();
    const ImageInfo info =
        RecogniseImage(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    // A zero width must mean no pixel size, whatever the height.
    EXPECT_EQ(info.HasPixelSize(), c.width != 0);
}

INSTANTIATE_TEST_SUITE_P(ImageFormat, RecognisesImage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ImageCase>& c) { return c.param.name; });

TEST(ImageFormat, MimeTypes) {
    EXPECT_STREQ(ImageMimeType(ImageFormat::Jpeg), "image/jpeg");
    EXPECT_STREQ(ImageMimeType(ImageFormat::Png), "image/png");
    EXPECT_STREQ(ImageMimeType(ImageFormat::Gif), "image/gif");
    EXPECT_STREQ(ImageMimeType(ImageFormat::Bmp), "image/bmp");
    EXPECT_STREQ(ImageMimeType(ImageFormat::WebP), "image/webp");
    // EXPECT_STREQ fails on a null pointer, so Unknown must yield a non-null empty string.
    EXPECT_STREQ(ImageMimeType(ImageFormat::Unknown), "");
}
