// Pane arithmetic of the two splitter drags, in the main window's client
// coordinates. Plain functions: the splitter windows only read the current
// rectangles, call these and move the panes to the answer.
#pragma once

#include <optional>

// Where one pane goes. A kept position or size is left as the pane has it.
struct PanePlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool keepPosition = false;
    bool keepSize = false;
};

// What the splitter procedures read before each step of a drag.
struct SplitterGeometry {
    int parentRight = 0;   // R: the parent's client width
    int parentBottom = 0;  // B: the parent's client height, status bar included
    int treeWidth = 0;     // T
    int listWidth = 0;     // Wl
    int listHeight = 0;    // L
    int statusHeight = 0;  // S
};

// The five panes as a vertical drag leaves them.
struct VerticalDragLayout {
    PanePlacement tree;
    PanePlacement vertSplitter;
    PanePlacement list;
    PanePlacement horzSplitter;
    PanePlacement panel;
};

// The pane placement for the vertical splitter's left edge moved by
// `pointerX` (the pointer in the splitter's own coordinates), or nothing
// when the tree or the right-hand panes would become narrower than the
// minimum pane size.
std::optional<VerticalDragLayout> LayoutForVerticalDrag(const SplitterGeometry& geometry,
                                                        int pointerX);

// The tracking-line position for the pointer at `pointerY` in the
// horizontal splitter's coordinates, or nothing when the line would come
// nearer than the minimum pane size to the top or the bottom of the parent.
std::optional<int> TrackLineForPointer(const SplitterGeometry& geometry, int pointerY);

// The three panes as a horizontal drag leaves them with the line at `lineY`.
struct HorizontalDropLayout {
    PanePlacement list;
    PanePlacement horzSplitter;
    PanePlacement panel;
};

HorizontalDropLayout LayoutForHorizontalDrop(const SplitterGeometry& geometry, int lineY);
