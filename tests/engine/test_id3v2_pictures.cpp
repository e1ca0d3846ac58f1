// Pictures of an ID3v2 tag: read from APIC frames (PIC in v2.2), set and
// removed by type, every other frame kept byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/id3v2.h"
#include "expect_message.h"
#include "id3v2_fixtures.h"
#include "test_files.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

// A minimal PNG: the signature, the IHDR chunk header, then width and height as four big-endian
// bytes each, where IHDR keeps them, and then filler up to `size`.
std::string Png(unsigned width, unsigned height, std::size_t size = 64) {
    std::string png =
        "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s + BigEndian(width, 4) + BigEndian(height, 4);
    // The filler depends only on the position, so two calls with the same arguments give the same
    // bytes.
    for (std::size_t i = png.size(); i < size; ++i) png += static_cast<char>((i * 37 + 11) & 0xFF);
    return png;
}

std::string Jpeg(unsigned width, unsigned height, std::size_t size = 64) {
    // A JPEG start marker followed by a start-of-frame segment, which stores the height before the
    // width, each as two big-endian bytes.
    std::string jpeg = "\xFF\xD8\xFF\xC0\0\x11\x08"s + BigEndian(height, 2) + BigEndian(width, 2);
    // 0xFF bytes, so that unsynchronisation has something to do.
    for (std::size_t i = jpeg.size(); i < size; ++i)
        jpeg += static_cast<char>(i % 5 == 0 ? 0xFF : i & 0x7F);
    return jpeg;
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// APIC data: encoding, MIME type, picture type, description, image.
std::string Apic(int encoding, const std::string& mime, int type, const std::string& description,
                 const std::string& image) {
    // The MIME type gets its zero byte here, but the description does not: callers pass its
    // terminator inside `description`, as the "\0"s arguments show.
    return std::string(1, static_cast<char>(encoding)) + mime + '\0' + static_cast<char>(type) +
           description + image;
}

struct ReadTag : TID3v2 {
    // Reads in the constructor, so each test gets a tag already filled from its file.
    explicit ReadTag(const std::string& name) : TID3v2(name) { Read(); }
};

struct PictureCase {
    const char* name;
    std::string file;
    int type;
    const char* mime;
    std::string description;  // UTF-8
    std::string image;
    ImageFormat format;
    std::uint32_t width, height;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kPng = Png(300, 200);
const std::string kJpeg = Jpeg(37, 23);

std::vector<PictureCase> PictureCases() {
    // Each case holds one picture frame, and the fields that follow are what GetPictures must
    // report. In v2.2 the three-letter format, "JPG" or "PNG" in either case, turns into a MIME
    // type. Frame-level or tag-level unsynchronisation and a grouped frame with a data length must
    // still yield the original image bytes. The MIME type "-->" marks the data as a link, so no
    // format or size is found; an empty image likewise gives Unknown.
    return {
        {"V23Latin1", Tag(3, 0, Frame("APIC", Apic(0, "image/png", 3, "Caf\xE9\0"s, kPng), 3)), 3,
         "image/png", "Caf\u00e9", kPng, ImageFormat::Png, 300, 200},
        {"V23Utf16WithByteOrderMark",
         Tag(3, 0, Frame("APIC", Apic(1, "image/jpeg", 4, "\xFF\xFE\x13\x27\0\0"s, kJpeg), 3)), 4,
         "image/jpeg", "\u2713", kJpeg, ImageFormat::Jpeg, 37, 23},
        {"V24Utf16BigEndian",
         Tag(4, 0, Frame("APIC", Apic(2, "image/jpeg", 3, "\x27\x13\0\0"s, kJpeg))), 3,
         "image/jpeg", "\u2713", kJpeg, ImageFormat::Jpeg, 37, 23},
        {"V24Utf8", Tag(4, 0, Frame("APIC", Apic(3, "image/png", 3, "\xE2\x9C\x93\0"s, kPng))), 3,
         "image/png", "\u2713", kPng, ImageFormat::Png, 300, 200},
        {"V24Unsynchronised",
         Tag(4, 0,
             Frame("APIC", Unsynchronise(Apic(0, "image/jpeg", 3, "\0"s, kJpeg)), 4, 0, 0x02)),
         3, "image/jpeg", "", kJpeg, ImageFormat::Jpeg, 37, 23},
        {"V24TagUnsynchronised",
         Tag(4, 0x80, Frame("APIC", Unsynchronise(Apic(0, "image/jpeg", 3, "\0"s, kJpeg)))), 3,
         "image/jpeg", "", kJpeg, ImageFormat::Jpeg, 37, 23},
        {"V23TagUnsynchronised",
         Tag(3, 0x80, Unsynchronise(Frame("APIC", Apic(0, "image/jpeg", 3, "\0"s, kJpeg), 3))), 3,
         "image/jpeg", "", kJpeg, ImageFormat::Jpeg, 37, 23},
        {"V24GroupedWithDataLength",
         Tag(4, 0,
             Frame("APIC", "\x07"s + Syncsafe(90) + Apic(0, "image/png", 3, "\0"s, kPng), 4, 0,
                   0x41)),
         3, "image/png", "", kPng, ImageFormat::Png, 300, 200},
        {"V22Jpg",
         Tag(2, 0,
             Frame22("PIC",
                     "\0JPG\x03"
                     "Cover\0"s +
                         kJpeg)),
         3, "image/jpeg", "Cover", kJpeg, ImageFormat::Jpeg, 37, 23},
        {"V22Png", Tag(2, 0, Frame22("PIC", "\x01PNG\x04\xFF\xFE\x41\0\0\0"s + kPng)), 4,
         "image/png", "A", kPng, ImageFormat::Png, 300, 200},
        {"V22LowerCaseJpg", Tag(2, 0, Frame22("PIC", "\0jpg\x03\0"s + kJpeg)), 3, "image/jpeg", "",
         kJpeg, ImageFormat::Jpeg, 37, 23},
        {"Link", Tag(3, 0, Frame("APIC", Apic(0, "-->", 3, "\0"s, "http://example.com/c.jpg"), 3)),
         3, "-->", "", "http://example.com/c.jpg", ImageFormat::Unknown, 0, 0},
        {"EmptyImage", Tag(4, 0, Frame("APIC", Apic(0, "image/png", 3, "\0"s, ""))), 3, "image/png",
         "", "", ImageFormat::Unknown, 0, 0},
    };
}

class ReadsPicture : public testing::TestWithParam<PictureCase> {};

}  // namespace

TEST_P(ReadsPicture, TypeMimeDescriptionAndBytes) {
    const PictureCase& c = GetParam();
    TempDir dir;
    ReadTag tag(dir.Write("p.mp3", c.file + Audio()));
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    ASSERT_EQ(pictures.size(), 1u);
    const TID3v2Picture& p = pictures[0];
    EXPECT_TRUE(p.readable);
    EXPECT_EQ(p.problem, "");
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.mimeType, c.mime);
    EXPECT_EQ(p.description, c.description);
    // For a readable picture, byteSize counts the image alone, without encoding, MIME type, type
    // byte or description.
    EXPECT_EQ(p.byteSize, c.image.size());
    EXPECT_EQ(p.image.format, c.format);
    EXPECT_EQ(p.image.width, c.width);
    EXPECT_EQ(p.image.height, c.height);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(tag.GetPictureData(0, bytes));
    EXPECT_EQ(bytes, Bytes(c.image));
    // Index 1 is past the only picture, so GetPictureData fails instead of returning bytes.
    EXPECT_FALSE(tag.GetPictureData(1, bytes));
}

INSTANTIATE_TEST_SUITE_P(Id3v2Pictures, ReadsPicture, testing::ValuesIn(PictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& c) { return c.param.name; });

// What cannot be read is listed with its reason and its frame's size, and
// no setter touches it.
TEST(Id3v2Pictures, UnreadablePicturesAreListedAndKept) {
    // Five frames the reader can't decode: one compressed and one encrypted by their format flags,
    // one that ends before the picture type byte, one whose UTF-16 description lacks its two-zero
    // terminator, and one with encoding byte 7, which no encoding uses.
    const std::string compressed = Frame("APIC", "\0\0\0\x40xxxxxxxx"s, 3, 0, 0x80);
    const std::string encrypted = Frame("APIC", "\x01secret"s, 3, 0, 0x40);
    const std::string noTypeByte = Frame("APIC", "\0image/png\0"s, 3);
    const std::string noDescriptionEnd = Frame("APIC", "\x01image/png\0\x03\xFF\xFE\x41"s, 3);
    const std::string badEncoding = Frame("APIC", Apic(7, "image/png", 3, "\0"s, kPng), 3);
    const std::string front = Frame("APIC", Apic(0, "image/png", 3, "\0"s, kPng), 3);
    TempDir dir;
    const std::string name = dir.Write(
        "u.mp3",
        Tag(3, 0, compressed + encrypted + noTypeByte + noDescriptionEnd + badEncoding + front,
            64) +
            Audio());
    ReadTag tag(name);
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    ASSERT_EQ(pictures.size(), 6u);
    const char* problems[] = {"compressed", "encrypted", "malformed", "malformed", "malformed"};
    // For an unreadable picture, byteSize is the whole frame data: 4 + 8 = 12 for the compressed
    // one, 1 + 6 = 7 for the encrypted one, and 13 bytes before the image plus the image for the
    // bad encoding.
    const std::size_t sizes[] = {12, 7, 11, 15, 13 + kPng.size()};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(pictures[i].readable) << i;
        EXPECT_EQ(pictures[i].problem, problems[i]) << i;
        EXPECT_EQ(pictures[i].byteSize, sizes[i]) << i;
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(tag.GetPictureData(i, bytes)) << i;
    }
    EXPECT_TRUE(pictures[5].readable);
    // Only the last picture is readable, and it is the front cover, so it is the one shown.
    EXPECT_EQ(ShownPictureIndex(pictures), 5u);

    // The new cover takes the sixth frame's place. The five unreadable frames must come back with
    // their data and format flags, the flags being byte 9 of each frame, the second flag byte of
    // its ten-byte header.
    tag.SetPicture(Bytes(Jpeg(10, 10)));
    tag.Write();
    const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
    ASSERT_EQ(parsed.frames.size(), 6u);
    const std::string kept[] = {compressed, encrypted, noTypeByte, noDescriptionEnd, badEncoding};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(parsed.frames[i].data, kept[i].substr(10)) << i;
        EXPECT_EQ(parsed.frames[i].formatFlags, static_cast<unsigned char>(kept[i][9])) << i;
    }
    EXPECT_EQ(parsed.frames[5].data, Apic(0, "image/jpeg", 3, "\0"s, Jpeg(10, 10)));
}

TEST(Id3v2Pictures, ShownPictureIsTheFrontCoverElseTheFirst) {
    auto picture = [](std::uint8_t type, bool readable = true) {
        TID3v2Picture p;
        p.type = type;
        p.readable = readable;
        return p;
    };
    EXPECT_FALSE(ShownPictureIndex({}).has_value());
    // The first front cover wins, here index 1 of three, and with no front cover the first picture
    // is shown. In the last case, index 0 is both the unreadable front cover and the first
    // picture.
    EXPECT_EQ(ShownPictureIndex({picture(4), picture(3), picture(3)}), 1u);
    EXPECT_EQ(ShownPictureIndex({picture(4), picture(0)}), 0u);
    EXPECT_EQ(ShownPictureIndex({picture(3, false), picture(4)}), 0u);
    EXPECT_STREQ(PictureTypeName(3), "Front cover");
    EXPECT_STREQ(PictureTypeName(4), "Back cover");
    // Type 20 gets a name and type 21 gives "Unknown".
    EXPECT_STREQ(PictureTypeName(20), "Publisher logo");
    EXPECT_STREQ(PictureTypeName(21), "Unknown");
}

// The new front cover takes the place of the old one among the pictures;
// every other picture and frame is written back byte for byte.
TEST(Id3v2Pictures, ReplacingTheFrontCoverKeepsEverythingElse) {
    // The fourth argument sets status flags, 0x40 on the back cover and 0x80 on the front one, so
    // the test can see whose flags the new cover inherits.
    const std::string back =
        Frame("APIC", Apic(0, "image/jpeg", 4, "Back\0"s, Jpeg(5, 5)), 3, 0x40);
    const std::string front =
        Frame("APIC", Apic(1, "image/jpeg", 3, "\xFF\xFE\x41\0\0\0"s, kJpeg), 3, 0x80);
    // ARTX holds APIC-shaped data but is not a picture frame, so it must be written back as it is.
    const std::string artist = Frame("ARTX", Apic(0, "image/png", 8, "\0"s, kPng), 3);
    const std::string others = Frame("TIT2", Text("Title"), 3) + Frame("PRIV", "owner\0\x01"s, 3) +
                               Frame("TXXX", "\0key\0value"s, 3);
    // Both orders show the new cover taking the old front cover's place rather than always going
    // first or last.
    for (const bool frontFirst : {true, false}) {
        SCOPED_TRACE(frontFirst ? "front cover first" : "back cover first");
        TempDir dir;
        const std::string pictures = frontFirst ? front + back : back + front;
        const std::string name =
            dir.Write("r.mp3", Tag(3, 0, pictures + others + artist, 20) + Audio());
        const ParsedTag before = ParseTag(TempDir::ReadFile(name));
        ReadTag tag(name);
        const std::string newCover = Png(640, 640, 5000);
        tag.SetPicture(Bytes(newCover));
        EXPECT_TRUE(tag.IsModified());
        tag.Write();

        const ParsedTag after = ParseTag(TempDir::ReadFile(name));
        EXPECT_EQ(after.afterTag, Audio());
        std::vector<std::string> pictureData;
        for (const ParsedFrame& frame : after.frames) {
            if (frame.id == "APIC") pictureData.push_back(frame.data);
        }
        const std::string newData = Apic(0, "image/png", 3, "\0"s, newCover);
        const std::vector<std::string> expected =
            frontFirst ? std::vector<std::string>{newData, back.substr(10)}
                       : std::vector<std::string>{back.substr(10), newData};
        EXPECT_EQ(pictureData, expected);
        for (const ParsedFrame& frame : before.frames) {
            // Every frame of the old tag except the replaced front cover must reappear with the
            // same data and the same status flags.
            if (frame.id == "APIC" && frame.data != back.substr(10)) continue;
            const auto it = std::find_if(
                after.frames.begin(), after.frames.end(),
                [&](const ParsedFrame& f) { return f.id == frame.id && f.data == frame.data; });
            ASSERT_NE(it, after.frames.end()) << frame.id;
            EXPECT_EQ(it->statusFlags, frame.statusFlags) << frame.id;
        }
        // The new frame keeps the status flags of the one it replaced.
        for (const ParsedFrame& frame : after.frames) {
            if (frame.data == newData) {
                EXPECT_EQ(frame.statusFlags, 0x80);
            }
        }
        ReadTag reread(name);
        const std::vector<TID3v2Picture> now = reread.GetPictures();
        // Reading the file again finds the same two pictures, and the one shown is the new
        // 640-pixel PNG.
        ASSERT_EQ(now.size(), 2u);
        const std::size_t shown = *ShownPictureIndex(now);
        EXPECT_EQ(now[shown].mimeType, "image/png");
        EXPECT_EQ(now[shown].image.width, 640u);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(reread.GetPictureData(shown, bytes));
        EXPECT_EQ(bytes, Bytes(newCover));
    }
}

TEST(Id3v2Pictures, SettingReplacesEveryPictureOfTheType) {
    TempDir dir;
    const std::string name =
        dir.Write("two.mp3", Tag(4, 0,
                                 Frame("APIC", Apic(0, "image/png", 3, "One\0"s, kPng)) +
                                     Frame("APIC", Apic(0, "image/jpeg", 4, "\0"s, kJpeg)) +
                                     Frame("APIC", Apic(0, "image/png", 3, "Two\0"s, kPng))) +
                                 Audio());
    ReadTag tag(name);
    // The one back cover is replaced in its middle place with the new description, while both
    // front covers stay where they are.
    tag.SetPicture(Bytes(kJpeg), kBackCover, "Verso");
    tag.Write();
    ReadTag reread(name);
    const std::vector<TID3v2Picture> pictures = reread.GetPictures();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].description, "One");
    EXPECT_EQ(pictures[1].type, kBackCover);
    EXPECT_EQ(pictures[1].description, "Verso");
    EXPECT_EQ(pictures[2].description, "Two");

    // The default type is the front cover: both front covers give way to one new picture at the
    // first one's place, and GetPictures shows this before any Write.
    reread.SetPicture(Bytes(kJpeg));
    const std::vector<TID3v2Picture> after = reread.GetPictures();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].type, kFrontCover);
    EXPECT_EQ(after[0].mimeType, "image/jpeg");
    EXPECT_EQ(after[1].type, kBackCover);
}

TEST(Id3v2Pictures, RemovingTakesEveryPictureOfTheTypeOnly) {
    TempDir dir;
    const std::string back = Frame("APIC", Apic(0, "image/jpeg", 4, "\0"s, kJpeg));
    const std::string name =
        dir.Write("rm.mp3", Tag(4, 0,
                                Frame("APIC", Apic(0, "image/png", 3, "One\0"s, kPng)) + back +
                                    Frame("APIC", Apic(3, "image/png", 3, "\0"s, kPng)) +
                                    Frame("TIT2", Text("T")),
                                30) +
                                Audio());
    ReadTag tag(name);
    // With no type, the front covers go, whatever their encoding, and the call returns whether
    // anything was removed. The second call and a type ten above the front cover find nothing.
    EXPECT_TRUE(tag.RemovePictures());
    EXPECT_FALSE(tag.RemovePictures());
    EXPECT_FALSE(tag.RemovePictures(kFrontCover + 10));
    tag.Write();
    const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
    EXPECT_EQ(FrameIds(parsed), (std::vector<std::string>{"APIC", "TIT2"}));
    EXPECT_EQ(parsed.frames[0].data, back.substr(10));
    EXPECT_EQ(parsed.afterTag, Audio());

    // The last picture of a tag that holds nothing else takes the tag with it.
    ReadTag again(name);
    // GetTitle fills the cache so the empty title counts as a change and TIT2 goes. Once the back
    // cover goes too, the tag holds nothing, and the whole tag leaves the file.
    again.GetTitle();
    again.SetTitle("");
    again.RemovePictures(kBackCover);
    again.Write();
    EXPECT_EQ(TempDir::ReadFile(name), Audio());
}

TEST(Id3v2Pictures, SameImageChangesNothing) {
    TempDir dir;
    const std::string content =
        Tag(4, 0,
            Frame("APIC", Apic(0, "image/jpeg", 3, "\0"s, kJpeg)) + Frame("TIT2", Text("T"))) +
        Audio();
    const std::string name = dir.Write("same.mp3", content);
    ReadTag tag(name);
    // The same bytes, the same type and the same empty description as the frame already there, so
    // there is nothing to write.
    tag.SetPicture(Bytes(kJpeg));
    EXPECT_FALSE(tag.IsModified());
    // With another description it is another picture.
    tag.SetPicture(Bytes(kJpeg), kFrontCover, "Front");
    EXPECT_TRUE(tag.IsModified());
}

TEST(Id3v2Pictures, NotAnImageIsRefusedAndChangesNothing) {
    TempDir dir;
    ReadTag tag(dir.Write(
        "n.mp3", Tag(4, 0, Frame("APIC", Apic(0, "image/png", 3, "\0"s, kPng))) + Audio()));
    // An empty buffer, plain text, a two-byte JPEG start with nothing after it, and text starting
    // with "BM" all fail detection. The tag keeps its one picture and stays unmodified.
    for (const std::string& bytes : {""s, "plain text"s, "\xFF\xD8"s, "BM not a bitmap"s}) {
        ExpectMessage([&] { tag.SetPicture(Bytes(bytes)); },
                      "The picture is not a JPEG, PNG, GIF, BMP or WebP image!");
    }
    EXPECT_FALSE(tag.IsModified());
    EXPECT_EQ(tag.GetPictures().size(), 1u);
}

struct DescriptionCase {
    const char* name;
    int major;  // 0: a file without a tag
    std::string description;
    std::string encoded;  // encoding byte, the description and its terminator
};

void PrintTo(const DescriptionCase& c, std::ostream* out) {
    *out << c.name;
}

class DescriptionEncoding : public testing::TestWithParam<DescriptionCase> {};

// ISO-8859-1 when it holds the description, else what the text setters
// write in that version: UTF-16 with byte order mark in v2.3, UTF-8 in
// v2.4 (and in the v2.4 tag a v2.2 tag becomes).
TEST_P(DescriptionEncoding, FollowsTheTextFrames) {
    const DescriptionCase& c = GetParam();
    TempDir dir;
    std::string content = Audio();
    // Major 2, 3 or 4 puts a one-frame tag of that version before the audio; 0 leaves the file
    // with no tag.
    if (c.major == 2) content = Tag(2, 0, Frame22("TT2", Text("T"))) + content;
    if (c.major == 3) content = Tag(3, 0, Frame("TIT2", Text("T"), 3)) + content;
    if (c.major == 4) content = Tag(4, 0, Frame("TIT2", Text("T"))) + content;
    const std::string name = dir.Write("d.mp3", content);
    ReadTag tag(name);
    tag.SetPicture(Bytes(kPng), kFrontCover, c.description);
    tag.Write();
    const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
    const ParsedFrame* apic = FindFrame(parsed, "APIC");
    ASSERT_NE(apic, nullptr);
    // The encoding byte is taken off `encoded` and put first, then the MIME type, its zero byte
    // and type 3, then the description with its terminator, then the image. In Latin1InV23 that is
    // encoding 0 with one terminating zero byte; in WideInV23 it is encoding 1 with a byte order
    // mark and two zero bytes.
    const std::string head = c.encoded.substr(0, 1) + "image/png\0\x03"s + c.encoded.substr(1);
    EXPECT_EQ(apic->data, head + kPng);
    ReadTag reread(name);
    EXPECT_EQ(reread.GetPictures().at(0).description, c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Id3v2Pictures, DescriptionEncoding,
    testing::Values(DescriptionCase{"EmptyInNewTag", 0, "", "\0\0"s},
                    DescriptionCase{"Latin1InV23", 3, "Caf\u00e9", "\0Caf\xE9\0"s},
                    DescriptionCase{"WideInV23", 3, "\u2713", "\x01\xFF\xFE\x13\x27\0\0"s},
                    DescriptionCase{"WideInV24", 4, "\u2713", "\x03\xE2\x9C\x93\0"s},
                    DescriptionCase{"WideInUpgradedV22", 2, "\u2713", "\x03\xE2\x9C\x93\0"s}),
    [](const testing::TestParamInfo<DescriptionCase>& c) { return c.param.name; });

// A v2.2 tag is written as v2.4: PIC becomes APIC, its image format a MIME
// type, and the image comes over unchanged.
TEST(Id3v2Pictures, V22PictureBecomesV24WithAMimeType) {
    TempDir dir;
    const std::string name =
        dir.Write("v22.mp3", Tag(2, 0,
                                 Frame22("TT2", Text("T")) + Frame22("PIC",
                                                                     "\0PNG\x04"
                                                                     "Back\0"s +
                                                                         kPng)) +
                                 Audio());
    ReadTag tag(name);
    tag.SetTitle("New");
    tag.Write();
    const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
    // Only the title changed, yet the whole v2.2 tag is written back as v2.4.
    EXPECT_EQ(parsed.major, 4);
    const ParsedFrame* apic = FindFrame(parsed, "APIC");
    ASSERT_NE(apic, nullptr);
    // The format "PNG" becomes "image/png", while type 4, the description and the image come over
    // unchanged in APIC's layout with encoding 0.
    EXPECT_EQ(apic->data, Apic(0, "image/png", 4, "Back\0"s, kPng));
}

// A picture larger than the tag's room grows the tag; the object then holds
// the pictures it wrote and goes on editing in place. A write that is
// refused leaves every picture in the object.
TEST(Id3v2Pictures, LargePictureGrowsTheTagAndStaysInTheObject) {
    TempDir dir;
    // The v1 block at the end is part of `audio`, so it must follow the grown tag unchanged.
    const std::string audio = Audio(200000) + Id3v1Block();
    const std::string name =
        dir.Write("big.mp3", Tag(3, 0, Frame("TIT2", Text("T"), 3), 100) + audio);
    // A picture of 1 << 20 bytes is far larger than the tag read from the file, so Write has to
    // make room before the audio.
    const std::string big = Jpeg(3000, 2000, 1 << 20);
    ReadTag tag(name);
    tag.SetPicture(Bytes(big));
    tag.Write();
    std::vector<std::uint8_t> bytes;
    // After the growing write, the object still serves the picture bytes, and a second Write of a
    // longer title must keep that picture in the file.
    ASSERT_TRUE(tag.GetPictureData(0, bytes));
    EXPECT_EQ(bytes, Bytes(big));
    tag.SetTitle("Longer title");
    tag.Write();
    const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
    EXPECT_EQ(parsed.afterTag, audio);
    ASSERT_NE(FindFrame(parsed, "APIC"), nullptr);
    EXPECT_EQ(FindFrame(parsed, "APIC")->data, Apic(0, "image/jpeg", 3, "\0"s, big));

    ReadTag stale(name);
    stale.SetPicture(Bytes(kPng), kBackCover);
    // The file gets another tag after Read, so Write must refuse. Both the front cover read from
    // the file and the pending back cover stay in the object.
    TempDir::WriteFile(name, Tag(4, 0, Frame("TIT2", Text("Changed"))) + audio);
    ExpectMessage([&] { stale.Write(); },
                  "Can't write the file " + name + ": it has changed since it was read!");
    ASSERT_EQ(stale.GetPictures().size(), 2u);
    ASSERT_TRUE(stale.GetPictureData(0, bytes));
    EXPECT_EQ(bytes, Bytes(big));
}
