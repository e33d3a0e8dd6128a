#include "kernel/PostedReceivers.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

struct PostedReceivers
{
    std::mutex mutex;
    /// The waiting messages and their receivers; null once the receiver has been freed.
    std::unordered_map<const TMevraMessage*, const TElement*> receiverOf;
    /// How many waiting messages each receiver has, so that freeing any other element costs one look-up.
    std::unordered_map<const TElement*, int> waiting;
};

PostedReceivers& Record()
{
    static PostedReceivers record;
    return record;
}

void DropWaiting(PostedReceivers& record, const TElement* receiver)
{
    if (!receiver)
        return;
    const auto found = record.waiting.find(receiver);
    if (found != record.waiting.end() && --found->second == 0)
        record.waiting.erase(found);
}

} // namespace

namespace kernel {

namespace detail {

constinit std::atomic<bool> g_messagesWaiting{false};

} // namespace detail

void NotePostedReceiver(const TMevraMessage* message, TElement* receiver)
{
    if (!message || !receiver)
        return;
    PostedReceivers& record = Record();
    const std::lock_guard lock(record.mutex);
    const auto [entry, added] = record.receiverOf.try_emplace(message, receiver);
    if (!added)
    {
        // Posted again after a handler took it over: only the newest receiver counts.
        DropWaiting(record, entry->second);
        entry->second = receiver;
    }
    ++record.waiting[receiver];
    kernel::detail::g_messagesWaiting.store(true, std::memory_order_release);
}

void OrphanMessagesTo(const TElement* element) noexcept
{
    if (!element || !MessagesWaiting())
        return;
    PostedReceivers& record = Record();
    const std::lock_guard lock(record.mutex);
    if (record.waiting.erase(element) == 0)
        return;
    for (auto& [message, receiver] : record.receiverOf)
        if (receiver == element)
            receiver = nullptr;
}

namespace {
int g_worldEnding = 0; // main thread only, as freeing is
} // namespace

WorldEndingScope::WorldEndingScope() noexcept
{
    ++g_worldEnding;
}

WorldEndingScope::~WorldEndingScope()
{
    --g_worldEnding;
}

bool IsOrphaned(const TMevraMessage* message)
{
    if (g_worldEnding > 0)
        return true;
    if (!MessagesWaiting())
        return false;
    PostedReceivers& record = Record();
    const std::lock_guard lock(record.mutex);
    const auto found = record.receiverOf.find(message);
    return found != record.receiverOf.end() && found->second == nullptr;
}

void ForgetPostedMessage(const TMevraMessage* message) noexcept
{
    if (!MessagesWaiting())
        return;
    PostedReceivers& record = Record();
    const std::lock_guard lock(record.mutex);
    const auto found = record.receiverOf.find(message);
    if (found == record.receiverOf.end())
        return;
    DropWaiting(record, found->second);
    record.receiverOf.erase(found);
    if (record.receiverOf.empty())
        kernel::detail::g_messagesWaiting.store(false, std::memory_order_release);
}

} // namespace kernel
