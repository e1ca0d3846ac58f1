#include "model/batch_run.h"

#include <system_error>
#include <utility>

BatchRun::BatchRun(std::size_t count, Step step, Notify notify, Around around)
    : count_(count),
      step_(std::move(step)),
      notify_(std::move(notify)),
      around_(std::move(around)) {}

std::shared_ptr<BatchRun> BatchRun::Start(std::size_t count, Step step, Notify notify,
                                          Around around) {
    std::shared_ptr<BatchRun> run(
        new BatchRun(count, std::move(step), std::move(notify), std::move(around)));
    try {
        run->thread_ = std::thread([raw = run.get()] { raw->Work(); });
    } catch (const std::system_error&) {
        run->Work();
    }
    return run;
}

BatchRun::~BatchRun() {
    Cancel();
    Wait();
}

void BatchRun::Wait() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void BatchRun::Work() {
    if (around_) {
        around_([this] { Steps(); });
    } else {
        Steps();
    }
    finished_ = true;
    if (notify_) notify_();
}

void BatchRun::Steps() {
    for (std::size_t index = 0; index < count_ && !cancelled_; ++index) {
        step_(index);
        ++done_;
        if (!noticePending_.exchange(true) && notify_) notify_();
    }
}
