#include "shell/splitters.h"

#include <windowsx.h>

#include "shell/gdi_guards.h"
#include "shell/shell_state.h"
#include "shell/splitter_layout.h"
#include "shell/window_class.h"

namespace {

// The horizontal splitter's drag: the line shows where the boundary will
// go and is drawn by inverting pixels, so drawing it twice removes it.
struct HorzDragState {
    int trackLineY = 0;     // y of the line, in the parent's client coordinates
    bool lineShown = false; // true from the press until the release or a lost capture
};

HorzDragState& HorzDrag() {
    static HorzDragState state;
    return state;
}

int WindowWidth(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.right - rect.left;
}

int WindowHeight(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

// The rectangles a drag step works from, read afresh every time.
SplitterGeometry ReadGeometry(HWND splitter) {
    const ShellState& shell = Shell();
    RECT parent = {};
    GetClientRect(GetParent(splitter), &parent);
    RECT status = {};
    GetClientRect(shell.statusBar, &status);

    SplitterGeometry geometry;
    geometry.parentRight = parent.right;
    geometry.parentBottom = parent.bottom;
    geometry.treeWidth = WindowWidth(shell.tree);
    geometry.listWidth = WindowWidth(shell.list);
    geometry.listHeight = WindowHeight(shell.list);
    geometry.statusHeight = status.bottom;
    geometry.dpi = shell.dpi;
    return geometry;
}

bool IsDragging(HWND splitter, WPARAM keys) {
    return (keys & MK_LBUTTON) && GetCapture() == splitter;
}

// One step of a deferred batch; the Z order never changes. A missing pane
// is skipped; a failed step ends the batch (the system frees it).
HDWP DeferPane(HDWP batch, HWND pane, const PaneRect& to, UINT flags) {
    if (!batch || !pane) return batch;
    return DeferWindowPos(batch, pane, nullptr, to.x, to.y, to.width, to.height,
                          flags | SWP_NOZORDER);
}

// --- Vertical splitter: the panes follow the pointer live. ---

void OnVertButtonDown(HWND splitter) { SetCapture(splitter); }

void OnVertMouseMove(HWND splitter, WPARAM keys, int pointerX) {
    if (!IsDragging(splitter, keys)) return;
    const auto layout = LayoutForVerticalDrag(ReadGeometry(splitter), pointerX);
    if (!layout) return;

    const ShellState& shell = Shell();
    HDWP batch = BeginDeferWindowPos(5);
    batch = DeferPane(batch, shell.tree, layout->tree, SWP_NOMOVE);
    batch = DeferPane(batch, shell.vertSplitter, layout->vertSplitter, 0);
    batch = DeferPane(batch, shell.list, layout->list, 0);
    batch = DeferPane(batch, shell.horzSplitter, layout->horzSplitter, 0);
    batch = DeferPane(batch, shell.panel, layout->panel, 0);
    if (batch) EndDeferWindowPos(batch);
}

void OnVertButtonUp(HWND splitter) {
    if (GetCapture() == splitter) ReleaseCapture();
}

// --- Horizontal splitter: a tracking line, the panes move at the release. ---

// Inverts a 2-pixel line across the list's width at `y` of the parent.
void InvertTrackLine(HWND splitter, int y) {
    const HWND parent = GetParent(splitter);
    const SplitterGeometry geometry = ReadGeometry(splitter);
    ClientDC dc(parent);
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, ScaleToDpi(2, geometry.dpi), RGB(0, 0, 0)));
    Selection selected(dc.get(), pen.get());
    SetROP2(dc.get(), R2_NOTXORPEN);
    MoveToEx(dc.get(), geometry.parentRight - geometry.listWidth, y, nullptr);
    LineTo(dc.get(), geometry.parentRight, y);
}

void RemoveTrackLine(HWND splitter) {
    HorzDragState& drag = HorzDrag();
    if (!drag.lineShown) return;
    InvertTrackLine(splitter, drag.trackLineY);
    drag.lineShown = false;
}

void OnHorzButtonDown(HWND splitter) {
    RemoveTrackLine(splitter);  // a press without its release: drop the old line
    SetCapture(splitter);
    HorzDragState& drag = HorzDrag();
    drag.trackLineY = ReadGeometry(splitter).listHeight;
    InvertTrackLine(splitter, drag.trackLineY);
    drag.lineShown = true;
}

void OnHorzMouseMove(HWND splitter, WPARAM keys, int pointerY) {
    HorzDragState& drag = HorzDrag();
    if (!IsDragging(splitter, keys) || !drag.lineShown) return;
    const auto lineY = TrackLineForPointer(ReadGeometry(splitter), pointerY);
    if (!lineY) return;
    InvertTrackLine(splitter, drag.trackLineY);
    drag.trackLineY = *lineY;
    InvertTrackLine(splitter, drag.trackLineY);
}

void OnHorzButtonUp(HWND splitter) {
    HorzDragState& drag = HorzDrag();
    // A release without a drag of ours (pressed elsewhere, or the capture
    // was lost) has no line on screen and nothing to apply.
    if (!drag.lineShown || GetCapture() != splitter) return;
    RemoveTrackLine(splitter);  // before the release, so the capture change finds no line
    ReleaseCapture();

    const ShellState& shell = Shell();
    const HorizontalDropLayout layout =
        LayoutForHorizontalDrop(ReadGeometry(splitter), drag.trackLineY);
    HDWP batch = BeginDeferWindowPos(3);
    batch = DeferPane(batch, shell.list, layout.list, SWP_NOMOVE);
    batch = DeferPane(batch, shell.horzSplitter, layout.horzSplitter, SWP_NOSIZE);
    batch = DeferPane(batch, shell.panel, layout.panel, 0);
    if (batch) EndDeferWindowPos(batch);
}

// Another window took the capture mid-drag: the drag is over, unapplied.
void OnHorzCaptureLost(HWND splitter) { RemoveTrackLine(splitter); }

}  // namespace

bool RegisterSplitterClass(HINSTANCE instance) {
    return RegisterWindowClass(instance, {L"Splitter", SplitterProc, IDC_SIZEWE, COLOR_BTNSHADOW});
}

bool RegisterHorzSplitterClass(HINSTANCE instance) {
    return RegisterWindowClass(instance,
                               {L"HorzSplitter", HorzSplitterProc, IDC_SIZENS, COLOR_BTNSHADOW});
}

LRESULT CALLBACK SplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        OnVertButtonDown(splitter);
        return 0;
    case WM_MOUSEMOVE:
        OnVertMouseMove(splitter, wParam, GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnVertButtonUp(splitter);
        return 0;
    default:
        return DefWindowProcW(splitter, message, wParam, lParam);
    }
}

LRESULT CALLBACK HorzSplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        OnHorzButtonDown(splitter);
        return 0;
    case WM_MOUSEMOVE:
        OnHorzMouseMove(splitter, wParam, GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnHorzButtonUp(splitter);
        return 0;
    case WM_CAPTURECHANGED:
        OnHorzCaptureLost(splitter);
        return 0;
    default:
        return DefWindowProcW(splitter, message, wParam, lParam);
    }
}
