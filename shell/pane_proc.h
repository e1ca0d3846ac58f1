// The subclass procedure of the tree, the list and the panel: Tab and
// Shift+Tab move the focus from pane to pane, Shift+F10 opens the context
// menu of the selected item, and the pane that gains the focus is recorded.
#pragma once

#include <windows.h>

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
