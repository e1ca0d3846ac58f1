// The panel's files renamed, moved or deleted while it shows them: it goes
// on with a renamed file, edits and all, and lets a deleted one go, saying
// so in the status bar (its edits have nowhere to go).
#include <shlobj.h>

#include <algorithm>
#include <string>

#include "browse/item_id_list.h"
#include "panel/panel.h"
#include "panel/panel_commands.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"
#include "shell/shell_state.h"
#include "shell/wide_text.h"

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// `path` after `from` moved to `to`: the path itself, or a path inside it.
// Empty when `path` is neither.
std::wstring Moved(const std::wstring& path, const std::wstring& from, const std::wstring& to) {
    if (from.empty() || path.size() < from.size()) return {};
    if (CompareStringOrdinal(path.c_str(), static_cast<int>(from.size()), from.c_str(),
                             static_cast<int>(from.size()), TRUE) != CSTR_EQUAL) {
        return {};
    }
    if (path.size() == from.size()) return to;
    if (!IsSeparator(path[from.size()])) return {};
    return to + path.substr(from.size());
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

void SetStatus(const std::wstring& text) {
    if (const HWND statusBar = Shell().statusBar) {
        SendMessageW(statusBar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

std::wstring NameOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

ItemIdListPtr ItemOfPath(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) return nullptr;
    return ItemIdListPtr(item);
}

// The panel's own list of a file, by its path.
std::vector<ItemIdListPtr>::iterator ItemOf(PanelState& state, const std::wstring& path) {
    return std::find_if(state.items.begin(), state.items.end(), [&](const ItemIdListPtr& item) {
        return item && SamePath(ParsingPathOf(item.get()), path);
    });
}

}  // namespace

void PanelPathMoved(HWND panel, const std::wstring& oldPath, const std::wstring& newPath) {
    PanelState& state = ThePanel();
    // Files being read or written are the job's: it reports what it meets.
    if (!panel || state.panel != panel || !state.session || state.job) return;
    bool shownMoved = false;
    for (std::size_t index = 0; index < state.session->size(); ++index) {
        const std::wstring path = Utf8ToWide(state.session->files()[index].path);
        const std::wstring moved = Moved(path, oldPath, newPath);
        if (moved.empty()) continue;
        const auto item = ItemOf(state, path);
        if (item != state.items.end()) *item = ItemOfPath(moved);
        state.session->RenameFile(index, WideToUtf8(moved));
        if (state.currentFile == WideToUtf8(path)) state.currentFile = WideToUtf8(moved);
        shownMoved = true;
    }
    // One file: the status bar shows its path, as when it was selected.
    if (shownMoved && state.session->size() == 1) {
        SetStatus(Utf8ToWide(state.session->files().front().path));
    }
}

void PanelFileDeleted(HWND panel, const std::wstring& path) {
    PanelState& state = ThePanel();
    if (!panel || state.panel != panel || !state.session || state.job) return;
    const auto& files = state.session->files();
    const auto found = std::find_if(files.begin(), files.end(), [&](const FileTags& file) {
        return SamePath(Utf8ToWide(file.path), path);
    });
    if (found == files.end()) return;
    const bool edited = state.session->HasChanges(
        CurrentTexts(panel), TagBoxState(panel, TagKind::V1), TagBoxState(panel, TagKind::V2));
    const std::wstring name = L"\"" + NameOf(path) + L"\" was deleted";
    const auto item = ItemOf(state, path);
    if (item != state.items.end()) state.items.erase(item);
    state.session->DropFile(static_cast<std::size_t>(found - files.begin()));
    if (state.session->size() > 0) {
        // The other files stay, and so does what the user did to them.
        SetStatus(name + L"; the other files stay in the panel.");
        return;
    }
    ShowNoFile(panel);
    ShowNothingSelected(panel);
    SetStatus(edited ? name + L"; the changes to its tags were not saved." : name + L".");
}
