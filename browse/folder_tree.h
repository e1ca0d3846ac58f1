// The folder tree: the shell namespace from the desktop down, folders
// only, expanded on demand. Each item owns its folder's absolute item-ID
// list (shell allocator) as item data; the root, the desktop, has null.
// The tree's owner frees an item's list when the tree deletes the item.
//
// An expansion finds the subfolders on a worker thread. A folder read
// within a moment is shown whole at once; a larger or slower one shows its
// subfolders as they arrive, until it is collapsed or another folder
// outside it is selected, which cancels it. Items are inserted without
// asking the shell about each: the icons of plain folders are known, every
// expand button is asked for when the item is drawn, the other icons are
// looked up on a worker then, and the tree keeps the answers.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/folder_expansion.h"
#include "browse/shell_memory.h"
#include "browse/tree_icons.h"

// Attaches the shell's small system image list to the tree.
void SetupTreeImages(HWND tree);

// Inserts the desktop as the tree's only top-level item, collapsed and
// unselected; returns its handle.
HTREEITEM InsertTreeRoot(HWND tree);

// Inserts the subfolder `child` of `folder` (whose absolute list is
// `folderList`) under `parent` after `insertAfter`, asking the shell about
// it at once. Returns null when nothing was inserted.
HTREEITEM InsertFolderItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, IShellFolder* folder,
                           PCIDLIST_ABSOLUTE folderList, PCUITEMID_CHILD child);

// Item data of a tree item: its folder's absolute list, null for the root.
PCIDLIST_ABSOLUTE TreeItemFolder(HWND tree, HTREEITEM item);

class FolderTree {
  public:
    // `owner` is the window for any user interface of the shell. The
    // workers of the expansions post `message` to `window`, which hands it
    // to OnWorkDone.
    FolderTree(HWND tree, HWND owner, HWND window, UINT message);
    ~FolderTree();
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    // TVN_ITEMEXPANDINGW with TVE_EXPAND: inserts the current subfolders
    // of `folder` (the item data of `item`) under `item`. Hidden folders and
    // files are left out.
    void ExpandTreeItem(PCIDLIST_ABSOLUTE folder, HTREEITEM item);
    // TVN_ITEMEXPANDEDW with TVE_COLLAPSE: ends the item's expansion and
    // forgets its children, so that the next expansion shows the folder as
    // it is then.
    void OnItemCollapsed(HTREEITEM item);
    // TVN_DELETEITEMW: ends the expansion of a deleted item.
    void OnItemDeleted(HTREEITEM item);
    // TVN_SELCHANGEDW: ends the expansions that the new selection is not
    // inside of, and forgets what they had shown.
    void OnSelectionChanged(HTREEITEM selected);
    // TVN_GETDISPINFOW: the icons and the expand button of an item.
    void OnGetDispInfo(NMTVDISPINFOW& request);
    // Inserts what the workers found.
    void OnWorkDone();

    // True while an expansion has subfolders still to show or icons are
    // being looked up.
    bool busy() const { return !expansions_.empty() || icons_.busy(); }
    // True while the subfolders of `item` are still being found or
    // inserted.
    bool Expanding(HTREEITEM item) const;

    // How long the window and the workers wait for each other.
    void SetTiming(const ExpansionTiming& timing) { timing_ = timing; }

  private:
    struct Expansion {
        HTREEITEM item = nullptr;
        std::shared_ptr<FolderExpansion> worker;
        // The items inserted so far, by number; a subfolder that could not
        // be inserted stands for the one before it.
        std::vector<HTREEITEM> placed;
        // Found and not yet inserted: from `next` on.
        std::vector<FoundFolder> waiting;
        std::size_t next = 0;
    };

    const Expansion* Find(HTREEITEM item) const;
    Expansion* Find(HTREEITEM item);
    // Inserts what the item's worker found; `expand`: expands the item if
    // the tree has not.
    void TakeFound(HTREEITEM item, bool expand);
    // Inserts waiting items for a moment at most; false when none waited.
    bool InsertSome(Expansion& expansion);
    // Takes the item's expansion off the record, cancelling its worker.
    void Remove(HTREEITEM item, bool cancel);
    void ForgetChildren(HTREEITEM item);
    bool IsInside(HTREEITEM item, HTREEITEM folder) const;
    bool HasSubfolders(PCIDLIST_ABSOLUTE item);
    void ForgetParent();

    HWND tree_;
    HWND owner_;
    HWND window_;
    UINT message_;
    ExpansionTiming timing_;
    std::vector<Expansion> expansions_;
    TreeIcons icons_;
    // The parent folder last asked about its items, and its list's bytes.
    ComPtr<IShellFolder> parent_;
    std::string parentKey_;
};
