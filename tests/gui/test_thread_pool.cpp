// The threads that work for the window: work runs off the calling thread,
// a thread that has done its work takes the next one, and work never waits
// behind other work that is still running.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>

#include "browse/thread_pool.h"
#include "gui_harness.h"

namespace {

class Event {
public:
    Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { CloseHandle(handle_); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void Set() const { SetEvent(handle_); }
    bool WaitFor(DWORD milliseconds) const {
        return WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
    }

private:
    HANDLE handle_;
};

// The thread that ran a piece of work, once it has run.
DWORD ThreadThatRuns() {
    const auto thread = std::make_shared<std::atomic<DWORD>>(0);
    const auto done = std::make_shared<Event>();
    if (!RunOnPooledThread([thread, done] {
            *thread = GetCurrentThreadId();
            done->Set();
        }) ||
        !done->WaitFor(5000)) {
        return 0;
    }
    return *thread;
}

TEST(ThreadPool, AThreadThatHasDoneItsWorkTakesTheNext) {
    const DWORD first = ThreadThatRuns();
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, GetCurrentThreadId());
    ASSERT_TRUE(gui_test::PumpUntil([] { return PooledThreadsWaiting() > 0; }));
    EXPECT_EQ(ThreadThatRuns(), first);
}

TEST(ThreadPool, WorkNeverWaitsBehindWorkStillRunning) {
    // The first piece of work ends only once the second has run: with a
    // thread each, both end.
    const auto secondRan = std::make_shared<Event>();
    const auto firstDone = std::make_shared<Event>();
    ASSERT_TRUE(RunOnPooledThread([secondRan, firstDone] {
        secondRan->WaitFor(5000);
        firstDone->Set();
    }));
    ASSERT_TRUE(RunOnPooledThread([secondRan] { secondRan->Set(); }));
    EXPECT_TRUE(secondRan->WaitFor(5000));
    EXPECT_TRUE(firstDone->WaitFor(5000));
}

}  // namespace
