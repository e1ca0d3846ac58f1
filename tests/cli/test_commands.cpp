/*
 * End-to-end tests of the show, set, strip and copy subcommands. Each runs Tool on files that a
 * TempDir writes from fixture pieces such as Tag, Text, Frame, Audio and V1Block. V23File is the
 * usual starting point: a v2.3 tag, then audio, then a 128-byte ID3v1.1 block, so tests can check
 * that audio bytes survive and, for in-place edits, that the file size is kept. Results are read
 * back through TID3v1 or through ShowJson, so show's JSON output also serves as the ID3v2 reader
 * for other tests.
 */
#include <gtest/gtest.h>

#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "tool_fixtures.h"

using testing_files::TempDir;
using namespace tool_fixtures;

namespace {

// A v2.3 tag with frames in file order (not ID order), room to spare,
// then audio and an ID3v1.1 block.
std::string V23File() {
    // The COMM and PRIV payloads contain NUL bytes, so their lengths (14 and 10) are given
    // explicitly; building them from a bare literal would stop at the first NUL.
    const std::string frames = Text(3, "TIT2", "Old title") + Text(3, "TPE1", "Artist") +
                               Text(3, "TALB", "Album") + Text(3, "TYER", "1999") +
                               Text(3, "TRCK", "3/12") + Text(3, "TCON", "(17)") +
                               Frame(3, "COMM", std::string("\0eng\0A comment", 14)) +
                               Text(3, "TCOM", "Composer") + Frame(3, "PRIV", std::string("owner\0data", 10));
    // The last two V1Block arguments come back as track 5 and genre Jazz in the copy tests, while
    // the v2 TCON "(17)" is shown as Rock.
    return Tag(3, frames, 300) + Audio() + V1Block("V1 title", "V1 artist", "1988", 5, 8);
}

// Returns the last n bytes. n must not exceed bytes.size(), or the start position wraps around and
// substr throws std::out_of_range.
std::string Tail(const std::string& bytes, std::size_t n) { return bytes.substr(bytes.size() - n); }

// Reads the trailing ID3v1 block through the engine, so checks use the same parser as the tool.
TID3v1 V1Of(const std::string& file) {
    TID3v1 tag(file);
    tag.Read();
    return tag;
}

}  // namespace

TEST(Show, JsonHoldsBothTagsOfEveryFile) {
    TempDir dir;
    const std::string v1Only = dir.Write("v1.mp3", Audio() + V1Block("Title", "Art", "2001", 7, 17));
    const std::string both = dir.Write("both.mp3", V23File());
    const ToolRun run = Tool({"show", "--json", v1Only, both});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto json = nlohmann::ordered_json::parse(run.out);
    ASSERT_EQ(json.size(), 2u);
    // The expectation for a file with only ID3v1: the absent v2 tag still lists every field as
    // empty, with genre " " and no pictures. Comparing dump() strings also fixes the key order
    // that ordered_json keeps.
    auto expected = nlohmann::ordered_json::parse(R"({"file": "",
        "id3v1": {"present": true, "version": "1.1", "title": "Title", "artist": "Art",
                  "album": "Album", "year": "2001", "comment": "Comment", "track": "7",
                  "genre": "Rock"},
        "id3v2": {"present": false, "version": "", "title": "", "artist": "", "album": "",
                  "year": "", "comment": "", "track": "", "genre": " ", "composer": "",
                  "orig_artist": "", "copyright": "", "url": "", "encoded_by": "",
                  "pictures": []}})");
    // The path is only known at run time, so it is filled in after parsing the literal.
    expected["file"] = v1Only;
    EXPECT_EQ(json[0].dump(), expected.dump());
    const auto& v2 = json[1]["id3v2"];
    EXPECT_EQ(v2["version"], "2.3.0");
    EXPECT_EQ(v2["title"], "Old title");
    EXPECT_EQ(v2["comment"], "A comment");
    EXPECT_EQ(v2["genre"], "Rock");
    EXPECT_EQ(v2["track"], "3/12");
    // The same file shows v2 genre Rock but v1 genre Jazz, so show reports each tag from its own
    // data.
    EXPECT_EQ(json[1]["id3v1"]["genre"], "Jazz");
}

TEST(Show, PlainListsEveryField) {
    TempDir dir;
    const std::string file = dir.Write("both.mp3", V23File());
    const ToolRun run = Tool({"show", file});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"  ID3v1 1.1\n", "    Title:        V1 title\n", "  ID3v2 2.3.0\n",
                             "    Title:        Old title\n", "    Composer:     Composer\n",
                             "    Orig. artist: \n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
    }
    // Plain output starts with the file's path on its own line.
    EXPECT_EQ(run.out.rfind(file + "\n", 0), 0u);
}

TEST(Show, GoesOnAfterAFileItCannotOpen) {
    TempDir dir;
    const std::string missing = dir.File("missing.mp3");
    const std::string file = dir.Write("a.mp3", V23File());
    const ToolRun run = Tool({"show", "--json", missing, file});
    // A file that cannot be opened gives status 1, not the usage status 2, and the next file is
    // still processed.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quendra-tag: Can't open the file " + missing + "!\n");
    const auto json = nlohmann::ordered_json::parse(run.out);
    ASSERT_EQ(json.size(), 2u);
    // The failed file still gets a JSON entry, holding only "error", so the array keeps one entry
    // per named file.
    EXPECT_EQ(json[0]["error"], "Can't open the file " + missing + "!");
    EXPECT_FALSE(json[0].contains("id3v1"));
    EXPECT_EQ(json[1]["id3v2"]["title"], "Old title");
}

TEST(Set, Id3v1FieldsThroughTheEditorsRules) {
    TempDir dir;
    const std::string original = V23File();
    const std::string file = dir.Write("a.mp3", original);
    // Assignments may follow the file. The values pass through the editor's rules: "07" is stored
    // as "7" and "hip-hop" as "Hip-Hop".
    const ToolRun run = Tool({"set", "v1.title=Gr\xC3\xBC\xC3\x9F" "e", "v1.year=2001", file,
                          "v1.track=07", "v1.genre=hip-hop", "v1.comment="});
    ASSERT_EQ(run.status, 0) << run.err;
    const TID3v1 tag = V1Of(file);
    EXPECT_EQ(tag.title, "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(tag.artist, "V1 artist");
    EXPECT_EQ(tag.year, "2001");
    EXPECT_EQ(tag.track, "7");
    EXPECT_EQ(tag.genre, "Hip-Hop");
    EXPECT_EQ(tag.comment, "");
    const std::string now = TempDir::ReadFile(file);
    ASSERT_EQ(now.size(), original.size());
    // Only the final 128 bytes, the ID3v1 block, may differ; the v2 tag and the audio stay byte
    // for byte the same.
    EXPECT_EQ(now.substr(0, original.size() - 128), original.substr(0, original.size() - 128));
}

TEST(Set, ClearsTheId3v1YearAndTrack) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", V23File());
    ASSERT_EQ(Tool({"set", "v1.year=", "v1.track=", "v1.genre=", file}).status, 0);
    const TID3v1 tag = V1Of(file);
    EXPECT_EQ(tag.year, "");
    EXPECT_EQ(tag.track, "");
    // A cleared genre reads back as " ", the same value show gives for a missing genre.
    EXPECT_EQ(tag.genre, " ");
}

TEST(Set, AddsAnId3v1BlockToAFileWithout) {
    TempDir dir;
    const std::string audio = Audio();
    const std::string file = dir.Write("a.mp3", audio);
    ASSERT_EQ(Tool({"set", "v1.artist=Someone", file}).status, 0);
    const std::string now = TempDir::ReadFile(file);
    // The new block is appended: the file grows by exactly 128 bytes and its old bytes stay first.
    ASSERT_EQ(now.size(), audio.size() + 128);
    EXPECT_EQ(now.substr(0, audio.size()), audio);
    EXPECT_EQ(V1Of(file).artist, "Someone");
}

struct RefusedValue {
    const char* assignment;
    const char* message;
};

class SetRefuses : public ::testing::TestWithParam<RefusedValue> {};

// A value the engine refuses stops the command before any file changes,
// with the engine's own message.
TEST_P(SetRefuses, BeforeAnyFileChanges) {
    TempDir dir;
    const std::string original = V23File();
    const std::string file = dir.Write("a.mp3", original);
    // Valid v1 and v2 assignments come before the bad one, so the unchanged file shows that every
    // value is checked before anything is written.
    const ToolRun run = Tool({"set", "v1.title=New", "v2.title=New", GetParam().assignment, file});
    EXPECT_EQ(run.status, 2);
    // Only the start of the message is compared, and it must be the engine's text word for word.
    EXPECT_EQ(run.err.rfind(std::string("quendra-tag: ") + GetParam().message, 0), 0u) << run.err;
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, SetRefuses,
    ::testing::Values(RefusedValue{"v1.year=199", "The Year tag must be 4 letters!"},
                      RefusedValue{"v1.year=19a9", "The year tag can only include digital number!"},
                      RefusedValue{"v1.track=3/12", "The track tag can only include digital number!"},
                      RefusedValue{"v2.year=12345", "The YEAR tag must be 4 letters!"}));

TEST(Set, CreatesAnId3v2TagBeforeTheAudio) {
    TempDir dir;
    const std::string original = Audio() + V1Block("T", "A", "2000", 1, 1);
    const std::string file = dir.Write("a.mp3", original);
    const ToolRun run = Tool({"set", "v2.title=\xE6\xBC\xA2\xE5\xAD\x97", "v2.url=http://x.example/",
                          "v2.comment=Note", file});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = ShowJson({file});
    // A file without ID3v2 gets a new 2.4.0 tag, while an existing 2.3 tag keeps its version when
    // edited.
    EXPECT_EQ(json[0]["id3v2"]["version"], "2.4.0");
    EXPECT_EQ(json[0]["id3v2"]["title"], "\xE6\xBC\xA2\xE5\xAD\x97");
    EXPECT_EQ(json[0]["id3v2"]["url"], "http://x.example/");
    EXPECT_EQ(json[0]["id3v2"]["comment"], "Note");
    EXPECT_EQ(json[0]["id3v1"]["title"], "T");
    const std::string now = TempDir::ReadFile(file);
    // The original audio and ID3v1 block end the file unchanged, so the new tag was put in front
    // of them.
    EXPECT_EQ(Tail(now, original.size()), original);
}

TEST(Set, EditsAnId3v2TagInPlace) {
    TempDir dir;
    const std::string original = V23File();
    const std::string file = dir.Write("a.mp3", original);
    ASSERT_EQ(Tool({"set", file, "v2.title=New title", "v2.composer=Someone else"}).status, 0);
    const std::string now = TempDir::ReadFile(file);
    ASSERT_EQ(now.size(), original.size());
    const std::size_t audioAndV1 = Audio().size() + 128;
    // Editing a tag that has spare room keeps the file size, and the audio plus v1 block at the
    // end stay untouched.
    EXPECT_EQ(Tail(now, audioAndV1), Tail(original, audioAndV1));
    const auto v2 = ShowJson({file})[0]["id3v2"];
    EXPECT_EQ(v2["version"], "2.3.0");
    EXPECT_EQ(v2["title"], "New title");
    EXPECT_EQ(v2["composer"], "Someone else");
    EXPECT_EQ(v2["artist"], "Artist");
    EXPECT_EQ(v2["comment"], "A comment");
}

TEST(Set, ValuesAlreadyThereLeaveTheFileAlone) {
    TempDir dir;
    const std::string original = V23File();
    const std::string file = dir.Write("a.mp3", original);
    const ToolRun run = Tool({"set", "v2.title=Old title", "v2.comment=A comment", "v2.year=1999",
                          "v1.title=V1 title", "v1.genre=Jazz", file});
    ASSERT_EQ(run.status, 0) << run.err;
    // Every assignment matches the current value (Jazz is the V1Block genre), so the file must
    // stay byte-identical.
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

class ClearsV2 : public ::testing::TestWithParam<const char*> {};

TEST_P(ClearsV2, EmptyValueRemovesTheField) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", V23File());
    const std::string field = GetParam();
    ASSERT_EQ(Tool({"set", "v2." + field + "=", file}).status, 0);
    const auto v2 = ShowJson({file})[0]["id3v2"];
    // Cleared genre reads " " like an absent genre; every other field reads "".
    EXPECT_EQ(v2[field], field == "genre" ? " " : "");
    // A neighbouring field is checked to show that only the named field went: artist when title is
    // cleared, title otherwise.
    EXPECT_EQ(v2[field == "title" ? "artist" : "title"], field == "title" ? "Artist" : "Old title");
}

INSTANTIATE_TEST_SUITE_P(Tool, ClearsV2,
                         ::testing::Values("title", "year", "track", "genre", "comment",
                                           "composer"));

struct StripCase {
    std::vector<std::string> words;
    bool v1Left;
    bool v2Left;
};

class Strip : public ::testing::TestWithParam<StripCase> {};

// Two files in one call check that strip handles every file it is given, not just the first.
TEST_P(Strip, RemovesTheNamedTags) {
    TempDir dir;
    const std::string audio = Audio();
    const std::string tagged = V23File();
    const std::string first = dir.Write("a.mp3", tagged);
    const std::string second = dir.Write("b.mp3", tagged);
    std::vector<std::string> arguments = {"strip"};
    arguments.insert(arguments.end(), GetParam().words.begin(), GetParam().words.end());
    arguments.push_back(first);
    arguments.push_back(second);
    ASSERT_EQ(Tool(arguments).status, 0);
    for (const std::string& file : {first, second}) {
        const auto json = ShowJson({file})[0];
        EXPECT_EQ(json["id3v1"]["present"], GetParam().v1Left);
        EXPECT_EQ(json["id3v2"]["present"], GetParam().v2Left);
        const std::string now = TempDir::ReadFile(file);
        // Where the audio ends: with the v1 block kept, that is 128 bytes before the end. For
        // example, in a 1000-byte file the audio would end at 872.
        const std::size_t audioEnd = now.size() - (GetParam().v1Left ? 128 : 0);
        EXPECT_EQ(now.substr(audioEnd - audio.size(), audio.size()), audio);
    }
}

INSTANTIATE_TEST_SUITE_P(Tool, Strip,
                         ::testing::Values(StripCase{{}, false, false},
                                           StripCase{{"v1"}, false, true},
                                           StripCase{{"v2"}, true, false},
                                           StripCase{{"v2", "v1"}, false, false}));

TEST(Copy, ToV2TakesTheSevenSharedFields) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", V23File());
    const ToolRun run = Tool({"copy", "to-v2", file});
    ASSERT_EQ(run.status, 0) << run.err;
    // The message lists what was copied; album is not in the list.
    EXPECT_EQ(run.out, file + ": copied title, artist, year, comment, track, genre to ID3v2\n");
    const auto v2 = ShowJson({file})[0]["id3v2"];
    EXPECT_EQ(v2["title"], "V1 title");
    EXPECT_EQ(v2["artist"], "V1 artist");
    // Both tags already hold Album, so this does not show whether album is copied.
    EXPECT_EQ(v2["album"], "Album");
    EXPECT_EQ(v2["year"], "1988");
    EXPECT_EQ(v2["comment"], "Comment");
    // ID3v1 has no room for the count of "3/12": the new number keeps it.
    EXPECT_EQ(v2["track"], "5/12");
    EXPECT_EQ(v2["genre"], "Jazz");
    // Composer has no ID3v1 field, so it keeps its v2 value.
    EXPECT_EQ(v2["composer"], "Composer");
}

TEST(Copy, FromV2KeepsTheTrackNumberAndKnownGenres) {
    TempDir dir;
    const std::string file = dir.Write("a.mp3", V23File());
    const ToolRun run = Tool({"copy", "from-v2", file});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, file + ": copied title, artist, year, comment, track, genre to ID3v1\n");
    const TID3v1 tag = V1Of(file);
    EXPECT_EQ(tag.title, "Old title");
    EXPECT_EQ(tag.year, "1999");
    EXPECT_EQ(tag.comment, "A comment");
    // The v2 track "3/12" loses its count in ID3v1, and the genre reference "(17)" becomes Rock.
    EXPECT_EQ(tag.track, "3");
    EXPECT_EQ(tag.genre, "Rock");
}

TEST(Copy, NeedsTheSourceTag) {
    TempDir dir;
    const std::string original = Audio();
    const std::string file = dir.Write("a.mp3", original);
    for (const char* direction : {"to-v2", "from-v2"}) {
        const ToolRun run = Tool({"copy", direction, file});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(file + ": the file has no ID3v"), std::string::npos) << run.err;
    }
    // Copy never makes up a missing source tag. Each direction fails with status 1, the message
    // names the missing tag, and the file stays unchanged.
    EXPECT_EQ(TempDir::ReadFile(file), original);
}

TEST(Set, EverythingAfterDoubleDashIsAFile) {
    TempDir dir;
    const std::string odd = dir.Write("v1.title=odd.mp3", Audio());
    // After "--", every word is a file, even one that looks like a v1.title assignment.
    const ToolRun run = Tool({"set", "v1.title=Real", "--", odd});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(V1Of(odd).title, "Real");
}

TEST(Set, GoesOnAfterAFileItCannotOpen) {
    TempDir dir;
    const std::string missing = dir.File("missing.mp3");
    // The second file has a non-ASCII UTF-8 name, checking that paths are passed through intact.
    const std::string file = dir.Write("\xC3\xBC\xE6\xBC\xA2.mp3", Audio());
    const ToolRun run = Tool({"set", "v1.title=Title", "v2.title=Title", missing, file});
    // One file that cannot be opened gives status 1, yet both tags are still written to the next
    // file.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quendra-tag: Can't open the file " + missing + "!\n");
    EXPECT_EQ(V1Of(file).title, "Title");
    EXPECT_EQ(ShowJson({file})[0]["id3v2"]["title"], "Title");
}
