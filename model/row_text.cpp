/*
 * Formats a row's size and date texts. Only hour and minute are padded by TwoDigits, so 5 becomes
 * "05" while a month of 3 stays "3".
 */
#include "model/row_text.h"

namespace {

std::wstring TwoDigits(int value) {
    std::wstring text = std::to_wstring(value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), L'0');
    return text;
}

}  // namespace

std::wstring FormatSizeText(std::uint64_t bytes) {
    return std::to_wstring(bytes / 1024 + 1) + L" KB";
}

std::wstring FormatDateText(const CalendarMinute& time) {
    return std::to_wstring(time.year) + L"-" + std::to_wstring(time.month) + L"-" +
           std::to_wstring(time.day) + L" " + TwoDigits(time.hour) + L":" + TwoDigits(time.minute);
}
