#include "browse/folder_expansion.h"

#include <shlwapi.h>

#include <utility>
#include <vector>

#include "browse/item_id_list.h"
#include "model/child_order.h"

namespace {

// Explorer's order of names.
int LogicalCompare(const wchar_t* a, const wchar_t* b) {
    return StrCmpLogicalW(a, b);
}

// The shell reads a folder's desktop.ini (its own icon, its own name) only
// for a read-only or system folder; a link may lead anywhere. Any other
// folder of the file system shows the icons of every plain folder.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;

// Whether a subfolder is a plain folder of the file system. The find data
// comes from the item's own list, as the enumeration made it: no look-up.
bool IsPlainFolder(IShellFolder* folder, PCUITEMID_CHILD child) {
    WIN32_FIND_DATAW found = {};
    if (FAILED(SHGetDataFromIDListW(folder, child, SHGDFIL_FINDDATA, &found, sizeof(found)))) {
        return false;  // not an item of the file system: ask about it
    }
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(found.dwFileAttributes & kNotPlain);
}

// A folder of the file system shows its subfolders in Explorer's order of
// names; the desktop and the virtual folders ("My Computer" with its
// drives) in the shell's own order, which is part of what they show.
bool ShownByName(PCIDLIST_ABSOLUTE folder) {
    if (!folder || folder->mkid.cb == 0) return false;  // the desktop
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (FAILED(SHBindToParent(folder, IID_IShellFolder, parent.putVoid(), &last))) return false;
    SFGAOF attributes = SFGAO_FILESYSTEM;
    if (FAILED(parent->GetAttributesOf(1, &last, &attributes))) return false;
    return (attributes & SFGAO_FILESYSTEM) != 0;
}

// The icons of every plain folder, asked about the first one found.
struct PlainIcons {
    bool asked = false;
    int icon = 0;
    int openIcon = 0;
};

struct Pending {
    std::wstring name;
    ItemIdListPtr item;
    bool plain = false;
};

}  // namespace

std::shared_ptr<FolderExpansion> FolderExpansion::Start(PCIDLIST_ABSOLUTE folder, HWND owner,
                                                        HWND window, UINT message,
                                                        const ExpansionTiming& timing) {
    ItemIdListPtr copy(folder ? ILClone(folder) : nullptr);
    if (folder && !copy) return nullptr;
    return Launch(std::shared_ptr<FolderExpansion>(
        new FolderExpansion(std::move(copy), owner, window, message, timing)));
}

void FolderExpansion::Work(IShellFolder* folder) {
    const ULONGLONG started = GetTickCount64();
    const PCIDLIST_ABSOLUTE folderList = this->folder();
    ChildOrder order(ShownByName(folderList) ? &LogicalCompare : nullptr);
    PlainIcons plainIcons;

    const auto publish = [&](std::vector<Pending>& pending) {
        std::vector<std::wstring> names;
        names.reserve(pending.size());
        for (const Pending& found : pending) names.push_back(found.name);
        std::vector<FoundFolder> batch;
        batch.reserve(pending.size());
        for (const ChildPlacement& placement : order.Place(names)) {
            Pending& found = pending[placement.index];
            FoundFolder folderFound{std::move(found.name), std::move(found.item), placement.after};
            if (found.plain) {
                if (!plainIcons.asked) {
                    plainIcons.icon = SystemIconIndex(SHGFI_SMALLICON, folderFound.item.get());
                    plainIcons.openIcon = SystemIconIndex(SHGFI_OPENICON, folderFound.item.get());
                    plainIcons.asked = true;
                }
                folderFound.icon = plainIcons.icon;
                folderFound.openIcon = plainIcons.openIcon;
            }
            batch.push_back(std::move(folderFound));
        }
        pending.clear();
        Publish(batch);
    };

    ComPtr<IEnumIDList> items;
    if (FAILED(folder->EnumObjects(owner(), SHCONTF_FOLDERS, items.put())) || !items) return;
    std::vector<Pending> pending;
    // A folder read by then arrives whole, in one step; a longer one shows
    // what was found by then, and the rest follows in batches.
    const auto batchTime = static_cast<ULONGLONG>(timing_.batch);
    ULONGLONG due = started + static_cast<ULONGLONG>(timing_.firstBatch);
    while (!cancelled()) {
        PITEMID_CHILD next = nullptr;
        ULONG fetched = 0;
        const HRESULT result = items->Next(1, &next, &fetched);
        const ItemIdListPtr child(next);
        if (result != S_OK || fetched != 1 || !child) break;
        // An item without a list would stand for the desktop: leave it out.
        ItemIdListPtr absolute(ConcatItemIdLists(folderList, child.get()));
        if (!absolute) continue;
        Pending found;
        found.name = DisplayNameOf(folder, child.get(), SHGDN_NORMAL);
        found.item = std::move(absolute);
        found.plain = IsPlainFolder(folder, child.get());
        pending.push_back(std::move(found));
        const ULONGLONG now = GetTickCount64();
        // A folder slow to start shows its first subfolders a moment after
        // they come, not one by one.
        if (pending.size() == 1 && now >= due) due = now + batchTime;
        if (now >= due) {
            publish(pending);
            due = now + batchTime;
        }
    }
    if (!cancelled()) publish(pending);
}
