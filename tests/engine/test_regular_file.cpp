// Only regular files are read: a FIFO would keep Read waiting for a
// writer, a device or a folder is no MP3 file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "engine/regular_file.h"
#include "expect_message.h"
#include "test_files.h"

using testing_files::TempDir;

namespace {

// A path that exists but is not a regular file, made fresh in each test's temporary folder.
struct NotAFile {
    const char* name;
    // Makes the thing in `dir` and gives its name; empty when the system
    // has none.
    std::function<std::string(const TempDir& dir)> make;
};

void PrintTo(const NotAFile& c, std::ostream* out) {
    *out << c.name;
}

// The folder carries an .mp3 name, so only its kind sets it apart from a file the tags would read.
std::string MakeFolder(const TempDir& dir) {
    const std::string folder = dir.File("folder.mp3");
    std::filesystem::create_directory(PathFromUtf8(folder));
    return folder;
}

const NotAFile kNotFiles[] = {
    {"Folder", MakeFolder},
#ifdef _WIN32
    {"Device", [](const TempDir&) { return std::string("NUL"); }},
#else
    {"Device", [](const TempDir&) { return std::string("/dev/null"); }},
    {"Fifo",
     [](const TempDir& dir) {
         const std::string fifo = dir.File("fifo.mp3");
         // When mkfifo fails the name is empty, and the test's ASSERT_FALSE reports that as a
         // failure.
         return mkfifo(fifo.c_str(), 0666) == 0 ? fifo : std::string();
     }},
#endif
};

class NotARegularFile : public testing::TestWithParam<NotAFile> {};

}  // namespace

TEST_P(NotARegularFile, IsRefusedByBothTagsWithoutWaiting) {
    TempDir dir;
    const std::string name = GetParam().make(dir);
    ASSERT_FALSE(name.empty());
    // Both TID3v1 and TID3v2 must raise exactly this text, which is built from the name alone.
    const std::string message = NotRegularFileMessage(name);
    EXPECT_EQ(message, "Can't open the file " + name +
                           ": it is not a regular file (a folder, a device or a FIFO)!");
    TID3v1 v1(name);
    // A FIFO that Read opened would wait for a writer, so this call returning at all shows the
    // refusal came first.
    ExpectMessage([&] { v1.Read(); }, message);
    TID3v2 v2(name);
    ExpectMessage([&] { v2.Read(); }, message);
    // A refused read leaves the tag reported as absent.
    EXPECT_FALSE(v2.HasTag());
}

INSTANTIATE_TEST_SUITE_P(RegularFile, NotARegularFile, testing::ValuesIn(kNotFiles),
                         [](const testing::TestParamInfo<NotAFile>& c) { return c.param.name; });

TEST(RegularFile, MissingFileKeepsTheOpenFailureText) {
    TempDir dir;
    const std::string missing = dir.File("missing.mp3");
    // A missing path gets the plain open-failure text, without the not-a-regular-file reason.
    ExpectMessage([&] { OpenRegularFile(missing); }, "Can't open the file " + missing + "!");
    TID3v1 v1(missing);
    ExpectMessage([&] { v1.Read(); }, "Can't open the file " + missing + "!");
}

TEST(RegularFile, ReadsWhatTheFileHolds) {
    TempDir dir;
    // The embedded NUL checks that the stream is binary and keeps all 7 bytes.
    const std::string name = dir.Write("plain.mp3", std::string("abc\0def", 7));
    const auto stream = OpenRegularFile(name);
    stream->seekg(0, std::ios::end);
    EXPECT_EQ(stream->tellg(), 7);
    stream->seekg(2);
    char bytes[8] = {};
    stream->read(bytes, 8);
    // Asking for 8 bytes from offset 2 of a 7-byte file yields 7 - 2 = 5.
    EXPECT_EQ(stream->gcount(), 5);
    EXPECT_EQ(std::string(bytes, 5), std::string("c\0def", 5));
}
