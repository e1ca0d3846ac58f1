// The texts of a file-list row that need no window system: the size in
// kilobytes and the date of the last change.
#pragma once

#include <cstdint>
#include <string>

// Whole kilobytes plus one: 0 bytes give "1 KB", 1024 bytes "2 KB".
std::wstring FormatSizeText(std::uint64_t bytes);

// A moment in local calendar time, to the minute.
struct CalendarMinute {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// "2006-3-7 09:05": year, month and day without leading zeros, hour and
// minute with two digits; no seconds.
std::wstring FormatDateText(const CalendarMinute& time);
