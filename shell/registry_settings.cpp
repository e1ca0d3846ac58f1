/*
 * Keeps the settings store's values in one key under HKEY_CURRENT_USER, opened by the constructor
 * and closed by the destructor. When the open fails, key_ stays null, so Read returns an untouched
 * value and every write or removal returns false. Read sorts what it finds into a number, a text
 * or something else.
 */
#include "shell/registry_settings.h"

#include <vector>

namespace {

// No value of the layout is longer; a larger one is not ours.
constexpr DWORD kMaxValueBytes = 128 * 1024;

}  // namespace

RegistrySettings::RegistrySettings(const std::wstring& path, bool create) {
    HKEY key = nullptr;
    const LONG opened =
        create ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                 KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr)
               : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key);
    // Only success sets key_, so a failed open leaves the store inert rather than holding a stray
    // handle.
    if (opened == ERROR_SUCCESS) key_ = key;
}

RegistrySettings::~RegistrySettings() {
    if (key_) RegCloseKey(key_);
}

StoredValue RegistrySettings::Read(const wchar_t* name) const {
    StoredValue value;
    if (!key_) return value;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
    // The value exists from here on, so anything that is not a matching DWORD or string reports
    // kOther.
    value.kind = StoredValue::Kind::kOther;
    if (size > kMaxValueBytes) return value;
    // A value may change between the two questions: ask for a little more
    // and check what came.
    std::vector<BYTE> bytes(size + sizeof(wchar_t));
    DWORD read = static_cast<DWORD>(bytes.size());
    if (RegQueryValueExW(key_, name, nullptr, &type, bytes.data(), &read) != ERROR_SUCCESS) {
        return value;
    }
    // A DWORD counts only at exactly four bytes; any other size falls through as kOther.
    if (type == REG_DWORD && read == sizeof(DWORD)) {
        DWORD number = 0;
        CopyMemory(&number, bytes.data(), sizeof(number));
        value.kind = StoredValue::Kind::kNumber;
        value.number = number;
    } else if (type == REG_SZ && read % sizeof(wchar_t) == 0) {
        // Here read is a whole number of UTF-16 units: "ab" stored with its terminator is 6 bytes,
        // giving 3 characters, trimmed below to "ab".
        std::wstring text(read / sizeof(wchar_t), L'\0');
        CopyMemory(text.data(), bytes.data(), read);
        // The terminator, if it was stored, is not part of the text.
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        value.kind = StoredValue::Kind::kText;
        value.text = std::move(text);
    }
    return value;
}

bool RegistrySettings::WriteNumber(const wchar_t* name, std::uint32_t value) {
    if (!key_) return false;
    const DWORD number = value;
    return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof(number)) == ERROR_SUCCESS;
}

bool RegistrySettings::WriteText(const wchar_t* name, const std::wstring& value) {
    if (!key_) return false;
    // The size includes the terminator: "ab" is written as 3 × 2 = 6 bytes.
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          bytes) == ERROR_SUCCESS;
}

bool RegistrySettings::Remove(const wchar_t* name) {
    if (!key_) return false;
    const LONG removed = RegDeleteValueW(key_, name);
    // Removing a value that is not there still counts as success.
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}
