// The UTF-16 command line of a Windows program as UTF-8 texts.
#pragma once

#include <string>
#include <vector>

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(const std::wstring& wide);

// argv[1] to argv[argc - 1], converted; the program name is left out.
std::vector<std::string> Utf8Arguments(int argc, const wchar_t* const* argv);
