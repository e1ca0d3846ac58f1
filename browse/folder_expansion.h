// Finds the subfolders of a folder for the folder tree on a worker thread,
// so that a large or slow folder never holds up the window. The worker
// enumerates the folder once through the shell (folders only, no hidden
// ones), asks for each subfolder's display name, and reads a file-system
// folder's entries in one pass to know which subfolders are plain
// folders: those show the icons of every plain folder, asked of the shell
// once. Subfolders arrive in batches, each placed in the order shown.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "browse/shell_memory.h"
#include "browse/shell_worker.h"

// One subfolder as the worker found it, in the order of placing.
struct FoundFolder {
    std::wstring name;   // the shell's display name
    ItemIdListPtr item;  // its absolute item-ID list
    // The number (0, 1, ... in the order of placing) of the subfolder it
    // is shown right after; none: it goes first.
    std::optional<std::size_t> after;
    // Icons in the system image list; I_IMAGECALLBACK: ask about the item
    // itself when it is drawn.
    int icon = I_IMAGECALLBACK;
    int openIcon = I_IMAGECALLBACK;
};

// How long the window and the worker wait for each other, in milliseconds.
struct ExpansionTiming {
    // The window waits this long for the worker, so that a folder read
    // within it shows whole at once, as the tree expands the item.
    int waitForWorker = 100;
    // The worker holds back what it found until it has read the folder or
    // this much time has passed; later batches go this often.
    int firstBatch = 100;
    int batch = 50;
    // The window inserts subfolders for about this long at a time (at
    // least a hundred or so), then answers what waits before it goes on.
    int insertFor = 50;
};

class FolderExpansion : public ShellWorker<FoundFolder> {
  public:
    // Starts finding the subfolders of `folder` (null: the desktop);
    // `owner` is the window for any user interface of the shell. `window`
    // receives `message` (posted, no parameters) whenever subfolders wait
    // to be taken, and once more when the worker has ended. Null when no
    // worker could be started.
    static std::shared_ptr<FolderExpansion> Start(PCIDLIST_ABSOLUTE folder, HWND owner, HWND window,
                                                  UINT message, const ExpansionTiming& timing);

  private:
    FolderExpansion(ItemIdListPtr folder, HWND owner, HWND window, UINT message,
                    const ExpansionTiming& timing)
        : ShellWorker(std::move(folder), owner, window, message), timing_(timing) {}
    void Work(IShellFolder* folder) override;

    const ExpansionTiming timing_;
};
