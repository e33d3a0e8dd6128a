/*
 * Answers by comparing thread ids, with a system check standing in until an id is recorded.
 */
#include "kernel/MainThread.h"

#include <atomic>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace kernel {

namespace {

// Written once at start, read from any thread.
std::atomic<bool> g_recorded{false};
std::atomic<std::thread::id> g_mainThread{};

bool IsInitialThread()
{
    // On Linux the initial thread's id equals the process id.
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

} // namespace

void RecordMainThread()
{
    g_mainThread.store(std::this_thread::get_id());
    // Set after the id, so a reader that sees the flag also sees the id.
    g_recorded.store(true);
}

bool IsMainThread()
{
    if (!g_recorded.load())
        return IsInitialThread();
    return g_mainThread.load() == std::this_thread::get_id();
}

} // namespace kernel
