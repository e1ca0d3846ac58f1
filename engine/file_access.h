// How the engine names files: UTF-8 text turned into a filesystem path, so
// that any name opens on Windows as well as on POSIX systems.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path PathFromUtf8(const std::string& fileName);
