// The shell's own context menu for one namespace item, with the submenus
// that its handlers fill only when they open ("Open with", "Send to"): the
// owner window hands the menu messages on while the menu is shown.
#pragma once

#include <windows.h>
#include <shlobj.h>

// Command identifiers that the shell's menu items receive.
inline constexpr UINT kFirstShellCommand = 2000;
inline constexpr UINT kLastShellCommand = 3000;

// Shows the context menu of `item` at (x, y) in `owner`'s client
// coordinates and runs the chosen command with `owner` as its window.
// Nothing is shown for a null item (the desktop root) or when the shell
// gives no menu for it.
void ShellContextMenu(int x, int y, PCIDLIST_ABSOLUTE item, HWND owner);

// Shows the menu that `menu` fills at `screen` and runs the chosen
// command. While the menu is shown, `owner` must pass the messages of
// ForwardShellMenuMessage to it.
void TrackShellMenu(IContextMenu* menu, POINT screen, HWND owner);

// Hands WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM and WM_MENUCHAR on
// to the shell menu being shown, if any, for the handlers that draw or
// fill their items themselves. True when the menu took the message;
// `result` is then the answer for the window procedure.
bool ForwardShellMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
