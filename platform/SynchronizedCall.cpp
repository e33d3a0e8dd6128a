#include "platform/SynchronizedCall.h"

#include "platform/Services.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

enum class CallState
{
    Posted,
    Running,
    Done,
};

/** One call a worker waits for; it lives on the worker's stack while the worker waits. */
struct WaitingCall
{
    std::function<void()> function;
    CallState state = CallState::Posted;
};

/**
 * The calls workers wait for, by number. The queue item carries only the number, so an item whose worker has gone
 * (cancelled) finds nothing and nothing is leaked when a queue is dropped with items still in it.
 */
struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<std::intptr_t, WaitingCall*> calls;
    std::intptr_t nextNumber = 1;
};

Registry& Calls()
{
    static Registry registry;
    return registry;
}

} // namespace

bool IsSynchronizedCall(const PostedMessage& message)
{
    return message.code == kSynchronizedCallCode;
}

void RunSynchronizedCall(const PostedMessage& message)
{
    Registry& registry = Calls();
    std::function<void()> function;
    {
        std::lock_guard lock(registry.mutex);
        const auto found = registry.calls.find(message.lParam);
        if (found == registry.calls.end() || found->second->state != CallState::Posted)
            return;
        found->second->state = CallState::Running;
        // Moved out: a call cancelled from inside itself releases its worker, whose stack then goes.
        function = std::move(found->second->function);
    }
    auto finish = [&registry, number = message.lParam] {
        std::lock_guard lock(registry.mutex);
        if (const auto found = registry.calls.find(number); found != registry.calls.end())
            found->second->state = CallState::Done;
        registry.changed.notify_all();
    };
    try
    {
        function();
    }
    catch (...)
    {
        finish();
        throw;
    }
    finish();
}

SynchronizedCaller::SynchronizedCaller() = default;

SynchronizedCaller::~SynchronizedCaller()
{
    Cancel();
}

bool SynchronizedCaller::Call(std::function<void()> function)
{
    Registry& registry = Calls();
    WaitingCall call{std::move(function)};
    std::intptr_t number = 0;
    {
        std::lock_guard lock(registry.mutex);
        if (m_cancelled.load())
            return false;
        number = registry.nextNumber++;
        registry.calls.emplace(number, &call);
    }
    Queue().Post({kSynchronizedCallCode, 0, number});
    std::unique_lock lock(registry.mutex);
    registry.changed.wait(lock, [&] { return call.state == CallState::Done || m_cancelled.load(); });
    registry.calls.erase(number);
    return call.state == CallState::Done;
}

void SynchronizedCaller::Cancel()
{
    Registry& registry = Calls();
    std::lock_guard lock(registry.mutex);
    m_cancelled.store(true);
    registry.changed.notify_all();
}

} // namespace platform
