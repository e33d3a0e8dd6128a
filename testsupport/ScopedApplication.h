/*
 * Gives a scope direct access to the concrete headless application through a raw pointer, while
 * ownership passes to the platform's install call.
 */
#pragma once

#include "platform/Application.h"
#include "platform/Services.h"

#include <memory>

namespace testsupport {

/** Installs a fresh headless application object for one scope and puts the previous one back. */
class ScopedApplication
{
public:
    ScopedApplication()
    {
        auto application = std::make_unique<platform::HeadlessApplication>();
        // Taken before the move below, which leaves `application` null.
        m_application = application.get();
        m_previous = platform::InstallApplication(std::move(application));
    }
    // Nested scopes must end in reverse order, as each reinstalls what it found.
    ~ScopedApplication() { platform::InstallApplication(std::move(m_previous)); }
    ScopedApplication(const ScopedApplication&) = delete;
    ScopedApplication& operator=(const ScopedApplication&) = delete;

    platform::HeadlessApplication& operator*() { return *m_application; }
    platform::HeadlessApplication* operator->() { return m_application; }

private:
    platform::HeadlessApplication* m_application;
    // Held here so the replaced application outlives the scope.
    std::unique_ptr<platform::Application> m_previous;
};

} // namespace testsupport
