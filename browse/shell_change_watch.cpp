#include "browse/shell_change_watch.h"

#include "browse/item_id_list.h"

ShellChangeWatch::ShellChangeWatch(HWND window, UINT message, PCIDLIST_ABSOLUTE item,
                                   bool recursive, LONG events) {
    const ItemIdListPtr desktop = item ? nullptr : DesktopItemIdList();
    SHChangeNotifyEntry entry = {};
    entry.pidl = item ? item : desktop.get();
    entry.fRecursive = recursive ? TRUE : FALSE;
    // Changes on the disk are reported for one folder; for a whole tree of
    // folders that costs the system too much, so only the shell's own.
    int sources = SHCNRF_ShellLevel | SHCNRF_NewDelivery;
    if (!recursive) sources |= SHCNRF_InterruptLevel;
    id_ = SHChangeNotifyRegister(window, sources, events, message, 1, &entry);
}

ShellChangeWatch::~ShellChangeWatch() {
    if (id_) SHChangeNotifyDeregister(id_);
}

std::optional<ShellChange> ReadShellChange(WPARAM wParam, LPARAM lParam) {
    PIDLIST_ABSOLUTE* items = nullptr;
    LONG event = 0;
    const HANDLE lock = SHChangeNotification_Lock(reinterpret_cast<HANDLE>(wParam),
                                                  static_cast<DWORD>(lParam), &items, &event);
    if (!lock) return std::nullopt;
    ShellChange change;
    change.event = event;
    if (items && items[0]) change.first.reset(ILClone(items[0]));
    if (items && items[1]) change.second.reset(ILClone(items[1]));
    SHChangeNotification_Unlock(lock);
    return change;
}
