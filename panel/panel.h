// The tag editor panel below the file list.
#pragma once

#include <windows.h>

#include <string>

// Registers the "Panel" window class; false when registration fails.
bool RegisterPanelClass(HINSTANCE instance);

// The panel is now on a display of `dpi` dots per inch: its font and layout
// follow.
void SetPanelDpi(HWND panel, int dpi);

// Window procedure of the "Panel" class.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// Why the files the panel shows are about to go from view.
enum class LeaveReason { kOtherFiles, kOtherFolder, kClose, kExit };

// Asks what becomes of edits the panel holds that were not written
// ("Save the changes to the tags of ...?" Yes, No, Cancel): Yes writes
// them as "Update Tag" does, No drops them, Cancel keeps them. True when
// the change may go ahead now. A close or an exit asked for while several
// files are being written goes ahead when they all were.
bool PanelMayLeave(HWND panel, LeaveReason reason);

// A file the panel shows, or a folder holding one, was renamed or moved
// from `oldPath` to `newPath`: the panel goes on with the file under its
// new path, keeping what the user typed.
void PanelPathMoved(HWND panel, const std::wstring& oldPath, const std::wstring& newPath);

// A file the panel shows was deleted: it leaves the panel, and the status
// bar says so (and that the changes to its tags were not saved, when there
// were any). The panel goes on with the other files it shows.
void PanelFileDeleted(HWND panel, const std::wstring& path);
