// Routing of the tree's and the list's notifications to the main window.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "browse/shell_memory.h"

// Routes a notification; returns what the sender expects back.
LRESULT HandleMainNotify(HWND main, NMHDR& header);

// Posts PM_SHOWFILE to the panel with `item`, an absolute item-ID list that
// the message then owns.
void PostShowFile(HWND panel, ItemIdListPtr item);
