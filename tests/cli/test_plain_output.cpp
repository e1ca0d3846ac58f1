// What the tool prints: texts from files escaped in the plain listing and
// in messages, kept as they are in JSON, output that cannot be written
// reported, and what is not a regular file left alone.
#include <gtest/gtest.h>

#include <streambuf>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli/plain_text.h"
#include "tool_fixtures.h"

using testing_files::TempDir;
using namespace tool_fixtures;

namespace {

struct Escape {
    const char* label;
    std::string text;
    std::string shown;
    bool utf8;
};

class PrintableText : public ::testing::TestWithParam<Escape> {};

// A title that clears the screen and a "line" that looks like a field of
// the listing.
const std::string kTrickyTitle = "Evil\x1B[2J\nArtist:       Fake\r\tend";
const std::string kTrickyShown = "Evil\\x1B[2J\\nArtist:       Fake\\r\\tend";

std::string TrickyFile() {
    return Tag(3, Text(3, "TIT2", kTrickyTitle) + Text(3, "TPE1", "Back\\slash \xE9t\xE9"), 10) +
           Audio() + V1Block("v1\x07" "bell", "V1 artist", "1999", 3, 8);
}

// A stream whose every write fails, as standard output on a full disk.
class FullDisk : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
};

}  // namespace

TEST_P(PrintableText, EscapesWhatATerminalWouldAct) {
    EXPECT_EQ(Printable(GetParam().text), GetParam().shown);
    EXPECT_EQ(IsUtf8(GetParam().text), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, PrintableText,
    ::testing::Values(
        Escape{"Plain", "Caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x8E\xB5", "Caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x8E\xB5", true},
        Escape{"Backslash", "C:\\Music\\a.mp3", "C:\\Music\\a.mp3", true},
        Escape{"LineBreaksAndTabs", "a\nb\rc\td", "a\\nb\\rc\\td", true},
        Escape{"OtherControls", std::string("\x00\x1B\x7F", 3), "\\x00\\x1B\\x7F", true},
        Escape{"C1Controls", "\xC2\x85\xC2\x9B", "\\u0085\\u009B", true},
        Escape{"Latin1Byte", "\xE9t\xE9", "\\xE9t\\xE9", false},
        Escape{"Truncated", "ab\xE6\x9D", "ab\\xE6\\x9D", false},
        Escape{"Overlong", "\xC0\xAF", "\\xC0\\xAF", false},
        Escape{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", false},
        Escape{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", false}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(Show, PlainEscapesControlCharactersInValues) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", TrickyFile());
    const ToolRun run = Tool({"show", file});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& line : std::vector<std::string>
         {"    Title:        v1\\x07bell\n", "    Title:        " + kTrickyShown + "\n",
          "    Artist:       Back\\slash \xC3\xA9t\xC3\xA9\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
    }
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

TEST(Show, JsonKeepsTheTextsAsTheyAre) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", TrickyFile());
    const auto json = ShowJson({file});
    EXPECT_EQ(json[0]["id3v2"]["title"], kTrickyTitle);
    EXPECT_EQ(json[0]["id3v1"]["title"], "v1\x07" "bell");
    EXPECT_FALSE(json[0].contains("file_bytes"));
}

// Standard output on a full disk or a closed pipe: what was meant for it
// did not arrive, and the status says so.
TEST(Tool, OutputThatCannotBeWrittenGivesStatus1) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", TrickyFile());
    const std::string original = TempDir::ReadFile(file);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"show", file}, {"show", "--json", file}, {"--help"},
          {"--version"}, {"copy", "to-v2", file}}) {
        FullDisk full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(RunTool(arguments, out, err), 1) << arguments[0];
        EXPECT_NE(err.str().find("quendra-tag: can't write to the standard output\n"),
                  std::string::npos)
            << err.str();
    }
}

TEST(Tool, FolderIsNotAFile) {
    TempDir dir;
    const std::string folder = dir.File("folder.mp3");
    std::filesystem::create_directory(PathFromUtf8(folder));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"show", folder}, {"set", "v1.title=X", folder},
          {"strip", folder}, {"copy", "to-v2", folder}}) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.status, 1) << arguments[0];
        EXPECT_EQ(run.err, "quendra-tag: " + folder +
                               ": not a regular file (a folder, a device or a FIFO); left alone\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(folder)));
}

#ifndef _WIN32

// Reading a FIFO would wait for a writer that never comes.
TEST(Tool, FifoIsLeftAloneWithoutWaiting) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.mp3");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const std::string file = dir.Write("a.mp3", TrickyFile());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"show", fifo, file}, {"set", "v2.title=X", fifo},
          {"strip", "v2", fifo}}) {
        const ToolRun run = Tool(arguments);
        EXPECT_EQ(run.status, 1) << arguments[0];
        EXPECT_EQ(run.err, "quendra-tag: " + fifo +
                               ": not a regular file (a folder, a device or a FIFO); left alone\n");
    }
    struct stat info {};
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// File names on POSIX systems are bytes: a name may hold a line break or
// bytes that are not UTF-8.
TEST(Show, FileNamesOutsideUtf8) {
    TempDir dir;
    const std::string odd = dir.Write("two\nlines \xFF.mp3", TrickyFile());
    const std::string plain = Tool({"show", odd}).out;
    const std::string shown = dir.File("two\\nlines \\xFF.mp3");
    EXPECT_EQ(plain.rfind(shown + "\n", 0), 0u) << plain;

    const ToolRun run = Tool({"show", "--json", odd});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(json[0]["file"], dir.File("two\nlines \xEF\xBF\xBD.mp3"));
    EXPECT_EQ(json[0]["file_bytes"], std::vector<unsigned char>(odd.begin(), odd.end()));
    EXPECT_EQ(json[0]["id3v2"]["title"], kTrickyTitle);
    std::vector<std::string> keys;
    for (const auto& item : json[0].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file", "file_bytes", "id3v1", "id3v2"}));

    const std::string missing = dir.File("gone\x1B[2J.mp3");
    const ToolRun failed = Tool({"show", missing});
    EXPECT_EQ(failed.err, "quendra-tag: Can't open the file " + dir.File("gone\\x1B[2J.mp3") + "!\n");
}

#endif
