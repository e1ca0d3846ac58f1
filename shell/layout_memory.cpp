/*
 * Moves the main window's layout between the live windows and the registry. CurrentLayout reads
 * the layout from the shared shell state and turns pixel sizes into 96-DPI values using shell.dpi.
 * KeepLayout writes that reading, and ReadKeptLayout reads it back while dropping a window box
 * that lies off every monitor. The Apply functions scale kept values back to the current DPI, and
 * SetPaneSizes does the moving.
 */
#include "shell/layout_memory.h"

#include <commctrl.h>

#include "browse/folder_tree.h"
#include "browse/item_id_list.h"
#include "shell/main_layout.h"
#include "shell/registry_settings.h"
#include "shell/shell_state.h"
#include "shell/window_size.h"

namespace {

// The window must show enough of itself on some monitor to be taken and
// moved: its caption's width and a caption's height.
bool IsOnAMonitor(const WindowBox& box) {
    // The box is kept in workspace coordinates, which differ from the
    // screen's by the taskbar at the top or the left of the main monitor.
    MONITORINFO primary = {};
    primary.cbSize = sizeof(primary);
    const HMONITOR main = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!main || !GetMonitorInfoW(main, &primary)) return false;
    // For a 40-pixel taskbar on the left of the main monitor, rcWork.left − rcMonitor.left is 40,
    // so the box shifts 40 pixels right into screen coordinates.
    const int dx = primary.rcWork.left - primary.rcMonitor.left;
    const int dy = primary.rcWork.top - primary.rcMonitor.top;
    RECT caption = {box.left + dx, box.top + dy, box.right + dx,
                    box.top + dy + GetSystemMetrics(SM_CYCAPTION)};
    // MonitorFromRect picks the monitor the caption strip overlaps most, and MONITOR_DEFAULTTONULL
    // makes a strip that touches no monitor fail at once.
    const HMONITOR monitor = MonitorFromRect(&caption, MONITOR_DEFAULTTONULL);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
    RECT shown = {};
    if (!IntersectRect(&shown, &caption, &info.rcWork)) return false;
    return shown.right - shown.left >= kMinWindowWidth / 2 && shown.bottom - shown.top > 0;
}

void ReadWindow(HWND main, SavedLayout& layout) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(main, &placement)) return;
    const RECT& normal = placement.rcNormalPosition;
    // rcNormalPosition is the restored box even for a maximised or minimised window, so the kept
    // box is the one a restore would use.
    layout.window = WindowBox{normal.left, normal.top, normal.right, normal.bottom};
    // A minimised window comes back as it was before.
    layout.maximised = placement.showCmd == SW_SHOWMAXIMIZED ||
                       (IsIconic(main) && (placement.flags & WPF_RESTORETOMAXIMIZED));
}

void ReadColumns(HWND list, int dpi, SavedLayout& layout) {
    ColumnValues widths = {};
    for (int column = 0; column < kListColumnCount; ++column) {
        // Each width is turned back from shell DPI to a 96-DPI value; ApplyListColumns does the
        // reverse with ScaleToDpi.
        widths[column] = ScaleFromDpi(
            static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)), dpi);
    }
    layout.columnWidths = widths;
    ColumnValues order = {};
    if (SendMessageW(list, LVM_GETCOLUMNORDERARRAY, kListColumnCount,
                     reinterpret_cast<LPARAM>(order.data()))) {
        // The order is kept only when the list answered. Otherwise columnOrder stays unset, and
        // ApplyListColumns then leaves the order alone.
        layout.columnOrder = order;
    }
}

// The folder selected in the tree, or the one it is being opened down to.
std::optional<std::wstring> ShownFolder(const ShellState& shell) {
    PCIDLIST_ABSOLUTE folder = nullptr;
    // While the tree is being opened down to a folder, the caret rests on a folder along the way,
    // so the reveal's target is the one kept.
    if (shell.reveal && shell.reveal->active()) {
        folder = shell.reveal->target();
    } else {
        const auto item = reinterpret_cast<HTREEITEM>(
            SendMessageW(shell.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (!item) return std::nullopt;
        folder = TreeItemFolder(shell.tree, item);
    }
    if (!folder || folder->mkid.cb == 0) return std::wstring();  // the desktop
    std::wstring name = ParsingPathOf(folder);
    // A real folder with no parsing path gives nullopt, so no folder is kept, as opposed to the
    // desktop's empty value above.
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace

SavedLayout ReadKeptLayout(const std::wstring& key) {
    const RegistrySettings store(key, false);
    // The store is opened with false here and with true in KeepLayout, where it is written. A
    // store that cannot be opened gives the default layout.
    if (!store.valid()) return SavedLayout{};
    SavedLayout layout = LoadLayout(store);
    if (layout.window && !IsOnAMonitor(*layout.window)) layout.window.reset();
    return layout;
}

SavedLayout CurrentLayout(HWND main) {
    const ShellState& shell = Shell();
    SavedLayout layout;
    ReadWindow(main, layout);
    // While firstLayout is set, the tree width and list height stay unset, so ApplyPaneSizes on
    // this layout moves nothing.
    if (!shell.firstLayout) {
        layout.treeWidth = ScaleFromDpi(WidthOf(shell.tree), shell.dpi);
        layout.listHeight = ScaleFromDpi(HeightOf(shell.list), shell.dpi);
    }
    if (shell.list) ReadColumns(shell.list, shell.dpi, layout);
    if (shell.files) layout.sort = shell.files->sortOrder();
    if (shell.tree) layout.folder = ShownFolder(shell);
    return layout;
}

bool KeepLayout(HWND main, const std::wstring& key) {
    RegistrySettings store(key, true);
    return store.valid() && SaveLayout(CurrentLayout(main), store);
}

void ApplyListColumns(HWND list, const SavedLayout& layout, int dpi) {
    if (layout.columnWidths) {
        for (int column = 0; column < kListColumnCount; ++column) {
            SendMessageW(list, LVM_SETCOLUMNWIDTH, column,
                         ScaleToDpi((*layout.columnWidths)[column], dpi));
        }
    }
    if (layout.columnOrder) {
        ColumnValues order = *layout.columnOrder;
        SendMessageW(list, LVM_SETCOLUMNORDERARRAY, kListColumnCount,
                     reinterpret_cast<LPARAM>(order.data()));
    }
}

void ApplyPaneSizes(HWND main, const SavedLayout& layout) {
    const ShellState& shell = Shell();
    if (!layout.treeWidth && !layout.listHeight) return;
    // A size the layout lacks is replaced by the pane's current size. For example, a kept tree
    // width alone leaves the list height as it is.
    SetPaneSizes(main,
                 layout.treeWidth ? ScaleToDpi(*layout.treeWidth, shell.dpi) : WidthOf(shell.tree),
                 layout.listHeight ? ScaleToDpi(*layout.listHeight, shell.dpi)
                                   : HeightOf(shell.list));
}

void SetPaneSizes(HWND main, int treeWidth, int listHeight) {
    const ShellState& shell = Shell();
    // The status bar's height follows its font.
    SendMessageW(shell.statusBar, WM_SIZE, 0, 0);
    RECT client = {};
    GetClientRect(main, &client);
    RECT status = {};
    GetClientRect(shell.statusBar, &status);
    // The status bar's height is measured after its WM_SIZE above. Both the asked sizes and the
    // panes' current sizes go into the layout.
    const PaneLayout panes =
        LayoutWithPaneSizes(client.right, client.bottom, status.bottom, treeWidth, listHeight,
                            WidthOf(shell.tree), HeightOf(shell.list), shell.dpi);
    const auto move = [](HWND pane, const PaneRect& rect) {
        // A pane not yet created is skipped, and TRUE repaints each pane that moves.
        if (pane) MoveWindow(pane, rect.x, rect.y, rect.width, rect.height, TRUE);
    };
    move(shell.tree, panes.tree);
    move(shell.vertSplitter, panes.vertSplitter);
    move(shell.list, panes.list);
    move(shell.horzSplitter, panes.horzSplitter);
    move(shell.panel, panes.panel);
}
