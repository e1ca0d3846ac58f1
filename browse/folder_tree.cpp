#include "browse/folder_tree.h"

#include <string>

#include "browse/item_id_list.h"
#include "browse/shell_memory.h"

namespace {

// Every tree item is inserted with this mask and state 0.
constexpr UINT kTreeItemMask =
    TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
constexpr int kTreeTextBufferSize = 260;

bool HasSubfolders(IShellFolder* folder, PCUITEMID_CHILD child) {
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    if (FAILED(folder->GetAttributesOf(1, &child, &attributes))) return false;
    return (attributes & SFGAO_HASSUBFOLDER) != 0;
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, const std::wstring& name,
                     PCIDLIST_ABSOLUTE iconList, bool hasSubfolders, LPARAM data) {
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    insert.item.mask = kTreeItemMask;
    insert.item.pszText = const_cast<wchar_t*>(name.c_str());
    insert.item.cchTextMax = kTreeTextBufferSize;
    insert.item.iImage = SystemIconIndex(SHGFI_SMALLICON, iconList);
    insert.item.iSelectedImage = SystemIconIndex(SHGFI_OPENICON, iconList);
    insert.item.cChildren = hasSubfolders ? 1 : 0;
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

}  // namespace

void SetupTreeImages(HWND tree) {
    SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(SmallSystemImageList()));
}

HTREEITEM InsertTreeRoot(HWND tree) {
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.put()))) return nullptr;
    const ItemIdListPtr desktopList = DesktopItemIdList();
    const std::wstring name = DisplayNameOf(desktop.get(), desktopList.get(), SHGDN_NORMAL);
    const bool hasSubfolders = desktopList && HasSubfolders(desktop.get(), desktopList.get());
    return InsertItem(tree, TVI_ROOT, TVI_FIRST, name, desktopList.get(), hasSubfolders, 0);
}

HTREEITEM InsertFolderItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, IShellFolder* folder,
                           PCIDLIST_ABSOLUTE folderList, PCUITEMID_CHILD child) {
    // An item without a list would stand for the desktop: leave it out.
    ItemIdListPtr itemList(ConcatItemIdLists(folderList, child));
    if (!itemList) return nullptr;
    const std::wstring name = DisplayNameOf(folder, child, SHGDN_NORMAL);
    const HTREEITEM inserted =
        InsertItem(tree, parent, insertAfter, name, itemList.get(), HasSubfolders(folder, child),
                   reinterpret_cast<LPARAM>(itemList.get()));
    if (inserted) itemList.release();  // the item owns it now
    return inserted;
}

void ExpandTreeItem(HWND owner, HWND tree, PCIDLIST_ABSOLUTE folderList, HTREEITEM item) {
    const ComPtr<IShellFolder> folder = BindToFolder(folderList);
    if (!folder) return;
    ComPtr<IEnumIDList> children;
    if (FAILED(folder->EnumObjects(owner, SHCONTF_FOLDERS, children.put())) || !children) return;
    HTREEITEM previous = TVI_FIRST;
    for (;;) {
        PITEMID_CHILD next = nullptr;
        ULONG fetched = 0;
        const HRESULT result = children->Next(1, &next, &fetched);
        const ItemIdListPtr child(next);
        if (result != S_OK || fetched != 1 || !child) break;
        const HTREEITEM inserted =
            InsertFolderItem(tree, item, previous, folder.get(), folderList, child.get());
        if (inserted) previous = inserted;
    }
}

PCIDLIST_ABSOLUTE TreeItemFolder(HWND tree, HTREEITEM item) {
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return nullptr;
    return reinterpret_cast<PCIDLIST_ABSOLUTE>(data.lParam);
}
