// The main window's layout taken from the windows and given back to them,
// for keeping it between runs (see model/saved_layout.h).
#pragma once

#include <windows.h>

#include <string>

#include "model/saved_layout.h"

// The layout kept under HKEY_CURRENT_USER\`key`; the program's own start
// for whatever is not kept or not sound, and for a window that would lie
// off every monitor.
SavedLayout ReadKeptLayout(const std::wstring& key);

// The main window's layout as it is now, sizes at 96 DPI.
SavedLayout CurrentLayout(HWND main);

// Keeps the main window's layout under HKEY_CURRENT_USER\`key`; false when
// it could not be written.
bool KeepLayout(HWND main, const std::wstring& key);

// Gives the list the column widths (at 96 DPI, scaled to `dpi`) and the
// column order of the layout, as far as it has them.
void ApplyListColumns(HWND list, const SavedLayout& layout, int dpi);

// Moves the splitters to the tree width and list height of the layout, as
// far as the window's size allows.
void ApplyPaneSizes(HWND main, const SavedLayout& layout);

// Moves the splitters so that the tree is `treeWidth` wide and the list
// `listHeight` high (pixels), as far as the window's size allows.
void SetPaneSizes(HWND main, int treeWidth, int listHeight);
