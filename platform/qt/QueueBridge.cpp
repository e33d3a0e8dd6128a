/*
 * Turns posts to a platform queue into Qt events, with an atomic flag keeping a second event from
 * being posted while one is on its way.
 */
#include "platform/qt/QueueBridge.h"

#include "platform/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform_qt {

QEvent::Type QueueBridge::WakeUpEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QueueBridge::QueueBridge()
{
    WakeUpEventType();
}

QueueBridge::~QueueBridge()
{
    Detach();
}

void QueueBridge::Attach(platform::MessageQueue& queue)
{
    Detach();
    m_queue = &queue;
    queue.SetWakeUp([this] { WakeUp(); });
    if (queue.PendingCount() > 0)
        WakeUp();
}

void QueueBridge::Detach()
{
    if (m_queue)
        m_queue->SetWakeUp({});
    m_queue = nullptr;
}

void QueueBridge::WakeUp()
{
    // The exchange returns the old value, so of several threads posting at once just one posts the
    // event.
    if (!m_wakePending.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(WakeUpEventType()));
}

bool QueueBridge::event(QEvent* event)
{
    if (event->type() != WakeUpEventType())
        return QObject::event(event);
    // Cleared before the pass: a post made while it delivers wakes the loop again for the next pass.
    m_wakePending.store(false);
    // A wake-up posted before Detach can still arrive after it.
    if (!m_queue)
        return true;
    try
    {
        m_delivered += static_cast<std::uint64_t>(m_queue->ProcessMessages());
    }
    catch (...)
    {
        // The items left may have shared the event now used up, so without a new one they could
        // wait until the next post.
        if (m_queue->PendingCount() > 0)
            WakeUp();
        throw;
    }
    return true;
}

} // namespace platform_qt
