#include "platform/CancelRequest.h"

#include <atomic>
#include <csignal>

namespace platform {

namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> g_cancelRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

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

void CancelOnInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

} // namespace platform
