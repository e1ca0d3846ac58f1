// Image files: read whole and recognised before any tag changes; pictures
// saved without overwriting what the user did not ask to overwrite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/image_file.h"
#include "engine/regular_file.h"
#include "engine/syncsafe.h"
#include "expect_message.h"
#include "test_files.h"

using namespace std::string_literals;
using testing_files::TempDir;

namespace {

// ReadsAnImageWhole expects this GIF to be recognised with width 10 and height 5.
const std::string kGif = "GIF89a\x0A\0\x05\0\0\0\0,;"s;

// Copies the characters of a string into a byte vector, so it can be compared with
// ImageFile::bytes.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(ImageFile, ReadsAnImageWhole) {
    TempDir dir;
    // The non-ASCII name checks that the path is opened from UTF-8 correctly.
    const ImageFile image = ReadImageFile(dir.Write("c\u00f6ver.gif", kGif));
    EXPECT_EQ(image.bytes, Bytes(kGif));
    EXPECT_EQ(image.info.format, ImageFormat::Gif);
    EXPECT_EQ(image.info.width, 10u);
    EXPECT_EQ(image.info.height, 5u);
}

TEST(ImageFile, RefusesWhatIsNoImage) {
    TempDir dir;
    // An empty file, plain text and an ID3 header each get the same not-an-image message.
    for (const std::string& content : {""s, "just text\n"s, "ID3\x04\0\0\0\0\0\0"s}) {
        const std::string name = dir.Write("not.jpg", content);
        ExpectMessage([&] { ReadImageFile(name); },
                      "The file " + name + " is not a JPEG, PNG, GIF, BMP or WebP image!");
    }
    const std::string missing = dir.File("missing.jpg");
    ExpectMessage([&] { ReadImageFile(missing); }, "Can't open the file " + missing + "!");
    const std::string folder = dir.File("folder.jpg");
    std::filesystem::create_directory(PathFromUtf8(folder));
    // A folder gets the not-regular-file message rather than the open failure.
    ExpectMessage([&] { ReadImageFile(folder); }, NotRegularFileMessage(folder));
#ifndef _WIN32
    const std::string fifo = dir.File("fifo.jpg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // A FIFO is also refused as not regular; this is checked before it is read.
    ExpectMessage([&] { ReadImageFile(fifo); }, NotRegularFileMessage(fifo));
#endif
}

// Nothing of a file too large for a tag is read (the file here is sparse).
TEST(ImageFile, RefusesAFileNoTagCanHold) {
    TempDir dir;
    const std::string name = dir.Write("huge.png", "\x89PNG\r\n\x1A\n"s);
    // Resizing to kSyncsafeMax makes the file too large without writing data, and the size is
    // refused before anything is read.
    std::filesystem::resize_file(PathFromUtf8(name), kSyncsafeMax);
    ExpectMessage([&] { ReadImageFile(name); },
                  "The file " + name + " is too large for a picture in an ID3v2 tag!");
}

TEST(ImageFile, SavesANewFile) {
    TempDir dir;
    const std::string name = dir.File("saved \u00e9.gif");
    SaveImageFile(name, reinterpret_cast<const std::uint8_t*>(kGif.data()), kGif.size(), false);
    EXPECT_EQ(TempDir::ReadFile(name), kGif);
}

TEST(ImageFile, ReplacesAFileOnlyWhenAsked) {
    TempDir dir;
    const std::string name = dir.Write("old.gif", "old content");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kGif.data());
    // Without overwrite, an existing file is refused and its old content stays.
    ExpectMessage([&] { SaveImageFile(name, bytes, kGif.size(), false); },
                  "Can't write the file " + name + ": it already exists!");
    EXPECT_EQ(TempDir::ReadFile(name), "old content");
    SaveImageFile(name, bytes, kGif.size(), true);
    EXPECT_EQ(TempDir::ReadFile(name), kGif);

    const std::string folder = dir.File("folder.gif");
    std::filesystem::create_directory(PathFromUtf8(folder));
    // A folder is refused even when overwriting is allowed.
    ExpectMessage([&] { SaveImageFile(folder, bytes, kGif.size(), true); },
                  "Can't write the file " + folder + ": it is not a regular file!");
#ifdef _WIN32
    const std::string nowhere = dir.File("missing folder") + "\\a.gif";
#else
    const std::string nowhere = dir.File("missing folder") + "/a.gif";
#endif
    // A path inside a folder that does not exist gets the plain write error.
    ExpectMessage([&] { SaveImageFile(nowhere, bytes, kGif.size(), false); },
                  "Can't write the file " + nowhere + "!");
}
