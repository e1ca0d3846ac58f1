// The folder tree: item-ID lists, the root, expansion of real folders
// against the shell's own answers for each subfolder, changes seen after
// collapsing, expansions cancelled while their subfolders arrive, the list
// that a selection fills, and the item-ID lists freed.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browse_helpers.h"
#include "fake_shell_folder.h"
#include "gui_harness.h"
#include "malloc_spy.h"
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
    EXPECT_EQ(entry.image, SystemIconIndex(SHGFI_SMALLICON, desktopList.get()));
    EXPECT_EQ(entry.selectedImage, SystemIconIndex(SHGFI_OPENICON, desktopList.get()));
}

// Expands an item as the program does and waits until every subfolder is in.
bool ExpandAndWait(HWND tree, HTREEITEM item) {
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    return gui_test::PumpUntil([] { return !Shell().folders->busy(); }, 3000);
}

// The children as the tree shows them once the answers asked for while
// drawing them (icons looked up on a worker) have come.
std::vector<TreeEntry> ShownChildren(HWND tree, HTREEITEM item) {
    TreeChildren(tree, item);  // asks, as drawing them does
    EXPECT_TRUE(gui_test::PumpUntil([] { return !Shell().folders->busy(); }, 3000));
    return TreeChildren(tree, item);
}

// Waits until no worker of the tree or the list runs and nothing they
// posted waits.
bool WaitForWorkers() {
    const bool ended = gui_test::PumpUntil(
        [] {
            return RunningShellWorkers() == 0 && !Shell().folders->busy() && !Shell().files->busy();
        },
        3000);
    gui_test::PumpPending();
    return ended;
}

// Selects `item` and presses a key in the tree as the user would.
void PressOn(HWND tree, HTREEITEM item, WPARAM key) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageW(tree, WM_KEYDOWN, key, 0);
    SendMessageW(tree, WM_KEYUP, key, 0);
}

// The texts of an item's children, read through the tree.
std::vector<std::wstring> ChildTexts(HWND tree, HTREEITEM item) {
    std::vector<std::wstring> texts;
    for (HTREEITEM child = gui_test::TreeNext(tree, item, TVGN_CHILD); child;
         child = gui_test::TreeNext(tree, child, TVGN_NEXT)) {
        wchar_t text[260] = {};
        TVITEMW data = {};
        data.mask = TVIF_TEXT;
        data.hItem = child;
        data.pszText = text;
        data.cchTextMax = 260;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        texts.push_back(text);
    }
    return texts;
}

bool HasChild(HWND tree, HTREEITEM item) {
    return gui_test::TreeNext(tree, item, TVGN_CHILD) != nullptr;
}

// Dispatches one message at a time until the item has a child: the window
// has handled one batch of subfolders, no more.
bool PumpUntilFirstChild(HWND tree, HTREEITEM item) {
    for (int round = 0; round < 3000 && !HasChild(tree, item); ++round) {
        MSG message = {};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
    return HasChild(tree, item);
}

// The window does not wait for the worker, the worker hands over each
// subfolder as it finds it, and the window inserts a hundred or so at a
// time: an expansion that goes on while a test acts.
constexpr ExpansionTiming kEverythingAtOnce{0, 0, 0, 0};
// The same, but the worker hands over the whole folder at once: the window
// has most of it still to insert.
constexpr ExpansionTiming kWholeFolderFewAtATime{0, 60000, 0, 0};

bool InLogicalOrder(const std::vector<std::wstring>& names) {
    return std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return StrCmpLogicalW(a.c_str(), b.c_str()) < 0;
    });
}

// What the shell says about one subfolder, asked about it alone.
struct ShellAnswer {
    std::wstring name;
    std::wstring path;
    int icon;
    int openIcon;
    int children;
};

// The folder's subfolders as the shell enumerates them, each asked about
// itself; `byName`: in Explorer's order of names.
std::vector<ShellAnswer> AskTheShell(PCIDLIST_ABSOLUTE folderList, bool byName) {
    std::vector<ShellAnswer> answers;
    const ComPtr<IShellFolder> folder = BindToFolder(folderList);
    ComPtr<IEnumIDList> items;
    if (!folder || FAILED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.put())) || !items) {
        return answers;
    }
    PITEMID_CHILD next = nullptr;
    ULONG fetched = 0;
    while (items->Next(1, &next, &fetched) == S_OK && fetched == 1) {
        const ItemIdListPtr child(next);
        const ItemIdListPtr absolute(ConcatItemIdLists(folderList, child.get()));
        SFGAOF attributes = SFGAO_HASSUBFOLDER;
        PCUITEMID_CHILD asked = child.get();
        if (FAILED(folder->GetAttributesOf(1, &asked, &attributes))) attributes = 0;
        answers.push_back(ShellAnswer{DisplayNameOf(folder.get(), child.get(), SHGDN_NORMAL),
                                      ParsingPathOf(absolute.get()),
                                      SystemIconIndex(SHGFI_SMALLICON, absolute.get()),
                                      SystemIconIndex(SHGFI_OPENICON, absolute.get()),
                                      (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0});
    }
    if (byName) {
        std::stable_sort(answers.begin(), answers.end(), [](const auto& a, const auto& b) {
            return StrCmpLogicalW(a.name.c_str(), b.name.c_str()) < 0;
        });
    }
    return answers;
}

class FolderTreeOnDisk : public ::testing::Test {
  protected:
    // music: folders of every kind the tree meets, and files it leaves out.
    void SetUp() override {
        ASSERT_EQ(gui_test::PrepareProgram(), nullptr);  // COM for the shortcut
        top_ = folder_.path() / L"music";
        fs::create_directories(top_ / L"albums" / L"2006");
        for (const wchar_t* name :
             {L"singles", L"Disc 10", L"Disc 9", L"secret", L"archive", L"custom"}) {
            fs::create_directories(top_ / name);
        }
        ASSERT_TRUE(
            SetFileAttributesW((top_ / L"secret").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(
            SetFileAttributesW((top_ / L"archive").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
        // A folder with an icon of its own, as the shell customises one.
        std::ofstream(top_ / L"custom" / L"desktop.ini")
            << "[.ShellClassInfo]\r\nIconResource=C:\\windows\\system32\\shell32.dll,-8\r\n";
        ASSERT_TRUE(
            SetFileAttributesW((top_ / L"custom").wstring().c_str(), FILE_ATTRIBUTE_SYSTEM));
        gui_test::WriteBytes(top_ / L"notes.txt", 10);
        ASSERT_TRUE(gui_test::MakeShortcut(top_ / L"albums.lnk", top_ / L"albums"));
        gui_test::WriteBytes(top_ / L"albums" / L"one.mp3", 10);
        gui_test::WriteBytes(top_ / L"albums" / L"two.mp3", 20);
    }

    HTREEITEM Child(HWND tree, HTREEITEM parent, const std::wstring& fileName) const {
        for (HTREEITEM child = gui_test::TreeNext(tree, parent, TVGN_CHILD); child;
             child = gui_test::TreeNext(tree, child, TVGN_NEXT)) {
            if (gui_test::FileNameOf(gui_test::TreeEntryOf(tree, child).path) == fileName) {
                return child;
            }
        }
        return nullptr;
    }

    testing_files::TempDir folder_;
    fs::path top_;
};

// Where an expansion is tried: a folder of the file system (shown in
// Explorer's order of names), the desktop and "My Computer" (shown in the
// shell's own order).
enum class Place { kFolderOnDisk, kDesktop, kMyComputer };

struct ShownCase {
    const char* name;
    Place place;
};

class FolderTreeShows : public FolderTreeOnDisk, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(FolderTreeShows, EverySubfolderAsTheShellGivesIt) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    HTREEITEM item = nullptr;
    ItemIdListPtr list;
    switch (GetParam().place) {
        case Place::kFolderOnDisk:
            list = gui_test::ItemIdListOfPath(top_.wstring());
            item = gui_test::InsertListAtTop(tree, list);
            break;
        case Place::kDesktop:
            item = gui_test::TreeNext(tree, nullptr, TVGN_ROOT);
            break;
        case Place::kMyComputer: {
            PIDLIST_ABSOLUTE drives = nullptr;
            ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)));
            list.reset(drives);
            item = gui_test::InsertListAtTop(tree, list);
            break;
        }
    }
    ASSERT_TRUE(item);
    // Nothing is enumerated before the expansion.
    EXPECT_TRUE(TreeChildren(tree, item).empty());

    ASSERT_TRUE(ExpandAndWait(tree, item));
    const std::vector<ShellAnswer> expected =
        AskTheShell(list.get(), GetParam().place == Place::kFolderOnDisk);
    const std::vector<TreeEntry> shown = ShownChildren(tree, item);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(shown[i].text, expected[i].name);
        EXPECT_EQ(shown[i].path, expected[i].path);
        EXPECT_TRUE(shown[i].hasList);
        EXPECT_EQ(shown[i].image, expected[i].icon);
        EXPECT_EQ(shown[i].selectedImage, expected[i].openIcon);
        EXPECT_EQ(shown[i].children, expected[i].children);
    }
    if (GetParam().place == Place::kFolderOnDisk) {
        // No file, no shortcut to a folder, no hidden folder.
        EXPECT_EQ(FileNamesOf(shown),
                  (std::vector<std::wstring>{L"albums", L"archive", L"custom", L"Disc 9",
                                             L"Disc 10", L"singles"}));
    }
}

const ShownCase kShownCases[] = {
    {"FolderOnDisk", Place::kFolderOnDisk},
    {"Desktop", Place::kDesktop},
    {"MyComputer", Place::kMyComputer},
};

INSTANTIATE_TEST_SUITE_P(Places, FolderTreeShows, ::testing::ValuesIn(kShownCases),
                         [](const auto& param) { return std::string(param.param.name); });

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

TEST_F(FolderTreeOnDisk, ShowsTheChangesMadeMeanwhileAfterCollapseAndExpand) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);

    PressOn(tree, top, VK_RIGHT);
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(FileNamesOf(TreeChildren(tree, top)),
              (std::vector<std::wstring>{L"albums", L"archive", L"custom", L"Disc 9", L"Disc 10",
                                         L"singles"}));

    fs::create_directories(top_ / L"Disc 2");
    fs::remove(top_ / L"singles");
    // Nothing watches the disk: the expanded item stays as it was.
    EXPECT_EQ(TreeChildren(tree, top).size(), 6u);

    PressOn(tree, top, VK_LEFT);
    EXPECT_TRUE(TreeChildren(tree, top).empty());
    EXPECT_EQ(gui_test::TreeEntryOf(tree, top).children, 1);

    PressOn(tree, top, VK_RIGHT);
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(FileNamesOf(TreeChildren(tree, top)),
              (std::vector<std::wstring>{L"albums", L"archive", L"custom", L"Disc 2", L"Disc 9",
                                         L"Disc 10"}));
}

TEST_F(FolderTreeOnDisk, SelectingAFolderListsItsFilesAfresh) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HWND list = window.list();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);

    ASSERT_TRUE(gui_test::SelectFolder(tree, top));
    std::vector<gui_test::ListRow> rows = gui_test::ListRows(list);
    std::vector<std::wstring> names;
    for (const gui_test::ListRow& row : rows) names.push_back(gui_test::FileNameOf(row.path));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"albums.lnk", L"notes.txt"}));

    ASSERT_TRUE(ExpandAndWait(tree, top));
    const HTREEITEM albums = Child(tree, top, L"albums");
    ASSERT_TRUE(albums);
    ASSERT_TRUE(gui_test::SelectFolder(tree, albums));
    rows = gui_test::ListRows(list);
    names.clear();
    for (const gui_test::ListRow& row : rows) names.push_back(gui_test::FileNameOf(row.path));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"one.mp3", L"two.mp3"}));
}

TEST_F(FolderTreeOnDisk, FreesEveryItemIdList) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);
    static gui_test::LiveBlocks spy;
    ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);

    // Expanded, drawn and collapsed, a subfolder expanded too.
    const auto round = [&] {
        ASSERT_TRUE(ExpandAndWait(tree, top));
        ShownChildren(tree, top);
        const HTREEITEM albums = Child(tree, top, L"albums");
        ASSERT_TRUE(albums);
        ASSERT_TRUE(ExpandAndWait(tree, albums));
        PressOn(tree, top, VK_LEFT);
        ASSERT_FALSE(HasChild(tree, top));
        ASSERT_TRUE(WaitForWorkers());
    };
    round();  // what the shell keeps once is kept by now
    const std::size_t alive = spy.live();
    const long allocated = spy.allocations();
    round();
    round();
    EXPECT_GT(spy.allocations() - allocated, 20) << "the rounds use the shell allocator";
    EXPECT_EQ(spy.live(), alive);
    CoRevokeMallocSpy();
}

// A folder large enough that its subfolders arrive in many batches.
class FolderTreeLong : public ::testing::Test {
  protected:
    static constexpr int kFolders = 1000;

    void SetUp() override {
        top_ = folder_.path() / L"artists";
        fs::create_directories(top_);
        for (int n = 1; n <= kFolders; ++n) {
            fs::create_directory(top_ / (L"Artist " + std::to_wstring(n)));
        }
    }

    testing_files::TempDir folder_;
    fs::path top_;
};

// When the user ends an expansion whose subfolders are still arriving: the
// tree shows none of them and every item-ID list found is freed.
struct CancelCase {
    const char* name;
    bool afterFirstItems;  // false: before any subfolder showed
    bool byCollapsing;     // false: by selecting a folder outside it
    ExpansionTiming timing;
};

class FolderTreeCancel : public FolderTreeLong, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FolderTreeCancel, LeavesNoStrayItemAndExpandsAfreshLater) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);
    const auto selectRoot = [&] {
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET,
                     reinterpret_cast<LPARAM>(gui_test::TreeNext(tree, nullptr, TVGN_ROOT)));
    };
    static gui_test::LiveBlocks spy;
    ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);
    // Once expanded and collapsed: what the shell keeps once is kept by now.
    ASSERT_TRUE(ExpandAndWait(tree, top));
    PressOn(tree, top, VK_LEFT);
    selectRoot();
    ASSERT_TRUE(WaitForWorkers());
    const std::size_t alive = spy.live();

    Shell().folders->SetTiming(GetParam().timing);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    if (GetParam().afterFirstItems) {
        ASSERT_TRUE(PumpUntilFirstChild(tree, top));
    }
    // Selecting the folder itself goes on with its expansion.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(top));
    ASSERT_TRUE(Shell().folders->busy()) << "the expansion is still going";
    if (GetParam().byCollapsing) {
        PressOn(tree, top, VK_LEFT);
    }
    selectRoot();
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_FALSE(HasChild(tree, top));
    const TreeEntry entry = gui_test::TreeEntryOf(tree, top);
    EXPECT_EQ(entry.state & TVIS_EXPANDED, 0u);
    EXPECT_EQ(entry.children, 1);
    // Every list found, inserted or not, is freed.
    EXPECT_EQ(spy.live(), alive);
    CoRevokeMallocSpy();

    // The next expansion shows every subfolder once, in order.
    Shell().folders->SetTiming(ExpansionTiming{});
    ASSERT_TRUE(ExpandAndWait(tree, top));
    const std::vector<std::wstring> names = ChildTexts(tree, top);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kFolders));
    EXPECT_EQ(names.front(), L"Artist 1");
    EXPECT_EQ(names[1], L"Artist 2");
    EXPECT_EQ(names.back(), L"Artist " + std::to_wstring(kFolders));
    EXPECT_TRUE(InLogicalOrder(names));
}

const CancelCase kCancelCases[] = {
    {"SelectElsewhereAtOnce", false, false, kEverythingAtOnce},
    {"SelectElsewhereWhileArriving", true, false, kEverythingAtOnce},
    {"CollapseWhileArriving", true, true, kEverythingAtOnce},
    {"CollapseWhileInserting", true, true, kWholeFolderFewAtATime},
};

INSTANTIATE_TEST_SUITE_P(Moments, FolderTreeCancel, ::testing::ValuesIn(kCancelCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FolderTreeLong, ShowsTheSubfoldersAsTheyArriveInOrder) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    const HTREEITEM top = gui_test::InsertFolderAtTop(tree, top_.wstring());
    ASSERT_TRUE(top);
    Shell().folders->SetTiming(kEverythingAtOnce);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    // Whatever has arrived is shown in order, the item expanded.
    ASSERT_TRUE(PumpUntilFirstChild(tree, top));
    ASSERT_TRUE(Shell().folders->busy());
    EXPECT_TRUE(InLogicalOrder(ChildTexts(tree, top)));
    EXPECT_NE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(top), TVIS_EXPANDED),
              0);
    ASSERT_TRUE(WaitForWorkers());
    const std::vector<std::wstring> names = ChildTexts(tree, top);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kFolders));
    EXPECT_TRUE(InLogicalOrder(names));
}

}  // namespace
