// Where the main window's panes go: plain arithmetic on client sizes.
// Sizes of the program's own (the splitters' thickness, the least a pane
// may shrink to) are given at 96 DPI and scaled to the window's `dpi`.
#pragma once

#include "model/dpi_scale.h"

struct PaneRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline bool operator==(const PaneRect& a, const PaneRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

struct PaneLayout {
    PaneRect tree;
    PaneRect vertSplitter;
    PaneRect list;
    PaneRect horzSplitter;
    PaneRect panel;
};

// Thickness of both splitters, at 96 DPI.
inline constexpr int kSplitterThickness = 3;
// Minimum width of the tree and of the right-hand panes, and minimum
// distance of the horizontal boundary from the top and the bottom, at 96 DPI.
inline constexpr int kMinPaneSize = 120;

inline int SplitterThickness(int dpi) { return ScaleToDpi(kSplitterThickness, dpi); }
inline int MinPaneSize(int dpi) { return ScaleToDpi(kMinPaneSize, dpi); }

// The first layout, by thirds, of a client area `width` by `height` whose
// status bar is `statusHeight` high. No size is negative.
PaneLayout FirstLayout(int width, int height, int statusHeight, int dpi = kBaseDpi);

// Every later layout of a client area `width` by `height`: the tree keeps
// its width `treeWidth` and the list its height `listHeight`; the rest
// takes what is left. No size is negative.
PaneLayout LaterLayout(int width, int height, int treeWidth, int listHeight, int statusHeight,
                       int dpi = kBaseDpi);

// The layout with a tree width and a list height wanted (kept from the last
// run), moved inside the limits the splitters keep: each pane at least the
// minimum. Where the window is too small for those limits, the `current`
// width or height stays.
PaneLayout LayoutWithPaneSizes(int width, int height, int statusHeight, int treeWidth,
                               int listHeight, int currentTreeWidth, int currentListHeight,
                               int dpi);
