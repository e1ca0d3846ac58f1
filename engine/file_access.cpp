#include "engine/file_access.h"

std::filesystem::path PathFromUtf8(const std::string& fileName) {
#ifdef _WIN32
    // Windows paths are UTF-16; u8path converts from UTF-8 rather than from
    // the ANSI code page.
    return std::filesystem::u8path(fileName);
#else
    return std::filesystem::path(fileName);
#endif
}
