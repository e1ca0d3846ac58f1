// Reads the pop-up menus that this thread shows while a probe lives: a
// message-filter hook sees each message of the menu's own loop (a timer
// keeps them coming), reads every menu window that is up, lets the test
// act on it, and closes the menus.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"

namespace gui_test {

struct ShownMenu {
    HWND window = nullptr;
    HMENU menu = nullptr;
    RECT rect = {};                   // on the screen
    std::vector<std::wstring> items;  // texts; separators are empty
};

class MenuProbe {
public:
    // Told about the menus up so far (the first shown first) each time
    // another one has come up; answers whether to close them all now.
    using Step = std::function<bool(const std::vector<ShownMenu>& menus)>;

    explicit MenuProbe(Step step = [](const std::vector<ShownMenu>&) { return true; })
        : step_(std::move(step)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_MSGFILTER, &MenuProbe::Filter, nullptr, GetCurrentThreadId());
        timer_ = SetTimer(nullptr, 0, 10, &MenuProbe::Tick);
    }
    ~MenuProbe() {
        if (timer_) KillTimer(nullptr, timer_);
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    MenuProbe(const MenuProbe&) = delete;
    MenuProbe& operator=(const MenuProbe&) = delete;

    // Every menu that came up, in order.
    const std::vector<ShownMenu>& menus() const { return menus_; }
    // How many times a first menu came up (a menu shown twice counts twice).
    int showings() const { return showings_; }

    static std::vector<std::wstring> ItemsOf(HMENU menu) {
        std::vector<std::wstring> items;
        const int count = GetMenuItemCount(menu);
        for (int index = 0; index < count; ++index) {
            wchar_t text[256] = {};
            GetMenuStringW(menu, static_cast<UINT>(index), text, 256, MF_BYPOSITION);
            items.emplace_back(text);
        }
        return items;
    }

private:
    static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
        if (code == MSGF_MENU && current_) current_->Look();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) current_->Look();
    }

    struct Found {
        std::vector<HWND> windows;
    };
    static BOOL CALLBACK Collect(HWND window, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(window) &&
            GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
            reinterpret_cast<Found*>(found)->windows.push_back(window);
        }
        return TRUE;
    }

    void Look() {
        if (looking_) return;
        looking_ = true;
        Found found;
        EnumThreadWindows(GetCurrentThreadId(), &MenuProbe::Collect, reinterpret_cast<LPARAM>(&found));
        // A menu closed a moment ago may still be up until its loop ends.
        found.windows.erase(std::remove_if(found.windows.begin(), found.windows.end(),
                                           [this](HWND window) {
                                               return std::find(closed_.begin(), closed_.end(),
                                                                window) != closed_.end();
                                           }),
                            found.windows.end());
        if (found.windows.empty()) {
            open_.clear();
            looking_ = false;
            return;
        }
        bool changed = false;
        for (const HWND window : found.windows) {
            bool known = false;
            for (const ShownMenu& menu : open_) known = known || menu.window == window;
            if (known) continue;
            ShownMenu menu;
            menu.window = window;
            menu.menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
            GetWindowRect(window, &menu.rect);
            menu.items = ItemsOf(menu.menu);
            if (open_.empty()) ++showings_;
            open_.push_back(menu);
            menus_.push_back(menu);
            changed = true;
        }
        if (changed && step_(open_)) {
            EndMenu();
            for (const ShownMenu& menu : open_) closed_.push_back(menu.window);
            open_.clear();
        }
        looking_ = false;
    }

    static inline MenuProbe* current_ = nullptr;
    Step step_;
    HHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    bool looking_ = false;
    std::vector<ShownMenu> open_;   // up now, first shown first
    std::vector<HWND> closed_;      // closed by the probe
    std::vector<ShownMenu> menus_;  // every one that came up
    int showings_ = 0;
};

}  // namespace gui_test
