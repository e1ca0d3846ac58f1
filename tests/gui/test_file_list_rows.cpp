// The rows of the owner-data file list: what each row shows against the
// shell's answers for that file, sorting by each column, another folder
// selected while one is being listed, item-ID lists freed when folders
// change, typing a name, and a folder that is gone.
#include <gtest/gtest.h>
#include <objidl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/file_row_format.h"
#include "browse_helpers.h"
#include "gui_harness.h"
#include "malloc_spy.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using gui_test::ListRow;
using gui_test::MainWindow;

// WM_GETTEXT copies at most 256 characters, including the terminating null.
std::wstring StatusText(HWND statusBar) {
    wchar_t text[256] = {};
    SendMessageW(statusBar, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
}

// Failures here are recorded with EXPECT so the tree item is still returned; the caller can select
// it again later.
HTREEITEM ShowFolder(const MainWindow& window, const fs::path& folder) {
    const HTREEITEM item = gui_test::InsertFolderAtTop(window.tree(), folder.wstring());
    EXPECT_TRUE(item);
    EXPECT_TRUE(gui_test::SelectFolder(window.tree(), item));
    return item;
}

void SelectRow(HWND list, int row) {
    gui_test::SelectOnlyRow(list, row);
}

// Searching from -1 gives the first selected row in the order shown, or -1 when none is selected.
int SelectedRow(HWND list) {
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The names come from the rows' paths, not from the name column, which may show a name without its
// extension.
std::vector<std::wstring> FileNames(const std::vector<ListRow>& rows) {
    std::vector<std::wstring> names;
    for (const ListRow& row : rows) names.push_back(gui_test::FileNameOf(row.path));
    return names;
}

// The running test program's own path, copied into the folder as tool.exe.
fs::path ThisProgram() {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    return module;
}

// What the shell says of one file when asked about that file alone.
struct ShellAnswers {
    // Each field holds the shell's text for one column, asked about this file alone.
    std::wstring name, size, type, date;
    // The icon stays -1 unless the shell gives an index.
    int icon = -1;
};

// Builds the file's item ID list and binds to its parent folder to get the child's own ID. The
// name comes from that parent, and the size, date, type and icon from the full list. Any failure
// returns the empty answers, so the row comparisons fail instead of passing on nothing.
ShellAnswers AskTheShellAbout(const fs::path& file) {
    ShellAnswers answers;
    const ItemIdListPtr item = gui_test::ItemIdListOfPath(file.wstring());
    if (!item) return answers;
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (FAILED(SHBindToParent(item.get(), IID_IShellFolder, parent.putVoid(), &last)))
        return answers;
    answers.name = DisplayNameOf(parent.get(), last, SHGDN_NORMAL);
    const FileRowTexts texts = FormatFileRow(item.get());
    answers.size = texts.size;
    answers.date = texts.date;
    answers.type = TypeNameOf(item.get());
    answers.icon = SystemIconIndex(SHGFI_SMALLICON, item.get());
    return answers;
}

class FileListRows : public ::testing::Test {
  protected:
    void SetUp() override {
        // PrepareProgram must return null; it sets up the COM that MakeShortcut needs.
        ASSERT_EQ(gui_test::PrepareProgram(), nullptr);  // COM for the shortcut
        mixed_ = folder_.path() / L"mixed";
        // The two sub folders, a hidden file and one file of each other kind (mp3 in two cases,
        // text, no extension, program, shortcut) cover what the list must leave out and what it
        // must show.
        fs::create_directories(mixed_ / L"sub");
        fs::create_directories(mixed_ / L"more");
        gui_test::WriteBytes(mixed_ / L"song.mp3", 10);
        gui_test::WriteBytes(mixed_ / L"Second Song.MP3", 3000);
        gui_test::WriteBytes(mixed_ / L"notes.txt", 1024);
        gui_test::WriteBytes(mixed_ / L"README", 5);
        gui_test::WriteBytes(mixed_ / L"hidden.txt", 5);
        gui_test::WriteBytes(mixed_ / L"sub" / L"inner.mp3", 5);
        ASSERT_TRUE(
            SetFileAttributesW((mixed_ / L"hidden.txt").wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(CopyFileW(ThisProgram().wstring().c_str(),
                              (mixed_ / L"tool.exe").wstring().c_str(), FALSE));
        // The shortcut points at notes.txt in the same folder.
        ASSERT_TRUE(gui_test::MakeShortcut(mixed_ / L"notes.lnk", mixed_ / L"notes.txt"));
    }

    testing_files::TempDir folder_;
    fs::path mixed_;
};

// The user's choice whether the shell hides known extensions, set for the
// object's life and put back afterwards.
class HiddenExtensions {
public:
    // Reads the current DWORD first and notes whether there was one, then writes the wanted value
    // for the test.
    explicit HiddenExtensions(DWORD hide) {
        DWORD size = sizeof(old_);
        had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &old_,
                            &size) == ERROR_SUCCESS;
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &hide, sizeof(hide));
    }
    // Puts back the old value, or deletes the value if there was none before.
    ~HiddenExtensions() {
        if (had_) {
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &old_, sizeof(old_));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
        }
        // To disk now: a Wine server that is killed saves nothing more.
        RegFlushKey(HKEY_CURRENT_USER);
    }
    HiddenExtensions(const HiddenExtensions&) = delete;
    HiddenExtensions& operator=(const HiddenExtensions&) = delete;

private:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    static constexpr const wchar_t* kValue = L"HideFileExt";
    bool had_ = false;
    DWORD old_ = 0;
};

// The parameter is the HideFileExt value: 0 shows known extensions, 1 hides them.
class FileListRowNames : public FileListRows, public ::testing::WithParamInterface<DWORD> {};

// With extensions shown and hidden: the names come from one file of each
// kind, the types and icons from one file of each kind or from the file.
TEST_P(FileListRowNames, ShowWhatTheShellSaysOfEachFileAlone) {
    // The setting is made before the window exists and is kept until the end of the test.
    const HiddenExtensions setting(GetParam());
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, mixed_);
    const HWND list = window.list();
    const std::vector<ListRow> rows = gui_test::ListRows(list);
    std::vector<std::wstring> names = FileNames(rows);
    // std::sort orders by code unit, so capitals come first: "README" and "Second Song.MP3" sort
    // ahead of "notes.lnk".
    std::sort(names.begin(), names.end());
    // No folder, no hidden file.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"README", L"Second Song.MP3", L"notes.lnk",
                                                L"notes.txt", L"song.mp3", L"tool.exe"}));
    // The status bar counts the six rows shown.
    EXPECT_EQ(StatusText(window.statusBar()), L"6 files");

    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].path);
        const ShellAnswers shell = AskTheShellAbout(rows[row].path);
        // Every column must match the shell's answer for the file asked about alone.
        EXPECT_EQ(rows[row].name, shell.name);
        EXPECT_EQ(rows[row].size, shell.size);
        EXPECT_EQ(rows[row].type, shell.type);
        EXPECT_EQ(rows[row].date, shell.date);
        EXPECT_EQ(gui_test::ListIcon(list, static_cast<int>(row)), shell.icon);
        EXPECT_FALSE(rows[row].name.empty());
        EXPECT_FALSE(rows[row].size.empty());
        EXPECT_FALSE(rows[row].date.empty());
    }
    const ListRow* song = gui_test::FindRow(rows, L"song.mp3");
    ASSERT_NE(song, nullptr);
    // With extensions hidden, song.mp3 is shown as "song".
    EXPECT_EQ(song->name, GetParam() ? L"song" : L"song.mp3");
}

// Runs the names test with extensions shown (0) and hidden (1).
INSTANTIATE_TEST_SUITE_P(HideFileExt, FileListRowNames, ::testing::Values(0u, 1u));

TEST_F(FileListRows, TypingTheStartOfANameSelectsItsRow) {
    const MainWindow window(900, 600, gui_test::Focus::kTaken);
    ShowFolder(window, mixed_);
    const HWND list = window.list();
    SetFocus(list);
    const gui_test::ShowFileCapture capture;
    // The character 't', with a repeat count of 1, is the start of only one name in the folder,
    // tool.exe.
    SendMessageW(list, WM_CHAR, L't', 1);
    // The row is handed to the panel through the queue, so the test pumps until a path arrives
    // before reading the selection.
    ASSERT_TRUE(gui_test::PumpUntil([&] { return !capture.paths().empty(); }));
    const int selected = SelectedRow(list);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(gui_test::FileNameOf(gui_test::ListRows(list)[selected].path), L"tool.exe");
    EXPECT_EQ(gui_test::FileNameOf(capture.paths().back()), L"tool.exe");
}

TEST_F(FileListRows, AFolderThatIsGoneShowsNoRows) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HTREEITEM mixed = ShowFolder(window, mixed_);
    // The list watches the folder it shows, which holds that folder open:
    // where a folder held open stays until it is let go (Wine, older
    // Windows), its parent could not be removed meanwhile.
    const fs::path other = folder_.path() / L"other";
    // Showing a second folder first makes the list stop watching mixed_, so mixed_ can be removed.
    fs::create_directories(other);
    gui_test::WriteBytes(other / L"one.mp3", 5);
    ShowFolder(window, other);
    ASSERT_EQ(SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0), 1);
    fs::remove_all(mixed_);
    // Selecting the removed folder's tree item must give an empty list and "0 files".
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), mixed));
    EXPECT_EQ(SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(StatusText(window.statusBar()), L"0 files");
}

// Sorting: names in the shell's logical order (numbers by value, case
// ignored), sizes by bytes, types by text, dates by time; equal keys by name.
struct SortCase {
    // The column clicked: 0 name, 1 size, 2 type, 3 date.
    int column;
    int clicks;                       // 1: ascending, 2: descending
    std::vector<std::wstring> files;  // empty: by type, worked out from the shell's type names
};

class FileListSort : public ::testing::TestWithParam<SortCase> {
  protected:
    // The SYSTEMTIME fields are year, month, day of week, day, hour, minute, second and
    // milliseconds, so {2006, 3, 0, 7, 9, 5, 0, 0} is 7 March 2006 at 09:05. "track 9" and "track
    // 10" test number order, "Track 1" tests case, and the two 100-byte files test ties broken by
    // name.
    void SetUp() override {
        const struct {
            const wchar_t* name;
            std::size_t size;
            SYSTEMTIME written;
        } files[] = {
            {L"track 10.mp3", 3000, {2006, 3, 0, 7, 9, 5, 0, 0}},
            {L"track 9.mp3", 100, {2007, 1, 0, 1, 12, 0, 0, 0}},
            {L"Track 1.txt", 5000, {2005, 12, 0, 31, 23, 59, 0, 0}},
            {L"alpha.txt", 100, {2006, 6, 0, 6, 6, 6, 0, 0}},
            {L"zeta.dat", 2048, {2004, 2, 0, 1, 0, 7, 0, 0}},
        };
        for (const auto& file : files) {
            gui_test::WriteBytes(folder_.path() / file.name, file.size);
            ASSERT_TRUE(
                gui_test::SetLocalWriteTime((folder_.path() / file.name).wstring(), file.written));
        }
    }

    // Sends a button press and release at the middle of the column's header item.
    static void ClickHeader(HWND list, int column) {
        const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        RECT rect = {};
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&rect));
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
    }

    // Only the sort-arrow flags of the header item are kept.
    static int ArrowOf(HWND list, int column) {
        const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&item));
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }

    // The rows by type: type names in the logical order, equal ones by name.
    static std::vector<std::wstring> ByType(std::vector<ListRow> rows, bool descending) {
        std::sort(rows.begin(), rows.end(), [descending](const ListRow& a, const ListRow& b) {
            int order = StrCmpLogicalW(a.type.c_str(), b.type.c_str());
            if (descending) order = -order;
            if (order == 0) order = StrCmpLogicalW(a.name.c_str(), b.name.c_str());
            return order < 0;
        });
        return FileNames(rows);
    }

    testing_files::TempDir folder_;
};

TEST_P(FileListSort, ByColumnBothWaysKeepingTheSelectedFile) {
    const SortCase& sort = GetParam();
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, folder_.path());
    const HWND list = window.list();
    const std::vector<ListRow> before = gui_test::ListRows(list);
    ASSERT_EQ(before.size(), 5u);

    const gui_test::ShowFileCapture capture;
    // track 9.mp3 is found among the rows in their unsorted order and selected before any sort.
    const auto chosen = std::find_if(before.begin(), before.end(), [](const ListRow& row) {
        return gui_test::FileNameOf(row.path) == L"track 9.mp3";
    });
    SelectRow(list, static_cast<int>(chosen - before.begin()));
    // Selecting it hands exactly one path to the panel.
    ASSERT_TRUE(gui_test::PumpUntil([&] { return capture.paths().size() == 1; }));

    // One click sorts ascending and a second sorts descending; the list is waited for after each.
    for (int click = 0; click < sort.clicks; ++click) {
        ClickHeader(list, sort.column);
        ASSERT_TRUE(gui_test::WaitForList());
    }
    const std::vector<ListRow> after = gui_test::ListRows(list);
    const bool descending = sort.clicks == 2;
    EXPECT_EQ(FileNames(after), sort.files.empty() ? ByType(before, descending) : sort.files);
    for (int column = 0; column < 4; ++column) {
        // Only the sorted column shows an arrow, down when descending and up when ascending.
        const int arrow = column != sort.column ? 0 : descending ? HDF_SORTDOWN : HDF_SORTUP;
        EXPECT_EQ(ArrowOf(list, column), arrow) << "column " << column;
    }

    // The selected file is still the selected one, and the panel is not
    // handed it again.
    ASSERT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(gui_test::FileNameOf(after[SelectedRow(list)].path), L"track 9.mp3");
    gui_test::PumpPending();
    // Still one path: sorting must not hand the kept selection to the panel again.
    EXPECT_EQ(capture.paths().size(), 1u);

    // Another row chosen in the sorted list hands its own file to the panel.
    const int other = SelectedRow(list) == 0 ? 1 : 0;
    SelectRow(list, other);
    ASSERT_TRUE(gui_test::PumpUntil([&] { return capture.paths().size() == 2; }));
    EXPECT_EQ(fs::path(capture.paths()[1]), fs::path(after[other].path));
}

namespace {

// The names of the selected rows, in the order shown.
std::vector<std::wstring> SelectedNames(HWND list) {
    const std::vector<ListRow> rows = gui_test::ListRows(list);
    std::vector<std::wstring> names;
    // Each search starts after the previous selected row, beginning at -1, so the names come in
    // the order shown until none is left.
    for (int view = -1;;) {
        view = static_cast<int>(
            SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(view), LVNI_SELECTED));
        if (view < 0) break;
        names.push_back(gui_test::FileNameOf(rows[static_cast<std::size_t>(view)].path));
    }
    return names;
}

// Shift is set in this thread's keyboard state as well as in the message flags, and cleared
// afterwards so later input is not shifted.
void ClickRow(HWND list, int row, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    RECT rect = {};
    // The click goes 4 pixels into the row's label, at its middle height.
    rect.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), at);
    SendMessageW(list, WM_LBUTTONUP, shift ? MK_SHIFT : 0, at);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

}  // namespace

// Shift+click selects a range (an owner-data list tells of it at once);
// sorting keeps every selected file selected, and hands the panel nothing.
TEST_F(FileListSort, ARangeOfRowsIsHandedOnceAndKeptAcrossASort) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ShowFolder(window, folder_.path());
    const HWND list = window.list();
    // Sorted by name ascending, the rows are alpha.txt, Track 1.txt, track 9.mp3, track 10.mp3 and
    // zeta.dat, so rows 1 to 3 are the three tracks.
    ClickHeader(list, 0);
    ASSERT_TRUE(gui_test::WaitForList());
    ClickRow(list, 1, false);
    // Shift-clicking row 3 after clicking row 1 selects rows 1 to 3.
    ClickRow(list, 3, true);
    gui_test::PumpPending();
    const std::vector<std::wstring> range = {L"Track 1.txt", L"track 9.mp3", L"track 10.mp3"};
    EXPECT_EQ(SelectedNames(list), range);
    // The panel was handed these three files.
    std::vector<std::size_t> handed = Shell().handed.rows;
    std::vector<std::size_t> selected = Shell().files->SelectedRows();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(handed, selected);

    // After the descending sort the same three files stay selected, shown in the reverse order.
    ClickHeader(list, 0);  // descending
    ASSERT_TRUE(gui_test::WaitForList());
    EXPECT_EQ(SelectedNames(list),
              (std::vector<std::wstring>{L"track 10.mp3", L"track 9.mp3", L"Track 1.txt"}));
    MSG report = {};
    // The sort must post no selection report and leave the handed rows as they were.
    EXPECT_FALSE(PeekMessageW(&report, window.get(), PM_LISTSELECTION, PM_LISTSELECTION, PM_NOREMOVE));
    EXPECT_EQ(Shell().handed.rows, handed);
}

// The type cases have no fixed list; ByType works out their order from the shell's type names.
INSTANTIATE_TEST_SUITE_P(
    Columns, FileListSort,
    ::testing::Values(
        SortCase{
            0, 1, {L"alpha.txt", L"Track 1.txt", L"track 9.mp3", L"track 10.mp3", L"zeta.dat"}},
        SortCase{
            0, 2, {L"zeta.dat", L"track 10.mp3", L"track 9.mp3", L"Track 1.txt", L"alpha.txt"}},
        SortCase{
            1, 1, {L"alpha.txt", L"track 9.mp3", L"zeta.dat", L"track 10.mp3", L"Track 1.txt"}},
        SortCase{
            1, 2, {L"Track 1.txt", L"track 10.mp3", L"zeta.dat", L"alpha.txt", L"track 9.mp3"}},
        SortCase{2, 1, {}}, SortCase{2, 2, {}},
        SortCase{
            3, 1, {L"zeta.dat", L"Track 1.txt", L"track 10.mp3", L"alpha.txt", L"track 9.mp3"}},
        SortCase{
            3, 2, {L"track 9.mp3", L"alpha.txt", L"track 10.mp3", L"Track 1.txt", L"zeta.dat"}}));

// Another folder selected while a large one is still being listed: when
// nothing of it was taken yet, and when its first rows are shown.
class FileListSwitch : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        large_ = folder_.path() / L"large";
        small_ = folder_.path() / L"small";
        fs::create_directories(large_);
        fs::create_directories(small_);
        // 1500 empty files keep the large folder's worker busy long enough to switch folders in
        // the middle of it.
        for (int n = 0; n < 1500; ++n) {
            gui_test::WriteBytes(large_ / (L"large" + std::to_wstring(n) + L".mp3"), 0);
        }
        for (const wchar_t* name : {L"one.mp3", L"two.mp3", L"three.txt"}) {
            gui_test::WriteBytes(small_ / name, 1);
        }
    }

    testing_files::TempDir folder_;
    fs::path large_;
    fs::path small_;
};

TEST_P(FileListSwitch, ShowsOnlyTheFilesOfTheFolderSelectedLast) {
    const bool waitForFirstRows = GetParam();
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HTREEITEM large = gui_test::InsertFolderAtTop(window.tree(), large_.wstring());
    const HTREEITEM small = gui_test::InsertFolderAtTop(window.tree(), small_.wstring());
    ASSERT_TRUE(large && small);
    const HWND list = window.list();

    // The large folder is selected by message, without waiting for the list.
    SendMessageW(window.tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(large));
    // When the parameter is true, the test waits up to 3000 ms for the first rows of the large
    // folder to appear.
    if (waitForFirstRows) {
        ASSERT_TRUE(gui_test::PumpUntil(
            [&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0; }, 3000));
    }
    ASSERT_TRUE(gui_test::SelectFolder(window.tree(), small));
    // Whatever the large folder's worker still had goes nowhere.
    ASSERT_TRUE(gui_test::PumpUntil([] { return FileList::RunningWorkers() == 0; }, 3000));
    gui_test::PumpPending();

    std::vector<std::wstring> names = FileNames(gui_test::ListRows(list));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"one.mp3", L"three.txt", L"two.mp3"}));
    EXPECT_EQ(StatusText(window.statusBar()), L"3 files");
}

INSTANTIATE_TEST_SUITE_P(Moments, FileListSwitch, ::testing::Values(false, true));

TEST_F(FileListRows, FreeEveryItemIdListWhenFoldersChange) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    const HWND tree = window.tree();
    fs::create_directories(folder_.path() / L"empty");
    const HTREEITEM folders[] = {
        gui_test::InsertFolderAtTop(tree, mixed_.wstring()),
        gui_test::InsertFolderAtTop(tree, (mixed_ / L"sub").wstring()),
        gui_test::InsertFolderAtTop(tree, (folder_.path() / L"empty").wstring()),
    };
    // Static, because COM keeps the spy from registration until it is revoked.
    static gui_test::LiveBlocks spy;
    ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);

    // Each folder in turn, a row handed to the panel, a sort.
    const auto round = [&] {
        for (const HTREEITEM folder : folders) {
            ASSERT_TRUE(gui_test::SelectFolder(tree, folder));
            // An empty folder has no row to hand on, so selection is skipped there.
            if (SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0) > 0)
                SelectRow(window.list(), 0);
            // Sorts by the name column directly rather than through the header.
            Shell().files->OnColumnClick(0);
            ASSERT_TRUE(gui_test::WaitForList());
        }
        ASSERT_TRUE(gui_test::PumpUntil([] { return FileList::RunningWorkers() == 0; }, 3000));
        gui_test::PumpPending();
    };
    // The first round is a warm-up, so the shell's lasting allocations are in place before the
    // counts are read.
    round();  // what the shell keeps once is kept by now
    // The live block count and the number of allocations after the warm-up are the baseline.
    const std::size_t alive = spy.live();
    const long allocated = spy.allocations();
    round();
    round();
    // More than 20 new allocations over two rounds show the spy really sees the list's item ID
    // lists.
    EXPECT_GT(spy.allocations() - allocated, 20) << "the rounds use the shell allocator";
    // Every block allocated in the two rounds must have been freed again.
    EXPECT_EQ(spy.live(), alive);
    CoRevokeMallocSpy();
}

}  // namespace
