/*
 * Keeps the last parent list and its bound folder between calls and rebinds only when an item's
 * parent differs. It falls back to ParsingPathOf whenever binding or naming fails.
 */
#include "browse/item_paths.h"

#include <cstring>

#include "browse/item_id_list.h"

namespace {

bool SameList(PCIDLIST_ABSOLUTE a, PCIDLIST_ABSOLUTE b) {
    const UINT bytes = ItemIdListByteCount(a);
    return bytes == ItemIdListByteCount(b) && (bytes == 0 || std::memcmp(a, b, bytes) == 0);
}

}  // namespace

std::wstring ItemPaths::PathOf(PCIDLIST_ABSOLUTE item) {
    if (!item || item->mkid.cb == 0) return ParsingPathOf(item);
    ItemIdListPtr parent(ILClone(item));
    if (!parent || !ILRemoveLastID(parent.get())) return ParsingPathOf(item);
    // A failed bind leaves folder_ empty, so the next call tries again.
    if (!folder_ || !SameList(parent.get(), parent_.get())) {
        folder_ = BindToFolder(parent.get());
        parent_ = std::move(parent);
    }
    if (!folder_) return ParsingPathOf(item);
    const std::wstring path = DisplayNameOf(folder_.get(), ILFindLastID(item), SHGDN_FORPARSING);
    return path.empty() ? ParsingPathOf(item) : path;
}
