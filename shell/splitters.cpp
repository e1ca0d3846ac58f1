#include "shell/splitters.h"

// Placeholder until the dividers are built: they do nothing yet.
LRESULT CALLBACK SplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(splitter, message, wParam, lParam);
}

LRESULT CALLBACK HorzSplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(splitter, message, wParam, lParam);
}
