// Tab, Shift+Tab, Esc and access keys inside the panel.
#pragma once

#include <windows.h>

// The first enabled control after `id` in Tab order (kTabOrder), wrapping
// round to "ID3v1 Tag"; 0 when no other control is enabled.
int NextEnabledControl(HWND panel, int id);

// The first enabled control before `id` in Tab order, wrapping round to
// "Update Tag"; 0 when no other control is enabled.
int PreviousEnabledControl(HWND panel, int id);

// Alt and a letter (an access key) from anywhere in the main window: the
// field whose label has it gets the focus, a button with it is pressed, a
// box with it is focused and switched; a key that two labels share goes
// from one to the next. False when no usable control has the key.
bool HandlePanelMnemonic(HWND panel, wchar_t key);

// Routes the keyboard of the controls of kTabOrder through PanelChildProc.
void SubclassPanelControls(HWND panel);

// Subclass procedure of those controls: Tab moves to the next enabled
// control, Shift+Tab to the one before, Esc to the folder tree; an edit that
// gains the focus selects its whole text.
LRESULT CALLBACK PanelChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Gives the focus to the control that had it last, or the next enabled one
// when that control has been disabled since.
void FocusLastControl(HWND panel);
