#include "shell/window_frame.h"

#include "shell/frame_geometry.h"
#include "shell/frame_painter.h"
#include "shell/dpi.h"
#include "shell/gdi_guards.h"
#include "shell/shell_state.h"

namespace {

// Frame state that outlives a message: one record for the process.
struct FrameState {
    CaptionButtonRects buttons = {};  // empty until the first paint: nothing hits
    bool isForeground = false;
    FrameDrawListener* listener = nullptr;
};

FrameState& Frame() {
    static FrameState state;
    return state;
}

void UpdateForegroundFlag(HWND window) { Frame().isForeground = GetForegroundWindow() == window; }

// The resolution the frame is drawn at: the main window's as it last
// heard of it, any other window's as the system tells.
int FrameDpi(HWND window) {
    return window == Shell().mainWindow ? Shell().dpi : WindowDpi(window);
}

FrameLookState CurrentLookState(HWND window) {
    return {Frame().isForeground, IsZoomed(window) != FALSE};
}

// Stretches the named bitmap resource, whole, into `where`.
void DrawPicture(HWND window, HDC dc, const wchar_t* name, const RECT& where) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    GdiObject<HBITMAP> bitmap(LoadBitmapW(instance, name));
    if (!bitmap.get()) return;
    BITMAP size = {};
    GetObjectW(bitmap.get(), sizeof(size), &size);
    MemoryDC source(dc);
    Selection selected(source.get(), bitmap.get());
    // Rows or columns dropped when shrinking are dropped whole; the default
    // mode would AND them into colours of neither.
    const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, where.left, where.top, where.right - where.left, where.bottom - where.top,
               source.get(), 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SetStretchBltMode(dc, previousMode);
    if (Frame().listener) Frame().listener->PictureDrawn(name, where);
}

void DrawButtons(HWND window, HDC dc, const std::array<ButtonLook, 3>& looks) {
    const FrameLookState state = CurrentLookState(window);
    for (const CaptionButton button : kCaptionButtons) {
        const auto index = static_cast<std::size_t>(button);
        DrawPicture(window, dc, ButtonPictureName(button, looks[index], state),
                    RectsOf(Frame().buttons, button).picture);
    }
}

// Redraws the buttons outside a frame paint, where the last paint put them.
void ShowButtons(HWND window, const std::array<ButtonLook, 3>& looks) {
    WindowDC dc(window);
    DrawButtons(window, dc.get(), looks);
}

constexpr std::array<ButtonLook, 3> kAllResting = {ButtonLook::Resting, ButtonLook::Resting,
                                                   ButtonLook::Resting};

void DrawIcon(HWND window, HDC dc, const TitleArea& area) {
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    if (icon) {
        DrawIconEx(dc, area.icon.x, area.icon.y, icon, area.iconSize, area.iconSize, 0, nullptr,
                   DI_NORMAL);
    }
}

// The title in the system's caption font for the window's resolution.
void DrawTitle(HWND window, HDC dc, const FrameMetrics& metrics) {
    wchar_t text[kMaxTitleLength + 1] = {};
    const int length = GetWindowTextW(window, text, kMaxTitleLength + 1);
    GdiObject<HFONT> font(CreateCaptionFont(metrics.dpi));
    Selection selected(dc, font.get());
    TEXTMETRICW textMetrics = {};
    GetTextMetricsW(dc, &textMetrics);
    const TitleArea area = LayoutTitleArea(
        metrics, SystemMetricForDpi(SM_CXSMICON, metrics.dpi), textMetrics.tmHeight);
    DrawIcon(window, dc, area);
    if (length <= 0) return;
    const COLORREF colour = TitleColour(Frame().isForeground);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, colour);
    TextOutW(dc, area.titleLeft, area.titleTop, text, length);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    if (Frame().listener) Frame().listener->TitleDrawn(std::wstring(text, length), colour);
}

LRESULT OnNcPaint(HWND window, WPARAM updateRegion, LPARAM lParam) {
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    RECT strip = windowRect;
    strip.bottom = strip.top + ReadFrameMetrics(FrameDpi(window)).StripHeight();
    GdiObject<HRGN> stripRegion(CreateRectRgnIndirect(&strip));

    // The system paints everything but the caption strip: the menu bar, the
    // borders and whatever else the update asks for.
    GdiObject<HRGN> passOn(CreateRectRgn(0, 0, 0, 0));
    const auto update = reinterpret_cast<HRGN>(updateRegion);
    if (updateRegion > 1 && RectInRegion(update, &strip)) {
        CombineRgn(passOn.get(), update, stripRegion.get(), RGN_DIFF);
    } else {
        GdiObject<HRGN> whole(CreateRectRgnIndirect(&windowRect));
        CombineRgn(passOn.get(), whole.get(), stripRegion.get(), RGN_DIFF);
    }
    DefWindowProcW(window, WM_NCPAINT, reinterpret_cast<WPARAM>(passOn.get()), lParam);
    PaintFrame(window);
    return 0;
}

LRESULT OnNcActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    if (IsIconic(window)) return DefWindowProcW(window, WM_NCACTIVATE, wParam, lParam);
    PaintFrame(window);
    return TRUE;
}

LRESULT OnNcHitTest(HWND window, LPARAM lParam) {
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    const POINT point = {static_cast<short>(LOWORD(lParam)) - windowRect.left,
                         static_cast<short>(HIWORD(lParam)) - windowRect.top};
    const LRESULT systemAnswer = DefWindowProcW(window, WM_NCHITTEST, 0, lParam);
    return FrameHitTest(Frame().buttons, point, systemAnswer);
}

LRESULT OnNcMouseMove(HWND window, WPARAM hitCode, LPARAM lParam) {
    UpdateForegroundFlag(window);
    if (const auto button = ButtonForHitCode(hitCode)) {
        // With the button down the pointer is dragging: leave the pictures.
        if (GetKeyState(VK_LBUTTON) < 0) return 0;
        ShowButtons(window, LooksWithOne(*button, ButtonLook::Hover));
        return 0;
    }
    ShowButtons(window, kAllResting);
    return DefWindowProcW(window, WM_NCMOUSEMOVE, hitCode, lParam);
}

LRESULT OnNcButtonDown(HWND window, WPARAM hitCode, LPARAM lParam) {
    UpdateForegroundFlag(window);
    if (const auto button = ButtonForHitCode(hitCode)) {
        // Not passed on: the system must not track its own buttons here.
        ShowButtons(window, LooksWithOne(*button, ButtonLook::Pressed));
        return 0;
    }
    // For the caption or a border this runs the system's move or size loop.
    DefWindowProcW(window, WM_NCLBUTTONDOWN, hitCode, lParam);
    PaintFrame(window);
    return 0;
}

LRESULT OnNcButtonUp(HWND window, WPARAM hitCode, LPARAM lParam) {
    const auto button = ButtonForHitCode(hitCode);
    if (!button) return DefWindowProcW(window, WM_NCLBUTTONUP, hitCode, lParam);
    SendMessageW(window, WM_SYSCOMMAND, SystemCommandFor(*button, IsZoomed(window) != FALSE), 0);
    return 0;
}

}  // namespace

void PaintFrame(HWND window) {
    UpdateForegroundFlag(window);
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    const int width = windowRect.right - windowRect.left;
    const int height = windowRect.bottom - windowRect.top;
    const FrameMetrics metrics = ReadFrameMetrics(FrameDpi(window));
    Frame().buttons = LayoutCaptionButtons(width, metrics);
    const FrameAreas areas = LayoutFrameAreas(width, height, metrics);

    WindowDC dc(window);
    DrawPicture(window, dc.get(), L"BMP_BAR_ACTIVE", areas.barLeft);
    DrawPicture(window, dc.get(), L"BMP_BAR_ACTIVE", areas.barRight);
    DrawPicture(window, dc.get(), L"BMP_FRAME", areas.leftFrame);
    DrawPicture(window, dc.get(), L"BMP_FRAME", areas.rightFrame);
    DrawPicture(window, dc.get(), L"BMP_FRAME_BOTTOM", areas.bottomFrame);
    DrawButtons(window, dc.get(), kAllResting);
    DrawTitle(window, dc.get(), metrics);
}

void SetFrameDrawListener(FrameDrawListener* listener) { Frame().listener = listener; }

bool HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_NCPAINT: *result = OnNcPaint(window, wParam, lParam); return true;
    case WM_NCACTIVATE: *result = OnNcActivate(window, wParam, lParam); return true;
    case WM_NCHITTEST: *result = OnNcHitTest(window, lParam); return true;
    case WM_NCMOUSEMOVE: *result = OnNcMouseMove(window, wParam, lParam); return true;
    case WM_NCLBUTTONDOWN: *result = OnNcButtonDown(window, wParam, lParam); return true;
    case WM_NCLBUTTONUP: *result = OnNcButtonUp(window, wParam, lParam); return true;
    case WM_SETTEXT:
        // The title given at creation stays; the frame draws no other.
        *result = TRUE;
        return true;
    default: return false;
    }
}
