#include "shell/app_startup.h"

#include <commctrl.h>
#include <objbase.h>

#include "panel/panel.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/splitters.h"

namespace {

// COM for the shell's objects, apartment-threaded, for the thread's life.
class ComApartment {
public:
    ComApartment()
        : initialized_(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

}  // namespace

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
