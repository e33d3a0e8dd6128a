#pragma once

#include <QEvent>
#include <QObject>

#include <atomic>
#include <cstdint>

namespace platform {
class MessageQueue;
}

namespace platform_qt {

/**
 * Delivers the platform queue on the GUI thread. Attached to a queue, it sets the queue's wake-up hook: a post
 * from any thread wakes the Qt loop with one custom event (posts that arrive before the loop got to it share
 * that event), and the event runs one pass of the queue (platform::MessageQueue::ProcessMessages, whose FIFO and
 * re-entrancy rules hold). Any Qt loop delivers it, so modal dialogs and nested loops keep delivering.
 *
 * An exception escaping a delivery leaves the event handler (GuiApplication::notify hands it to the application's
 * exception handler); what the pass had not delivered yet gets a new wake-up first.
 *
 * Lives on the GUI thread; detaches from its queue when it dies.
 */
class QueueBridge : public QObject
{
public:
    QueueBridge();
    ~QueueBridge() override;

    /// Takes the queue's wake-up hook (detaching from the queue attached before) and wakes once when items wait.
    void Attach(platform::MessageQueue& queue);
    void Detach();

    /// Messages delivered by the bridge's passes since it was made.
    std::uint64_t DeliveredCount() const { return m_delivered; }

    /// The custom event type of the wake-up.
    static QEvent::Type WakeUpEventType();

protected:
    bool event(QEvent* event) override;

private:
    /// Thread-safe: posts the wake-up event unless one is already on its way.
    void WakeUp();

    platform::MessageQueue* m_queue = nullptr;
    std::atomic<bool> m_wakePending{false};
    std::uint64_t m_delivered = 0;
};

} // namespace platform_qt
