/*
 * Keeps the folder tree, the file list and the panel in step with changes on disk.
 * PassOnFolderChanges takes an outcome about the shown folder. It sends file renames and deletions
 * to the panel and applies subfolder changes under the tree's selected item. OnTreeShellChange
 * handles shell notifications about folders anywhere in the tree, finding them by item ID list.
 * Renames go through FollowRenamedFolder, which moves the tree item and tells the list and the
 * panel.
 */
#include "shell/live_folders.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

#include "browse/folder_tree.h"
#include "browse/item_id_list.h"
#include "browse/shell_change_watch.h"
#include "browse/tree_changes.h"
#include "panel/panel.h"
#include "shell/shell_state.h"

namespace {

HTREEITEM SelectedFolderItem(HWND tree) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void DeleteFolderItem(HWND tree, HTREEITEM item) {
    // The desktop, the root, is never removed.
    if (item && TreeItemFolder(tree, item)) {
        SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    }
}

// A list of all but the last level of `list`.
ItemIdListPtr ParentList(PCIDLIST_ABSOLUTE list) {
    ItemIdListPtr parent(ILClone(list));
    // A failed clone comes back null, and callers then look up no parent item.
    if (parent) ILRemoveLastID(parent.get());
    return parent;
}

// The folder of `item` was renamed to `folder`: the item and what lies
// below it follow, and so do the list and the panel when the shown folder
// lies there.
void FollowRenamedFolder(HTREEITEM item, PCIDLIST_ABSOLUTE folder) {
    ShellState& shell = Shell();
    // The old path is read before the rename, because afterwards the item's folder is the new one.
    const std::wstring oldPath = ParsingPathOf(TreeItemFolder(shell.tree, item));
    if (!RenameFolderItem(shell.tree, item, folder)) return;
    const std::wstring newPath = ParsingPathOf(TreeItemFolder(shell.tree, item));
    const HTREEITEM selected = SelectedFolderItem(shell.tree);
    // The list follows only when IsWithin places the selected item within the renamed one.
    if (selected && IsWithin(shell.tree, selected, item) && shell.files) {
        shell.files->FolderMoved(TreeItemFolder(shell.tree, selected));
    }
    // An empty path on either side, meaning a folder without a parsing path, leaves the panel
    // untold.
    if (shell.panel && !oldPath.empty() && !newPath.empty()) {
        PanelPathMoved(shell.panel, oldPath, newPath);
    }
}

void SubfolderChanged(const FolderChange& change) {
    const ShellState& shell = Shell();
    // The changes concern the shown folder, so they are applied by name under the tree's selected
    // item.
    const HTREEITEM parent = SelectedFolderItem(shell.tree);
    if (!parent) return;
    switch (change.kind) {
    case FolderChange::Kind::kAdded:
        AddSubfolderNamed(shell.tree, parent, change.name);
        break;
    case FolderChange::Kind::kRemoved:
        DeleteFolderItem(shell.tree, FindChildNamed(shell.tree, parent, change.name));
        break;
    case FolderChange::Kind::kRenamed: {
        const HTREEITEM item = FindChildNamed(shell.tree, parent, change.name);
        // A renamed subfolder the tree has not listed is simply added under its new name.
        if (!item) {
            AddSubfolderNamed(shell.tree, parent, change.newName);
            break;
        }
        const ComPtr<IShellFolder> folder = BindToFolder(TreeItemFolder(shell.tree, parent));
        // The name is copied because ParseDisplayName takes a writable string. The child ID it
        // parses is relative to the parent and is joined to the parent's absolute list.
        std::wstring name = change.newName;
        PIDLIST_RELATIVE parsed = nullptr;
        if (!folder || FAILED(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr,
                                                       &parsed, nullptr))) {
            break;
        }
        const ItemIdListPtr child(parsed);
        const ItemIdListPtr renamed(
            ConcatItemIdLists(TreeItemFolder(shell.tree, parent), child.get()));
        if (renamed) FollowRenamedFolder(item, renamed.get());
        break;
    }
    default:
        break;
    }
}

}  // namespace

void PassOnFolderChanges(FolderOutcome outcome) {
    ShellState& shell = Shell();
    // Rows that are gone are not the panel's selection any more.
    auto& handed = shell.handed.rows;
    for (const std::size_t row : outcome.removedRows) {
        // Each removed row is taken out of the rows last handed, so the next report compares
        // against the rows still there.
        handed.erase(std::remove(handed.begin(), handed.end(), row), handed.end());
    }
    if (shell.panel) {
        for (const auto& [from, to] : outcome.renamedFiles) PanelPathMoved(shell.panel, from, to);
        for (const std::wstring& path : outcome.removedFiles) PanelFileDeleted(shell.panel, path);
    }
    if (shell.tree) {
        for (const FolderChange& change : outcome.subfolders) SubfolderChanged(change);
    }
}

void RefreshShownFolder() {
    const ShellState& shell = Shell();
    if (shell.files) shell.files->Refresh();
    const HTREEITEM item = shell.tree ? SelectedFolderItem(shell.tree) : nullptr;
    if (!item) return;
    const UINT state = static_cast<UINT>(
        SendMessageW(shell.tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED));
    // Only an expanded folder item is reloaded; the file list above is refreshed in either case.
    if (!(state & TVIS_EXPANDED)) return;
    // Collapsing forgets the subfolders; expanding finds them again.
    SendMessageW(shell.tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                 reinterpret_cast<LPARAM>(item));
    SendMessageW(shell.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

void OnTreeShellChange(WPARAM wParam, LPARAM lParam) {
    const auto change = ReadShellChange(wParam, lParam);
    const ShellState& shell = Shell();
    if (!change || !change->first || !shell.tree) return;
    const HWND tree = shell.tree;
    switch (change->event) {
    case SHCNE_MKDIR: {
        const ItemIdListPtr parent = ParentList(change->first.get());
        const HTREEITEM item = parent ? FindTreeItem(tree, parent.get()) : nullptr;
        // A new folder whose parent the tree does not show is not added. ILFindLastID gives its ID
        // relative to that parent.
        if (item) AddSubfolder(tree, item, ILFindLastID(change->first.get()));
        break;
    }
    case SHCNE_RMDIR:
        DeleteFolderItem(tree, FindTreeItem(tree, change->first.get()));
        break;
    case SHCNE_RENAMEFOLDER: {
        const HTREEITEM item = FindTreeItem(tree, change->first.get());
        if (!item || !change->second) break;
        const ItemIdListPtr oldParent = ParentList(change->first.get());
        const ItemIdListPtr newParent = ParentList(change->second.get());
        const HTREEITEM oldParentItem = oldParent ? FindTreeItem(tree, oldParent.get()) : nullptr;
        const HTREEITEM newParentItem = newParent ? FindTreeItem(tree, newParent.get()) : nullptr;
        // An in-place rename needs both parents found and equal. If the tree shows neither parent,
        // both lookups give null, and that case takes the move path below.
        if (oldParentItem && oldParentItem == newParentItem) {
            FollowRenamedFolder(item, change->second.get());
            break;
        }
        // Moved to another folder: it leaves this one, and comes into the
        // other one if the tree shows that.
        DeleteFolderItem(tree, item);
        if (newParentItem) AddSubfolder(tree, newParentItem, ILFindLastID(change->second.get()));
        break;
    }
    default:
        break;
    }
}
