// A file that takes another file's place in one atomic step: it is written
// as a temporary file beside the target, flushed to the disk, given the
// target's permissions and then renamed over the target. Until Commit
// succeeds the target is untouched, and a temporary file that is not
// committed is removed. After a crash the target is either the old file or
// the new one. This is the engine's only platform-specific code.
#pragma once

#include <cstddef>
#include <filesystem>

class DurableReplacement {
public:
    explicit DurableReplacement(std::filesystem::path target);
    ~DurableReplacement();
    DurableReplacement(const DurableReplacement&) = delete;
    DurableReplacement& operator=(const DurableReplacement&) = delete;

    // Creates the temporary file. False when the folder refuses it.
    bool Create();
    // Appends bytes; false unless every byte was written.
    bool Write(const void* data, std::size_t size);
    // Flushes, closes and replaces the target. False when any step failed;
    // the temporary file is then removed and the target left as it was.
    bool Commit();

    const std::filesystem::path& TemporaryPath() const { return temporary_; }

private:
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    bool created_ = false;
};
