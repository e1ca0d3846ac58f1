// The folder tree: the shell namespace from the desktop down, folders
// only, expanded on demand. Each item owns its folder's absolute item-ID
// list (shell allocator) as item data; the root, the desktop, has null.
// The tree's owner frees an item's list when the tree deletes the item.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

// Attaches the shell's small system image list to the tree.
void SetupTreeImages(HWND tree);

// Inserts the desktop as the tree's only top-level item, collapsed and
// unselected; returns its handle.
HTREEITEM InsertTreeRoot(HWND tree);

// Inserts the subfolder `child` of `folder` (whose absolute list is
// `folderList`) under `parent` after `insertAfter`. Returns null when
// nothing was inserted.
HTREEITEM InsertFolderItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, IShellFolder* folder,
                           PCIDLIST_ABSOLUTE folderList, PCUITEMID_CHILD child);

// Inserts the current subfolders of the folder `folderList` (the item data
// of `item`) under `item`, in the shell's order; hidden folders and files
// are left out. `owner` is the window for any shell user interface.
void ExpandTreeItem(HWND owner, HWND tree, PCIDLIST_ABSOLUTE folderList, HTREEITEM item);

// Item data of a tree item: its folder's absolute list, null for the root.
PCIDLIST_ABSOLUTE TreeItemFolder(HWND tree, HTREEITEM item);
