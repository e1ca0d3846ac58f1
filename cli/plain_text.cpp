/*
 * Printable walks the text one code point at a time through NextCodePoint, which advances `at` and
 * clears `ok` on malformed UTF-8, and replaces what could act on a terminal with escapes; IsUtf8
 * walks it the same way.
 */
#include "cli/plain_text.h"

#include "engine/text_codec.h"

namespace {

std::string HexEscape(const char* prefix, unsigned value, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
    return out;
}

}  // namespace

bool IsUtf8(const std::string& text) {
    bool ok = true;
    // `ok` is part of the loop condition, so the walk stops at the first malformed sequence.
    for (std::size_t at = 0; ok && at < text.size();) NextCodePoint(text, at, ok);
    return ok;
}

std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        bool ok = false;
        const char32_t point = NextCodePoint(text, at, ok);
        if (!ok) {
            out += HexEscape("\\x", static_cast<unsigned char>(text[start]), 2);
        } else if (point == '\n') {
            out += "\\n";
        } else if (point == '\r') {
            out += "\\r";
        } else if (point == '\t') {
            out += "\\t";
        } else if (point < 0x20 || point == 0x7F) {
            out += HexEscape("\\x", static_cast<unsigned>(point), 2);
        } else if (point >= 0x80 && point <= 0x9F) {
            out += HexEscape("\\u", static_cast<unsigned>(point), 4);
        } else {
            // Copies the code point's own bytes, from `start` to the advanced `at`.
            out.append(text, start, at - start);
        }
    }
    return out;
}
