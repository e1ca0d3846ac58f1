#include "shell/main_layout.h"

#include <algorithm>

namespace {

PaneRect Rect(int x, int y, int width, int height) {
    return PaneRect{x, y, std::max(0, width), std::max(0, height)};
}

}  // namespace

PaneLayout FirstLayout(int width, int height, int statusHeight) {
    const int third = width / 3;
    const int listHeight = height / 3;
    const int rightWidth = width - third;
    PaneLayout layout;
    layout.tree = Rect(0, 0, third - kSplitterThickness, height - statusHeight);
    layout.vertSplitter = Rect(third - kSplitterThickness, 0, kSplitterThickness, height - statusHeight);
    layout.list = Rect(third, 0, rightWidth, listHeight);
    layout.horzSplitter = Rect(third, listHeight, rightWidth, kSplitterThickness);
    // Two thirds of the height, not twice one third: a height that is not
    // a multiple of 3 leaves the panel a row short of the status bar.
    layout.panel = Rect(third, listHeight + kSplitterThickness, rightWidth,
                        (2 * height) / 3 - statusHeight - kSplitterThickness);
    return layout;
}

PaneLayout LaterLayout(int width, int height, int treeWidth, int listHeight, int statusHeight) {
    const int rightX = treeWidth + kSplitterThickness;
    const int rightWidth = width - treeWidth - kSplitterThickness;
    PaneLayout layout;
    layout.tree = Rect(0, 0, treeWidth, height - statusHeight);
    layout.vertSplitter = Rect(treeWidth, 0, kSplitterThickness, height - statusHeight);
    layout.list = Rect(rightX, 0, rightWidth, listHeight);
    layout.horzSplitter = Rect(rightX, listHeight, rightWidth, kSplitterThickness);
    layout.panel = Rect(rightX, listHeight + kSplitterThickness, rightWidth,
                        height - listHeight - statusHeight - kSplitterThickness);
    return layout;
}
