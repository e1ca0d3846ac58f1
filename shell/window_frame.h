// The main window's self-drawn caption bar, frame and caption buttons.
#pragma once

#include <windows.h>

// Handles WM_NCPAINT, WM_NCACTIVATE, WM_NCHITTEST, WM_NCMOUSEMOVE,
// WM_NCLBUTTONDOWN, WM_NCLBUTTONUP and WM_SETTEXT for the main window.
// Returns true and sets `result` when it handled `message`.
bool HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT* result);
