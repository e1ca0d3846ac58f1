#include "shell/app_startup.h"

#include <commctrl.h>
#include <objbase.h>

#include "browse/shell_memory.h"
#include "panel/panel.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/splitters.h"

const wchar_t* RegisterAppClasses(HINSTANCE instance) {
    if (!RegisterMainWindowClass(instance)) return L"This program can't run on windows 9x system!";
    if (!RegisterSplitterClass(instance)) return L"This program can't register splitter class!";
    if (!RegisterPanelClass(instance)) return L"This program can't register panel class!";
    if (!RegisterHorzSplitterClass(instance)) {
        return L"This program can't register Horizontal Splitter class!";
    }
    return nullptr;
}

int RunMessageLoop() {
    MSG message = {};
    // Only the quit request (0) ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) != 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunQuendra(HINSTANCE instance) {
    Shell().instance = instance;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_TREEVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    const ComApartment com;

    if (const wchar_t* failure = RegisterAppClasses(instance)) {
        MessageBoxW(nullptr, failure, L"Quendra", MB_ICONERROR);
        return 0;
    }
    const HWND main =
        CreateMainWindow(instance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    ShowWindow(main, SW_SHOWMAXIMIZED);
    UpdateWindow(main);
    return RunMessageLoop();
}
