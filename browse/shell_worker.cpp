#include "browse/shell_worker.h"

#include <new>
#include <system_error>
#include <thread>

#include "browse/item_id_list.h"

namespace {

std::atomic<int> gRunning{0};

}  // namespace

bool StartShellThread(std::function<void()> work) {
    ++gRunning;
    try {
        std::thread([work = std::move(work)]() mutable {
            work();
            work = nullptr;
            --gRunning;
        }).detach();
    } catch (const std::system_error&) {
        --gRunning;
        return false;
    }
    return true;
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
