// The main window on a display of another resolution (WM_DPICHANGED): its
// fonts, panes and columns follow.
#pragma once

#include <windows.h>

#include "shell/shell_state.h"

// Gives the tree, the list and the status bar the message font for the
// window's resolution.
void SetPaneFonts(ShellState& shell);

// The window is now at `dpi`; `suggested` is the window rectangle the
// system proposes for it (null: the size stays).
void OnDpiChanged(HWND main, int dpi, const RECT* suggested);
