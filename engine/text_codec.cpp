/*
 * Converts between the UTF-8 used inside the engine and the ISO-8859-1 and UTF-16 forms that tags
 * store. NextCodePoint is the one UTF-8 decoder: the Latin-1, UTF-16 and sanitising converters all
 * step through their input with it. It turns each malformed byte into U+FFFD and moves on by that
 * single byte. AppendUtf8 is the one encoder. Each converter tests the decoder's `ok` flag in its
 * own way.
 */
#include "engine/text_codec.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// `cp` must not exceed U+10FFFF; callers pass only decoded, Latin-1 or BMP values. Example: U+00E9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t NextCodePoint(const std::string& s, std::size_t& pos, bool& ok) {
    // `pos` must be below s.size().
    const auto b0 = static_cast<unsigned char>(s[pos]);
    ok = true;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ok = false;
        ++pos;
        return kReplacement;
    }
    // The last continuation byte sits at pos + extra, so it must lie inside the string; a cut-off
    // sequence fails here.
    if (pos + static_cast<std::size_t>(extra) >= s.size()) {
        ok = false;
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ok = false;
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum 0x80, so overlong forms fail. ED A0 80 gives the
    // surrogate 0xD800, and F4 90 80 80 gives 0x110000; both fail here.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ok = false;
        ++pos;
        return kReplacement;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    out.reserve(latin1.size());
    // Bytes from 0x80 up turn into two UTF-8 bytes, so the result can grow up to twice the
    // reserved size.
    for (const char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = false;
        const char32_t cp = NextCodePoint(utf8, pos, ok);
        // Each bad byte advances the decoder by one, so each one yields its own '?'.
        out += (ok && cp <= 0xFF) ? static_cast<char>(cp) : '?';
    }
    return out;
}

bool FitsLatin1(const std::string& utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = false;
        const char32_t cp = NextCodePoint(utf8, pos, ok);
        if (!ok || cp > 0xFF) return false;
    }
    return true;
}

std::string SanitizeUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        bool ok = false;
        // Each bad byte yields U+FFFD, three bytes in UTF-8, while valid sequences are copied
        // unchanged.
        AppendUtf8(out, NextCodePoint(bytes, pos, ok));
    }
    return out;
}

std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
    std::size_t pos = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            bigEndian = false, pos = 2;
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bigEndian = true, pos = 2;
        }
    }
    // Reads the two bytes at `i` as one unit, in the byte order settled by the BOM check above.
    auto unitAt = [&](std::size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    out.reserve(bytes.size());
    // An odd trailing byte is never read.
    while (pos + 1 < bytes.size()) {
        const char16_t u = unitAt(pos);
        pos += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (pos + 1 < bytes.size()) {
                const char16_t low = unitAt(pos);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    pos += 2;
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                    AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            // A high surrogate without a low one after it becomes U+FFFD. The unit that follows it
            // is not consumed and is decoded on its own.
            AppendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string Utf8ToUtf16(const std::string& utf8, bool withBom) {
    std::string out;
    out.reserve(utf8.size() * 2 + 2);
    // The BOM form is always little-endian, so FEFF is written as FF FE. Without a BOM the bytes
    // are big-endian.
    const bool little = withBom;
    auto put = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        if (little) {
            out += lo, out += hi;
        } else {
            out += hi, out += lo;
        }
    };
    if (withBom) put(0xFEFF);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        bool ok = false;
        const char32_t cp = NextCodePoint(utf8, pos, ok);
        // U+1F600 gives v = 0xF600, which splits into the pair D83D DE00. U+FFFD from invalid
        // input is written as a single unit.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            put(static_cast<char16_t>(0xD800 + (v >> 10)));
            put(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp));
        }
    }
    return out;
}
