// Lists the files of a folder on a worker thread, so that a large or slow
// folder never holds up the window. The worker enumerates the folder
// through the shell (files only, no hidden ones) and reads the sizes and
// times of a file-system folder in one pass over it. Rows arrive in
// batches: the worker posts a message to the window whenever rows wait,
// and the window takes them.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <memory>
#include <string>

#include "browse/shell_memory.h"
#include "browse/shell_worker.h"
#include "model/folder_model.h"

// One file as the listing found it.
struct ListedFile {
    FolderRow row;       // the name the shell shows, size and date
    ItemIdListPtr item;  // its single-level item-ID list
    // Its kind (its extension as written). A file of a file-system folder shows
    // the type and icon of any file of its kind (byKind); for any other item
    // the shell is asked about the item itself.
    std::wstring kind;
    bool byKind = false;
};

// Cancel, Take and finished come from ShellWorker.
class FolderListing : public ShellWorker<ListedFile> {
  public:
    // Starts listing `folder` (null: the desktop); `owner` is the window for
    // any user interface of the shell. `window` receives `message` (posted,
    // no parameters) whenever rows wait to be taken, and once more when the
    // listing has ended.
    static std::shared_ptr<FolderListing> Start(PCIDLIST_ABSOLUTE folder, HWND owner, HWND window,
                                                UINT message);

    // Shell workers (listings and others) whose thread still runs, in the
    // whole process.
    static int Running() { return RunningShellWorkers(); }

  private:
    using ShellWorker::ShellWorker;
    void Work(IShellFolder* folder) override;
};
