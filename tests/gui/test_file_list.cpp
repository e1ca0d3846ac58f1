// The file list: row texts, columns, the rows of a real folder, the focus
// rule and the file handed to the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/file_row_format.h"
#include "browse/shell_context_menu.h"
#include "browse_helpers.h"
#include "gui_harness.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gui_test::FindRow;
using gui_test::ListRow;
using gui_test::MainWindow;

// Only the date and time fields are filled; day of week and milliseconds stay zero.
SYSTEMTIME LocalTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// The expected texts follow bytes / 1024 + 1: nFileSizeHigh 1 is 4294967296 bytes, which is
// 4194304 + 1 = 4194305 KB, so the high word must be included.
TEST(FileFactsOf, UsesTheFull64BitSizeAndNoSizeForADirectory) {
    WIN32_FIND_DATAW file = {};
    file.nFileSizeHigh = 1;  // 4 GiB
    EXPECT_EQ(FileRowTextsOf(FileFactsOf(file)).size, L"4194305 KB");
    // A directory gets no size text but still gets a date; a default FileFacts, with nothing read,
    // gets no date either.
    file.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(FileRowTextsOf(FileFactsOf(file)).size, L"");
    EXPECT_NE(FileRowTextsOf(FileFactsOf(file)).date, L"");
    // Nothing read: no texts at all.
    EXPECT_EQ(FileRowTextsOf(FileFacts{}).date, L"");
}

TEST(ExtendedLengthPath, PrefixesOnlyPathsTooLongForThePlainCalls) {
    const std::wstring longTail(300, L'a');
    const struct {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"C:\\music\\a.mp3", L"C:\\music\\a.mp3"},
        {L"C:\\" + longTail, L"\\\\?\\C:\\" + longTail},
        {L"\\\\server\\share\\" + longTail, L"\\\\?\\UNC\\server\\share\\" + longTail},
        {L"\\\\?\\C:\\" + longTail, L"\\\\?\\C:\\" + longTail},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtendedLengthPath(c.path), c.expected);
}

TEST(FileList, HasFourColumnsFromTheStringTable) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND list = window.list();
    ASSERT_TRUE(list);
    EXPECT_EQ(gui_test::ClassNameOf(list), L"SysListView32");
    EXPECT_EQ(gui_test::WindowText(list), L"List View");
    // The list is the main window's child with control id 1.
    EXPECT_EQ(GetDlgCtrlID(list), 1);
    // The mask comparison requires these style bits and allows others; LVS_OWNERDATA means the
    // list holds no row data of its own.
    const LONG_PTR wanted = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                            LVS_SHAREIMAGELISTS | LVS_OWNERDATA;
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & wanted, wanted);
    // Several files can be selected and edited together.
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & LVS_SINGLESEL, 0);
    // The control does not sort by itself; sorting is left to the file list.
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & LVS_SORTASCENDING, 0);
    // The extended style must be exactly these two flags.
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              LVS_EX_HEADERDRAGDROP | LVS_EX_ONECLICKACTIVATE);
    // A small image list must be set so the rows can show icons.
    EXPECT_NE(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), 0);

    const struct {
        const wchar_t* header;
        int format;
    } columns[] = {
        {L"Name", LVCFMT_LEFT},
        {L"Size", LVCFMT_RIGHT},
        {L"Type", LVCFMT_LEFT},
        {L"Last Access Time", LVCFMT_LEFT},
    };
    int position = 0;
    for (const auto& expected : columns) {
        wchar_t header[64] = {};
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.pszText = header;
        column.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(position),
                                 reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(header, expected.header);
        // Each column is 120 pixels wide with the justification listed; size alone is
        // right-aligned.
        EXPECT_EQ(column.cx, 120);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, expected.format);
        ++position;
    }
    // Asking for a fifth column must fail, so there are exactly four.
    LVCOLUMNW fifth = {};
    fifth.mask = LVCF_WIDTH;
    EXPECT_FALSE(SendMessageW(list, LVM_GETCOLUMNW, 4, reinterpret_cast<LPARAM>(&fifth)));
}

class FileListOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives each test its own folder of known files under a fresh temporary directory.
        tracks_ = folder_.path() / L"tracks";
        fs::create_directories(tracks_ / L"sub");
        const struct {
            const wchar_t* name;
            std::size_t size;
        } files[] = {
            {L"zero.bin", 0}, {L"k1023.bin", 1023}, {L"k1024.bin", 1024}, {L"m1.bin", 1048576},
            {L"hidden.bin", 10},
        };
        for (const auto& file : files) gui_test::WriteBytes(tracks_ / file.name, file.size);
        // The sub folder and hidden.bin are there to show that folders and hidden files are left
        // out.
        gui_test::WriteBytes(tracks_ / L"sub" / L"inner.bin", 10);
        ASSERT_TRUE(
            SetFileAttributesW((tracks_ / L"hidden.bin").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
        // Fixed local write times give the date column known texts.
        ASSERT_TRUE(gui_test::SetLocalWriteTime((tracks_ / L"zero.bin").wstring(),
                                                LocalTime(2006, 3, 7, 9, 5, 30)));
        ASSERT_TRUE(gui_test::SetLocalWriteTime((tracks_ / L"k1023.bin").wstring(),
                                                LocalTime(2005, 12, 31, 23, 59, 59)));
    }

    // Puts the folder into the tree and selects it, which fills the list.
    static void ShowFolder(const MainWindow& window, const fs::path& folder) {
        // Inserting the folder at the top of the tree and selecting it is what fills the list.
        const HTREEITEM item = gui_test::InsertFolderAtTop(window.tree(), folder.wstring());
        ASSERT_TRUE(item);
        ASSERT_TRUE(gui_test::SelectFolder(window.tree(), item));
    }

    static void SelectRow(HWND list, int row) { gui_test::SelectOnlyRow(list, row); }

    testing_files::TempDir folder_;
    fs::path tracks_;
};

TEST_F(FileListOnDisk, ListsTheFilesWithSizeTypeAndDate) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, tracks_);
    const std::vector<ListRow> rows = gui_test::ListRows(window.list());
    // No folder, no hidden file.
    ASSERT_EQ(rows.size(), 4u);

    const struct {
        const wchar_t* name;
        const wchar_t* size;
    } expected[] = {
        {L"zero.bin", L"1 KB"}, {L"k1023.bin", L"1 KB"}, {L"k1024.bin", L"2 KB"},
        {L"m1.bin", L"1025 KB"},
    };
    for (const auto& file : expected) {
        SCOPED_TRACE(file.name);
        const ListRow* row = FindRow(rows, file.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(fs::path(row->path), tracks_ / file.name);
        const std::wstring stem = fs::path(file.name).stem().wstring();
        // The name may show with or without its extension, depending on the shell's setting; only
        // its length is printed on failure.
        EXPECT_TRUE(row->name == file.name || row->name == stem) << "name " << row->name.size();
        EXPECT_EQ(row->size, file.size);

        // The type column must match what the shell gives as the type name for that path.
        SHFILEINFOW info = {};
        ASSERT_TRUE(SHGetFileInfoW(row->path.c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME));
        EXPECT_FALSE(row->type.empty());
        EXPECT_EQ(row->type, info.szTypeName);
    }
    // Month and day have no leading zero, the hour and minute do, and seconds are dropped: 9:05:30
    // on 7 March 2006 becomes "2006-3-7 09:05".
    EXPECT_EQ(FindRow(rows, L"zero.bin")->date, L"2006-3-7 09:05");
    EXPECT_EQ(FindRow(rows, L"k1023.bin")->date, L"2005-12-31 23:59");
}

TEST_F(FileListOnDisk, GainingTheFocusSelectsTheFirstRowAndHandsItToThePanel) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    ShowFolder(window, tracks_);
    const HWND list = window.list();
    const std::vector<ListRow> rows = gui_test::ListRows(list);
    ASSERT_FALSE(rows.empty());
    // Nothing is selected before the list gains the focus.
    ASSERT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);

    const gui_test::ShowFileCapture capture;
    // Gaining the focus selects and focuses row 0 at once; handing the file to the panel comes
    // later through the message queue, hence the pumping.
    SetFocus(list);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Shell().lastFocusedPane, kListPane);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED | LVIS_FOCUSED),
              LVIS_SELECTED | LVIS_FOCUSED);

    ASSERT_TRUE(gui_test::PumpUntil([&] { return !capture.paths().empty(); }));
    // Pending messages are run so a second hand-over would show up in the check below.
    gui_test::PumpPending();
    EXPECT_EQ(capture.paths(), (std::vector<std::wstring>{rows[0].path}));
}

TEST_F(FileListOnDisk, TheFileHandedToThePanelOutlivesItsRow) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, tracks_);
    const HWND list = window.list();
    const std::vector<ListRow> rows = gui_test::ListRows(list);
    ASSERT_EQ(rows.size(), 4u);

    const gui_test::ShowFileCapture capture;
    SelectRow(list, 2);
    // The main window hands the selection on; the rows and their lists go
    // before the panel reads its message.
    MSG report = {};
    // The posted selection report is taken from the queue and dispatched here, so the main window
    // hands on row 2 before the list is emptied below.
    ASSERT_TRUE(PeekMessageW(&report, window.get(), PM_LISTSELECTION, PM_LISTSELECTION, PM_REMOVE));
    DispatchMessageW(&report);
    // Emptying the list drops its rows while the panel's message is still pending; the panel must
    // still receive row 2's path.
    Shell().files->FillFileList(nullptr);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return !capture.paths().empty(); }));
    gui_test::PumpPending();
    EXPECT_EQ(capture.paths(), (std::vector<std::wstring>{rows[2].path}));
}

TEST_F(FileListOnDisk, GainingTheFocusWithoutRowsSelectsNothing) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    // The folder with files is shown first (tracks, reached through sub\..) and the empty one
    // second, so the list goes from rows to none.
    ShowFolder(window, tracks_ / L"sub" / L"..");
    fs::create_directories(tracks_ / L"empty");
    ShowFolder(window, tracks_ / L"empty");
    const HWND list = window.list();
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);

    const gui_test::ShowFileCapture capture;
    SetFocus(list);
    gui_test::PumpPending();
    // Gaining the focus with no rows selects nothing and hands the panel nothing.
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_TRUE(capture.paths().empty());
}

TEST_F(FileListOnDisk, FindsTheRowUnderAPointOfTheMainWindow) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, tracks_);
    const HWND list = window.list();
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);

    RECT row = {};
    // LVM_GETITEMRECT reads the kind of rectangle it should return from the left field.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    // In the last column: the list's own coordinates of that point differ
    // from the main window's by the tree's width.
    POINT point = {row.right - 20, (row.top + row.bottom) / 2};
    MapWindowPoints(list, window.get(), &point, 1);
    EXPECT_EQ(ListRowAt(window.get(), list, point.x, point.y), 1);

    // Below the last row.
    RECT client = {};
    GetClientRect(list, &client);
    // Five pixels above the bottom of the list's client area, below the four rows, where ListRowAt
    // must give -1.
    POINT below = {10, client.bottom - 5};
    MapWindowPoints(list, window.get(), &below, 1);
    EXPECT_EQ(ListRowAt(window.get(), list, below.x, below.y), -1);
}

// Looks for this thread's pop-up menu from a timer, which the menu's own
// loop dispatches; counts its items and dismisses it.
class MenuProbe {
public:
    // items_ is static and shared by all probes, so it is reset here. A 1 ms thread timer is
    // started; while a pop-up menu is shown, the menu's own modal loop dispatches its ticks to
    // Tick.
    MenuProbe() {
        items_ = -1;
        ticks_ = 0;
        timer_ = SetTimer(nullptr, 0, 1, &MenuProbe::Tick);
    }
    // The timer is killed only if SetTimer gave one.
    ~MenuProbe() {
        if (timer_) KillTimer(nullptr, timer_);
    }
    MenuProbe(const MenuProbe&) = delete;
    MenuProbe& operator=(const MenuProbe&) = delete;

    // Items of the menu that was shown; -1 when none was.
    int items() const { return items_; }

private:
    // A timer callback gets no object, so Tick works only on the static members.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        ++ticks_;
        HWND menu = nullptr;
        // Walks the top-level windows of the system's pop-up menu class, "#32768", and keeps the
        // first visible one that belongs to this thread.
        while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
            if (GetWindowThreadProcessId(menu, nullptr) == GetCurrentThreadId() &&
                IsWindowVisible(menu)) {
                break;
            }
        }
        if (!menu) return;
        // MN_GETHMENU gives the menu behind the window; its item count is stored, and EndMenu
        // closes the menu as if it were dismissed without a choice.
        items_ = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)));
        EndMenu();
    }

    // Static, so the callback can reach it.
    static inline int items_ = -1;
    static inline int ticks_ = 0;
    UINT_PTR timer_ = 0;
};

TEST_F(FileListOnDisk, RightClickShowsTheShellMenuOfTheRowAndDismissingRunsNothing) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, tracks_);
    const HWND list = window.list();
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);

    RECT row = {};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
    // The point lies in row 1, 10 pixels in from its left edge, and is mapped into the main
    // window's coordinates that ListContextMenu takes.
    POINT point = {row.left + 10, (row.top + row.bottom) / 2};
    MapWindowPoints(list, window.get(), &point, 1);
    {
        // Each probe lives in its own block, so its timer is killed before the next probe starts.
        const MenuProbe probe;
        Shell().files->ListContextMenu(window.get(), point.x, point.y);
        EXPECT_GT(probe.items(), 0);
    }
    // Dismissing the menu must run no command: every file is still in place.
    for (const wchar_t* name : {L"zero.bin", L"k1023.bin", L"k1024.bin", L"m1.bin"}) {
        EXPECT_TRUE(fs::exists(tracks_ / name)) << "after dismissing the menu";
    }

    RECT client = {};
    GetClientRect(list, &client);
    POINT below = {10, client.bottom - 5};
    MapWindowPoints(list, window.get(), &below, 1);
    {
        const MenuProbe probe;
        Shell().files->ListContextMenu(window.get(), below.x, below.y);
        // Pending messages are pumped so that any menu would have met a timer tick before items()
        // is read.
        gui_test::PumpPending();
        EXPECT_EQ(probe.items(), -1);
    }
}

TEST(ShellContextMenu, ShowsNothingForTheDesktopRoot) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const MenuProbe probe;
    // A null item list stands for the desktop root, for which no menu is shown.
    ShellContextMenu(10, 10, nullptr, window.get());
    gui_test::PumpPending();
    EXPECT_EQ(probe.items(), -1);
}

TEST(FileRowTextsAt, ReadsAFileWhosePathIsLongerThanMaxPath) {
    const testing_files::TempDir folder;
    std::vector<std::wstring> directories;
    std::wstring path = folder.path().wstring();
    // Components of 60 characters are added until the path is at least MAX_PATH + 40, that is 300
    // characters, so each directory is created through its extended-length form.
    while (path.size() < MAX_PATH + 40) {
        path += L"\\" + std::wstring(60, L'd');
        ASSERT_TRUE(CreateDirectoryW(ExtendedLengthPath(path).c_str(), nullptr));
        directories.push_back(path);
    }
    const std::wstring file = path + L"\\long.bin";
    // 2048 bytes gives 2048 / 1024 + 1 = 3, so the expected text is "3 KB".
    gui_test::WriteBytes(fs::path(ExtendedLengthPath(file)), 2048);

    const FileRowTexts texts = FileRowTextsAt(file);
    EXPECT_EQ(texts.size, L"3 KB");
    EXPECT_FALSE(texts.date.empty());

    // The folder's own clean-up stops at MAX_PATH.
    DeleteFileW(ExtendedLengthPath(file).c_str());
    // The directories are removed deepest first, since each must be empty before it can go.
    for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
        RemoveDirectoryW(ExtendedLengthPath(*it).c_str());
    }
}

TEST(FileRowTextsAt, GivesNoTextsForAMissingFile) {
    const testing_files::TempDir folder;
    // A file that does not exist gives an empty size and an empty date.
    const FileRowTexts texts = FileRowTextsAt((folder.path() / L"missing.bin").wstring());
    EXPECT_EQ(texts.size, L"");
    EXPECT_EQ(texts.date, L"");
}

}  // namespace
