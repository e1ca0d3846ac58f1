// "Copy to ID3v2" and "Copy from ID3v2".
#include "engine/id3v1.h"
#include "engine/id3v2.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

// Tests the panel's two copy buttons. Each button copies the fields of one tag half into the
// other, checks and enables the target half, and leaves the file as it was until Update writes it.
// The engine's TID3v1 and TID3v2 readers then check what reached the file. This first test starts
// from a file with only an ID3v1 block. After Update, the ID3v2 tag holds every copied field, and
// the last 128 bytes still equal the original ID3v1 block.
TEST_F(PanelTest, CopyToID3v2FillsAndEnablesTheID3v2Half) {
    const std::string file = Write("v1.mp3", AudioBytes() + Id3v1Block(SampleV1()));
    ShowQuietly(file);
    // The ID3v2 half starts disabled because the file has no ID3v2 tag.
    ASSERT_FALSE(host.Enabled(IDC_V2_TITLE));
    host.Click(IDC_COPY_TO_V2);
    EXPECT_TRUE(host.Checked(IDC_V2_TAG));
    EXPECT_TRUE(host.Enabled(IDC_V2_TITLE));
    EXPECT_TRUE(host.Enabled(IDC_COPY_FROM_V2));
    EXPECT_EQ(host.Text(IDC_V2_TITLE), L"V1 Title");
    EXPECT_EQ(host.Text(IDC_V2_ARTIST), L"V1 Artist");
    EXPECT_EQ(host.Text(IDC_V2_ALBUM), L"V1 Album");
    EXPECT_EQ(host.Text(IDC_V2_YEAR), L"1999");
    EXPECT_EQ(host.Text(IDC_V2_COMMENT), L"V1 comment");
    EXPECT_EQ(host.Text(IDC_V2_TRACK), L"5");
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L"Jazz");
    // The copy waits for "Update Tag".
    EXPECT_EQ(Read(file), AudioBytes() + Id3v1Block(SampleV1()));

    // Update writes what was copied; the ID3v2 reader below sees a tag where there was none.
    ExpectSuccess(Update());
    TID3v2 v2(file);
    v2.Read();
    ASSERT_TRUE(v2.HasTag());
    EXPECT_EQ(v2.GetTitle(), "V1 Title");
    EXPECT_EQ(v2.GetArtist(), "V1 Artist");
    EXPECT_EQ(v2.GetYear(), "1999");
    EXPECT_EQ(v2.GetTrack(), "5");
    EXPECT_EQ(v2.GetGenre(), "Jazz");
    EXPECT_EQ(v2.GetComment(), "V1 comment");
    const std::string bytes = Read(file);
    // The ID3v1 block is the file's last 128 bytes; they must still equal the original block.
    EXPECT_EQ(bytes.substr(bytes.size() - 128), Id3v1Block(SampleV1()));
}

TEST_F(PanelTest, CopyFromID3v2FillsAndEnablesTheID3v1Half) {
    // Here the ID3v2 tag comes first in the file and there is no ID3v1 block.
    const std::string file = Write("v2.mp3", SampleV2Tag() + AudioBytes());
    ShowQuietly(file);
    ASSERT_FALSE(host.Enabled(IDC_V1_TITLE));
    host.Click(IDC_COPY_FROM_V2);
    EXPECT_TRUE(host.Checked(IDC_V1_TAG));
    EXPECT_TRUE(host.Enabled(IDC_V1_TITLE));
    EXPECT_TRUE(host.Enabled(IDC_COPY_TO_V2));
    EXPECT_EQ(host.Text(IDC_V1_TITLE), L"V2 Title");
    EXPECT_EQ(host.Text(IDC_V1_ARTIST), L"\u00C4rtist \u6771\u4EAC");
    EXPECT_EQ(host.Text(IDC_V1_ALBUM), L"V2 Album");
    EXPECT_EQ(host.Text(IDC_V1_YEAR), L"2006");
    EXPECT_EQ(host.Text(IDC_V1_COMMENT), L"V2 comment");
    EXPECT_EQ(host.Text(IDC_V1_TRACK), L"7/12");
    EXPECT_EQ(host.Genre(IDC_V1_GENRE), L"Rock");

    // "7/12" is no ID3v1 track; the engine says so and writes nothing.
    CaughtBox box = Update();
    EXPECT_EQ(box.caption, L"Exception");
    EXPECT_EQ(box.text, L"The track tag can only include digital number!");
    // The failed update left the file unchanged byte for byte.
    EXPECT_EQ(Read(file), SampleV2Tag() + AudioBytes());

    // With a plain number in the track box the same update goes through.
    host.SetText(IDC_V1_TRACK, L"7");
    ExpectSuccess(Update());
    TID3v1 v1(file);
    v1.Read();
    ASSERT_TRUE(v1.HasTag());
    EXPECT_EQ(v1.title, "V2 Title");
    EXPECT_EQ(v1.artist, "\xC3\x84rtist ??");  // ID3v1 holds ISO-8859-1 only
    EXPECT_EQ(v1.track, "7");
    EXPECT_EQ(v1.genre, "Rock");
    // The ID3v2 tag at the front of the file is still byte for byte what it was.
    EXPECT_EQ(Read(file).substr(0, SampleV2Tag().size()), SampleV2Tag());
}

TEST_F(PanelTest, CopiesMoveWholeTexts) {
    ShowQuietly(Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1())));
    // 300 characters, plus a final digit that tells the two copies apart, show that a copy moves
    // the whole text.
    const std::wstring longText(300, L'x');
    host.SetText(IDC_V1_COMMENT, longText + L"1");
    host.Click(IDC_COPY_TO_V2);
    EXPECT_EQ(host.Text(IDC_V2_COMMENT), longText + L"1");
    host.SetText(IDC_V2_TITLE, longText + L"2");
    host.Click(IDC_COPY_FROM_V2);
    EXPECT_EQ(host.Text(IDC_V1_TITLE), longText + L"2");
}

TEST_F(PanelTest, GenresCopyByTextAndFreeTextCopiesAsBlank) {
    // The ID3v2 genre is the free text "Chiptune" in a TCON frame, while the ID3v1 block carries
    // Jazz.
    const std::string file =
        Write("free.mp3", Id3v2Tag(4, {Frame(4, "TCON", Utf8Text("Chiptune"))}, 32) + AudioBytes() +
                              Id3v1Block(SampleV1()));
    ShowQuietly(file);
    ASSERT_EQ(host.Genre(IDC_V1_GENRE), L"Jazz");
    host.Click(IDC_COPY_FROM_V2);
    // Free text that is no ID3v1 genre copies as the blank entry " ".
    EXPECT_EQ(host.Genre(IDC_V1_GENRE), L" ");

    // Named genres copy by their text in both directions.
    host.PickGenre(IDC_V1_GENRE, L"Trip-Hop");
    host.Click(IDC_COPY_TO_V2);
    EXPECT_EQ(host.Genre(IDC_V2_GENRE), L"Trip-Hop");
    host.PickGenre(IDC_V2_GENRE, L"Humour");
    host.Click(IDC_COPY_FROM_V2);
    EXPECT_EQ(host.Genre(IDC_V1_GENRE), L"Humour");
}

// With no file shown, copying needs the source half's check box set.
TEST_F(PanelTest, CopyButtonsNeedTheirSourceTagChecked) {
    // At start every field is enabled and both check boxes are clear.
    host.SetText(IDC_V1_TITLE, L"typed");
    host.Click(IDC_COPY_TO_V2);
    EXPECT_EQ(host.Text(IDC_V2_TITLE), L"");
    EXPECT_FALSE(host.Checked(IDC_V2_TAG));
    host.SetText(IDC_V2_TITLE, L"other");
    host.Click(IDC_COPY_FROM_V2);
    EXPECT_EQ(host.Text(IDC_V1_TITLE), L"typed");
    EXPECT_FALSE(host.Checked(IDC_V1_TAG));

    // Once the ID3v1 box is checked, the copy goes through and checks the ID3v2 box too.
    host.Click(IDC_V1_TAG);
    ASSERT_TRUE(host.Checked(IDC_V1_TAG));
    host.Click(IDC_COPY_TO_V2);
    EXPECT_EQ(host.Text(IDC_V2_TITLE), L"typed");
    EXPECT_TRUE(host.Checked(IDC_V2_TAG));
    // Update still refuses, because no file is shown.
    EXPECT_EQ(Update().text, L"Please select a mp3 file first!");
}
