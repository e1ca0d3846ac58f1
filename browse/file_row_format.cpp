/*
 * Turns a file's find record into facts (known, directory, 64-bit size and last-write ticks), and
 * those facts into a row's size and date texts. FormatFileRow goes from item list to parsing path,
 * to one FindFirstFileW look-up, to texts. Any failing step yields unknown facts, which give empty
 * texts.
 */
#include "browse/file_row_format.h"

#include "browse/item_id_list.h"
#include "browse/shell_memory.h"

namespace {

std::uint64_t Join(DWORD high, DWORD low) {
    // The high word sits above the low word: high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

FILETIME Split(std::uint64_t ticks) {
    FILETIME time = {};
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    // The inverse of Join, so a FILETIME kept as one number comes back unchanged.
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

}  // namespace

FileFacts FileFactsOf(const WIN32_FIND_DATAW& file) {
    FileFacts facts;
    facts.known = true;
    facts.directory = (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.size = Join(file.nFileSizeHigh, file.nFileSizeLow);
    facts.lastWrite = Join(file.ftLastWriteTime.dwHighDateTime, file.ftLastWriteTime.dwLowDateTime);
    return facts;
}

FileFacts FileFactsAt(const std::wstring& path) {
    if (path.empty()) return {};
    WIN32_FIND_DATAW file = {};
    const FindHandle found(FindFirstFileW(ExtendedLengthPath(path).c_str(), &file));
    if (!found.valid()) return {};
    return FileFactsOf(file);
}

std::wstring SizeTextOf(const FileFacts& facts) {
    if (!facts.known || facts.directory) return {};
    return FormatSizeText(facts.size);
}

std::wstring DateTextOf(const FileFacts& facts) {
    if (!facts.known) return {};
    const FILETIME written = Split(facts.lastWrite);
    FILETIME local = {};
    SYSTEMTIME calendar = {};
    // UTC goes to local time first, then to calendar fields; if either conversion fails the date
    // stays empty rather than showing an unconverted time.
    if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &calendar)) {
        return {};
    }
    return FormatDateText(CalendarMinute{calendar.wYear, calendar.wMonth, calendar.wDay,
                                         calendar.wHour, calendar.wMinute});
}

FileRowTexts FileRowTextsOf(const FileFacts& facts) {
    return FileRowTexts{SizeTextOf(facts), DateTextOf(facts)};
}

FileRowTexts FileRowTextsAt(const std::wstring& path) {
    return FileRowTextsOf(FileFactsAt(path));
}

FileRowTexts FormatFileRow(PCIDLIST_ABSOLUTE item) {
    return FileRowTextsAt(ParsingPathOf(item));
}
