#include "shell/main_layout.h"

#include <algorithm>

namespace {

PaneRect Rect(int x, int y, int width, int height) {
    return PaneRect{x, y, std::max(0, width), std::max(0, height)};
}

// `wanted` within low to high; `current` when there is no such room.
int Within(int wanted, int low, int high, int current) {
    if (low > high) return current;
    return std::clamp(wanted, low, high);
}

}  // namespace

PaneLayout FirstLayout(int width, int height, int statusHeight, int dpi) {
    const int thickness = SplitterThickness(dpi);
    const int third = width / 3;
    const int listHeight = height / 3;
    const int rightWidth = width - third;
    PaneLayout layout;
    layout.tree = Rect(0, 0, third - thickness, height - statusHeight);
    layout.vertSplitter = Rect(third - thickness, 0, thickness, height - statusHeight);
    layout.list = Rect(third, 0, rightWidth, listHeight);
    layout.horzSplitter = Rect(third, listHeight, rightWidth, thickness);
    // Two thirds of the height, not twice one third: a height that is not
    // a multiple of 3 leaves the panel a row short of the status bar.
    layout.panel = Rect(third, listHeight + thickness, rightWidth,
                        (2 * height) / 3 - statusHeight - thickness);
    return layout;
}

PaneLayout LaterLayout(int width, int height, int treeWidth, int listHeight, int statusHeight,
                       int dpi) {
    const int thickness = SplitterThickness(dpi);
    const int rightX = treeWidth + thickness;
    const int rightWidth = width - treeWidth - thickness;
    PaneLayout layout;
    layout.tree = Rect(0, 0, treeWidth, height - statusHeight);
    layout.vertSplitter = Rect(treeWidth, 0, thickness, height - statusHeight);
    layout.list = Rect(rightX, 0, rightWidth, listHeight);
    layout.horzSplitter = Rect(rightX, listHeight, rightWidth, thickness);
    layout.panel = Rect(rightX, listHeight + thickness, rightWidth,
                        height - listHeight - statusHeight - thickness);
    return layout;
}

PaneLayout LayoutWithPaneSizes(int width, int height, int statusHeight, int treeWidth,
                               int listHeight, int currentTreeWidth, int currentListHeight,
                               int dpi) {
    const int least = MinPaneSize(dpi);
    // The same limits as a drag of either splitter.
    const int tree =
        Within(treeWidth, least, width - least - SplitterThickness(dpi), currentTreeWidth);
    const int list = Within(listHeight, least, height - least, currentListHeight);
    return LaterLayout(width, height, tree, list, statusHeight, dpi);
}
