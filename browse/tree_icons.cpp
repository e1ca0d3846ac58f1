/*
 * Lets the tree draw items at once while their icons are looked up on a worker. Answer queues a
 * copy of each item's list the first time the item is drawn, and one IconLookup at a time takes
 * the whole queue. OnWorkDone sets the icons that arrived and starts the next lookup once the
 * current one has finished. Request numbers keep an answer from landing on a deleted item's
 * successor.
 */
#include "browse/tree_icons.h"

#include <iterator>
#include <utility>

#include "browse/item_id_list.h"
#include "browse/shell_worker.h"

namespace {

// Answers go to the window when they are this old, so that the icons of
// the items on screen show together.
constexpr ULONGLONG kBatchMilliseconds = 30;

struct IconAnswer {
    HTREEITEM item;
    std::uint64_t number;
    int icon;
    int openIcon;
};

}  // namespace

// Asks the shell for the icons of some items, one after the other.
class IconLookup : public ShellWorker<IconAnswer> {
  public:
    static std::shared_ptr<IconLookup> Start(std::vector<IconRequest> requests, HWND window,
                                             UINT message) {
        return Launch(
            std::shared_ptr<IconLookup>(new IconLookup(std::move(requests), window, message)));
    }

  private:
    IconLookup(std::vector<IconRequest> requests, HWND window, UINT message)
        : ShellWorker(nullptr, nullptr, window, message), requests_(std::move(requests)) {}

    // The bound folder is unused, since each request carries an absolute list; a cancelled lookup
    // stops between items and drops its unpublished batch.
    void Work(IShellFolder*) override {
        std::vector<IconAnswer> batch;
        ULONGLONG published = GetTickCount64();
        for (const IconRequest& request : requests_) {
            if (cancelled()) return;
            batch.push_back(IconAnswer{request.item, request.number,
                                       SystemIconIndex(SHGFI_SMALLICON, request.list.get()),
                                       SystemIconIndex(SHGFI_OPENICON, request.list.get())});
            const ULONGLONG now = GetTickCount64();
            // Example: answers found at 0, 10 and 35 ms go out together at 35 ms, and the clock
            // then restarts from there.
            if (now - published >= kBatchMilliseconds) {
                Publish(batch);
                published = now;
            }
        }
        Publish(batch);
    }

    const std::vector<IconRequest> requests_;
};

TreeIcons::TreeIcons(HWND tree, HWND window, UINT message)
    : tree_(tree), window_(window), message_(message) {}

TreeIcons::~TreeIcons() {
    // Cancelling is enough: the lookup's thread keeps it alive until it ends, and nothing more is
    // posted.
    if (lookup_) lookup_->Cancel();
}

void TreeIcons::Answer(TVITEMW& item, PCIDLIST_ABSOLUTE list) {
    // Only the first query for an item asks; later draws while it waits just get no icon again.
    if (asked_.find(item.hItem) == asked_.end()) {
        ItemIdListPtr copy(ILClone(list));
        if (copy) {
            const std::uint64_t number = ++requests_;
            asked_.emplace(item.hItem, number);
            queued_.push_back(IconRequest{item.hItem, number, std::move(copy)});
            // Does nothing while a lookup runs; the queue then waits for OnWorkDone.
            StartLookup();
        }
    }
    // Nothing is drawn until the icons are known.
    if (item.mask & TVIF_IMAGE) item.iImage = I_IMAGENONE;
    if (item.mask & TVIF_SELECTEDIMAGE) item.iSelectedImage = I_IMAGENONE;
}

void TreeIcons::OnWorkDone() {
    if (!lookup_) return;
    for (const IconAnswer& answer : lookup_->Take()) {
        const auto asked = asked_.find(answer.item);
        // A missing entry or another number means the item was deleted, perhaps with its handle
        // reused by an item asked about later.
        if (asked == asked_.end() || asked->second != answer.number) continue;  // deleted
        asked_.erase(asked);
        SetIcons(answer.item, answer.icon, answer.openIcon);
    }
    if (!lookup_->finished()) return;
    lookup_.reset();
    // What the lookup could not answer (out of memory) is given up.
    ForgetAnswered();
    StartLookup();
}

void TreeIcons::OnItemDeleted(HTREEITEM item) {
    // Nothing was asked, or it is already answered. Only a request not yet handed to a lookup is
    // still in the queue.
    if (asked_.erase(item) == 0) return;
    for (auto it = queued_.begin(); it != queued_.end(); ++it) {
        if (it->item == item) {
            queued_.erase(it);
            break;
        }
    }
}

void TreeIcons::StartLookup() {
    if (lookup_ || queued_.empty()) return;
    std::vector<IconRequest> requests;
    requests.swap(queued_);
    lookupLast_ = requests.back().number;
    lookup_ = IconLookup::Start(std::move(requests), window_, message_);
    if (!lookup_) ForgetAnswered();  // no thread to be had: the items show no icon
}

void TreeIcons::ForgetAnswered() {
    for (auto it = asked_.begin(); it != asked_.end();) {
        // Example: with lookupLast_ at 5 and entries 3 and 7 left, 3 is dropped, and 7 belongs to
        // a later queue and stays.
        it = it->second <= lookupLast_ ? asked_.erase(it) : std::next(it);
    }
}

void TreeIcons::SetIcons(HTREEITEM item, int icon, int openIcon) {
    TVITEMW icons = {};
    icons.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    icons.hItem = item;
    icons.iImage = icon;
    icons.iSelectedImage = openIcon;
    SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&icons));
}
