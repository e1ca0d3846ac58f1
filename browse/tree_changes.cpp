/*
 * Keeps the tree's items in step with folder changes without expanding anything. Items are found
 * level by level, by comparing each child's last list item in its parent's bound folder. A new
 * subfolder is either inserted sorted or only gives its parent an expand button. A rename rewrites
 * the item's own list and, recursively, every list stored below it. Each replacement sets the new
 * copy first and frees the old list only once the tree has taken the new one.
 */
#include "browse/tree_changes.h"

#include "browse/folder_tree.h"
#include "browse/item_id_list.h"
#include "browse/shell_memory.h"

namespace {

HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Counts items up to the zero-size terminator; a null or empty list gives 0, and a list of three
// items gives 3.
int LevelsOf(PCUIDLIST_RELATIVE list) {
    int levels = 0;
    for (PCUIDLIST_RELATIVE at = list; at && at->mkid.cb != 0; at = ILNext(at)) ++levels;
    return levels;
}

// Stops at the terminator, so skipping more levels than the list has yields its empty end.
PCUIDLIST_RELATIVE SkipLevels(PCUIDLIST_RELATIVE list, int levels) {
    for (int step = 0; step < levels && list && list->mkid.cb != 0; ++step) list = ILNext(list);
    return list;
}

// A copy of the first item of a list, as a list of one level.
ItemIdListPtr FirstLevel(PCUIDLIST_RELATIVE list) {
    ItemIdListPtr copy(ILCloneFirst(list));
    return copy;
}

// An item that already has a child counts as expanded even without the once-expanded state, so a
// new subfolder is inserted beside that child.
bool HasBeenExpanded(HWND tree, HTREEITEM item) {
    const UINT state = static_cast<UINT>(
        SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDEDONCE));
    return (state & TVIS_EXPANDEDONCE) != 0 || Next(tree, item, TVGN_CHILD) != nullptr;
}

// Gives `item` the folder `list` (a new copy), freeing the list it had.
void SetItemFolder(HWND tree, HTREEITEM item, PCIDLIST_ABSOLUTE list) {
    ItemIdListPtr copy(ILClone(list));
    if (!copy) return;
    // Read before the set, since afterwards the item no longer holds it; if the set fails, the
    // copy is freed by its owner and the old list stays.
    const PCIDLIST_ABSOLUTE old = TreeItemFolder(tree, item);
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    data.lParam = reinterpret_cast<LPARAM>(copy.get());
    if (!SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return;
    copy.release();  // the item owns it now
    CoTaskMemFree(const_cast<ITEMIDLIST*>(old));
}

// The items below `item` name their folders anew: below `folder`, the
// item's new list, where they were below its old one of `oldLevels` levels.
void RebaseBelow(HWND tree, HTREEITEM item, PCIDLIST_ABSOLUTE folder, int oldLevels) {
    // Example: an item moved from A/B (2 levels) to A/C; its child A/B/D skips 2 old levels to D
    // and becomes A/C/D, and D's children are rebased the same way with 3 levels.
    for (HTREEITEM child = Next(tree, item, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT)) {
        const PCIDLIST_ABSOLUTE old = TreeItemFolder(tree, child);
        if (!old) continue;
        // Taken before SetItemFolder frees `old`, since the recursion needs the child's old depth.
        const int childLevels = LevelsOf(old);
        const ItemIdListPtr rebased(ConcatItemIdLists(folder, SkipLevels(old, oldLevels)));
        if (!rebased) continue;
        SetItemFolder(tree, child, rebased.get());
        RebaseBelow(tree, child, TreeItemFolder(tree, child), childLevels);
    }
}

}  // namespace

HTREEITEM FindChildItem(HWND tree, HTREEITEM parent, PCUITEMID_CHILD child) {
    // Items are compared in the parent's bound folder; a parent that cannot be bound, or a null
    // child, finds nothing.
    const ComPtr<IShellFolder> folder = BindToFolder(TreeItemFolder(tree, parent));
    if (!folder || !child) return nullptr;
    for (HTREEITEM item = Next(tree, parent, TVGN_CHILD); item; item = Next(tree, item, TVGN_NEXT)) {
        const PCIDLIST_ABSOLUTE list = TreeItemFolder(tree, item);
        if (!list) continue;
        if (NameSameItem(folder.get(), ILFindLastID(list), child)) return item;
    }
    return nullptr;
}

HTREEITEM FindChildNamed(HWND tree, HTREEITEM parent, const std::wstring& name) {
    const ComPtr<IShellFolder> folder = BindToFolder(TreeItemFolder(tree, parent));
    if (!folder) return nullptr;
    for (HTREEITEM item = Next(tree, parent, TVGN_CHILD); item; item = Next(tree, item, TVGN_NEXT)) {
        const PCIDLIST_ABSOLUTE list = TreeItemFolder(tree, item);
        if (!list) continue;
        const std::wstring own =
            DisplayNameOf(folder.get(), ILFindLastID(list), SHGDN_INFOLDER | SHGDN_FORPARSING);
        // Compared without regard to case, against each child's parsing name within the parent.
        if (lstrcmpiW(own.c_str(), name.c_str()) == 0) return item;
    }
    return nullptr;
}

HTREEITEM FindTreeItem(HWND tree, PCIDLIST_ABSOLUTE folder) {
    // Descends one level per item of `folder` from the root; a null or empty list gives the root
    // itself, and a level the tree lacks ends the walk with null.
    HTREEITEM item = Next(tree, nullptr, TVGN_ROOT);
    const int levels = LevelsOf(folder);
    for (int level = 0; item && level < levels; ++level) {
        const ItemIdListPtr child = FirstLevel(SkipLevels(folder, level));
        item = child ? FindChildItem(tree, item, reinterpret_cast<PCUITEMID_CHILD>(child.get()))
                     : nullptr;
    }
    return item;
}

void AddSubfolder(HWND tree, HTREEITEM parent, PCUITEMID_CHILD child) {
    if (!parent || !child || FindChildItem(tree, parent, child)) return;
    if (!HasBeenExpanded(tree, parent)) {
        // Not shown yet: the next expansion finds it; the button must be there.
        TVITEMW data = {};
        data.mask = TVIF_CHILDREN;
        data.hItem = parent;
        data.cChildren = 1;
        // A cChildren of 1 shows the button without inserting anything.
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        return;
    }
    const PCIDLIST_ABSOLUTE parentList = TreeItemFolder(tree, parent);
    const ComPtr<IShellFolder> folder = BindToFolder(parentList);
    if (!folder) return;
    InsertFolderItem(tree, parent, TVI_SORT, folder.get(), parentList, child);
}

void AddSubfolderNamed(HWND tree, HTREEITEM parent, const std::wstring& name) {
    if (!parent || FindChildNamed(tree, parent, name)) return;
    const ComPtr<IShellFolder> folder = BindToFolder(TreeItemFolder(tree, parent));
    if (!folder) return;
    std::wstring text = name;
    PIDLIST_RELATIVE parsed = nullptr;
    // ParseDisplayName takes a writable buffer, hence the copy of `name`.
    if (FAILED(folder->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &parsed, nullptr)) ||
        !parsed) {
        return;
    }
    const ItemIdListPtr child(parsed);
    if (ILNext(child.get())->mkid.cb != 0) return;  // not an item of this folder
    // Hidden folders are not shown, as an expansion leaves them out.
    SFGAOF attributes = SFGAO_FOLDER | SFGAO_HIDDEN;
    PCUITEMID_CHILD own = reinterpret_cast<PCUITEMID_CHILD>(child.get());
    // The call narrows the asked bits to those that hold, so a file or a hidden folder stops here.
    if (FAILED(folder->GetAttributesOf(1, &own, &attributes)) || !(attributes & SFGAO_FOLDER) ||
        (attributes & SFGAO_HIDDEN)) {
        return;
    }
    AddSubfolder(tree, parent, own);
}

PCIDLIST_ABSOLUTE RenameFolderItem(HWND tree, HTREEITEM item, PCIDLIST_ABSOLUTE folder) {
    if (!item || !folder) return nullptr;
    const PCIDLIST_ABSOLUTE old = TreeItemFolder(tree, item);
    if (!old) return nullptr;  // the desktop is never renamed
    // The item's own list: its parent's folder, then the new last item.
    const HTREEITEM parent = Next(tree, item, TVGN_PARENT);
    const PCIDLIST_ABSOLUTE parentList = parent ? TreeItemFolder(tree, parent) : nullptr;
    // Only the new list's last item is kept, placed under the list the parent item already has.
    const ItemIdListPtr renamed(ConcatItemIdLists(parentList, ILFindLastID(folder)));
    if (!renamed) return nullptr;
    const ComPtr<IShellFolder> parentFolder = BindToFolder(parentList);
    const std::wstring name =
        parentFolder ? DisplayNameOf(parentFolder.get(), ILFindLastID(folder), SHGDN_NORMAL)
                     : std::wstring();
    const int oldLevels = LevelsOf(old);
    SetItemFolder(tree, item, renamed.get());
    // A name that could not be read leaves the old text shown.
    if (!name.empty()) {
        TVITEMW data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = const_cast<wchar_t*>(name.c_str());
        SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    }
    // Read back because the tree owns its own copy, while `renamed` is freed on return.
    const PCIDLIST_ABSOLUTE now = TreeItemFolder(tree, item);
    RebaseBelow(tree, item, now, oldLevels);
    return now;
}

bool IsWithin(HWND tree, HTREEITEM item, HTREEITEM ancestor) {
    // Walks up through the parents to the root; an item counts as within itself.
    for (HTREEITEM at = item; at; at = Next(tree, at, TVGN_PARENT)) {
        if (at == ancestor) return true;
    }
    return false;
}
