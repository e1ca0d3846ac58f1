// Reading and writing the files of a selection of several on a worker
// thread, so that the window keeps answering: the panel shows the files
// when they are read, and a progress window with "Cancel" while they are
// written.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browse/shell_memory.h"
#include "model/batch_run.h"
#include "model/edit_session.h"
#include "model/tag_files.h"
#include "panel/progress_window.h"

struct PanelJob {
    enum class Kind { kReading, kUpdating };
    Kind kind = Kind::kReading;
    std::vector<ItemIdListPtr> items;  // the files, in the list's order
    std::vector<std::string> paths;    // UTF-8, one per item (reading: found by the worker)
    std::size_t selected = 0;          // files selected, mp3 files or not
    // Reading: each file's tags, or why they could not be read; files that
    // are not mp3 files are left out.
    std::vector<FileTags> tags;
    std::vector<std::string> failures;
    std::vector<char> mp3;
    // Updating: what is written, and what became of each file.
    SessionEdits edits;
    std::vector<FileOutcome> outcomes;
    std::unique_ptr<ProgressWindow> progress;
    // Last, so that it ends (after the file being worked on) before what
    // its worker writes into goes.
    std::shared_ptr<BatchRun> run;
};

// Reads the tags of the mp3 files among `items`; the panel shows them when
// all are read. Another file or none is shown at once.
void StartReading(HWND panel, std::vector<ItemIdListPtr> items);

// Files written at the same time in an update. Each in-place write is
// flushed to the disk, and a flush mostly waits for the disk; several
// flushes under way together share that wait.
inline constexpr unsigned kUpdateWriters = 4;

// Writes what the user did to every file of the session. False, after
// telling the user why, when nothing was started (a value no file can
// take, or the removal of tags not confirmed).
bool StartUpdate(HWND panel);

// PM_PANELWORK: progress, and the end of the work.
void OnPanelWork(HWND panel);

bool Reading();
bool UpdateRunning();

// Ends the work after the file being worked on and waits for that.
void StopPanelJob();

// For tests: called on the worker thread before each file of an update.
void SetUpdateStepHook(std::function<void(std::size_t index)> hook);
