// The two splitters driven by real mouse messages, with the capture taken
// for real: over a parent laid out exactly as the main window's first
// layout of a 900 by 600 client area with a 20-pixel status bar, and in the
// main window itself.
#include <gtest/gtest.h>

#include <utility>
#include <windows.h>

#include <vector>

#include "gui_harness.h"
#include "shell/shell_state.h"
#include "shell/splitter_layout.h"
#include "shell/splitters.h"

namespace {

// A pane's rectangle in its parent's client coordinates. The member-wise operator== lets EXPECT_EQ
// compare whole layouts, and the printer below shows both sides when they differ.
struct Placement {
    int x, y, width, height;
    bool operator==(const Placement& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Placement& p) {
    return out << "(" << p.x << ", " << p.y << ", " << p.width << ", " << p.height << ")";
}

// Reads where a pane sits now. GetWindowRect gives screen coordinates, and MapWindowPoints from
// the desktop (nullptr) with a count of 2 converts both corners of the RECT into the parent's
// client coordinates.
Placement PlacementInParent(HWND pane) {
    RECT rect = {};
    GetWindowRect(pane, &rect);
    MapWindowPoints(nullptr, GetParent(pane), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Packs a client position the way the mouse messages carry it. Going through short first keeps
// negative values as 16-bit two's complement, so -177 becomes 0xFF4F, and a reader that
// sign-extends the low word, as GET_X_LPARAM does, gets -177 back.
LPARAM PointerAt(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

using gui_test::PumpPending;

// The main window's first layout of a 900 by 600 client area.
const Placement kTree = {0, 0, 297, 580};
// Across: 297 + 3 + 600 = 900. Down: the panes stop at 580, above the 20-row status bar, and on
// the right 200 + 3 + 377 = 580.
const Placement kVertSplitter = {297, 0, 3, 580};
const Placement kList = {300, 0, 600, 200};
const Placement kHorzSplitter = {300, 200, 600, 3};
const Placement kPanel = {300, 203, 600, 377};
const Placement kStatusBar = {0, 580, 900, 20};

constexpr wchar_t kParentClass[] = L"SplitterTestParent";
constexpr wchar_t kPaneClass[] = L"SplitterTestPane";

// Registers the two plain classes once per process. The static flag skips the work for every later
// test, since registering a class name twice fails.
void RegisterTestClasses() {
    static bool registered = false;
    if (registered) return;
    gui_test::PrepareProgram();  // the program's own classes, "Splitter" and "HorzSplitter" among them
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // DefWindowProcW gives the panes no behaviour of their own, so any change in their placement
    // comes from the splitters.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kPaneClass;
    RegisterClassExW(&wc);
    // The parent erases with a different brush than the panes, so the pane pixels that
    // ColumnAround reads are known before any tracking line is drawn.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kParentClass;
    RegisterClassExW(&wc);
    registered = true;
}

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        // Moves the program's global shell state aside for the test's own windows. TearDown moves
        // it back, so no test sees another test's windows.
        savedShell_ = std::move(Shell());
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        // A popup without a border or caption has a client area as large as the window, which the
        // asserts below check is 900 by 600.
        parent_ = CreateWindowExW(0, kParentClass, L"Splitters", WS_POPUP | WS_VISIBLE, 20, 20, 900,
                                  600, nullptr, nullptr, instance, nullptr);
        ASSERT_NE(parent_, nullptr);
        ShellState& shell = Shell();
        shell.mainWindow = parent_;
        shell.tree = Pane(kPaneClass, kTree, 0);
        shell.list = Pane(kPaneClass, kList, 1);
        shell.vertSplitter = Pane(L"Splitter", kVertSplitter, 4);
        shell.statusBar = Pane(kPaneClass, kStatusBar, 3);
        shell.horzSplitter = Pane(L"HorzSplitter", kHorzSplitter, 5);
        shell.panel = Pane(kPaneClass, kPanel, 2);
        RECT client = {};
        GetClientRect(parent_, &client);
        ASSERT_EQ(client.right, 900);
        ASSERT_EQ(client.bottom, 600);
        Repaint();
    }

    void TearDown() override {
        // A failed assertion can end a test mid-drag; releasing the capture keeps that drag from
        // reaching the next test.
        if (GetCapture()) ReleaseCapture();
        DestroyWindow(parent_);
        PumpPending();
        Shell() = std::move(savedShell_);
    }

    // Creates a visible child at the given placement. The child id travels in the HMENU argument,
    // as CreateWindowExW takes it for child windows.
    HWND Pane(const wchar_t* className, const Placement& at, int id) {
        return CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE, at.x, at.y, at.width,
                               at.height, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), nullptr);
    }

    void Repaint() {
        // RDW_UPDATENOW paints the parent and, with RDW_ALLCHILDREN, every pane before the call
        // returns, so GetPixel reads finished pixels.
        RedrawWindow(parent_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpPending();
    }

    // These send the messages straight to the splitter's window procedure, with positions in the
    // splitter's own client coordinates. A release carries no MK_LBUTTON because the button is up.
    static void Press(HWND splitter, int x, int y) {
        SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, PointerAt(x, y));
    }
    static void Drag(HWND splitter, int x, int y) {
        SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, PointerAt(x, y));
    }
    static void Release(HWND splitter, int x, int y) {
        SendMessageW(splitter, WM_LBUTTONUP, 0, PointerAt(x, y));
    }

    void ExpectLayout(const Placement& tree, const Placement& vert, const Placement& list,
                      const Placement& horz, const Placement& panel) {
        const ShellState& shell = Shell();
        EXPECT_EQ(PlacementInParent(shell.tree), tree);
        EXPECT_EQ(PlacementInParent(shell.vertSplitter), vert);
        EXPECT_EQ(PlacementInParent(shell.list), list);
        EXPECT_EQ(PlacementInParent(shell.horzSplitter), horz);
        EXPECT_EQ(PlacementInParent(shell.panel), panel);
    }

    void ExpectFirstLayout() { ExpectLayout(kTree, kVertSplitter, kList, kHorzSplitter, kPanel); }

    // The colours of a column of the parent's client area around row y.
    std::vector<COLORREF> ColumnAround(int y) {
        // Reads seven pixels, rows y - 3 to y + 3, at x = 600. That column lies inside the list or
        // the panel in every layout these tests reach.
        HDC dc = GetDC(parent_);
        std::vector<COLORREF> colours;
        for (int row = y - 3; row <= y + 3; ++row) colours.push_back(GetPixel(dc, 600, row));
        ReleaseDC(parent_, dc);
        return colours;
    }

    HWND parent_ = nullptr;
    ShellState savedShell_;
};

// --- Vertical splitter ---

TEST_F(SplitterTest, VerticalDragMovesAllFivePanesLive) {
    const HWND splitter = Shell().vertSplitter;
    // x = 1 lies inside the 3-pixel-wide splitter. Pressing takes the mouse capture, which the
    // next assert checks.
    Press(splitter, 1, 100);
    ASSERT_EQ(GetCapture(), splitter);
    // The tree's width grows by the pointer's x: 297 + 50 = 347. The splitter moves to 347, and
    // the right-hand panes start at 350 with 900 - 350 = 550 left, all before any release.
    Drag(splitter, 50, 100);
    ExpectLayout({0, 0, 347, 580}, {347, 0, 3, 580}, {350, 0, 550, 200}, {350, 200, 550, 3},
                 {350, 203, 550, 377});
    Release(splitter, 1, 100);
    EXPECT_EQ(GetCapture(), nullptr);
}

struct VerticalLimitCase {
    int pointerX;
    int treeWidth;  // after the move; 297 when it is ignored
};

class VerticalLimitTest : public SplitterTest,
                          public ::testing::WithParamInterface<VerticalLimitCase> {};

TEST_P(VerticalLimitTest, KeepsBothSidesAtLeast120Wide) {
    const VerticalLimitCase c = GetParam();
    const HWND splitter = Shell().vertSplitter;
    Press(splitter, 1, 100);
    Drag(splitter, c.pointerX, 100);
    // The three right-hand panes start after the 3-pixel splitter and fill the rest of the 900
    // columns.
    const int right = c.treeWidth + 3;
    const int rightWidth = 900 - right;
    ExpectLayout({0, 0, c.treeWidth, 580}, {c.treeWidth, 0, 3, 580}, {right, 0, rightWidth, 200},
                 {right, 200, rightWidth, 3}, {right, 203, rightWidth, 377});
    Release(splitter, 1, 100);
}

// From a tree of 297: -177 gives 120, the smallest allowed, while -178 would give 119. 480 gives
// 777, leaving 900 - 780 = 120 on the right, while 481 would leave 119.
INSTANTIATE_TEST_SUITE_P(Limits, VerticalLimitTest,
                         ::testing::Values(VerticalLimitCase{-177, 120},  // tree at its minimum
                                           VerticalLimitCase{-178, 297},  // one less: ignored
                                           VerticalLimitCase{480, 777},   // right side at 120
                                           VerticalLimitCase{481, 297}));

TEST_F(SplitterTest, IgnoredMoveKeepsTheLastAcceptedLayoutUntilTheNextAcceptedOne) {
    const HWND splitter = Shell().vertSplitter;
    Press(splitter, 1, 100);
    Drag(splitter, -50, 100);   // tree 247
    Drag(splitter, -200, 100);  // tree would be 47: ignored
    // The refused move left the tree at the last accepted width, not at the nearest limit, and
    // later moves are measured from that 247.
    EXPECT_EQ(PlacementInParent(Shell().tree).width, 247);
    Drag(splitter, 100, 100);   // back inside in one jump: 247 + 100
    ExpectLayout({0, 0, 347, 580}, {347, 0, 3, 580}, {350, 0, 550, 200}, {350, 200, 550, 3},
                 {350, 203, 550, 377});
    Release(splitter, 1, 100);
}

// Three moves without a drag under way, each of which must leave the first layout: one before any
// press, one with the button reported up, and one after the release.
TEST_F(SplitterTest, VerticalMovesWithoutTheButtonOrWithoutTheCaptureChangeNothing) {
    const HWND splitter = Shell().vertSplitter;
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, PointerAt(50, 100));  // never pressed
    ExpectFirstLayout();
    Press(splitter, 1, 100);
    SendMessageW(splitter, WM_MOUSEMOVE, 0, PointerAt(50, 100));  // button up
    ExpectFirstLayout();
    Release(splitter, 1, 100);
    Drag(splitter, 50, 100);  // after the release
    ExpectFirstLayout();
}

// --- Horizontal splitter ---

TEST_F(SplitterTest, HorizontalDragMovesListAndPanelAtTheRelease) {
    const HWND splitter = Shell().horzSplitter;
    Press(splitter, 10, 1);
    ASSERT_EQ(GetCapture(), splitter);
    Drag(splitter, 10, 100);  // line at 200 + 100
    ExpectFirstLayout();      // nothing moves while dragging
    Release(splitter, 10, 100);
    EXPECT_EQ(GetCapture(), nullptr);
    // The release moves both right-hand panes to the line: the list becomes 300 high, and the
    // panel takes 580 - 303 = 277.
    ExpectLayout(kTree, kVertSplitter, {300, 0, 600, 300}, {300, 300, 600, 3}, {300, 303, 600, 277});
}

struct HorizontalLimitCase {
    int pointerY;
    int listHeight;  // after the release; 200 when the move is ignored
};

class HorizontalLimitTest : public SplitterTest,
                            public ::testing::WithParamInterface<HorizontalLimitCase> {};

TEST_P(HorizontalLimitTest, KeepsTheLineBetween120And480) {
    const HorizontalLimitCase c = GetParam();
    const HWND splitter = Shell().horzSplitter;
    Press(splitter, 10, 1);
    Drag(splitter, 10, c.pointerY);
    Release(splitter, 10, c.pointerY);
    ExpectLayout(kTree, kVertSplitter, {300, 0, 600, c.listHeight}, {300, c.listHeight, 600, 3},
                 {300, c.listHeight + 3, 600, 600 - 20 - c.listHeight - 3});
}

// From a line at 200, -80 puts it at 120 and 280 puts it at 480, the two limits. One pixel beyond
// either is refused, and the release then leaves the list at 200.
INSTANTIATE_TEST_SUITE_P(Limits, HorizontalLimitTest,
                         ::testing::Values(HorizontalLimitCase{-80, 120},  // top limit
                                           HorizontalLimitCase{-81, 200},  // above it: ignored
                                           HorizontalLimitCase{280, 480},  // bottom limit
                                           HorizontalLimitCase{281, 200}));

TEST_F(SplitterTest, TrackingLineFollowsTheDragAndIsGoneAfterTheRelease) {
    const HWND splitter = Shell().horzSplitter;
    const auto atStart = ColumnAround(200);
    const auto atTarget = ColumnAround(300);
    Press(splitter, 10, 1);
    // Pressing draws the tracking line at once, before any move.
    EXPECT_NE(ColumnAround(200), atStart);  // the line at the list's bottom
    Drag(splitter, 10, 100);
    EXPECT_EQ(ColumnAround(200), atStart);  // removed there ...
    EXPECT_NE(ColumnAround(300), atTarget);  // ... drawn here
    Drag(splitter, 10, 400);                 // beyond the limit: the line stays
    EXPECT_NE(ColumnAround(300), atTarget);
    Release(splitter, 10, 400);
    // The release at 400 applies the last accepted line, 200 + 100 = 300, not the refused 600.
    EXPECT_EQ(PlacementInParent(Shell().list).height, 300);
}

TEST_F(SplitterTest, PressAndReleaseWithoutMovingDrawsAndRemovesTheLineAndKeepsTheLayout) {
    const HWND splitter = Shell().horzSplitter;
    const auto before = ColumnAround(200);
    Press(splitter, 10, 1);
    EXPECT_NE(ColumnAround(200), before);
    Release(splitter, 10, 1);
    EXPECT_EQ(ColumnAround(200), before);
    ExpectFirstLayout();
}

// A release that arrives with no drag of the splitter's own (the button was
// pressed elsewhere) must not apply the previous drag's position again.
TEST_F(SplitterTest, HorizontalReleaseWithoutADragDoesNothing) {
    const HWND splitter = Shell().horzSplitter;
    Press(splitter, 10, 1);
    Drag(splitter, 10, 100);
    Release(splitter, 10, 100);  // list now 300 high
    // Puts the right-hand panes back into the first layout by hand, so a release that applied the
    // drag's 300 again would show.
    MoveWindow(Shell().list, 300, 0, 600, 200, TRUE);
    MoveWindow(splitter, 300, 200, 600, 3, TRUE);
    MoveWindow(Shell().panel, 300, 203, 600, 377, TRUE);
    Repaint();
    const auto before = ColumnAround(300);

    Release(splitter, 10, 1);
    ExpectFirstLayout();
    EXPECT_EQ(ColumnAround(300), before);  // no line drawn or left behind
}

// Another window taking the capture ends the drag: its line must not stay
// on the screen, and the later release applies nothing.
TEST_F(SplitterTest, LosingTheCaptureMidDragRemovesTheLine) {
    const HWND splitter = Shell().horzSplitter;
    const auto before = ColumnAround(300);
    Press(splitter, 10, 1);
    Drag(splitter, 10, 100);
    ASSERT_NE(ColumnAround(300), before);
    // Another window taking the capture sends the splitter WM_CAPTURECHANGED, and the line must be
    // gone by the time SetCapture returns.
    SetCapture(Shell().panel);
    EXPECT_EQ(ColumnAround(300), before);
    ReleaseCapture();
    // These arrive after the drag has ended, so neither moves a line nor applies a position.
    Drag(splitter, 10, 150);
    Release(splitter, 10, 150);
    ExpectFirstLayout();
    EXPECT_EQ(ColumnAround(300), before);
}

// --- In the program's main window, whose status bar is as high as the system makes it ---

TEST(SplitterInMainWindow, DragsMoveTheRealPanesAndTheLayoutKeepsThemOnResizing) {
    gui_test::MainWindow main(900, 600, gui_test::Focus::kNotTaken);
    ASSERT_NE(main.get(), nullptr);
    RECT client = {};
    GetClientRect(main.get(), &client);
    ASSERT_EQ(client.right, 900);
    ASSERT_EQ(client.bottom, 600);
    RECT status = {};
    GetClientRect(Shell().statusBar, &status);
    // Here the system sets the status bar's height, so the panes' height is computed rather than
    // taken as 580.
    const int paneHeight = 600 - status.bottom;
    ASSERT_EQ(PlacementInParent(Shell().tree).width, 297);
    ASSERT_EQ(PlacementInParent(Shell().list).height, 200);

    const HWND vertical = Shell().vertSplitter;
    // These are the same sequences as in the tests above. The vertical drag widens the tree to 297
    // + 50 = 347, and the horizontal one sets the list to 200 + 100 = 300 at its release.
    SendMessageW(vertical, WM_LBUTTONDOWN, MK_LBUTTON, PointerAt(1, 100));
    SendMessageW(vertical, WM_MOUSEMOVE, MK_LBUTTON, PointerAt(50, 100));
    SendMessageW(vertical, WM_LBUTTONUP, 0, PointerAt(50, 100));
    const HWND horizontal = Shell().horzSplitter;
    SendMessageW(horizontal, WM_LBUTTONDOWN, MK_LBUTTON, PointerAt(10, 1));
    SendMessageW(horizontal, WM_MOUSEMOVE, MK_LBUTTON, PointerAt(10, 100));
    SendMessageW(horizontal, WM_LBUTTONUP, 0, PointerAt(10, 100));
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(PlacementInParent(Shell().tree), (Placement{0, 0, 347, paneHeight}));
    EXPECT_EQ(PlacementInParent(vertical), (Placement{347, 0, 3, paneHeight}));
    EXPECT_EQ(PlacementInParent(Shell().list), (Placement{350, 0, 550, 300}));
    EXPECT_EQ(PlacementInParent(horizontal), (Placement{350, 300, 550, 3}));
    EXPECT_EQ(PlacementInParent(Shell().panel), (Placement{350, 303, 550, paneHeight - 303}));

    // A later resize keeps what the drags set.
    RECT outer = {};
    GetWindowRect(main.get(), &outer);
    // Widens the window by 100 and heightens it by 50. The tree keeps 347 and the list keeps 300,
    // while the list widens to 1000 - 350 = 650.
    SetWindowPos(main.get(), nullptr, 0, 0, outer.right - outer.left + 100,
                 outer.bottom - outer.top + 50, SWP_NOMOVE | SWP_NOZORDER);
    gui_test::PumpPending();
    EXPECT_EQ(PlacementInParent(Shell().tree).width, 347);
    EXPECT_EQ(PlacementInParent(Shell().list), (Placement{350, 0, 650, 300}));
}

// --- The arithmetic alone, for sizes the drags above do not reach ---

TEST(SplitterLayout, NeverGivesAPaneANegativeSize) {
    // Calls the layout functions directly with a parent only 30 high, which no drag above
    // produces.
    SplitterGeometry tiny;
    tiny.parentRight = 400;
    tiny.parentBottom = 30;  // shorter than the list and the status bar together
    tiny.treeWidth = 150;
    tiny.listWidth = 247;
    tiny.listHeight = 200;
    tiny.statusHeight = 20;

    const auto vertical = LayoutForVerticalDrag(tiny, 10);
    ASSERT_TRUE(vertical.has_value());
    // The tree fills the height above the status bar: 30 - 20 = 10.
    EXPECT_EQ(vertical->tree.height, 10);
    EXPECT_EQ(vertical->panel.height, 0);  // 30 - 200 - 20 - 3 would be negative

    const HorizontalDropLayout horizontal = LayoutForHorizontalDrop(tiny, 120);
    EXPECT_EQ(horizontal.list.height, 120);
    EXPECT_EQ(horizontal.panel.height, 0);  // 30 - 20 - 120 - 3 would be negative
    // The panel still starts just below the splitter, at 120 + 3 = 123, although that lies below
    // the parent's bottom.
    EXPECT_EQ(horizontal.panel.y, 123);
}

}  // namespace
