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
    for (int next = id + 1; next <= kLastKeyboardControl; ++next) {
        if (IsEnabledControl(panel, next)) return next;
    }
    for (int next = kFirstKeyboardControl; next < id; ++next) {
        if (IsEnabledControl(panel, next)) return next;
    }
    return 0;
}

void SubclassPanelControls(HWND panel) {
    PanelState& state = ThePanel();
    for (int id = kFirstKeyboardControl; id <= kLastKeyboardControl; ++id) {
        HWND control = GetDlgItem(panel, id);
        if (!control) continue;
        state.oldProcs[id - kFirstKeyboardControl] = reinterpret_cast<WNDPROC>(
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
    WNDPROC old = nullptr;
    if (id >= kFirstKeyboardControl && id <= kLastKeyboardControl) {
        old = ThePanel().oldProcs[id - kFirstKeyboardControl];
    }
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
