// The outer size of a window, in pixels.
#pragma once

#include <windows.h>

inline int WidthOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.right - rect.left;
}

inline int HeightOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}
