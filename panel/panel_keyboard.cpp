#include "panel/panel_keyboard.h"

#include "panel/panel_ids.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/shell_state.h"

namespace {

bool IsEnabledControl(HWND panel, int id) {
    HWND control = GetDlgItem(panel, id);
    return control && IsWindowEnabled(control);
}

bool IsEditControl(HWND control) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    return lstrcmpiW(className, L"Edit") == 0;
}

void OnControlFocus(HWND control, int id) {
    OnFieldFocus(control, id);
    if (IsEditControl(control)) SendMessageW(control, EM_SETSEL, 0, -1);
    ThePanel().lastFocusedControl = id;
}

void FocusNextControl(HWND panel, int id) {
    const int next = NextEnabledControl(panel, id);
    if (next != 0) SetFocus(GetDlgItem(panel, next));
}

}  // namespace

int NextEnabledControl(HWND panel, int id) {
    const int place = TabIndexOf(id);
    for (int step = 1; step < kKeyboardControlCount; ++step) {
        const int next = kTabOrder[(place + step + kKeyboardControlCount) % kKeyboardControlCount];
        if (next != id && IsEnabledControl(panel, next)) return next;
    }
    return 0;
}

void SubclassPanelControls(HWND panel) {
    PanelState& state = ThePanel();
    for (int place = 0; place < kKeyboardControlCount; ++place) {
        HWND control = GetDlgItem(panel, kTabOrder[place]);
        if (!control) continue;
        state.oldProcs[place] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelChildProc)));
    }
}

LRESULT CALLBACK PanelChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = GetDlgCtrlID(control);
    switch (message) {
        case WM_SETFOCUS:
            OnControlFocus(control, id);
            break;
        case WM_CHAR:
            if (wParam == VK_TAB) {
                FocusNextControl(GetParent(control), id);
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                SetFocus(Shell().tree);
                return 0;
            }
            break;
        default:
            break;
    }
    const int place = TabIndexOf(id);
    const WNDPROC old = place >= 0 ? ThePanel().oldProcs[place] : nullptr;
    const LRESULT result = old ? CallWindowProcW(old, control, message, wParam, lParam)
                               : DefWindowProcW(control, message, wParam, lParam);
    if (message == WM_KILLFOCUS) OnFieldBlur(control, id);
    return result;
}

void FocusLastControl(HWND panel) {
    int id = ThePanel().lastFocusedControl;
    if (!IsEnabledControl(panel, id)) id = NextEnabledControl(panel, id);
    if (id != 0) SetFocus(GetDlgItem(panel, id));
}
