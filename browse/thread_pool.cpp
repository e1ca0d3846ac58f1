#include "browse/thread_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Threads beyond this many end when their work is done.
constexpr int kMostWaitingThreads = 8;

class ThreadPool {
  public:
    bool Run(std::function<void()> work) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (waiting_ > 0) {
                // One waiting thread per piece of work handed over.
                --waiting_;
                queue_.push_back(std::move(work));
                wake_.notify_one();
                return true;
            }
        }
        try {
            std::thread([this, first = std::move(work)]() mutable {
                Serve(std::move(first));
            }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    int waiting() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return waiting_;
    }

  private:
    void Serve(std::function<void()> work) {
        for (;;) {
            work();
            work = nullptr;
            std::unique_lock<std::mutex> lock(mutex_);
            if (waiting_ >= kMostWaitingThreads) return;
            ++waiting_;
            wake_.wait(lock, [this] { return !queue_.empty(); });
            work = std::move(queue_.front());
            queue_.pop_front();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;  // guarded by mutex_
    int waiting_ = 0;                          // guarded by mutex_: threads not yet handed work
};

ThreadPool& Pool() {
    // Never destroyed: threads still wait on it while the process ends.
    static ThreadPool* const pool = new ThreadPool;
    return *pool;
}

}  // namespace

bool RunOnPooledThread(std::function<void()> work) {
    return Pool().Run(std::move(work));
}

int PooledThreadsWaiting() {
    return Pool().waiting();
}
