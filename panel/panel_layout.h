// Where the panel's controls go for a given client size.
#pragma once

#include <vector>

struct ControlPlace {
    int id;
    int x;
    int y;
    int width;
    int height;  // for the genre lists: the height with the list dropped down
};

// Places of all the panel's controls for a client area of `width` by
// `height`. The left half is W / 2 wide; the arithmetic is signed and
// truncating, so narrow panels give negative positions. The cover takes
// the room below the ID3v2 fields; a panel too low for it gives the
// picture box no size. The panel's own distances are given at 96 DPI and
// scaled to `dpi`.
std::vector<ControlPlace> PanelLayout(int width, int height, int dpi = 96);
