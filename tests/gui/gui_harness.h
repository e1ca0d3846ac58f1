// Shared helpers of the GUI tests: a bounded message pump, the program's
// classes registered once in process, a main window of a chosen client
// size, and a catcher that reads and closes message boxes.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/app_startup.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace gui_test {

// Dispatches what is queued for this thread, as the program's message loop
// does (its keyboard shortcuts included). A quit request is dropped: the
// tests that look for one peek for it themselves.
inline void PumpPending() {
    MSG message = {};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        if (TranslateAppKeys(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Pumps messages until `condition` holds, for at most `maxRounds` rounds;
// a round waits for new input only while the queue is empty. Returns
// whether the condition holds.
template <typename Condition>
bool PumpUntil(Condition condition, int maxRounds = 500) {
    for (int round = 0; round < maxRounds; ++round) {
        if (condition()) return true;
        PumpPending();
        if (condition()) return true;
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return condition();
}

inline HINSTANCE ProgramInstance() {
    return GetModuleHandleW(nullptr);
}

// COM, the common controls and the four classes, once per process, as the
// program's start-up prepares them. Returns the registration's failure
// message, null when all is well.
inline const wchar_t* PrepareProgram() {
    static const wchar_t* const failure = [] {
        Shell().instance = ProgramInstance();
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        return RegisterAppClasses(ProgramInstance());
    }();
    return failure;
}

// Whether a test window takes the focus when it is shown. A window that
// gets the focus hands it to the tree, which then selects its first item.
enum class Focus { kTaken, kNotTaken };

// The main window with a client area of the given size, created in
// process and shown (its first WM_SIZE comes with the showing); destroyed
// with the object.
class MainWindow {
public:
    MainWindow(int clientWidth, int clientHeight, Focus focus) {
        PrepareProgram();
        RECT outer = {0, 0, clientWidth, clientHeight};
        AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, TRUE, 0);
        window_ = CreateMainWindow(ProgramInstance(), 0, 0, outer.right - outer.left,
                                   outer.bottom - outer.top);
        if (!window_) return;
        if (focus == Focus::kTaken) {
            ShowWindow(window_, SW_SHOWNORMAL);
            SetForegroundWindow(window_);
        } else {
            ShowWindow(window_, SW_SHOWNOACTIVATE);
        }
        PumpPending();
    }
    ~MainWindow() {
        if (IsWindow(window_)) DestroyWindow(window_);
        PumpPending();
        // WM_DESTROY asked to quit; that request must not end a later loop.
        MSG quit = {};
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND get() const { return window_; }
    HWND tree() const { return Shell().tree; }
    HWND list() const { return Shell().list; }
    HWND panel() const { return Shell().panel; }
    HWND statusBar() const { return Shell().statusBar; }

private:
    HWND window_ = nullptr;
};

// A window's rectangle in its parent's client coordinates.
struct ChildRect {
    int x, y, width, height;
};

inline ChildRect RectInParent(HWND child) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return ChildRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

inline std::wstring ClassNameOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Reads every message box that this thread shows while the catcher lives
// and closes it with OK as soon as it is active.
class MessageBoxCatcher {
public:
    struct Box {
        HWND owner;
        std::wstring caption;
        std::wstring text;
    };

    MessageBoxCatcher() {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, &MessageBoxCatcher::Hook, nullptr, GetCurrentThreadId());
    }
    ~MessageBoxCatcher() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    bool installed() const { return hook_ != nullptr; }
    const std::vector<Box>& boxes() const { return boxes_; }

    // The buttons (IDYES, IDNO, IDCANCEL...) that the next boxes are closed
    // with, in order; OK after them.
    void Answer(std::vector<int> answers) { answers_ = std::move(answers); }

  private:
    static BOOL CALLBACK CollectStaticText(HWND child, LPARAM texts) {
        if (ClassNameOf(child) == L"Static") {
            const std::wstring text = WindowText(child);
            if (!text.empty()) reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(text);
        }
        return TRUE;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        MessageBoxCatcher* self = current_;
        if (self && code == HCBT_ACTIVATE) {
            const HWND box = reinterpret_cast<HWND>(wParam);
            if (ClassNameOf(box) == L"#32770" && box != self->lastBox_) {
                self->lastBox_ = box;
                std::vector<std::wstring> texts;
                EnumChildWindows(box, &MessageBoxCatcher::CollectStaticText,
                                 reinterpret_cast<LPARAM>(&texts));
                std::wstring text;
                for (const std::wstring& part : texts) text += part;
                self->boxes_.push_back(Box{GetWindow(box, GW_OWNER), WindowText(box), text});
                int answer = IDOK;
                if (!self->answers_.empty()) {
                    answer = self->answers_.front();
                    self->answers_.erase(self->answers_.begin());
                }
                PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline MessageBoxCatcher* current_ = nullptr;
    HHOOK hook_ = nullptr;
    HWND lastBox_ = nullptr;
    std::vector<Box> boxes_;
    std::vector<int> answers_;
};

// Presses keys as the keyboard does: each goes down in order and comes up
// in the reverse order.
inline void PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT up = {};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace gui_test
