#include "browse/shell_context_menu.h"

#include "browse/shell_memory.h"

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
    const PopupMenu popup;
    if (!popup.get()) return;
    if (FAILED(menu->QueryContextMenu(popup.get(), 0, kFirstShellCommand, kLastShellCommand,
                                      CMF_EXPLORE))) {
        return;
    }
    POINT screen = {x, y};
    ClientToScreen(owner, &screen);
    const UINT command = static_cast<UINT>(TrackPopupMenu(
        popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
    if (command < kFirstShellCommand) return;  // dismissed

    CMINVOKECOMMANDINFO invoke = {};
    invoke.cbSize = sizeof(invoke);
    invoke.hwnd = owner;
    invoke.lpVerb = MAKEINTRESOURCEA(command - kFirstShellCommand);
    invoke.nShow = SW_SHOWNORMAL;
    // The shell reports its own failures to the user.
    (void)menu->InvokeCommand(&invoke);
}
