// The size and date texts of a file-list row.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

struct FileRowTexts {
    std::wstring size;  // "k KB"; empty for a directory
    std::wstring date;  // "year-month-day hh:mm" of the last write, local time
};

// Whole kilobytes plus one: 0 bytes give "1 KB", 1024 bytes "2 KB".
std::wstring FormatSizeText(std::uint64_t bytes);

// "2006-3-7 09:05": year, month and day without leading zeros, hour and
// minute with two digits; no seconds.
std::wstring FormatDateText(const SYSTEMTIME& localTime);

// The texts for the attributes, size and last-write time of a file.
FileRowTexts FileRowTextsOf(const WIN32_FIND_DATAW& file);

// The texts for the file at `path`, of any length. Both are empty when
// the file can't be read.
FileRowTexts FileRowTextsAt(const std::wstring& path);

// The texts for the file that an absolute item-ID list names. Both are
// empty when the item has no file-system path or the file can't be read.
FileRowTexts FormatFileRow(PCIDLIST_ABSOLUTE item);
