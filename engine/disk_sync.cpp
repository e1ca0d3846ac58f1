/*
 * Flushes files written in place to the disk. Outside a batch each file is flushed at once. On
 * Linux, inside a batch, one descriptor per file system is kept open and syncfs runs on each of
 * them when the outermost batch finishes. One static Batch is shared by SyncWrittenFile and
 * SyncBatch, so batches can nest.
 */
#include "engine/disk_sync.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#endif

namespace {

bool FlushFile(const std::filesystem::path& path) {
#ifdef _WIN32
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(h) != 0;
    return CloseHandle(h) != 0 && flushed;
#else
    // A flush counts only if both the sync and the close succeed; the descriptor is closed even
    // after a failed sync.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    return close(fd) == 0 && flushed;
#endif
}

// The open batch. The engine runs on one thread, so plain state will do.
struct Batch {
    bool open = false;
#ifdef __linux__
    std::map<dev_t, int> fileSystems;  // one open file on each file system noted
#endif
};

Batch& TheBatch() {
    static Batch batch;
    return batch;
}

#ifdef __linux__
// Files are keyed by device number, so many files on one disk keep one descriptor and cost one
// syncfs.
bool NoteFileSystem(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    auto& fileSystems = TheBatch().fileSystems;
    if (fileSystems.count(info.st_dev) != 0) return true;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    fileSystems.emplace(info.st_dev, fd);
    return true;
}
#endif

}  // namespace

bool SyncWrittenFile(const std::filesystem::path& path) {
#ifdef __linux__
    if (TheBatch().open) return NoteFileSystem(path);
#endif
    return FlushFile(path);
}

// Only a batch made while none is open is the outermost one, and only that batch flushes.
SyncBatch::SyncBatch() : outermost_(!TheBatch().open) { TheBatch().open = true; }

SyncBatch::~SyncBatch() { Finish(); }

bool SyncBatch::Finish() {
    if (finished_ || !outermost_) {
        finished_ = true;
        return true;
    }
    finished_ = true;
    Batch& batch = TheBatch();
    batch.open = false;
    bool flushed = true;
#ifdef __linux__
    for (const auto& [device, fd] : batch.fileSystems) {
        // The call comes before &&, so every file system is synced and every descriptor closed
        // even after an earlier failure.
        flushed = syncfs(fd) == 0 && flushed;
        flushed = close(fd) == 0 && flushed;
    }
    batch.fileSystems.clear();
#endif
    return flushed;
}
