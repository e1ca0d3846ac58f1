#include "shell/splitter_layout.h"

#include <algorithm>

#include "shell/splitters.h"

namespace {

// A window that does not fit gets no room rather than a negative size.
int Room(int size) { return std::max(size, 0); }

}  // namespace

std::optional<PaneLayout> LayoutForVerticalDrag(const SplitterGeometry& g, int pointerX) {
    const int treeWidth = g.treeWidth + pointerX;
    const int rightWidth = g.parentRight - treeWidth - kSplitterThickness;
    if (treeWidth < kMinPaneSize || rightWidth < kMinPaneSize) return std::nullopt;
    return LaterLayout(g.parentRight, g.parentBottom, treeWidth, g.listHeight, g.statusHeight);
}

std::optional<int> TrackLineForPointer(const SplitterGeometry& g, int pointerY) {
    const int lineY = g.listHeight + pointerY;
    if (lineY < kMinPaneSize || lineY > g.parentBottom - kMinPaneSize) return std::nullopt;
    return lineY;
}

HorizontalDropLayout LayoutForHorizontalDrop(const SplitterGeometry& g, int lineY) {
    const int rightX = g.parentRight - g.listWidth;
    HorizontalDropLayout layout;
    layout.list = {rightX, 0, Room(g.listWidth), Room(lineY)};
    layout.horzSplitter = {rightX, lineY, Room(g.listWidth), kSplitterThickness};
    layout.panel = {rightX, lineY + kSplitterThickness, Room(g.listWidth),
                    Room(g.parentBottom - g.statusHeight - lineY - kSplitterThickness)};
    return layout;
}
