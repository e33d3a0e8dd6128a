/*
 * Keeps one queue, one notifier and one application object for the process, created together as
 * headless versions on first access. The accessors return references into these slots, and the
 * install functions swap a slot's pointer and hand the old object to the caller. A reference
 * obtained earlier therefore still means the old object and lasts only as long as the caller keeps
 * it.
 */
#include "platform/Services.h"

#include "platform/Application.h"
#include "platform/MessageQueue.h"
#include "platform/Notifier.h"

namespace platform {

namespace {

// The one place that holds the chosen services: the platform layer's equivalent of the application object.
struct ServiceSlots
{
    std::unique_ptr<MessageQueue> queue = std::make_unique<HeadlessMessageQueue>();
    std::unique_ptr<Notifier> notifier = std::make_unique<HeadlessNotifier>();
    std::unique_ptr<Application> application = std::make_unique<HeadlessApplication>();
};

ServiceSlots& Slots()
{
    static ServiceSlots slots;
    return slots;
}

} // namespace

MessageQueue& Queue()
{
    return *Slots().queue;
}

Notifier& Notify()
{
    return *Slots().notifier;
}

Application& App()
{
    return *Slots().application;
}

std::unique_ptr<MessageQueue> InstallQueue(std::unique_ptr<MessageQueue> queue)
{
    // Null is replaced before the swap, since Queue dereferences its slot unchecked.
    if (!queue)
        queue = std::make_unique<HeadlessMessageQueue>();
    std::swap(queue, Slots().queue);
    return queue;
}

std::unique_ptr<Notifier> InstallNotifier(std::unique_ptr<Notifier> notifier)
{
    if (!notifier)
        notifier = std::make_unique<HeadlessNotifier>();
    std::swap(notifier, Slots().notifier);
    return notifier;
}

std::unique_ptr<Application> InstallApplication(std::unique_ptr<Application> application)
{
    if (!application)
        application = std::make_unique<HeadlessApplication>();
    std::swap(application, Slots().application);
    return application;
}

} // namespace platform
