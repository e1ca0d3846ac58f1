// The subclass procedure of the tree, the list and the panel: Tab and
// Shift+Tab move the focus from pane to pane, F5 lists the folder afresh,
// and the pane that gains the focus is recorded.
#pragma once

#include <windows.h>

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
