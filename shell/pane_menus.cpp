#include "shell/pane_menus.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/shell_context_menu.h"
#include "shell/shell_state.h"

namespace {

// A point within the visible part of a pane, so that the menu of an item
// partly scrolled away still opens beside the pane.
POINT InsidePane(HWND pane, POINT point) {
    RECT client = {};
    GetClientRect(pane, &client);
    point.x = std::clamp<LONG>(point.x, client.left, std::max(client.left, client.right - 1));
    point.y = std::clamp<LONG>(point.y, client.top, std::max(client.top, client.bottom - 1));
    return point;
}

POINT PaneToMain(HWND pane, HWND main, POINT point) {
    MapWindowPoints(pane, main, &point, 1);
    return point;
}

POINT ScreenToPane(HWND pane, LPARAM screenPosition) {
    POINT point = {GET_X_LPARAM(screenPosition), GET_Y_LPARAM(screenPosition)};
    ScreenToClient(pane, &point);
    return point;
}

void TreeMenuAt(HWND main, HWND tree, HTREEITEM item, POINT inTree) {
    const POINT point = PaneToMain(tree, main, InsidePane(tree, inTree));
    ShellContextMenu(point.x, point.y, TreeItemFolder(tree, item), main);
}

void TreeMenu(HWND main, HWND tree, LPARAM screenPosition) {
    if (screenPosition == -1) {
        const auto item = reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (!item) return;
        SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        // The menu opens below the item's text, as it does for a click there.
        RECT text = {};
        std::memcpy(&text, &item, sizeof(item));  // the item goes in, its rectangle comes out
        if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text))) return;
        TreeMenuAt(main, tree, item, POINT{text.left, text.bottom});
        return;
    }
    TVHITTESTINFO hit = {};
    hit.pt = ScreenToPane(tree, screenPosition);
    const auto item = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (item) TreeMenuAt(main, tree, item, hit.pt);
}

// The row the keyboard acts on: the focused row when it is selected, else
// the first selected one; -1 for none.
int KeyboardRow(HWND list) {
    const auto next = [list](int from, UINT flags) {
        return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(from), flags));
    };
    const int focused = next(-1, LVNI_FOCUSED);
    if (focused >= 0 &&
        (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(focused), LVIS_SELECTED) &
         LVIS_SELECTED)) {
        return focused;
    }
    return next(-1, LVNI_SELECTED);
}

void ListMenu(HWND main, HWND list, LPARAM screenPosition) {
    FileList* files = Shell().files.get();
    if (!files) return;
    POINT inList = {};
    if (screenPosition == -1) {
        const int row = KeyboardRow(list);
        if (row < 0) return;
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        RECT label = {};
        label.left = LVIR_LABEL;
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&label))) {
            return;
        }
        // Inside the row, near its bottom edge, so that the row hit-tests.
        inList = InsidePane(list, POINT{label.left + 1, label.bottom - 1});
    } else {
        inList = ScreenToPane(list, screenPosition);
    }
    const POINT point = PaneToMain(list, main, inList);
    files->ListContextMenu(main, point.x, point.y);
}

}  // namespace

bool OnPaneContextMenu(HWND main, HWND source, LPARAM screenPosition) {
    const ShellState& shell = Shell();
    if (source && source == shell.tree) {
        TreeMenu(main, source, screenPosition);
        return true;
    }
    if (source && source == shell.list) {
        ListMenu(main, source, screenPosition);
        return true;
    }
    return false;
}
