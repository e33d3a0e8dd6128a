#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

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
 * Without a dispatcher, items stay queued, up to a bound: a pass without one that finds more waiting drops the
 * oldest (handing each to the discarder, which frees what an item carries); the first drop of a queue writes one
 * protocol line, later ones are only counted.
 * Synchronised calls (platform/SynchronizedCall.h) never reach the dispatcher: the pass runs them itself, with or
 * without one.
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

    /// Frees what a dropped item carries (the poster of allocated items installs it). Thread-safe.
    void SetDiscarder(Dispatcher discarder)
    {
        std::lock_guard lock(m_discarderMutex);
        m_discarder = std::move(discarder);
    }
    bool HasDiscarder() const
    {
        std::lock_guard lock(m_discarderMutex);
        return static_cast<bool>(m_discarder);
    }

    /// Where the line about dropped items goes; standard error unless set (a test listens here).
    void SetProtocol(std::function<void(const std::string&)> protocol) { m_protocol = std::move(protocol); }

    /// Called after each post (from the posting thread), so a GUI loop can wake up and pump.
    void SetWakeUp(std::function<void()> wakeUp) { m_wakeUp = std::move(wakeUp); }

protected:
    void WakeUp() const
    {
        if (m_wakeUp)
            m_wakeUp();
    }

    /// Hands dropped items to the discarder, when there is one.
    void Discard(const std::vector<PostedMessage>& messages) const;
    void WriteProtocol(const std::string& line) const;

    Dispatcher m_dispatcher;
    std::function<void()> m_wakeUp;

private:
    mutable std::mutex m_discarderMutex;
    Dispatcher m_discarder;
    std::function<void(const std::string&)> m_protocol;
};

/**
 * The queue without a window system: guarded deques that the owner (or a test) drains.
 *
 * Synchronised calls wait apart from the other items, so a pass without a dispatcher reaches them without walking
 * past the items that wait for one: a pass costs what it delivers (and drops), whatever is left queued.
 */
class HeadlessMessageQueue : public MessageQueue
{
public:
    /// How many items may wait for a dispatcher. A pass without one that finds more drops the oldest down to half
    /// of it, so that a run posting one item a pass drops in batches, not one item every pass.
    static constexpr std::size_t kWaitingLimit = 10000;
    static constexpr std::size_t kKeptAfterDrop = kWaitingLimit / 2;

    void Post(const PostedMessage& message) override;
    int ProcessMessages() override;
    std::size_t PendingCount() const override;

    /// Removes every pending item without delivering it and hands them to the caller.
    std::deque<PostedMessage> TakePending();
    /// How many items passes without a dispatcher have dropped so far.
    std::size_t DroppedCount() const;

private:
    struct Item
    {
        std::uint64_t sequence;
        PostedMessage message;
    };

    /// The next item of this pass (posted before `passEnd`), taken from the front of its deque.
    bool TakeNext(std::uint64_t passEnd, bool withDispatcher, PostedMessage& message);
    /// Drops the oldest items that wait for a dispatcher when more than the limit wait.
    void DropOverflow();

    mutable std::mutex m_mutex;
    std::deque<Item> m_calls;    ///< synchronised calls
    std::deque<Item> m_messages; ///< every other item
    std::uint64_t m_nextSequence = 0;
    std::size_t m_dropped = 0;
};

} // namespace platform
