#pragma once

#include "platform/MessageQueue.h"

#include <atomic>
#include <functional>

namespace platform {

/// The posted-item code of a synchronised call (WM_APP + 101); its lParam names the waiting call.
inline constexpr unsigned kSynchronizedCallCode = 32869;

/// True for the queue item of a synchronised call.
bool IsSynchronizedCall(const PostedMessage& message);

/// Runs the synchronised call the item names, if its worker still waits for it; the queue calls this on the main
/// thread in place of its dispatcher. An exception of the call passes to the caller after the worker is released.
void RunSynchronizedCall(const PostedMessage& message);

/**
 * The platform's synchronised call: a worker thread hands a function to the main thread and waits until the main
 * thread has run it. The function goes through the application's posted-message queue (`Queue()`), in order with
 * everything else posted, and runs when the main thread pumps; meanwhile the worker blocks.
 *
 * Cancelling: the main thread must never wait for a worker that waits for the main thread. Whoever stops a worker
 * calls `Cancel()` first (from any thread, also from inside a function the worker handed over): the call the worker
 * waits in returns false at once, a function not yet started never runs, and every later `Call` returns false
 * without posting anything. Then the worker can be joined.
 *
 * One caller per worker. The caller must outlive the worker's calls (join the worker before destroying it).
 */
class SynchronizedCaller
{
public:
    SynchronizedCaller();
    ~SynchronizedCaller();
    SynchronizedCaller(const SynchronizedCaller&) = delete;
    SynchronizedCaller& operator=(const SynchronizedCaller&) = delete;

    /// Worker thread: runs `function` on the main thread and waits for it. True when it ran to its end; false when
    /// the caller was cancelled before or while it waited (the function then did not run, or, cancelled from inside
    /// itself, had not finished).
    bool Call(std::function<void()> function);
    /// Any thread: releases the waiting call and refuses every later one.
    void Cancel();
    bool Cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace platform
