// Creating the panel's controls, their genre lists and their font.
#pragma once

#include <windows.h>

// Creates every control of the panel in its fixed order, with size 0 (the
// layout places them), and fills both genre lists.
void CreatePanelControls(HWND panel);

// The 9-point panel font for a display of `dpi` dots per inch.
HFONT CreatePanelFont(int dpi);
