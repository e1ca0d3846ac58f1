#include "browse/tree_reveal.h"

#include <utility>

#include "browse/folder_tree.h"
#include "browse/item_id_list.h"
#include "browse/tree_changes.h"

namespace {

int LevelsOf(PCIDLIST_ABSOLUTE list) {
    int levels = 0;
    for (PCUIDLIST_RELATIVE at = list; at && at->mkid.cb != 0; at = ILNext(at)) ++levels;
    return levels;
}

// The item `level` levels down the list (0: the first).
PCUITEMID_CHILD LevelOf(PCIDLIST_ABSOLUTE list, int level) {
    PCUIDLIST_RELATIVE at = list;
    for (int step = 0; step < level; ++step) at = ILNext(at);
    return reinterpret_cast<PCUITEMID_CHILD>(at);
}

// The first `levels` levels of a list, as a list of their own.
ItemIdListPtr FirstLevels(PCIDLIST_ABSOLUTE list, int levels) {
    ItemIdListPtr copy(ILClone(list));
    if (!copy) return nullptr;
    auto* end = const_cast<ITEMIDLIST*>(
        reinterpret_cast<const ITEMIDLIST*>(LevelOf(copy.get(), levels)));
    end->mkid.cb = 0;
    return copy;
}

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM RootItem(HWND tree) {
    return NextItem(tree, nullptr, TVGN_ROOT);
}

}  // namespace

TreeReveal::TreeReveal(HWND tree, Expanding expanding)
    : tree_(tree), expanding_(std::move(expanding)) {}

void TreeReveal::Start(ItemIdListPtr folder, Done done) {
    target_ = std::move(folder);
    done_ = std::move(done);
    current_ = RootItem(tree_);
    depth_ = 0;
    active_ = current_ != nullptr;
    if (!active_) return;
    Advance();
}

void TreeReveal::Cancel() {
    active_ = false;
    target_.reset();
    done_ = nullptr;
}

void TreeReveal::Advance() {
    const int levels = LevelsOf(target_.get());
    while (active_) {
        if (depth_ == levels) {
            Finish(current_, true);
            return;
        }
        // Expanding an item that was expanded before changes nothing.
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(current_));
        // The level on its own: compared with the deeper levels after it,
        // no subfolder would match, and each level would be put in twice.
        const ItemIdListPtr wanted(ILCloneFirst(LevelOf(target_.get(), depth_)));
        HTREEITEM child = wanted ? FindChild(current_, wanted.get()) : nullptr;
        if (!child) {
            if (expanding_ && expanding_(current_)) return;  // its subfolders are still coming
            // Not among the subfolders the tree shows: a hidden folder is
            // put in; a folder that is gone leaves the desktop selected.
            const ItemIdListPtr folder = FirstLevels(target_.get(), depth_ + 1);
            child = folder ? InsertMissing(current_, folder.get()) : nullptr;
            if (!child) {
                Finish(RootItem(tree_), false);
                return;
            }
        }
        current_ = child;
        ++depth_;
    }
}

HTREEITEM TreeReveal::FindChild(HTREEITEM parent, PCUITEMID_CHILD wanted) const {
    return FindChildItem(tree_, parent, wanted);
}

HTREEITEM TreeReveal::InsertMissing(HTREEITEM parent, PCIDLIST_ABSOLUTE folder) {
    // The folder must still be there to be shown.
    if (!BindToFolder(folder)) return nullptr;
    const PCIDLIST_ABSOLUTE parentList = TreeItemFolder(tree_, parent);
    const ComPtr<IShellFolder> parentFolder = BindToFolder(parentList);
    if (!parentFolder) return nullptr;
    return InsertFolderItem(tree_, parent, TVI_LAST, parentFolder.get(), parentList,
                            ILFindLastID(folder));
}

void TreeReveal::Finish(HTREEITEM item, bool reached) {
    active_ = false;
    target_.reset();
    Done done = std::move(done_);
    done_ = nullptr;
    if (item) {
        SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        SendMessageW(tree_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    }
    if (done) done(reached);
}
