#include "browse/shell_context_menu.h"

#include <shellapi.h>

#include "browse/shell_memory.h"

namespace {

// The menu being shown, in the newest form its handler offers: the owner's
// menu messages go to it. One pop-up menu is shown at a time per thread;
// a command run from one may show another, so each showing puts back what
// it found.
struct ShownMenu {
    IContextMenu2* second = nullptr;  // HandleMenuMsg
    IContextMenu3* third = nullptr;   // HandleMenuMsg2, WM_MENUCHAR too
};

ShownMenu& CurrentMenu() {
    static ShownMenu shown;
    return shown;
}

class ShowingMenu {
public:
    explicit ShowingMenu(IContextMenu* menu) : previous_(CurrentMenu()) {
        if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu3, third_.putVoid()))) {
            CurrentMenu() = {nullptr, third_.get()};
        } else if (SUCCEEDED(menu->QueryInterface(IID_IContextMenu2, second_.putVoid()))) {
            CurrentMenu() = {second_.get(), nullptr};
        } else {
            CurrentMenu() = {};
        }
    }
    ~ShowingMenu() { CurrentMenu() = previous_; }
    ShowingMenu(const ShowingMenu&) = delete;
    ShowingMenu& operator=(const ShowingMenu&) = delete;

private:
    ShownMenu previous_;
    ComPtr<IContextMenu2> second_;
    ComPtr<IContextMenu3> third_;
};

bool IsForAMenu(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
        return true;
    case WM_DRAWITEM:
        // wParam is 0 for menu items, a control identifier otherwise.
        return wParam == 0 && lParam &&
               reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU;
    case WM_MEASUREITEM:
        return wParam == 0 && lParam &&
               reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU;
    default:
        return false;
    }
}

}  // namespace

bool ForwardShellMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const ShownMenu& shown = CurrentMenu();
    if ((!shown.second && !shown.third) || !IsForAMenu(message, wParam, lParam)) return false;
    if (shown.third) {
        LRESULT answer = 0;
        if (FAILED(shown.third->HandleMenuMsg2(message, wParam, lParam, &answer))) return false;
        *result = answer;
        return true;
    }
    if (message == WM_MENUCHAR) return false;  // only the third form answers it
    if (FAILED(shown.second->HandleMenuMsg(message, wParam, lParam))) return false;
    // Drawn or measured items are answered TRUE; a filled pop-up 0.
    *result = message == WM_INITMENUPOPUP ? 0 : TRUE;
    return true;
}

void TrackShellMenu(IContextMenu* menu, POINT screen, HWND owner) {
    const PopupMenu popup;
    if (!popup.get()) return;
    if (FAILED(menu->QueryContextMenu(popup.get(), 0, kFirstShellCommand, kLastShellCommand,
                                      CMF_EXPLORE))) {
        return;
    }
    UINT command = 0;
    {
        const ShowingMenu showing(menu);
        command = static_cast<UINT>(TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                   screen.x, screen.y, 0, owner, nullptr));
    }
    if (command < kFirstShellCommand || command > kLastShellCommand) return;  // dismissed

    // The extended form passes the point and Unicode texts to handlers
    // that look for them.
    CMINVOKECOMMANDINFOEX invoke = {};
    invoke.cbSize = sizeof(invoke);
    invoke.fMask = CMIC_MASK_UNICODE | CMIC_MASK_PTINVOKE;
    invoke.hwnd = owner;
    invoke.lpVerb = MAKEINTRESOURCEA(command - kFirstShellCommand);
    invoke.lpVerbW = MAKEINTRESOURCEW(command - kFirstShellCommand);
    invoke.nShow = SW_SHOWNORMAL;
    invoke.ptInvoke = screen;
    // The shell reports its own failures to the user.
    (void)menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&invoke));
}

void ShellContextMenu(int x, int y, PCIDLIST_ABSOLUTE item, HWND owner) {
    if (!item || item->mkid.cb == 0) return;
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(SHBindToParent(item, IID_IShellFolder, parent.putVoid(), &child))) return;
    ComPtr<IContextMenu> menu;
    if (FAILED(parent->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr, menu.putVoid())) ||
        !menu) {
        return;
    }
    POINT screen = {x, y};
    ClientToScreen(owner, &screen);
    TrackShellMenu(menu.get(), screen, owner);
}
