/*
 * Checks the engine's small helpers on fixed inputs, with no files involved: the genre table and
 * its reverse lookup, decimal text conversion, the failure messages that name a file, and the
 * conversions between Latin-1, UTF-8 and UTF-16.
 */
#include <gtest/gtest.h>

#include "engine/decimal.h"
#include "engine/genres.h"
#include "engine/id3.h"
#include "engine/text_codec.h"

TEST(Genres, TableHoldsTheExactTexts) {
    EXPECT_STREQ(GenreNames[0], "Blues");
    EXPECT_STREQ(GenreNames[40], "AlternRock");
    EXPECT_STREQ(GenreNames[67], "Psychadelic");
    EXPECT_STREQ(GenreNames[85], "Bebob");
    EXPECT_STREQ(GenreNames[100], "Humour");
    EXPECT_STREQ(GenreNames[123], "Acapella");
    EXPECT_STREQ(GenreNames[125], "Dance Hall");
    EXPECT_STREQ(GenreNames[126], "Goa");
    EXPECT_STREQ(GenreNames[191], "Psybient");
}

// Lookup compares the whole text exactly, so a change of case, a trailing space, a lone space or
// an empty string all give 255, the value for no match.
TEST(Genres, IndexOfMatchesWholeTextCaseSensitively) {
    const std::pair<std::string, int> cases[] = {
        {"Blues", 0},         {"Dance Hall", 125}, {"Rock & Roll", 78}, {"Rock", 17},
        {"classic rock", 255}, {"Rock ", 255},      {" ", 255},          {"", 255},
        {"A capella", 255},   {"Drum & Bass", 127}, {"Psybient", 191},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(GenreIndexOf(name), number) << name;
}

TEST(Decimal, IntToDecimal) {
    EXPECT_EQ(IntToDecimal(0), "0");
    EXPECT_EQ(IntToDecimal(7), "7");
    EXPECT_EQ(IntToDecimal(255), "255");
    EXPECT_EQ(IntToDecimal(-56), "-56");
}

// Each character adds its code minus '0' to ten times the running total, with no digit check: "1a"
// gives 1*10 + ('a' - '0') = 10 + 49 = 59, and the empty string gives 0.
TEST(Decimal, DecimalToIntSumsWithoutValidating) {
    const std::pair<std::string, int> cases[] = {
        {"", 0}, {"007", 7}, {"255", 255}, {"999", 999}, {"-12", -12}, {"1a", 59},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(DecimalToInt(text), value) << text;
    DecimalToInt(std::string(200, '9'));  // wraps, but never overflows a signed integer
}

TEST(Messages, OpenAndWriteFailuresNameTheFile) {
    EXPECT_EQ(OpenFailureMessage(""), "Can't open the file !");
    EXPECT_EQ(OpenFailureMessage("a.mp3"), "Can't open the file a.mp3!");
    EXPECT_EQ(WriteFailureMessage("a.mp3"), "Can't write the file a.mp3!");
}

// Every byte from 0 to 255 goes to UTF-8 and back unchanged, so Latin-1 text loses nothing; the
// last line shows one high byte taking the two-byte form.
TEST(TextCodec, Latin1RoundTripsEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string utf8 = Latin1ToUtf8(all);
    EXPECT_TRUE(FitsLatin1(utf8));
    EXPECT_EQ(Utf8ToLatin1(utf8), all);
    EXPECT_EQ(Latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
}

TEST(TextCodec, CharactersOutsideLatin1BecomeQuestionMarks) {
    EXPECT_FALSE(FitsLatin1("\xE6\x9D\xB1"));                   // U+6771
    EXPECT_EQ(Utf8ToLatin1("A\xE6\x9D\xB1" "B"), "A?B");
    EXPECT_EQ(Utf8ToLatin1("\xF0\x9F\x8E\xB5"), "?");          // U+1F3B5, one character
    EXPECT_EQ(Utf8ToLatin1("\xC3"), "?");                       // truncated sequence
}

// The flag reads differently in each direction: decoding, the little-endian input led by a
// byte-order mark takes false and the bare big-endian one true; encoding, true gives the mark-led
// little-endian bytes and false the bare big-endian ones.
TEST(TextCodec, Utf16BothByteOrdersAndSurrogates) {
    // "é🎵" little-endian with BOM, then big-endian without one.
    const std::string le("\xFF\xFE\xE9\x00\x3C\xD8\xB5\xDF", 8);
    const std::string be("\x00\xE9\xD8\x3C\xDF\xB5", 6);
    const std::string expected = "\xC3\xA9\xF0\x9F\x8E\xB5";
    EXPECT_EQ(Utf16ToUtf8(le, false), expected);
    EXPECT_EQ(Utf16ToUtf8(be, true), expected);
    EXPECT_EQ(Utf8ToUtf16(expected, true), le);
    EXPECT_EQ(Utf8ToUtf16(expected, false), be);
    EXPECT_EQ(Utf16ToUtf8(std::string("\xFF\xFE\x00\xD8", 4), false), "\xEF\xBF\xBD");
}
