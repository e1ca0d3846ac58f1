// The main window from the keyboard: Tab and Shift+Tab between the panes,
// F5 for the folder as it is now.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browse_helpers.h"
#include "gui_harness.h"
#include "menu_probe.h"
#include "test_files.h"

namespace {

using gui_test::MainWindow;

// Focus held by a child window of the pane counts as being in the pane.
bool FocusIsIn(HWND pane) {
    const HWND focus = GetFocus();
    return focus == pane || IsChild(pane, focus);
}

// The panes are dialog item ids looked up with GetDlgItem; the keys are pressed in the listed
// order.
struct PaneStep {
    const char* what;
    int from;
    std::vector<WORD> keys;
    int to;
};

std::ostream& operator<<(std::ostream& out, const PaneStep& step) {
    return out << step.what;
}

class PaneCycle : public ::testing::TestWithParam<PaneStep> {};

// The expected cycle is tree, list, panel and back to the tree, with Shift+Tab going the other
// way. After the move, the shell must also record the new pane as the last one focused.
TEST_P(PaneCycle, MovesTheFocusToThePaneBesideIt) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    SetForegroundWindow(window.get());
    const HWND from = GetDlgItem(window.get(), GetParam().from);
    SetFocus(from);
    ASSERT_TRUE(FocusIsIn(from));
    gui_test::PressKeys(GetParam().keys);
    const HWND to = GetDlgItem(window.get(), GetParam().to);
    EXPECT_TRUE(gui_test::PumpUntil([&] { return FocusIsIn(to); }));
    EXPECT_EQ(Shell().lastFocusedPane, GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PaneCycle,
    ::testing::Values(PaneStep{"Tab from the tree", kTreePane, {VK_TAB}, kListPane},
                      PaneStep{"Tab from the list", kListPane, {VK_TAB}, kPanelPane},
                      PaneStep{"Shift+Tab from the tree", kTreePane, {VK_SHIFT, VK_TAB}, kPanelPane},
                      PaneStep{"Shift+Tab from the list", kListPane, {VK_SHIFT, VK_TAB}, kTreePane}));

// A folder of two files shown in the list.
class RefreshKey : public ::testing::Test {
protected:
    // Two 10-byte files; the folder is put at the top of the tree and selected, and the list must
    // show both before any test runs.
    void SetUp() override {
        gui_test::WriteBytes(folder_.path() / L"a.bin", 10);
        gui_test::WriteBytes(folder_.path() / L"b.bin", 10);
        const HTREEITEM item = gui_test::InsertFolderAtTop(window_.tree(), folder_.path().wstring());
        ASSERT_TRUE(item);
        ASSERT_TRUE(gui_test::SelectFolder(window_.tree(), item));
        ASSERT_EQ(RowNames(), (std::vector<std::wstring>{L"a.bin", L"b.bin"}));
    }

    // Sorted, so comparisons do not depend on the order the list shows.
    std::vector<std::wstring> RowNames() const {
        std::vector<std::wstring> names;
        for (const gui_test::ListRow& row : gui_test::ListRows(window_.list())) {
            names.push_back(gui_test::FileNameOf(row.path));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Starting from -1 searches from the first row. With no selection the result is an empty name;
    // otherwise the row index is looked up in the shell's file model.
    std::wstring SelectedName() const {
        const int row = static_cast<int>(
            SendMessageW(window_.list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (row < 0) return L"";
        return gui_test::FileNameOf(ParsingPathOf(Shell().files->ItemAt(row).get()));
    }

    void SelectName(const std::wstring& name) {
        const auto rows = gui_test::ListRows(window_.list());
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            if (gui_test::FileNameOf(rows[row].path) != name) continue;
            LVITEMW state = {};
            // Setting both selected and focused makes the row the list's current one, as a click
            // would.
            state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(window_.list(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
        }
    }

    // folder_ is declared before window_, so the window is destroyed first and the folder is
    // removed after it.
    testing_files::TempDir folder_;
    MainWindow window_{900, 600, gui_test::Focus::kTaken};
};

TEST_F(RefreshKey, ListsTheFolderAfreshKeepingTheSelectionQuietly) {
    SelectName(L"b.bin");
    gui_test::PumpPending();
    ASSERT_EQ(SelectedName(), L"b.bin");

    const gui_test::ShowFileCapture panel;
    const struct {
        int pane;
        const wchar_t* create;
        const wchar_t* remove;
        std::vector<std::wstring> rows;
    } rounds[] = {
        // A new file that sorts before the selected one, and one gone.
        {kListPane, L"0-new.bin", L"a.bin", {L"0-new.bin", L"b.bin"}},
        {kTreePane, L"1-more.bin", nullptr, {L"0-new.bin", L"1-more.bin", L"b.bin"}},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.pane);
        gui_test::WriteBytes(folder_.path() / round.create, 10);
        // Only the first round removes a file.
        if (round.remove) DeleteFileW((folder_.path() / round.remove).wstring().c_str());
        SetForegroundWindow(window_.get());
        SetFocus(GetDlgItem(window_.get(), round.pane));
        gui_test::PressKeys({VK_F5});
        EXPECT_TRUE(gui_test::PumpUntil(
            [&] { return RowNames() == round.rows && !Shell().files->busy(); }));
        EXPECT_EQ(SelectedName(), L"b.bin");
    }
    // The panel goes on showing the file it has.
    gui_test::PumpPending();
    EXPECT_TRUE(panel.paths().empty());
}

}  // namespace
