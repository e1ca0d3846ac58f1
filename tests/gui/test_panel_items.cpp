// Item-ID lists for the panel's tests, kept apart from the shell state
// because the shell headers declare a COM class named Shell.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "shell/wide_text.h"

namespace panel_testing {

PIDLIST_ABSOLUTE ItemIdListFor(const std::string& utf8Path) {
    const std::wstring path = Utf8ToWide(utf8Path);
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) item = nullptr;
    if (!item) item = ILCreateFromPathW(path.c_str());
    return item;
}

}  // namespace panel_testing
