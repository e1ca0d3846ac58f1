// What an ID3v1 block cannot hold: refused before any file changes, or,
// with --truncate, stored as far as it fits and reported. And copy to-v2,
// which leaves an ID3v2 field alone where ID3v1 holds only part of it.
#include <gtest/gtest.h>

#include "cli/fields.h"
#include "engine/id3v1.h"
#include "tool_fixtures.h"

using testing_files::TempDir;
using namespace tool_fixtures;

namespace {

// An ID3v1 block with every field given; texts are ISO-8859-1 bytes, a
// track of 0 makes a v1.0 block.
std::string V1(const std::string& title, const std::string& artist, const std::string& album,
               const std::string& year, const std::string& comment, int track, int genre) {
    std::string block(128, '\0');
    block.replace(0, 3, "TAG");
    block.replace(3, title.size(), title);
    block.replace(33, artist.size(), artist);
    block.replace(63, album.size(), album);
    block.replace(93, year.size(), year);
    block.replace(97, comment.size(), comment);
    if (track > 0) {
        block[125] = '\0';
        block[126] = static_cast<char>(track);
    }
    block[127] = static_cast<char>(genre);
    return block;
}

// A v2.3 text frame in UTF-16 with a byte order mark, for texts outside
// ISO-8859-1.
std::string Utf16Text(const std::string& id, const std::u16string& text) {
    std::string data = "\x01\xFF\xFE";
    for (const char16_t c : text) {
        data += static_cast<char>(c & 0xFF);
        data += static_cast<char>(c >> 8);
    }
    return Frame(3, id, data);
}

const std::string k30 = "Thirty characters of a title.."; // 30
const std::string k40 = k30 + " and more";                // 39
const std::string kLongComment = "A comment longer than the block can hold";

// A v1.1 block (track 5) of short texts and a v2.3 tag.
std::string TaggedFile(const std::string& v1Comment = "Short") {
    return Tag(3, Text(3, "TIT2", "Title") + Text(3, "TRCK", "5/9"), 100) + Audio() +
           V1("V1 title", "V1 artist", "Album", "1999", v1Comment, 5, 17);
}

TID3v1 V1Of(const std::string& file) {
    TID3v1 tag(file);
    tag.Read();
    return tag;
}

struct Refused {
    const char* label;
    std::vector<std::string> assignments;
    std::string message;  // after "quendra-tag: "
};

class V1Refuses : public ::testing::TestWithParam<Refused> {};

struct Truncated {
    const char* label;
    std::string fileComment;  // the comment of the file's block
    int fileTrack;            // 0: a v1.0 block
    std::vector<std::string> assignments;
    Field field;
    std::string stored;
    std::string note;  // what stands on the error stream
};

class V1Truncates : public ::testing::TestWithParam<Truncated> {};

}  // namespace

// Nothing is written to any file, the first included, and the message says
// what ID3v1 cannot hold.
TEST_P(V1Refuses, BeforeAnyFileChanges) {
    TempDir dir;
    const std::string original = TaggedFile();
    const std::string first = dir.Write("a.mp3", original);
    const std::string second = dir.Write("b.mp3", original);
    std::vector<std::string> arguments = {"set", "v2.title=New", "v1.artist=New"};
    arguments.insert(arguments.end(), GetParam().assignments.begin(), GetParam().assignments.end());
    arguments.insert(arguments.end(), {first, second});
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.status, 2);
    std::string message = GetParam().message;
    if (message.rfind("FILE", 0) == 0) message.replace(0, 4, first);
    EXPECT_EQ(run.err, "quendra-tag: " + message + " (see quendra-tag --help)\n");
    EXPECT_EQ(TempDir::ReadFile(first), original);
    EXPECT_EQ(TempDir::ReadFile(second), original);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, V1Refuses,
    ::testing::Values(
        Refused{"LongTitle",
                {"v1.title=" + k30 + "!"},
                "v1.title \"" + k30 + "!\" is 31 characters long; ID3v1 holds 30 (--truncate "
                "stores what fits)"},
        Refused{"LongComment",
                {"v1.comment=" + kLongComment, "v1.track="},
                "v1.comment \"" + kLongComment +
                    "\" is 40 characters long; ID3v1 holds 30 (--truncate stores what fits)"},
        Refused{"OutsideLatin1",
                {"v1.album=\xE6\xBC\xA2\xE5\xAD\x97"},
                "v1.album \"\xE6\xBC\xA2\xE5\xAD\x97\" has characters outside ISO-8859-1, which "
                "ID3v1 cannot hold (--truncate stores what fits)"},
        Refused{"TrackOver255",
                {"v1.track=256"},
                "v1.track \"256\" is not a track number ID3v1 can hold (1 to 255) (--truncate "
                "stores what fits)"},
        Refused{"TrackWithFourDigits",
                {"v1.track=1000"},
                "v1.track \"1000\" is not a track number ID3v1 can hold (1 to 255) (--truncate "
                "stores what fits)"},
        Refused{"TrackZero",
                {"v1.track=0"},
                "v1.track \"0\" is not a track number ID3v1 can hold (1 to 255) (--truncate "
                "stores what fits)"},
        // The file's block has track 5: its comment holds 28 characters.
        Refused{"CommentBesideTheFilesTrack",
                {"v1.comment=" + k30.substr(0, 29)},
                "FILE: the ID3v1 comment \"" + k30.substr(0, 29) +
                    "\" is 29 characters long; ID3v1 holds 28 beside a track number (--truncate "
                    "stores what fits)"}),
    [](const auto& param) { return std::string(param.param.label); });

// A value that fits exactly is stored as it is; lengths count characters,
// not UTF-8 bytes.
TEST(V1Limits, ValuesThatFitExactly) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", TaggedFile());
    std::string accents;
    for (int i = 0; i < 30; ++i) accents += "\xC3\xA9";
    const ToolRun run = Tool({"set", "v1.title=" + accents, "v1.artist=" + k30, "v1.track=",
                              "v1.comment=" + k30, file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const TID3v1 tag = V1Of(file);
    EXPECT_EQ(tag.title, accents);
    EXPECT_EQ(tag.artist, k30);
    EXPECT_EQ(tag.comment, k30);
    EXPECT_EQ(tag.track, "");
    ASSERT_EQ(Tool({"set", "v1.track=255", "v1.comment=" + k30.substr(0, 28), file}).status, 0);
    EXPECT_EQ(V1Of(file).track, "255");
    ASSERT_EQ(Tool({"set", "v1.track=007", file}).status, 0);
    EXPECT_EQ(V1Of(file).track, "7");
}

TEST_P(V1Truncates, StoresWhatFitsAndSaysSo) {
    TempDir dir;
    const std::string file =
        dir.Write("a.mp3", Tag(3, Text(3, "TIT2", "Title"), 10) + Audio() +
                               V1("T", "A", "Album", "1999", GetParam().fileComment,
                                  GetParam().fileTrack, 17));
    std::vector<std::string> arguments = {"set", "--truncate"};
    arguments.insert(arguments.end(), GetParam().assignments.begin(), GetParam().assignments.end());
    arguments.push_back(file);
    const ToolRun run = Tool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string note = GetParam().note;
    if (note.rfind("FILE", 0) == 0) note.replace(0, 4, file);
    EXPECT_EQ(run.err, "quendra-tag: " + note + "\n");
    EXPECT_EQ(GetField(V1Of(file), GetParam().field), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, V1Truncates,
    ::testing::Values(
        Truncated{"LongTitle", "Short", 5, {"v1.title=" + k40}, Field::Title, k30,
                  "v1.title \"" + k40 + "\" cut to 30 characters"},
        Truncated{"OutsideLatin1",
                  "Short",
                  5,
                  {"v1.artist=\xE6\xBC\xA2\xE5\xAD\x97 \xC3\xA9"},
                  Field::Artist,
                  "?? \xC3\xA9",
                  "v1.artist \"\xE6\xBC\xA2\xE5\xAD\x97 \xC3\xA9\" characters outside ISO-8859-1 "
                  "stored as \"?\""},
        Truncated{"TrackOver255", "Short", 5, {"v1.track=300"}, Field::Track, "",
                  "v1.track \"300\" left out"},
        Truncated{"CommentBesideTheFilesTrack", "Short", 5, {"v1.comment=" + k30}, Field::Comment,
                  k30.substr(0, 28),
                  "FILE: ID3v1 comment \"" + k30 + "\" cut to 28 characters beside the track number"},
        // A new track number takes two bytes of the comment the block holds.
        Truncated{"NewTrack", k30, 0, {"v1.track=8"}, Field::Comment, k30.substr(0, 28),
                  "FILE: ID3v1 comment \"" + k30 + "\" cut to 28 characters beside the track number"}),
    [](const auto& param) { return std::string(param.param.label); });

// The same file without --truncate: a new track number would cut the
// comment it has.
TEST(V1Limits, NewTrackThatWouldCutTheCommentIsRefused) {
    TempDir dir;
    const std::string original = Tag(3, Text(3, "TIT2", "Title"), 10) + Audio() +
                                 V1("T", "A", "Album", "1999", k30, 0, 17);
    const std::string file = dir.Write("a.mp3", original);
    const ToolRun run = Tool({"set", "v1.track=8", "v2.title=New", file});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(file + ": the ID3v1 comment \"" + k30 +
                           "\" is 30 characters long; ID3v1 holds 28 beside a track number"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

// ID3v1 holds nothing the ID3v2 tag lacks: an empty field, the ID3v2 text
// cut to the field's room (28 for a comment beside a track number), with
// "?" for characters outside ISO-8859-1 or padded with spaces, the same
// track number. copy to-v2 then changes no byte.
TEST(Copy, ToV2LeavesWhatIdv1OnlyCut) {
    TempDir dir;
    const std::string v2 =
        Tag(3,
            Text(3, "TIT2", k40) + Utf16Text("TPE1", u"\u6F22\u5B57") + Text(3, "TALB", "Album") +
                Text(3, "TYER", "1999") +
                Frame(3, "COMM", std::string("\0eng\0", 5) + kLongComment) +
                Text(3, "TRCK", "3/12") + Text(3, "TCON", "(17)"),
            50);
    const std::string v1 =
        V1(k30, "??", "Album     ", "", kLongComment.substr(0, 28), 3, 255);
    const std::string original = v2 + Audio() + v1;
    const std::string file = dir.Write("a.mp3", original);
    const ToolRun run = Tool({"copy", "to-v2", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, file + ": nothing to copy to ID3v2\n");
    EXPECT_EQ(TempDir::ReadFile(file), original);

    // A field that says more is copied, and only that one.
    const std::string other = dir.Write(
        "b.mp3", v2 + Audio() + V1("Another title", "??", "Album     ", "", "", 4, 255));
    const ToolRun copied = Tool({"copy", "to-v2", other});
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, other + ": copied title, track to ID3v2\n");
    const auto json = ShowJson({other})[0]["id3v2"];
    EXPECT_EQ(json["title"], "Another title");
    EXPECT_EQ(json["track"], "4/12");
    EXPECT_EQ(json["artist"], "\xE6\xBC\xA2\xE5\xAD\x97");
    EXPECT_EQ(json["comment"], kLongComment);
    EXPECT_EQ(json["year"], "1999");
    EXPECT_EQ(json["genre"], "Rock");
}

// copy from-v2 writes nothing when the block already holds what ID3v1 can
// hold of the ID3v2 tag.
TEST(Copy, FromV2WritesNothingWhenTheBlockHoldsIt) {
    TempDir dir;
    const std::string original =
        Tag(3, Text(3, "TIT2", k40) + Text(3, "TRCK", "3/12") + Text(3, "TCON", "(17)"), 50) +
        Audio() + V1(k30, "", "", "", "", 3, 17);
    const std::string file = dir.Write("a.mp3", original);
    const ToolRun run = Tool({"copy", "from-v2", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, file + ": nothing to copy to ID3v1\n");
    EXPECT_EQ(TempDir::ReadFile(file), original);
}
