/*
 * Helpers over item-ID lists and shell folders. Lists are walked by each item's byte count up to a
 * zero count, and joined by copying their bytes into one shell-allocator block. Names, icons,
 * image lists and type names come from SHGetFileInfoW or from IShellFolder::GetDisplayNameOf. Long
 * paths are turned into extended-length form.
 */
#include "browse/item_id_list.h"

#include <shlwapi.h>

#include <cstring>

// Each count is read with memcpy because items need not be aligned. The list must end in a zero
// count. Items of 20 and 14 bytes give 34.
UINT ItemIdListByteCount(PCUIDLIST_RELATIVE list) {
    if (!list) return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    UINT total = 0;
    for (;;) {
        USHORT count = 0;
        std::memcpy(&count, bytes + total, sizeof(count));
        if (count == 0) return total;
        total += count;
    }
}

// The caller owns the result and frees it with CoTaskMemFree, for instance through ItemIdListPtr.
// A 34-byte parent and a 14-byte child need 50 bytes, with the zero count at offset 48.
PIDLIST_ABSOLUTE ConcatItemIdLists(PCUIDLIST_ABSOLUTE parent, PCUIDLIST_RELATIVE child) {
    if (!parent && !child) return nullptr;
    const UINT parentBytes = ItemIdListByteCount(parent);
    const UINT childBytes = ItemIdListByteCount(child);
    const UINT terminatorBytes = sizeof(USHORT);
    BYTE* joined = static_cast<BYTE*>(CoTaskMemAlloc(parentBytes + childBytes + terminatorBytes));
    if (!joined) return nullptr;
    if (parentBytes) std::memcpy(joined, parent, parentBytes);
    if (childBytes) std::memcpy(joined + parentBytes, child, childBytes);
    // The terminator is written here because ItemIdListByteCount leaves it out of both counts.
    std::memset(joined + parentBytes + childBytes, 0, terminatorBytes);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(joined);
}

ItemIdListPtr DesktopItemIdList() {
    PIDLIST_ABSOLUTE desktop = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) return nullptr;
    return ItemIdListPtr(desktop);
}

int SystemIconIndex(UINT flags, PCIDLIST_ABSOLUTE item) {
    SHFILEINFOW info = {};
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof(info),
                   flags | SHGFI_SYSICONINDEX | SHGFI_PIDL);
    return info.iIcon;  // 0 when the shell has no icon for the item
}

HIMAGELIST SmallSystemImageList() {
    const ItemIdListPtr desktop = DesktopItemIdList();
    SHFILEINFOW info = {};
    // With SHGFI_SYSICONINDEX, SHGetFileInfoW returns the image list's handle, or 0 when it fails.
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(reinterpret_cast<LPCWSTR>(desktop.get()), 0, &info, sizeof(info),
                       SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON));
}

ComPtr<IShellFolder> BindToFolder(PCIDLIST_ABSOLUTE folder) {
    ComPtr<IShellFolder> result;
    // SHBindToParent needs at least one item, so a null or empty list is bound as the desktop
    // directly.
    if (!folder || folder->mkid.cb == 0) {
        if (FAILED(SHGetDesktopFolder(result.put()))) result.reset();
        return result;
    }
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD last = nullptr;
    if (FAILED(SHBindToParent(folder, IID_IShellFolder, parent.putVoid(), &last))) return result;
    // Reset on failure, so callers only need to test whether the result is empty.
    if (FAILED(parent->BindToObject(last, nullptr, IID_IShellFolder, result.putVoid()))) result.reset();
    return result;
}

bool NameSameItem(IShellFolder* folder, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) {
    if (!folder || !a || !b) return false;
    const HRESULT order = folder->CompareIDs(0, a, b);
    // CompareIDs puts a signed order in the low 16 bits, and zero there means the folder sees the
    // two lists as the same item.
    return SUCCEEDED(order) && HRESULT_CODE(order) == 0;
}

std::wstring DisplayNameOf(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF flags) {
    if (!folder) return {};
    STRRET name = {};
    if (FAILED(folder->GetDisplayNameOf(child, flags, &name))) return {};
    wchar_t* text = nullptr;
    // StrRetToStrW takes over whatever the STRRET owns, on failure too.
    if (FAILED(StrRetToStrW(&name, child, &text)) || !text) return {};
    // Frees the shell's string when the function returns, after the copy is made.
    const CoTaskString owned(text);
    return std::wstring(text);
}

std::wstring ParsingPathOf(PCIDLIST_ABSOLUTE item) {
    if (!item) return {};
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.put()))) return {};
    // The desktop takes the whole absolute list as a list relative to itself.
    return DisplayNameOf(desktop.get(), item, SHGDN_FORPARSING);
}

std::wstring TypeNameOf(PCIDLIST_ABSOLUTE item) {
    if (!item) return {};
    SHFILEINFOW info = {};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof(info),
                        SHGFI_PIDL | SHGFI_TYPENAME)) {
        return {};
    }
    return std::wstring(info.szTypeName);
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    // Checked before the UNC case, because "\\?\" also starts with two backslashes.
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path;
    // For example, "\\server\share\..." becomes "\\?\UNC\server\share\...", and "C:\dir\..."
    // becomes "\\?\C:\dir\...". Relative paths are left as they are.
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() > 2 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    return path;
}
