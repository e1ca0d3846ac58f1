/*
 * Builds the wide-character genre list once, on first call: the blank entry followed by each
 * engine name converted from UTF-8.
 */
#include "panel/genre_names_w.h"

#include "engine/genres.h"
#include "shell/wide_text.h"

namespace {

std::vector<std::wstring> BuildGenreNamesW() {
    std::vector<std::wstring> names;
    names.reserve(kGenreCount + 1);
    names.emplace_back(L" ");
    for (const char* name : GenreNames) names.push_back(Utf8ToWide(name));
    return names;
}

}  // namespace

const std::vector<std::wstring>& GenreNamesW() {
    static const std::vector<std::wstring> names = BuildGenreNamesW();
    return names;
}
