#pragma once

#include "platform/Application.h"
#include "platform/Services.h"

#include <memory>

namespace testsupport {

/**
 * An application object that counts the passes of its message loop, installed for one scope (the previous one is
 * put back). Stands for the window system's application, whose ProcessMessages also handles window events: code
 * that pumps must reach it, not the queue behind it.
 */
class ScopedCountingApplication
{
public:
    class CountingApplication : public platform::HeadlessApplication
    {
    public:
        int ProcessMessages() override
        {
            ++passes;
            return HeadlessApplication::ProcessMessages();
        }
        int passes = 0;
    };

    ScopedCountingApplication()
    {
        auto application = std::make_unique<CountingApplication>();
        m_application = application.get();
        m_previous = platform::InstallApplication(std::move(application));
    }
    ~ScopedCountingApplication() { platform::InstallApplication(std::move(m_previous)); }
    ScopedCountingApplication(const ScopedCountingApplication&) = delete;
    ScopedCountingApplication& operator=(const ScopedCountingApplication&) = delete;

    CountingApplication* operator->() { return m_application; }

private:
    CountingApplication* m_application;
    std::unique_ptr<platform::Application> m_previous;
};

} // namespace testsupport
