// Conversion between the UTF-16 of the windows and the UTF-8 of the engine.
#pragma once

#include <string>

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);
