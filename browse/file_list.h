// The file list: the files of the folder selected in the tree, one row
// each, in a list view that holds no data of its own (LVS_OWNERDATA). The
// rows live in a folder model; the list asks for the texts and icons of
// the rows it shows, and they are worked out then. A worker lists the
// folder, so that the window keeps answering however large it is; a click
// on a column's header sorts the rows by that column.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "browse/file_kinds.h"
#include "browse/folder_listing.h"
#include "browse/folder_watcher.h"
#include "browse/shell_change_watch.h"
#include "browse/shell_memory.h"
#include "model/folder_model.h"

// Column headers come from the string table.
enum FileListString : UINT {
    IDS_COLUMN_NAME = 1001,
    IDS_COLUMN_SIZE = 1002,
    IDS_COLUMN_TYPE = 1003,
    IDS_COLUMN_DATE = 1004,
};

// Attaches the shell's small system image list to the list.
void SetupListImages(HWND list);

// Inserts the four columns (name, size, type, date), 120 pixels wide at 96
// DPI, scaled to `dpi`; false as soon as one insertion fails.
bool SetupListColumns(HWND list, HINSTANCE resources, int dpi = 96);

// The row under (x, y) given in `owner`'s client coordinates; -1 for none.
int ListRowAt(HWND owner, HWND list, int x, int y);

struct SortTask;

// What changes to the shown folder meant beyond the list: files that are
// gone or renamed (the panel may show them), and subfolders that came,
// went or were renamed (the tree shows them).
struct FolderOutcome {
    std::vector<std::size_t> removedRows;
    std::vector<std::wstring> removedFiles;  // full paths
    std::vector<std::pair<std::wstring, std::wstring>> renamedFiles;  // old and new full paths
    std::vector<FolderChange> subfolders;  // by their names in the folder
    bool empty() const {
        return removedRows.empty() && renamedFiles.empty() && subfolders.empty() &&
               removedFiles.empty();
    }
};

class FileList {
  public:
    // `list` is an LVS_OWNERDATA list view; `statusBar` shows how many
    // files were found. The workers of the list post `message` to
    // `window`, which hands it to OnWorkDone.
    FileList(HWND list, HWND statusBar, HWND window, UINT message);
    ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    // Empties the list and starts listing the folder (null: the desktop),
    // ending any listing still running.
    void FillFileList(PCIDLIST_ABSOLUTE folder);

    // Takes the rows that the listing found and the result of a sort.
    void OnWorkDone();
    // LVN_GETDISPINFOW: the texts and the icon of a row.
    void OnGetDispInfo(NMLVDISPINFOW& request);
    // LVN_COLUMNCLICK: sorts by the column, or reverses its order.
    void OnColumnClick(int column);
    // LVN_ODFINDITEMW: the row whose name starts with the typed text; -1.
    int OnFindItem(const NMLVFINDITEMW& find) const;

    // True while the list moves the selection along with its row (after a
    // sort): that is not the user choosing another file.
    bool movingSelection() const { return movingSelection_; }
    // True until the listing of the folder has ended and a sort asked for
    // has been applied.
    bool busy() const;

    // Rows in the view.
    int rowCount() const { return static_cast<int>(model_.shownCount()); }
    // The column the rows are shown sorted by; -1 for the shell's order.
    int shownOrderColumn() const { return static_cast<int>(model_.shownOrder().column); }
    // The order the user asked for last (it may still be being sorted).
    SortOrder sortOrder() const { return model_.requestedOrder(); }
    // Shows the rows of every folder in `order` from now on, as if the
    // user had chosen it before any row was listed.
    void SetSortOrder(SortOrder order);
    // A new absolute item-ID list of the row at a view position; null when
    // there is no such row.
    ItemIdListPtr ItemAt(int view) const;
    // A new absolute item-ID list of a row of the model.
    ItemIdListPtr ItemOfRow(std::size_t row) const { return AbsoluteItem(row); }

    // The rows (of the model) that are selected, in the order shown.
    std::vector<std::size_t> SelectedRows() const;
    // Selects exactly these rows; the focused row keeps the focus. This is
    // not the user choosing files: movingSelection() holds meanwhile.
    void SelectRows(const std::vector<std::size_t>& rows);
    // Selects every row, as Ctrl+A does.
    void SelectAll();
    // The rows whose files the absolute item-ID lists name, as far as they
    // are files of this folder.
    std::vector<std::size_t> RowsOf(const std::vector<ItemIdListPtr>& items) const;
    // Changes whenever another folder is listed: rows of different
    // generations are different files.
    std::uint64_t generation() const { return generation_; }
    // The texts the list shows for a row (column 0 to 3).
    std::wstring TextAt(int view, int column);
    int IconAt(int view);

    // Shows the shell context menu of the row under (x, y) in `owner`'s
    // client coordinates; nothing when no row is there.
    void ListContextMenu(HWND owner, int x, int y);

    // Sorts and listings whose worker thread still runs, in the process.
    static int RunningWorkers();

    // The folder listed (null: the desktop).
    PCIDLIST_ABSOLUTE folder() const { return folder_.get(); }
    // The file names (as the file system knows them) of the selected rows.
    std::vector<std::wstring> SelectedFileNames() const;
    // Selects the rows of these files of the folder as soon as they are
    // listed, the first of them focused and scrolled into view; names not
    // found once the listing has ended are forgotten. `quietly`: the rows
    // are selected as the list moves a selection along, not as the user
    // choosing files (the panel keeps what it shows).
    void SelectFilesWhenListed(std::vector<std::wstring> fileNames, bool quietly);
    // Lists the folder afresh; the selected files stay selected, quietly.
    void Refresh();

    // Keeps the list current: from now on each folder listed is watched,
    // and the shell's notifications of changes in it come to the window as
    // `shellMessage`, which hands them to OnShellChange.
    void WatchChanges(UINT shellMessage);
    // A change the shell told of (the parameters of `shellMessage`).
    void OnShellChange(WPARAM wParam, LPARAM lParam);
    // What the changes applied since the last call meant beyond the list.
    FolderOutcome TakeOutcome();
    // The folder shown was renamed or moved: the rows go on under its new
    // item-ID list.
    void FolderMoved(PCIDLIST_ABSOLUTE folder);

  private:
    void WatchFolder();
    void TakeFolderChanges();
    void ApplyChange(const FolderChange& change);
    void AddFile(const std::wstring& name);
    void RemoveFile(const std::wstring& name);
    void RenameFile(const std::wstring& oldName, const std::wstring& newName);
    void UpdateFile(const std::wstring& name);
    std::optional<std::size_t> RowNamed(const std::wstring& name);
    void ForgetNames();
    std::wstring PathOf(const std::wstring& name) const;
    bool Describe(const std::wstring& name, FolderRow& row, ItemIdListPtr& child, int& kind);
    void ChangeRows(const std::function<void()>& change);

    // What the list keeps for each row beside the model, by row index.
    struct RowItem {
        ItemIdListPtr item;  // single-level, within the folder
        int kind = -1;       // number of its kind; -1: ask about the item itself
        int icon = -1;       // the item's own icon, once asked; -1 not yet
    };

    void TakeListedRows();
    void SelectPendingFiles();
    std::wstring FileNameOf(IShellFolder* folder, std::size_t row) const;
    void StartSort(SortOrder order);
    void ApplySort();
    void ShowCount();
    void SetHeaderArrows(SortOrder order);
    ItemIdListPtr AbsoluteItem(std::size_t row) const;
    std::wstring TypeOf(std::size_t row);
    int IconOf(std::size_t row);
    int FocusedView() const;
    void KeepSelectionAcross(const std::function<void()>& reorder, bool scrollIntoView);

    HWND list_;
    HWND statusBar_;
    HWND window_;
    UINT message_;
    ItemIdListPtr folder_;
    FolderModel model_;
    std::deque<RowItem> items_;
    // The types of the rows asked about one by one, by row index.
    std::unordered_map<std::size_t, std::wstring> ownTypes_;
    FileKinds kinds_;
    // Files to select once listed: their names, the folder that names the
    // rows, and how many rows have been looked at.
    struct PendingSelection {
        std::vector<std::wstring> names;  // still to come
        std::wstring firstName;           // focused when it comes
        ComPtr<IShellFolder> folder;
        std::size_t rowsSeen = 0;
        bool quietly = false;
    };
    std::unique_ptr<PendingSelection> pending_;
    // Live changes: the folder's path (empty for a folder outside the file
    // system), what watches it, its rows by file name (lower case), built
    // when the first change comes, and what the changes meant.
    UINT shellMessage_ = 0;
    std::wstring folderPath_;
    ComPtr<IShellFolder> shellFolder_;
    std::unique_ptr<ShellChangeWatch> shellWatch_;
    std::unique_ptr<FolderWatcher> watcher_;
    std::unordered_map<std::wstring, std::size_t> byName_;
    bool namesKnown_ = false;
    bool changedWhileListing_ = false;
    FolderOutcome outcome_;
    std::shared_ptr<FolderListing> listing_;
    std::shared_ptr<SortTask> sorting_;
    bool movingSelection_ = false;
    std::uint64_t generation_ = 0;
};
