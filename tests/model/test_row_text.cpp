// The size and date texts of a file-list row.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/row_text.h"

namespace {

struct SizeCase {
    std::uint64_t bytes;
    const wchar_t* text;
};

class SizeText : public ::testing::TestWithParam<SizeCase> {};

// Bytes are divided by 1024, rounded down, and then one is added. So 1023 gives 0+1 = 1 KB, 1024
// gives 1+1 = 2 KB, and even an empty file shows 1 KB.
TEST_P(SizeText, CountsWholeKilobytesPlusOne) {
    EXPECT_EQ(FormatSizeText(GetParam().bytes), GetParam().text);
}

// The last two cases pass 32 bits, so the count must be kept in 64 bits. For example,
// 4294967296/1024 = 4194304, plus one gives 4194305.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeText,
                         ::testing::Values(SizeCase{0, L"1 KB"}, SizeCase{1023, L"1 KB"},
                                           SizeCase{1024, L"2 KB"}, SizeCase{1048576, L"1025 KB"},
                                           SizeCase{4294967296ull, L"4194305 KB"},
                                           SizeCase{5368709120ull, L"5242881 KB"}));

struct DateCase {
    CalendarMinute time;
    const wchar_t* text;
};

class DateText : public ::testing::TestWithParam<DateCase> {};

// Year, month and day are written without leading zeros, while hour and minute always take two
// digits. So 2006-2-1 at 0:07 becomes "2006-2-1 00:07".
TEST_P(DateText, PadsOnlyTheHourAndTheMinute) {
    EXPECT_EQ(FormatDateText(GetParam().time), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Dates, DateText,
                         ::testing::Values(DateCase{{2006, 3, 7, 9, 5}, L"2006-3-7 09:05"},
                                           DateCase{{2005, 12, 31, 23, 59}, L"2005-12-31 23:59"},
                                           DateCase{{2006, 2, 1, 0, 7}, L"2006-2-1 00:07"}));

}  // namespace
