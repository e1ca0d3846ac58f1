// The subclass procedure of the tree, the list and the panel: Tab moves the
// focus from pane to pane, and the pane that gains the focus is recorded.
#pragma once

#include <windows.h>

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
