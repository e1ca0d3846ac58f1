// Item-ID lists and the shell folder operations that the folder tree and
// the file list share. An absolute list names an item from the desktop; a
// null absolute list stands for the desktop itself.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "browse/shell_memory.h"

// Bytes of a list's items, without the terminating zero count; 0 for null.
UINT ItemIdListByteCount(PCUIDLIST_RELATIVE list);

// A new list (shell allocator) holding the items of `parent` followed by
// those of `child`. Either may be null; null when both are null or when the
// allocation fails.
PIDLIST_ABSOLUTE ConcatItemIdLists(PCUIDLIST_ABSOLUTE parent, PCUIDLIST_RELATIVE child);

// The desktop's own (empty) item-ID list.
ItemIdListPtr DesktopItemIdList();

// Index of the item's icon in the system image list. `flags` is
// SHGFI_SMALLICON for the normal icon, SHGFI_OPENICON for the open one.
int SystemIconIndex(UINT flags, PCIDLIST_ABSOLUTE item);

// The shell's small system image list.
HIMAGELIST SmallSystemImageList();

// The folder that an absolute list names (null or empty: the desktop);
// empty when it can't be bound.
ComPtr<IShellFolder> BindToFolder(PCIDLIST_ABSOLUTE folder);

// Whether two lists relative to `folder` name the same item, as the folder
// compares them: a list's bytes may differ for the same item (a file's
// list also holds its times as the shell last found them).
bool NameSameItem(IShellFolder* folder, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b);

// Display name of a child of `folder`; empty when the shell can't give one.
std::wstring DisplayNameOf(IShellFolder* folder, PCUITEMID_CHILD child, SHGDNF flags);

// File-system path of an absolute list (the desktop's parsing name for
// it); empty when there is none.
std::wstring ParsingPathOf(PCIDLIST_ABSOLUTE item);

// The shell's type name for an item ("Text Document"), at most 79 characters.
std::wstring TypeNameOf(PCIDLIST_ABSOLUTE item);

// `path` in the form that the wide file calls accept beyond MAX_PATH
// characters ("\\?\C:\..." or "\\?\UNC\server\..."); short paths and
// paths of other forms are returned as they are.
std::wstring ExtendedLengthPath(const std::wstring& path);
