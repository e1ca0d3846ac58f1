// Watches the folder the file list shows for files and subfolders that
// come, go, are renamed or change. The shell tells of changes made through
// it (SHChangeNotifyRegister); this watcher reads the file system's own
// reports of a folder of the file system (ReadDirectoryChangesW) on a
// worker thread, so that changes made by any program are seen, where the
// shell does not pass them on. Both may tell of one change: whoever takes
// the changes applies each one so that a second report changes nothing.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One change in a folder, by the names of the file system.
struct FolderChange {
    enum class Kind {
        kAdded,     // `name` is new
        kRemoved,   // `name` is gone
        kRenamed,   // `name` is now `newName`
        kModified,  // `name` has another size or date
        kRescan,    // too much changed to tell: list the folder again
    };
    Kind kind = Kind::kModified;
    std::wstring name;
    std::wstring newName;
};

class FolderWatcher {
  public:
    // Starts watching the folder at `path` (not its subfolders' contents).
    // `window` receives `message` (posted, no parameters) whenever changes
    // wait to be taken. Null when the folder can't be watched.
    static std::unique_ptr<FolderWatcher> Start(const std::wstring& path, HWND window,
                                                UINT message);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Stops the worker and waits for it to end, which is quick: from then on no
    // change arrives, and the folder is not held open any more (a folder
    // held open can't be removed together with its parent).
    void Cancel();
    // The changes reported since the last call, in their order.
    std::vector<FolderChange> Take();
  private:
    FolderWatcher(HANDLE directory, HANDLE stop, HANDLE ended, HWND window, UINT message);
    void Work();
    void Publish(std::vector<FolderChange>& batch);

    const HANDLE directory_;
    const HANDLE stop_;
    const HANDLE ended_;  // set when the worker has ended
    const HWND window_;
    const UINT message_;
    std::atomic<bool> cancelled_{false};
    bool started_ = false;
    std::mutex mutex_;
    std::vector<FolderChange> waiting_;  // guarded by mutex_
    bool notified_ = false;              // guarded by mutex_
};
