/*
 * Starts the program and runs it: registers the window classes, creates the main window with its
 * kept layout, opens the paths given, runs the message loop and destroys the main window after the
 * loop ends. RunQuendra fixes the order: instance stored in the shell state, common controls, a
 * COM apartment held for the whole run, class registration, main window, loop. TranslateAppKeys
 * gives Ctrl+S and F5 to the main window from any of its child windows.
 */
#include "shell/app_startup.h"

#include <commctrl.h>
#include <objbase.h>

#include <iterator>

#include "browse/shell_memory.h"
#include "panel/panel.h"
#include "shell/app_messages.h"
#include "shell/layout_memory.h"
#include "shell/main_window.h"
#include "shell/open_paths.h"
#include "shell/registry_settings.h"
#include "shell/shell_state.h"
#include "shell/splitters.h"

// Returns the message for the first class that fails to register, stopping there, or null when all
// are registered; the caller shows it.
const wchar_t* RegisterAppClasses(HINSTANCE instance) {
    if (!RegisterMainWindowClass(instance)) return L"This program can't run on windows 9x system!";
    if (!RegisterSplitterClass(instance)) return L"This program can't register splitter class!";
    if (!RegisterPanelClass(instance)) return L"This program can't register panel class!";
    if (!RegisterHorzSplitterClass(instance)) {
        return L"This program can't register Horizontal Splitter class!";
    }
    return nullptr;
}

namespace {

// The accelerator table of the main window, for the life of the process.
class AppKeys {
  public:
    AppKeys() {
        // 'S' is the virtual-key code of the S key, so with FCONTROL | FVIRTKEY the entry fires on
        // Ctrl+S.
        ACCEL keys[] = {
            {FCONTROL | FVIRTKEY, 'S', IDM_UPDATE_TAG},
            {FVIRTKEY, VK_F5, IDM_REFRESH},
        };
        table_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
    }
    ~AppKeys() {
        if (table_) DestroyAcceleratorTable(table_);
    }
    AppKeys(const AppKeys&) = delete;
    AppKeys& operator=(const AppKeys&) = delete;
    HACCEL get() const { return table_; }

  private:
    HACCEL table_ = nullptr;
};

}  // namespace

bool TranslateAppKeys(MSG& message) {
    // Built on the first call and destroyed at process exit, freeing the table.
    static const AppKeys keys;
    const HWND main = Shell().mainWindow;
    if (!main || !keys.get() || !message.hwnd) return false;
    // Anywhere in the main window, and nowhere else.
    if (message.hwnd != main && !IsChild(main, message.hwnd)) return false;
    // On a match the command goes to the main window as WM_CONTROL-free WM_COMMAND whichever
    // control had focus; a non-zero result tells the loop to skip dispatching the key message.
    return TranslateAcceleratorW(main, keys.get(), &message) != 0;
}

int RunMessageLoop() {
    MSG message = {};
    // Only the quit request (0) ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) != 0) {
        if (TranslateAppKeys(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // WM_QUIT carries the exit code that PostQuitMessage was given.
    return static_cast<int>(message.wParam);
}

HWND StartMainWindow(HINSTANCE instance, const std::wstring& settingsKey,
                     const std::vector<std::wstring>& paths) {
    MainWindowStart start;
    start.settingsKey = settingsKey;
    // With an empty key nothing is read and the layout stays at its defaults.
    if (!settingsKey.empty()) start.layout = ReadKeptLayout(settingsKey);
    const SavedLayout& layout = start.layout;
    const HWND main =
        CreateMainWindow(instance, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, &start);
    if (!main) return nullptr;
    const int show = layout.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // SetWindowPlacement both restores the kept position and shows the window with the chosen show
    // command; without a kept box the window shows at its default place.
    if (layout.window) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        placement.showCmd = static_cast<UINT>(show);
        const WindowBox& box = *layout.window;
        placement.rcNormalPosition = RECT{box.left, box.top, box.right, box.bottom};
        SetWindowPlacement(main, &placement);
    } else {
        ShowWindow(main, show);
    }
    UpdateWindow(main);
    // The splitters go where they were once the window has its size.
    ApplyPaneSizes(main, layout);
    // The kept folder is opened only when the command line paths opened nothing.
    if (!OpenPaths(main, paths) && layout.folder) OpenKeptFolder(main, *layout.folder);
    return main;
}

int RunQuendra(HINSTANCE instance) {
    Shell().instance = instance;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_TREEVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    // Held until RunQuendra returns, so COM stays initialised through the loop and through the
    // DestroyWindow after it.
    const ComApartment com;

    if (const wchar_t* failure = RegisterAppClasses(instance)) {
        // No window exists yet, so the message box has no owner.
        MessageBoxW(nullptr, failure, L"Quendra", MB_ICONERROR);
        return 0;
    }
    const HWND main = StartMainWindow(instance, kSettingsKey, CommandLinePaths(GetCommandLineW()));
    const int exitCode = RunMessageLoop();
    // "Exit" ends the loop with the window still there: destroying it now
    // keeps its layout as closing it would.
    if (main && IsWindow(main)) DestroyWindow(main);
    return exitCode;
}
