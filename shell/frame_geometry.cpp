/*
 * Lays out the self-drawn frame from system metrics plus fixed distances that are scaled to the
 * metrics' DPI, and maps buttons, looks and hit-test codes to one another. The rectangles from
 * LayoutCaptionButtons are what FrameHitTest checks against. The CaptionButton enumerators also
 * index those rectangles and the looks of LooksWithOne, so their order must stay Minimise,
 * MaximiseOrRestore, Close.
 */
#include "shell/frame_geometry.h"

#include "shell/dpi.h"

namespace {

// Distances of the buttons' edges from the window's right edge.
constexpr int kMinimiseFromRight = 106;
constexpr int kMaximiseFromRight = 80;
constexpr int kCloseFromRight = 54;
constexpr int kButtonsEndFromRight = 10;

// The rows of a button face, where the pointer counts as on the button.
constexpr int kHitTop = 1;
constexpr int kHitBottom = 19;

// The picture fills the whole strip height. The hit rectangle spans only the scaled rows kHitTop
// to kHitBottom, so a point on the strip above or below the face does not count as the button.
ButtonRects ButtonBetween(int left, int right, const FrameMetrics& metrics) {
    return {RECT{left, 0, right, metrics.StripHeight()},
            RECT{left, ScaleToDpi(kHitTop, metrics.dpi), right, ScaleToDpi(kHitBottom, metrics.dpi)}};
}

// A distance from the window's right edge, at the metrics' resolution.
int FromRight(int windowWidth, int distance, const FrameMetrics& metrics) {
    return windowWidth - ScaleToDpi(distance, metrics.dpi);
}

bool Contains(const RECT& rect, POINT point) { return PtInRect(&rect, point) != FALSE; }

// Picture names by button (minimise, maximise, restore, close) and by look
// (resting in the foreground, resting inactive, hover, pressed).
constexpr const wchar_t* kPictureNames[4][4] = {
    {L"BMP_MIN_NORM", L"BMP_MIN_DEAC", L"BMP_MIN_FOCUS", L"BMP_MIN_PUSH"},
    {L"BMP_MAX_NORM", L"BMP_MAX_DEAC", L"BMP_MAX_FOCUS", L"BMP_MAX_PUSH"},
    {L"BMP_RES_NORM", L"BMP_RES_DEAC", L"BMP_RES_FOCUS", L"BMP_RES_PUSH"},
    {L"BMP_EXIT_NORM", L"BMP_EXIT_DEAC", L"BMP_EXIT_FOCUS", L"BMP_EXIT_PUSH"},
};

}  // namespace

FrameMetrics ReadFrameMetrics(int dpi) {
    return {SystemMetricForDpi(SM_CXFRAME, dpi), SystemMetricForDpi(SM_CYFRAME, dpi),
            SystemMetricForDpi(SM_CYCAPTION, dpi), dpi};
}

CaptionButtonRects LayoutCaptionButtons(int windowWidth, const FrameMetrics& m) {
    // Distances are measured leftward from the right edge. At 96 DPI on an 800-pixel-wide window
    // the buttons span 694–720, 720–746 and 746–790. Neighbours share an edge, but rectangles
    // exclude their right side, so no point lies in two buttons.
    const int minimise = FromRight(windowWidth, kMinimiseFromRight, m);
    const int maximise = FromRight(windowWidth, kMaximiseFromRight, m);
    const int close = FromRight(windowWidth, kCloseFromRight, m);
    const int end = FromRight(windowWidth, kButtonsEndFromRight, m);
    return {ButtonBetween(minimise, maximise, m), ButtonBetween(maximise, close, m),
            ButtonBetween(close, end, m)};
}

FrameAreas LayoutFrameAreas(int windowWidth, int windowHeight, const FrameMetrics& m) {
    const int strip = m.StripHeight();
    FrameAreas areas;
    // The bar's left part stops where the minimise button starts, and its right part begins where
    // the close button ends, which leaves the buttons' span for their pictures.
    areas.barLeft = {0, 0, FromRight(windowWidth, kMinimiseFromRight, m), strip};
    areas.barRight = {FromRight(windowWidth, kButtonsEndFromRight, m), 0, windowWidth, strip};
    areas.leftFrame = {0, strip, m.frameWidth, windowHeight};
    areas.rightFrame = {windowWidth - m.frameWidth, strip, windowWidth, windowHeight};
    // The bottom frame runs from frameWidth to the right edge, so it overlaps the right frame's
    // lower end; the left frame covers its own corner.
    areas.bottomFrame = {m.frameWidth, windowHeight - m.frameHeight, windowWidth, windowHeight};
    return areas;
}

TitleArea LayoutTitleArea(const FrameMetrics& m, int iconSize, int textHeight) {
    TitleArea area;
    area.icon = POINT{ScaleToDpi(6, m.dpi), ScaleToDpi(6, m.dpi)};
    area.iconSize = iconSize;
    area.titleLeft = ScaleToDpi(24, m.dpi);
    // The title sits below the top frame, centred on the caption row. For example, frameHeight 4,
    // captionHeight 23 and textHeight 15 give 4 + (23 − 15) / 2 = 8. A font tall enough to make
    // this negative is held at 0.
    area.titleTop = m.frameHeight + (m.captionHeight - textHeight) / 2;
    if (area.titleTop < 0) area.titleTop = 0;
    return area;
}

LRESULT FrameHitTest(const CaptionButtonRects& rects, POINT point, LRESULT systemAnswer) {
    // The program's rectangles are tested before the system's answer is looked at, so they win
    // over whatever the system reports for the same point.
    if (Contains(RectsOf(rects, CaptionButton::Close).hit, point)) return HTCLOSE;
    if (Contains(RectsOf(rects, CaptionButton::Minimise).hit, point)) return HTMINBUTTON;
    if (Contains(RectsOf(rects, CaptionButton::MaximiseOrRestore).hit, point)) return HTMAXBUTTON;
    if (systemAnswer == HTMINBUTTON || systemAnswer == HTMAXBUTTON || systemAnswer == HTCLOSE) {
        return HTNOWHERE;
    }
    return systemAnswer;
}

std::optional<CaptionButton> ButtonForHitCode(WPARAM hitCode) {
    switch (hitCode) {
    case HTMINBUTTON: return CaptionButton::Minimise;
    case HTMAXBUTTON: return CaptionButton::MaximiseOrRestore;
    case HTCLOSE: return CaptionButton::Close;
    default: return std::nullopt;
    }
}

const wchar_t* ButtonPictureName(CaptionButton button, ButtonLook look, const FrameLookState& state) {
    int row = 0;
    switch (button) {
    case CaptionButton::Minimise: row = 0; break;
    // For a maximised window the middle button shows the restore pictures, so Hover on it gives
    // BMP_RES_FOCUS.
    case CaptionButton::MaximiseOrRestore: row = state.maximised ? 2 : 1; break;
    case CaptionButton::Close: row = 3; break;
    }
    int column = 0;
    switch (look) {
    case ButtonLook::Resting: column = state.foreground ? 0 : 1; break;
    case ButtonLook::Hover: column = 2; break;
    case ButtonLook::Pressed: column = 3; break;
    }
    return kPictureNames[row][column];
}

std::array<ButtonLook, 3> LooksWithOne(CaptionButton active, ButtonLook look) {
    std::array<ButtonLook, 3> looks = {ButtonLook::Resting, ButtonLook::Resting, ButtonLook::Resting};
    looks[static_cast<std::size_t>(active)] = look;
    return looks;
}

UINT SystemCommandFor(CaptionButton button, bool maximised) {
    switch (button) {
    case CaptionButton::Minimise: return SC_MINIMIZE;
    case CaptionButton::MaximiseOrRestore: return maximised ? SC_RESTORE : SC_MAXIMIZE;
    case CaptionButton::Close: return SC_CLOSE;
    }
    // Reached only by a value outside the three enumerators, which is then treated as a close.
    return SC_CLOSE;
}

COLORREF TitleColour(bool foreground) {
    return foreground ? RGB(255, 255, 255) : RGB(200, 200, 200);
}
