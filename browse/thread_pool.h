// Threads for work that must not hold up the window. A thread that has
// done its work waits for the next, so that work on folders seldom starts
// a thread: under Wine on a busy machine, a newly started thread was seen
// to wait half a minute before it ran, and everything waiting for its work
// waited with it.
#pragma once

#include <functional>

// Runs `work` on a thread that waits for work, or on a new one when none
// waits; false when no thread could be started (`work` is then dropped).
bool RunOnPooledThread(std::function<void()> work);
// Threads that wait for work.
int PooledThreadsWaiting();
