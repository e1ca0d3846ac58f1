// The one message at the end of an update of several files: how many were
// updated, and each file that failed with the engine's message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/tag_files.h"

// Lists at most this many failed files by name; the rest are counted.
inline constexpr std::size_t kMaxListedFailures = 20;

struct UpdateReport {
    bool success = false;  // every file was updated and nothing was cancelled
    std::string text;      // UTF-8
};

// `paths` and `outcomes` go together, one per file; files not handled were
// left alone because the update was cancelled.
UpdateReport ReportOf(const std::vector<std::string>& paths,
                      const std::vector<FileOutcome>& outcomes);

// The name of a file without its folder.
std::string FileNameOf(const std::string& path);
