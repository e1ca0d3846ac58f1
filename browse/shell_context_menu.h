// The shell's own context menu for one namespace item.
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
