#include "shell/splitter_layout.h"

#include <algorithm>

#include "shell/splitters.h"

namespace {

constexpr int kSplitterThickness = 3;

// A window that does not fit gets no room rather than a negative size.
int Room(int size) { return std::max(size, 0); }

PanePlacement At(int x, int y, int width, int height) {
    return {x, y, Room(width), Room(height), false, false};
}

PanePlacement SizedInPlace(int width, int height) {
    return {0, 0, Room(width), Room(height), true, false};
}

PanePlacement MovedKeepingSize(int x, int y) { return {x, y, 0, 0, false, true}; }

}  // namespace

std::optional<VerticalDragLayout> LayoutForVerticalDrag(const SplitterGeometry& g, int pointerX) {
    const int treeWidth = g.treeWidth + pointerX;
    const int rightWidth = g.parentRight - treeWidth - kSplitterThickness;
    if (treeWidth < kMinPaneSize || rightWidth < kMinPaneSize) return std::nullopt;

    const int paneHeight = g.parentBottom - g.statusHeight;
    const int rightX = treeWidth + kSplitterThickness;
    VerticalDragLayout layout;
    layout.tree = SizedInPlace(treeWidth, paneHeight);
    layout.vertSplitter = At(treeWidth, 0, kSplitterThickness, paneHeight);
    layout.list = At(rightX, 0, rightWidth, g.listHeight);
    layout.horzSplitter = At(rightX, g.listHeight, rightWidth, kSplitterThickness);
    layout.panel = At(rightX, g.listHeight + kSplitterThickness, rightWidth,
                      g.parentBottom - g.listHeight - g.statusHeight - kSplitterThickness);
    return layout;
}

std::optional<int> TrackLineForPointer(const SplitterGeometry& g, int pointerY) {
    const int lineY = g.listHeight + pointerY;
    if (lineY < kMinPaneSize || lineY > g.parentBottom - kMinPaneSize) return std::nullopt;
    return lineY;
}

HorizontalDropLayout LayoutForHorizontalDrop(const SplitterGeometry& g, int lineY) {
    const int rightX = g.parentRight - g.listWidth;
    HorizontalDropLayout layout;
    layout.list = SizedInPlace(g.listWidth, lineY);
    layout.horzSplitter = MovedKeepingSize(rightX, lineY);
    layout.panel = At(rightX, lineY + kSplitterThickness, g.listWidth,
                      g.parentBottom - g.statusHeight - lineY - kSplitterThickness);
    return layout;
}
