// Helpers of the tests of the layout kept between runs and of paths opened
// from outside: a registry key of each test's own, the program's window
// started as the program starts it, and what the tree and the list show.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browse/item_id_list.h"
#include "browse/folder_tree.h"
#include "browse_helpers.h"
#include "gui_harness.h"
#include "shell/app_startup.h"

namespace gui_test {

// HKEY_CURRENT_USER\Software\Quendra-tests\<name>, removed before and after
// the test, so that no test sees what another one kept.
class TestSettingsKey {
public:
    explicit TestSettingsKey(const std::wstring& name)
        : path_(L"Software\\Quendra-tests\\" + name) {
        Remove();
    }
    ~TestSettingsKey() {
        Remove();
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Quendra-tests");  // only when empty
    }
    TestSettingsKey(const TestSettingsKey&) = delete;
    TestSettingsKey& operator=(const TestSettingsKey&) = delete;

    const std::wstring& path() const { return path_; }
    void Remove() const { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

    void PutNumber(const wchar_t* name, DWORD value) const { Put(name, REG_DWORD, &value, sizeof(value)); }
    void PutText(const wchar_t* name, const std::wstring& text) const {
        Put(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    void PutBinary(const wchar_t* name, const std::string& bytes) const {
        Put(name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    bool Has(const wchar_t* name) const {
        return RegGetValueW(HKEY_CURRENT_USER, path_.c_str(), name, RRF_RT_ANY, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
    }

private:
    void Put(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }

    std::wstring path_;
};

// The main window as the program starts it; destroyed (and so keeping its
// layout) with the object, or earlier with Close.
class StartedWindow {
public:
    StartedWindow(const std::wstring& settingsKey, const std::vector<std::wstring>& paths = {}) {
        PrepareProgram();
        window_ = StartMainWindow(ProgramInstance(), settingsKey, paths);
        PumpPending();
    }
    ~StartedWindow() { Close(); }
    StartedWindow(const StartedWindow&) = delete;
    StartedWindow& operator=(const StartedWindow&) = delete;

    HWND get() const { return window_; }

    void Close() {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
        window_ = nullptr;
        PumpPending();
        MSG quit = {};
        while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // Waits until the tree has been opened down to its folder and the list
    // holds that folder's files; says what is still going on when that
    // does not happen.
    bool Settle() const {
        const bool ok = PumpUntil(
            [] { return !(Shell().reveal && Shell().reveal->active()) && !Shell().files->busy(); },
            3000);
        if (!ok) {
            std::fprintf(stderr, "not settled: tree opening %d, tree expanding %d, list busy %d\n",
                         Shell().reveal && Shell().reveal->active(),
                         Shell().folders && Shell().folders->busy(), Shell().files->busy());
        }
        return ok;
    }

private:
    HWND window_ = nullptr;
};

// The parsing name of the folder selected in the tree; "<none>" when none
// is, "" for the desktop.
inline std::wstring SelectedFolder() {
    const auto item = reinterpret_cast<HTREEITEM>(
        SendMessageW(Shell().tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return L"<none>";
    return ParsingPathOf(TreeItemFolder(Shell().tree, item));
}

// The file names of the rows with `state` (LVNI_SELECTED, LVNI_FOCUSED), in
// the list's order.
inline std::vector<std::wstring> FileNamesWith(UINT state) {
    std::vector<std::wstring> names;
    for (int row = -1;;) {
        row = static_cast<int>(
            SendMessageW(Shell().list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), state));
        if (row < 0) break;
        names.push_back(FileNameOf(ParsingPathOf(Shell().files->ItemAt(row).get())));
    }
    return names;
}

// The focused row's file when it is selected too; empty otherwise.
inline std::wstring FocusedFileName() {
    const auto focused = FileNamesWith(LVNI_FOCUSED | LVNI_SELECTED);
    return focused.empty() ? L"" : focused.front();
}

// The long form of a path, as the shell names it ("C:\users\..." rather
// than a short "PROGRA~1" form).
inline std::wstring LongPathOf(const std::wstring& path) {
    const DWORD length = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    full.resize(GetLongPathNameW(path.c_str(), full.data(), length));
    return full;
}

}  // namespace gui_test
