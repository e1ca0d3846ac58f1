// The shell context menus of the folder tree and the file list, opened by
// the mouse or from the keyboard (Shift+F10, the context-menu key).
#pragma once

#include <windows.h>

// WM_CONTEXTMENU from `source`: at the item under the pointer, or, from
// the keyboard (`screenPosition` -1), at the selected item. True when
// `source` is the tree or the list.
bool OnPaneContextMenu(HWND main, HWND source, LPARAM screenPosition);
