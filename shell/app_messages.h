// Identifiers shared by the windows of the program.
#pragma once

#include <windows.h>

#include <vector>

#include "browse/shell_memory.h"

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
    // Posted to the panel when several file rows are selected. wParam 0,
    // lParam a FileSelection that the message owns: the panel deletes it.
    PM_SHOWFILES = WM_USER + 3,
    // Posted to the panel by its worker threads (reading or writing the
    // files of a selection) when files are done. No parameters.
    PM_PANELWORK = WM_USER + 4,
    // Posted by the main window to itself when the list's selection
    // changed: one message for a burst of changes. No parameters.
    PM_LISTSELECTION = WM_USER + 5,
    // Posted to the main window by the folder tree's worker threads when
    // subfolders of an expanded folder wait to be inserted. No parameters.
    PM_FOLDERTREEWORK = WM_USER + 6,
    // Sent to the main window by the shell for a change to the folder the
    // list shows (SHChangeNotifyRegister): wParam and lParam name the change.
    PM_FOLDERSHELLCHANGE = WM_USER + 7,
    // The same for a change to the folders anywhere under the desktop.
    PM_TREESHELLCHANGE = WM_USER + 8,
};

// The files of PM_SHOWFILES: absolute item-ID lists, in the list's order.
struct FileSelection {
    std::vector<ItemIdListPtr> items;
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
    // Ctrl+S anywhere in the main window: "Update Tag".
    IDM_UPDATE_TAG = 2004,
    // F5: the shown folder listed afresh.
    IDM_REFRESH = 2005,
};
