#include "cli/wide_arguments.h"

#include "engine/text_codec.h"

std::string WideToUtf8(const std::wstring& wide) {
    // The engine's UTF-16 codec works on bytes: lay the 16-bit units out
    // little-endian behind a byte order mark, so that a text starting with
    // U+FFFE is not taken for a big-endian mark (wchar_t is 16 bits on
    // Windows; only the low 16 bits are units elsewhere).
    std::string bytes = "\xFF\xFE";
    bytes.reserve(wide.size() * 2 + 2);
    for (const wchar_t c : wide) {
        const auto unit = static_cast<unsigned>(c) & 0xFFFFu;
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return Utf16ToUtf8(bytes, false);
}

std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(WideToUtf8(argv[i]));
    return arguments;
}
