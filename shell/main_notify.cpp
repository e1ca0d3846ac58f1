#include "shell/main_notify.h"

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/shell_memory.h"
#include "panel/panel.h"
#include "shell/app_messages.h"
#include "shell/list_selection.h"
#include "shell/shell_state.h"

namespace {

void OnTreeItemDeleted(FolderTree* folders, const NMTREEVIEWW& change) {
    if (folders) folders->OnItemDeleted(change.itemOld.hItem);
    CoTaskMemFree(reinterpret_cast<void*>(change.itemOld.lParam));
}

// Collapsing discards the children, so that the next expansion shows the
// folder as it is then.
void OnTreeItemExpanded(FolderTree& folders, const NMTREEVIEWW& change) {
    if (change.action & TVE_COLLAPSE) folders.OnItemCollapsed(change.itemNew.hItem);
}

void OnTreeItemExpanding(FolderTree& folders, const NMTREEVIEWW& change) {
    if (change.action & TVE_EXPAND) {
        folders.ExpandTreeItem(reinterpret_cast<PCIDLIST_ABSOLUTE>(change.itemNew.lParam),
                               change.itemNew.hItem);
    }
}

void OnTreeSelectionChanged(FileList& files, const NMTREEVIEWW& change) {
    files.FillFileList(reinterpret_cast<PCIDLIST_ABSOLUTE>(change.itemNew.lParam));
}

// The files the user selects go to the panel, once a burst of changes is
// over; a selection that only moves with its rows (a sort) is the files
// the panel already has. One row (iItem) or all rows (-1) changed.
void OnListItemChanged(HWND main, const ShellState& shell, const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) && ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
        !shell.files->movingSelection()) {
        NoteListSelectionChanged(main);
    }
}

// An owner-data list tells of a range of rows (Shift+click) at once.
void OnListRangeChanged(HWND main, const ShellState& shell, const NMLVODSTATECHANGE& change) {
    if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) &&
        !shell.files->movingSelection()) {
        NoteListSelectionChanged(main);
    }
}

// Another folder: edits the panel holds are written, dropped or kept as
// the user answers; kept, the tree's selection stays (TRUE vetoes it).
LRESULT OnTreeSelectionChanging(const ShellState& shell) {
    if (shell.destroying || !shell.panel) return FALSE;
    return PanelMayLeave(shell.panel, LeaveReason::kOtherFolder) ? FALSE : TRUE;
}

}  // namespace

void PostShowFile(HWND panel, ItemIdListPtr item) {
    // The message carries its own copy: the row may be gone before the
    // panel reads it. A row without a list posts null, which the panel
    // treats as a file it can't show.
    if (!panel) return;
    if (PostMessageW(panel, PM_SHOWFILE, 0, reinterpret_cast<LPARAM>(item.get()))) item.release();
}

LRESULT HandleMainNotify(HWND main, NMHDR& header) {
    const ShellState& shell = Shell();
    const auto& treeChange = reinterpret_cast<const NMTREEVIEWW&>(header);
    const auto& listChange = reinterpret_cast<const NMLISTVIEW&>(header);
    const bool fromList = header.hwndFrom == shell.list && shell.files;
    const bool fromTree = header.hwndFrom == shell.tree && shell.folders;
    switch (header.code) {
    case TVN_DELETEITEMW:
        if (header.hwndFrom == shell.tree) OnTreeItemDeleted(shell.folders.get(), treeChange);
        break;
    case TVN_ITEMEXPANDEDW:
        if (fromTree) OnTreeItemExpanded(*shell.folders, treeChange);
        break;
    case TVN_ITEMEXPANDINGW:
        if (fromTree) OnTreeItemExpanding(*shell.folders, treeChange);
        break;
    case TVN_GETDISPINFOW:
        if (fromTree) shell.folders->OnGetDispInfo(reinterpret_cast<NMTVDISPINFOW&>(header));
        break;
    case TVN_SELCHANGINGW:
        if (header.hwndFrom == shell.tree) return OnTreeSelectionChanging(shell);
        break;
    case TVN_SELCHANGEDW:
        // A folder the user chooses ends any opening down to another one.
        if (treeChange.action != TVC_UNKNOWN && shell.reveal) shell.reveal->Cancel();
        if (fromTree) shell.folders->OnSelectionChanged(treeChange.itemNew.hItem);
        if (shell.files) OnTreeSelectionChanged(*shell.files, treeChange);
        break;
    case LVN_ITEMCHANGED:
        if (fromList) OnListItemChanged(main, shell, listChange);
        break;
    case LVN_ODSTATECHANGED:
        if (fromList) {
            OnListRangeChanged(main, shell, reinterpret_cast<const NMLVODSTATECHANGE&>(header));
        }
        break;
    case LVN_GETDISPINFOW:
        if (fromList) shell.files->OnGetDispInfo(reinterpret_cast<NMLVDISPINFOW&>(header));
        break;
    case LVN_COLUMNCLICK:
        if (fromList) shell.files->OnColumnClick(listChange.iSubItem);
        break;
    case LVN_ODFINDITEMW:
        if (fromList) return shell.files->OnFindItem(reinterpret_cast<const NMLVFINDITEMW&>(header));
        return -1;
    default:
        break;
    }
    return 0;
}
