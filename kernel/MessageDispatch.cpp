#include "kernel/MessageDispatch.h"

#include "kernel/HandlerFailures.h"
#include "kernel/PostedReceivers.h"
#include "kernel/TMevraMessage.h"

namespace kernel {

namespace {
TElement* g_mainTool = nullptr;

TMevraMessage* CarriedMessage(const platform::PostedMessage& posted)
{
    return reinterpret_cast<TMevraMessage*>(posted.lParam);
}
} // namespace

void SetMainTool(TElement* mainTool)
{
    g_mainTool = mainTool;
}

TElement* GetMainTool()
{
    return g_mainTool;
}

bool IsElementMessage(const platform::PostedMessage& posted)
{
    return posted.code == platform::kMevraMessageCode && posted.wParam == platform::kMevraMessageWParam &&
           posted.lParam != 0;
}

void DeliverElementMessage(TMevraMessage* message, bool& handled)
{
    const HandlerWork delivery(HandlerWork::Kind::Delivery);
    // The handler works on this reference; one that sets it to null has taken the message over.
    TMevraMessage* held = message;
    try
    {
        if (TElement* receiver = held->GetReceiver())
        {
            // Its receiver was freed while it waited: nobody is left to read it.
            if (!kernel::IsOrphaned(held))
                receiver->HandleMessage(held, handled);
        }
        else if (g_mainTool)
        {
            held->SetReceiver(g_mainTool);
            g_mainTool->HandleMessage(held, handled);
        }
    }
    catch (...)
    {
        // A failing handler must not stop the message loop; its message is freed all the same. Not reported here:
        // element messages are the program's own notices, and a handler whose failure the user must see tells it
        // itself (windows and tools show a handler's failure, owners' failures are shown as they are offered).
    }
    try
    {
        Free(held);
    }
    catch (...)
    {
        // Freeing a delivered message runs its data's destructors: their failure has nobody to answer to (the
        // handler is done), and a report would post another message from the loop that is freeing this one.
    }
}

bool DispatchElementMessage(const platform::PostedMessage& posted, bool& handled)
{
    if (!IsElementMessage(posted))
        return false;
    DeliverElementMessage(CarriedMessage(posted), handled);
    return true;
}

void DiscardElementMessage(const platform::PostedMessage& posted)
{
    if (!IsElementMessage(posted))
        return;
    try
    {
        Free(CarriedMessage(posted));
    }
    catch (...)
    {
        // A message dropped undelivered is freed with nobody to tell: the queue that drops it is being emptied or
        // ended, and a report would post into it again.
    }
}

void InstallElementDispatcher(platform::MessageQueue& queue)
{
    queue.SetDispatcher([](const platform::PostedMessage& posted) {
        bool handled = false;
        DispatchElementMessage(posted, handled);
    });
}

} // namespace kernel
