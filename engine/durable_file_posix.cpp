// The durable replacement on POSIX systems: an unnamed temporary file where
// Linux offers one (O_TMPFILE), named at the last moment and renamed over
// the target; owner, group, mode and extended attributes copied from the
// target; the in-place rewrite where they cannot be.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/durable_file.h"
#include "engine/durable_names.h"

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace {

constexpr int kCreateAttempts = 16;
constexpr std::size_t kCopyChunk = 1 << 20;

// A file descriptor that closes itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    // Closes now; false when closing reports an error (a delayed write
    // error of a network file system shows up here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_ = -1;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same file with the same length and time of last change: nothing has
// written it in between.
bool Unchanged(const struct stat& before, const struct stat& now) {
    return SameFile(before, now) && before.st_size == now.st_size &&
           before.st_mtim.tv_sec == now.st_mtim.tv_sec &&
           before.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

bool WriteAll(int fd, const char* bytes, std::size_t size, off_t* at) {
    while (size > 0) {
        const ssize_t written =
            at != nullptr ? pwrite(fd, bytes, size, *at) : write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        if (at != nullptr) *at += written;
    }
    return true;
}

// A process id from a temporary file's name is alive when a signal could
// be sent to it. Ids no process can have count as alive: such a file is
// not removed.
bool ProcessRuns(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(INT_MAX)) return true;
    return kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

// Removes the temporary files that processes which no longer run left in
// the folder. A file whose lock is held is still in use (by a process of
// another machine or another process namespace that shares the folder).
void RemoveLeftOvers(int folder) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = fdopendir(listing);
    if (dir == nullptr) {
        close(listing);
        return;
    }
    const auto self = static_cast<unsigned long>(getpid());
    while (const dirent* entry = readdir(dir)) {
        const std::optional<unsigned long> owner = TemporaryNameOwner(entry->d_name);
        if (!owner || *owner == self || ProcessRuns(*owner)) continue;
        Descriptor file(openat(listing, entry->d_name,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        unlinkat(listing, entry->d_name, 0);
    }
    closedir(dir);
}

// The owner and group of the target. Only a privileged process can give
// a file to another user, or to a group it does not belong to.
bool GiveOwnerAndGroup(int fd, const struct stat& target) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return false;
    if (now.st_uid == target.st_uid && now.st_gid == target.st_gid) return true;
    return fchown(fd, target.st_uid, target.st_gid) == 0;
}

#ifdef __linux__

// The names of a file's extended attributes, each ending in a zero byte;
// none on a file system without them. False when they cannot be listed.
bool AttributeNames(int fd, std::vector<char>& names) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) {
            names.clear();
            return errno == ENOTSUP;
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t listed = flistxattr(fd, names.data(), names.size());
        if (listed >= 0) {
            names.resize(static_cast<std::size_t>(listed));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

bool HasName(const std::vector<char>& names, const char* name) {
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
        if (std::strcmp(&names[at], name) == 0) return true;
    }
    return false;
}

// Every extended attribute of the target on the new file (ACLs, security
// labels, user attributes), and none that the target lacks (the folder's
// default ACL gives new files one). False when any of them cannot be set
// or removed, for lack of rights or of support.
bool CopyExtendedAttributes(int from, int to) {
    std::vector<char> names;
    std::vector<char> present;
    if (!AttributeNames(from, names) || !AttributeNames(to, present)) return false;
    for (std::size_t at = 0; at < present.size(); at += std::strlen(&present[at]) + 1) {
        if (!HasName(names, &present[at]) && fremovexattr(to, &present[at]) != 0) return false;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
        const char* name = &names[at];
        ssize_t size = -1;
        for (int attempt = 0; attempt < 4 && size < 0; ++attempt) {
            const ssize_t needed = fgetxattr(from, name, nullptr, 0);
            if (needed < 0) return false;
            value.resize(static_cast<std::size_t>(needed));
            size = fgetxattr(from, name, value.data(), value.size());
            if (size < 0 && errno != ERANGE) return false;
        }
        if (size < 0 || fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0) {
            return false;
        }
    }
    return true;
}

#else

bool CopyExtendedAttributes(int, int) {
    return true;
}

#endif

}  // namespace

struct DurableReplacement::State {
    Descriptor folder;          // the target's folder
    Descriptor original;        // the target, read only
    Descriptor temporary;       // the new content, readable for the in-place rewrite
    struct stat before {};      // the target when Create looked at it
    std::string targetName;     // the target's name in the folder
    std::string temporaryName;  // the new content's name there; empty while it has none
    off_t written = 0;

    bool OpenTemporary();
    bool NameTemporary();
    bool GiveMetadata();
    bool Replace();
    bool RewriteInPlace(const std::filesystem::path& target);
};

namespace {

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

FileKind KindOfFile(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return FileKind::Missing;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

DurableReplacement::DurableReplacement(std::filesystem::path target)
    : target_(FinalTarget(std::move(target))) {}

DurableReplacement::~DurableReplacement() {
    Discard();
}

bool DurableReplacement::State::OpenTemporary() {
#ifdef O_TMPFILE
    // An unnamed file vanishes with the process, however it ends.
    temporary.Reset(openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (temporary) return true;
#endif
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string name =
            TemporaryName(static_cast<unsigned long>(getpid()), TemporaryKind::NewContent);
        temporary.Reset(openat(folder.get(), name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (temporary) {
            temporaryName = name;
            // The lock tells writers on other machines sharing the folder
            // that this file is in use; it is only advice.
            flock(temporary.get(), LOCK_EX | LOCK_NB);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// Gives the unnamed temporary file a name in the folder, so that it can be
// renamed over the target.
bool DurableReplacement::State::NameTemporary() {
#ifdef O_TMPFILE
    flock(temporary.get(), LOCK_EX | LOCK_NB);
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.get());
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string name =
            TemporaryName(static_cast<unsigned long>(getpid()), TemporaryKind::NewContent);
        // The empty path needs a privilege that the /proc path does not.
        int linked = linkat(temporary.get(), "", folder.get(), name.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST) {
            linked = linkat(AT_FDCWD, self.c_str(), folder.get(), name.c_str(), AT_SYMLINK_FOLLOW);
        }
        if (linked == 0) {
            temporaryName = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
#endif
    return false;
}

// Owner and group were given in Create. The mode follows them (a change of
// owner clears the set-user-ID bit); the extended attributes come last, an
// ACL to match the mode and with no write after them that would clear a
// file capability. False when the new file cannot have them all.
bool DurableReplacement::State::GiveMetadata() {
    const mode_t mode = before.st_mode & 07777;
    struct stat now {};
    if (fchmod(temporary.get(), mode) != 0 || fstat(temporary.get(), &now) != 0 ||
        (now.st_mode & 07777) != mode) {
        return false;
    }
    return CopyExtendedAttributes(original.get(), temporary.get());
}

bool DurableReplacement::State::Replace() {
    if (fsync(temporary.get()) != 0) return false;
    if (temporaryName.empty() && !NameTemporary()) return false;
    // A target that another program wrote or replaced since Create would
    // lose that change.
    struct stat now {};
    if (fstatat(folder.get(), targetName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        !Unchanged(before, now)) {
        return false;
    }
    if (renameat(folder.get(), temporaryName.c_str(), folder.get(), targetName.c_str()) != 0) {
        return false;
    }
    temporaryName.clear();
    // Makes the rename itself durable. Some file systems cannot flush a
    // folder; the file has been replaced either way.
    fsync(folder.get());
    return true;
}

// Copies the new content over the target, which keeps everything it has:
// owner, group, mode, attributes, hard links. Refused when the target
// changed since Create; the room the content needs is reserved first, so
// that a full disk is found before any byte of the target changes.
bool DurableReplacement::State::RewriteInPlace(const std::filesystem::path& target) {
    struct stat now {};
    if (fstat(original.get(), &now) != 0 || !Unchanged(before, now)) return false;
    Descriptor out(open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!out || fstat(out.get(), &now) != 0 || !SameFile(before, now) || !S_ISREG(now.st_mode)) {
        return false;
    }
    const off_t oldLength = before.st_size;
    if (written > oldLength && posix_fallocate(out.get(), oldLength, written - oldLength) != 0) {
        [[maybe_unused]] const int ignored = ftruncate(out.get(), oldLength);
        return false;
    }
    std::vector<char> chunk(kCopyChunk);
    for (off_t at = 0; at < written;) {
        const auto step = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(chunk.size()), written - at));
        const ssize_t got = pread(temporary.get(), chunk.data(), step, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        off_t position = at;
        if (!WriteAll(out.get(), chunk.data(), static_cast<std::size_t>(got), &position)) {
            return false;
        }
        at = position;
    }
    if (written < oldLength && ftruncate(out.get(), written) != 0) return false;
    return fsync(out.get()) == 0 && out.Close();
}

bool DurableReplacement::Create() {
    if (state_) return false;
    auto state = std::make_unique<State>();
    // A device or a FIFO is refused before it is opened, since opening one
    // can block or act on the device.
    struct stat info {};
    if (stat(target_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    state->original.Reset(
        open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!state->original || fstat(state->original.get(), &state->before) != 0 ||
        !SameFile(info, state->before) || !S_ISREG(state->before.st_mode)) {
        return false;
    }
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    state->targetName = target_.filename().string();
    state->folder.Reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderInfo {};
    if (!state->folder || fstat(state->folder.get(), &folderInfo) != 0) return false;
    // The path alone may name another folder later, and the numbers alone
    // may be given to a new folder once this one is gone.
    std::error_code ignored;
    if (FirstReplacementIn(std::filesystem::absolute(folder, ignored).string() + "|" +
                           std::to_string(folderInfo.st_dev) + ":" +
                           std::to_string(folderInfo.st_ino))) {
        RemoveLeftOvers(state->folder.get());
    }
    if (!state->OpenTemporary()) return false;
    rewritesInPlace_ = !GiveOwnerAndGroup(state->temporary.get(), state->before);
    state_ = std::move(state);
    return true;
}

bool DurableReplacement::Write(const void* data, std::size_t size) {
    if (!state_ || !state_->temporary) return false;
    if (!WriteAll(state_->temporary.get(), static_cast<const char*>(data), size, nullptr)) {
        return false;
    }
    state_->written += static_cast<off_t>(size);
    return true;
}

bool DurableReplacement::Commit() {
    if (!state_ || !state_->temporary) return false;
    if (!rewritesInPlace_ && !state_->GiveMetadata()) rewritesInPlace_ = true;
    const bool done = rewritesInPlace_ ? state_->RewriteInPlace(target_) : state_->Replace();
    Discard();
    return done;
}

void DurableReplacement::Discard() {
    if (!state_) return;
    if (!state_->temporaryName.empty()) {
        unlinkat(state_->folder.get(), state_->temporaryName.c_str(), 0);
    }
    state_.reset();
}

#endif
