// "Update Tag": what reaches the file, read back with the engine.
#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

// Builds the engine's ID3v1 tag for the path and reads it at once, so each call sees the file as
// it stands after the update, not what the panel holds.
TID3v1 ReadV1(const std::string& path) {
    TID3v1 tag(path);
    tag.Read();
    return tag;
}

// The bytes of a whole frame as a test fixture built it.
bool HoldsBytes(const std::string& file, const std::string& bytes) {
    // A plain substring search over the whole file: a match means the frame's exact bytes (header,
    // encoding byte and payload) appear somewhere, not at any particular offset.
    return file.find(bytes) != std::string::npos;
}

}  // namespace

// Only the v2 title and genre and the v1 artist, year and genre are edited; every other field must
// read back as the fixture built it.
TEST_F(PanelTest, UpdateWritesTheEditedFieldsAndKeepsTheOthersByteForByte) {
    const std::string file =
        Write("edit.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    ShowQuietly(file);
    // The title mixes a Latin-1 letter, CJK characters and a character outside the Basic
    // Multilingual Plane, so writing it needs more than Latin-1.
    host.SetText(IDC_V2_TITLE, L"New \u00FC \u6771\u4EAC \U0001F3B5");
    host.PickGenre(IDC_V2_GENRE, L"Jazz");
    host.SetText(IDC_V1_ARTIST, L"New V1 Artist");
    host.SetText(IDC_V1_YEAR, L"2001");
    host.PickGenre(IDC_V1_GENRE, L"Acapella");
    ExpectSuccess(Update());

    const TID3v1 v1 = ReadV1(file);
    // The untouched v1 title, comment and track come back as SampleV1 holds them; the track reads
    // back as the string "5".
    EXPECT_EQ(v1.title, "V1 Title");
    EXPECT_EQ(v1.artist, "New V1 Artist");
    EXPECT_EQ(v1.year, "2001");
    EXPECT_EQ(v1.comment, "V1 comment");
    EXPECT_EQ(v1.track, "5");
    EXPECT_EQ(v1.genre, "Acapella");

    TID3v2 v2(file);
    v2.Read();
    // The engine returns text as UTF-8, so the wide title typed above is compared as its UTF-8
    // bytes.
    EXPECT_EQ(v2.GetTitle(), "New \xC3\xBC \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5");
    EXPECT_EQ(v2.GetArtist(), "\xC3\x84rtist \xE6\x9D\xB1\xE4\xBA\xAC");
    EXPECT_EQ(v2.GetGenre(), "Jazz");
    EXPECT_EQ(v2.GetComment(), "V2 comment");
    EXPECT_EQ(v2.GetURL(), "http://example.com/");

    // Frames nobody touched keep their bytes, their encoding included.
    const std::string bytes = Read(file);
    // Reading through the engine would hide a re-encoding, so the raw file is searched: the artist
    // frame must still be UTF-16, the comment Latin-1.
    EXPECT_TRUE(
        HoldsBytes(bytes, Frame(3, "TPE1", Utf16Text("\xC3\x84rtist \xE6\x9D\xB1\xE4\xBA\xAC"))));
    EXPECT_TRUE(HoldsBytes(bytes, Frame(3, "COMM", Latin1Comment("eng", "", "V2 comment"))));
    // The length constructor keeps the NUL between the description and the value; a plain literal
    // would end at it.
    EXPECT_TRUE(HoldsBytes(bytes, Frame(3, "TXXX", Latin1Text(std::string("mood\0calm", 9)))));
    // The audio between the two tags is still there, byte for byte.
    EXPECT_TRUE(HoldsBytes(bytes, AudioBytes()));
}

TEST_F(PanelTest, UpdateWithoutChangesLeavesTheFileByteIdentical) {
    V1Fields oddV1 = SampleV1();
    // The length of 24 keeps the NUL and the bytes after it inside the title field, so an
    // identical file proves that field was not rewritten.
    oddV1.title = std::string("Title\0junk after the end", 24);  // bytes a rewrite would zero
    oddV1.track = 0;
    // A zero track and a comment of 30 characters are more v1 layouts an unchanged update must
    // leave as they are.
    oddV1.comment = std::string(30, 'c');
    // The four files cover both tags, an odd v1 tag alone, a v2.4 tag with UTF-8 and Latin-1
    // frames, control characters and a picture frame, and no tag at all.
    const std::string files[] = {
        Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())),
        Write("odd_v1.mp3", AudioBytes() + Id3v1Block(oddV1)),
        Write("v24.mp3",
              Id3v2Tag(4,
                       {Frame(4, "TIT2", Utf8Text("\xE6\x9D\xB1\xE4\xBA\xAC")),
                        Frame(4, "TCON", Utf8Text("Chiptune")),
                        Frame(4, "COMM", Latin1Comment("eng", "", "one\ntwo\rthree\r\n")),
                        Frame(4, "TPE1", Latin1Text("tab\there, line\nbreak")),
                        Frame(4, "TYER", Latin1Text("99")),
                        Frame(4, "APIC", std::string("\0image/png\0\3\0PNGDATA", 21))},
                       0) +
                  AudioBytes()),
        Write("none.mp3", AudioBytes()),
    };
    for (const std::string& file : files) {
        // Names the file in every failure reported from this pass of the loop.
        SCOPED_TRACE(file);
        const std::string before = Read(file);
        ShowQuietly(file);
        ExpectSuccess(Update());
        EXPECT_EQ(Read(file), before);
    }
}

TEST_F(PanelTest, EmptiedFieldsAreRemovedOrCleared) {
    const std::string file =
        Write("clear.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    ShowQuietly(file);
    host.SetText(IDC_V2_ARTIST, L"");
    host.SetText(IDC_V2_COMPOSER, L"");
    // A genre of a single space counts as none: below, no TCON frame remains, yet the engine
    // reports the genre as a single space.
    host.PickGenre(IDC_V2_GENRE, L" ");
    host.SetText(IDC_V1_TITLE, L"");
    host.SetText(IDC_V1_YEAR, L"");
    host.SetText(IDC_V1_TRACK, L"");
    ExpectSuccess(Update());

    // Emptied v1 fields read back empty, while the untouched artist keeps its value.
    const TID3v1 v1 = ReadV1(file);
    EXPECT_EQ(v1.title, "");
    EXPECT_EQ(v1.year, "");
    EXPECT_EQ(v1.track, "");
    EXPECT_EQ(v1.artist, "V1 Artist");

    const std::string bytes = Read(file);
    // Searching for the bare frame IDs shows these frames are gone from the file, not kept with
    // empty text.
    EXPECT_FALSE(HoldsBytes(bytes, "TPE1"));
    EXPECT_FALSE(HoldsBytes(bytes, "TCOM"));
    EXPECT_FALSE(HoldsBytes(bytes, "TCON"));
    // The title, never edited, keeps its exact Latin-1 frame.
    EXPECT_TRUE(HoldsBytes(bytes, Frame(3, "TIT2", Latin1Text("V2 Title"))));
    TID3v2 v2(file);
    v2.Read();
    EXPECT_EQ(v2.GetArtist(), "");
    EXPECT_EQ(v2.GetGenre(), " ");
    EXPECT_EQ(v2.GetTitle(), "V2 Title");
}

// One row of the strip test: name becomes the test-name suffix, and keepV1/keepV2 say whether that
// tag's checkbox stays ticked.
struct StripCase {
    const char* name;
    bool keepV1;
    bool keepV2;
};

class PanelStripsTags : public PanelTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(PanelStripsTags, ClearedCheckBoxStripsItsTag) {
    const StripCase& c = GetParam();
    const std::string file =
        Write("strip.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    ShowQuietly(file);
    // The file starts with both tags, so both boxes start ticked and one click clears a box.
    if (!c.keepV1) host.Click(IDC_V1_TAG);
    if (!c.keepV2) host.Click(IDC_V2_TAG);
    // A click only switches the half's fields; the file waits for "Update Tag".
    EXPECT_EQ(host.Checked(IDC_V1_TAG), c.keepV1);
    EXPECT_EQ(host.Enabled(IDC_V1_TITLE), c.keepV1);
    EXPECT_EQ(host.Enabled(IDC_COPY_TO_V2), c.keepV1);
    EXPECT_EQ(host.Checked(IDC_V2_TAG), c.keepV2);
    EXPECT_EQ(host.Enabled(IDC_V2_URL), c.keepV2);
    EXPECT_EQ(host.Enabled(IDC_COPY_FROM_V2), c.keepV2);
    EXPECT_EQ(host.Text(IDC_V1_TITLE), L"V1 Title");
    // Before "Update Tag" the file is still exactly what was written.
    EXPECT_EQ(Read(file), SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));

    ExpectSuccess(Update());
    // A cleared box removes exactly its tag: v2 at the front, v1 at the end, the audio untouched.
    // For strip_v1 the file becomes SampleV2Tag() + AudioBytes().
    EXPECT_EQ(Read(file), (c.keepV2 ? SampleV2Tag() : "") + AudioBytes() +
                              (c.keepV1 ? Id3v1Block(SampleV1()) : ""));
}

// Four cases cover every combination; the lambda turns each name into the suffix, as in
// CheckBoxes/PanelStripsTags.ClearedCheckBoxStripsItsTag/strip_v2.
INSTANTIATE_TEST_SUITE_P(
    CheckBoxes, PanelStripsTags,
    ::testing::Values(StripCase{"keep_both", true, true}, StripCase{"strip_v1", false, true},
                      StripCase{"strip_v2", true, false}, StripCase{"strip_both", false, false}),
    [](const ::testing::TestParamInfo<StripCase>& param) { return std::string(param.param.name); });

TEST_F(PanelTest, InvalidYearOrTrackShowsTheEngineMessageAndWritesNothing) {
    // One bad edit: the control, the text typed into it and the exact engine message the box must
    // show.
    struct BadField {
        int id;
        const wchar_t* text;
        const wchar_t* message;
    };
    // The messages are matched verbatim, down to "Year" against "YEAR" and the wording for each
    // field.
    const BadField cases[] = {
        {IDC_V1_YEAR, L"199", L"The Year tag must be 4 letters!"},
        {IDC_V1_YEAR, L"20a6", L"The year tag can only include digital number!"},
        {IDC_V1_TRACK, L"1x", L"The track tag can only include digital number!"},
        {IDC_V1_TRACK, L"-3", L"The track tag can only include digital number!"},
        {IDC_V2_YEAR, L"12345", L"The YEAR tag must be 4 letters!"},
    };
    const std::string original = SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1());
    // Written once: showing the same, unchanged file again reads it afresh
    // without asking about the edits the failed update left. A file written
    // anew may have another date, and so another item-ID list, which counts
    // as other files (and asks).
    const std::string file = Write("bad.mp3", original);
    for (const BadField& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        ShowQuietly(file);
        // A valid v1 edit is made beside the bad one, so an unchanged file shows that the valid
        // edit was not written either.
        host.SetText(IDC_V1_TITLE, L"Changed title");
        host.SetText(c.id, c.text);
        // Otherwise the valid v1 title would be written before the v2 year fails, and the file
        // would no longer equal original.
        if (c.id == IDC_V2_YEAR) {
            // The ID3v1 half is finished before the ID3v2 half: keep it unchanged.
            host.SetText(IDC_V1_TITLE, L"V1 Title");
        }
        // Update returns the message box it caught instead of success.
        const CaughtBox box = Update();
        EXPECT_EQ(box.caption, L"Exception");
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(Read(file), original);
    }
}

TEST_F(PanelTest, YearAndTrackLeftAsTheFileHoldsThemAreNotChecked) {
    V1Fields v1 = SampleV1();
    v1.year = "19";  // not a valid year for the setter, but the file's own
    const std::string file = Write("short_year.mp3", AudioBytes() + Id3v1Block(v1));
    ShowQuietly(file);
    // The panel shows the short year just as the file holds it.
    EXPECT_EQ(host.Text(IDC_V1_YEAR), L"19");
    host.SetText(IDC_V1_TITLE, L"Another title");
    ExpectSuccess(Update());
    const TID3v1 back = ReadV1(file);
    EXPECT_EQ(back.title, "Another title");
    // Neither the year nor the track was edited, so the year "19" and the track "5" are written
    // back without the setter's checks.
    EXPECT_EQ(back.year, "19");
    EXPECT_EQ(back.track, "5");
}

TEST_F(PanelTest, LongTextsReachTheFileWhole) {
    std::wstring comment;
    // 120 lines, each ending in CRLF and holding non-ASCII characters, make a comment several
    // thousand characters long; the title has 1500.
    for (int line = 0; line < 120; ++line) {
        comment +=
            L"Line " + std::to_wstring(line) + L" of a long lyric-like text \u00E9\u6771\r\n";
    }
    const std::wstring title(1500, L't');
    const std::string file = Write("long.mp3", SampleV2Tag() + AudioBytes());
    ShowQuietly(file);
    host.SetText(IDC_V2_COMMENT, comment);
    host.SetText(IDC_V2_TITLE, title);
    // Checks that the control itself kept the whole text, so any later mismatch is blamed on the
    // write path.
    ASSERT_EQ(host.Text(IDC_V2_COMMENT), comment);
    ExpectSuccess(Update());
    TID3v2 v2(file);
    v2.Read();
    EXPECT_EQ(v2.GetComment(), WideToUtf8(comment));
    EXPECT_EQ(v2.GetTitle(), WideToUtf8(title));

    // Shown again, the long texts come back whole and an update leaves them.
    const std::string written = Read(file);
    ShowQuietly(file);
    EXPECT_EQ(host.Text(IDC_V2_COMMENT), comment);
    ExpectSuccess(Update());
    EXPECT_EQ(Read(file), written);
}

TEST_F(PanelTest, FreeTextGenreIsWrittenBackUnchangedUnlessAnotherIsPicked) {
    // The TCON frame is kept as built, so its bytes can be searched for after the update.
    const std::string tcon = Frame(4, "TCON", Utf8Text("Chiptune"));
    const std::string file = Write(
        "free.mp3", Id3v2Tag(4, {Frame(4, "TIT2", Latin1Text("Old")), tcon}, 64) + AudioBytes());
    ShowQuietly(file);
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L"Chiptune");
    host.SetText(IDC_V2_TITLE, L"New");
    ExpectSuccess(Update());
    // Editing only the title leaves the genre frame byte-identical, its UTF-8 encoding included.
    EXPECT_TRUE(HoldsBytes(Read(file), tcon));

    ShowQuietly(file);
    // Picking a genre does replace it, and the title from the first update stays.
    host.PickGenre(IDC_V2_GENRE, L"Rock");
    ExpectSuccess(Update());
    TID3v2 v2(file);
    v2.Read();
    EXPECT_EQ(v2.GetGenre(), "Rock");
    EXPECT_EQ(v2.GetTitle(), "New");
}

TEST_F(PanelTest, GenreInAnotherLetterCaseIsKept) {
    const std::string tcon = Frame(3, "TCON", Latin1Text("rock"));
    const std::string file = Write("case.mp3", Id3v2Tag(3, {tcon}, 64) + AudioBytes());
    ShowQuietly(file);
    // The picker shows "Rock" for the file's "rock", yet the update below writes the lowercase
    // frame back unchanged, so a case-only difference is not an edit.
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L"Rock");
    host.SetText(IDC_V2_TITLE, L"Title");
    ExpectSuccess(Update());
    EXPECT_TRUE(HoldsBytes(Read(file), tcon));
}

TEST_F(PanelTest, WriteFailureIsReportedAndNotCalledSuccess) {
    const std::string original = SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1());
    const std::string file = Write("busy.mp3", original);
    ShowQuietly(file);
    host.SetText(IDC_V1_TITLE, L"Changed");
    // Another program holds the file open for reading only.
    HANDLE reader = CreateFileW(Utf8ToWide(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const CaughtBox box = Update();
    // Closed only after the update has failed, so the file can then be read back.
    CloseHandle(reader);
    EXPECT_EQ(box.caption, L"Exception");
    // rfind at position 0 tests that the text starts with "Can't "; the full text is printed on
    // failure.
    EXPECT_EQ(box.text.rfind(L"Can't ", 0), 0u) << WideToUtf8(box.text);
    EXPECT_EQ(Read(file), original);
}
