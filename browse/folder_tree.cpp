/*
 * Fills a tree control with the shell namespace. The free functions insert the root and single
 * items, asking the shell about each at once. FolderTree instead starts a FolderExpansion worker
 * for each expanded item, waits briefly, then inserts what has arrived in time-bounded slices. It
 * reposts its message until nothing waits and the worker has ended. Expansions are kept in a list
 * keyed by tree item and leave it on collapse, delete, a selection outside them, or completion;
 * expand buttons are answered on demand through a cached parent folder, and icons through
 * TreeIcons.
 */
#include "browse/folder_tree.h"

#include <chrono>
#include <iterator>
#include <utility>

#include "browse/item_id_list.h"

namespace {

// Every tree item is inserted with this mask and state 0.
constexpr UINT kTreeItemMask =
    TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
constexpr int kTreeTextBufferSize = 260;

// Inserting, the window reads the clock after so many items.
constexpr std::size_t kItemsBetweenClockReads = 128;

// Asks only for SFGAO_HASSUBFOLDER; when the query fails the item is shown without an expand
// button.
bool HasSubfolders(IShellFolder* folder, PCUITEMID_CHILD child) {
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    if (FAILED(folder->GetAttributesOf(1, &child, &attributes))) return false;
    return (attributes & SFGAO_HASSUBFOLDER) != 0;
}

// Asks the shell for both icons at insert time, unlike InsertSome, which uses the worker's icons
// or callbacks.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, const std::wstring& name,
                     PCIDLIST_ABSOLUTE iconList, bool hasSubfolders, LPARAM data) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    insert.item.mask = kTreeItemMask;
    insert.item.pszText = const_cast<wchar_t*>(name.c_str());
    insert.item.cchTextMax = kTreeTextBufferSize;
    insert.item.iImage = SystemIconIndex(SHGFI_SMALLICON, iconList);
    insert.item.iSelectedImage = SystemIconIndex(SHGFI_OPENICON, iconList);
    insert.item.cChildren = hasSubfolders ? 1 : 0;
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

void SetupTreeImages(HWND tree) {
    SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(SmallSystemImageList()));
}

HTREEITEM InsertTreeRoot(HWND tree) {
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.put()))) return nullptr;
    const ItemIdListPtr desktopList = DesktopItemIdList();
    const std::wstring name = DisplayNameOf(desktop.get(), desktopList.get(), SHGDN_NORMAL);
    // A null desktop list counts as having no subfolders, so the root then shows no expand button.
    const bool hasSubfolders = desktopList && HasSubfolders(desktop.get(), desktopList.get());
    return InsertItem(tree, TVI_ROOT, TVI_FIRST, name, desktopList.get(), hasSubfolders, 0);
}

HTREEITEM InsertFolderItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, IShellFolder* folder,
                           PCIDLIST_ABSOLUTE folderList, PCUITEMID_CHILD child) {
    // An item without a list would stand for the desktop: leave it out.
    ItemIdListPtr itemList(ConcatItemIdLists(folderList, child));
    if (!itemList) return nullptr;
    const std::wstring name = DisplayNameOf(folder, child, SHGDN_NORMAL);
    const HTREEITEM inserted =
        InsertItem(tree, parent, insertAfter, name, itemList.get(), HasSubfolders(folder, child),
                   reinterpret_cast<LPARAM>(itemList.get()));
    // When the insert fails the list stays owned by itemList; when it succeeds the tree item's
    // data points to it.
    if (inserted) itemList.release();  // the item owns it now
    return inserted;
}

PCIDLIST_ABSOLUTE TreeItemFolder(HWND tree, HTREEITEM item) {
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    // A failed query returns null, the same value as the root's data.
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return nullptr;
    return reinterpret_cast<PCIDLIST_ABSOLUTE>(data.lParam);
}

FolderTree::FolderTree(HWND tree, HWND owner, HWND window, UINT message)
    : tree_(tree),
      owner_(owner),
      window_(window),
      message_(message),
      icons_(tree, window, message) {}

FolderTree::~FolderTree() {
    // Only cancels the workers; the expansions themselves go with the vector.
    for (Expansion& expansion : expansions_) expansion.worker->Cancel();
}

void FolderTree::ExpandTreeItem(PCIDLIST_ABSOLUTE folder, HTREEITEM item) {
    if (Expanding(item)) return;  // its subfolders are on their way
    // Each expansion asks the shell afresh.
    ForgetParent();
    std::shared_ptr<FolderExpansion> worker =
        FolderExpansion::Start(folder, owner_, window_, message_, timing_);
    if (!worker) return;
    Expansion expansion;
    expansion.item = item;
    expansion.worker = worker;
    expansions_.push_back(std::move(expansion));
    // A folder read within a moment shows whole at once; a slower one goes
    // on while the window answers.
    worker->WaitForResults(std::chrono::milliseconds(timing_.waitForWorker));
    // The tree is expanding the item now: what is inserted shows with it.
    TakeFound(item, false);
}

void FolderTree::OnItemCollapsed(HTREEITEM item) {
    // Removing before forgetting the children means a later OnWorkDone finds no expansion and
    // inserts nothing under the collapsed item.
    Remove(item, true);
    ForgetChildren(item);
}

void FolderTree::OnItemDeleted(HTREEITEM item) {
    Remove(item, true);
    icons_.OnItemDeleted(item);
    // The folder of the items drawn last may be going too.
    ForgetParent();
}

void FolderTree::OnSelectionChanged(HTREEITEM selected) {
    std::vector<HTREEITEM> outside;
    for (const Expansion& expansion : expansions_) {
        // Items are collected first because Remove erases from expansions_, which would invalidate
        // this loop's iterators.
        if (!IsInside(selected, expansion.item)) outside.push_back(expansion.item);
    }
    for (const HTREEITEM item : outside) {
        Remove(item, true);
        ForgetChildren(item);
    }
}

void FolderTree::OnGetDispInfo(NMTVDISPINFOW& request) {
    TVITEMW& item = request.item;
    const auto list = reinterpret_cast<PCIDLIST_ABSOLUTE>(item.lParam);
    if (!list) return;  // the root is inserted with its answers
    // Only the fields the tree asks for are filled; the expand button goes through the cached
    // parent in the member HasSubfolders.
    if (item.mask & TVIF_CHILDREN) item.cChildren = HasSubfolders(list) ? 1 : 0;
    if (item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) icons_.Answer(item, list);
    // The tree keeps the answers: each is asked once per item.
    item.mask |= TVIF_DI_SETITEM;
}

void FolderTree::OnWorkDone() {
    icons_.OnWorkDone();
    std::vector<HTREEITEM> items;
    for (const Expansion& expansion : expansions_) items.push_back(expansion.item);
    // Copied first because TakeFound may Remove the expansion, erasing from expansions_.
    for (const HTREEITEM item : items) TakeFound(item, true);
}

bool FolderTree::Expanding(HTREEITEM item) const {
    return Find(item) != nullptr;
}

const FolderTree::Expansion* FolderTree::Find(HTREEITEM item) const {
    for (const Expansion& expansion : expansions_) {
        if (expansion.item == item) return &expansion;
    }
    return nullptr;
}

FolderTree::Expansion* FolderTree::Find(HTREEITEM item) {
    // One search serves both the const and the non-const callers.
    return const_cast<Expansion*>(std::as_const(*this).Find(item));
}

void FolderTree::TakeFound(HTREEITEM item, bool expand) {
    Expansion* expansion = Find(item);
    if (!expansion) return;
    std::vector<FoundFolder> found = expansion->worker->Take();
    const bool ended = expansion->worker->finished();
    // New results join the queue behind any left by an earlier slice, so placement numbers keep
    // counting across batches.
    std::move(found.begin(), found.end(), std::back_inserter(expansion->waiting));
    const bool inserted = InsertSome(*expansion);
    const bool more = expansion->next < expansion->waiting.size();
    // An item that had no subfolder yet when the tree expanded it was left
    // collapsed. Its expansion is still on record, so expanding it now
    // starts no other.
    const auto state = static_cast<UINT>(
        SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED));
    // Expands only when something was inserted and the tree has not expanded the item already;
    // ExpandTreeItem passes false because the tree is expanding the item itself.
    if (inserted && expand && !(state & TVIS_EXPANDED)) {
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
    if (more) {
        // The rest after the window has answered what waits.
        PostMessageW(window_, message_, 0, 0);
    } else if (ended) {
        // No cancel: the worker has ended and everything it found is inserted.
        Remove(item, false);
    }
}

bool FolderTree::InsertSome(Expansion& expansion) {
    // With nothing waiting there is no redraw toggling, and the caller does not expand.
    if (expansion.next >= expansion.waiting.size()) return false;
    const ULONGLONG started = GetTickCount64();
    // Redraw stays off during the slice so the tree paints once, after the InvalidateRect below.
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    std::size_t count = 0;
    while (expansion.next < expansion.waiting.size()) {
        FoundFolder& folder = expansion.waiting[expansion.next++];
        // A subfolder placed after number 2 goes after placed[2]; an absent or out-of-range number
        // puts it first.
        const HTREEITEM after = folder.after && *folder.after < expansion.placed.size()
                                    ? expansion.placed[*folder.after]
                                    : TVI_FIRST;
        TVINSERTSTRUCTW insert = {};
        insert.hParent = expansion.item;
        insert.hInsertAfter = after;
        insert.item.mask = kTreeItemMask;
        insert.item.pszText = const_cast<wchar_t*>(folder.name.c_str());
        insert.item.cchTextMax = kTreeTextBufferSize;
        insert.item.iImage = folder.icon;
        insert.item.iSelectedImage = folder.openIcon;
        // The expand button is asked for later through OnGetDispInfo rather than looked up here.
        insert.item.cChildren = I_CHILDRENCALLBACK;
        insert.item.lParam = reinterpret_cast<LPARAM>(folder.item.get());
        const auto inserted = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        if (inserted) folder.item.release();  // the item owns it now
        // Keeps placed aligned with the worker's numbering: a failed insert records its anchor, so
        // a subfolder placed after it lands after that anchor.
        expansion.placed.push_back(inserted ? inserted : after);
        // The clock is read only every 128 items; with insertFor 50, a slice stops at the first
        // multiple of 128 reached after 50 ms and leaves the rest for the reposted message.
        if (++count % kItemsBetweenClockReads == 0 &&
            GetTickCount64() - started >= static_cast<ULONGLONG>(timing_.insertFor)) {
            break;
        }
    }
    // Once everything is inserted, the queue is emptied and next reset so moved-from entries are
    // not kept; placed stays for later batches.
    if (expansion.next == expansion.waiting.size()) {
        expansion.waiting.clear();
        expansion.next = 0;
    }
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
    return true;
}

void FolderTree::Remove(HTREEITEM item, bool cancel) {
    for (auto it = expansions_.begin(); it != expansions_.end(); ++it) {
        if (it->item == item) {
            // Erasing the entry drops this side's reference to the worker.
            if (cancel) it->worker->Cancel();
            expansions_.erase(it);
            return;
        }
    }
}

void FolderTree::ForgetChildren(HTREEITEM item) {
    // Collapsing with reset deletes the children the tree knows of and clears its expanded-once
    // state, so the next expansion sends TVN_ITEMEXPANDING again.
    SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                 reinterpret_cast<LPARAM>(item));
    // Children that arrived while the tree had not expanded the item.
    while (const HTREEITEM child = Next(tree_, item, TVGN_CHILD)) {
        SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    }
}

bool FolderTree::IsInside(HTREEITEM item, HTREEITEM folder) const {
    // Walks from item up through its parents; an item counts as inside itself.
    for (HTREEITEM at = item; at; at = Next(tree_, at, TVGN_PARENT)) {
        if (at == folder) return true;
    }
    return false;
}

void FolderTree::ForgetParent() {
    parent_.reset();
    parentKey_.clear();
}

bool FolderTree::HasSubfolders(PCIDLIST_ABSOLUTE item) {
    const PCUITEMID_CHILD last = ILFindLastID(item);
    // The key is the list's bytes before its last ID, which is the parent's list, so the items of
    // one folder share it.
    const std::size_t parentBytes = static_cast<std::size_t>(reinterpret_cast<const BYTE*>(last) -
                                                             reinterpret_cast<const BYTE*>(item));
    std::string key(reinterpret_cast<const char*>(item), parentBytes);
    // The items drawn together are mostly of one folder: it is bound once.
    if (!parent_ || key != parentKey_) {
        parent_.reset();
        PCUITEMID_CHILD ignored = nullptr;
        // A failed bind leaves no cached parent, so the next item tries the bind again.
        if (FAILED(SHBindToParent(item, IID_IShellFolder, parent_.putVoid(), &ignored))) {
            parent_.reset();
            return false;
        }
        parentKey_ = std::move(key);
    }
    // The file-scope HasSubfolders, asked of the cached parent with the last ID.
    return ::HasSubfolders(parent_.get(), last);
}
