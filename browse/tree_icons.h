// The icons of the tree items that the shell is asked about one by one
// (folders that are not plain folders of the file system: drives, the
// desktop's items, customised folders). Each such question can take long
// under Wine in a large folder, so a worker asks them: an item shows no
// icon until its answers arrive, and the window never waits for them.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "browse/shell_memory.h"

class IconLookup;

// An item whose icons are to be looked up.
struct IconRequest {
    HTREEITEM item;
    std::uint64_t number;  // tells an answer for a deleted item from one for its successor
    ItemIdListPtr list;    // a copy of the item's absolute list
};

class TreeIcons {
  public:
    // The lookups post `message` to `window`, which hands it to OnWorkDone.
    TreeIcons(HWND tree, HWND window, UINT message);
    ~TreeIcons();
    TreeIcons(const TreeIcons&) = delete;
    TreeIcons& operator=(const TreeIcons&) = delete;

    // Answers TVN_GETDISPINFOW for the icons of `item`, whose absolute list
    // is `list`: no icon for now; the icons are set once they are known.
    void Answer(TVITEMW& item, PCIDLIST_ABSOLUTE list);
    // Sets the icons that were found.
    void OnWorkDone();
    // A deleted item is not looked up any more.
    void OnItemDeleted(HTREEITEM item);

    // True while icons are being looked up.
    bool busy() const { return !asked_.empty() || lookup_ != nullptr; }

  private:
    void StartLookup();
    // Gives up the requests handed to the last lookup.
    void ForgetAnswered();
    void SetIcons(HTREEITEM item, int icon, int openIcon);

    HWND tree_;
    HWND window_;
    UINT message_;
    // The number of the request for each item whose icons are asked for.
    std::unordered_map<HTREEITEM, std::uint64_t> asked_;
    std::vector<IconRequest> queued_;  // not yet handed to a lookup
    std::shared_ptr<IconLookup> lookup_;
    std::uint64_t lookupLast_ = 0;  // the last request handed to the lookup
    std::uint64_t requests_ = 0;
};
