#pragma once

#include "platform/Application.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace testsupport {

/**
 * Lets a test wait for what worker threads hand to the main thread, without sleeping: it pumps the application and
 * then blocks until the next post to the queue wakes it (the queue's wake-up hook, which the waiter holds for its
 * scope). Worker threads post every result (synchronised calls, messages), so each result wakes the test.
 */
class QueueWaiter
{
public:
    explicit QueueWaiter(platform::MessageQueue& queue) : m_queue(queue)
    {
        m_queue.SetWakeUp([this] {
            std::lock_guard lock(m_mutex);
            ++m_posts;
            m_posted.notify_all();
        });
    }
    ~QueueWaiter() { m_queue.SetWakeUp({}); }
    QueueWaiter(const QueueWaiter&) = delete;
    QueueWaiter& operator=(const QueueWaiter&) = delete;

    /// Pumps until `done` holds; false when `limit` passes first (a failure, never the normal way out, so the
    /// limit is long enough for a loaded machine).
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(120))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            std::uint64_t seen;
            {
                std::lock_guard lock(m_mutex);
                seen = m_posts;
            }
            platform::App().ProcessMessages();
            if (done())
                return true;
            std::unique_lock lock(m_mutex);
            if (!m_posted.wait_until(lock, deadline, [&] { return m_posts != seen; }))
                return done();
        }
    }

    /// Blocks until `count` posts have been made since the waiter was made (without pumping).
    bool WaitForPosts(std::uint64_t count, std::chrono::milliseconds limit = std::chrono::seconds(120))
    {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, limit, [&] { return m_posts >= count; });
    }
    std::uint64_t Posts() const
    {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }

private:
    platform::MessageQueue& m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::uint64_t m_posts = 0;
};

} // namespace testsupport
