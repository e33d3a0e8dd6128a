#include "platform/CancelRequest.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace platform {

namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> g_cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Set before other threads start, read by any thread; the rest is touched only on the poll's own thread.
UserInputPoll g_poll = nullptr;
std::thread::id g_pollThread;
std::chrono::steady_clock::time_point g_lastPoll;
bool g_polling = false;

extern "C" void OnInterrupt(int)
{
    g_cancelRequested.store(true, std::memory_order_relaxed);
}

} // namespace

void RequestCancel() noexcept
{
    g_cancelRequested.store(true, std::memory_order_relaxed);
}

bool CancelRequested() noexcept
{
    return g_cancelRequested.load(std::memory_order_relaxed);
}

void ClearCancelRequest() noexcept
{
    g_cancelRequested.store(false, std::memory_order_relaxed);
}

void SetUserInputPoll(UserInputPoll poll)
{
    g_poll = poll;
    g_pollThread = std::this_thread::get_id();
    g_lastPoll = {};
}

bool PollCancelRequest() noexcept
{
    if (g_poll && !g_polling && std::this_thread::get_id() == g_pollThread)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - g_lastPoll >= std::chrono::milliseconds(kUserInputPollMilliseconds))
        {
            g_polling = true;
            try
            {
                g_poll();
            }
            catch (...)
            {
                // The work that polls must not be torn by a window event's failure. Nothing is reported from here:
                // the poll runs inside work of the lowest layer, which has no protocol, and a box would run the
                // very event handling that failed.
            }
            g_polling = false;
            g_lastPoll = std::chrono::steady_clock::now();
        }
    }
    return CancelRequested();
}

void CancelOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

} // namespace platform
