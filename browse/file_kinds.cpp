/*
 * Gives each kind of file a number the first time it is seen and keeps the shell's type name and
 * small icon for that number, so a folder asks the shell once per kind instead of once per file.
 * NumberOf hands out numbers in order of first sight, Known stays null until Ask fills the entry
 * from one sample file, and Clear drops both the map and the entries. After a Clear, numbers
 * handed out before it index past the end of entries_. IconIsTheFilesOwn picks the kinds whose
 * icon must still be asked for each file.
 */
#include "browse/file_kinds.h"

#include <cwchar>

#include "browse/item_id_list.h"
#include "model/shell_names.h"

namespace {

// Types whose files carry or point to their own icon.
constexpr const wchar_t* kOwnIconKinds[] = {L".exe", L".ico", L".lnk", L".url", L".cur",
                                            L".ani", L".msc", L".scr", L".pif", L".cpl"};

// Reads the default value of a key under HKEY_CLASSES_ROOT and leaves environment variables
// unexpanded; size is in bytes, hence sizeof. Any failure, a value too long for the buffer
// included, gives an empty string.
std::wstring RegistryText(const std::wstring& key) {
    wchar_t value[MAX_PATH + 32] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    return value;
}

// Follows the extension's default value to its type key, then treats the kind as per file if that
// type names an icon handler or a DefaultIcon containing "%1".
bool RegistryGivesEachFileItsIcon(const std::wstring& kind) {
    if (kind.empty()) return false;
    const std::wstring type = RegistryText(kind);
    if (type.empty()) return false;
    if (!RegistryText(type + L"\\shellex\\IconHandler").empty()) return true;
    return RegistryText(type + L"\\DefaultIcon").find(L"%1") != std::wstring::npos;
}

}  // namespace

void FileKinds::Clear() {
    numbers_.clear();
    entries_.clear();
}

int FileKinds::NumberOf(const std::wstring& kind) {
    const auto found = numbers_.find(kind);
    if (found != numbers_.end()) return found->second;
    // A number is the entry's index, so kinds are numbered 0, 1, 2 in order of first sight. Kinds
    // match exactly as written, so ".MP3" and ".mp3" get two numbers.
    const int number = static_cast<int>(entries_.size());
    entries_.push_back(Entry{kind, false, {}});
    numbers_.emplace(kind, number);
    return number;
}

const KindAnswers* FileKinds::Known(int number) const {
    const Entry& entry = entries_[static_cast<std::size_t>(number)];
    return entry.asked ? &entry.answers : nullptr;
}

const KindAnswers& FileKinds::Ask(int number, PCIDLIST_ABSOLUTE sample) {
    Entry& entry = entries_[static_cast<std::size_t>(number)];
    entry.asked = true;
    entry.answers.type = TypeNameOf(sample);
    // When ownIcon is true, icon stays 0 and callers must fetch each file's icon themselves.
    entry.answers.ownIcon = IconIsTheFilesOwn(entry.kind);
    if (!entry.answers.ownIcon) entry.answers.icon = SystemIconIndex(SHGFI_SMALLICON, sample);
    return entry.answers;
}

bool IconIsTheFilesOwn(const std::wstring& kind) {
    // The fixed list is compared with KindOf's form of the kind, while the registry is asked with
    // the kind unchanged.
    const std::wstring lower = KindOf(kind);
    for (const wchar_t* own : kOwnIconKinds) {
        if (lower == own) return true;
    }
    return RegistryGivesEachFileItsIcon(kind);
}
