/*
 * Finds, decodes and encodes the strings inside ID3v2 frames according to the frame's encoding
 * byte. DecodeTextValues splits a text frame's data with FindTerminator and decodes each piece
 * with DecodeString. A setter picks an encoding with EncodingFor, then writes EncodeString
 * followed by Terminator.
 */
#include "engine/id3v2_text.h"

#include "engine/text_codec.h"

namespace {

bool IsUtf16(std::uint8_t encoding) {
    return encoding == kEncodingUtf16 || encoding == kEncodingUtf16BE;
}

}  // namespace

std::size_t FindTerminator(const std::string& bytes, std::size_t start, std::uint8_t encoding) {
    if (start >= bytes.size()) return bytes.size();
    if (IsUtf16(encoding)) {
        // The search steps two bytes from `start`, so two zero bytes that straddle two UTF-16
        // units are not taken for a terminator.
        for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i;
        }
        return bytes.size();
    }
    const std::size_t zero = bytes.find('\0', start);
    return zero == std::string::npos ? bytes.size() : zero;
}

std::size_t SkipString(const std::string& bytes, std::size_t start, std::uint8_t encoding) {
    const std::size_t end = FindTerminator(bytes, start, encoding);
    // With no terminator, the string takes the rest of the bytes.
    if (end >= bytes.size()) return bytes.size();
    return end + (IsUtf16(encoding) ? 2 : 1);
}

std::string DecodeString(const std::string& bytes, std::uint8_t encoding) {
    switch (encoding) {
    case kEncodingUtf16:
        // The byte order mark decides; little-endian when a writer left it out.
        return Utf16ToUtf8(bytes, false);
    case kEncodingUtf16BE:
        return Utf16ToUtf8(bytes, true);
    case kEncodingUtf8:
        return SanitizeUtf8(bytes);
    default:
        return Latin1ToUtf8(bytes);
    }
}

std::string DecodeTextValues(const std::string& bytes, std::uint8_t encoding) {
    const std::size_t unit = IsUtf16(encoding) ? 2 : 1;
    std::size_t size = bytes.size();
    // Trailing terminators are stripped one unit at a time. For Latin-1 "a\0b\0\0", size goes from
    // 5 to 4 to 3 and stops at 'b'. A UTF-16 buffer of odd length is left as it is.
    while (size >= unit && size % unit == 0 && FindTerminator(bytes, size - unit, encoding) == size - unit) {
        size -= unit;
    }
    const std::string text = bytes.substr(0, size);
    std::string joined;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = FindTerminator(text, start, encoding);
        joined += DecodeString(text.substr(start, end - start), encoding);
        // Empty or fully stripped data still goes through once and yields an empty string.
        if (end >= text.size()) break;
        joined += '/';
        start = end + unit;
    }
    return joined;
}

std::uint8_t EncodingFor(const std::string& utf8, std::uint8_t wideEncoding) {
    return FitsLatin1(utf8) ? std::uint8_t{kEncodingLatin1} : wideEncoding;
}

std::string EncodeString(const std::string& utf8, std::uint8_t encoding) {
    switch (encoding) {
    case kEncodingUtf16:
        return Utf8ToUtf16(utf8, true);
    case kEncodingUtf16BE:
        return Utf8ToUtf16(utf8, false);
    case kEncodingUtf8:
        return SanitizeUtf8(utf8);
    default:
        return Utf8ToLatin1(utf8);
    }
}

std::string Terminator(std::uint8_t encoding) {
    return std::string(IsUtf16(encoding) ? 2 : 1, '\0');
}
