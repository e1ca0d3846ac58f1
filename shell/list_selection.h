// The list's selection handed to the panel. A click, Shift+click or Ctrl+A
// changes the state of many rows in a burst of notifications; the main
// window hands the panel the selection once, when the burst is over: one
// file as PM_SHOWFILE, several as PM_SHOWFILES.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "browse/shell_memory.h"

// What the panel was handed last, so that the same files are not handed
// again (a focus moving within the selection, the selection put back).
struct HandedSelection {
    bool reportPosted = false;
    std::uint64_t generation = 0;
    std::vector<std::size_t> rows;
};

// A row's selection changed: the selection is handed to the panel after
// the burst of changes (PM_LISTSELECTION).
void NoteListSelectionChanged(HWND main);

// PM_LISTSELECTION: hands the panel the files selected now, unless they
// are the ones it was handed last. Nothing selected hands nothing.
void ReportListSelection();

// Selects in the list exactly the rows of these files (as far as they are
// in the folder shown), as the files the panel keeps.
void ReselectFiles(const std::vector<ItemIdListPtr>& items);
