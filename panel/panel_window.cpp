#include <shlobj.h>

#include "panel/panel.h"
#include "shell/app_messages.h"

// Placeholder until the editor is built: frees what PM_SHOWFILE carries.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PM_SHOWFILE) {
        CoTaskMemFree(reinterpret_cast<void*>(lParam));
        return 0;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}
