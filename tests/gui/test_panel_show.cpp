// What the panel shows for a file handed to it.
#include <filesystem>

#include "engine/genres.h"
#include "panel/panel_commands.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

// Checks that the V1 half shows the sample tag's texts, track 5 and genre Jazz, and that every
// control from IDC_V1_TRACK to IDC_COPY_TO_V2 is enabled. The loop relies on those IDs being
// numbered one after another.
void ExpectV1Shown(const PanelHost& host) {
    EXPECT_TRUE(host.Checked(IDC_V1_TAG));
    EXPECT_EQ(host.Text(IDC_V1_TITLE), L"V1 Title");
    EXPECT_EQ(host.Text(IDC_V1_ARTIST), L"V1 Artist");
    EXPECT_EQ(host.Text(IDC_V1_ALBUM), L"V1 Album");
    EXPECT_EQ(host.Text(IDC_V1_YEAR), L"1999");
    EXPECT_EQ(host.Text(IDC_V1_COMMENT), L"V1 comment");
    EXPECT_EQ(host.Text(IDC_V1_TRACK), L"5");
    EXPECT_EQ(host.Genre(IDC_V1_GENRE), L"Jazz");
    for (int id = IDC_V1_TRACK; id <= IDC_COPY_TO_V2; ++id) EXPECT_TRUE(host.Enabled(id)) << id;
}

// A cleared V1 half is unchecked, with empty texts, the blank genre entry and disabled controls.
// Only the tag check box itself stays enabled.
void ExpectV1Cleared(const PanelHost& host) {
    EXPECT_FALSE(host.Checked(IDC_V1_TAG));
    for (int id = IDC_V1_TRACK; id <= IDC_V1_COMMENT; ++id) {
        // The genre is a combo box read through Genre() rather than Text(), so it is skipped here
        // and checked below on its own.
        if (id != IDC_V1_GENRE) {
            EXPECT_EQ(host.Text(id), L"") << id;
        }
    }
    EXPECT_EQ(host.Genre(IDC_V1_GENRE), L" ");
    for (int id = IDC_V1_TRACK; id <= IDC_COPY_TO_V2; ++id) EXPECT_FALSE(host.Enabled(id)) << id;
    EXPECT_TRUE(host.Enabled(IDC_V1_TAG));
}

// The artist contains characters outside ASCII, and the track stays as the literal text "7/12",
// not a number.
void ExpectV2Shown(const PanelHost& host) {
    EXPECT_TRUE(host.Checked(IDC_V2_TAG));
    EXPECT_EQ(host.Text(IDC_V2_TITLE), L"V2 Title");
    EXPECT_EQ(host.Text(IDC_V2_ARTIST), L"\u00C4rtist \u6771\u4EAC");
    EXPECT_EQ(host.Text(IDC_V2_ALBUM), L"V2 Album");
    EXPECT_EQ(host.Text(IDC_V2_YEAR), L"2006");
    EXPECT_EQ(host.Text(IDC_V2_COMMENT), L"V2 comment");
    EXPECT_EQ(host.Text(IDC_V2_TRACK), L"7/12");
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L"Rock");
    EXPECT_EQ(host.Text(IDC_V2_COMPOSER), L"Composer");
    EXPECT_EQ(host.Text(IDC_V2_ORIG_ARTIST), L"Original");
    EXPECT_EQ(host.Text(IDC_V2_COPYRIGHT), L"2006 Label");
    EXPECT_EQ(host.Text(IDC_V2_ENCODED_BY), L"Encoder");
    EXPECT_EQ(host.Text(IDC_V2_URL), L"http://example.com/");
    // The V2 copy button lies outside this loop's range and is checked separately.
    for (int id = IDC_V2_TRACK; id <= IDC_V2_ENCODED_BY; ++id) EXPECT_TRUE(host.Enabled(id)) << id;
    EXPECT_TRUE(host.Enabled(IDC_COPY_FROM_V2));
}

void ExpectV2Cleared(const PanelHost& host) {
    EXPECT_FALSE(host.Checked(IDC_V2_TAG));
    for (int id = IDC_V2_TRACK; id <= IDC_V2_ENCODED_BY; ++id) {
        if (id != IDC_V2_GENRE) {
            EXPECT_EQ(host.Text(id), L"") << id;
        }
    }
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L" ");
    // The list holds kGenreCount names plus the blank entry. One more would mean the free text of
    // an earlier file is still listed.
    EXPECT_EQ(SendMessageW(host.control(IDC_V2_GENRE), CB_GETCOUNT, 0, 0), kGenreCount + 1);
    for (int id = IDC_V2_TRACK; id <= IDC_V2_ENCODED_BY; ++id) EXPECT_FALSE(host.Enabled(id)) << id;
    EXPECT_FALSE(host.Enabled(IDC_COPY_FROM_V2));
    EXPECT_TRUE(host.Enabled(IDC_V2_TAG));
    // With no V2 tag, the update button still has to stay enabled.
    EXPECT_TRUE(host.Enabled(IDC_UPDATE_TAG));
}

// One row: the name used for the test and the file, and which tags the second file carries.
struct ShownCase {
    const char* name;
    bool hasV1;
    bool hasV2;
};

class PanelShowsTags : public PanelTest, public ::testing::WithParamInterface<ShownCase> {};

}  // namespace

// The second file is built from the same pieces as the first, minus the tags the row leaves out.
// So a half that is present must match the helpers exactly, and a half that is absent passes only
// if the panel emptied it.
TEST_P(PanelShowsTags, FillsTheHalfOfEachTagAndClearsTheOther) {
    const ShownCase& c = GetParam();
    // First a file with both tags, so that every field holds something the
    // next file must not show.
    const std::string both =
        Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    ShowQuietly(both);
    ExpectV1Shown(host);
    ExpectV2Shown(host);

    const std::string file =
        Write(std::string(c.name) + ".mp3", (c.hasV2 ? SampleV2Tag() : "") + AudioBytes() +
                                                (c.hasV1 ? Id3v1Block(SampleV1()) : ""));
    ShowQuietly(file);
    // The status bar holds the full path of the file shown, compared as wide text.
    EXPECT_EQ(host.StatusText(), Utf8ToWide(file));
    if (c.hasV1) {
        ExpectV1Shown(host);
    } else {
        ExpectV1Cleared(host);
    }
    if (c.hasV2) {
        ExpectV2Shown(host);
    } else {
        ExpectV2Cleared(host);
    }
}

// The four rows cover each combination of the two tags. The lambda makes each row's name the
// test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, PanelShowsTags,
    ::testing::Values(ShownCase{"both", true, true}, ShownCase{"only_v1", true, false},
                      ShownCase{"only_v2", false, true}, ShownCase{"none", false, false}),
    [](const ::testing::TestParamInfo<ShownCase>& param) { return std::string(param.param.name); });

// The name decides here even though the bytes hold both tags: both halves clear, Update refuses,
// and the file keeps its bytes.
TEST_F(PanelTest, NonMp3FileEmptiesAndDisablesBothHalves) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    const std::string text =
        Write("song.mp3.txt", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    // Read before showing, so the last check proves Update wrote nothing.
    const std::string before = Read(text);
    ShowQuietly(text);
    EXPECT_EQ(host.StatusText(), Utf8ToWide(text));
    ExpectV1Cleared(host);
    ExpectV2Cleared(host);
    const CaughtBox box = Update();
    EXPECT_EQ(box.caption, L"Error");
    EXPECT_EQ(box.text, L"Please select a mp3 file first!");
    EXPECT_EQ(Read(text), before);
}

// With no file ever shown, Update raises the error box, owned by the host window.
TEST_F(PanelTest, UpdateWithoutAFileAsksForOne) {
    const CaughtBox box = Update();
    EXPECT_EQ(box.caption, L"Error");
    EXPECT_EQ(box.text, L"Please select a mp3 file first!");
    EXPECT_EQ(box.owner, host.window());
}

TEST_F(PanelTest, FileThatCannotBeOpenedShowsTheEngineMessageAndNothingElse) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    const std::string locked =
        Write("locked.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    const std::string before = Read(locked);
    // Share mode 0 opens the file exclusively, so the panel's own open fails while this handle is
    // held.
    HANDLE lock = CreateFileW(Utf8ToWide(locked).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // Show rather than ShowQuietly, since the one box raised is what this test inspects.
    host.Show(locked);
    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Exception");
    EXPECT_EQ(shown[0].text, L"Can't open the file " + Utf8ToWide(locked) + L"!");
    EXPECT_EQ(shown[0].owner, host.window());
    // Nothing of the previous file is left to be written into this one.
    ExpectV1Cleared(host);
    ExpectV2Cleared(host);
    // The lock is dropped before Update, so the refusal shows the panel kept nothing of the locked
    // file, rather than failing to open it a second time.
    CloseHandle(lock);
    const CaughtBox box = Update();
    EXPECT_EQ(box.text, L"Please select a mp3 file first!");
    EXPECT_EQ(Read(locked), before);
}

// The name is UTF-8 outside ASCII. The status bar and both halves must match as they do for a
// plain name.
TEST_F(PanelTest, UnicodeFileNameOpens) {
    const std::string file = Write("Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5.mp3",
                                   SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    ShowQuietly(file);
    EXPECT_EQ(host.StatusText(), Utf8ToWide(file));
    ExpectV1Shown(host);
    ExpectV2Shown(host);
}

TEST_F(PanelTest, PathOfMoreThan260BytesOpens) {
    // Three folders of 30 characters of three UTF-8 bytes each: a path far
    // longer than 260 bytes that the shell still names.
    std::string folderName;
    for (int i = 0; i < 30; ++i) folderName += "\xE6\x9D\xB1";
    const std::string folder = dir.File(folderName + "\\" + folderName + "\\" + folderName);
    std::filesystem::create_directories(std::filesystem::u8path(folder));
    const std::string file = folder + "\\long.mp3";
    testing_files::TempDir::WriteFile(file, SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
    // Keeps the test meaningful: below 300 bytes the path would not pass the classic 260 limit by
    // much, or at all.
    ASSERT_GT(file.size(), 300u);
    ShowQuietly(file);
    EXPECT_EQ(host.StatusText(), Utf8ToWide(file));
    ExpectV1Shown(host);
    ExpectV2Shown(host);
    // Editing a V2 field and updating shows that writing works at this path length, not only
    // reading.
    host.SetText(IDC_V2_TITLE, L"Changed");
    ExpectSuccess(Update());
    EXPECT_NE(Read(file).find("Changed"), std::string::npos);
}

// Each row puts one TCON text into a version 4 tag and gives the text shown and whether it had to
// be appended to the list. For example, "Roc" matches no name whole, so it is shown as typed and
// the count becomes kGenreCount + 2.
TEST_F(PanelTest, GenreIsMatchedByWholeTextWithoutRegardToCase) {
    struct GenreCase {
        std::string frameText;
        std::wstring shown;
        bool addedToList;
    };
    const GenreCase cases[] = {
        {"rock", L"Rock", false},                                // case does not matter
        {"HIP-HOP", L"Hip-Hop", false},  {"Roc", L"Roc", true},  // never a prefix match
        {"Chiptune", L"Chiptune", true},                         // free text is shown as it is
        {"Rock ", L"Rock ", true},                               // the whole text counts
        {"(17)Jazz", L"Jazz", false},
    };
    for (const GenreCase& c : cases) {
        SCOPED_TRACE(c.frameText);
        // Every row overwrites the same file name, so only the file's content changes between
        // rows.
        const std::string file = Write(
            "genre.mp3", Id3v2Tag(4, {Frame(4, "TCON", Utf8Text(c.frameText))}, 32) + AudioBytes());
        ShowQuietly(file);
        EXPECT_EQ(host.Genre(IDC_V2_GENRE), c.shown);
        EXPECT_EQ(SendMessageW(host.control(IDC_V2_GENRE), CB_GETCOUNT, 0, 0),
                  c.addedToList ? kGenreCount + 2 : kGenreCount + 1);
    }
    // A file without a genre shows the blank entry, and the free text of the
    // file before is gone from the list.
    ShowQuietly(
        Write("plain.mp3", Id3v2Tag(4, {Frame(4, "TIT2", Latin1Text("x"))}, 32) + AudioBytes()));
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L" ");
    EXPECT_EQ(SendMessageW(host.control(IDC_V2_GENRE), CB_GETCOUNT, 0, 0), kGenreCount + 1);
    // Checks by name as well as by count that the earlier free-text entry was taken out.
    EXPECT_EQ(FindGenreEntry(host.control(IDC_V2_GENRE), L"Rock "), CB_ERR);
}

// No window is needed here. Per the table, a final extension that starts with .mp3 in any case
// passes (song.mp3x), while a bare ".mp3" name, a folder named a.mp3, an empty path and a shell
// parsing name all fail.
TEST(PanelMp3Names, ExtensionDecidesByTheFileNameAlone) {
    struct NameCase {
        const wchar_t* path;
        bool mp3;
    };
    const NameCase cases[] = {
        {L"C:\\music\\song.mp3", true},
        {L"C:\\music\\song.MP3", true},
        {L"C:\\music\\song.Mp3", true},
        {L"C:\\music\\song.mp3x", true},
        {L"C:\\music\\song.mp4", false},
        {L"C:\\music\\song.mp3.txt", false},
        {L".mp3", false},
        {L"C:\\music\\.mp3", false},
        {L"C:\\a.mp3\\readme", false},
        {L"C:\\music\\song.mp", false},
        {L"", false},
        {L"C:\\music\\a.b.MP3", true},
        {L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", false},
    };
    // The path is printed as UTF-8 to name the failing row.
    for (const NameCase& c : cases) EXPECT_EQ(IsMp3Path(c.path), c.mp3) << WideToUtf8(c.path);
}
