#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

/// The window message the program posts its element messages with (WM_APP + 100).
inline constexpr unsigned kMevraMessageCode = 32868;
/// The wParam that marks a posted element message.
inline constexpr std::uintptr_t kMevraMessageWParam = 123;

/** One posted item: the (message code, wParam, lParam) triple of a window message. */
struct PostedMessage
{
    unsigned code = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

/**
 * The application's posted-message queue: any thread posts, the main thread pumps.
 *
 * `ProcessMessages()` delivers, in FIFO order, the items that were pending when the pass began to the
 * installed dispatcher. A handler may pump again (the nested pass delivers what is pending then, the outer pass
 * goes on with what is left of its own items); items posted while a pass delivers wait for the next pass.
 * Without a dispatcher, items stay queued. Synchronised calls (platform/SynchronizedCall.h) never reach the
 * dispatcher: the pass runs them itself, with or without one.
 */
class MessageQueue
{
public:
    using Dispatcher = std::function<void(const PostedMessage&)>;

    virtual ~MessageQueue() = default;

    /// Thread-safe.
    virtual void Post(const PostedMessage& message) = 0;
    /// Main thread only. Returns the number of items delivered by this pass (nested passes included).
    virtual int ProcessMessages() = 0;
    virtual std::size_t PendingCount() const = 0;

    void SetDispatcher(Dispatcher dispatcher) { m_dispatcher = std::move(dispatcher); }
    const Dispatcher& GetDispatcher() const { return m_dispatcher; }

    /// Called after each post (from the posting thread), so a GUI loop can wake up and pump.
    void SetWakeUp(std::function<void()> wakeUp) { m_wakeUp = std::move(wakeUp); }

protected:
    void WakeUp() const
    {
        if (m_wakeUp)
            m_wakeUp();
    }

    Dispatcher m_dispatcher;
    std::function<void()> m_wakeUp;
};

/** The queue without a window system: a guarded deque that the owner (or a test) drains. */
class HeadlessMessageQueue : public MessageQueue
{
public:
    void Post(const PostedMessage& message) override;
    int ProcessMessages() override;
    std::size_t PendingCount() const override;

    /// Removes every pending item without delivering it and hands them to the caller.
    std::deque<PostedMessage> TakePending();

private:
    struct Item
    {
        std::uint64_t sequence;
        PostedMessage message;
    };

    mutable std::mutex m_mutex;
    std::deque<Item> m_items;
    std::uint64_t m_nextSequence = 0;
};

} // namespace platform
