// Work on many files off the window's thread: one step per file, in order,
// on a worker thread, so that the window keeps answering and painting.
// Cancel stops the work before the next file; the file being worked on is
// finished first, never left half done.
//
// The worker calls `notify` (from its own thread) when steps have ended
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

class BatchRun {
  public:
    using Step = std::function<void(std::size_t index)>;
    using Notify = std::function<void()>;
    // Runs the whole work (its argument) on the worker thread, inside what
    // the steps need there (a COM apartment for the shell, say).
    using Around = std::function<void(const std::function<void()>& work)>;

    // Starts `count` steps on a new thread. When no thread can be had, the
    // steps run here before Start returns.
    static std::shared_ptr<BatchRun> Start(std::size_t count, Step step, Notify notify,
                                           Around around = nullptr);

    // Ends the work at the end of the current step, and waits for it.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // No step starts after this; the one running ends as it would.
    void Cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // Steps finished so far, and whether the worker is done: what the steps
    // wrote is then complete and visible to the caller.
    std::size_t done() const { return done_; }
    bool finished() const { return finished_; }
    std::size_t count() const { return count_; }
    // Waits until the worker is done.
    void Wait();

    // The owner has handled a notification: the next step that ends may
    // notify again.
    void TakeNotice() { noticePending_ = false; }

  private:
    BatchRun(std::size_t count, Step step, Notify notify, Around around);
    void Work();
    void Steps();

    const std::size_t count_;
    const Step step_;
    const Notify notify_;
    const Around around_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::size_t> done_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> noticePending_{false};
    std::thread thread_;
};
