// Pane arithmetic of the two splitter drags, in the main window's client
// coordinates. Plain functions: the splitter windows only read the current
// rectangles, call these and move the panes to the answer.
#pragma once

#include <optional>

#include "shell/main_layout.h"

// What the splitter procedures read before each step of a drag.
struct SplitterGeometry {
    int parentRight = 0;   // R: the parent's client width
    int parentBottom = 0;  // B: the parent's client height, status bar included
    int treeWidth = 0;     // T
    int listWidth = 0;     // Wl
    int listHeight = 0;    // L
    int statusHeight = 0;  // S
    int dpi = kBaseDpi;    // the window's resolution: the thickness and limits scale with it
};

// The five panes with the vertical splitter's left edge moved by
// `pointerX` (the pointer in the splitter's own coordinates): the main
// window's own layout for the new tree width. Nothing when the tree or the
// right-hand panes would become narrower than the minimum pane size.
std::optional<PaneLayout> LayoutForVerticalDrag(const SplitterGeometry& geometry, int pointerX);

// The tracking-line position for the pointer at `pointerY` in the
// horizontal splitter's coordinates, or nothing when the line would come
// nearer than the minimum pane size to the top or the bottom of the parent.
std::optional<int> TrackLineForPointer(const SplitterGeometry& geometry, int pointerY);

// The three panes as a horizontal drag leaves them with the line at `lineY`.
// The tree and the vertical splitter stay as they are.
struct HorizontalDropLayout {
    PaneRect list;          // only its size changes
    PaneRect horzSplitter;  // only its position changes
    PaneRect panel;
};

HorizontalDropLayout LayoutForHorizontalDrop(const SplitterGeometry& geometry, int lineY);
