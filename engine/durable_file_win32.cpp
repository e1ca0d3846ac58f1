// The durable replacement on Windows: a temporary file beside the target
// that is marked for deletion while it is written (so that a process killed
// meanwhile leaves nothing), then flushed and put in the target's place by
// ReplaceFileW, which keeps the target's security descriptor, owner,
// streams, attributes and creation time.
#ifdef _WIN32

#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "engine/durable_file.h"
#include "engine/durable_names.h"

namespace {

// A kernel handle that closes itself.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
        if (*this) CloseHandle(h_);
        h_ = h;
    }
    // Closes now; false when closing fails.
    bool Close() {
        const bool ok = !*this || CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

constexpr int kCreateAttempts = 16;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Exists(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Which file the path names and how it stood: the file's identity on its
// volume, its length and its time of last change.
struct FileStamp {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    DWORD sizeHigh = 0;
    DWORD sizeLow = 0;
    FILETIME written{};

    bool operator==(const FileStamp& o) const {
        return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow &&
               sizeHigh == o.sizeHigh && sizeLow == o.sizeLow &&
               written.dwLowDateTime == o.written.dwLowDateTime &&
               written.dwHighDateTime == o.written.dwHighDateTime;
    }
};

// What the path names and, for a regular file on a disk, its stamp. A
// folder, a device (NUL, COM1, a volume or a pipe in the "\\.\"
// namespace) is something else. Only attributes are read, so opening has
// no effect on a device.
FileKind Look(const std::filesystem::path& path, FileStamp* stamp) {
    const std::wstring& text = path.native();
    if (text.rfind(L"\\\\.\\", 0) == 0 || text.rfind(L"\\\\?\\GLOBALROOT", 0) == 0) {
        return FileKind::Other;
    }
    Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return FileKind::Missing;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return FileKind::Other;
    }
    if (stamp != nullptr) {
        *stamp = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                  info.nFileSizeHigh,        info.nFileSizeLow,   info.ftLastWriteTime};
    }
    return FileKind::Regular;
}

bool StampOfRegularFile(const std::filesystem::path& path, FileStamp& stamp) {
    return Look(path, &stamp) == FileKind::Regular;
}

// Replacing a symbolic link would put the new file in the link's place
// and leave the file it names as it was: the file itself is replaced. The
// final path is asked for every time, since a link need not show itself as
// a reparse point (Wine shows the links of the host's file system as
// plain files).
std::filesystem::path FinalTarget(std::filesystem::path target) {
    Handle file(CreateFileW(target.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return target;
    std::wstring resolved(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            GetFinalPathNameByHandleW(file.get(), resolved.data(), static_cast<DWORD>(resolved.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return target;
        if (length < resolved.size()) {
            resolved.resize(length);
            return std::filesystem::path(resolved);
        }
        resolved.assign(length + 1, L'\0');
    }
    return target;
}

bool ProcessRuns(unsigned long id) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id)));
    if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    return !GetExitCodeProcess(process.get(), &code) || code == STILL_ACTIVE;
}

// Removes the temporary files that processes which no longer run left in
// the folder. A file another process still has open cannot be deleted.
void RemoveLeftOvers(const std::filesystem::path& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW((folder / L".quendra-*").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name;
        for (const wchar_t* c = found.cFileName; *c != L'\0' && *c < 0x80; ++c) {
            name += static_cast<char>(*c);
        }
        if (name.size() != wcslen(found.cFileName)) continue;
        const std::optional<unsigned long> owner = TemporaryNameOwner(name);
        if (!owner || *owner == GetCurrentProcessId() || ProcessRuns(*owner)) continue;
        DeleteFileW((folder / found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// While the mark is set the file is deleted when its last handle closes,
// however the process ends.
bool MarkForDeletion(HANDLE file, bool deleteIt) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleteIt ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

}  // namespace

struct DurableReplacement::State {
    Handle temporary;
    std::filesystem::path temporaryPath;
    std::filesystem::path folder;
    FileStamp before;
    bool marked = false;  // the temporary file goes when it is closed

    bool Replace(const std::filesystem::path& target);
};

FileKind KindOfFile(const std::filesystem::path& path) {
    return Look(path, nullptr);
}

DurableReplacement::DurableReplacement(std::filesystem::path target)
    : target_(FinalTarget(std::move(target))) {}

DurableReplacement::~DurableReplacement() {
    Discard();
}

bool DurableReplacement::Create() {
    if (state_) return false;
    auto state = std::make_unique<State>();
    if (!StampOfRegularFile(target_, state->before)) return false;
    state->folder = target_.parent_path();
    if (state->folder.empty()) state->folder = L".";
    if (FirstReplacementIn(state->folder.u8string())) RemoveLeftOvers(state->folder);
    for (int attempt = 0; attempt < kCreateAttempts && !state->temporary; ++attempt) {
        state->temporaryPath =
            state->folder / TemporaryName(GetCurrentProcessId(), TemporaryKind::NewContent);
        state->temporary.Reset(CreateFileW(state->temporaryPath.c_str(),
                                           GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!state->temporary && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (!state->temporary) return false;
    state->marked = MarkForDeletion(state->temporary.get(), true);
    state_ = std::move(state);
    return true;
}

bool DurableReplacement::Write(const void* data, std::size_t size) {
    if (!state_ || !state_->temporary) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD step = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(state_->temporary.get(), bytes, step, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool DurableReplacement::State::Replace(const std::filesystem::path& target) {
    if (!FlushFileBuffers(temporary.get())) return false;
    if (marked) {
        if (!MarkForDeletion(temporary.get(), false)) return false;
        marked = false;
    }
    if (!temporary.Close()) return false;
    // A target that another program wrote or replaced since Create would
    // lose that change.
    FileStamp now;
    if (!StampOfRegularFile(target, now) || !(now == before)) return false;
    // Keeps what the user set on the file (hidden, archive and the like).
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        const DWORD kept =
            attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept != 0) SetFileAttributesW(temporaryPath.c_str(), kept);
    }
    // With a backup name a failed replacement leaves both files under a
    // name: the old file under the target's or, when the new one could not
    // be moved after all, under the backup's, from where it is put back.
    const std::filesystem::path backup =
        folder / TemporaryName(GetCurrentProcessId(), TemporaryKind::OldContent);
    if (ReplaceFileW(target.c_str(), temporaryPath.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
        DeleteFileW(backup.c_str());
        temporaryPath.clear();
        return true;
    }
    if (!Exists(target) && Exists(backup)) MoveFileExW(backup.c_str(), target.c_str(), 0);
    // Without the old file in its place the new one is not deleted either.
    if (!Exists(target)) temporaryPath.clear();
    return false;
}

bool DurableReplacement::Commit() {
    if (!state_ || !state_->temporary) return false;
    const bool done = state_->Replace(target_);
    Discard();
    return done;
}

void DurableReplacement::Discard() {
    if (!state_) return;
    const bool named = !state_->temporaryPath.empty() && !state_->marked;
    state_->temporary.Reset();
    if (named) DeleteFileW(state_->temporaryPath.c_str());
    state_.reset();
}

#endif
