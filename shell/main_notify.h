// Routing of the tree's and the list's notifications to the main window.
#pragma once

#include <windows.h>
#include <commctrl.h>

void HandleMainNotify(HWND main, const NMHDR& header);

// Posts PM_SHOWFILE to the panel with a copy of the item-ID list of the
// list's row `row`; the message owns the copy.
void PostShowFile(HWND list, HWND panel, int row);
