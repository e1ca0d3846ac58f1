/*
 * Turns splitter drags into pane rectangles by plain arithmetic on a SplitterGeometry, with limits
 * and thickness scaled by its dpi.
 */
#include "shell/splitter_layout.h"

#include <algorithm>


namespace {

// A window that does not fit gets no room rather than a negative size.
int Room(int size) { return std::max(size, 0); }

}  // namespace

std::optional<PaneLayout> LayoutForVerticalDrag(const SplitterGeometry& g, int pointerX) {
    // The splitter sits at the tree's right edge, so the pointer's offset adds to the width: tree
    // 200 and pointer at -30 give 170.
    const int treeWidth = g.treeWidth + pointerX;
    const int rightWidth = g.parentRight - treeWidth - SplitterThickness(g.dpi);
    const int least = MinPaneSize(g.dpi);
    if (treeWidth < least || rightWidth < least) return std::nullopt;
    return LaterLayout(g.parentRight, g.parentBottom, treeWidth, g.listHeight, g.statusHeight,
                       g.dpi);
}

std::optional<int> TrackLineForPointer(const SplitterGeometry& g, int pointerY) {
    // The splitter's top is at the list's bottom: list height 300 and pointer at 12 give a line at
    // 312.
    const int lineY = g.listHeight + pointerY;
    const int least = MinPaneSize(g.dpi);
    if (lineY < least || lineY > g.parentBottom - least) return std::nullopt;
    return lineY;
}

HorizontalDropLayout LayoutForHorizontalDrop(const SplitterGeometry& g, int lineY) {
    const int rightX = g.parentRight - g.listWidth;
    const int thickness = SplitterThickness(g.dpi);
    HorizontalDropLayout layout;
    layout.list = {rightX, 0, Room(g.listWidth), Room(lineY)};
    layout.horzSplitter = {rightX, lineY, Room(g.listWidth), thickness};
    // The panel fills from below the splitter down to the status bar; Room turns a shortfall into
    // zero height.
    layout.panel = {rightX, lineY + thickness, Room(g.listWidth),
                    Room(g.parentBottom - g.statusHeight - lineY - thickness)};
    return layout;
}
