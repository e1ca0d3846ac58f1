// The names a durable replacement gives its files in the target's folder:
// short, whatever the target's name, so that a target near the length
// limit can still be replaced; saying what they are and which process made
// them, so that the next writer in the folder can remove those of a
// process that no longer runs.
#pragma once

#include <optional>
#include <string>

enum class TemporaryKind {
    NewContent,  // ".quendra-PID-N.tmp": the file being written
    OldContent,  // ".quendra-PID-N.old": the replaced file, for a moment
};

// A name no other replacement of this process uses.
std::string TemporaryName(unsigned long processId, TemporaryKind kind);

// The id of the process that made `name`, when it is one of these names.
std::optional<unsigned long> TemporaryNameOwner(const std::string& name);

// True the first time a process asks about a folder: the left-overs of
// dead processes are looked for once per folder, not on every write.
bool FirstReplacementIn(const std::string& folderKey);
