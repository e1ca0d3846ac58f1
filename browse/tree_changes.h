// The folder tree kept current: subfolders created, removed or renamed
// while the tree shows their parents. The items are found among those the
// tree has; nothing is expanded for a change.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <string>

// The child of `parent` whose folder is `child` (an item of the parent's
// folder), compared as the parent's folder compares its items; null when
// the tree has none.
HTREEITEM FindChildItem(HWND tree, HTREEITEM parent, PCUITEMID_CHILD child);

// The child of `parent` whose folder the file system knows by `name`.
HTREEITEM FindChildNamed(HWND tree, HTREEITEM parent, const std::wstring& name);

// The item of the folder `folder` (an absolute list), as far as the tree
// has its items; null when it has not.
HTREEITEM FindTreeItem(HWND tree, PCIDLIST_ABSOLUTE folder);

// A subfolder `child` came into the folder of `parent`: an item that has
// shown its subfolders shows it too (unless it does already); one that
// has not gets its expand button.
void AddSubfolder(HWND tree, HTREEITEM parent, PCUITEMID_CHILD child);
// The same for a subfolder known by its file-system name.
void AddSubfolderNamed(HWND tree, HTREEITEM parent, const std::wstring& name);

// The folder of `item` was renamed or moved to `folder` (an absolute list):
// the item shows the new name, and it and every item below it name their
// folders anew. Returns the item's new list (owned by the tree).
PCIDLIST_ABSOLUTE RenameFolderItem(HWND tree, HTREEITEM item, PCIDLIST_ABSOLUTE folder);

// Whether `item` is `ancestor` or lies below it.
bool IsWithin(HWND tree, HTREEITEM item, HTREEITEM ancestor);
