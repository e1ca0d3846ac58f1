// The facts of a file that a file-list row shows (size, date), read from
// the file system, and their texts.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "model/folder_model.h"
#include "model/row_text.h"

struct FileRowTexts {
    std::wstring size;  // "k KB"; empty for a directory or when nothing was read
    std::wstring date;  // "year-month-day hh:mm" of the last write, local time
};

// The attributes, size and last-write time of a find record.
FileFacts FileFactsOf(const WIN32_FIND_DATAW& file);

// The facts of the file at `path`, of any length; not known when the file
// can't be read.
FileFacts FileFactsAt(const std::wstring& path);

// The texts for a file's facts: both empty when nothing was read, no size
// for a directory.
std::wstring SizeTextOf(const FileFacts& facts);
std::wstring DateTextOf(const FileFacts& facts);
FileRowTexts FileRowTextsOf(const FileFacts& facts);

// The texts for the file at `path`.
FileRowTexts FileRowTextsAt(const std::wstring& path);

// The texts for the file that an absolute item-ID list names. Both are
// empty when the item has no file-system path or the file can't be read.
FileRowTexts FormatFileRow(PCIDLIST_ABSOLUTE item);
