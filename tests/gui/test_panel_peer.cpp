// Not run on their own: tests/gui/panel_peer_tests.py makes MP3 files with
// another tagger, runs a case on their folder, and holds the result
// against what that tagger reads.
//   QUENDRA_PEER_FOLDER=<folder> gui_tests.exe --gtest_also_run_disabled_tests
//       --gtest_filter=PanelPeer.*
#include <cstdlib>
#include <memory>

#include "browse_helpers.h"
#include "panel/cover_dialogs.h"
#include "panel/panel_state.h"
#include "test_panel_fixture.h"

using namespace panel_testing;

namespace {

class PanelPeer : public ::testing::Test {
protected:
    // Opens the folder the peer made in a main window `height` pixels
    // high and selects every file of it.
    void SelectEveryFile(int height) {
        const char* folder = std::getenv("QUENDRA_PEER_FOLDER");
        ASSERT_NE(folder, nullptr);
        window_ = std::make_unique<gui_test::MainWindow>(1000, height, gui_test::Focus::kTaken);
        const HTREEITEM item = gui_test::InsertFolderAtTop(window_->tree(), Utf8ToWide(folder));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(gui_test::SelectFolder(window_->tree(), item));
        count_ = static_cast<std::size_t>(Shell().files->rowCount());
        ASSERT_GE(count_, 2u);
        Shell().files->SelectAll();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return !ThePanel().job && ThePanel().session &&
                       ThePanel().session->size() == count_;
            },
            3000));
    }

    // Presses "Update Tag"; every file is updated.
    void UpdateEveryFile() {
        SendMessageW(GetDlgItem(window_->panel(), IDC_UPDATE_TAG), BM_CLICK, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !boxes_.boxes().empty() && !ThePanel().job; }, 3000));
        EXPECT_EQ(boxes_.boxes()[0].text,
                  L"Updated the tags of " + std::to_wstring(count_) + L" files.");
    }

    gui_test::MessageBoxCatcher boxes_;
    std::unique_ptr<gui_test::MainWindow> window_;
    std::size_t count_ = 0;
};

TEST_F(PanelPeer, DISABLED_SetsTheAlbumOfEveryFileOfTheFolder) {
    ASSERT_NO_FATAL_FAILURE(SelectEveryFile(700));
    SetControlText(window_->panel(), IDC_V2_ALBUM, L"Peer Album \u00E9");
    UpdateEveryFile();
}

// QUENDRA_PEER_COVER names the image that "Add or replace cover..." is given.
TEST_F(PanelPeer, DISABLED_GivesEveryFileOfTheFolderTheCover) {
    const char* cover = std::getenv("QUENDRA_PEER_COVER");
    ASSERT_NE(cover, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectEveryFile(860));
    SetCoverFileChooser([cover](HWND, const CoverDialogRequest&) { return Utf8ToWide(cover); });
    SendMessageW(GetDlgItem(window_->panel(), IDC_COVER_ADD), BM_CLICK, 0, 0);
    SetCoverFileChooser(nullptr);
    ASSERT_TRUE(boxes_.boxes().empty()) << WideToUtf8(boxes_.boxes().front().text);
    UpdateEveryFile();
}

}  // namespace
