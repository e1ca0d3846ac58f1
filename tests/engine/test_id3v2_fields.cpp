/*
 * Tests how the TID3v2 text setters lay out the frames they write and which existing frames they
 * replace or keep. EditFile writes fixture bytes to a file, reads the tag, applies an edit and
 * writes the tag back; ParseTag then splits the result into frames to compare with expected IDs,
 * data and flags. The setters compare their text with a cache that only the matching getter fills.
 * So whether a getter ran before a setter decides if an equal or empty text counts as a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/id3v2.h"
#include "id3v2_fixtures.h"
#include "test_files.h"
#include "expect_message.h"

using namespace std::string_literals;
using namespace id3v2_fixtures;
using testing_files::TempDir;

namespace {

const std::string kTokyo = "\xE6\x9D\xB1\xE4\xBA\xAC";          // two kanji, not ISO-8859-1
const std::string kTokyoUtf16 = "\xFF\xFE\x71\x67\xAC\x4E"s;   // with little-endian mark

using Edit = std::function<void(TID3v2&)>;

// Reads `content` from a file, applies `edit`, writes, and returns the
// file as it then stands.
std::string EditFile(const TempDir& dir, const std::string& content, const Edit& edit) {
    // Always the same file name in `dir`, so FrameData can open the result again through
    // dir.File("e.mp3").
    const std::string name = dir.Write("e.mp3", content);
    TID3v2 tag(name);
    tag.Read();
    edit(tag);
    tag.Write();
    return TempDir::ReadFile(name);
}

struct LayoutCase {
    std::string name;
    std::string file;
    Edit edit;
    std::string frameId;
    std::string data;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The same encoder frame in a v2.2, v2.3 and v2.4 tag, each followed by 100 audio bytes; with
// kNoTag the setter has to create the tag itself.
const std::string kV22 = Tag(2, 0, Frame22("TEN", Text("Enc")), 20) + Audio(100);
const std::string kV23 = Tag(3, 0, Frame("TENC", Text("Enc"), 3), 20) + Audio(100);
const std::string kV24 = Tag(4, 0, Frame("TENC", Text("Enc")), 20) + Audio(100);
const std::string kNoTag = Audio(100);

std::vector<LayoutCase> LayoutCases() {
    // Expected data is the frame body after its header: encoding 0 for ISO-8859-1, 1 for UTF-16
    // with byte order mark, or 3 for UTF-8, then the text with no terminator. Wide text is UTF-16
    // in v2.3, and UTF-8 in v2.4, in a new tag and in an upgraded v2.2 tag.
    return {
        {"ascii_text_is_encoding_0", kNoTag, [](TID3v2& t) { t.SetTitle("Song"); }, "TIT2",
         "\0Song"s},
        {"latin1_text_is_encoding_0", kV23, [](TID3v2& t) { t.SetTitle("Caf\xC3\xA9"); }, "TIT2",
         "\0Caf\xE9"s},
        {"wide_text_in_v23_is_utf16_with_mark", kV23, [](TID3v2& t) { t.SetTitle(kTokyo); },
         "TIT2", "\x01"s + kTokyoUtf16},
        {"wide_text_in_v24_is_utf8", kV24, [](TID3v2& t) { t.SetArtist(kTokyo); }, "TPE1",
         "\x03"s + kTokyo},
        {"wide_text_in_new_tag_is_utf8", kNoTag, [](TID3v2& t) { t.SetAlbum(kTokyo); }, "TALB",
         "\x03"s + kTokyo},
        {"wide_text_in_upgraded_v22_is_utf8", kV22, [](TID3v2& t) { t.SetComposer(kTokyo); },
         "TCOM", "\x03"s + kTokyo},
        {"comment_with_language", kV24, [](TID3v2& t) { t.SetComment("eng", "Hi"); }, "COMM",
         "\0eng\0Hi"s},
        // A new comment without a language gets "XXX", the standard's
        // "not known", instead of three zero bytes.
        {"comment_without_language", kV24, [](TID3v2& t) { t.SetComment("", "Hi"); }, "COMM",
         "\0XXX\0Hi"s},
        {"comment_with_long_language", kV24, [](TID3v2& t) { t.SetComment("engl", "Hi"); },
         "COMM", "\0XXX\0Hi"s},
        {"wide_comment_in_v23_ends_description_with_two_zero_bytes", kV23,
         [](TID3v2& t) { t.SetComment("eng", kTokyo); }, "COMM", "\x01" "eng\0\0"s + kTokyoUtf16},
        {"wide_comment_in_v24", kV24, [](TID3v2& t) { t.SetComment("eng", kTokyo); }, "COMM",
         "\x03" "eng\0"s + kTokyo},
        {"url", kV24, [](TID3v2& t) { t.SetURL("http://x.org/"); }, "WXXX", "\0\0http://x.org/"s},
        {"url_is_always_latin1", kV23, [](TID3v2& t) { t.SetURL("http://" + kTokyo); }, "WXXX",
         "\0\0http://??"s},
        {"year_in_v23_is_TYER", kV23, [](TID3v2& t) { t.SetYear("2006"); }, "TYER", "\0" "2006"s},
        {"year_in_v24_is_TDRC", kV24, [](TID3v2& t) { t.SetYear("2006"); }, "TDRC", "\0" "2006"s},
        {"year_in_new_tag_is_TDRC", kNoTag, [](TID3v2& t) { t.SetYear("2006"); }, "TDRC",
         "\0" "2006"s},
        {"year_in_upgraded_v22_is_TDRC", kV22, [](TID3v2& t) { t.SetYear("2006"); }, "TDRC",
         "\0" "2006"s},
        {"genre_is_plain_text", kV24, [](TID3v2& t) { t.SetGenre("Rock"); }, "TCON", "\0Rock"s},
        {"track_has_no_digit_check", kV24, [](TID3v2& t) { t.SetTrack("3/12"); }, "TRCK",
         "\0" "3/12"s},
    };
}

}  // namespace

class Id3v2SetterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Id3v2SetterLayout, FrameData) {
    const LayoutCase& c = GetParam();
    TempDir dir;
    // The edit runs on a fresh object that never called a getter, so any non-empty text differs
    // from the empty cache and the frame is written.
    const ParsedTag tag = ParseTag(EditFile(dir, c.file, c.edit));
    const ParsedFrame* frame = FindFrame(tag, c.frameId);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->data, c.data);
    // A frame the setter creates carries neither status nor format flags.
    EXPECT_EQ(frame->statusFlags, 0);
    EXPECT_EQ(frame->formatFlags, 0);
    // The setter's text reads back.
    TID3v2 back(dir.File("e.mp3"));
    back.Read();
    for (const char* name : kFieldNames) Field(back, name);
}

INSTANTIATE_TEST_SUITE_P(Cases, Id3v2SetterLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& c) { return c.param.name; });

TEST(Id3v2Setters, TextsReadBackThroughEveryVersion) {
    TempDir dir;
    // Each version, and a file with no tag, must return every text as it was set, including a
    // four-byte UTF-8 sequence in the comment. Each must also keep the encoder frame that no
    // setter touched.
    for (const std::string& file : {kV22, kV23, kV24, kNoTag}) {
        const std::string name = dir.Write("b.mp3", file);
        TID3v2 tag(name);
        tag.Read();
        tag.SetTitle(kTokyo);
        tag.SetArtist("Caf\xC3\xA9");
        tag.SetComment("eng", "\xF0\x9F\x98\x80 note");
        tag.SetURL("http://a.b/");
        tag.SetYear("1987");
        tag.Write();
        TID3v2 back(name);
        back.Read();
        EXPECT_EQ(back.GetTitle(), kTokyo);
        EXPECT_EQ(back.GetArtist(), "Caf\xC3\xA9");
        EXPECT_EQ(back.GetComment(), "\xF0\x9F\x98\x80 note");
        EXPECT_EQ(back.GetURL(), "http://a.b/");
        EXPECT_EQ(back.GetYear(), "1987");
        EXPECT_EQ(back.GetEncodedBy(), file == kNoTag ? "" : "Enc");
    }
}

TEST(Id3v2Setters, CacheCompareDecidesWhatChanges) {
    TempDir dir;
    const std::string name = dir.Write("c.mp3", Tag(4, 0, Frame("TIT2", Text("Same")), 50));
    TID3v2 shown(name);
    shown.Read();
    EXPECT_EQ(shown.GetTitle(), "Same");
    shown.SetTitle("Same");  // equals the cache
    shown.SetArtist("");     // no frame, empty cache
    // Both texts equal their cache, the title one filled by GetTitle, the artist one empty, so
    // nothing is marked for writing.
    EXPECT_FALSE(shown.IsModified());

    // A fresh object has empty caches: any non-empty text rewrites its frame.
    TID3v2 update(name);
    update.Read();
    // Read alone leaves the cache empty: "" equals it and changes nothing, while "Same" differs
    // from it and marks the tag modified although the file already holds that title.
    update.SetTitle("");
    EXPECT_FALSE(update.IsModified());
    update.SetTitle("Same");
    EXPECT_TRUE(update.IsModified());
}

TEST(Id3v2Setters, YearLengthIsCheckedInCharacters) {
    TID3v2 tag("unused.mp3");
    // The v2 year is counted in characters: three two-byte characters are six bytes, yet they fail
    // as three characters, like every length other than 4.
    for (const std::string bad : {"200", "20066", "1", "\xC3\xA9\xC3\xA9\xC3\xA9"}) {
        ExpectMessage([&] { tag.SetYear(bad); }, "The YEAR tag must be 4 letters!");
    }
    EXPECT_FALSE(tag.IsModified());
    // Five bytes but four characters, so it passes; unlike the ID3v1 setter, no digit check
    // applies, as "abcd" shows.
    tag.SetYear("\xC3\xA9" "123");  // four characters in five bytes
    tag.SetYear("abcd");
    EXPECT_EQ(tag.GetYear(), "abcd");
}

TEST(Id3v2Setters, FrameReplacementRules) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string tagBody;
        Edit edit;
        std::vector<std::pair<std::string, std::string>> frames;  // expected, in order
    };
    // A getter call first, as in t.GetTitle(), t.SetTitle(""), fills the cache so an empty text
    // counts as a change and removes frames. A frame of size zero is not taken as the value: alone
    // it stays and the new frame follows it, but before a frame with data it goes along. Comment
    // and URL frames with a description, and comments in another language, stay. A comment set
    // without a language takes the first one's language and place, and later ones in that language
    // go as duplicates.
    const Case cases[] = {
        {"clearing a shown field removes its frame",
         Frame("TIT2", Text("Old")) + Frame("TPE1", Text("A")),
         [](TID3v2& t) { t.GetTitle(), t.SetTitle(""); }, {{"TPE1", "\0A"s}}},
        {"two frames of one ID become one", Frame("TIT2", Text("One")) + Frame("TIT2", Text("Two")),
         [](TID3v2& t) { t.SetTitle("New"); }, {{"TIT2", "\0New"s}}},
        {"a frame of size zero stays and the text goes after it", Frame("TIT2", ""),
         [](TID3v2& t) { t.SetTitle("New"); }, {{"TIT2", ""}, {"TIT2", "\0New"s}}},
        {"a frame of size zero before one with data goes with it",
         Frame("TIT2", "") + Frame("TIT2", Text("Old")), [](TID3v2& t) { t.SetTitle("New"); },
         {{"TIT2", "\0New"s}}},
        // An English edit used to delete the French comment too.
        {"comment frames with a description or another language stay",
         Frame("COMM", "\0engiTunNORM\0 0000"s) + Frame("COMM", "\0eng\0Old"s) +
             Frame("COMM", "\0fra\0Vieux"s),
         [](TID3v2& t) { t.SetComment("eng", "New"); },
         {{"COMM", "\0engiTunNORM\0 0000"s}, {"COMM", "\0eng\0New"s}, {"COMM", "\0fra\0Vieux"s}}},
        {"the replaced comment keeps its language and its place",
         Frame("COMM", "\0deu\0Alt"s) + Frame("COMM", "\0eng\0Old"s),
         [](TID3v2& t) { t.SetComment("", "Neu"); },
         {{"COMM", "\0deu\0Neu"s}, {"COMM", "\0eng\0Old"s}}},
        {"the replaced comment keeps even a language of zero bytes",
         Frame("COMM", "\0\0\0\0\0Old"s), [](TID3v2& t) { t.SetComment("", "New"); },
         {{"COMM", "\0\0\0\0\0New"s}}},
        {"a comment in the same language without description is a duplicate",
         Frame("COMM", "\0eng\0One"s) + Frame("COMM", "\0fra\0Un"s) + Frame("COMM", "\0eng\0Two"s),
         [](TID3v2& t) { t.SetComment("", "New"); },
         {{"COMM", "\0eng\0New"s}, {"COMM", "\0fra\0Un"s}}},
        {"clearing the comment leaves the one in another language",
         Frame("COMM", "\0eng\0Old"s) + Frame("COMM", "\0deu\0Alt"s),
         [](TID3v2& t) { t.GetComment(), t.SetComment("", ""); }, {{"COMM", "\0deu\0Alt"s}}},
        {"an empty comment removes the frames without description",
         Frame("COMM", "\0engiTunNORM\0 0000"s) + Frame("COMM", "\0eng\0Old"s),
         [](TID3v2& t) { t.GetComment(), t.SetComment("eng", ""); },
         {{"COMM", "\0engiTunNORM\0 0000"s}}},
        {"url frames with a description stay",
         Frame("WXXX", "\0Shop\0http://s"s) + Frame("WXXX", "\0\0http://old"s),
         [](TID3v2& t) { t.SetURL("http://new"); },
         {{"WXXX", "\0Shop\0http://s"s}, {"WXXX", "\0\0http://new"s}}},
        {"a v2.4 year replaces TYER by TDRC",
         Frame("TYER", Text("1999")) + Frame("TDRC", Text("1998")),
         [](TID3v2& t) { t.SetYear("2001"); }, {{"TDRC", "\0" "2001"s}}},
        {"a date that starts with the year stays whole",
         Frame("TYER", Text("2004")) + Frame("TDRC", Text("2004-05-12")),
         [](TID3v2& t) { t.SetYear("2004"); }, {{"TDRC", "\0" "2004-05-12"s}}},
        {"clearing a shown numeric genre removes its frame",
         Frame("TCON", Text("(17)")) + Frame("TIT2", Text("T")),
         [](TID3v2& t) { t.GetGenre(), t.SetGenre(""); }, {{"TIT2", "\0T"s}}},
        {"clearing the year removes both year frames",
         Frame("TYER", Text("2004")) + Frame("TDRC", Text("2004-05-12")),
         [](TID3v2& t) { t.GetYear(), t.SetYear(""); }, {}},
    };
    // In v2.4, SetYear keeps a single TDRC and drops TYER. A TDRC date that starts with the new
    // year is kept whole, and clearing the year after GetYear removes both frames.
    for (const Case& c : cases) {
        // Every case starts from a v2.4 tag of the listed frames followed by 50 audio bytes.
        // Frames are compared as ID and data pairs in file order, so count and order are checked
        // along with content.
        const ParsedTag tag = ParseTag(EditFile(dir, Tag(4, 0, c.tagBody, 30) + Audio(50), c.edit));
        std::vector<std::pair<std::string, std::string>> frames;
        for (const ParsedFrame& f : tag.frames) frames.emplace_back(f.id, f.data);
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

// A rebuilt frame keeps the status flags of the one it replaces and drops
// its format flags: the new data is plain.
TEST(Id3v2Setters, RebuiltFrameKeepsStatusFlagsOnly) {
    TempDir dir;
    // The v2.4 frame's data holds a group byte, a syncsafe data length and unsynchronised text,
    // and the v2.3 frame's a group byte, each announced by its format flags. The rebuilt "\0New"
    // has none of these, so its format flags are 0.
    const struct {
        int major;
        std::string frame;
        int status;
    } cases[] = {
        {4, Frame("TIT2", "\x07"s + Syncsafe(4) + Unsynchronise(Text("Old")), 4, 0x60, 0x43), 0x60},
        {3, Frame("TIT2", "\x07"s + Text("Old"), 3, 0xE0, 0x20), 0xE0},
    };
    for (const auto& c : cases) {
        const ParsedTag tag = ParseTag(
            EditFile(dir, Tag(c.major, 0, c.frame, 20), [](TID3v2& t) { t.SetTitle("New"); }));
        ASSERT_EQ(tag.frames.size(), 1u);
        // Status flags come over from the replaced frame unchanged: 0x60 in v2.4, 0xE0 in v2.3.
        EXPECT_EQ(tag.frames[0].statusFlags, c.status);
        EXPECT_EQ(tag.frames[0].formatFlags, 0);
        EXPECT_EQ(tag.frames[0].data, "\0New"s);
    }
}
