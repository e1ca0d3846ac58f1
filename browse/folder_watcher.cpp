/*
 * Watches one folder on a pooled worker thread and hands its changes to the window's thread. Start
 * opens the folder for overlapped reads and creates two manual-reset events, then runs Work. Work
 * issues ReadDirectoryChangesW in a loop, waits for either the read or the stop event, decodes
 * each filled buffer with Decode and hands it to Publish. Publish appends to a mutex-guarded queue
 * and posts the message only when none is outstanding. Take empties the queue and clears that
 * flag, so one message covers every batch queued before the next Take. Cancel sets the stop event
 * and waits for the ended event, which the worker sets last; the destructor calls Cancel before
 * closing the handles.
 */
#include "browse/folder_watcher.h"

#include <cstddef>
#include <cstring>

#include "browse/item_id_list.h"
#include "browse/thread_pool.h"

namespace {

// The file system's reports come in this much room at a time; more at
// once than it holds is reported as an overflow (a rescan).
constexpr DWORD kReportBytes = 64 * 1024;

// Only name, size and last-write changes are asked for, so attribute and security changes are not
// reported here.
constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// Owns one kernel handle until released. The destructor skips both null, which CreateEventW
// returns on failure, and INVALID_HANDLE_VALUE, which CreateFileW returns on failure.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Hands ownership out and leaves null behind, so the destructor closes nothing.
    HANDLE release() {
        const HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    HANDLE handle_;
};

// Turns one buffer of reports into changes. A rename comes as its old
// name, then its new one.
void Decode(const BYTE* reports, DWORD bytes, std::vector<FolderChange>& out) {
    std::wstring renamedFrom;
    bool haveOld = false;
    for (DWORD offset = 0; offset < bytes;) {
        FILE_NOTIFY_INFORMATION header = {};
        // Copies only the fixed fields before FileName. The name is not zero-terminated, and its
        // length comes from FileNameLength in bytes: 10 bytes give a 5-character name.
        std::memcpy(&header, reports + offset, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        std::wstring name(header.FileNameLength / sizeof(wchar_t), L'\0');
        std::memcpy(name.data(), reports + offset + offsetof(FILE_NOTIFY_INFORMATION, FileName),
                    name.size() * sizeof(wchar_t));
        switch (header.Action) {
        case FILE_ACTION_ADDED: out.push_back({FolderChange::Kind::kAdded, name, {}}); break;
        case FILE_ACTION_REMOVED: out.push_back({FolderChange::Kind::kRemoved, name, {}}); break;
        case FILE_ACTION_MODIFIED: out.push_back({FolderChange::Kind::kModified, name, {}}); break;
        case FILE_ACTION_RENAMED_OLD_NAME:
            renamedFrom = name;
            haveOld = true;
            break;
        case FILE_ACTION_RENAMED_NEW_NAME:
            // A new name with no old name before it in this buffer was moved in from elsewhere, so
            // it counts as an addition.
            if (haveOld) {
                out.push_back({FolderChange::Kind::kRenamed, renamedFrom, name});
            } else {
                out.push_back({FolderChange::Kind::kAdded, name, {}});
            }
            haveOld = false;
            break;
        default: break;
        }
        // NextEntryOffset counts from the current record, and 0 marks the last one.
        if (header.NextEntryOffset == 0) break;
        offset += header.NextEntryOffset;
    }
    // A name moved away whose new name lies elsewhere is gone from here.
    if (haveOld) out.push_back({FolderChange::Kind::kRemoved, renamedFrom, {}});
}

}  // namespace

// Takes ownership of the three handles; the destructor closes them.
FolderWatcher::FolderWatcher(HANDLE directory, HANDLE stop, HANDLE ended, HWND window,
                             UINT message)
    : directory_(directory), stop_(stop), ended_(ended), window_(window), message_(message) {}

// Cancel must come first, so the worker has stopped reading and waiting before its handles are
// closed.
FolderWatcher::~FolderWatcher() {
    Cancel();
    CloseHandle(directory_);
    CloseHandle(stop_);
    CloseHandle(ended_);
}

std::unique_ptr<FolderWatcher> FolderWatcher::Start(const std::wstring& path, HWND window,
                                                    UINT message) {
    if (path.empty()) return nullptr;
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all. FILE_FLAG_OVERLAPPED lets the
    // read be waited on together with the stop event and be cancelled. The share flags let other
    // programs rename or delete entries while the folder is watched.
    Handle directory(CreateFileW(ExtendedLengthPath(path).c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                                 nullptr));
    if (directory.get() == INVALID_HANDLE_VALUE) return nullptr;
    Handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle ended(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // On any failure the Handle destructors close whatever was already opened.
    if (!stop.get() || !ended.get()) return nullptr;
    // Handles are released only once all three are valid, so the watcher owns each exactly once.
    std::unique_ptr<FolderWatcher> watcher(new FolderWatcher(
        directory.release(), stop.release(), ended.release(), window, message));
    // Once the event is set, the worker does not touch the watcher again.
    watcher->started_ = RunOnPooledThread([raw = watcher.get()] {
        raw->Work();
        SetEvent(raw->ended_);
    });
    // If the pool did not take the task, dropping the watcher runs Cancel, which skips the wait
    // because started_ is false.
    if (!watcher->started_) return nullptr;
    return watcher;
}

// cancelled_ is set first so that neither the loop nor Publish goes on. The stop event wakes a
// worker that is blocked on a read. This may be called more than once: later calls skip the wait
// because started_ is false.
void FolderWatcher::Cancel() {
    cancelled_ = true;
    SetEvent(stop_);
    if (started_) WaitForSingleObject(ended_, INFINITE);
    started_ = false;
}

// Swapping under the lock and clearing notified_ lets the next Publish post a new message.
std::vector<FolderChange> FolderWatcher::Take() {
    std::vector<FolderChange> changes;
    const std::lock_guard<std::mutex> lock(mutex_);
    changes.swap(waiting_);
    notified_ = false;
    return changes;
}

void FolderWatcher::Work() {
    // DWORD-aligned room for the reports.
    std::vector<DWORD> room(kReportBytes / sizeof(DWORD));
    // The read's own manual-reset event; it is reset before each read.
    Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done.get()) return;
    while (!cancelled_) {
        OVERLAPPED overlapped = {};
        overlapped.hEvent = done.get();
        ResetEvent(done.get());
        // FALSE for the subtree flag keeps the reports to the folder's own entries. A read that
        // cannot be started ends the worker, and ended_ is still set by the task.
        if (!ReadDirectoryChangesW(directory_, room.data(), kReportBytes, FALSE, kWatched, nullptr,
                                   &overlapped, nullptr)) {
            return;  // the folder can't be watched (any more)
        }
        const HANDLE waits[] = {done.get(), stop_};
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        // The stop event or a failed wait woke the worker. The pending read is cancelled and
        // awaited with GetOverlappedResult(TRUE), because the system writes into room and
        // overlapped until it completes.
        if (woke != WAIT_OBJECT_0) {
            CancelIoEx(directory_, &overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(directory_, &overlapped, &ignored, TRUE);
            return;
        }
        DWORD bytes = 0;
        if (!GetOverlappedResult(directory_, &overlapped, &bytes, FALSE)) return;
        std::vector<FolderChange> batch;
        // A successful read of zero bytes means the reports did not fit, so the whole folder must
        // be listed again.
        if (bytes == 0) {
            batch.push_back({FolderChange::Kind::kRescan, {}, {}});
        } else {
            Decode(reinterpret_cast<const BYTE*>(room.data()), bytes, batch);
        }
        Publish(batch);
    }
}

void FolderWatcher::Publish(std::vector<FolderChange>& batch) {
    // A batch is empty when every report had an action Decode ignores.
    if (batch.empty()) return;
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Checked under the lock, so nothing is queued once Cancel has begun.
        if (cancelled_) return;
        waiting_.insert(waiting_.end(), batch.begin(), batch.end());
        wake = !notified_;
        notified_ = true;
    }
    // Posted outside the lock. notified_ stays true until Take, so many batches produce a single
    // message.
    if (wake) PostMessageW(window_, message_, 0, 0);
}
