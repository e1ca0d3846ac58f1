// The resolution of the display a window is on, and what the window
// system gives for it: metrics and fonts. Windows 10 (1607 and later) tells
// each window's own resolution; earlier systems have one for all.
#pragma once

#include <windows.h>

#include "model/dpi_scale.h"

// Dots per inch of the display that `window` is on (96 at 100 %).
int WindowDpi(HWND window);

// A system metric (SM_...) as the window system gives it at `dpi`.
int SystemMetricForDpi(int index, int dpi);

// The fonts and sizes of captions, menus and messages at `dpi`.
NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi);

// The font of the system's messages and controls at `dpi`, and that of
// window captions; the caller deletes them.
HFONT CreateMessageFont(int dpi);
HFONT CreateCaptionFont(int dpi);
