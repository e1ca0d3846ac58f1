#include <shlobj.h>

#include "panel/panel.h"
#include "shell/app_messages.h"

bool RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"Panel";
    return RegisterClassExW(&wc) != 0;
}

// Placeholder until the editor is built: frees what PM_SHOWFILE carries.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PM_SHOWFILE) {
        CoTaskMemFree(reinterpret_cast<void*>(lParam));
        return 0;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}
