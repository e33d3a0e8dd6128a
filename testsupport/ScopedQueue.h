#pragma once

#include "platform/MessageQueue.h"
#include "platform/Services.h"

#include <memory>

namespace testsupport {

/** Installs a fresh headless message queue for one scope and puts the previous queue back. */
class ScopedQueue
{
public:
    ScopedQueue()
    {
        auto queue = std::make_unique<platform::HeadlessMessageQueue>();
        m_queue = queue.get();
        m_previous = platform::InstallQueue(std::move(queue));
    }
    ~ScopedQueue() { platform::InstallQueue(std::move(m_previous)); }
    ScopedQueue(const ScopedQueue&) = delete;
    ScopedQueue& operator=(const ScopedQueue&) = delete;

    platform::HeadlessMessageQueue& operator*() { return *m_queue; }
    platform::HeadlessMessageQueue* operator->() { return m_queue; }

private:
    platform::HeadlessMessageQueue* m_queue;
    std::unique_ptr<platform::MessageQueue> m_previous;
};

} // namespace testsupport
