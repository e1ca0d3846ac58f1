#include "browse/file_list.h"

#include <string>

#include "browse/file_row_format.h"
#include "browse/item_id_list.h"
#include "browse/shell_context_menu.h"
#include "browse/shell_memory.h"

namespace {

struct ColumnDefinition {
    UINT stringId;
    int format;
};

constexpr ColumnDefinition kColumns[] = {
    {IDS_COLUMN_NAME, LVCFMT_LEFT},
    {IDS_COLUMN_SIZE, LVCFMT_RIGHT},
    {IDS_COLUMN_TYPE, LVCFMT_LEFT},
    {IDS_COLUMN_DATE, LVCFMT_LEFT},
};
constexpr int kColumnWidth = 120;
constexpr int kHeaderBufferSize = 32;

enum Column : int { kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };

void SetRowText(HWND list, int row, int column, const std::wstring& text) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Inserts the row for `child` of `folder`; false when the list refused it.
bool AddFileRow(HWND list, int row, IShellFolder* folder, PCIDLIST_ABSOLUTE folderList,
                PCUITEMID_CHILD child) {
    const std::wstring name = DisplayNameOf(folder, child, SHGDN_NORMAL);
    ItemIdListPtr fileList(ConcatItemIdLists(folderList, child));

    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(name.c_str());
    item.iImage = SystemIconIndex(SHGFI_SMALLICON, fileList.get());
    item.lParam = reinterpret_cast<LPARAM>(fileList.get());
    const int inserted = static_cast<int>(
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (inserted < 0) return false;
    const PCIDLIST_ABSOLUTE rowList = fileList.release();  // the row owns it now

    const FileRowTexts texts = FormatFileRow(rowList);
    SetRowText(list, inserted, kSizeColumn, texts.size);
    SetRowText(list, inserted, kTypeColumn, TypeNameOf(rowList));
    SetRowText(list, inserted, kDateColumn, texts.date);
    return true;
}

}  // namespace

void SetupListImages(HWND list) {
    // The list shares the system's image list (LVS_SHAREIMAGELISTS) and
    // never destroys it.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(SmallSystemImageList()));
}

bool SetupListColumns(HWND list, HINSTANCE resources) {
    int position = 0;
    for (const ColumnDefinition& definition : kColumns) {
        wchar_t header[kHeaderBufferSize] = {};
        LoadStringW(resources, definition.stringId, header, kHeaderBufferSize);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = definition.format;
        column.cx = kColumnWidth;
        column.pszText = header;
        if (SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(position),
                         reinterpret_cast<LPARAM>(&column)) < 0) {
            return false;
        }
        ++position;
    }
    return true;
}

void FillFileList(HWND list, PCIDLIST_ABSOLUTE folderList) {
    const ComPtr<IShellFolder> folder = BindToFolder(folderList);
    if (!folder) return;
    ComPtr<IEnumIDList> files;
    if (FAILED(folder->EnumObjects(list, SHCONTF_NONFOLDERS, files.put())) || !files) return;
    int row = 0;
    for (;;) {
        PITEMID_CHILD next = nullptr;
        ULONG fetched = 0;
        const HRESULT result = files->Next(1, &next, &fetched);
        const ItemIdListPtr child(next);
        if (result != S_OK || fetched != 1 || !child) break;
        if (AddFileRow(list, row, folder.get(), folderList, child.get())) ++row;
    }
}

PCIDLIST_ABSOLUTE ListRowItem(HWND list, int row) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (row < 0 || !SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        return nullptr;
    }
    return reinterpret_cast<PCIDLIST_ABSOLUTE>(item.lParam);
}

int ListRowAt(HWND owner, HWND list, int x, int y) {
    POINT point = {x, y};
    MapWindowPoints(owner, list, &point, 1);
    LVHITTESTINFO hit = {};
    hit.pt = point;
    const int row = static_cast<int>(
        SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return row >= 0 ? row : -1;
}

void ListContextMenu(HWND owner, HWND list, int x, int y) {
    const int row = ListRowAt(owner, list, x, y);
    if (row < 0) return;
    ShellContextMenu(x, y, ListRowItem(list, row), owner);
}
