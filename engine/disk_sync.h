// When the bytes of an in-place write reach the disk. By default each
// file written in place (an ID3v2 tag that fits its room, an ID3v1 block
// written or cut off) is flushed to the disk before its Write returns.
// A caller that writes many files can open a SyncBatch instead: while it
// lives, such files are only noted, and Finish flushes each file system
// they lie on once (syncfs on Linux), which costs far less than one flush
// per file. Where the system has no such call, each file is still flushed
// as it is written. The replacement of a whole file (durable_file.h)
// flushes that file itself; it needs that for its atomic step.
#pragma once

#include <filesystem>

// Flushes what was written in place into `path` to the disk, or notes the
// file for the open batch. False when the flush (or the note) failed.
bool SyncWrittenFile(const std::filesystem::path& path);

class SyncBatch {
public:
    SyncBatch();
    // Finishes the batch if Finish was not called (a failure then goes
    // unreported).
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    // Flushes every file system a noted file lies on. True when every
    // flush succeeded, or nothing was noted. A batch inside another one
    // leaves the flush to the outer one.
    bool Finish();

private:
    bool outermost_;
    bool finished_ = false;
};
