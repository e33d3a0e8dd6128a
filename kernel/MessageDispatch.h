#pragma once

#include "platform/MessageQueue.h"

class TElement;
class TMevraMessage;

namespace kernel {

/**
 * The element-message dispatcher. The world installs it on the application's queue (InstallElementDispatcher,
 * or DispatchElementMessage from its own hook) and names its main tool with SetMainTool; tests install it on a
 * testsupport::ScopedQueue and set a main tool of their own.
 *
 * Delivery: to the receiver's HandleMessage; without a receiver to the main tool, which becomes the receiver;
 * with neither the message is dropped. The message is freed afterwards in every case, also when the handler
 * throws (the exception is swallowed so the message loop goes on), unless the handler took the message over by
 * setting its reference to null.
 */

/// The element that receives messages posted without a receiver; null when there is none. Not owned.
void SetMainTool(TElement* mainTool);
TElement* GetMainTool();

/// True for a posted item that carries an element message (code 32868, wParam 123, a non-null object).
bool IsElementMessage(const platform::PostedMessage& posted);

/// Delivers and frees the element message a posted item carries; answers false (and does nothing) for any other
/// item. `handled` is what the handler receives, so a handler can stop further processing of the item.
bool DispatchElementMessage(const platform::PostedMessage& posted, bool& handled);

/// Delivers a message as described above and frees it. Takes ownership.
void DeliverElementMessage(TMevraMessage* message, bool& handled);

/// Frees the element message of an item that will never be dispatched (a queue dropped at shutdown).
void DiscardElementMessage(const platform::PostedMessage& posted);

/// Makes DispatchElementMessage the queue's dispatcher.
void InstallElementDispatcher(platform::MessageQueue& queue);

} // namespace kernel
