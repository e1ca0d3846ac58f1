/*
 * Fills a list view that is given only a row count and asks for each text and icon through
 * OnGetDispInfo. FillFileList starts a FolderListing that posts message_ to window_, and each such
 * message runs OnWorkDone, which takes the rows listed so far, applies a finished background sort
 * and takes folder changes. model_ keeps rows by row number and maps view positions to rows with
 * RowAt. items_ holds each row's relative item list at the same index. Type names and icons are
 * looked up only when a row is drawn, once per kind through kinds_ or once per row.
 */
#include "browse/file_list.h"

#include <shlwapi.h>

#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "browse/file_row_format.h"
#include "browse/item_id_list.h"
#include "browse/shell_context_menu.h"
#include "browse/thread_pool.h"
#include "model/dpi_scale.h"

// A sort running on a worker thread; `sorted` is written before `done`.
struct SortTask {
    std::shared_ptr<const SortJob> job;
    std::vector<std::size_t> sorted;
    // done is written after sorted with the default ordering, so a thread that reads done as true
    // also sees the finished order.
    std::atomic<bool> done{false};
};

namespace {

struct ColumnDefinition {
    UINT stringId;
    int format;
};

// Column positions are cast straight to SortColumn in TextAt and OnColumnClick, so this order must
// follow that enum, and kColumnCount repeats the array's length.
constexpr ColumnDefinition kColumns[] = {
    {IDS_COLUMN_NAME, LVCFMT_LEFT},
    {IDS_COLUMN_SIZE, LVCFMT_RIGHT},
    {IDS_COLUMN_TYPE, LVCFMT_LEFT},
    {IDS_COLUMN_DATE, LVCFMT_LEFT},
};
constexpr int kColumnWidth = 120;
constexpr int kHeaderBufferSize = 32;
constexpr int kColumnCount = 4;

// Sorts in flight across every FileList. It rises before a worker is started and falls only after
// the worker has posted its message, and RunningWorkers adds it to the listings still running.
std::atomic<int> gSorting{0};

// Names in the order the shell's own views use.
int LogicalCompare(const wchar_t* a, const wchar_t* b) {
    return StrCmpLogicalW(a, b);
}

}  // namespace

void SetupListImages(HWND list) {
    // The list shares the system's image list (LVS_SHAREIMAGELISTS) and
    // never destroys it.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(SmallSystemImageList()));
}

// Columns go in at positions 0 to 3. A failed insert returns false and keeps the columns already
// added.
bool SetupListColumns(HWND list, HINSTANCE resources, int dpi) {
    int position = 0;
    for (const ColumnDefinition& definition : kColumns) {
        wchar_t header[kHeaderBufferSize] = {};
        LoadStringW(resources, definition.stringId, header, kHeaderBufferSize);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = definition.format;
        column.cx = ScaleToDpi(kColumnWidth, dpi);
        column.pszText = header;
        if (SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(position),
                         reinterpret_cast<LPARAM>(&column)) < 0) {
            return false;
        }
        ++position;
    }
    return true;
}

// x and y are in the owner's client coordinates. The result is a view position, not a model row,
// and is -1 when the point hits no row.
int ListRowAt(HWND owner, HWND list, int x, int y) {
    POINT point = {x, y};
    MapWindowPoints(owner, list, &point, 1);
    LVHITTESTINFO hit = {};
    hit.pt = point;
    const int row =
        static_cast<int>(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return row >= 0 ? row : -1;
}

FileList::FileList(HWND list, HWND statusBar, HWND window, UINT message)
    : list_(list),
      statusBar_(statusBar),
      window_(window),
      message_(message),
      model_(&LogicalCompare, [this](std::size_t row) { return TypeOf(row); }) {}

FileList::~FileList() {
    if (listing_) listing_->Cancel();
    watcher_.reset();  // stops its worker before the window goes
}

int FileList::RunningWorkers() {
    return FolderListing::Running() + gSorting;
}

bool FileList::busy() const {
    return listing_ != nullptr || model_.sortPending();
}

void FileList::FillFileList(PCIDLIST_ABSOLUTE folder) {
    // The old listing's rows never reach the new folder's list.
    if (listing_) listing_->Cancel();
    listing_.reset();
    sorting_.reset();
    // The view's rows are deleted before the model is cleared, so the list view never asks for a
    // row that no longer exists.
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    model_.Clear();
    items_.clear();
    ownTypes_.clear();
    kinds_.Clear();
    pending_.reset();
    ForgetNames();
    ++generation_;
    folder_.reset(folder ? ILClone(folder) : nullptr);
    // A null folder still starts a listing. A non-null folder whose clone failed starts none and
    // leaves the list empty.
    if (!folder || folder_) listing_ = FolderListing::Start(folder, list_, window_, message_);
    WatchFolder();
    ShowCount();
}

void FileList::OnWorkDone() {
    TakeListedRows();
    if (sorting_ && sorting_->done) ApplySort();
    TakeFolderChanges();
}

void FileList::TakeListedRows() {
    if (!listing_) return;
    std::vector<ListedFile> listed = listing_->Take();
    // finished is read after Take. Read before it, rows listed between the two calls would be lost
    // when the listing is reset below.
    const bool ended = listing_->finished();
    if (!listed.empty()) {
        std::vector<FolderRow> rows;
        rows.reserve(listed.size());
        for (ListedFile& file : listed) {
            RowItem item;
            item.item = std::move(file.item);
            // items_ is indexed by the model's row number, so each batch is appended to items_ and
            // to the model in the same order. A file listed without a kind gets -1 and is looked
            // up per row.
            item.kind = file.byKind ? kinds_.NumberOf(file.kind) : -1;
            items_.push_back(std::move(item));
            rows.push_back(std::move(file.row));
        }
        // In a sorted view new rows go between the old ones: the selected
        // files keep their selection wherever their rows go.
        const bool sorted = model_.shownOrder().column != SortColumn::kNone;
        const auto append = [&] {
            model_.Append(std::move(rows));
            SendMessageW(list_, LVM_SETITEMCOUNT, model_.shownCount(),
                         LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        };
        // Unsorted, new rows only land at the end, so selected view positions don't move and
        // nothing needs carrying. Sorted, rows move, and the whole list is repainted without
        // scrolling to the focus.
        if (sorted) {
            KeepSelectionAcross(append, false);
            InvalidateRect(list_, nullptr, FALSE);
        } else {
            append();
        }
    }
    if (!listed.empty()) ForgetNames();
    if (ended) listing_.reset();
    if (!listed.empty() || ended) ShowCount();
    SelectPendingFiles();
    // Changes that came while the folder was being listed may or may not
    // be in the listing: list it once more.
    if (ended && changedWhileListing_) {
        changedWhileListing_ = false;
        Refresh();
    }
}

void FileList::ShowCount() {
    if (!statusBar_) return;
    const std::size_t count = model_.shownCount();
    // Gives "1 file", and "12 files found so far" while the listing runs.
    std::wstring text = std::to_wstring(count) + (count == 1 ? L" file" : L" files");
    if (listing_) text += L" found so far";
    SendMessageW(statusBar_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void FileList::OnGetDispInfo(NMLVDISPINFOW& request) {
    LVITEMW& item = request.item;
    // Requests for positions outside the shown rows are ignored. lstrcpynW truncates the text to
    // cchTextMax characters, terminator included.
    if (item.iItem < 0 || item.iItem >= rowCount()) return;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::wstring text = TextAt(item.iItem, item.iSubItem);
        lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE) item.iImage = IconAt(item.iItem);
}

std::wstring FileList::TextAt(int view, int column) {
    if (view < 0 || view >= rowCount()) return {};
    const std::size_t row = model_.RowAt(static_cast<std::size_t>(view));
    const FolderRow& data = model_.row(row);
    switch (static_cast<SortColumn>(column)) {
        case SortColumn::kName:
            return data.name;
        case SortColumn::kSize:
            return SizeTextOf(data.facts);
        case SortColumn::kType:
            return TypeOf(row);
        case SortColumn::kDate:
            return DateTextOf(data.facts);
        case SortColumn::kNone:
            break;
    }
    return {};
}

int FileList::IconAt(int view) {
    if (view < 0 || view >= rowCount()) return 0;
    return IconOf(model_.RowAt(static_cast<std::size_t>(view)));
}

std::wstring FileList::TypeOf(std::size_t row) {
    RowItem& item = items_[row];
    if (item.kind >= 0) {
        if (const KindAnswers* known = kinds_.Known(item.kind)) return known->type;
        // A kind not yet asked uses this row's file as the shell's sample. Rows without a kind
        // cache their type in ownTypes_ by row number until the next folder.
        return kinds_.Ask(item.kind, AbsoluteItem(row).get()).type;
    }
    const auto known = ownTypes_.find(row);
    if (known != ownTypes_.end()) return known->second;
    return ownTypes_.emplace(row, TypeNameOf(AbsoluteItem(row).get())).first->second;
}

int FileList::IconOf(std::size_t row) {
    RowItem& item = items_[row];
    if (item.kind >= 0) {
        const KindAnswers* known = kinds_.Known(item.kind);
        if (!known) known = &kinds_.Ask(item.kind, AbsoluteItem(row).get());
        if (!known->ownIcon) return known->icon;
    }
    // Own-icon kinds and rows without a kind fall through to a per-row icon, fetched once while
    // item.icon is negative.
    if (item.icon < 0) item.icon = SystemIconIndex(SHGFI_SMALLICON, AbsoluteItem(row).get());
    return item.icon;
}

void FileList::OnColumnClick(int column) {
    if (column < 0 || column >= kColumnCount) return;
    StartSort(model_.OrderAfterClickOn(static_cast<SortColumn>(column)));
}

void FileList::SetSortOrder(SortOrder order) {
    if (order.column != SortColumn::kNone &&
        (static_cast<int>(order.column) < 0 || static_cast<int>(order.column) >= kColumnCount)) {
        return;
    }
    // StartInOrder true means no sort is needed. Dropping sorting_ leaves an older sort still
    // running with nothing to apply when it posts, since OnWorkDone checks sorting_ first.
    if (!model_.StartInOrder(order)) {
        StartSort(order);
        return;
    }
    sorting_.reset();
    SetHeaderArrows(order);
}

void FileList::StartSort(SortOrder order) {
    auto task = std::make_shared<SortTask>();
    task->job = model_.RequestSort(order);
    // The arrows show the new order at once, before any row moves.
    SetHeaderArrows(order);
    sorting_ = task;
    ++gSorting;
    // The worker captures the task, window and message but not this, so it never touches a
    // FileList that may be gone when it ends. After a bad_alloc it still sets done and posts, with
    // sorted left empty.
    const bool started = RunOnPooledThread([task, window = window_, message = message_] {
        try {
            task->sorted = task->job->Run();
        } catch (const std::bad_alloc&) {
            // No order to apply: the rows stay as they are shown.
        }
        task->done = true;
        PostMessageW(window, message, 0, 0);
        --gSorting;
    });
    if (!started) {
        // No thread to be had: sort here.
        --gSorting;
        task->sorted = task->job->Run();
        task->done = true;
        ApplySort();
    }
}

void FileList::ApplySort() {
    // Moving sorting_ out clears it, so one finished task is applied once.
    const std::shared_ptr<SortTask> task = std::move(sorting_);
    bool applied = false;
    // scrollIntoView is true here, so after the reorder the focused row is scrolled into sight.
    KeepSelectionAcross([&] { applied = model_.ApplySort(*task->job, task->sorted); }, true);
    if (!applied) {
        // The sort failed: the header shows the order the rows are in.
        model_.KeepShownOrder();
        SetHeaderArrows(model_.shownOrder());
        return;
    }
    InvalidateRect(list_, nullptr, FALSE);
}

void FileList::SetHeaderArrows(SortOrder order) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    if (!header) return;
    for (int column = 0; column < kColumnCount; ++column) {
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                          reinterpret_cast<LPARAM>(&item))) {
            continue;
        }
        // Every column loses both arrow flags first, so at most one arrow is shown.
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == static_cast<int>(order.column)) {
            item.fmt |= order.descending ? HDF_SORTDOWN : HDF_SORTUP;
        }
        SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&item));
    }
}

int FileList::OnFindItem(const NMLVFINDITEMW& find) const {
    const LVFINDINFOW& info = find.lvfi;
    if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz) return -1;
    const int count = static_cast<int>(model_.shownCount());
    if (count == 0) return -1;
    const std::wstring wanted = info.psz;
    const bool partial = (info.flags & LVFI_PARTIAL) != 0;
    // A start position outside the shown rows searches from 0. A partial search compares only the
    // first wanted.size() characters, ignoring case.
    const int start = find.iStart >= 0 && find.iStart < count ? find.iStart : 0;
    const auto found =
        model_.FindName(static_cast<std::size_t>(start), [&](const std::wstring& name) {
            return partial ? StrCmpNIW(name.c_str(), wanted.c_str(),
                                       static_cast<int>(wanted.size())) == 0
                           : lstrcmpiW(name.c_str(), wanted.c_str()) == 0;
        });
    if (!found) return -1;
    const int view = static_cast<int>(*found);
    // Without LVFI_WRAP, a hit before the start is refused: starting at 10, a match at 3 returns
    // -1.
    if (!(info.flags & LVFI_WRAP) && view < start) return -1;
    return view;
}

ItemIdListPtr FileList::ItemAt(int view) const {
    if (view < 0 || view >= rowCount()) return nullptr;
    return AbsoluteItem(model_.RowAt(static_cast<std::size_t>(view)));
}

ItemIdListPtr FileList::AbsoluteItem(std::size_t row) const {
    // Each call builds a new list from the folder's items followed by the row's own item.
    return ItemIdListPtr(ConcatItemIdLists(folder_.get(), items_[row].item.get()));
}

int FileList::FocusedView() const {
    return static_cast<int>(
        SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

std::vector<std::size_t> FileList::SelectedRows() const {
    std::vector<std::size_t> rows;
    const int count = rowCount();
    for (int view = -1;;) {
        view = static_cast<int>(
            SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(view), LVNI_SELECTED));
        // Positions come back as model rows, which stay valid when a sort moves their view
        // positions.
        if (view < 0 || view >= count) break;
        rows.push_back(model_.RowAt(static_cast<std::size_t>(view)));
    }
    return rows;
}

void FileList::SelectRows(const std::vector<std::size_t>& rows) {
    // The focused row is noted before any state changes, and its new view position gets the focus
    // and the selection mark afterwards.
    const int focused = FocusedView();
    const std::optional<std::size_t> focusedRow =
        focused >= 0 && focused < rowCount()
            ? std::optional<std::size_t>(model_.RowAt(static_cast<std::size_t>(focused)))
            : std::nullopt;
    movingSelection_ = true;
    std::vector<char> wanted(model_.size(), 0);
    std::size_t wantedCount = 0;
    for (const std::size_t row : rows) {
        // Duplicates, rows past the model and removed rows are dropped, so wantedCount counts
        // distinct shown rows.
        if (row < wanted.size() && !wanted[row] && !model_.removed(row)) {
            wanted[row] = 1;
            ++wantedCount;
        }
    }
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    // When every shown row is wanted, one message with position -1 selects them all. Otherwise all
    // are cleared, then each wanted row is selected: with 5000 rows and two wanted at views 0 and
    // 1, the loop stops after view 1.
    state.state = wantedCount == model_.shownCount() && wantedCount > 0 ? LVIS_SELECTED : 0;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
    if (state.state == 0) {
        state.state = LVIS_SELECTED;
        for (std::size_t view = 0; view < model_.shownCount() && wantedCount > 0; ++view) {
            if (!wanted[model_.RowAt(view)]) continue;
            SendMessageW(list_, LVM_SETITEMSTATE, view, reinterpret_cast<LPARAM>(&state));
            --wantedCount;
        }
    }
    if (focusedRow) {
        if (const auto view = model_.ViewOf(*focusedRow)) {
            state.stateMask = state.state = LVIS_FOCUSED;
            SendMessageW(list_, LVM_SETITEMSTATE, *view, reinterpret_cast<LPARAM>(&state));
            SendMessageW(list_, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(*view));
        }
    }
    movingSelection_ = false;
}

void FileList::SelectAll() {
    LVITEMW state = {};
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
}

std::vector<std::size_t> FileList::RowsOf(const std::vector<ItemIdListPtr>& items) const {
    std::vector<std::size_t> rows;
    const UINT folderBytes = ItemIdListByteCount(folder_.get());
    // A row's file is the folder's items followed by the row's own item.
    std::unordered_map<std::string, std::size_t> byItem;
    for (const ItemIdListPtr& item : items) {
        if (!item) continue;
        const UINT bytes = ItemIdListByteCount(item.get());
        // A path counts only if it is longer than the folder's and starts with the folder's bytes.
        // A null folder has 0 bytes and skips the prefix check.
        if (bytes <= folderBytes ||
            (folderBytes > 0 && std::memcmp(item.get(), folder_.get(), folderBytes) != 0)) {
            continue;
        }
        const auto* own = reinterpret_cast<const char*>(item.get()) + folderBytes;
        byItem.emplace(std::string(own, bytes - folderBytes), 0);
    }
    if (byItem.empty()) return rows;
    // Every row's own item is compared by its bytes with the wanted remainders. Rows come back in
    // row order, removed rows included.
    for (std::size_t row = 0; row < items_.size(); ++row) {
        const ITEMIDLIST* own = items_[row].item.get();
        const UINT bytes = ItemIdListByteCount(own);
        if (byItem.count(std::string(reinterpret_cast<const char*>(own), bytes)))
            rows.push_back(row);
    }
    return rows;
}

// Runs `reorder` (a sort, or rows placed among the others) so that the
// selected files stay selected and the focused one focused.
void FileList::KeepSelectionAcross(const std::function<void()>& reorder, bool scrollIntoView) {
    // The selection is kept as model rows taken before the reorder and selected again after it. An
    // empty selection is left as it is.
    const std::vector<std::size_t> selected = SelectedRows();
    reorder();
    if (selected.empty()) return;
    SelectRows(selected);
    const int focused = FocusedView();
    if (scrollIntoView && focused >= 0) {
        SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(focused), FALSE);
    }
}

void FileList::ListContextMenu(HWND owner, int x, int y) {
    // row is a view position; a click on no row shows no menu.
    const int row = ListRowAt(owner, list_, x, y);
    if (row < 0) return;
    // The menu's loop may bring another folder: the menu keeps its own copy.
    const ItemIdListPtr item = ItemAt(row);
    if (item) ShellContextMenu(x, y, item.get(), owner);
}
