#include "model/batch_run.h"

#include <system_error>
#include <utility>

BatchRun::BatchRun(std::size_t count, Step step, Notify notify, Around around)
    : count_(count),
      step_(std::move(step)),
      notify_(std::move(notify)),
      around_(std::move(around)) {}

std::shared_ptr<BatchRun> BatchRun::Start(std::size_t count, Step step, Notify notify,
                                          Around around, unsigned workers) {
    std::shared_ptr<BatchRun> run(
        new BatchRun(count, std::move(step), std::move(notify), std::move(around)));
    // Start counts as working until every worker has been started, so that
    // the work cannot be over before the last one begins.
    run->working_ = 1;
    unsigned started = 0;
    for (unsigned i = 0; i < (workers == 0 ? 1 : workers); ++i) {
        ++run->working_;
        try {
            run->threads_.emplace_back([raw = run.get()] { raw->Work(); });
        } catch (const std::system_error&) {
            --run->working_;
            break;
        }
        ++started;
    }
    if (started == 0) {
        // No thread to be had: the work runs here.
        ++run->working_;
        run->Work();
    }
    run->EndOne();
    return run;
}

BatchRun::~BatchRun() {
    Cancel();
    Wait();
}

void BatchRun::Wait() {
    for (std::thread& thread : threads_) {
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }
}

void BatchRun::Work() {
    if (around_) {
        around_([this] { Steps(); });
    } else {
        Steps();
    }
    EndOne();
}

// The last worker to end tells that the work is over.
void BatchRun::EndOne() {
    if (--working_ == 0) {
        finished_ = true;
        if (notify_) notify_();
    }
}

void BatchRun::Steps() {
    while (!cancelled_) {
        const std::size_t index = next_++;
        if (index >= count_) break;
        step_(index);
        ++done_;
        if (!noticePending_.exchange(true) && notify_) notify_();
    }
}
