#pragma once

#include <atomic>

class TElement;
class TMevraMessage;

namespace kernel {

/**
 * The receivers of the element messages that wait in the queue. A window may be freed while messages to it are
 * still queued (it closes after printing while its last redraw reports its end); those messages must not reach
 * it, nor another element built later at the same address. Posting notes the receiver, freeing an element
 * orphans the messages waiting for it, and the dispatcher frees an orphaned message unread.
 *
 * Messages are posted from any thread, so the record is guarded; elements are freed on the main thread only.
 */

namespace detail {
/// Set while any message waits for a receiver.
extern std::atomic<bool> g_messagesWaiting;
} // namespace detail

/// Whether any message waits for a receiver: most elements are freed with nothing queued at all, and then
/// OrphanMessagesTo has nothing to do.
inline bool MessagesWaiting() noexcept
{
    return detail::g_messagesWaiting.load(std::memory_order_acquire);
}

/// A message is posted to `receiver` (null: the main tool, which is never orphaned). Any thread.
void NotePostedReceiver(const TMevraMessage* message, TElement* receiver);
/// The element is being freed: the messages still waiting for it are orphaned.
void OrphanMessagesTo(const TElement* element) noexcept;
/// Whether the message's receiver was freed after the message was posted.
bool IsOrphaned(const TMevraMessage* message);
/// The message itself goes: the record forgets it.
void ForgetPostedMessage(const TMevraMessage* message) noexcept;

/**
 * While the program's world frees its children, a message delivered from a clean-up's pump would reach a tool
 * whose world is half gone (the main window's quit request saving the maps of a freed model): every message is
 * then orphaned and freed unread. Nested scopes count.
 */
class WorldEndingScope
{
public:
    WorldEndingScope() noexcept;
    ~WorldEndingScope();
    WorldEndingScope(const WorldEndingScope&) = delete;
    WorldEndingScope& operator=(const WorldEndingScope&) = delete;
};

} // namespace kernel
