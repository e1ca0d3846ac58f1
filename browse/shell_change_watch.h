// Registration for the shell's change notifications (SHChangeNotifyRegister)
// on one namespace item: files and folders created, deleted, renamed or
// changed through the shell, and, where the system reports them, by any
// program. The window receives a message for each change.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <optional>

#include "browse/shell_memory.h"

class ShellChangeWatch {
  public:
    // Asks for `events` (SHCNE_...) on `item` (null: the desktop), of its
    // subfolders too when `recursive`; `window` receives `message` with the
    // change's handle and process in wParam and lParam (ReadShellChange).
    ShellChangeWatch(HWND window, UINT message, PCIDLIST_ABSOLUTE item, bool recursive,
                     LONG events);
    ~ShellChangeWatch();
    ShellChangeWatch(const ShellChangeWatch&) = delete;
    ShellChangeWatch& operator=(const ShellChangeWatch&) = delete;

    bool active() const { return id_ != 0; }

  private:
    ULONG id_ = 0;
};

// One change as the message tells it: the event (SHCNE_...) and its items
// (a rename has the old one first and the new one second).
struct ShellChange {
    LONG event = 0;
    ItemIdListPtr first;
    ItemIdListPtr second;
};

// The change a message of a ShellChangeWatch carries; nothing when it
// can't be read.
std::optional<ShellChange> ReadShellChange(WPARAM wParam, LPARAM lParam);
