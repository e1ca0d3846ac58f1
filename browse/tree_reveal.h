// Opens the folder tree down to a folder and selects it: for the folder
// remembered from the last run, and for a folder given on the command line
// or dropped on the window. Each level is expanded as the user would
// expand it; when the tree inserts subfolders later (on a worker), the
// opening goes on when they are there.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <functional>

#include "browse/shell_memory.h"

class TreeReveal {
  public:
    // Told at the end whether the folder itself was selected (false: it no
    // longer exists and the desktop was selected instead).
    using Done = std::function<void(bool reached)>;
    // `expanding` tells whether the tree is still inserting subfolders of
    // an item. Only that item's expansion is waited for: icons looked up
    // meanwhile, or other folders expanding, never hold up the opening.
    using Expanding = std::function<bool(HTREEITEM item)>;
    TreeReveal(HWND tree, Expanding expanding);

    // Starts opening the tree down to `folder` (null: the desktop) and goes
    // as far as the tree allows now.
    void Start(ItemIdListPtr folder, Done done);
    // Goes on after the tree has inserted subfolders.
    void Advance();
    // Stops without selecting anything (the user chose a folder meanwhile).
    void Cancel();
    bool active() const { return active_; }
    // The folder being opened down to, while active (null: the desktop).
    PCIDLIST_ABSOLUTE target() const { return target_.get(); }

  private:
    HTREEITEM FindChild(HTREEITEM parent, PCUITEMID_CHILD wanted) const;
    HTREEITEM InsertMissing(HTREEITEM parent, PCIDLIST_ABSOLUTE folder);
    void Finish(HTREEITEM item, bool reached);

    HWND tree_;
    Expanding expanding_;
    ItemIdListPtr target_;
    Done done_;
    HTREEITEM current_ = nullptr;
    int depth_ = 0;  // levels of the target matched by current_
    bool active_ = false;
};
