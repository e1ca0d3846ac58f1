// The two pane dividers of the main window.
#pragma once

#include <windows.h>

// Register the "Splitter" and "HorzSplitter" window classes.
bool RegisterSplitterClass(HINSTANCE instance);
bool RegisterHorzSplitterClass(HINSTANCE instance);

LRESULT CALLBACK SplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HorzSplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam);
