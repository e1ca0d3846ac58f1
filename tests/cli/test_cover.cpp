// The tool's front cover: set from an image file, removed, listed, saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/id3v2.h"
#include "tool_fixtures.h"

using namespace std::string_literals;
using namespace tool_fixtures;
using testing_files::TempDir;

namespace {

// Builds PNG bytes that carry the given width and height, then 300 filler bytes. The tests check
// the dimensions the tool reports and the exact bytes it saves.
std::string Png(unsigned width, unsigned height) {
    std::string png = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s + BigEndian(width, false) +
                      BigEndian(height, false) + "\x08\x02\0\0\0"s;
    // i * 7 goes above 255; converting to char keeps only the low byte, which is all the filler
    // needs.
    for (int i = 0; i < 300; ++i) png += static_cast<char>(i * 7);
    return png;
}

// The s suffix makes a std::string that keeps the embedded NUL bytes; show reports this image as
// 3x2.
const std::string kGif = "GIF89a\x03\0\x02\0\0\0\0,;"s;

// v2.3 APIC data: encoding 0, MIME type, picture type, description, image.
std::string Apic(const std::string& mime, int type, const std::string& description,
                 const std::string& image) {
    // Type 3 is listed as "Front cover", 4 as "Back cover" and 8 as "Artist" in the tests below.
    return Frame(3, "APIC",
                 "\0"s + mime + '\0' + static_cast<char>(type) + description + '\0' + image);
}

// A v2.3 file with a title, a back cover and a front cover, and audio.
std::string FileWithCovers() {
    // The back cover comes before the front cover, and the PRIV frame lets tests check that frames
    // unrelated to pictures survive.
    return Tag(3,
               Text(3, "TIT2", "Title") + Apic("image/gif", 4, "Back", kGif) +
                   Apic("image/gif", 3, "", kGif) + Frame(3, "PRIV", "owner\0data"s),
               100) +
           Audio();
}

}  // namespace

TEST(Cover, SetFromAnImageFileKeepsTheOtherPictures) {
    TempDir dir;
    // The image path has a space and a non-ASCII character to exercise path handling.
    const std::string image = dir.Write("front \u00e9.png", Png(640, 480));
    const std::string file = dir.Write("a.mp3", FileWithCovers());
    const ToolRun run = Tool({"set", "v2.cover=@" + image, "v2.title=New", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto json = ShowJson({file});
    const auto& pictures = json[0]["id3v2"]["pictures"];
    // Only the front cover is replaced; the back cover stays first, with its description and size.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(
        pictures[0].dump(),
        R"({"readable":true,"type":4,"type_name":"Back cover","mime_type":"image/gif","description":"Back","bytes":)" +
            std::to_string(kGif.size()) + R"(,"width":3,"height":2})");
    EXPECT_EQ(pictures[1]["type"], 3);
    EXPECT_EQ(pictures[1]["mime_type"], "image/png");
    EXPECT_EQ(pictures[1]["bytes"], Png(640, 480).size());
    EXPECT_EQ(pictures[1]["width"], 640);
    EXPECT_EQ(pictures[1]["height"], 480);
    EXPECT_EQ(json[0]["id3v2"]["title"], "New");
    const std::string content = TempDir::ReadFile(file);
    EXPECT_EQ(content.substr(content.size() - Audio().size()), Audio());
    // The PRIV frame's bytes are still in the file after the edit.
    EXPECT_NE(content.find("owner\0data"s), std::string::npos);

    // The same cover again leaves the file as it is.
    ASSERT_EQ(Tool({"set", "v2.cover=@" + image, file}).status, 0);
    // Setting the same image again must not rewrite the file.
    EXPECT_EQ(TempDir::ReadFile(file), content);
}

TEST(Cover, EmptyValueRemovesTheFrontCoverOnly) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", FileWithCovers());
    ASSERT_EQ(Tool({"set", "v2.cover=", file}).status, 0);
    const auto pictures = ShowJson({file})[0]["id3v2"]["pictures"];
    // Only type 3 is removed; the back cover remains.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]["type"], 4);
    // Nothing left to remove: the file stays as it is.
    const std::string content = TempDir::ReadFile(file);
    ASSERT_EQ(Tool({"set", "v2.cover=", file}).status, 0);
    // A second removal finds no front cover and leaves the bytes as they are.
    EXPECT_EQ(TempDir::ReadFile(file), content);
}

TEST(Cover, FileWithoutTagGetsOne) {
    TempDir dir;
    const std::string image = dir.Write("c.gif", kGif);
    const std::string file = dir.Write("a.mp3", Audio());
    ASSERT_EQ(Tool({"set", "v2.cover=@" + image, file}).status, 0);
    const auto v2 = ShowJson({file})[0]["id3v2"];
    // Adding a cover to a file without a tag creates a 2.4.0 tag, and the image becomes the front
    // cover.
    EXPECT_EQ(v2["version"], "2.4.0");
    EXPECT_EQ(v2["pictures"][0]["type_name"], "Front cover");
}

struct CoverRefusal {
    const char* name;
    std::string imageContent;  // empty: no file at all
    std::string assignment;    // with IMAGE standing for the image's name
    std::string message;       // likewise
};

// Lets gtest show the case's name instead of a byte dump of the struct.
void PrintTo(const CoverRefusal& c, std::ostream* out) {
    *out << c.name;
}

class CoverRefused : public testing::TestWithParam<CoverRefusal> {};

// Replaces only the first "IMAGE", whose length is 5; text without it is returned unchanged.
std::string WithImage(std::string text, const std::string& image) {
    const std::size_t at = text.find("IMAGE");
    if (at != std::string::npos) text.replace(at, 5, image);
    return text;
}

// Every file is left as it was, however many are named.
TEST_P(CoverRefused, BeforeAnyFileChanges) {
    const CoverRefusal& c = GetParam();
    TempDir dir;
    const std::string image =
        c.imageContent.empty() ? dir.File("missing.jpg") : dir.Write("img", c.imageContent);
    const std::string first = dir.Write("1.mp3", FileWithCovers());
    const std::string second = dir.Write("2.mp3", Audio());
    // A valid v1.title and two files are included, so the check shows that a bad cover argument
    // stops all writing, not just the cover.
    const ToolRun run = Tool({"set", "v1.title=X", WithImage(c.assignment, image), first, second});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "quendra-tag: " + WithImage(c.message, image) + " (see quendra-tag --help)\n");
    EXPECT_EQ(TempDir::ReadFile(first), FileWithCovers());
    EXPECT_EQ(TempDir::ReadFile(second), Audio());
}

INSTANTIATE_TEST_SUITE_P(
    Tool, CoverRefused,
    testing::Values(
        CoverRefusal{"NotAnImage", "plain text\n", "v2.cover=@IMAGE",
                     "v2.cover: The file IMAGE is not a JPEG, PNG, GIF, BMP or WebP image!"},
        CoverRefusal{"EmptyFile", ""s + '\0', "v2.cover=@IMAGE",
                     "v2.cover: The file IMAGE is not a JPEG, PNG, GIF, BMP or WebP image!"},
        CoverRefusal{"MissingImage", "", "v2.cover=@IMAGE", "v2.cover: Can't open the file IMAGE!"},
        CoverRefusal{"NoAtSign", kGif, "v2.cover=IMAGE",
                     "v2.cover takes @FILE, an image file to make the front cover, or nothing to "
                     "remove the front cover"},
        CoverRefusal{"NoFileAfterTheAtSign", kGif, "v2.cover=@",
                     "v2.cover takes @FILE, an image file to make the front cover, or nothing to "
                     "remove the front cover"},
        CoverRefusal{"Id3v1HasNoCover", kGif, "v1.cover=@IMAGE",
                     "unknown field \"v1.cover\"; ID3v1 fields are title, artist, album, year, "
                     "comment, track, genre (put -- before files whose names look like "
                     "assignments)"}),
    [](const testing::TestParamInfo<CoverRefusal>& c) { return c.param.name; });

TEST(Cover, ImageThatIsNoRegularFileIsRefused) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", FileWithCovers());
    std::vector<std::string> images = {dir.File("folder")};
    // A folder is refused on every platform; a FIFO is added only where POSIX mkfifo exists.
    std::filesystem::create_directory(PathFromUtf8(images[0]));
#ifndef _WIN32
    images.push_back(dir.File("fifo"));
    ASSERT_EQ(mkfifo(images[1].c_str(), 0666), 0);
#endif
    for (const std::string& image : images) {
        const ToolRun run = Tool({"set", "v2.cover=@" + image, file});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "quendra-tag: v2.cover: Can't open the file " + image +
                               ": it is not a regular file (a folder, a device or a FIFO)! (see "
                               "quendra-tag --help)\n");
    }
    // Neither refusal touched the MP3.
    EXPECT_EQ(TempDir::ReadFile(file), FileWithCovers());
}

TEST(Cover, PlainShowListsThePictures) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", FileWithCovers());
    const ToolRun run = Tool({"show", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("    Encoded by:   \n"
                           "    Picture:      Back cover, image/gif, 3x2, " +
                           std::to_string(kGif.size()) +
                           " bytes, \"Back\"\n"
                           "    Picture:      Front cover, image/gif, 3x2, " +
                           std::to_string(kGif.size()) + " bytes\n"),
              std::string::npos)
        << run.out;
}

// A compressed picture frame (format flag 0x80 in v2.3) cannot be read;
// it is listed as such and kept by every edit.
TEST(Cover, UnreadablePictureIsListedAndKept) {
    TempDir dir;
    // A hand-built v2.3 APIC frame whose size field says 8, whose second flag byte is 0x80, and
    // which has 8 bytes of data.
    const std::string compressed = "APIC"s + BigEndian(8, false) + "\0\x80"s + "\0\0\0\x10zzzz"s;
    const std::string file =
        dir.Write("a.mp3", Tag(3, compressed + Apic("image/gif", 3, "", kGif), 50) + Audio());
    const auto pictures = ShowJson({file})[0]["id3v2"]["pictures"];
    ASSERT_EQ(pictures.size(), 2u);
    // An unreadable picture is reported only as unreadable, with its problem and byte count: no
    // type, MIME type or size.
    EXPECT_EQ(pictures[0].dump(), R"({"readable":false,"problem":"compressed","bytes":8})");
    EXPECT_NE(Tool({"show", file}).out.find("    Picture:      unreadable (compressed), 8 bytes\n"),
              std::string::npos);
    const std::string image = dir.Write("c.png", Png(2, 2));
    ASSERT_EQ(Tool({"set", "v2.cover=@" + image, file}).status, 0);
    // Setting the front cover keeps the unreadable frame byte for byte.
    EXPECT_NE(TempDir::ReadFile(file).find(compressed), std::string::npos);
    ASSERT_EQ(Tool({"set", "v2.cover=", file}).status, 0);
    // Removing the front cover also keeps it.
    EXPECT_NE(TempDir::ReadFile(file).find(compressed), std::string::npos);
}

TEST(Cover, SaveWritesTheFrontCoversBytes) {
    TempDir dir;
    const std::string image = dir.Write("c.png", Png(7, 7));
    const std::string file = dir.Write("a.mp3", FileWithCovers());
    ASSERT_EQ(Tool({"set", "v2.cover=@" + image, file}).status, 0);
    const std::string out = dir.File("saved \u00fc.png");
    ToolRun run = Tool({"cover", "save", file, out});
    ASSERT_EQ(run.status, 0) << run.err;
    // Saving to a file prints nothing.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(TempDir::ReadFile(out), Png(7, 7));

    // "-" as OUT sends the image bytes to stdout.
    run = Tool({"cover", "save", file, "-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Png(7, 7));
}

TEST(Cover, SaveReplacesAFileOnlyWithForce) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", FileWithCovers());
    const std::string out = dir.Write("out.gif", "keep me");
    ToolRun run = Tool({"cover", "save", file, out});
    EXPECT_EQ(run.status, 1);
    // An existing OUT is kept, with status 1 and a hint to use --force.
    EXPECT_EQ(run.err, "quendra-tag: " + out + ": it already exists; --force replaces it\n");
    EXPECT_EQ(TempDir::ReadFile(out), "keep me");
    run = Tool({"cover", "save", "--force", file, out});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --force, OUT holds the front cover from FileWithCovers.
    EXPECT_EQ(TempDir::ReadFile(out), kGif);
}

TEST(Cover, SaveFailures) {
    TempDir dir;
    const std::string backOnly = dir.Write(
        "b.mp3",
        Tag(3, Apic("image/gif", 4, "", kGif) + Apic("image/gif", 8, "", kGif), 0) + Audio());
    const std::string out = dir.File("out.gif");
    ToolRun run = Tool({"cover", "save", backOnly, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "quendra-tag: " + backOnly + ": no front cover (its pictures: Back cover, Artist)\n");
    // A failed save creates no output file.
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(out)));

    const std::string bare = dir.Write("bare.mp3", Audio());
    // With no pictures at all, the error has no list.
    EXPECT_EQ(Tool({"cover", "save", bare, out}).err,
              "quendra-tag: " + bare + ": no front cover\n");

    const std::string missing = dir.File("missing.mp3");
    run = Tool({"cover", "save", missing, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quendra-tag: Can't open the file " + missing + "!\n");

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"cover", "save", bare}, {"cover", "save", bare, out, out}}) {
        run = Tool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "quendra-tag: cover save takes FILE and OUT (see quendra-tag --help)\n");
    }
    EXPECT_EQ(Tool({"cover"}).status, 2);
    // After all these failures the output path still does not exist.
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(out)));
}
