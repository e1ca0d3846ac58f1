// Text codecs of the engine. Inside the engine every text is UTF-8; the
// tag formats store ISO-8859-1, UTF-16 (with or without byte order mark)
// or UTF-8, and these functions convert at the edges.
#pragma once

#include <string>

// Each byte 0x00-0xFF becomes the code point U+0000-U+00FF.
std::string Latin1ToUtf8(const std::string& latin1);

// The reverse; a character outside ISO-8859-1 (and every byte of an
// invalid UTF-8 sequence) becomes "?".
std::string Utf8ToLatin1(const std::string& utf8);

// True when every character of `utf8` is valid and within ISO-8859-1, so
// that Utf8ToLatin1 is lossless.
bool FitsLatin1(const std::string& utf8);

// UTF-16 bytes to UTF-8. A leading byte order mark decides the byte order
// and is dropped; without one, `bigEndian` decides. Unpaired surrogates
// become U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian);

// UTF-8 to UTF-16 bytes, little-endian with a leading byte order mark
// (FF FE) when `withBom`, else big-endian without one.
std::string Utf8ToUtf16(const std::string& utf8, bool withBom);

// Decodes the UTF-8 code point at `pos` and advances `pos` past it. A byte
// that does not start a well-formed sequence (overlong forms, surrogates
// and code points above U+10FFFF are not) yields U+FFFD with `ok` false,
// and `pos` advances by that one byte.
char32_t NextCodePoint(const std::string& s, std::size_t& pos, bool& ok);

// Replaces invalid UTF-8 sequences with U+FFFD so that callers always get
// well-formed text.
std::string SanitizeUtf8(const std::string& bytes);
