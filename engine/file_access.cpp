#include "engine/file_access.h"

namespace {

#ifdef _WIN32
// Plain Windows paths stop at 260 characters (MAX_PATH); the "\\?\" form
// lifts that limit for absolute paths. That form takes no "/" separators and
// no relative parts, so it is used only for long absolute paths.
std::filesystem::path WithoutLengthLimit(std::filesystem::path path) {
    constexpr std::size_t kMaxPath = 260;
    std::wstring text = path.make_preferred().native();
    if (text.size() < kMaxPath || text.rfind(L"\\\\?\\", 0) == 0) return path;
    if (text.size() > 2 && text[1] == L':' && text[2] == L'\\') {
        return std::filesystem::path(L"\\\\?\\" + text);
    }
    if (text.rfind(L"\\\\", 0) == 0) {
        return std::filesystem::path(L"\\\\?\\UNC\\" + text.substr(2));
    }
    return path;
}
#endif

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& fileName) {
#ifdef _WIN32
    // Windows paths are UTF-16; u8path converts from UTF-8 rather than from
    // the ANSI code page.
    return WithoutLengthLimit(std::filesystem::u8path(fileName));
#else
    return std::filesystem::path(fileName);
#endif
}
