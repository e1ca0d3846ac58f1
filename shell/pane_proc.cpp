#include "shell/pane_proc.h"

#include <commctrl.h>

#include "panel/panel_keyboard.h"
#include "shell/app_messages.h"
#include "shell/shell_state.h"

namespace {

constexpr int kFocusCycleLength = 3;  // tree, list, panel

// A list that gains the focus without a focused row selects its first row,
// which hands that file to the panel.
void SelectFirstRowIfNoneFocused(HWND list) {
    if (SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) != -1) return;
    LVITEMW state = {};
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
}

}  // namespace

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    ShellState& shell = Shell();
    const int id = static_cast<int>(GetWindowLongPtrW(pane, GWLP_ID));
    if (id < kTreePane || id > kPanelPane || !shell.oldPaneProcs[id]) {
        return DefWindowProcW(pane, message, wParam, lParam);
    }
    switch (message) {
    case WM_SETFOCUS:
        if (id == kListPane) SelectFirstRowIfNoneFocused(pane);
        shell.lastFocusedPane = id;
        break;
    case WM_KEYDOWN:
        // Ctrl+A in the list selects every file.
        if (id == kListPane && wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && shell.files) {
            shell.files->SelectAll();
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
        // Shift+F10 opens the context menu of the selected item. Not every
        // control passes the key to the system's handling, which would
        // turn it into WM_CONTEXTMENU: the pane does it itself.
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && id != kPanelPane) {
            SendMessageW(pane, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pane), -1);
            return 0;
        }
        break;
    case WM_SYSCHAR:
        // Alt and a letter: an access key of the panel first, the menu
        // bar's otherwise.
        if (wParam > L' ' && HandlePanelMnemonic(shell.panel, static_cast<wchar_t>(wParam))) {
            return 0;
        }
        break;
    case WM_CHAR:
        // The character Ctrl+A makes is not a name to look for.
        if (id == kListPane && wParam == 1) return 0;
        if (wParam == VK_TAB) {
            // Tab goes on to the next pane, Shift+Tab back to the one before.
            const int step = GetKeyState(VK_SHIFT) < 0 ? kFocusCycleLength - 1 : 1;
            SetFocus(GetDlgItem(GetParent(pane), (id + step) % kFocusCycleLength));
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProcW(shell.oldPaneProcs[id], pane, message, wParam, lParam);
}
