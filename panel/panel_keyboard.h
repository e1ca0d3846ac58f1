// Tab and Esc inside the panel.
#pragma once

#include <windows.h>

// The first enabled control after `id` in Tab order (kTabOrder), wrapping
// round to "ID3v1 Tag"; 0 when no other control is enabled.
int NextEnabledControl(HWND panel, int id);

// Routes the keyboard of the controls of kTabOrder through PanelChildProc.
void SubclassPanelControls(HWND panel);

// Subclass procedure of those controls: Tab (with or without Shift) moves to
// the next enabled control, Esc to the folder tree; an edit that gains the
// focus selects its whole text.
LRESULT CALLBACK PanelChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Gives the focus to the control that had it last, or the next enabled one
// when that control has been disabled since.
void FocusLastControl(HWND panel);
