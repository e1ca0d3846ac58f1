#include "shell/splitters.h"

namespace {

bool RegisterDividerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc,
                          const wchar_t* cursor) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

}  // namespace

bool RegisterSplitterClass(HINSTANCE instance) {
    return RegisterDividerClass(instance, L"Splitter", SplitterProc, IDC_SIZEWE);
}

bool RegisterHorzSplitterClass(HINSTANCE instance) {
    return RegisterDividerClass(instance, L"HorzSplitter", HorzSplitterProc, IDC_SIZENS);
}

// Placeholder until the dividers are built: they do nothing yet.
LRESULT CALLBACK SplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(splitter, message, wParam, lParam);
}

LRESULT CALLBACK HorzSplitterProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(splitter, message, wParam, lParam);
}
