// The layout kept between runs: the window, the splitters, the columns, the
// order and the folder come back after a restart; garbage and a folder that
// is gone give the program's own start.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "layout_memory_helpers.h"
#include "model/saved_layout.h"
#include "shell/layout_memory.h"
#include "shell/window_size.h"
#include "test_files.h"

namespace {

namespace names = layout_names;
using gui_test::StartedWindow;
using gui_test::TestSettingsKey;

std::wstring TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return std::wstring(name.begin(), name.end());
}

std::array<int, 4> ColumnWidths() {
    std::array<int, 4> widths = {};
    for (int column = 0; column < 4; ++column) {
        widths[column] = static_cast<int>(SendMessageW(Shell().list, LVM_GETCOLUMNWIDTH, column, 0));
    }
    return widths;
}

std::array<int, 4> ColumnOrder() {
    std::array<int, 4> order = {-1, -1, -1, -1};
    SendMessageW(Shell().list, LVM_GETCOLUMNORDERARRAY, 4, reinterpret_cast<LPARAM>(order.data()));
    return order;
}

// Drags a splitter as the mouse does, by `distance` pixels.
void DragSplitter(HWND splitter, int dx, int dy) {
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + dx, 1 + dy));
    SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(1 + dx, 1 + dy));
}

class KeptLayout : public ::testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"small.bin", L"large.bin", L"middle.bin"}) {
            gui_test::WriteBytes(folder_.path() / name, 100);
        }
        // Sizes that sort differently from the names.
        gui_test::WriteBytes(folder_.path() / L"large.bin", 9000);
        gui_test::WriteBytes(folder_.path() / L"middle.bin", 3000);
    }

    std::wstring Folder() const { return gui_test::LongPathOf(folder_.path().wstring()); }

    // Starts the window, changes everything that is kept, and closes it.
    void ChangeEverythingAndClose() {
        StartedWindow first(key_.path());
        ASSERT_TRUE(first.get());
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = RECT{40, 30, 1000, 740};
        ASSERT_TRUE(SetWindowPlacement(first.get(), &placement));
        gui_test::PumpPending();
        DragSplitter(Shell().vertSplitter, -60, 0);
        DragSplitter(Shell().horzSplitter, 0, 45);
        treeWidth_ = WidthOf(Shell().tree);
        listHeight_ = HeightOf(Shell().list);
        for (int column = 0; column < 4; ++column) {
            SendMessageW(Shell().list, LVM_SETCOLUMNWIDTH, column, 90 + 10 * column);
        }
        std::array<int, 4> order = {3, 1, 0, 2};
        SendMessageW(Shell().list, LVM_SETCOLUMNORDERARRAY, 4, reinterpret_cast<LPARAM>(order.data()));
        // Size, then size again: largest first.
        Shell().files->OnColumnClick(1);
        Shell().files->OnColumnClick(1);
        const HTREEITEM item = gui_test::InsertFolderAtTop(Shell().tree, folder_.path().wstring());
        ASSERT_TRUE(gui_test::SelectFolder(Shell().tree, item));
        first.Close();
    }

    TestSettingsKey key_{TestName()};
    testing_files::TempDir folder_;
    int treeWidth_ = 0;
    int listHeight_ = 0;
};

TEST_F(KeptLayout, ComesBackAfterARestart) {
    ChangeEverythingAndClose();
    if (HasFatalFailure()) return;

    const StartedWindow second(key_.path());
    ASSERT_TRUE(second.Settle());
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    ASSERT_TRUE(GetWindowPlacement(second.get(), &placement));
    EXPECT_FALSE(IsZoomed(second.get()));
    const RECT kept = {40, 30, 1000, 740};
    EXPECT_TRUE(EqualRect(&placement.rcNormalPosition, &kept));
    EXPECT_EQ(WidthOf(Shell().tree), treeWidth_);
    EXPECT_EQ(HeightOf(Shell().list), listHeight_);
    EXPECT_EQ(ColumnWidths(), (std::array<int, 4>{90, 100, 110, 120}));
    EXPECT_EQ(ColumnOrder(), (std::array<int, 4>{3, 1, 0, 2}));
    EXPECT_EQ(Shell().files->sortOrder(), (SortOrder{SortColumn::kSize, true}));

    // The tree is open down to the folder, which is selected and listed in
    // that order.
    EXPECT_EQ(gui_test::SelectedFolder(), Folder());
    std::vector<std::wstring> names;
    for (const auto& row : gui_test::ListRows(Shell().list)) names.push_back(gui_test::FileNameOf(row.path));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"large.bin", L"middle.bin", L"small.bin"}));
}

TEST_F(KeptLayout, AFolderThatIsGoneLeavesTheDesktopSelected) {
    ChangeEverythingAndClose();
    if (HasFatalFailure()) return;
    const std::wstring gone = Folder();
    for (const wchar_t* name : {L"small.bin", L"large.bin", L"middle.bin"}) {
        DeleteFileW((folder_.path() / name).wstring().c_str());
    }
    ASSERT_TRUE(RemoveDirectoryW(folder_.path().wstring().c_str()));

    const StartedWindow second(key_.path());
    ASSERT_TRUE(second.Settle());
    EXPECT_EQ(gui_test::SelectedFolder(), L"");  // the desktop, the root
    // The rest of the layout is still there.
    EXPECT_EQ(ColumnOrder(), (std::array<int, 4>{3, 1, 0, 2}));
}

TEST_F(KeptLayout, GarbageGivesTheProgramsOwnStart) {
    key_.PutBinary(names::kWindow, "\x01\x02\x03");
    key_.PutText(names::kMaximised, L"no");
    key_.PutText(names::kTreeWidth, L"wide");
    key_.PutNumber(names::kListHeight, 5);
    key_.PutText(names::kColumnWidths, L"10,20");
    key_.PutText(names::kColumnOrder, L"1,1,1,1");
    key_.PutNumber(names::kSortColumn, 9);
    key_.PutNumber(names::kFolder, 7);

    const StartedWindow window(key_.path());
    ASSERT_TRUE(window.Settle());
    EXPECT_TRUE(IsZoomed(window.get()));
    RECT client = {};
    GetClientRect(window.get(), &client);
    // The first layout, by thirds.
    EXPECT_EQ(WidthOf(Shell().tree), client.right / 3 - 3);
    EXPECT_EQ(ColumnWidths(), (std::array<int, 4>{120, 120, 120, 120}));
    EXPECT_EQ(ColumnOrder(), (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(Shell().files->sortOrder(), SortOrder{});
    // No folder is opened; the tree selects its root, the desktop, when it
    // first gets the focus.
    EXPECT_TRUE(gui_test::SelectedFolder() == L"<none>" || gui_test::SelectedFolder() == L"")
        << gui_test::SelectedFolder();
}

TEST_F(KeptLayout, ClosingReplacesTheGarbage) {
    key_.PutText(names::kColumnOrder, L"garbage");
    key_.PutBinary(names::kFolder, "\xFF\xFE");
    {
        StartedWindow window(key_.path());
        ASSERT_TRUE(window.get());
    }
    const SavedLayout kept = ReadKeptLayout(key_.path());
    EXPECT_EQ(kept.columnOrder, (ColumnValues{0, 1, 2, 3}));
    // Nothing, or the desktop that the tree selected when it got the focus.
    EXPECT_EQ(kept.folder.value_or(L""), L"");
}

}  // namespace
