// The main window at the display's resolution (96, 144 or 192 DPI: the
// same cases run in a Wine prefix of each resolution, see run_at_dpi.sh):
// panes and controls inside their parents and apart, texts that fit, fonts
// and the caption for that resolution; and a window moved to a display of
// another resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_harness.h"
#include "model/dpi_scale.h"
#include "panel/panel_ids.h"
#include "panel/panel_state.h"
#include "shell/dpi.h"
#include "shell/frame_geometry.h"
#include "shell/frame_painter.h"
#include "shell/main_layout.h"
#include "test_panel_support.h"

namespace {

using gui_test::MainWindow;

// Reads the vertical logical pixels per inch of the whole screen's device context, which is
// released at once; SetUp expects the new main window to take on this same value.
int ScreenDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// GetWindowRect gives screen coordinates; mapping from the desktop (nullptr) into the parent
// treats the RECT as two POINTs, top-left and bottom-right, so the result can be compared with the
// parent's GetClientRect.
RECT RectIn(HWND parent, HWND child) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Touching edges count as inside: a child whose right equals the parent's right is accepted, since
// right and bottom are exclusive.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// IntersectRect reports only a non-empty intersection, so rectangles that merely share an edge
// (a.right 100, b.left 100) do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
    RECT both = {};
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Formats a rectangle as "(left,top)-(right,bottom)" for failure messages.
std::string Describe(const RECT& rect) {
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ")";
}

// The size a control's text takes in the control's own font; an "&" only
// underlines.
SIZE TextSize(HWND control, const std::wstring& text) {
    const HDC dc = GetDC(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    // A control that reports no font (WM_GETFONT returns null) draws with the default GUI font, so
    // that font is measured instead.
    const HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT rect = {0, 0, 0, 0};
    // With DT_CALCRECT nothing is drawn: the zero rectangle is widened to the text's extent, and
    // DT_SINGLELINE keeps it on one line.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_SINGLELINE);
    // The previous font goes back into the DC before it is released.
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The full line height of the font the control reports, for edits and combo boxes whose text is
// one line.
int TextHeight(HWND control) {
    const HDC dc = GetDC(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

// Remembers where each frame picture went.
class PictureRecorder : public FrameDrawListener {
public:
    // Pictures are kept in the order the frame painter draws them.
    void PictureDrawn(const wchar_t* name, const RECT& where) override {
        pictures.push_back({name, where});
    }
    // Caption text is not needed by these tests.
    void TitleDrawn(const std::wstring&, COLORREF) override {}
    struct Picture {
        std::wstring name;
        RECT where;
    };
    std::vector<Picture> pictures;
};

// The main window with a client area big enough for the panel at this
// resolution, showing a file with both tags so that every control is in use.
class DpiLayout : public ::testing::Test {
protected:
    // Creates a fresh main window for each test, sized for the display's resolution, and records
    // the resolution and the panel for the tests.
    void SetUp() override {
        dpi_ = ScreenDpi();
        // The shell state must still be at the base resolution; a value left over from an earlier
        // window would make the next check prove nothing.
        ASSERT_EQ(Shell().dpi, kBaseDpi) << "no window before the test";
        // The client size is given at the base resolution and scaled to the display's, so the
        // panel has the same room at 96, 144 and 192 DPI.
        window_ = std::make_unique<MainWindow>(ScaleToDpi(1000, dpi_), ScaleToDpi(760, dpi_),
                                               gui_test::Focus::kNotTaken);
        ASSERT_TRUE(window_->get());
        // Creating the window must have moved the shell state to the display's resolution.
        ASSERT_EQ(Shell().dpi, dpi_) << "the window has the display's resolution";
        panel_ = window_->panel();
    }

    HWND Control(int id) const { return GetDlgItem(panel_, id); }
    // Converts a size given at the base resolution to this display's.
    int Scaled(int value) const { return ScaleToDpi(value, dpi_); }

    // Holds the base resolution until SetUp reads the screen.
    int dpi_ = kBaseDpi;
    std::unique_ptr<MainWindow> window_;
    HWND panel_ = nullptr;
};

TEST_F(DpiLayout, PanesFillTheWindowWithoutOverlapping) {
    const HWND main = window_->get();
    RECT client = {};
    GetClientRect(main, &client);
    const ShellState& shell = Shell();
    const HWND panes[] = {shell.tree, shell.vertSplitter, shell.list, shell.horzSplitter,
                          shell.panel, shell.statusBar};
    // Every pane must lie in the client area with a positive width and height, and each pair is
    // checked for overlap once (j starts after i).
    for (std::size_t i = 0; i < std::size(panes); ++i) {
        const RECT a = RectIn(main, panes[i]);
        EXPECT_TRUE(Inside(a, client)) << i << " " << Describe(a);
        EXPECT_GT(a.right - a.left, 0) << i;
        EXPECT_GT(a.bottom - a.top, 0) << i;
        for (std::size_t j = i + 1; j < std::size(panes); ++j) {
            EXPECT_FALSE(Overlap(a, RectIn(main, panes[j]))) << i << " and " << j;
        }
    }
    // The vertical splitter's width and the horizontal splitter's height both follow the
    // resolution.
    EXPECT_EQ(RectIn(main, shell.vertSplitter).right - RectIn(main, shell.vertSplitter).left,
              SplitterThickness(dpi_));
    EXPECT_EQ(RectIn(main, shell.horzSplitter).bottom - RectIn(main, shell.horzSplitter).top,
              SplitterThickness(dpi_));
}

TEST_F(DpiLayout, PanelControlsLieInsideThePanelAndTheirBoxesApart) {
    RECT panel = {};
    GetClientRect(panel_, &panel);
    const RECT v1Box = RectIn(panel_, Control(IDC_V1_GROUP));
    const RECT v2Box = RectIn(panel_, Control(IDC_V2_GROUP));
    EXPECT_TRUE(Inside(v1Box, panel)) << Describe(v1Box);
    EXPECT_TRUE(Inside(v2Box, panel)) << Describe(v2Box);
    // The two tag boxes are checked against each other first, since the loop below skips them.
    EXPECT_FALSE(Overlap(v1Box, v2Box));

    std::vector<int> placed;
    // The group boxes are skipped because they enclose the other controls and would count as
    // overlapping them.
    for (int id = kFirstPanelControl; id <= kLastPanelControl; ++id) {
        if (id == IDC_V1_GROUP || id == IDC_V2_GROUP) continue;
        const RECT rect = RectIn(panel_, Control(id));
        SCOPED_TRACE(std::to_string(id) + " " + Describe(rect));
        EXPECT_TRUE(Inside(rect, panel));
        // "Update Tag" stands below the ID3v1 box; everything else is in
        // the box of its half.
        if (id == IDC_UPDATE_TAG) {
            EXPECT_GE(rect.top, v1Box.bottom);
        } else {
            EXPECT_TRUE(Inside(rect, v1Box) || Inside(rect, v2Box));
        }
        // placed holds only the ids already checked, so each pair of controls is compared once.
        for (const int other : placed) {
            EXPECT_FALSE(Overlap(rect, RectIn(panel_, Control(other)))) << "with " << other;
        }
        placed.push_back(id);
    }
    // The cover's picture box has room, a square.
    const RECT cover = RectIn(panel_, Control(IDC_COVER_BOX));
    // The cover box must be wider than 40 base pixels at this resolution, with equal width and
    // height.
    EXPECT_GT(cover.right - cover.left, Scaled(40)) << Describe(cover);
    EXPECT_EQ(cover.right - cover.left, cover.bottom - cover.top);
}

TEST_F(DpiLayout, TextsFitTheirControls) {
    for (int id = kFirstPanelControl; id <= kLastPanelControl; ++id) {
        const HWND control = Control(id);
        const std::wstring kind = gui_test::ClassNameOf(control);
        RECT client = {};
        GetClientRect(control, &client);
        const std::wstring text = gui_test::WindowText(control);
        SCOPED_TRACE(std::to_string(id));
        // For a static control the whole text extent must fit in its client area, both ways.
        if (kind == L"Static") {
            const SIZE size = TextSize(control, text);
            EXPECT_LE(size.cx, client.right);
            EXPECT_LE(size.cy, client.bottom);
            continue;
        }
        if (kind == L"Edit" || kind == L"ComboBox") {
            // A line of text and the edges around it.
            EXPECT_LE(TextHeight(control), client.bottom);
            continue;
        }
        // BS_TYPEMASK keeps only the button's kind from its style bits, so group boxes, push
        // buttons and the rest can be told apart.
        const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
        const SIZE size = TextSize(control, text);
        if (type == BS_GROUPBOX) {
            // A group box's caption needs 16 base pixels of room beside its text.
            EXPECT_LE(size.cx + Scaled(16), client.right);
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            // Push buttons need 8 base pixels of width and 4 of height beyond their text.
            EXPECT_LE(size.cx + Scaled(8), client.right);
            EXPECT_LE(size.cy + Scaled(4), client.bottom);
        } else {
            // A box: its square, a gap, then the text.
            EXPECT_LE(SystemMetricForDpi(SM_CXMENUCHECK, dpi_) + Scaled(4) + size.cx, client.right);
            EXPECT_LE(size.cy, client.bottom);
        }
    }

    // The list's column headers.
    const HWND header = reinterpret_cast<HWND>(SendMessageW(Shell().list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    // Each of the four header columns must be 120 base pixels wide at this resolution and leave 12
    // pixels beyond its title.
    for (int column = 0; column < 4; ++column) {
        wchar_t text[64] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = text;
        // The buffer holds 64 characters, the limit given here.
        item.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.cxy, Scaled(120)) << column;
        EXPECT_LE(TextSize(header, text).cx + Scaled(12), item.cxy) << column;
    }
}

TEST_F(DpiLayout, FontsAndTheCaptionFollowTheResolution) {
    LOGFONTW panelFont = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(IDC_V1_TITLE), WM_GETFONT, 0, 0)),
               sizeof(panelFont), &panelFont);
    // A negative lfHeight is the character height in pixels: 9 points at 96 DPI is -MulDiv(9, 96,
    // 72) = -12, and at 144 DPI it is -18.
    EXPECT_EQ(panelFont.lfHeight, -MulDiv(9, dpi_, 72));  // 9 points
    LOGFONTW paneFont = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Shell().list, WM_GETFONT, 0, 0)),
               sizeof(paneFont), &paneFont);
    // The list uses the message font of the non-client metrics for this resolution.
    EXPECT_EQ(paneFont.lfHeight, NonClientMetricsForDpi(dpi_).lfMessageFont.lfHeight);

    // The caption strip: bar and buttons stretched to its height, the
    // buttons as wide as the resolution makes them.
    PictureRecorder recorder;
    // The listener is set only around this one forced paint, and cleared before the recorder, a
    // local, goes out of scope.
    SetFrameDrawListener(&recorder);
    // A wParam of 1 asks for the whole non-client area to be painted.
    SendMessageW(window_->get(), WM_NCPAINT, 1, 0);
    SetFrameDrawListener(nullptr);
    const FrameMetrics metrics = ReadFrameMetrics(dpi_);
    EXPECT_EQ(metrics.captionHeight, GetSystemMetrics(SM_CYCAPTION));
    int buttons = 0;
    for (const auto& picture : recorder.pictures) {
        // The active caption bar is matched by its exact name, and caption buttons by a _NORM or
        // _DEAC part in theirs.
        const bool bar = picture.name == L"BMP_BAR_ACTIVE";
        const bool button = picture.name.find(L"_NORM") != std::wstring::npos ||
                            picture.name.find(L"_DEAC") != std::wstring::npos;
        if (!bar && !button) continue;
        EXPECT_EQ(picture.where.top, 0);
        // The bar and the buttons must both run from 0 to the strip height.
        EXPECT_EQ(picture.where.bottom, metrics.StripHeight());
        if (!button) continue;
        ++buttons;
        const int width = picture.where.right - picture.where.left;
        const bool close = picture.name.find(L"EXIT") != std::wstring::npos;
        // A close button (EXIT in its name) is 44 base pixels wide and the other buttons 26,
        // allowing a pixel for rounding.
        EXPECT_NEAR(width, Scaled(close ? 44 : 26), 1);
    }
    // Exactly three caption buttons are drawn in one paint.
    EXPECT_EQ(buttons, 3);
}

TEST_F(DpiLayout, SplittersKeepTheirLimitsAtThisResolution) {
    const HWND splitter = Shell().vertSplitter;
    // The tree starts at the left edge, so its right edge in the main window's coordinates is
    // taken as its width.
    const int treeWidth = RectIn(window_->get(), Shell().tree).right;
    // For example, with a tree 200 wide and a least width of 100, the pointer goes to -101, which
    // would leave 99 and is refused, then to -100, which is accepted.
    const int least = MinPaneSize(dpi_);
    // One pixel short of the least width: refused; the least itself: taken.
    for (const auto& [pointer, expected] :
         {std::pair<int, int>{least - treeWidth - 1, treeWidth}, {least - treeWidth, least}}) {
        // The press is at x 0 in the splitter, so the pointer's x in the move is how far the
        // tree's edge moves.
        SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 10));
        // The cast to short keeps a negative pointer position intact when MAKELPARAM packs it into
        // 16 bits.
        SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(static_cast<short>(pointer), 10));
        SendMessageW(splitter, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<short>(pointer), 10));
        EXPECT_EQ(RectIn(window_->get(), Shell().tree).right, expected) << pointer;
    }
}

// The window moved to a display of half again the resolution: the system
// sends WM_DPICHANGED with the new resolution and a rectangle for it.
TEST(DpiChange, ScalesThePanesColumnsFontsAndPanel) {
    const int before = ScreenDpi();
    // Half again the resolution: 96 becomes 144 and 144 becomes 216.
    const int after = before * 3 / 2;
    // Small enough that half again as large still fits on the screen.
    const MainWindow window(ScaleToDpi(560, before), ScaleToDpi(420, before),
                            gui_test::Focus::kNotTaken);
    const HWND main = window.get();
    const int treeWidth = RectIn(main, Shell().tree).right;
    const int listHeight = RectIn(main, Shell().list).bottom;
    RECT outer = {};
    GetWindowRect(main, &outer);
    // The suggested rectangle keeps the window's top-left corner and makes the width and height
    // half again as large.
    RECT suggested = {outer.left, outer.top, outer.left + (outer.right - outer.left) * 3 / 2,
                      outer.top + (outer.bottom - outer.top) * 3 / 2};
    // The same resolution goes in both halves of wParam (x and y), and lParam points to the
    // suggested rectangle.
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
    // Anything posted while the message was handled is run before the checks.
    gui_test::PumpPending();

    EXPECT_EQ(Shell().dpi, after);
    RECT now = {};
    GetWindowRect(main, &now);
    // The window must take exactly the suggested rectangle.
    EXPECT_TRUE(EqualRect(&now, &suggested));
    // The tree's width and the list's height are rescaled from the old resolution to the new one,
    // within a pixel.
    EXPECT_NEAR(RectIn(main, Shell().tree).right, RescaleDpi(treeWidth, before, after), 1);
    EXPECT_NEAR(RectIn(main, Shell().list).bottom, RescaleDpi(listHeight, before, after), 1);
    // The column width must equal its width at the old resolution rescaled to the new one,
    // compared exactly.
    EXPECT_EQ(SendMessageW(Shell().list, LVM_GETCOLUMNWIDTH, 0, 0), RescaleDpi(ScaleToDpi(120, before), before, after));
    EXPECT_EQ(RectIn(main, Shell().vertSplitter).right - RectIn(main, Shell().vertSplitter).left,
              SplitterThickness(after));
    // The panel: its font and its places.
    EXPECT_EQ(ThePanel().dpi, after);
    LOGFONTW font = {};
    GetObjectW(ThePanel().font.get(), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(9, after, 72));
    // The ID3v1 title is placed 80 base pixels from the left and is 20 tall, both scaled to the
    // new resolution.
    const RECT title = RectIn(Shell().panel, GetDlgItem(Shell().panel, IDC_V1_TITLE));
    EXPECT_EQ(title.left, ScaleToDpi(80, after));
    EXPECT_EQ(title.bottom - title.top, ScaleToDpi(20, after));
}

}  // namespace
