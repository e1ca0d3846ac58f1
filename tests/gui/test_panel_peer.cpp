// Not run on their own: tests/gui/panel_peer_tests.py makes MP3 files with
// another tagger, runs a case on their folder, and holds the result
// against what that tagger reads.
//   QUENDRA_PEER_FOLDER=<folder> gui_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter=PanelPeer.*
#include <cstdlib>

#include "browse_helpers.h"
#include "panel/cover_dialogs.h"
#include "panel/panel_state.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

TEST(PanelPeer, DISABLED_SetsTheAlbumOfEveryFileOfTheFolder) {
    const char* folder = std::getenv("QUENDRA_PEER_FOLDER");
    ASSERT_NE(folder, nullptr);
    gui_test::MessageBoxCatcher boxes;
    const gui_test::MainWindow window(1000, 700, gui_test::Focus::kTaken);
    const HTREEITEM item = gui_test::InsertFolderAtTop(window.tree(), Utf8ToWide(folder));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), item));
    const std::size_t count = static_cast<std::size_t>(Shell().files->rowCount());
    ASSERT_GE(count, 2u);
    Shell().files->SelectAll();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !ThePanel().job && ThePanel().session && ThePanel().session->size() == count;
        },
        3000));
    SetControlText(window.panel(), IDC_V2_ALBUM, L"Peer Album \u00E9");
    SendMessageW(GetDlgItem(window.panel(), IDC_UPDATE_TAG), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes().empty() && !ThePanel().job; }, 3000));
    EXPECT_EQ(boxes.boxes()[0].text, L"Updated the tags of " + std::to_wstring(count) + L" files.");
}

// QUENDRA_PEER_COVER names the image that "Add or replace cover..." is given.
TEST(PanelPeer, DISABLED_GivesEveryFileOfTheFolderTheCover) {
    const char* folder = std::getenv("QUENDRA_PEER_FOLDER");
    const char* cover = std::getenv("QUENDRA_PEER_COVER");
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(cover, nullptr);
    gui_test::MessageBoxCatcher boxes;
    const gui_test::MainWindow window(1000, 860, gui_test::Focus::kTaken);
    const HTREEITEM item = gui_test::InsertFolderAtTop(window.tree(), Utf8ToWide(folder));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), item));
    const std::size_t count = static_cast<std::size_t>(Shell().files->rowCount());
    ASSERT_GE(count, 2u);
    Shell().files->SelectAll();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !ThePanel().job && ThePanel().session && ThePanel().session->size() == count;
        },
        3000));
    SetCoverFileChooser([cover](HWND, const CoverDialogRequest&) { return Utf8ToWide(cover); });
    SendMessageW(GetDlgItem(window.panel(), IDC_COVER_ADD), BM_CLICK, 0, 0);
    SetCoverFileChooser(nullptr);
    ASSERT_TRUE(boxes.boxes().empty()) << WideToUtf8(boxes.boxes().front().text);
    SendMessageW(GetDlgItem(window.panel(), IDC_UPDATE_TAG), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes().empty() && !ThePanel().job; }, 3000));
    EXPECT_EQ(boxes.boxes()[0].text, L"Updated the tags of " + std::to_wstring(count) + L" files.");
}
