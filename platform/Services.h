#pragma once

#include <memory>

namespace platform {

class Application;
class MessageQueue;
class Notifier;

/**
 * The platform services, chosen once at start. Until the program installs its own (the Qt ones in the shell),
 * headless implementations answer. Install from the main thread before other threads start.
 */
MessageQueue& Queue();
Notifier& Notify();
/// The application object (title, hints, main loop, handler of unhandled exceptions).
Application& App();

/// Installs a service and returns the previous one (so a test can put it back). Null restores the headless one.
std::unique_ptr<MessageQueue> InstallQueue(std::unique_ptr<MessageQueue> queue);
std::unique_ptr<Notifier> InstallNotifier(std::unique_ptr<Notifier> notifier);
std::unique_ptr<Application> InstallApplication(std::unique_ptr<Application> application);

} // namespace platform
