/*
 * Carries posted items from many threads to the pass that delivers them. Post gives each item a
 * rising sequence number and puts it in one of two deques; a pass compares the numbers at both
 * fronts, so the split does not change the order. One mutex guards the deques, the counter and the
 * drop count. It is released before a handler, discarder or wake-up runs, so those may post or
 * pump without a deadlock.
 */
#include "platform/MessageQueue.h"

#include "platform/SynchronizedCall.h"

#include <cstdio>
#include <vector>

namespace platform {

void MessageQueue::Discard(const std::vector<PostedMessage>& messages) const
{
    // Called on a copy outside the lock, so a discarder may itself install another one: the mutex
    // is not recursive.
    Dispatcher discarder;
    {
        std::lock_guard lock(m_discarderMutex);
        discarder = m_discarder;
    }
    if (discarder)
        for (const PostedMessage& message : messages)
            discarder(message);
}

void MessageQueue::WriteProtocol(const std::string& line) const
{
    if (m_protocol)
        m_protocol(line);
    else
        std::fprintf(stderr, "[Protokol] %s\n", line.c_str());
}

void HeadlessMessageQueue::Post(const PostedMessage& message)
{
    {
        std::lock_guard lock(m_mutex);
        (IsSynchronizedCall(message) ? m_calls : m_messages).push_back({m_nextSequence++, message});
    }
    WakeUp();
}

bool HeadlessMessageQueue::TakeNext(std::uint64_t passEnd, bool withDispatcher, PostedMessage& message)
{
    std::lock_guard lock(m_mutex);
    // A nested pass may already have taken our items; stop at the first one posted after we began.
    std::deque<Item>* from = m_calls.empty() ? nullptr : &m_calls;
    // The lower number goes first: with a call numbered 5 and a message numbered 3 at the fronts,
    // the message is taken. Without a dispatcher the messages are not considered.
    if (withDispatcher && !m_messages.empty() && (!from || m_messages.front().sequence < from->front().sequence))
        from = &m_messages;
    // Numbers rise within each deque, so once the chosen front is at or past passEnd, nothing else
    // belongs to this pass.
    if (!from || from->front().sequence >= passEnd)
        return false;
    message = from->front().message;
    from->pop_front();
    return true;
}

void HeadlessMessageQueue::DropOverflow()
{
    std::vector<PostedMessage> dropped;
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_messages.size() <= kWaitingLimit)
            return;
        // With 10001 items waiting, the oldest 5001 go and 5000 stay.
        const auto end = m_messages.end() - static_cast<std::ptrdiff_t>(kKeptAfterDrop);
        dropped.reserve(static_cast<std::size_t>(end - m_messages.begin()));
        for (auto item = m_messages.begin(); item != end; ++item)
            dropped.push_back(item->message);
        m_messages.erase(m_messages.begin(), end);
        // Decided under the lock before the count grows, so only one drop can find it at zero.
        first = m_dropped == 0;
        m_dropped += dropped.size();
    }
    Discard(dropped);
    if (first)
        WriteProtocol("Fronta zpráv nemá příjemce: zahozeno " + std::to_string(dropped.size()) +
                      " nejstarších zpráv; dál se bez dalšího hlášení zahazují ty, kterých čeká víc než " +
                      std::to_string(kWaitingLimit) + ".");
}

int HeadlessMessageQueue::ProcessMessages()
{
    std::uint64_t passEnd;
    {
        std::lock_guard lock(m_mutex);
        // The number the next post will get, hence an exclusive bound for this pass.
        passEnd = m_nextSequence;
    }
    int delivered = 0;
    PostedMessage message;
    // Without a dispatcher only synchronised calls are run; the other items wait in order.
    while (TakeNext(passEnd, static_cast<bool>(m_dispatcher), message))
    {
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
    // Nobody may ever come to deliver them (a headless run): keep the newest, drop the rest.
    if (!m_dispatcher)
        DropOverflow();
    return delivered;
}

std::size_t HeadlessMessageQueue::PendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_calls.size() + m_messages.size();
}

std::size_t HeadlessMessageQueue::DroppedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

// Merges both deques back into posting order. Synchronised calls are handed over too, without
// being run, and the drop count stays as it is.
std::deque<PostedMessage> HeadlessMessageQueue::TakePending()
{
    std::lock_guard lock(m_mutex);
    std::deque<PostedMessage> taken;
    auto call = m_calls.begin();
    auto other = m_messages.begin();
    while (call != m_calls.end() || other != m_messages.end())
    {
        const bool callFirst =
            other == m_messages.end() || (call != m_calls.end() && call->sequence < other->sequence);
        taken.push_back(callFirst ? (call++)->message : (other++)->message);
    }
    m_calls.clear();
    m_messages.clear();
    return taken;
}

} // namespace platform
