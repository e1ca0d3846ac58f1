// Identifiers shared by the windows of the program.
#pragma once

#include <windows.h>

// Private window messages. WM_USER and up is free for a window class's own
// use; the receivers are the panel and the main window, whose classes are
// our own.
enum AppMessage : UINT {
    // Posted to the panel when a file row is selected. wParam 0, lParam an
    // absolute item-ID list that the message owns: the panel frees it with
    // CoTaskMemFree after handling it.
    PM_SHOWFILE = WM_USER + 1,
    // Posted to the main window by the file list's worker threads when rows
    // of a folder or a sorted order wait to be taken. No parameters.
    PM_FILELISTWORK = WM_USER + 2,
};

// Control identifiers of the main window's panes.
enum PaneId : int {
    kTreePane = 0,
    kListPane = 1,
    kPanelPane = 2,
    kStatusBarPane = 3,
    kVertSplitterPane = 4,
    kHorzSplitterPane = 5,
};

// Menu commands.
enum MenuCommand : int {
    IDM_EXIT = 2001,
    IDM_HELP = 2002,
    IDM_ABOUT = 2003,
    // F5: the shown folder listed afresh.
    IDM_REFRESH = 2005,
};
