// Registration of the program's window classes: all have no extra bytes, a
// system cursor and a system-colour background.
#pragma once

#include <windows.h>

struct WindowClassSpec {
    const wchar_t* name;
    WNDPROC procedure;
    const wchar_t* cursor;  // a system cursor (IDC_...)
    int backgroundColour;   // COLOR_... index
    UINT style = 0;
    HICON icon = nullptr;
    const wchar_t* menuName = nullptr;
};

// False when the window system refuses the class.
bool RegisterWindowClass(HINSTANCE instance, const WindowClassSpec& spec);
