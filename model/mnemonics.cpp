/*
 * Finds a text's access key and the control a key press goes to; both sides are compared in upper
 * case, so `keys` should hold keys as MnemonicOf gives them.
 */
#include "model/mnemonics.h"

#include <cwctype>

wchar_t MnemonicOf(const std::wstring& text) {
    // A "&" at the very end has no letter after it to mark.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != L'&') continue;
        if (text[at + 1] == L'&') {
            ++at;  // a plain ampersand
            continue;
        }
        return static_cast<wchar_t>(std::towupper(text[at + 1]));
    }
    return 0;
}

std::optional<std::size_t> NextMnemonicTarget(const std::vector<wchar_t>& keys,
                                              std::optional<std::size_t> current, wchar_t key,
                                              const std::function<bool(std::size_t)>& usable) {
    const std::size_t count = keys.size();
    if (count == 0 || key == 0) return std::nullopt;
    const wchar_t wanted = static_cast<wchar_t>(std::towupper(key));
    // The search checks `current` last: keys {T,S,T}, current 0 and key 't' give 2; from 2 the
    // same key gives 0.
    const std::size_t start = current && *current < count ? *current + 1 : 0;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t index = (start + step) % count;
        if (keys[index] == wanted && usable(index)) return index;
    }
    return std::nullopt;
}
