#include "shell/main_notify.h"

#include <windowsx.h>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/shell_context_menu.h"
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

void OnTreeSelectionChanged(HWND list, const NMTREEVIEWW& change) {
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    FillFileList(list, reinterpret_cast<PCIDLIST_ABSOLUTE>(change.itemNew.lParam));
}

void OnListItemChanged(const ShellState& shell, const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED)) {
        PostShowFile(shell.list, shell.panel, change.iItem);
    }
}

void OnListItemDeleted(const NMLISTVIEW& change) {
    CoTaskMemFree(reinterpret_cast<void*>(change.lParam));
}

void TreeContextMenu(HWND main, HWND tree, POINT point) {
    TVHITTESTINFO hit = {};
    hit.pt = point;
    MapWindowPoints(main, tree, &hit.pt, 1);
    const auto item = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item) return;
    ShellContextMenu(point.x, point.y, TreeItemFolder(tree, item), main);
}

void OnRightClick(HWND main, const ShellState& shell, const NMHDR& header) {
    const DWORD position = GetMessagePos();
    POINT point = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ScreenToClient(main, &point);
    if (header.idFrom == kTreePane) {
        TreeContextMenu(main, shell.tree, point);
    } else if (header.idFrom == kListPane) {
        ListContextMenu(main, shell.list, point.x, point.y);
    }
}

}  // namespace

void PostShowFile(HWND list, HWND panel, int row) {
    if (!panel) return;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (row < 0 || !SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return;
    // The row may be deleted before the panel reads the message: the
    // message carries its own copy. A row without a list posts null, which
    // the panel treats as a file it can't show.
    const auto rowList = reinterpret_cast<PCUIDLIST_RELATIVE>(item.lParam);
    ItemIdListPtr copy(rowList ? ILClone(rowList) : nullptr);
    if (rowList && !copy) return;
    if (PostMessageW(panel, PM_SHOWFILE, 0, reinterpret_cast<LPARAM>(copy.get()))) copy.release();
}

void HandleMainNotify(HWND main, const NMHDR& header) {
    const ShellState& shell = Shell();
    const auto& treeChange = reinterpret_cast<const NMTREEVIEWW&>(header);
    const auto& listChange = reinterpret_cast<const NMLISTVIEW&>(header);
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
        OnTreeSelectionChanged(shell.list, treeChange);
        break;
    case LVN_ITEMCHANGED:
        OnListItemChanged(shell, listChange);
        break;
    case LVN_DELETEITEM:
        if (header.hwndFrom == shell.list) OnListItemDeleted(listChange);
        break;
    case NM_RCLICK:
        OnRightClick(main, shell, header);
        break;
    default:
        break;
    }
}
