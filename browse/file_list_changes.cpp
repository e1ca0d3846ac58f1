// The file list kept current: files that come, go, are renamed or change
// in the shown folder, as the shell and the folder watcher report them.
// Each change is applied by the file's name, so that the same change told
// twice (by both) changes nothing the second time.
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwctype>

#include "browse/file_list.h"
#include "browse/file_row_format.h"
#include "browse/item_id_list.h"
#include "model/shell_names.h"

namespace {

// The shell's events about the files of one folder.
constexpr LONG kFileEvents = SHCNE_CREATE | SHCNE_DELETE | SHCNE_RENAMEITEM | SHCNE_UPDATEITEM |
                             SHCNE_ATTRIBUTES | SHCNE_UPDATEDIR;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

std::wstring DesktopDirectory() {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    return path;
}

// The folder part and the last part of a parsing name.
std::wstring ParentOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring LastOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// What the file system says of a name: gone, a folder, a file shown in
// lists (not hidden), or a file the lists leave out.
enum class Presence { kGone, kFolder, kShownFile, kHiddenFile };

Presence PresenceOf(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Presence::kGone;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Presence::kFolder;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) return Presence::kHiddenFile;
    return Presence::kShownFile;
}

}  // namespace

void FileList::WatchChanges(UINT shellMessage) {
    shellMessage_ = shellMessage;
    WatchFolder();
}

void FileList::WatchFolder() {
    shellWatch_.reset();
    watcher_.reset();
    shellFolder_ = ComPtr<IShellFolder>();
    folderPath_.clear();
    changedWhileListing_ = false;
    if (!shellMessage_) return;
    // Only a listed folder is watched: the list shows nothing before.
    if (!listing_ && model_.size() == 0 && !folder_) return;
    folderPath_ = folder_ ? ParsingPathOf(folder_.get()) : DesktopDirectory();
    shellFolder_ = BindToFolder(folder_.get());
    shellWatch_ = std::make_unique<ShellChangeWatch>(window_, shellMessage_, folder_.get(), false,
                                                     kFileEvents);
    if (PresenceOf(folderPath_) == Presence::kFolder) {
        watcher_ = FolderWatcher::Start(folderPath_, window_, message_);
    }
}

void FileList::FolderMoved(PCIDLIST_ABSOLUTE folder) {
    ItemIdListPtr moved(folder ? ILClone(folder) : nullptr);
    if (folder && !moved) return;
    // Each row's own item stays; the folder in front of it is the new one.
    folder_ = std::move(moved);
    const bool listing = listing_ != nullptr;
    WatchFolder();
    changedWhileListing_ = listing;
}

FolderOutcome FileList::TakeOutcome() {
    FolderOutcome taken = std::move(outcome_);
    outcome_ = FolderOutcome{};
    return taken;
}

void FileList::TakeFolderChanges() {
    if (!watcher_) return;
    for (const FolderChange& change : watcher_->Take()) ApplyChange(change);
}

void FileList::OnShellChange(WPARAM wParam, LPARAM lParam) {
    const auto change = ReadShellChange(wParam, lParam);
    if (!change || !shellWatch_) return;
    // Which of the change's items are files of this folder, by name.
    const auto nameIn = [this](const ItemIdListPtr& item) -> std::wstring {
        if (!item) return {};
        const std::wstring path = ParsingPathOf(item.get());
        return SamePath(ParentOf(path), folderPath_) ? LastOf(path) : std::wstring();
    };
    const std::wstring first = nameIn(change->first);
    const std::wstring second = nameIn(change->second);
    switch (change->event) {
    case SHCNE_CREATE:
        if (!first.empty()) ApplyChange({FolderChange::Kind::kAdded, first, {}});
        break;
    case SHCNE_DELETE:
        if (!first.empty()) ApplyChange({FolderChange::Kind::kRemoved, first, {}});
        break;
    case SHCNE_RENAMEITEM:
        if (!first.empty() && !second.empty()) {
            ApplyChange({FolderChange::Kind::kRenamed, first, second});
        } else if (!first.empty()) {
            ApplyChange({FolderChange::Kind::kRemoved, first, {}});  // moved elsewhere
        } else if (!second.empty()) {
            ApplyChange({FolderChange::Kind::kAdded, second, {}});  // moved in
        }
        break;
    case SHCNE_UPDATEITEM:
    case SHCNE_ATTRIBUTES:
        if (!first.empty()) ApplyChange({FolderChange::Kind::kModified, first, {}});
        break;
    case SHCNE_UPDATEDIR:
        if (change->first && SamePath(ParsingPathOf(change->first.get()), folderPath_)) {
            ApplyChange({FolderChange::Kind::kRescan, {}, {}});
        }
        break;
    default:
        break;
    }
}

void FileList::ApplyChange(const FolderChange& change) {
    if (listing_) {
        // The listing may have passed the name already, or not yet.
        changedWhileListing_ = true;
        return;
    }
    switch (change.kind) {
    case FolderChange::Kind::kAdded: AddFile(change.name); break;
    case FolderChange::Kind::kRemoved: RemoveFile(change.name); break;
    case FolderChange::Kind::kRenamed: RenameFile(change.name, change.newName); break;
    case FolderChange::Kind::kModified: UpdateFile(change.name); break;
    case FolderChange::Kind::kRescan: Refresh(); break;
    }
}

void FileList::ForgetNames() {
    byName_.clear();
    namesKnown_ = false;
}

std::optional<std::size_t> FileList::RowNamed(const std::wstring& name) {
    if (!namesKnown_ && shellFolder_) {
        byName_.clear();
        for (std::size_t row = 0; row < model_.size(); ++row) {
            if (!model_.removed(row)) byName_[Lower(FileNameOf(shellFolder_.get(), row))] = row;
        }
        namesKnown_ = true;
    }
    const auto found = byName_.find(Lower(name));
    if (found == byName_.end()) return std::nullopt;
    return found->second;
}

std::wstring FileList::PathOf(const std::wstring& name) const {
    if (folderPath_.empty()) return {};
    return folderPath_.back() == L'\\' ? folderPath_ + name : folderPath_ + L'\\' + name;
}

// The row of a file as the listing would have made it.
bool FileList::Describe(const std::wstring& name, FolderRow& row, ItemIdListPtr& child,
                        int& kind) {
    if (!shellFolder_) return false;
    PIDLIST_RELATIVE parsed = nullptr;
    std::wstring text = name;
    if (FAILED(shellFolder_->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &parsed,
                                              nullptr)) ||
        !parsed) {
        return false;
    }
    child.reset(parsed);
    if (ILNext(child.get())->mkid.cb != 0) return false;  // not an item of this folder
    row.name = DisplayNameOf(shellFolder_.get(), reinterpret_cast<PCUITEMID_CHILD>(child.get()),
                             SHGDN_NORMAL);
    const ItemIdListPtr absolute(ConcatItemIdLists(folder_.get(), child.get()));
    row.facts = FileFactsAt(ParsingPathOf(absolute.get()));
    kind = folderPath_.empty() ? -1 : kinds_.NumberOf(ExtensionOf(name));
    return true;
}

// Runs `change` on the rows so that the selected files stay selected, the
// focused one focused, and the list has the rows' count.
void FileList::ChangeRows(const std::function<void()>& change) {
    const std::vector<std::size_t> selected = SelectedRows();
    const int focused = FocusedView();
    const std::optional<std::size_t> focusedRow =
        focused >= 0 && focused < rowCount()
            ? std::optional<std::size_t>(model_.RowAt(static_cast<std::size_t>(focused)))
            : std::nullopt;
    change();
    SendMessageW(list_, LVM_SETITEMCOUNT, model_.shownCount(), LVSICF_NOSCROLL);
    SelectRows(selected);
    movingSelection_ = true;
    LVITEMW state = {};
    state.stateMask = LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    if (focusedRow) {
        if (const auto view = model_.ViewOf(*focusedRow)) {
            state.state = LVIS_FOCUSED;
            SendMessageW(list_, LVM_SETITEMSTATE, *view, reinterpret_cast<LPARAM>(&state));
        }
    }
    movingSelection_ = false;
    InvalidateRect(list_, nullptr, FALSE);
    ShowCount();
}

void FileList::AddFile(const std::wstring& name) {
    if (RowNamed(name)) {
        UpdateFile(name);
        return;
    }
    const Presence presence = PresenceOf(PathOf(name));
    if (presence == Presence::kFolder) {
        outcome_.subfolders.push_back({FolderChange::Kind::kAdded, name, {}});
        return;
    }
    if (presence == Presence::kHiddenFile || presence == Presence::kGone) return;
    FolderRow row;
    ItemIdListPtr child;
    int kind = -1;
    if (!Describe(name, row, child, kind)) return;
    ChangeRows([&] {
        RowItem item;
        item.item = std::move(child);
        item.kind = kind;
        items_.push_back(std::move(item));
        std::vector<FolderRow> rows;
        rows.push_back(std::move(row));
        model_.Append(std::move(rows));
    });
    byName_[Lower(name)] = model_.size() - 1;
}

void FileList::RemoveFile(const std::wstring& name) {
    const auto row = RowNamed(name);
    if (!row) {
        // No file of the list: a subfolder, for the tree.
        outcome_.subfolders.push_back({FolderChange::Kind::kRemoved, name, {}});
        return;
    }
    if (PresenceOf(PathOf(name)) == Presence::kShownFile) return;  // still there
    ChangeRows([&] { model_.Remove(*row); });
    byName_.erase(Lower(name));
    outcome_.removedRows.push_back(*row);
    outcome_.removedFiles.push_back(PathOf(name));
}

void FileList::RenameFile(const std::wstring& oldName, const std::wstring& newName) {
    const auto row = RowNamed(oldName);
    if (!row) {
        if (RowNamed(newName)) {
            UpdateFile(newName);  // told before
        } else if (PresenceOf(PathOf(newName)) == Presence::kFolder) {
            outcome_.subfolders.push_back({FolderChange::Kind::kRenamed, oldName, newName});
        } else {
            AddFile(newName);
        }
        return;
    }
    const auto target = RowNamed(newName);
    if (target && *target != *row) {
        // Renamed over another file of the list (as a file rewritten
        // through a temporary copy is): one row stays, with the new data.
        ChangeRows([&] { model_.Remove(*row); });
        byName_.erase(Lower(oldName));
        outcome_.removedRows.push_back(*row);
        outcome_.renamedFiles.emplace_back(PathOf(oldName), PathOf(newName));
        UpdateFile(newName);
        return;
    }
    FolderRow data;
    ItemIdListPtr child;
    int kind = -1;
    if (PresenceOf(PathOf(newName)) != Presence::kShownFile ||
        !Describe(newName, data, child, kind)) {
        RemoveFile(oldName);
        return;
    }
    ChangeRows([&] {
        RowItem& item = items_[*row];
        item.item = std::move(child);
        item.kind = kind;
        item.icon = -1;
        ownTypes_.erase(*row);
        model_.Replace(*row, std::move(data));
    });
    byName_.erase(Lower(oldName));
    byName_[Lower(newName)] = *row;
    outcome_.renamedFiles.emplace_back(PathOf(oldName), PathOf(newName));
}

void FileList::UpdateFile(const std::wstring& name) {
    const auto row = RowNamed(name);
    if (!row) {
        // A file the list has not got yet.
        if (PresenceOf(PathOf(name)) == Presence::kShownFile) AddFile(name);
        return;
    }
    FolderRow data = model_.row(*row);
    data.facts = FileFactsAt(PathOf(name));
    if (!data.facts.known) return;  // gone: its removal follows
    const FileFacts& before = model_.row(*row).facts;
    if (before.known && before.size == data.facts.size && before.lastWrite == data.facts.lastWrite) {
        return;
    }
    ChangeRows([&] { model_.Replace(*row, std::move(data)); });
}
