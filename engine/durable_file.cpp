#include "engine/durable_file.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A name beside the target that no other writer picks: the target's name,
// a random number and a counter.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long seed = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^
               static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    std::filesystem::path name = target;
    name += ".quendra-" + std::to_string(seed % 1000000007ULL) + "-" +
            std::to_string(counter++) + ".tmp";
    return name;
}

constexpr int kCreateAttempts = 16;

// Renaming over a symbolic link would replace the link and leave the file
// it names as it was; the file itself is what has to be replaced.
std::filesystem::path FinalTarget(std::filesystem::path target) {
    std::error_code error;
    if (std::filesystem::is_symlink(target, error)) {
        std::filesystem::path resolved = std::filesystem::canonical(target, error);
        if (!error) return resolved;
    }
    return target;
}

}  // namespace

DurableReplacement::DurableReplacement(std::filesystem::path target)
    : target_(FinalTarget(std::move(target))) {}

DurableReplacement::~DurableReplacement() { Discard(); }

#ifdef _WIN32

bool DurableReplacement::Create() {
    for (int attempt = 0; attempt < kCreateAttempts && !created_; ++attempt) {
        temporary_ = TemporaryNameFor(target_);
        HANDLE h = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = h;
            created_ = true;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return created_;
}

bool DurableReplacement::Write(const void* data, std::size_t size) {
    if (!created_ || handle_ == nullptr) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD step = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes, step, &written, nullptr) ||
            written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool DurableReplacement::Commit() {
    if (!created_ || handle_ == nullptr) return false;
    HANDLE h = static_cast<HANDLE>(handle_);
    handle_ = nullptr;
    const bool flushed = FlushFileBuffers(h) != 0;
    const bool closed = CloseHandle(h) != 0;
    if (!flushed || !closed) {
        Discard();
        return false;
    }
    // Keep what the user set on the file (hidden, archive and the like);
    // the folder's access rules apply to the new file as they did to the old.
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept != 0) SetFileAttributesW(temporary_.c_str(), kept);
    }
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard();
        return false;
    }
    created_ = false;
    return true;
}

void DurableReplacement::Discard() {
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
    if (created_) {
        DeleteFileW(temporary_.c_str());
        created_ = false;
    }
}

#else

bool DurableReplacement::Create() {
    for (int attempt = 0; attempt < kCreateAttempts && !created_; ++attempt) {
        temporary_ = TemporaryNameFor(target_);
        const int fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fd_ = fd;
            created_ = true;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return created_;
}

bool DurableReplacement::Write(const void* data, std::size_t size) {
    if (!created_ || fd_ < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool DurableReplacement::Commit() {
    if (!created_ || fd_ < 0) return false;
    struct stat original {};
    bool ok = stat(target_.c_str(), &original) == 0;
    if (ok) {
        ok = fchmod(fd_, original.st_mode & 07777) == 0;
        // Only a privileged process can hand the file to its old owner;
        // for anyone else the owner is already the same.
        if (ok && (original.st_uid != geteuid() || original.st_gid != getegid())) {
            [[maybe_unused]] const int ignored = fchown(fd_, original.st_uid, original.st_gid);
        }
    }
    ok = ok && fsync(fd_) == 0;
    const int fd = fd_;
    fd_ = -1;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        Discard();
        return false;
    }
    created_ = false;
    // Make the rename itself durable.
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void DurableReplacement::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (created_) {
        unlink(temporary_.c_str());
        created_ = false;
    }
}

#endif
