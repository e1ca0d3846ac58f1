// Encoded strings inside ID3v2 frames. A frame that holds text starts with
// an encoding byte; its strings end with a terminator of one zero byte
// (ISO-8859-1, UTF-8) or two zero bytes at an even offset (UTF-16). Byte
// buffers are std::string here, as in text_codec.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum TextEncoding : std::uint8_t {
    kEncodingLatin1 = 0,
    kEncodingUtf16 = 1,    // with byte order mark
    kEncodingUtf16BE = 2,  // without byte order mark
    kEncodingUtf8 = 3,
};

// Position of the terminator of the string that starts at `start`, or
// bytes.size() when the string runs to the end.
std::size_t FindTerminator(const std::string& bytes, std::size_t start, std::uint8_t encoding);
// Position after that terminator (bytes.size() when there is none).
std::size_t SkipString(const std::string& bytes, std::size_t start, std::uint8_t encoding);

// One string, without terminator, as UTF-8. An unknown encoding byte is
// read as ISO-8859-1, which keeps every byte.
std::string DecodeString(const std::string& bytes, std::uint8_t encoding);

// Every value of a text frame's data (without the encoding byte) as UTF-8:
// trailing terminators are dropped and several values are joined with "/".
std::string DecodeTextValues(const std::string& bytes, std::uint8_t encoding);

// The encoding a setter uses for `utf8`: ISO-8859-1 when it holds the text,
// otherwise `wideEncoding`.
std::uint8_t EncodingFor(const std::string& utf8, std::uint8_t wideEncoding);
// `utf8` in `encoding`, without terminator.
std::string EncodeString(const std::string& utf8, std::uint8_t encoding);
// The terminator of `encoding`.
std::string Terminator(std::uint8_t encoding);
