// Where the main window's panes go: plain arithmetic on client sizes.
#pragma once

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

// Thickness of both splitters.
inline constexpr int kSplitterThickness = 3;

// The first layout, by thirds, of a client area `width` by `height` whose
// status bar is `statusHeight` high. No size is negative.
PaneLayout FirstLayout(int width, int height, int statusHeight);

// Every later layout of a client area `width` by `height`: the tree keeps
// its width `treeWidth` and the list its height `listHeight`; the rest
// takes what is left. No size is negative.
PaneLayout LaterLayout(int width, int height, int treeWidth, int listHeight, int statusHeight);
