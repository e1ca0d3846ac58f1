/*
 * Counts the pooled threads that run shell work, and runs work in the calling thread's own COM
 * apartment with its folder bound.
 */
#include "browse/shell_worker.h"

#include <new>

#include "browse/item_id_list.h"
#include "browse/thread_pool.h"

namespace {

std::atomic<int> gRunning{0};

}  // namespace

bool StartShellThread(std::function<void()> work) {
    // Counted before the thread is asked for, so a worker that ends at once never drives the count
    // below zero.
    ++gRunning;
    const bool started = RunOnPooledThread([work = std::move(work)]() mutable {
        work();
        work = nullptr;
        --gRunning;
    });
    if (!started) --gRunning;
    return started;
}

int RunningShellWorkers() {
    return gRunning;
}

void WorkInApartment(PCIDLIST_ABSOLUTE folder, const std::atomic<bool>& cancelled,
                     const std::function<void(IShellFolder*)>& work) {
    try {
        const ComApartment com;
        const ComPtr<IShellFolder> bound = BindToFolder(folder);
        if (bound && !cancelled) work(bound.get());
    } catch (const std::bad_alloc&) {
        // Out of memory: what was found so far is all there is.
    }
}
