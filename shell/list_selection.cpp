/*
 * Gathers the list's selection changes into one posted PM_LISTSELECTION. When that message
 * arrives, the panel is handed the selected files unless they match the rows and list generation
 * last handed, which are kept in Shell().handed.
 */
#include "shell/list_selection.h"

#include <algorithm>

#include "shell/app_messages.h"
#include "shell/main_notify.h"
#include "shell/shell_state.h"

namespace {

void Remember(HandedSelection& handed, std::uint64_t generation, std::vector<std::size_t> rows) {
    // Sorting makes the comparison in SameAs independent of the order in which the rows arrive.
    std::sort(rows.begin(), rows.end());
    handed.generation = generation;
    handed.rows = std::move(rows);
}

bool SameAs(const HandedSelection& handed, std::uint64_t generation,
            std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    return handed.generation == generation && handed.rows == rows;
}

}  // namespace

void NoteListSelectionChanged(HWND main) {
    HandedSelection& handed = Shell().handed;
    if (handed.reportPosted) return;
    // The flag is set only when the post went through, so after a failed post the next change
    // tries again.
    handed.reportPosted = PostMessageW(main, PM_LISTSELECTION, 0, 0) != FALSE;
}

void ReportListSelection() {
    ShellState& shell = Shell();
    // Cleared first, so a change made while this runs posts a fresh report.
    shell.handed.reportPosted = false;
    if (!shell.files || !shell.panel) return;
    const FileList& files = *shell.files;
    std::vector<std::size_t> rows = files.SelectedRows();
    if (rows.empty() || SameAs(shell.handed, files.generation(), rows)) return;
    Remember(shell.handed, files.generation(), rows);
    if (rows.size() == 1) {
        PostShowFile(shell.panel, files.ItemOfRow(rows.front()));
        return;
    }
    auto selection = std::make_unique<FileSelection>();
    selection->items.reserve(rows.size());
    for (const std::size_t row : rows) selection->items.push_back(files.ItemOfRow(row));
    if (PostMessageW(shell.panel, PM_SHOWFILES, 0, reinterpret_cast<LPARAM>(selection.get()))) {
        // Ownership goes with the message only when it was posted; otherwise the unique_ptr frees
        // the selection here.
        selection.release();
    }
}

void ReselectFiles(const std::vector<ItemIdListPtr>& items) {
    ShellState& shell = Shell();
    if (!shell.files) return;
    const std::vector<std::size_t> rows = shell.files->RowsOf(items);
    shell.files->SelectRows(rows);
    // Remembering the restored rows makes the report that follows the resulting change
    // notifications find them the same, so it hands nothing.
    Remember(shell.handed, shell.files->generation(), rows);
}
