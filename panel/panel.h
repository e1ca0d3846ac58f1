// The tag editor panel below the file list.
#pragma once

#include <windows.h>

// Registers the "Panel" window class; false when registration fails.
bool RegisterPanelClass(HINSTANCE instance);

// Window procedure of the "Panel" class.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
