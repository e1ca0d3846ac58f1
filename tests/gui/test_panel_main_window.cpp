// The panel inside the real main window: a folder selected in the tree, a
// file selected in the list, the status bar, and the focus between panes.
#include <filesystem>

#include "browse_helpers.h"
#include "engine/id3v2.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

class PanelInMainWindow : public ::testing::Test {
  protected:
    PanelInMainWindow() {
        both_ = dir_.Write("both.mp3", SampleV2Tag() + AudioBytes() + Id3v1Block(SampleV1()));
        notes_ = dir_.Write("notes.txt", "not a song");
        const HTREEITEM folder = gui_test::InsertFolderAtTop(window_.tree(), dir_.path().wstring());
        EXPECT_NE(folder, nullptr);
        EXPECT_TRUE(gui_test::SelectFolder(window_.tree(), folder));
    }

    HWND panel() const { return window_.panel(); }
    std::wstring Text(int id) const { return ControlText(panel(), id); }

    std::wstring StatusText() const {
        const LRESULT length = SendMessageW(window_.statusBar(), SB_GETTEXTLENGTHW, 0, 0);
        std::wstring text(LOWORD(length) + 1u, L'\0');
        SendMessageW(window_.statusBar(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
        text.resize(LOWORD(length));
        return text;
    }

    // Selects the row of a file as the user does and waits for the panel.
    void SelectFile(const std::string& path) {
        const std::wstring wide = Utf8ToWide(path);
        const std::vector<gui_test::ListRow> rows = gui_test::ListRows(window_.list());
        int row = -1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].path == wide) row = static_cast<int>(i);
        }
        ASSERT_GE(row, 0) << path;
        gui_test::SelectOnlyRow(window_.list(), row);
        ASSERT_TRUE(PumpUntil([&] { return StatusText() == wide; }));
        PumpPending();
    }

    testing_files::TempDir dir_;
    gui_test::MessageBoxCatcher boxes_;
    gui_test::MainWindow window_{1000, 700, gui_test::Focus::kTaken};
    std::string both_;
    std::string notes_;
};

}  // namespace

TEST_F(PanelInMainWindow, FileSelectedInTheListIsShownEditedAndWritten) {
    SelectFile(both_);
    EXPECT_TRUE(boxes_.boxes().empty());
    EXPECT_EQ(Text(IDC_V1_TITLE), L"V1 Title");
    EXPECT_EQ(Text(IDC_V2_TITLE), L"V2 Title");
    EXPECT_EQ(SelectedGenre(GetDlgItem(panel(), IDC_V2_GENRE)), L"Rock");

    SetControlText(panel(), IDC_V2_ALBUM, L"Album \u00E9dit\u00E9");
    SendMessageW(GetDlgItem(panel(), IDC_UPDATE_TAG), BM_CLICK, 0, 0);
    PumpPending();
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, L"Update ID3 tag successfully");
    EXPECT_EQ(boxes_.boxes()[0].owner, window_.get());
    TID3v2 tag(both_);
    tag.Read();
    EXPECT_EQ(tag.GetAlbum(),
              "Album \xC3\xA9"
              "dit\xC3\xA9");
    EXPECT_EQ(tag.GetTitle(), "V2 Title");

    // Another row that is no mp3 file empties the panel.
    SelectFile(notes_);
    EXPECT_EQ(Text(IDC_V2_TITLE), L"");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel(), IDC_V2_TITLE)));
    EXPECT_FALSE(IsChecked(panel(), IDC_V1_TAG));
}

TEST_F(PanelInMainWindow, TabReachesThePanelAndEscReturnsToTheTree) {
    SelectFile(both_);
    SetFocus(GetDlgItem(panel(), IDC_V2_ARTIST));
    SendMessageW(GetFocus(), WM_CHAR, VK_ESCAPE, 1);
    EXPECT_EQ(GetFocus(), window_.tree());

    // Tree, list, then the panel, which hands the focus to the control
    // that had it last.
    SendMessageW(GetFocus(), WM_CHAR, VK_TAB, 1);
    EXPECT_EQ(GetFocus(), window_.list());
    SendMessageW(GetFocus(), WM_CHAR, VK_TAB, 1);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_V2_ARTIST);
    EXPECT_EQ(GetParent(GetFocus()), panel());
    // Inside the panel Tab stays there, by identifier.
    SendMessageW(GetFocus(), WM_CHAR, VK_TAB, 1);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_V2_ALBUM);
}
