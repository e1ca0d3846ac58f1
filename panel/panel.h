// The tag editor panel below the file list.
#pragma once

#include <windows.h>

// Window procedure of the "Panel" class.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
