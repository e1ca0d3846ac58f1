// The folder tree: item-ID lists, the root, lazy expansion of real folders
// and the list that a selection fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "browse_helpers.h"
#include "fake_shell_folder.h"
#include "gui_harness.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gui_test::FileNamesOf;
using gui_test::MainWindow;
using gui_test::TreeChildren;
using gui_test::TreeEntry;

PCUIDLIST_RELATIVE AsList(const std::vector<BYTE>& bytes) {
    return bytes.empty() ? nullptr : reinterpret_cast<PCUIDLIST_RELATIVE>(bytes.data());
}

struct ConcatCase {
    const char* name;
    std::vector<BYTE> parent;  // empty: null
    std::vector<BYTE> child;   // empty: null
    std::vector<BYTE> joined;  // empty: null expected
};

TEST(ConcatItemIdLists, JoinsTheItemsOfBothListsUnderOneTerminator) {
    const std::vector<BYTE> parent = {4, 0, 'a', 'b', 3, 0, 'c', 0, 0};
    const std::vector<BYTE> child = {5, 0, 'd', 'e', 'f', 0, 0};
    const std::vector<BYTE> empty = {0, 0};
    const ConcatCase cases[] = {
        {"both", parent, child, {4, 0, 'a', 'b', 3, 0, 'c', 5, 0, 'd', 'e', 'f', 0, 0}},
        {"null parent (the desktop)", {}, child, {5, 0, 'd', 'e', 'f', 0, 0}},
        {"null child", parent, {}, {4, 0, 'a', 'b', 3, 0, 'c', 0, 0}},
        {"empty parent", empty, child, {5, 0, 'd', 'e', 'f', 0, 0}},
        {"both null", {}, {}, {}},
    };
    for (const ConcatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ItemIdListPtr joined(ConcatItemIdLists(
            reinterpret_cast<PCUIDLIST_ABSOLUTE>(AsList(c.parent)), AsList(c.child)));
        if (c.joined.empty()) {
            EXPECT_EQ(joined, nullptr);
            continue;
        }
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(ItemIdListByteCount(joined.get()) + 2, c.joined.size());
        EXPECT_EQ(std::memcmp(joined.get(), c.joined.data(), c.joined.size()), 0);
    }
}

TEST(FolderTree, StartsWithTheDesktopCollapsedAndUnselected) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(gui_test::ClassNameOf(tree), L"SysTreeView32");
    EXPECT_EQ(gui_test::WindowText(tree), L"tree view");
    EXPECT_EQ(GetDlgCtrlID(tree), 0);
    const LONG_PTR style = GetWindowLongPtrW(tree, GWL_STYLE);
    const LONG_PTR wanted = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                            TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_TRACKSELECT;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_NE(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);

    const auto root = gui_test::TreeNext(tree, nullptr, TVGN_ROOT);
    ASSERT_TRUE(root);
    EXPECT_EQ(gui_test::TreeNext(tree, root, TVGN_NEXT), nullptr);
    const TreeEntry entry = gui_test::TreeEntryOf(tree, root);
    EXPECT_FALSE(entry.hasList);  // null stands for the desktop
    EXPECT_EQ(entry.children, 1);
    EXPECT_EQ(entry.state & (TVIS_SELECTED | TVIS_EXPANDED), 0u);
    EXPECT_TRUE(TreeChildren(tree, root).empty());

    ComPtr<IShellFolder> desktop;
    ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(desktop.put())));
    const ItemIdListPtr desktopList = DesktopItemIdList();
    EXPECT_EQ(entry.text, DisplayNameOf(desktop.get(), desktopList.get(), SHGDN_NORMAL));
    EXPECT_FALSE(entry.text.empty());
}

class FolderTreeOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        top_ = folder_.path() / L"music";
        fs::create_directories(top_ / L"albums" / L"2006");
        fs::create_directories(top_ / L"singles");
        fs::create_directories(top_ / L"secret");
        ASSERT_TRUE(SetFileAttributesW((top_ / L"secret").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
        gui_test::WriteBytes(top_ / L"notes.txt", 10);
        gui_test::WriteBytes(top_ / L"albums" / L"one.mp3", 10);
        gui_test::WriteBytes(top_ / L"albums" / L"two.mp3", 20);
    }

    // Selects `item` and presses a key in the tree as the user would.
    static void PressOn(HWND tree, HTREEITEM item, WPARAM key) {
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        SendMessageW(tree, WM_KEYDOWN, key, 0);
        SendMessageW(tree, WM_KEYUP, key, 0);
    }

    static std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_files::TempDir folder_;
    fs::path top_;
};

TEST_F(FolderTreeOnDisk, ExpandsOnDemandWithVisibleSubfoldersOnly) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);

    // Subfolders give a button before anything was enumerated.
    EXPECT_EQ(gui_test::TreeEntryOf(tree, top).children, 1);
    EXPECT_TRUE(TreeChildren(tree, top).empty());

    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    const std::vector<TreeEntry> children = TreeChildren(tree, top);
    // No file, no hidden folder.
    EXPECT_EQ(Sorted(FileNamesOf(children)), (std::vector<std::wstring>{L"albums", L"singles"}));
    for (const TreeEntry& child : children) {
        SCOPED_TRACE(child.path);
        EXPECT_TRUE(child.hasList);
        EXPECT_EQ(fs::path(child.path), top_ / gui_test::FileNameOf(child.path));
        // The shell's own answer decides the button of a folder that was
        // never expanded.
        const ItemIdListPtr list = gui_test::ItemIdListOfPath(child.path);
        ComPtr<IShellFolder> parent;
        PCUITEMID_CHILD last = nullptr;
        ASSERT_TRUE(SUCCEEDED(SHBindToParent(list.get(), IID_IShellFolder, parent.putVoid(), &last)));
        SFGAOF attributes = SFGAO_HASSUBFOLDER;
        ASSERT_TRUE(SUCCEEDED(parent->GetAttributesOf(1, &last, &attributes)));
        EXPECT_EQ(child.children, (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0);
    }
    const auto albums = std::find_if(children.begin(), children.end(), [](const TreeEntry& e) {
        return gui_test::FileNameOf(e.path) == L"albums";
    });
    ASSERT_NE(albums, children.end());
    EXPECT_EQ(albums->children, 1);
}

TEST_F(FolderTreeOnDisk, TakesTheButtonAndTheNameFromTheShellFolder) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const ItemIdListPtr music = gui_test::ItemIdListOfPath(top_.wstring());
    ASSERT_TRUE(music);
    const ItemIdListPtr parentList(ILClone(music.get()));
    ILRemoveLastID(parentList.get());
    const PCUITEMID_CHILD child = ILFindLastID(music.get());

    struct Case {
        SFGAOF attributes;
        const wchar_t* name;  // null: the folder can't name the item
        const wchar_t* shown;
        int children;
    };
    const Case cases[] = {
        {SFGAO_HASSUBFOLDER, L"With subfolders", L"With subfolders", 1},
        {0, L"Without subfolders", L"Without subfolders", 0},
        {SFGAO_HASSUBFOLDER, nullptr, L"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        gui_test::FakeShellFolder folder(c.attributes, c.name);
        const HTREEITEM item =
            InsertFolderItem(tree, TVI_ROOT, TVI_LAST, &folder, parentList.get(), child);
        ASSERT_TRUE(item);
        const TreeEntry entry = gui_test::TreeEntryOf(tree, item);
        EXPECT_EQ(entry.text, c.shown);
        EXPECT_EQ(entry.children, c.children);
        EXPECT_EQ(fs::path(entry.path), top_);
    }
}

TEST_F(FolderTreeOnDisk, ShowsAFolderMadeMeanwhileAfterCollapseAndExpand) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);

    PressOn(tree, top, VK_RIGHT);
    EXPECT_EQ(Sorted(FileNamesOf(TreeChildren(tree, top))),
              (std::vector<std::wstring>{L"albums", L"singles"}));

    fs::create_directories(top_ / L"live");
    // Nothing watches the disk: the expanded item stays as it was.
    EXPECT_EQ(TreeChildren(tree, top).size(), 2u);

    PressOn(tree, top, VK_LEFT);
    EXPECT_TRUE(TreeChildren(tree, top).empty());
    EXPECT_EQ(gui_test::TreeEntryOf(tree, top).children, 1);

    PressOn(tree, top, VK_RIGHT);
    EXPECT_EQ(Sorted(FileNamesOf(TreeChildren(tree, top))),
              (std::vector<std::wstring>{L"albums", L"live", L"singles"}));
}

TEST_F(FolderTreeOnDisk, SelectingAFolderListsItsFilesAfresh) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HWND list = window.list();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);

    ASSERT_TRUE(gui_test::SelectFolder(tree, top));
    std::vector<gui_test::ListRow> rows = gui_test::ListRows(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(fs::path(rows[0].path), top_ / L"notes.txt");

    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    HTREEITEM albums = nullptr;
    for (HTREEITEM child = gui_test::TreeNext(tree, top, TVGN_CHILD); child;
         child = gui_test::TreeNext(tree, child, TVGN_NEXT)) {
        if (gui_test::FileNameOf(gui_test::TreeEntryOf(tree, child).path) == L"albums") albums = child;
    }
    ASSERT_TRUE(albums);
    ASSERT_TRUE(gui_test::SelectFolder(tree, albums));
    rows = gui_test::ListRows(list);
    std::vector<std::wstring> names;
    for (const gui_test::ListRow& row : rows) names.push_back(gui_test::FileNameOf(row.path));
    EXPECT_EQ(Sorted(names), (std::vector<std::wstring>{L"one.mp3", L"two.mp3"}));
}

}  // namespace
