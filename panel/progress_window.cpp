/*
 * Builds and drives a small owned popup that reports how far a multi-file tag write has come: a
 * text line, a progress bar ranged to the file count and a Cancel button. The constructor
 * registers the class if needed, centres the popup over its owner and passes `this` through
 * creation so Proc can find the object in GWLP_USERDATA. Show rewrites the text and bar from the
 * counts, while NoteClosing and OnCancel set a flag and call Show again with the last counts so
 * the wording follows the new state. Cancel and WM_CLOSE both go through OnCancel, which runs the
 * callback at most once.
 */
#include "panel/progress_window.h"

#include <commctrl.h>

#include "panel/panel_state.h"

namespace {

constexpr wchar_t kClassName[] = L"QuendraProgress";
constexpr int kWidth = 420;
constexpr int kHeight = 150;

// A class already registered under this instance counts as success, so a second ProgressWindow
// does not fail on the error RegisterClassExW gives for a name that exists.
bool RegisterProgressClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, kClassName, &existing)) return true;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one as a class background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
}

// Creates a visible child whose menu handle carries `id` as its control identifier, and gives it
// the panel's font when the panel holds one; otherwise the control keeps the default font.
HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x,
           int y, int width, int height, HINSTANCE instance) {
    HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                                 height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 instance, nullptr);
    if (child && ThePanel().font) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(ThePanel().font.get()), TRUE);
    }
    return child;
}

}  // namespace

ProgressWindow::ProgressWindow(HWND owner, std::size_t total, std::function<void()> onCancel)
    : total_(total), onCancel_(std::move(onCancel)) {
    // The class is registered and all windows are created under the owner's module instance.
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    if (!RegisterProgressClass(instance, &ProgressWindow::Proc)) return;
    RECT over = {};
    GetWindowRect(owner, &over);
    // Centred on the owner: an owner from left 100 to right 1100 gives x = 100 + (1000 - 420) / 2
    // = 390.
    const int x = over.left + ((over.right - over.left) - kWidth) / 2;
    const int y = over.top + ((over.bottom - over.top) - kHeight) / 2;
    // Passing `this` as the creation parameter is what lets Proc store the object at WM_NCCREATE.
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, L"Update Tag",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kHeight, owner,
                              nullptr, instance, this);
    // Without a window, window_ stays null and Show only records the counts.
    if (!window_) return;
    RECT client = {};
    GetClientRect(window_, &client);
    const int width = client.right - 24;
    Child(window_, L"Static", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX, IDC_PROGRESS_TEXT, 12, 10,
          width, 20, instance);
    HWND bar =
        Child(window_, PROGRESS_CLASSW, L"", 0, IDC_PROGRESS_BAR, 12, 36, width, 18, instance);
    // With the range 0 to total, each PBM_SETPOS of the done count fills the bar in proportion.
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total_));
    // The Cancel button sits 12 pixels in from the right and bottom edges of the client area.
    Child(window_, L"Button", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
          client.right - 12 - 90, client.bottom - 12 - 26, 90, 26, instance);
    // Fills the first text, for example "Writing the tags: 0 of 5 files done", before the window
    // appears.
    Show(0, L"");
    // Shown without taking the activation: the user may go on browsing.
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

ProgressWindow::~ProgressWindow() {
    // Clearing the user data first means any message arriving during or after destruction finds no
    // object, so Proc never calls into a deleted ProgressWindow.
    if (window_ && IsWindow(window_)) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

// The counts are stored even without a window so that NoteClosing and OnCancel can redraw with
// them. With total 5, done 2 and next "b.mp3" the text reads "Writing the tags: 2 of 5 files done,
// now b.mp3"; once cancelled, the file name and the closing note are left out.
void ProgressWindow::Show(std::size_t done, const std::wstring& next) {
    done_ = done;
    next_ = next;
    if (!window_) return;
    std::wstring text =
        cancelled_ ? L"Stopping after the file being written... " : L"Writing the tags: ";
    text += std::to_wstring(done) + L" of " + std::to_wstring(total_) + L" files done";
    if (!next.empty() && !cancelled_) text += L", now " + next;
    if (closing_ && !cancelled_) text += L". The window closes when all are written.";
    SetDlgItemTextW(window_, IDC_PROGRESS_TEXT, text.c_str());
    SendDlgItemMessageW(window_, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(done), 0);
}

void ProgressWindow::NoteClosing() {
    closing_ = true;
    Show(done_, next_);
}

// The flag makes a second press, or a WM_CLOSE after Cancel, do nothing; the button is also
// disabled so it cannot be pressed again.
void ProgressWindow::OnCancel() {
    if (cancelled_) return;
    cancelled_ = true;
    EnableWindow(GetDlgItem(window_, IDCANCEL), FALSE);
    Show(done_, next_);
    if (onCancel_) onCancel_();
}

LRESULT CALLBACK ProgressWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // The object pointer is null before WM_NCCREATE stores it and after the destructor clears it,
    // so each use checks it.
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL && self) self->OnCancel();
            return 0;
        case WM_CLOSE:
            // Closing the window asks for the same as "Cancel"; it goes when the update ends.
            if (self) self->OnCancel();
            // Returning without DefWindowProcW keeps WM_CLOSE from destroying the window; only the
            // destructor does.
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
