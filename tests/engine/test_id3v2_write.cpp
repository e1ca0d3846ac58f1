/*
 * Tests how TID3v2 writes and removes ID3v2 tags in real files inside a temporary directory. Each
 * test builds a file from fixture pieces (tag headers, frames, audio, an ID3v1 block), loads it
 * through ReadTag, edits it, then calls Write or RemoveTag. It checks the bytes on disk with
 * ParseTag and by reading the tag back. The cases cover in-place rewrites into padding, growth
 * into a new tag with 512 bytes of padding, removal, upgrades from v2.2, unsynchronisation,
 * truncated tags, non-ASCII names and writes that fail part way. Many tests also count the
 * directory's files to show no temporary file stayed behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/id3v2.h"
#include "id3v2_fixtures.h"
#include "test_files.h"
#include "expect_message.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

// Counts every directory entry without recursing; tests compare the result with the number of
// files they created to show that nothing extra was left.
std::size_t FilesIn(const TempDir& dir) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++count;
    return count;
}

// A tag object that has read its file.
struct ReadTag : TID3v2 {
    // Read runs in the constructor, so each test gets an object already holding the file's tag in
    // one line.
    explicit ReadTag(const std::string& name) : TID3v2(name) { Read(); }
};

}  // namespace

// A getter is not an edit, so Write leaves the file byte for byte the same.
TEST(Id3v2Write, NothingHappensWithoutAnEdit) {
    TempDir dir;
    const std::string content = Tag(4, 0, Frame("TIT2", Text("T")), 10) + Audio();
    const std::string name = dir.Write("n.mp3", content);
    ReadTag tag(name);
    tag.GetTitle();
    tag.Write();
    EXPECT_EQ(TempDir::ReadFile(name), content);
    // Without an edit the file is not even opened.
    std::filesystem::remove(PathFromUtf8(name));
    // The file is gone, so a throwing open would show up here; no throw means Write did not touch
    // the file.
    EXPECT_NO_THROW(tag.Write());

    // An object with an empty name refuses Write with a message instead of trying to open
    // anything.
    TID3v2 unnamed("");
    ExpectMessage([&] { unnamed.Write(); }, "Does not specify a file!");
}

// A file without a tag and a four-letter title: 10 (header) + 10 + 5 (the
// frame) + 512 (padding) bytes in front of the old content.
TEST(Id3v2Write, NewTagIs537BytesForAFourLetterTitle) {
    TempDir dir;
    const std::string audio = Audio() + Id3v1Block();
    const std::string name = dir.Write("new.mp3", audio);
    ReadTag tag(name);
    EXPECT_FALSE(tag.HasTag());
    tag.SetTitle("abcd");
    tag.Write();
    EXPECT_TRUE(tag.HasTag());
    EXPECT_EQ(tag.GetVersion(), "2.4.0");
    const std::string content = TempDir::ReadFile(name);
    ASSERT_EQ(content.size(), audio.size() + 537);
    // The size field bytes 0x04 0x0F are syncsafe: 4*128 + 15 = 527 = 10 (frame header) + 5 + 512.
    // The frame size 5 is one encoding byte plus the four letters.
    EXPECT_EQ(content.substr(0, 25), "ID3\x04\0\0\0\0\x04\x0F" "TIT2\0\0\0\x05\0\0\0abcd"s);
    EXPECT_EQ(content.substr(25, 512), std::string(512, '\0'));
    EXPECT_EQ(content.substr(537), audio);
    // Only new.mp3 is left, so no temporary file survives the write.
    EXPECT_EQ(FilesIn(dir), 1u);
}

// The 41-byte tag (one TIT2 of 5 bytes and 16 bytes of padding) holds a
// title of up to 20 characters in place; one more grows it.
TEST(Id3v2Write, FortyOneByteTagFitsExactlyThenGrows) {
    TempDir dir;
    const std::string audio = Audio();
    // The syncsafe size 0x1F = 31 = 10 (frame header) + 5 (frame) + 16 (padding). A 20-letter
    // title needs 21 bytes of frame data, which is exactly 5 + 16.
    const std::string original = "ID3\x04\0\0\0\0\0\x1F" "TIT2\0\0\0\x05\0\0\0Four"s +
                                 std::string(16, '\0') + audio;
    const std::string name = dir.Write("41.mp3", original);
    ReadTag tag(name);
    EXPECT_EQ(tag.GetTitle(), "Four");
    EXPECT_EQ(tag.GetVersion(), "2.4.0");

    const std::string title20(20, 't');
    tag.SetTitle(title20);
    tag.Write();
    std::string content = TempDir::ReadFile(name);
    // The padding is used up completely, the size field keeps 0x1F, and the frame size becomes
    // 0x15 = 21.
    EXPECT_EQ(content, "ID3\x04\0\0\0\0\0\x1F" "TIT2\0\0\0\x15\0\0\0"s + title20 + audio);

    ReadTag again(name);
    again.SetTitle(title20 + "!");
    again.Write();
    content = TempDir::ReadFile(name);
    // 21 letters need 22 bytes of frame data, one more than the 31-byte body can hold. The tag is
    // therefore rebuilt as header, frame header, frame and a fresh 512 bytes of padding.
    ASSERT_EQ(content.size(), 10 + 10 + 22 + 512 + audio.size());
    // The size field counts everything after the header: 10 + 22 + 512 = 544.
    EXPECT_EQ(content.substr(6, 4), Syncsafe(10 + 22 + 512));
    EXPECT_EQ(content.substr(content.size() - audio.size()), audio);
    EXPECT_EQ(ReadTag(name).GetTitle(), title20 + "!");
}

TEST(Id3v2Write, InPlaceTouchesOnlyTheTagAndShorteningLeavesPadding) {
    TempDir dir;
    const std::string picture = "\0image/png\0\x03\0"s + std::string(400, '\x89');
    const std::string body = Frame("APIC", picture) + Frame("PRIV", "owner\0\x01\x02"s) +
                             Frame("TIT2", Text("A fairly long title"));
    const std::string tail = Audio() + Id3v1Block();
    const std::string original = Tag(4, 0, body, 100) + tail;
    const std::string name = dir.Write("p.mp3", original);

    ReadTag tag(name);
    tag.SetTitle("Short");
    tag.SetArtist("Artist");
    tag.Write();
    const std::string content = TempDir::ReadFile(name);
    // The file keeps its length and the header keeps its size field; the bytes freed by the edit
    // become padding.
    ASSERT_EQ(content.size(), original.size());
    EXPECT_EQ(content.substr(0, 10), original.substr(0, 10));  // the size field stays
    const ParsedTag parsed = ParseTag(content);
    EXPECT_EQ(parsed.afterTag, tail);
    // Written frames come out sorted by ID, so the new TPE1 lands after TIT2.
    EXPECT_EQ(FrameIds(parsed), (std::vector<std::string>{"APIC", "PRIV", "TIT2", "TPE1"}));
    EXPECT_EQ(parsed.frames[0].data, picture);
    EXPECT_EQ(parsed.frames[2].data, "\0Short"s);
    EXPECT_EQ(parsed.padding, std::string(parsed.padding.size(), '\0'));
    // "A fairly long title" takes 20 bytes as text and "Short" takes 6. The new TPE1 frame takes
    // 10 + 7 bytes. So the padding becomes 100 + 20 - 6 - 17 = 97.
    EXPECT_EQ(parsed.padding.size(), 100u + 20 - 6 - 17);
}

TEST(Id3v2Write, GrowKeepsEveryOtherFrameTheAudioAndTheId3v1Block) {
    TempDir dir;
    const std::string picture = "\0image/jpeg\0\x03\0"s + std::string(5000, '\xD8');
    const std::string lyrics = "\0engsong\0la la la"s;
    const std::vector<ParsedFrame> kept = {
        {"APIC", 0, 0, picture},
        {"PRIV", 0x40, 0, "www.example.com\0\x01\x02\x03"s},
        {"TXXX", 0, 0, "\0replaygain_track_gain\0-6.2 dB"s},
        {"USLT", 0, 0, lyrics},
    };
    // TIT2 comes first here, so the sorted output also shows that frames are reordered by ID.
    std::string body = Frame("TIT2", Text("Old"), 3);  // not in ID order in the file
    for (const ParsedFrame& f : kept) body += Frame(f.id, f.data, 3, f.statusFlags);
    const std::string tail = Audio(50000) + Id3v1Block();
    const std::string name = dir.Write("g.mp3", Tag(3, 0, body) + tail);

    ReadTag tag(name);
    tag.SetTitle(std::string(300, 'T'));
    tag.SetArtist("Someone");
    // A 300-letter title does not fit a tag written without padding, so this write grows the file
    // while keeping version 2.3.0.
    tag.Write();
    EXPECT_EQ(tag.GetVersion(), "2.3.0");

    const std::string content = TempDir::ReadFile(name);
    const ParsedTag parsed = ParseTag(content);
    EXPECT_EQ(parsed.major, 3);
    EXPECT_EQ(parsed.afterTag, tail);
    // After growth the padding is exactly 512 bytes, whatever the old tag held.
    EXPECT_EQ(parsed.padding, std::string(512, '\0'));
    EXPECT_EQ(FrameIds(parsed),
              (std::vector<std::string>{"APIC", "PRIV", "TIT2", "TPE1", "TXXX", "USLT"}));
    for (const ParsedFrame& f : kept) {
        const ParsedFrame* written = FindFrame(parsed, f.id);
        ASSERT_NE(written, nullptr) << f.id;
        EXPECT_EQ(written->data, f.data) << f.id;
        // The kept frames must keep their data and status flags; PRIV carries 0x40 as a check.
        EXPECT_EQ(written->statusFlags, f.statusFlags) << f.id;
    }
    // v2.3 sizes stay plain: 300 + 1 bytes of title.
    const std::size_t tit2 = content.find("TIT2");
    // 301 as a syncsafe number would have different bytes, because it is above 127; this shows the
    // v2.3 size was written plain.
    EXPECT_EQ(content.substr(tit2 + 4, 4), BigEndian(301, 4));

    // The next edit fits the padding the growth left.
    ReadTag again(name);
    again.SetAlbum("Album");
    again.Write();
    // The album frame fits in the 512 bytes of padding, so the file length does not change.
    EXPECT_EQ(TempDir::ReadFile(name).size(), content.size());
    EXPECT_EQ(ReadTag(name).GetAlbum(), "Album");
    EXPECT_EQ(FilesIn(dir), 1u);
}

// After the first Write the object works from the layout it just wrote. The second Write has no
// edit and changes nothing. The third fits into the padding the first left, so the size stays at
// the grown length.
TEST(Id3v2Write, SecondWriteOnTheSameObjectUsesTheNewLayout) {
    TempDir dir;
    const std::string audio = Audio();
    const std::string name = dir.Write("s.mp3", audio);
    ReadTag tag(name);
    tag.SetTitle("First");
    tag.Write();
    const std::size_t grown = TempDir::ReadFile(name).size();
    tag.Write();  // nothing changed since
    tag.SetArtist("Second");
    tag.Write();
    const std::string content = TempDir::ReadFile(name);
    EXPECT_EQ(content.size(), grown);
    EXPECT_EQ(content.substr(content.size() - audio.size()), audio);
    ReadTag back(name);
    EXPECT_EQ(back.GetTitle(), "First");
    EXPECT_EQ(back.GetArtist(), "Second");
}

TEST(Id3v2Write, RemoveTagKeepsAudioAndId3v1AndHappensOnce) {
    TempDir dir;
    const std::string tail = Audio() + Id3v1Block();
    const std::string name =
        dir.Write("r.mp3", Tag(4, 0, Frame("TIT2", Text("T")), 2048 - 10 - 11) + tail);
    ReadTag tag(name);
    // The whole tag, padding included, is cut; the audio and the ID3v1 block at the end stay.
    tag.RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(name), tail);
    EXPECT_FALSE(tag.HasTag());
    // The object now knows it has no tag, so a second removal must leave the file unchanged.
    tag.RemoveTag();  // must not cut into the audio
    EXPECT_EQ(TempDir::ReadFile(name), tail);
    TID3v2 stale(name);  // an object whose Read found a tag that is gone by now
    // stale was built on r.mp3 without Read; Open points it at other.mp3, and RemoveTag must strip
    // that file's tag.
    stale.Open(dir.Write("other.mp3", Tag(4, 0, Frame("TIT2", Text("T"))) + tail));
    stale.RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(dir.File("other.mp3")), tail);
    // The two files are r.mp3 and other.mp3; nothing temporary remains.
    EXPECT_EQ(FilesIn(dir), 2u);

    // The 0x10 header flag announces a footer; the ten bytes starting "3DI" must be removed along
    // with the tag.
    const std::string footer = Tag(4, 0x10, Frame("TIT2", Text("T"))) + "3DI\x04\0\x10"s + Syncsafe(11);
    const std::string withFooter = dir.Write("f.mp3", footer + tail);
    ReadTag(withFooter).RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(withFooter), tail);
}

TEST(Id3v2Write, RemovingEveryFrameRemovesTheTag) {
    TempDir dir;
    const std::string tail = Audio() + Id3v1Block();
    const std::string name = dir.Write("e.mp3", Tag(3, 0, Frame("TIT2", Text("Only"), 3), 30) + tail);
    ReadTag tag(name);
    EXPECT_EQ(tag.GetTitle(), "Only");
    // An empty title removes the only frame, and a tag left with no frames is not written at all.
    tag.SetTitle("");
    tag.Write();
    // The 30 bytes of padding go as well, leaving only the audio and the ID3v1 block.
    EXPECT_EQ(TempDir::ReadFile(name), tail);
    EXPECT_FALSE(tag.HasTag());
}

TEST(Id3v2Write, UnsupportedVersionIsRefused) {
    TempDir dir;
    // GetVersion still reports each of these majors, but writing and removing are refused.
    for (const int major : {5, 1, 0xFF}) {
        const std::string content = Tag(major, 0, Frame("TIT2", Text("T")), 10) + Audio();
        const std::string name = dir.Write("u.mp3", content);
        ReadTag tag(name);
        const std::string version = "2." + std::to_string(major) + ".0";
        EXPECT_EQ(tag.GetVersion(), version);
        tag.SetTitle("New");
        const std::string message = "Unsupported ID3v2 tag version " + version + "!";
        ExpectMessage([&] { tag.Write(); }, message);
        ExpectMessage([&] { tag.RemoveTag(); }, message);
        // u.mp3 is rewritten on each pass, and every refusal must leave it byte for byte.
        EXPECT_EQ(TempDir::ReadFile(name), content);
    }
}

// A v2.2 tag is written as v2.4.0: every frame with a successor carries
// over (PIC becomes APIC with a MIME type, LNK names the linked frame by
// its new ID, iTunes' own frames get their four-letter IDs), the year, date
// and time join in TDRC, the frames v2.4 replaced keep their v2.3 IDs, and
// only frames without any successor (CRM, unknown IDs) go.
TEST(Id3v2Write, V22TagIsUpgradedToV24) {
    TempDir dir;
    const std::string tail = Audio();
    // These volume-adjustment bytes must come through into RVAD unchanged.
    const std::string rva = "\x03\x10\x01\x00\x01\x00"s;
    const std::string body =
        Frame22("TT2", Text("Title")) + Frame22("TYE", Text("1999")) + Frame22("TDA", Text("0105")) +
        Frame22("TIM", Text("1230")) + Frame22("PIC", "\0JPG\x03" "cover\0\xFF\xD8\xFF\xE0"s) +
        Frame22("PIC", "\0PNG\x04\0\x89PNG"s) + Frame22("COM", "\0eng\0Note"s) +
        Frame22("ULT", "\0engx\0Lyrics"s) + Frame22("TXX", "\0key\0value"s) +
        Frame22("CRM", "owner\0x\0y"s) + Frame22("XYZ", "private") +
        Frame22("LNK", "TT2http://x\0"s) + Frame22("TCP", Text("1")) + Frame22("TS2", Text("Sort AA")) +
        Frame22("TSA", Text("Sort Album")) + Frame22("TSC", Text("Sort Composer")) +
        Frame22("TSP", Text("Sort Artist")) + Frame22("TST", Text("Sort Title")) +
        Frame22("RVA", rva) + Frame22("TOR", Text("1970"));
    const std::string name = dir.Write("v22.mp3", Tag(2, 0, body, 40) + tail);
    ReadTag tag(name);
    tag.SetArtist("Artist");
    tag.Write();
    EXPECT_EQ(tag.GetVersion(), "2.4.0");

    const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
    EXPECT_EQ(parsed.major, 4);
    EXPECT_EQ(parsed.revision, 0);
    EXPECT_EQ(parsed.afterTag, tail);
    // The frames are sorted by ID. TYE, TDA and TIM merged into TDRC, and CRM and XYZ are absent.
    EXPECT_EQ(FrameIds(parsed),
              (std::vector<std::string>{"APIC", "APIC", "COMM", "LINK", "RVAD", "TCMP", "TDOR",
                                        "TDRC", "TIT2", "TPE1", "TSO2", "TSOA", "TSOC", "TSOP",
                                        "TSOT", "TXXX", "USLT"}));
    // PIC's three-letter format becomes a MIME type, JPG as image/jpeg and PNG as image/png; the
    // rest of each picture frame is unchanged.
    EXPECT_EQ(parsed.frames[0].data, "\0image/jpeg\0\x03" "cover\0\xFF\xD8\xFF\xE0"s);
    EXPECT_EQ(parsed.frames[1].data, "\0image/png\0\x04\0\x89PNG"s);
    // The first three bytes of LNK name the linked frame, and TT2 becomes TIT2.
    EXPECT_EQ(FindFrame(parsed, "LINK")->data, "TIT2http://x\0"s);
    EXPECT_EQ(FindFrame(parsed, "RVAD")->data, rva);
    // TDA holds day then month, so 0105 is 1 May. With TYE 1999 and TIM 1230 this gives
    // 1999-05-01T12:30.
    EXPECT_EQ(FindFrame(parsed, "TDRC")->data, Text("1999-05-01T12:30"));
    EXPECT_EQ(FindFrame(parsed, "TSOA")->data, Text("Sort Album"));
    EXPECT_EQ(FindFrame(parsed, "TXXX")->data, "\0key\0value"s);

    ReadTag back(name);
    EXPECT_EQ(back.GetTitle(), "Title");
    // The getters read the year back out of TDRC after the upgrade.
    EXPECT_EQ(back.GetYear(), "1999");
    EXPECT_EQ(back.GetComment(), "Note");
}

// The date and the time join the year only when all of them are sound;
// otherwise they keep their v2.3 IDs beside TDRC.
TEST(Id3v2Write, V22DateAndTimeThatCannotJoinTheYearStay) {
    struct Case {
        const char* name;
        std::string frames;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // 3112 is 31 December. 3213 has month 13, so TDAT and TIME keep their own frames and TDRC
    // holds only the year. Without TYE nothing joins. Time 2460 is unsound, so the date joins TDRC
    // while TIME stays.
    const Case cases[] = {
        {"date without time", Frame22("TYE", Text("2004")) + Frame22("TDA", Text("3112")),
         {{"TDRC", Text("2004-12-31")}}},
        {"time without a sound date",
         Frame22("TYE", Text("2004")) + Frame22("TDA", Text("3213")) + Frame22("TIM", Text("0930")),
         {{"TDAT", Text("3213")}, {"TDRC", Text("2004")}, {"TIME", Text("0930")}}},
        {"date without year", Frame22("TDA", Text("0105")), {{"TDAT", Text("0105")}}},
        {"unsound time", Frame22("TYE", Text("2004")) + Frame22("TDA", Text("0105")) + Frame22("TIM", Text("2460")),
         {{"TDRC", Text("2004-05-01")}, {"TIME", Text("2460")}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // d.mp3 is rewritten for each case, with no audio after the tag.
        const std::string name = dir.Write("d.mp3", Tag(2, 0, Frame22("TT2", Text("T")) + c.frames, 30));
        ReadTag tag(name);
        tag.SetArtist("A");
        tag.Write();
        std::vector<std::pair<std::string, std::string>> dates;
        for (const ParsedFrame& f : ParseTag(TempDir::ReadFile(name)).frames) {
            // Every frame except the title and the added artist is collected, in file order, which
            // is ID order.
            if (f.id != "TIT2" && f.id != "TPE1") dates.emplace_back(f.id, f.data);
        }
        EXPECT_EQ(dates, c.expected) << c.name;
    }
}

TEST(Id3v2Write, FooterIsDroppedSoTheTagReadsBack) {
    TempDir dir;
    const std::string tail = Audio();
    const std::string tag10 = Tag(4, 0x10, Frame("TIT2", Text("Title")));
    const std::string name = dir.Write("f.mp3", tag10 + "3DI\x04\0\x10"s + Syncsafe(16) + tail);
    // "Tiny" fits in place and the long title forces growth. Each pass reads the file the previous
    // pass wrote.
    for (const char* title : {"Tiny", "A title that no longer fits"}) {
        ReadTag tag(name);
        tag.SetTitle(title);
        tag.Write();
        const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
        // The footer flag must be cleared in both cases, or a reader would expect a footer that is
        // no longer there.
        EXPECT_EQ(parsed.flags & 0x10, 0);
        EXPECT_EQ(parsed.afterTag, tail);
        EXPECT_EQ(ReadTag(name).GetTitle(), title);
    }
}

TEST(Id3v2Write, UnsynchronisationAndUndecodedFrames) {
    TempDir dir;
    // The 0xFF bytes followed by 0xE0 and 0x00 are changed by unsynchronisation, so the cases can
    // tell raw bytes from undone ones.
    const std::string picture = "\0image/jpeg\0\x03\0\xFF\xD8\xFF\xE0\xFF\x00\xFF"s;
    const std::string compressed = "\0\0\0\x10x\x9C\xFF\x01"s;
    const struct {
        const char* name;
        std::string tag;
        // flagsAfter is the expected header flags byte after the write. Every case expects 0, so
        // the unsynchronisation and extended-header bits are cleared.
        std::vector<ParsedFrame> unchanged;  // frames that must come out exactly as given
        int flagsAfter;
    } cases[] = {
        {"v2.3 tag unsynchronisation is written undone",
         Tag(3, 0x80, Unsynchronise(Frame("APIC", picture, 3) + Frame("TIT2", Text("Old"), 3)), 10),
         {{"APIC", 0, 0, picture}}, 0},
        {"v2.4 unsynchronised frames stay as they are",
         Tag(4, 0, Frame("APIC", Unsynchronise(picture), 4, 0, 0x02) + Frame("TIT2", Text("Old")), 10),
         {{"APIC", 0, 0x02, Unsynchronise(picture)}}, 0},
        {"v2.4 tag flag moves into the frames",
         Tag(4, 0x80, Frame("APIC", Unsynchronise(picture)) + Frame("TIT2", Text("Old")), 10),
         {{"APIC", 0, 0x02, Unsynchronise(picture)}}, 0},
        {"compressed and encrypted frames keep raw bytes and flags",
         Tag(4, 0, Frame("TALB", compressed, 4, 0, 0x09) + Frame("TCOM", "\x81secret"s, 4, 0, 0x04)),
         {{"TALB", 0, 0x09, compressed}, {"TCOM", 0, 0x04, "\x81secret"s}}, 0},
        {"v2.3 compressed frame keeps raw bytes and flags",
         Tag(3, 0, Frame("TALB", compressed, 3, 0, 0x80)), {{"TALB", 0, 0x80, compressed}}, 0},
        // Its CRC and padding size would be stale after a rewrite.
        {"extended header v2.3 with a CRC is dropped",
         Tag(3, 0x40, BigEndian(10, 4) + "\x80\0\0\0\0\x10\x12\x34\x56\x78"s +
                          Frame("TPE1", Text("A"), 3) + Frame("TIT2", Text("Old"), 3), 16),
         {{"TPE1", 0, 0, Text("A")}}, 0},
        {"extended header v2.4 is dropped",
         Tag(4, 0x40, Syncsafe(6) + "\x01\x00"s + Frame("TPE1", Text("A")) + Frame("TIT2", Text("Old")), 16),
         {{"TPE1", 0, 0, Text("A")}}, 0},
    };
    for (const auto& c : cases) {
        // Each case is written twice from a fresh file: a short title in place, then a 600-letter
        // title that forces growth.
        for (const std::string& title : {"New"s, std::string(600, 'N')}) {  // in place, then grown
            const std::string name = dir.Write("u.mp3", c.tag + Audio());
            ReadTag tag(name);
            tag.SetTitle(title);
            tag.Write();
            const ParsedTag parsed = ParseTag(TempDir::ReadFile(name));
            EXPECT_EQ(parsed.flags, c.flagsAfter) << c.name;
            for (const ParsedFrame& f : c.unchanged) {
                const ParsedFrame* written = FindFrame(parsed, f.id);
                ASSERT_NE(written, nullptr) << c.name;
                EXPECT_EQ(written->data, f.data) << c.name;
                // The format flags are compared, so frame-level unsynchronisation (0x02) and the
                // compression and encryption flags must survive too.
                EXPECT_EQ(written->formatFlags, f.formatFlags) << c.name;
            }
            // An extended header is never written back, whether it carried a CRC or not.
            EXPECT_EQ(parsed.extendedHeader, "") << c.name;
            EXPECT_EQ(parsed.afterTag, Audio()) << c.name;
            EXPECT_EQ(ReadTag(name).GetTitle(), title) << c.name;
        }
    }
}

// A tag that claims more than the file holds: only what the file holds is
// the old tag's room; the cut-off frame header at its end is kept as it
// stands, and nothing that was never read is written back.
TEST(Id3v2Write, AfterTruncatedTagOnlyTheBytesInTheFileCount) {
    TempDir dir;
    const std::string truncated =
        "ID3\x04\0\0"s + Syncsafe(0x0FFFFFFF) + Frame("TIT2", Text("Title")) + "TALB\x01\x02"s;
    const std::string name = dir.Write("t.mp3", truncated);
    ReadTag tag(name);
    tag.SetTitle("New");
    tag.Write();
    std::string content = TempDir::ReadFile(name);
    // The size field now counts only the bytes that were present. "New" is two bytes shorter than
    // "Title", and those two bytes become padding after the kept partial header.
    EXPECT_EQ(content, "ID3\x04\0\0"s + Syncsafe(static_cast<std::uint32_t>(truncated.size() - 10)) +
                           Frame("TIT2", Text("New")) + "TALB\x01\x02"s + std::string(2, '\0'));
    EXPECT_EQ(ReadTag(name).GetTitle(), "New");

    // t.mp3 is rewritten with the truncated content, and its path equals name.
    ReadTag grow(dir.Write("t.mp3", truncated));
    grow.SetTitle(std::string(100, 'x'));
    grow.Write();
    content = TempDir::ReadFile(name);
    // The grown file has a 10-byte header, a 10-byte frame header, 101 bytes of title, the 6 kept
    // bytes and 512 bytes of padding.
    EXPECT_EQ(content.size(), 10 + 10 + 101 + 6 + 512u);
    // Offset 121 = 10 + 10 + 101, right after the new title frame.
    EXPECT_EQ(content.substr(121, 6), "TALB\x01\x02"s);
    EXPECT_EQ(ReadTag(name).GetTitle(), std::string(100, 'x'));
}

// Names outside ASCII must survive the temporary file and the replacement.
TEST(Id3v2Write, NonAsciiFileNameOnEveryPath) {
    TempDir dir;
    const std::string audio = Audio();
    const std::string name = dir.Write("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5.mp3", audio);
    ReadTag tag(name);
    tag.SetTitle(std::string(30, 'g'));
    // The file has no tag, so this write grows it; the next one rewrites in place and the last one
    // removes the tag.
    tag.Write();  // grows
    ReadTag edit(name);
    EXPECT_EQ(edit.GetTitle(), std::string(30, 'g'));
    edit.SetTitle("in place");
    edit.Write();
    EXPECT_EQ(ReadTag(name).GetTitle(), "in place");
    ReadTag(name).RemoveTag();
    EXPECT_EQ(TempDir::ReadFile(name), audio);
    EXPECT_EQ(FilesIn(dir), 1u);
}

#ifndef _WIN32

TEST(Id3v2Write, ReplacementKeepsPermissions) {
    TempDir dir;
    const std::string name = dir.Write("m.mp3", Audio());
    chmod(name.c_str(), 0640);
    ReadTag tag(name);
    tag.SetTitle("Grown");
    // The title makes the untagged file grow, so a rewritten file takes its place. Its permission
    // bits must still be 0640.
    tag.Write();
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(Id3v2Write, ReplacementThroughASymbolicLinkReplacesTheFileItNames) {
    TempDir dir;
    const std::string audio = Audio();
    const std::string real = dir.Write("real.mp3", audio);
    const std::string link = dir.File("link.mp3");
    std::filesystem::create_symlink(PathFromUtf8(real), PathFromUtf8(link));
    ReadTag tag(link);
    tag.SetTitle("Through the link");
    tag.Write();
    // The link must still be a link after the write, and the tag must land in the file it names.
    EXPECT_TRUE(std::filesystem::is_symlink(PathFromUtf8(link)));
    EXPECT_EQ(ReadTag(real).GetTitle(), "Through the link");
    ReadTag(link).RemoveTag();
    EXPECT_TRUE(std::filesystem::is_symlink(PathFromUtf8(link)));
    EXPECT_EQ(TempDir::ReadFile(real), audio);
    // The directory holds the real file and the link, and nothing more.
    EXPECT_EQ(FilesIn(dir), 2u);
}

// A write that fails part way (here the file size limit stops the copy of
// the audio) leaves the original byte for byte and no temporary file.
TEST(Id3v2Write, FailedRewriteLeavesTheOriginalUntouched) {
    TempDir dir;
    const std::string original = Tag(4, 0, Frame("TIT2", Text("Old"))) + Audio(300000) + Id3v1Block();
    const std::string name = dir.Write("fault.mp3", original);
    for (const bool remove : {false, true}) {
        // The child sets a limit on its own file size, so the parent and the test runner are not
        // affected.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With SIGXFSZ ignored, going over the limit makes a write fail instead of killing the
            // child.
            signal(SIGXFSZ, SIG_IGN);
            // 100000 bytes is less than the 300000 bytes of audio that both Write and RemoveTag
            // must copy.
            const rlimit limit{100000, 100000};
            setrlimit(RLIMIT_FSIZE, &limit);
            // Exit 1 means no exception, 2 means the wrong message, and 0 means the expected write
            // failure.
            int code = 1;
            try {
                TID3v2 tag(name);
                tag.Read();
                tag.SetTitle(std::string(200, 'n'));
                remove ? tag.RemoveTag() : tag.Write();
            } catch (const TID3Exception& e) {
                code = e.message == "Can't write the file " + name + "!" ? 0 : 2;
            }
            // _exit skips atexit handlers and stream flushing, so the child does not run the test
            // framework's shutdown.
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << (remove ? "RemoveTag" : "Write");
        // Whichever path failed, the original stays intact and the directory holds only that file.
        EXPECT_EQ(TempDir::ReadFile(name), original);
        EXPECT_EQ(FilesIn(dir), 1u);
    }
}

#else

// Another program reads the file and lets others write it but not replace
// it: the new file cannot take its place, and the old one stays as it was.
TEST(Id3v2Write, FileThatCannotBeReplacedStaysAsItWas) {
    TempDir dir;
    const std::string original = Tag(4, 0, Frame("TIT2", Text("Old"))) + Audio();
    const std::string name = dir.Write("shared.mp3", original);
    const std::wstring wide = PathFromUtf8(name).wstring();
    // The handle allows others to read and write but not to delete, so the file cannot be deleted
    // or renamed over while it is open.
    HANDLE reader = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ReadTag tag(name);
    // A 100-letter title does not fit, so Write must replace the file, and that fails.
    tag.SetTitle(std::string(100, 'n'));
    ExpectMessage([&] { tag.Write(); }, "Can't write the file " + name + "!");
    ReadTag remove(name);
    ExpectMessage([&] { remove.RemoveTag(); }, "Can't write the file " + name + "!");
    // The handle is closed before the contents are checked, so the final read is not blocked.
    CloseHandle(reader);
    EXPECT_EQ(TempDir::ReadFile(name), original);
    EXPECT_EQ(FilesIn(dir), 1u);
}

#endif
