#include "browse/file_row_format.h"

#include "browse/item_id_list.h"
#include "browse/shell_memory.h"

namespace {

std::wstring TwoDigits(WORD value) {
    std::wstring text = std::to_wstring(value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), L'0');
    return text;
}

}  // namespace

std::wstring FormatSizeText(std::uint64_t bytes) {
    return std::to_wstring(bytes / 1024 + 1) + L" KB";
}

std::wstring FormatDateText(const SYSTEMTIME& localTime) {
    return std::to_wstring(localTime.wYear) + L"-" + std::to_wstring(localTime.wMonth) + L"-" +
           std::to_wstring(localTime.wDay) + L" " + TwoDigits(localTime.wHour) + L":" +
           TwoDigits(localTime.wMinute);
}

FileRowTexts FileRowTextsOf(const WIN32_FIND_DATAW& file) {
    FileRowTexts texts;
    if (!(file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const std::uint64_t size =
            (static_cast<std::uint64_t>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
        texts.size = FormatSizeText(size);
    }
    FILETIME local = {};
    SYSTEMTIME calendar = {};
    if (FileTimeToLocalFileTime(&file.ftLastWriteTime, &local) &&
        FileTimeToSystemTime(&local, &calendar)) {
        texts.date = FormatDateText(calendar);
    }
    return texts;
}

FileRowTexts FileRowTextsAt(const std::wstring& path) {
    if (path.empty()) return {};
    WIN32_FIND_DATAW file = {};
    const FindHandle found(FindFirstFileW(ExtendedLengthPath(path).c_str(), &file));
    if (!found.valid()) return {};
    return FileRowTextsOf(file);
}

FileRowTexts FormatFileRow(PCIDLIST_ABSOLUTE item) {
    return FileRowTextsAt(ParsingPathOf(item));
}
