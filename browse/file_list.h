// The file list: one row per file of the folder selected in the tree. Each
// row owns its file's absolute item-ID list (shell allocator) as item data;
// the list's owner frees it when the list deletes the row.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

// Column headers come from the string table.
enum FileListString : UINT {
    IDS_COLUMN_NAME = 1001,
    IDS_COLUMN_SIZE = 1002,
    IDS_COLUMN_TYPE = 1003,
    IDS_COLUMN_DATE = 1004,
};

// Attaches the shell's small system image list to the list.
void SetupListImages(HWND list);

// Inserts the four columns (name, size, type, date); false as soon as one
// insertion fails.
bool SetupListColumns(HWND list, HINSTANCE resources);

// Adds one row per file of the folder `folderList` (null: the desktop), in
// the shell's order; folders and hidden items are left out.
void FillFileList(HWND list, PCIDLIST_ABSOLUTE folderList);

// Item data of a row: its file's absolute list; null when the row can't be read.
PCIDLIST_ABSOLUTE ListRowItem(HWND list, int row);

// The row under (x, y) given in `owner`'s client coordinates; -1 for none.
int ListRowAt(HWND owner, HWND list, int x, int y);

// Shows the shell context menu of the row under (x, y) in `owner`'s client
// coordinates; nothing when no row is there.
void ListContextMenu(HWND owner, HWND list, int x, int y);
