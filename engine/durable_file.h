// A file that takes another file's place in one atomic step: it is written
// as a temporary file beside the target, flushed to the disk, given the
// target's owner, group, permissions and extended attributes, and then put
// in the target's place (a rename on POSIX systems, ReplaceFileW on
// Windows, which keeps the security descriptor, the streams and the
// creation time). Until Commit succeeds the target is untouched, and a
// temporary file that is not committed is removed. After a crash the
// target is either the old file or the new one. Only regular files are
// replaced; a symbolic link is followed and the file it names is replaced.
//
// Where the new file cannot be given what the old one has (another user's
// file in a shared folder, whose owner only a privileged process can set;
// an extended attribute the process may not set), Commit rewrites the
// target in place from the finished temporary file instead, as other
// taggers do: the target keeps its owner and everything else, but a crash
// during that rewrite leaves it half written. That rewrite first checks
// that the target has not changed since Create, reserves the room the new
// content needs, and reports failure unless every byte reached the disk.
//
// The temporary file has a short name of its own (".quendra-PID-N.tmp"),
// so a target whose name is near the length limit can still be replaced.
// Where the file system allows it (O_TMPFILE on Linux) the temporary file
// has no name until the moment it replaces the target, so a process killed
// while writing leaves nothing behind; elsewhere the first replacement in a
// folder removes the temporary files of processes that no longer run.
//
// With disk_sync.*, this is the engine's platform-specific code.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

enum class FileKind { Missing, Regular, Other };

// What `path` names, following symbolic links: a regular file, something
// else (a folder, a device, a FIFO), or nothing that can be looked at.
// Looks without opening, so a device or a FIFO is not touched.
FileKind KindOfFile(const std::filesystem::path& path);

class DurableReplacement {
public:
    explicit DurableReplacement(std::filesystem::path target);
    ~DurableReplacement();
    DurableReplacement(const DurableReplacement&) = delete;
    DurableReplacement& operator=(const DurableReplacement&) = delete;

    // Creates the temporary file. False, with nothing written anywhere, when
    // the target is not a regular file (a device, a FIFO, a folder) or the
    // folder refuses a new file.
    bool Create();
    // Appends bytes; false unless every byte was written.
    bool Write(const void* data, std::size_t size);
    // Flushes the new content and puts it in the target's place. False when
    // any step failed; the temporary file is then removed and the target
    // left as it was (a failed in-place rewrite may have changed it).
    bool Commit();

    // True when the target is rewritten in place rather than replaced: known
    // after Create for the owner and group, after Commit for the rest.
    bool RewritesInPlace() const { return rewritesInPlace_; }

private:
    struct State;  // the platform's handles and what was read of the target

    void Discard();

    std::filesystem::path target_;
    std::unique_ptr<State> state_;
    bool rewritesInPlace_ = false;
};
