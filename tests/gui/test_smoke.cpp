/*
 * Converts a string holding two-, three- and four-byte UTF-8 sequences to UTF-16, where the last
 * becomes a surrogate pair, and back again unchanged.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/wide_text.h"

TEST(WideText, RoundTripsThroughUtf16) {
    const std::string utf8 = "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5";
    const std::wstring wide = Utf8ToWide(utf8);
    EXPECT_EQ(wide, L"Caf\u00E9 \u6771\u4EAC \U0001F3B5");
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToWide(""), L"");
}
