#include "shell/main_notify.h"

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/shell_memory.h"
#include "shell/app_messages.h"
#include "shell/shell_state.h"

namespace {

void OnTreeItemDeleted(const NMTREEVIEWW& change) {
    CoTaskMemFree(reinterpret_cast<void*>(change.itemOld.lParam));
}

// Collapsing discards the children, so that the next expansion shows the
// folder as it is then.
void OnTreeItemExpanded(HWND tree, const NMTREEVIEWW& change) {
    if (change.action & TVE_COLLAPSE) {
        SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET,
                     reinterpret_cast<LPARAM>(change.itemNew.hItem));
    }
}

void OnTreeItemExpanding(HWND main, HWND tree, const NMTREEVIEWW& change) {
    if (change.action & TVE_EXPAND) {
        ExpandTreeItem(main, tree, reinterpret_cast<PCIDLIST_ABSOLUTE>(change.itemNew.lParam),
                       change.itemNew.hItem);
    }
}

void OnTreeSelectionChanged(FileList& files, const NMTREEVIEWW& change) {
    files.FillFileList(reinterpret_cast<PCIDLIST_ABSOLUTE>(change.itemNew.lParam));
}

// A row that the user selects goes to the panel; a row whose selection
// only moves with it (a sort) is the file the panel already has.
void OnListItemChanged(const ShellState& shell, const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) && change.iItem >= 0 &&
        !shell.files->movingSelection()) {
        PostShowFile(shell.panel, shell.files->ItemAt(change.iItem));
    }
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
    switch (header.code) {
    case TVN_DELETEITEMW:
        if (header.hwndFrom == shell.tree) OnTreeItemDeleted(treeChange);
        break;
    case TVN_ITEMEXPANDEDW:
        OnTreeItemExpanded(shell.tree, treeChange);
        break;
    case TVN_ITEMEXPANDINGW:
        OnTreeItemExpanding(main, shell.tree, treeChange);
        break;
    case TVN_SELCHANGEDW:
        // A folder the user chooses ends any opening down to another one.
        if (treeChange.action != TVC_UNKNOWN && shell.reveal) shell.reveal->Cancel();
        if (shell.files) OnTreeSelectionChanged(*shell.files, treeChange);
        break;
    case LVN_ITEMCHANGED:
        if (fromList) OnListItemChanged(shell, listChange);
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
