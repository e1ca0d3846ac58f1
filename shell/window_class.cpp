#include "shell/window_class.h"

bool RegisterWindowClass(HINSTANCE instance, const WindowClassSpec& spec) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = spec.style;
    wc.lpfnWndProc = spec.procedure;
    wc.hInstance = instance;
    wc.hIcon = spec.icon;
    wc.hCursor = LoadCursorW(nullptr, spec.cursor);
    // The brush of a system colour is its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(spec.backgroundColour + 1));
    wc.lpszMenuName = spec.menuName;
    wc.lpszClassName = spec.name;
    return RegisterClassExW(&wc) != 0;
}
