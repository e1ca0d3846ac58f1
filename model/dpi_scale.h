// Sizes for a display's resolution. The program's sizes are given for 96
// dots per inch (100 %); a display at 144 DPI (150 %) or 192 DPI (200 %)
// gets them scaled, and sizes that are kept between runs are kept at 96
// DPI so that they come back right on another display.
#pragma once

// The resolution every size of the program is given for.
inline constexpr int kBaseDpi = 96;

// `value` at 96 DPI, scaled to `dpi`, rounded to the nearest pixel (halves
// away from zero). A resolution of 0 or less counts as 96.
int ScaleToDpi(int value, int dpi);

// A size in pixels at `dpi`, given back at 96 DPI, rounded the same way.
int ScaleFromDpi(int pixels, int dpi);

// A size in pixels at `fromDpi`, at `toDpi` (a window moved to another
// display), rounded the same way.
int RescaleDpi(int pixels, int fromDpi, int toDpi);
