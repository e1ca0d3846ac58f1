// The windows kept current with the disk: what a change to the shown
// folder means beyond the list (the panel's files, the tree's subfolders),
// and the shell's reports of folders created, removed or renamed anywhere
// the tree shows.
#pragma once

#include <windows.h>

#include "browse/file_list.h"

// Takes what the changes to the shown folder meant and passes it on: the
// panel goes on with its renamed files and lets deleted ones go; the tree
// shows the folder's subfolders as they are.
void PassOnFolderChanges(FolderOutcome outcome);

// A change the shell told of for the tree (folders created, removed or
// renamed): the parameters of the tree's change message.
void OnTreeShellChange(WPARAM wParam, LPARAM lParam);

// F5: the shown folder as it is now, its files and, when the tree shows
// them, its subfolders.
void RefreshShownFolder();

// The shell's events about folders that the tree watches for.
inline constexpr LONG kTreeEvents = SHCNE_MKDIR | SHCNE_RMDIR | SHCNE_RENAMEFOLDER;
