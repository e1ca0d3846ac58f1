// The two pane dividers of the main window.
#pragma once

#include <windows.h>

// Minimum width of the tree and of the right-hand panes, and minimum
// distance of the horizontal boundary from the top and the bottom.
inline constexpr int kMinPaneSize = 120;

// Register the "Splitter" and "HorzSplitter" window classes.
bool RegisterSplitterClass(HINSTANCE instance);
bool RegisterHorzSplitterClass(HINSTANCE instance);

LRESULT CALLBACK SplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HorzSplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam);
