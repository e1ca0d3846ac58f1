// Folders and files opened from outside the window: given on the command
// line (as Explorer's "Edit tags with Quendra" does) or dropped on it, and
// the folder kept from the last run.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The paths of the command line after the program's own name.
std::vector<std::wstring> CommandLinePaths(const wchar_t* commandLine);

// A folder is shown in the tree; a file's folder is shown and the file
// selected in the list (with the other files given in that folder, when
// the list takes several). Relative paths are taken from the current
// folder; paths that do not exist are passed over. False when none exists.
bool OpenPaths(HWND main, const std::vector<std::wstring>& paths);

// Opens the tree down to the folder of the parsing name `folder` (empty:
// the desktop) and selects it; a folder that no longer exists leaves the
// desktop selected.
void OpenKeptFolder(HWND main, const std::wstring& folder);
