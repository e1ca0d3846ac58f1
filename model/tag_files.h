// Reading and writing the tags of one file of an edit session through the
// engine. Used off the window's thread: nothing here touches a window.
#pragma once

#include <string>

#include "model/edit_session.h"

// Both tags of a file, read with one opening of it. Throws TID3Exception
// as the engine's Read does.
FileTags ReadFileTags(const std::string& path);

// What became of one file in an update.
struct FileOutcome {
    bool handled = false;     // false: the update stopped before this file
    bool v1Changed = false;   // its ID3v1 block was written or cut off
    bool v2Changed = false;   // its ID3v2 tag was written or removed
    std::string failure;      // the engine's message; empty when the file was updated
    bool failedInV2 = false;  // the failure came after the ID3v1 half was finished
};

// Reads the file again and writes what the edits make of its tags: the
// fields that change and nothing else, the ID3v1 half finished before the
// ID3v2 half begins, with the engine's checks and rules as for one file.
// Never throws: a failure is the outcome's message, and the file is left
// as the engine leaves it (each tag written completely or not at all).
FileOutcome WriteFileEdits(const std::string& path, const SessionEdits& edits);
