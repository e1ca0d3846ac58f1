// The main window's pane layout: the arithmetic, then the real panes.
#include <gtest/gtest.h>

#include "gui_harness.h"
#include "shell/main_layout.h"

namespace {

using gui_test::MainWindow;
using gui_test::RectInParent;

// Streams the four fields on failure, so a mismatch shows the whole rectangle that came back.
void ExpectRect(const PaneRect& actual, int x, int y, int width, int height) {
    EXPECT_EQ(actual, (PaneRect{x, y, width, height}))
        << "got (" << actual.x << ", " << actual.y << ", " << actual.width << ", "
        << actual.height << ")";
}

void ExpectPlaced(HWND pane, const PaneRect& expected) {
    // RectInParent gives the pane's place in the main window's client area, which is what the
    // layout computes.
    const gui_test::ChildRect actual = RectInParent(pane);
    EXPECT_EQ((PaneRect{actual.x, actual.y, actual.width, actual.height}), expected)
        << "pane " << GetDlgCtrlID(pane) << " at (" << actual.x << ", " << actual.y << ", "
        << actual.width << ", " << actual.height << ")";
}

void ExpectPanesAt(const MainWindow& window, const PaneLayout& layout) {
    ExpectPlaced(window.tree(), layout.tree);
    ExpectPlaced(Shell().vertSplitter, layout.vertSplitter);
    ExpectPlaced(window.list(), layout.list);
    ExpectPlaced(Shell().horzSplitter, layout.horzSplitter);
    ExpectPlaced(window.panel(), layout.panel);
}

int StatusBarHeight(const MainWindow& window) {
    RECT client = {};
    GetClientRect(window.statusBar(), &client);
    // The client rectangle starts at zero, so its bottom is the status bar's height.
    return client.bottom;
}

TEST(FirstLayout, SplitsA900By600ClientAreaByThirds) {
    // 600 rows less a 20-row status bar leave 580. The tree takes 900/3 - 3 = 297 columns and the
    // splitter the 3 after it. The list takes 600/3 = 200 rows, and the panel the 580 - 203 = 377
    // rows under the horizontal splitter.
    const PaneLayout layout = FirstLayout(900, 600, 20);
    ExpectRect(layout.tree, 0, 0, 297, 580);
    ExpectRect(layout.vertSplitter, 297, 0, 3, 580);
    ExpectRect(layout.list, 300, 0, 600, 200);
    ExpectRect(layout.horzSplitter, 300, 200, 600, 3);
    ExpectRect(layout.panel, 300, 203, 600, 377);
}

TEST(FirstLayout, TakesThePanelHeightFromTwoThirdsOfTheHeight) {
    // 100 is no multiple of 3: the panel ends one row above the status bar.
    const PaneLayout layout = FirstLayout(900, 100, 20);
    // The list takes 100/3 = 33 rows. The panel gets two thirds, 66, less the 20-row status bar
    // and the 3-row splitter, which is 43, so it ends at 79 while the status bar starts at 80.
    ExpectRect(layout.list, 300, 0, 600, 33);
    ExpectRect(layout.horzSplitter, 300, 33, 600, 3);
    ExpectRect(layout.panel, 300, 36, 600, 43);
    EXPECT_EQ(layout.panel.y + layout.panel.height, 79);
}

TEST(FirstLayout, NeverGivesANegativeSize) {
    // The tree would get 5/3 - 3 = -2 columns and 10 - 20 = -10 rows, and the panel 2*10/3 - 20 -
    // 3 = -17 rows; each is clamped to zero.
    const PaneLayout layout = FirstLayout(5, 10, 20);
    for (const PaneRect& rect :
         {layout.tree, layout.vertSplitter, layout.list, layout.horzSplitter, layout.panel}) {
        EXPECT_GE(rect.width, 0);
        EXPECT_GE(rect.height, 0);
    }
    EXPECT_EQ(layout.tree.width, 0);
    EXPECT_EQ(layout.tree.height, 0);
    EXPECT_EQ(layout.panel.height, 0);
}

TEST(LaterLayout, KeepsTheTreeWidthAndTheListHeight) {
    // The kept 297 and 200 stay. The list takes the 1000 - 300 = 700 columns right of the
    // splitter, and the panel the 680 - 203 = 477 rows under it.
    const PaneLayout layout = LaterLayout(1000, 700, 297, 200, 20);
    ExpectRect(layout.tree, 0, 0, 297, 680);
    ExpectRect(layout.vertSplitter, 297, 0, 3, 680);
    ExpectRect(layout.list, 300, 0, 700, 200);
    ExpectRect(layout.horzSplitter, 300, 200, 700, 3);
    ExpectRect(layout.panel, 300, 203, 700, 477);
}

TEST(LaterLayout, GivesZeroInsteadOfNegativeSizesWhenTheWindowIsTooSmall) {
    // The kept tree width of 297 is not cut down to fit 250. The list width 250 - 300 and the
    // panel height 130 - 203 are clamped to zero.
    const PaneLayout layout = LaterLayout(250, 150, 297, 200, 20);
    ExpectRect(layout.tree, 0, 0, 297, 130);
    ExpectRect(layout.list, 300, 0, 0, 200);
    ExpectRect(layout.horzSplitter, 300, 200, 0, 3);
    ExpectRect(layout.panel, 300, 203, 0, 0);
}

TEST(MainWindowLayout, FirstSizePlacesThePanesByThirds) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ASSERT_TRUE(window.get());
    RECT client = {};
    GetClientRect(window.get(), &client);
    ASSERT_EQ(client.right, 900);
    ASSERT_EQ(client.bottom, 600);

    const int statusHeight = StatusBarHeight(window);
    ASSERT_GT(statusHeight, 0);
    // The status bar's real height goes into the arithmetic, so the check holds whatever height
    // the system gives the bar.
    ExpectPanesAt(window, FirstLayout(900, 600, statusHeight));

    const gui_test::ChildRect status = RectInParent(window.statusBar());
    EXPECT_EQ(status.x, 0);
    EXPECT_EQ(status.width, 900);
    EXPECT_EQ(status.y + status.height, 600);
}

TEST(MainWindowLayout, LaterSizesKeepTheTreeWidthAndTheListHeight) {
    const MainWindow window(900, 600, gui_test::Focus::kNotTaken);
    ASSERT_TRUE(window.get());
    const int statusHeight = StatusBarHeight(window);

    RECT outer = {};
    GetWindowRect(window.get(), &outer);
    // Growing the outer window by 100 and 50 grows the client area by the same amounts, from 900
    // by 600 to 1000 by 650.
    SetWindowPos(window.get(), nullptr, 0, 0, outer.right - outer.left + 100,
                 outer.bottom - outer.top + 50, SWP_NOMOVE | SWP_NOZORDER);
    RECT client = {};
    GetClientRect(window.get(), &client);
    ASSERT_EQ(client.right, 1000);
    ASSERT_EQ(client.bottom, 650);
    // The tree width 297 and the list height 200 come from the first layout.
    ExpectPanesAt(window, LaterLayout(1000, 650, 297, 200, statusHeight));

    // A boundary moved by hand (as a splitter does) survives the next resize.
    MoveWindow(window.tree(), 0, 0, 250, 650 - statusHeight, TRUE);
    MoveWindow(Shell().vertSplitter, 250, 0, 3, 650 - statusHeight, TRUE);
    MoveWindow(window.list(), 253, 0, 747, 150, TRUE);
    SetWindowPos(window.get(), nullptr, 0, 0, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    // LaterLayout takes its kept sizes from where the panes stand now, so the 250 and 150 set by
    // hand replace 297 and 200.
    ExpectPanesAt(window, LaterLayout(900, 600, 250, 150, statusHeight));
}

}  // namespace
