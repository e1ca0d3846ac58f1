// The program's one top-level window: menu, folder tree, file list,
// splitters, status bar and tag editor panel.
#pragma once

#include <windows.h>

// Registers the "Quendra" window class; false when registration fails.
bool RegisterMainWindowClass(HINSTANCE instance);

// Creates the main window (hidden) with the given outer position and size,
// which may be CW_USEDEFAULT.
HWND CreateMainWindow(HINSTANCE instance, int x, int y, int width, int height);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
