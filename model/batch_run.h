// Work on many files off the window's thread: one step per file, taken in
// order by one or a few worker threads, so that the window keeps answering
// and painting. Cancel stops the work before any further file; the files
// being worked on are finished first, never left half done.
//
// The workers call `notify` (from their own threads) when steps have ended
// since the owner last took notice, and once more when the work is over;
// the owner typically posts a message to its window there, and calls
// TakeNotice when it handles it, so that a thousand steps post a handful
// of messages, not a thousand.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class BatchRun {
  public:
    using Step = std::function<void(std::size_t index)>;
    using Notify = std::function<void()>;
    // Runs a worker's whole share of the work (its argument) on the worker's
    // thread, inside what the steps need there (a COM apartment, say).
    using Around = std::function<void(const std::function<void()>& work)>;

    // Starts `count` steps on `workers` new threads (steps of different
    // indexes must not disturb each other when there are several). When no
    // thread can be had, the steps run here before Start returns.
    static std::shared_ptr<BatchRun> Start(std::size_t count, Step step, Notify notify,
                                           Around around = nullptr, unsigned workers = 1);

    // Ends the work after the steps under way, and waits for them.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // No step starts after this; those running end as they would.
    void Cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // Steps finished so far, and whether the workers are done: what the
    // steps wrote is then complete and visible to the caller.
    std::size_t done() const { return done_; }
    bool finished() const { return finished_; }
    std::size_t count() const { return count_; }
    // Waits until the workers are done.
    void Wait();

    // The owner has handled a notification: the next step that ends may
    // notify again.
    void TakeNotice() { noticePending_ = false; }

  private:
    BatchRun(std::size_t count, Step step, Notify notify, Around around);
    void Work();
    void Steps();
    void EndOne();

    const std::size_t count_;
    const Step step_;
    const Notify notify_;
    const Around around_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::atomic<unsigned> working_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> noticePending_{false};
    std::vector<std::thread> threads_;
};
