#include "platform/MessageQueue.h"

#include "platform/SynchronizedCall.h"

#include <algorithm>

namespace platform {

void HeadlessMessageQueue::Post(const PostedMessage& message)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back({m_nextSequence++, message});
    }
    WakeUp();
}

int HeadlessMessageQueue::ProcessMessages()
{
    std::uint64_t passEnd;
    {
        std::lock_guard lock(m_mutex);
        passEnd = m_nextSequence;
    }
    int delivered = 0;
    for (;;)
    {
        PostedMessage message;
        {
            std::lock_guard lock(m_mutex);
            // A nested pass may already have taken our items; stop at the first one posted after we began. Without
            // a dispatcher only synchronised calls are run; the other items stay queued in order.
            auto next = m_items.begin();
            if (!m_dispatcher)
                next = std::find_if(m_items.begin(), m_items.end(),
                                    [](const Item& item) { return IsSynchronizedCall(item.message); });
            if (next == m_items.end() || next->sequence >= passEnd)
                break;
            message = next->message;
            m_items.erase(next);
        }
        ++delivered;
        if (IsSynchronizedCall(message))
        {
            RunSynchronizedCall(message);
            continue;
        }
        // Copy: a handler may install another dispatcher while this one runs.
        Dispatcher dispatcher = m_dispatcher;
        dispatcher(message);
    }
    return delivered;
}

std::size_t HeadlessMessageQueue::PendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

std::deque<PostedMessage> HeadlessMessageQueue::TakePending()
{
    std::lock_guard lock(m_mutex);
    std::deque<PostedMessage> taken;
    for (const Item& item : m_items)
        taken.push_back(item.message);
    m_items.clear();
    return taken;
}

} // namespace platform
