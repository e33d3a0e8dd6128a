#include "platform/MessageQueue.h"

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
    if (!m_dispatcher)
        return 0;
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
            // A nested pass may already have taken our items; stop at the first one posted after we began.
            if (m_items.empty() || m_items.front().sequence >= passEnd)
                break;
            message = m_items.front().message;
            m_items.pop_front();
        }
        ++delivered;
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
