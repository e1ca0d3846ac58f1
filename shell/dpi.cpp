/*
 * Gives a window's resolution, system metrics and non-client fonts at a chosen DPI. Each function
 * uses its per-DPI entry point in user32 when the running system has one. Otherwise it takes the
 * system-wide value, which is made at the system DPI, and rescales it to the DPI asked for.
 */
#include "shell/dpi.h"

namespace {

// Entry points of newer systems, looked up once.
struct DpiFunctions {
    UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
    int(WINAPI* metricForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* parametersForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr;
};

template <typename Function>
void Find(HMODULE module, const char* name, Function& function) {
    // GetProcAddress gives a generic pointer: the type is the function's own.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiFunctions& Functions() {
    // The lookup runs once, on the first call, as a function-local static. GetModuleHandleW only
    // takes the handle of a module that is already loaded; it loads nothing.
    static const DpiFunctions functions = [] {
        DpiFunctions found;
        if (const HMODULE user = GetModuleHandleW(L"user32.dll")) {
            Find(user, "GetDpiForWindow", found.dpiForWindow);
            Find(user, "GetSystemMetricsForDpi", found.metricForDpi);
            Find(user, "SystemParametersInfoForDpi", found.parametersForDpi);
        }
        return found;
    }();
    return functions;
}

// The one resolution of systems without a resolution per window.
int SystemDpi() {
    // Falls back to kBaseDpi when the screen's device context cannot be had or reports no positive
    // resolution.
    const HDC screen = GetDC(nullptr);
    if (!screen) return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

// A size the system gives at its own resolution, at `dpi`.
int FromSystemDpi(int value, int dpi) {
    // Goes through the base resolution, first out of the system DPI and then into the target one,
    // so a value the system gives at its own DPI ends up at `dpi`.
    return ScaleToDpi(ScaleFromDpi(value, SystemDpi()), dpi);
}

void ScaleFont(LOGFONTW& font, int dpi) {
    font.lfHeight = FromSystemDpi(font.lfHeight, dpi);
    font.lfWidth = FromSystemDpi(font.lfWidth, dpi);
}

}  // namespace

int WindowDpi(HWND window) {
    if (Functions().dpiForWindow && window) {
        const UINT dpi = Functions().dpiForWindow(window);
        // GetDpiForWindow answers zero for a handle that is no window, and that case falls back to
        // the system DPI.
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

int SystemMetricForDpi(int index, int dpi) {
    if (Functions().metricForDpi) {
        return Functions().metricForDpi(index, static_cast<UINT>(dpi));
    }
    return FromSystemDpi(GetSystemMetrics(index), dpi);
}

NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (Functions().parametersForDpi &&
        Functions().parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                     static_cast<UINT>(dpi))) {
        // Fonts from the per-DPI call are already at `dpi`, so they skip the rescaling below,
        // which would scale them a second time.
        return metrics;
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // If even the system-wide call fails, only the message and caption fonts get values. The
        // negative height is a character height in LOGFONT terms and is made at the system DPI, so
        // the rescaling below treats it like the system's own fonts.
        metrics = {};
        metrics.cbSize = sizeof(metrics);
        metrics.lfMessageFont.lfHeight = -ScaleToDpi(12, SystemDpi());
        metrics.lfCaptionFont = metrics.lfMessageFont;
        metrics.lfCaptionFont.lfWeight = FW_BOLD;
    }
    ScaleFont(metrics.lfMessageFont, dpi);
    ScaleFont(metrics.lfCaptionFont, dpi);
    ScaleFont(metrics.lfMenuFont, dpi);
    ScaleFont(metrics.lfStatusFont, dpi);
    ScaleFont(metrics.lfSmCaptionFont, dpi);
    return metrics;
}

HFONT CreateMessageFont(int dpi) {
    const NONCLIENTMETRICSW metrics = NonClientMetricsForDpi(dpi);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

HFONT CreateCaptionFont(int dpi) {
    const NONCLIENTMETRICSW metrics = NonClientMetricsForDpi(dpi);
    return CreateFontIndirectW(&metrics.lfCaptionFont);
}
