// Helpers of the tests of the folder tree and the file list: real folders
// reached through the shell, and what the tree and the list show.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browse/file_list.h"
#include "browse/folder_tree.h"
#include "browse/item_id_list.h"
#include "browse/shell_memory.h"
#include "shell/app_messages.h"
#include "shell/shell_state.h"
#include "gui_harness.h"

namespace gui_test {

inline ItemIdListPtr ItemIdListOfPath(const std::wstring& path) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr))) return nullptr;
    return ItemIdListPtr(list);
}

// Puts the folder that `folder` names into the tree as a top-level item;
// the tree owns the item's own copy of the list.
inline HTREEITEM InsertListAtTop(HWND tree, const ItemIdListPtr& folder) {
    if (!folder) return nullptr;
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (FAILED(SHBindToParent(folder.get(), IID_IShellFolder, parent.putVoid(), &last))) {
        return nullptr;
    }
    const ItemIdListPtr parentList(ILClone(folder.get()));
    ILRemoveLastID(parentList.get());
    return InsertFolderItem(tree, TVI_ROOT, TVI_LAST, parent.get(), parentList.get(), last);
}

// Puts the folder at `path` into the tree as a top-level item.
inline HTREEITEM InsertFolderAtTop(HWND tree, const std::wstring& path) {
    return InsertListAtTop(tree, ItemIdListOfPath(path));
}

inline std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

struct TreeEntry {
    std::wstring text;
    std::wstring path;  // of the item's list; empty for the root
    bool hasList;
    int children;       // the children flag
    UINT state;
    int image;          // normal and selected icon
    int selectedImage;
};

// What an item shows, read through the tree as it draws it.
inline TreeEntry TreeEntryOf(HWND tree, HTREEITEM item) {
    wchar_t text[512] = {};
    TVITEMW data = {};
    data.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = 512;
    data.stateMask = static_cast<UINT>(-1);
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    const auto list = reinterpret_cast<PCIDLIST_ABSOLUTE>(data.lParam);
    return TreeEntry{text,       ParsingPathOf(list), list != nullptr,     data.cChildren,
                     data.state, data.iImage,         data.iSelectedImage};
}

inline HTREEITEM TreeNext(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

inline std::vector<TreeEntry> TreeChildren(HWND tree, HTREEITEM item) {
    std::vector<TreeEntry> children;
    for (HTREEITEM child = TreeNext(tree, item, TVGN_CHILD); child;
         child = TreeNext(tree, child, TVGN_NEXT)) {
        children.push_back(TreeEntryOf(tree, child));
    }
    return children;
}

inline std::vector<std::wstring> FileNamesOf(const std::vector<TreeEntry>& entries) {
    std::vector<std::wstring> names;
    for (const TreeEntry& entry : entries) names.push_back(FileNameOf(entry.path));
    return names;
}

inline std::wstring ListText(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

struct ListRow {
    std::wstring name, size, type, date;
    std::wstring path;  // of the row's list
};

// The rows as the list shows them: texts through the list itself, the
// path from the row's item-ID list.
inline std::vector<ListRow> ListRows(HWND list) {
    std::vector<ListRow> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const ItemIdListPtr item = Shell().files->ItemAt(row);
        rows.push_back(ListRow{ListText(list, row, 0), ListText(list, row, 1),
                               ListText(list, row, 2), ListText(list, row, 3),
                               ParsingPathOf(item.get())});
    }
    return rows;
}

inline int ListIcon(HWND list, int row) {
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = -1;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

// Selects one row as a click does in a list that allows several: the
// other rows lose their selection, the row gains the selection and the
// focus.
inline void SelectOnlyRow(HWND list, int row) {
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
}

// Pumps until the list has every row of its folder and no sort waits.
inline bool WaitForList() {
    return PumpUntil([] { return !Shell().files->busy(); }, 3000);
}

// Selects a tree item as the user does and waits for the list.
inline bool SelectFolder(HWND tree, HTREEITEM item) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    return WaitForList();
}

inline const ListRow* FindRow(const std::vector<ListRow>& rows, const std::wstring& fileName) {
    for (const ListRow& row : rows) {
        if (FileNameOf(row.path) == fileName) return &row;
    }
    return nullptr;
}

inline bool SetLocalWriteTime(const std::wstring& path, const SYSTEMTIME& local) {
    FILETIME localTime = {};
    FILETIME utc = {};
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utc)) {
        return false;
    }
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool done = SetFileTime(file, nullptr, nullptr, &utc) != FALSE;
    CloseHandle(file);
    return done;
}

inline void WriteBytes(const std::filesystem::path& path, std::size_t count) {
    const HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string bytes(count, 'x');
    DWORD written = 0;
    if (count) WriteFile(file, bytes.data(), static_cast<DWORD>(count), &written, nullptr);
    CloseHandle(file);
}

// Makes a shortcut (.lnk) to `target`; COM must be ready (PrepareProgram).
inline bool MakeShortcut(const std::filesystem::path& shortcut,
                         const std::filesystem::path& target) {
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.putVoid()))) {
        return false;
    }
    link->SetPath(target.wstring().c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.putVoid()))) return false;
    return SUCCEEDED(file->Save(shortcut.wstring().c_str(), TRUE));
}

// Takes the panel's PM_SHOWFILE messages while it lives: records the path
// that each message's list names, then frees the list as the panel does.
class ShowFileCapture {
public:
    ShowFileCapture() {
        original_ = Shell().oldPaneProcs[kPanelPane];
        Shell().oldPaneProcs[kPanelPane] = &ShowFileCapture::Proc;
        paths_.clear();
    }
    ~ShowFileCapture() {
        if (Shell().oldPaneProcs[kPanelPane] == &ShowFileCapture::Proc) {
            Shell().oldPaneProcs[kPanelPane] = original_;
        }
    }
    ShowFileCapture(const ShowFileCapture&) = delete;
    ShowFileCapture& operator=(const ShowFileCapture&) = delete;

    const std::vector<std::wstring>& paths() const { return paths_; }

private:
    static LRESULT CALLBACK Proc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == PM_SHOWFILE) {
            const ItemIdListPtr list(reinterpret_cast<PIDLIST_ABSOLUTE>(lParam));
            paths_.push_back(list ? ParsingPathOf(list.get()) : L"<null>");
            return 0;
        }
        return CallWindowProcW(original_, panel, message, wParam, lParam);
    }

    static inline WNDPROC original_ = nullptr;
    static inline std::vector<std::wstring> paths_;
};

}  // namespace gui_test
