// The parts of the durable replacement that are the same on every
// platform: the names of its temporary files.
#include <atomic>
#include <mutex>
#include <set>

#include "engine/durable_names.h"

namespace {

constexpr const char* kPrefix = ".quendra-";
constexpr const char* kNewSuffix = ".tmp";
constexpr const char* kOldSuffix = ".old";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The decimal number at `text[from]` up to `stop`; nothing when there are
// no digits, other characters or more digits than a process id has.
std::optional<unsigned long> NumberBetween(const std::string& text, std::size_t from,
                                           std::size_t stop) {
    if (stop <= from || stop - from > 10) return std::nullopt;
    unsigned long value = 0;
    for (std::size_t i = from; i < stop; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    }
    return value;
}

}  // namespace

std::string TemporaryName(unsigned long processId, TemporaryKind kind) {
    static std::atomic<unsigned long> counter{0};
    return kPrefix + std::to_string(processId) + "-" + std::to_string(counter++) +
           (kind == TemporaryKind::NewContent ? kNewSuffix : kOldSuffix);
}

std::optional<unsigned long> TemporaryNameOwner(const std::string& name) {
    const std::string prefix = kPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    if (!EndsWith(name, kNewSuffix) && !EndsWith(name, kOldSuffix)) return std::nullopt;
    const std::size_t dash = name.find('-', prefix.size());
    const std::size_t dot = name.size() - 4;
    if (dash == std::string::npos || dash > dot) return std::nullopt;
    if (!NumberBetween(name, dash + 1, dot)) return std::nullopt;
    return NumberBetween(name, prefix.size(), dash);
}

bool FirstReplacementIn(const std::string& folderKey) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    const std::lock_guard<std::mutex> lock(mutex);
    return seen.insert(folderKey).second;
}
