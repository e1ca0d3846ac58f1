// Work on one folder of the shell that may take long (a large folder, a
// slow share) runs on a worker thread, in a COM apartment of its own,
// so that the window never waits for it. What the worker finds reaches the
// window's thread in batches: the worker posts a message to a window
// whenever something waits to be taken, and once more when it has ended;
// the window takes it then. The window can cancel the work at any time;
// nothing found afterwards reaches it.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "browse/shell_memory.h"

// Runs `work` on a thread of the pool, counted by RunningShellWorkers until
// it returns; false when no thread could be started.
bool StartShellThread(std::function<void()> work);
// Shell workers whose thread still runs, in the whole process.
int RunningShellWorkers();

// Binds the folder (null: the desktop) in the calling thread's own
// apartment and hands it to `work`; out of memory ends the work quietly.
void WorkInApartment(PCIDLIST_ABSOLUTE folder, const std::atomic<bool>& cancelled,
                     const std::function<void(IShellFolder*)>& work);

template <typename Item>
class ShellWorker {
  public:
    virtual ~ShellWorker() = default;
    ShellWorker(const ShellWorker&) = delete;
    ShellWorker& operator=(const ShellWorker&) = delete;

    // Stops the worker as soon as it can; nothing arrives any more.
    void Cancel() {
        cancelled_ = true;
        const std::lock_guard<std::mutex> lock(mutex_);
        waiting_.clear();
    }

    // What was found since the last call.
    std::vector<Item> Take() {
        std::vector<Item> items;
        const std::lock_guard<std::mutex> lock(mutex_);
        items.swap(waiting_);
        notified_ = false;
        return items;
    }

    // The worker has ended and everything it found has been taken.
    bool finished() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return ended_ && waiting_.empty();
    }

    // Waits at most `wait` until something waits to be taken or the worker
    // has ended; true when either holds.
    bool WaitForResults(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, wait, [this] { return ended_ || !waiting_.empty(); });
    }

  protected:
    // `folder` (null: the desktop) is copied; `owner` is the window for
    // any user interface of the shell; `window` receives `message`.
    ShellWorker(ItemIdListPtr folder, HWND owner, HWND window, UINT message)
        : folder_(std::move(folder)), owner_(owner), window_(window), message_(message) {}

    // Starts `worker`'s thread, which keeps it alive until it has ended;
    // null when no thread could be started.
    template <typename Worker>
    static std::shared_ptr<Worker> Launch(std::shared_ptr<Worker> worker) {
        std::shared_ptr<ShellWorker> running = worker;
        const bool started = StartShellThread([running]() mutable {
            running->Run();
            // The last owner may be this thread: what the worker holds is
            // freed before the thread counts as ended.
            running.reset();
        });
        return started ? worker : nullptr;
    }

    // The work itself, on the worker's thread, with the folder bound.
    virtual void Work(IShellFolder* folder) = 0;

    PCIDLIST_ABSOLUTE folder() const { return folder_.get(); }
    HWND owner() const { return owner_; }
    bool cancelled() const { return cancelled_; }
    const std::atomic<bool>& cancelFlag() const { return cancelled_; }

    // Hands a batch to the window; `batch` is empty afterwards.
    void Publish(std::vector<Item>& batch) {
        if (batch.empty()) return;
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!cancelled_) {
                std::move(batch.begin(), batch.end(), std::back_inserter(waiting_));
                wake = !notified_;
                notified_ = true;
            }
        }
        batch.clear();
        changed_.notify_all();
        if (wake) Notify();
    }

  private:
    void Run() {
        WorkInApartment(folder_.get(), cancelled_, [this](IShellFolder* folder) { Work(folder); });
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        Notify();
    }

    void Notify() {
        if (!cancelled_) PostMessageW(window_, message_, 0, 0);
    }

    const ItemIdListPtr folder_;
    const HWND owner_;
    const HWND window_;
    const UINT message_;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Item> waiting_;  // guarded by mutex_
    bool notified_ = false;      // guarded by mutex_
    bool ended_ = false;         // guarded by mutex_
};
