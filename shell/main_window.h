// The program's one top-level window: menu, folder tree, file list,
// splitters, status bar and tag editor panel.
#pragma once

#include <windows.h>

#include <string>

#include "model/saved_layout.h"

// Registers the "Quendra" window class; false when registration fails.
bool RegisterMainWindowClass(HINSTANCE instance);

// What a main window starts with beyond the program's own start.
struct MainWindowStart {
    // Where the window keeps its layout when it is destroyed, under
    // HKEY_CURRENT_USER; empty: it is not kept.
    std::wstring settingsKey;
    // The columns and order of the list to start with.
    SavedLayout layout;
};

// Creates the main window (hidden) with the given outer position and size,
// which may be CW_USEDEFAULT.
HWND CreateMainWindow(HINSTANCE instance, int x, int y, int width, int height,
                      const MainWindowStart* start = nullptr);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
