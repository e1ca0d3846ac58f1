// Access keys ("mnemonics"): the letter after "&" in a control's text, which
// Alt and that letter reach from anywhere in the window, as in a dialog.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The access key of a text, in upper case ("&Title" gives 'T'); 0 when it
// has none. "&&" is a plain ampersand.
wchar_t MnemonicOf(const std::wstring& text);

// Which of the controls (their access keys in Tab order) Alt+`key` goes
// to: the first one after `current` (none: from the start), going round,
// whose key it is and that `usable` accepts. Pressing it again goes on to
// the next one with the same key.
std::optional<std::size_t> NextMnemonicTarget(const std::vector<wchar_t>& keys,
                                              std::optional<std::size_t> current, wchar_t key,
                                              const std::function<bool(std::size_t)>& usable);
