#include "model/shell_names.h"

#include <cwctype>

namespace {

// Where the extension starts; npos when there is none.
std::size_t ExtensionStart(const std::wstring& fileName) {
    std::size_t dot = std::wstring::npos;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        if (fileName[i] == L'.') {
            dot = i;
        } else if (fileName[i] == L' ' || fileName[i] == L'\\') {
            dot = std::wstring::npos;
        }
    }
    return dot;
}

// A name that is all extension (".mp3") has no stem to show without it.
bool HasStem(const std::wstring& fileName) {
    const std::size_t dot = ExtensionStart(fileName);
    return dot == std::wstring::npos || dot > 0;
}

}  // namespace

std::wstring ExtensionOf(const std::wstring& fileName) {
    const std::size_t dot = ExtensionStart(fileName);
    return dot == std::wstring::npos ? std::wstring() : fileName.substr(dot);
}

std::wstring KindOf(const std::wstring& fileName) {
    std::wstring kind = ExtensionOf(fileName);
    for (wchar_t& c : kind) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return kind;
}

NameRule NameRuleFrom(const std::wstring& fileName, const std::wstring& shownName) {
    if (!HasStem(fileName)) return NameRule::kUnknown;
    const std::size_t dot = ExtensionStart(fileName);
    if (dot == std::wstring::npos) {
        // Nothing to hide: any file without an extension tells the same.
        return shownName == fileName ? NameRule::kWholeName : NameRule::kAskShell;
    }
    if (shownName == fileName) return NameRule::kWholeName;
    if (shownName == fileName.substr(0, dot)) return NameRule::kWithoutExtension;
    return NameRule::kAskShell;
}

std::optional<std::wstring> NameByRule(NameRule rule, const std::wstring& fileName) {
    if (!HasStem(fileName)) return std::nullopt;
    switch (rule) {
        case NameRule::kWholeName:
            return fileName;
        case NameRule::kWithoutExtension:
            return fileName.substr(0, ExtensionStart(fileName));
        case NameRule::kUnknown:
        case NameRule::kAskShell:
            break;
    }
    return std::nullopt;
}
