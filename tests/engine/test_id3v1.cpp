/*
 * Tests TID3v1 against 128-byte blocks built by hand and written after kAudio through TempDir;
 * ReadFile constructs a tag and calls Read on it. Reading takes the version and track from bytes
 * 125 and 126 and the genre from byte 127, and turns ISO-8859-1 text into UTF-8. Writing appends
 * one block and afterwards overwrites it in place, and it refuses a file that changed since Read.
 * Setters check their text before storing it, and every failure is checked by the exact message it
 * throws.
 */
#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/id3v1.h"
#include "test_files.h"
#include "expect_message.h"

using testing_files::TempDir;

namespace {

const std::string kAudio = std::string(300, '\xAA');

// A 128-byte block with the given fields (ISO-8859-1 bytes) and tail bytes.
std::string Block(const std::string& title, const std::string& comment30, int b125, int b126,
                  int genre) {
    // Unwritten bytes stay zero, so a short field ends up zero-padded. The fields start at title
    // 3, artist 33, album 63, year 93, comment 97 and genre 127; each text field is 30 bytes
    // except the 4-byte year.
    std::string b(128, '\0');
    b.replace(0, 3, "TAG");
    b.replace(3, title.size(), title);
    b.replace(33, 6, "Artist");
    b.replace(63, 5, "Album");
    b.replace(93, 4, "1999");
    b.replace(97, comment30.size(), comment30);
    // These are set after the comment, so they overwrite its last two bytes when the comment is 29
    // or 30 bytes long.
    b[125] = static_cast<char>(b125);
    b[126] = static_cast<char>(b126);
    b[127] = static_cast<char>(genre);
    return b;
}

std::string TailOf(const std::string& content) { return content.substr(content.size() - 128); }

TID3v1 ReadFile(const std::string& name) {
    TID3v1 tag(name);
    tag.Read();
    return tag;
}

}  // namespace

struct VersionCase {
    int b125, b126;
    const char* version;
    const char* track;
    const char* comment;
};

class Id3v1Version : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Id3v1Version, DecidedByBytes125And126) {
    const VersionCase& c = GetParam();
    TempDir dir;
    const std::string name =
        dir.Write("v.mp3", kAudio + Block("Title", "comment", c.b125, c.b126, 17));
    TID3v1 tag = ReadFile(name);
    EXPECT_TRUE(tag.HasTag());
    EXPECT_EQ(tag.GetVersion(), c.version);
    EXPECT_EQ(tag.track, c.track);
    EXPECT_EQ(tag.comment, c.comment);
}

// A zero or blank at 125 followed by any other byte gives v1.1 with that byte as the track; for
// example, {' ', 12} reads as track "12". A zero or blank at 126 leaves v1.0 and no track.
INSTANTIATE_TEST_SUITE_P(
    Cases, Id3v1Version,
    ::testing::Values(VersionCase{0, 7, "1.1", "7", "comment"},
                      VersionCase{' ', 12, "1.1", "12", "comment"},
                      VersionCase{0, 200, "1.1", "200", "comment"},
                      VersionCase{0, ' ', "1.0", "", "comment"},  // a blank is no track
                      VersionCase{0, 0, "1.0", "", "comment"}));

TEST(Id3v1Read, FieldsGenresAndMissingBlocks) {
    TempDir dir;
    const std::string title30 = "Abcd" + std::string(26, ' ');
    TID3v1 tag = ReadFile(dir.Write("a.mp3", kAudio + Block(title30, "", 0, 0, 125)));
    EXPECT_EQ(tag.title, title30);  // trailing blanks stay
    EXPECT_EQ(tag.artist, "Artist");
    EXPECT_EQ(tag.album, "Album");
    EXPECT_EQ(tag.year, "1999");
    EXPECT_EQ(tag.genre, "Dance Hall");

    // The extended range every tagger reads; above it there is no genre.
    const std::pair<int, const char*> genres[] = {
        {126, "Goa"}, {133, "Afro-Punk"}, {191, "Psybient"}, {192, " "}, {200, " "}, {255, " "}};
    for (const auto& [g, name] : genres) {
        EXPECT_EQ(ReadFile(dir.Write("g.mp3", kAudio + Block("T", "", 0, 0, g))).genre, name) << g;
    }
    EXPECT_EQ(ReadFile(dir.Write("r.mp3", Block("T", "", 0, 0, 17))).genre, "Rock");

    // None of these three holds a block: one with a lower-case "tag" marker, an empty file, and
    // one of 127 bytes, a byte short of a block.
    std::string lower = Block("T", "", 0, 0, 17);
    lower.replace(0, 3, "tag");
    for (const std::string& content : {kAudio + lower, std::string(), std::string(127, 'x')}) {
        TID3v1 none = ReadFile(dir.Write("n.mp3", content));
        EXPECT_FALSE(none.HasTag());
        EXPECT_EQ(none.GetVersion(), "");
        EXPECT_EQ(none.title, "");
    }
}

TEST(Id3v1Read, Latin1BytesBecomeUtf8) {
    TempDir dir;
    TID3v1 tag = ReadFile(dir.Write("l.mp3", kAudio + Block("Caf\xE9", "", 0, 0, 0)));
    // The one byte above 127 becomes a two-byte UTF-8 sequence, so the 4-byte title reads back as
    // 5 bytes.
    EXPECT_EQ(tag.title, "Caf\xC3\xA9");
}

TEST(Id3v1Read, Failures) {
    // An empty name makes Read fail with its own message before any open, while Write on an empty
    // name reports an open failure with the empty name inside.
    TID3v1 unnamed("");
    ExpectMessage([&] { unnamed.Read(); }, "Does not specify a file!");
    TempDir dir;
    const std::string missing = dir.File("missing.mp3");
    TID3v1 tag(missing);
    ExpectMessage([&] { tag.Read(); }, "Can't open the file " + missing + "!");
    TID3v1 empty("");
    ExpectMessage([&] { empty.Write(); }, "Can't open the file !");
}

TEST(Id3v1Write, AppendsOnceThenOverwritesInPlace) {
    TempDir dir;
    const std::string name = dir.Write("w.mp3", kAudio);
    TID3v1 tag = ReadFile(name);
    tag.title = "Song";
    tag.Write();
    tag.Write();  // a second Write on the same object must not append again
    // The size check shows the block went at the end once: 300 audio bytes plus 128, not plus 256.
    const std::string content = TempDir::ReadFile(name);
    ASSERT_EQ(content.size(), kAudio.size() + 128);
    EXPECT_EQ(content.substr(0, kAudio.size()), kAudio);
    EXPECT_EQ(ReadFile(name).title, "Song");

    // A fresh object reads the block back, and its Write replaces it in place, keeping the file at
    // 428 bytes.
    TID3v1 again = ReadFile(name);
    again.title = "Other";
    again.Write();
    EXPECT_EQ(TempDir::ReadFile(name).size(), kAudio.size() + 128);
    EXPECT_EQ(ReadFile(name).title, "Other");
}

TEST(Id3v1Write, BlockLayout) {
    TempDir dir;
    const std::string name = dir.Write("b.mp3", kAudio);
    TID3v1 tag = ReadFile(name);
    // Each field has its own rule: the 35-character title is cut to 30, the short artist is padded
    // with zero bytes, and a track takes bytes 125 and 126 away from the 30-character comment,
    // which keeps 28.
    tag.title = std::string(35, 'T');
    tag.artist = "Ar";
    tag.comment = std::string(30, 'C');
    tag.SetYear("2006");
    tag.SetTrack("3");
    tag.genre = "Acapella";
    tag.Write();
    EXPECT_EQ(tag.GetVersion(), "1.1");
    const std::string b = TailOf(TempDir::ReadFile(name));
    EXPECT_EQ(b.substr(0, 3), "TAG");
    EXPECT_EQ(b.substr(3, 30), std::string(30, 'T'));
    EXPECT_EQ(b.substr(33, 30), "Ar" + std::string(28, '\0'));
    EXPECT_EQ(b.substr(93, 4), "2006");
    EXPECT_EQ(b.substr(97, 30), std::string(28, 'C') + testing_files::Bytes({0, 3}));
    EXPECT_EQ(static_cast<unsigned char>(b[127]), 123);

    // A genre name missing from the list is written as 255, and the two-digit year is padded to
    // four with zero bytes. Track "256" does not fit one byte, so the block falls back to v1.0 and
    // the comment gets all 30 bytes back.
    tag.genre = "A capella";
    tag.year = "95";
    tag.track = "256";
    tag.Write();
    EXPECT_EQ(tag.GetVersion(), "1.0");
    const std::string c = TailOf(TempDir::ReadFile(name));
    EXPECT_EQ(c.substr(93, 4), testing_files::Bytes({'9', '5', 0, 0}));
    EXPECT_EQ(c.substr(97, 30), std::string(30, 'C'));
    EXPECT_EQ(static_cast<unsigned char>(c[127]), 255);
}

// Any v1 edit used to write a genre number the table lacked as 255.
TEST(Id3v1Write, GenreByteStaysUnlessTheGenreChanges) {
    TempDir dir;
    // 140 and 191 lie inside the extended list, 192 and 254 beyond it. For each, an edit of
    // another field keeps the byte, and only setting the genre itself changes it.
    for (const int g : {140, 191, 192, 254}) {
        const std::string name = dir.Write("g.mp3", kAudio + Block("T", "", 0, 0, g));
        TID3v1 tag = ReadFile(name);
        tag.title = "Other title";
        tag.Write();
        EXPECT_EQ(static_cast<unsigned char>(TailOf(TempDir::ReadFile(name))[127]), g) << g;
        tag.genre = "Rock";
        tag.Write();
        EXPECT_EQ(TailOf(TempDir::ReadFile(name))[127], 17) << g;
        tag.genre = "Euro-House";
        tag.title = "Again";
        tag.Write();
        EXPECT_EQ(TailOf(TempDir::ReadFile(name))[127], 124) << g;
    }
}

TEST(Id3v1Write, TrackEdgeValuesReadBack) {
    struct Case {
        const char* track;
        const char* writtenVersion;
        const char* readVersion;
        const char* readTrack;
    };
    // Tracks "0" and "32" are written under v1.1, but byte 126 then holds a zero or a blank, which
    // Read takes as no track, so they read back as v1.0. "001" is stored as the number 1 and reads
    // back as "1".
    const Case cases[] = {{"0", "1.1", "1.0", ""},
                          {"32", "1.1", "1.0", ""},
                          {"200", "1.1", "1.1", "200"},
                          {"001", "1.1", "1.1", "1"}};
    TempDir dir;
    for (const Case& c : cases) {
        const std::string name = dir.Write("t.mp3", kAudio);
        TID3v1 tag = ReadFile(name);
        tag.comment = "short";
        tag.SetTrack(c.track);
        tag.Write();
        EXPECT_EQ(tag.GetVersion(), c.writtenVersion) << c.track;
        TID3v1 back = ReadFile(name);
        EXPECT_EQ(back.GetVersion(), c.readVersion) << c.track;
        EXPECT_EQ(back.track, c.readTrack) << c.track;
        EXPECT_EQ(back.comment, "short") << c.track;
    }
}

TEST(Id3v1Write, NonLatin1TextIsStoredAsQuestionMarksAndCutByCharacters) {
    TempDir dir;
    const std::string name = dir.Write("u.mp3", kAudio);
    TID3v1 tag = ReadFile(name);
    // Each kanji has no ISO-8859-1 byte and becomes one '?'; the 31 two-byte characters are cut to
    // 30 characters, one byte each, so counting is by characters, not UTF-8 bytes.
    tag.title = "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC";  // "Café 東京"
    std::string longLatin1;
    for (int i = 0; i < 31; ++i) longLatin1 += "\xC3\xA9";  // 31 x "é"
    tag.artist = longLatin1;
    tag.Write();
    const std::string b = TailOf(TempDir::ReadFile(name));
    EXPECT_EQ(b.substr(3, 8), "Caf\xE9 ??" + std::string(1, '\0'));
    EXPECT_EQ(b.substr(33, 30), std::string(30, '\xE9'));
    EXPECT_EQ(ReadFile(name).title, "Caf\xC3\xA9 ??");
}

#ifndef _WIN32
// An append that the file size limit stops part way used to leave a partial
// "TAG" block at the end of the file.
TEST(Id3v1Write, FailedAppendLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string name = dir.Write("full.mp3", kAudio);
    // Only the child process takes the file size limit, so the test process is not bound by it;
    // the exit code carries the result back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A write past the limit raises SIGXFSZ, which would end the child; with the signal
        // ignored, the write call fails instead and Write can throw.
        signal(SIGXFSZ, SIG_IGN);
        // The limit lets the 300-byte file grow by only 50 bytes, so the 128-byte block can't be
        // appended whole.
        const rlimit limit{kAudio.size() + 50, kAudio.size() + 50};
        setrlimit(RLIMIT_FSIZE, &limit);
        int code = 1;
        try {
            TID3v1 tag(name);
            tag.Read();
            tag.title = "Title";
            tag.Write();
        } catch (const TID3Exception& e) {
            // Exit 0 only for the expected message, 2 for any other message, and 1 when Write
            // threw nothing.
            code = e.message == "Can't write the file " + name + "!" ? 0 : 2;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TempDir::ReadFile(name), kAudio);
}
#endif

// The block's place comes from the last Read: a file that grew or lost its
// block in between is not written.
TEST(Id3v1Write, FileThatChangedSinceItWasReadIsRefused) {
    TempDir dir;
    const std::string block = Block("T", "", 0, 0, 1);
    const std::pair<std::string, std::string> cases[] = {
        {kAudio + block, kAudio + block + kAudio},  // audio appended after the block
        {kAudio + block, kAudio},                   // the block was cut off
        {kAudio, kAudio + block},                   // a block appeared
        {kAudio, kAudio + kAudio},                  // the file grew
    };
    // Each case writes `before`, reads it, then replaces the file with `after` behind the object's
    // back. Write must throw and leave `after` exactly as it is.
    for (const auto& [before, after] : cases) {
        const std::string name = dir.Write("c.mp3", before);
        TID3v1 tag = ReadFile(name);
        tag.title = "Mine";
        TempDir::WriteFile(name, after);
        ExpectMessage([&] { tag.Write(); },
                      "Can't write the file " + name + ": it has changed since it was read!");
        EXPECT_EQ(TempDir::ReadFile(name), after);
    }
}

TEST(Id3v1Setters, ValidateInOrder) {
    TID3v1 tag("x.mp3");
    tag.year = "1999";
    tag.SetYear("");
    EXPECT_EQ(tag.year, "1999");
    tag.SetYear("2006");
    EXPECT_EQ(tag.year, "2006");
    // Length is checked before digits: "2a0" fails on length although it holds a letter, and only
    // a four-character text such as "2OO6" reaches the digit check.
    const std::pair<std::string, std::string> bad[] = {
        {"20", "The Year tag must be 4 letters!"},
        {"20066", "The Year tag must be 4 letters!"},
        {"2a0", "The Year tag must be 4 letters!"},
        {"2OO6", "The year tag can only include digital number!"},
    };
    for (const auto& [text, message] : bad) {
        ExpectMessage([&] { tag.SetYear(text); }, message);
        EXPECT_EQ(tag.year, "2006");
    }

    tag.track = "5";
    tag.SetTrack("");
    EXPECT_EQ(tag.track, "5");
    tag.SetTrack("12");
    EXPECT_EQ(tag.track, "12");
    // The digit check runs on the whole text, and the cut to three characters comes after it.
    // "0012" passes and is stored as "001", while "123456789a" fails although its first three
    // characters are digits.
    tag.SetTrack("0012");
    EXPECT_EQ(tag.track, "001");
    for (const std::string text : {"1x", "-3", "123456789a"}) {
        ExpectMessage([&] { tag.SetTrack(text); },
                      "The track tag can only include digital number!");
        EXPECT_EQ(tag.track, "001");
    }
}

TEST(Id3v1Remove, TruncatesOnceAndLeavesFilesWithoutBlockAlone) {
    TempDir dir;
    const std::string name = dir.Write("r.mp3", kAudio + Block("T", "", 0, 0, 1));
    TID3v1 tag = ReadFile(name);
    tag.RemoveTag();
    tag.RemoveTag();  // must not cut the audio
    EXPECT_EQ(TempDir::ReadFile(name), kAudio);

    // A file that is nothing but a block is truncated to zero bytes, and a file without a block
    // keeps every byte.
    const std::string only = dir.Write("o.mp3", Block("T", "", 0, 0, 1));
    ReadFile(only).RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(only), "");

    const std::string plain = dir.Write("p.mp3", kAudio);
    ReadFile(plain).RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(plain), kAudio);
}

TEST(Id3v1Files, NonAsciiFileName) {
    TempDir dir;
    const std::string name = dir.Write("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC.mp3", kAudio);
    TID3v1 tag = ReadFile(name);
    tag.title = "Named";
    tag.Write();
    EXPECT_EQ(ReadFile(name).title, "Named");
    TID3v1 remove = ReadFile(name);
    remove.RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(name), kAudio);
}

TEST(Id3v1Files, ReadOnlyFileReadsButDoesNotWrite) {
    TempDir dir;
    const std::string content = kAudio + Block("T", "", 0, 0, 1);
    const std::string name = dir.Write("ro.mp3", content);
    testing_files::MakeReadOnly(name);
    {
        // If the read-only file still opens for writing, this user bypasses file permissions and
        // no refusal can be shown.
        std::fstream probe(PathFromUtf8(name), std::ios::in | std::ios::out | std::ios::binary);
        if (probe) GTEST_SKIP() << "this user can write read-only files (root)";
    }
    TID3v1 tag = ReadFile(name);
    EXPECT_EQ(tag.title, "T");
    tag.title = "Changed";
    // Op 0 tries Write and op 1 tries RemoveTag; both must fail to open the file and leave its
    // bytes unchanged.
    for (int op = 0; op < 2; ++op) {
        ExpectMessage([&] { op == 0 ? tag.Write() : tag.RemoveTag(); },
                      "Can't open the file " + name + "!");
    }
    EXPECT_EQ(TempDir::ReadFile(name), content);
}

#ifdef _WIN32
// Wine lets an administrator write read-only files; a file that another
// program holds open for reading only (no shared writing) is the case that
// can be shown there: it reads, and Write fails without touching it.
TEST(Id3v1Files, FileLockedAgainstWritingReadsButDoesNotWrite) {
    TempDir dir;
    const std::string content = kAudio + Block("T", "", 0, 0, 1);
    const std::string name = dir.Write("locked.mp3", content);
    const std::wstring wide = PathFromUtf8(name).wstring();
    // Sharing only reading makes any other open for writing fail while this handle is held, yet
    // Read still succeeds.
    HANDLE lock = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    TID3v1 tag = ReadFile(name);
    EXPECT_EQ(tag.title, "T");
    tag.title = "Changed";
    ExpectMessage([&] { tag.Write(); }, "Can't open the file " + name + "!");
    CloseHandle(lock);
    EXPECT_EQ(TempDir::ReadFile(name), content);
}
#endif
