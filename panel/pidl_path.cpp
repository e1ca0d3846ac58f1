#include <shlobj.h>
#include <shlwapi.h>

#include <memory>

#include "panel/panel_commands.h"

namespace {

struct ReleaseInterface {
    void operator()(IUnknown* object) const { object->Release(); }
};

struct ShellMemoryFree {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};

}  // namespace

std::wstring PidlToPath(PCIDLIST_ABSOLUTE item) {
    if (!item) return {};
    IShellFolder* rawDesktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&rawDesktop)) || !rawDesktop) return {};
    const std::unique_ptr<IShellFolder, ReleaseInterface> desktop(rawDesktop);

    // The desktop folder names any absolute list as a path relative to itself.
    const auto relative = reinterpret_cast<PCUITEMID_CHILD>(item);
    STRRET name = {};
    if (FAILED(desktop->GetDisplayNameOf(relative, SHGDN_FORPARSING, &name))) return {};
    wchar_t* rawText = nullptr;
    if (FAILED(StrRetToStrW(&name, relative, &rawText)) || !rawText) return {};
    const std::unique_ptr<wchar_t, ShellMemoryFree> text(rawText);
    return std::wstring(text.get());
}
