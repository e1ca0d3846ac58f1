// The file list: rows chosen by their files' names, for a file given on
// the command line or dropped on the window, and for the selection kept
// across a refresh.
#include <shlwapi.h>

#include <algorithm>

#include "browse/file_list.h"
#include "browse/item_id_list.h"

std::wstring FileList::FileNameOf(IShellFolder* folder, std::size_t row) const {
    return DisplayNameOf(folder, items_[row].item.get(), SHGDN_INFOLDER | SHGDN_FORPARSING);
}

std::vector<std::wstring> FileList::SelectedFileNames() const {
    std::vector<std::wstring> names;
    const ComPtr<IShellFolder> folder = BindToFolder(folder_.get());
    if (!folder) return names;
    const int count = rowCount();
    for (int view = -1;;) {
        view = static_cast<int>(
            SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(view), LVNI_SELECTED));
        if (view < 0 || view >= count) break;
        names.push_back(FileNameOf(folder.get(), model_.RowAt(static_cast<std::size_t>(view))));
    }
    return names;
}

void FileList::SelectFilesWhenListed(std::vector<std::wstring> fileNames, bool quietly) {
    pending_.reset();
    if (fileNames.empty()) return;
    // What was selected before is not what was asked for.
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    movingSelection_ = true;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    movingSelection_ = false;
    auto pending = std::make_unique<PendingSelection>();
    pending->firstName = fileNames.front();
    pending->names = std::move(fileNames);
    pending->folder = BindToFolder(folder_.get());
    pending->quietly = quietly;
    if (!pending->folder) return;
    pending_ = std::move(pending);
    SelectPendingFiles();
}

void FileList::Refresh() {
    std::vector<std::wstring> selected = SelectedFileNames();
    const ItemIdListPtr folder(folder_ ? ILClone(folder_.get()) : nullptr);
    if (folder_ && !folder) return;
    FillFileList(folder.get());
    SelectFilesWhenListed(std::move(selected), true);
}

// Looks at the rows that arrived since the last look; each name is
// selected once, when its row comes. The first name given is focused and
// scrolled into view; a list of one selection takes that one alone.
void FileList::SelectPendingFiles() {
    if (!pending_) return;
    PendingSelection& pending = *pending_;
    const bool several = (GetWindowLongPtrW(list_, GWL_STYLE) & LVS_SINGLESEL) == 0;
    if (!several && pending.names.size() > 1) pending.names.resize(1);
    for (; pending.rowsSeen < model_.size() && !pending.names.empty(); ++pending.rowsSeen) {
        const std::size_t row = pending.rowsSeen;
        const std::wstring name = FileNameOf(pending.folder.get(), row);
        const auto wanted = std::find_if(
            pending.names.begin(), pending.names.end(), [&name](const std::wstring& candidate) {
                return lstrcmpiW(candidate.c_str(), name.c_str()) == 0;
            });
        if (wanted == pending.names.end()) continue;
        const bool first = lstrcmpiW(wanted->c_str(), pending.firstName.c_str()) == 0;
        pending.names.erase(wanted);
        const auto view = model_.ViewOf(row);
        if (!view) continue;
        movingSelection_ = pending.quietly;
        LVITEMW state = {};
        if (first) {
            state.stateMask = LVIS_FOCUSED;
            SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(&state));
            state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list_, LVM_SETITEMSTATE, *view, reinterpret_cast<LPARAM>(&state));
            SendMessageW(list_, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(*view));
            SendMessageW(list_, LVM_ENSUREVISIBLE, *view, FALSE);
        } else {
            state.stateMask = state.state = LVIS_SELECTED;
            SendMessageW(list_, LVM_SETITEMSTATE, *view, reinterpret_cast<LPARAM>(&state));
        }
        movingSelection_ = false;
    }
    if (pending.names.empty() || !listing_) pending_.reset();
}
