// The small window that shows how far an update of several files has come,
// with a "Cancel" button. It belongs to the main window and is not modal:
// the main window keeps answering and painting while the files are written
// on a worker thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

class ProgressWindow {
  public:
    // Opens the window over `owner` for `total` files. `onCancel` runs on
    // the window's thread when the user presses "Cancel" (or closes the
    // window).
    ProgressWindow(HWND owner, std::size_t total, std::function<void()> onCancel);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // `done` files of the total are written; `next` is the file now being written.
    void Show(std::size_t done, const std::wstring& next);
    // The user asked to close the main window: it closes when every file is written.
    void NoteClosing();

    HWND window() const { return window_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnCancel();

    HWND window_ = nullptr;
    std::size_t total_;
    std::function<void()> onCancel_;
    bool cancelled_ = false;
    bool closing_ = false;
    std::size_t done_ = 0;
    std::wstring next_;
};

// Control identifiers inside the window; "Cancel" is IDCANCEL.
enum ProgressControlId : int {
    IDC_PROGRESS_TEXT = 101,
    IDC_PROGRESS_BAR = 102,
};
