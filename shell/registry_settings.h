// The store of the layout kept between runs: the values of one key under
// HKEY_CURRENT_USER.
#pragma once

#include <windows.h>

#include <string>

#include "model/saved_layout.h"

// Where the program keeps its layout.
inline constexpr wchar_t kSettingsKey[] = L"Software\\Quendra";

class RegistrySettings : public SettingsStore {
  public:
    // Opens HKEY_CURRENT_USER\`path` for reading, or, with `create`, for
    // writing, creating it when it is not there.
    RegistrySettings(const std::wstring& path, bool create);
    ~RegistrySettings() override;
    RegistrySettings(const RegistrySettings&) = delete;
    RegistrySettings& operator=(const RegistrySettings&) = delete;

    // False when the key could not be opened: nothing reads, nothing writes.
    bool valid() const { return key_ != nullptr; }

    StoredValue Read(const wchar_t* name) const override;
    bool WriteNumber(const wchar_t* name, std::uint32_t value) override;
    bool WriteText(const wchar_t* name, const std::wstring& value) override;
    bool Remove(const wchar_t* name) override;

  private:
    HKEY key_ = nullptr;
};
