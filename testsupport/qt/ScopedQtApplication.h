#pragma once

#include "platform/MessageQueue.h"
#include "platform/qt/QtApplication.h"

#include <functional>
#include <memory>
#include <string>

namespace platform_qt {
class GuiApplication;
}

namespace testsupport {

/// The test process's GuiApplication, made on first use (tests run with QT_QPA_PLATFORM=offscreen) and kept
/// until the process ends: Qt allows one per process.
platform_qt::GuiApplication& SharedGuiApplication();

/// Makes the shared GuiApplication with LC_ALL=cs_CZ.UTF-8 in the environment, as the program starts on a Czech
/// desktop. Answers empty text, or why it could not: the application exists already (it was made by an earlier
/// test of the process), or no Czech locale is installed.
std::string StartGuiApplicationInCzech();

/**
 * For one scope: a fresh headless queue and a fresh QtApplication on the shared GuiApplication, the queue
 * delivered through the Qt loop; both previous services are put back afterwards.
 */
class ScopedQtApplication
{
public:
    ScopedQtApplication();
    ~ScopedQtApplication();
    ScopedQtApplication(const ScopedQtApplication&) = delete;
    ScopedQtApplication& operator=(const ScopedQtApplication&) = delete;

    platform_qt::QtApplication* operator->() { return m_application; }
    platform_qt::QtApplication& operator*() { return *m_application; }
    platform::HeadlessMessageQueue& Queue() { return *m_queue; }

private:
    platform::HeadlessMessageQueue* m_queue;
    platform_qt::QtApplication* m_application;
    std::unique_ptr<platform::MessageQueue> m_previousQueue;
    std::unique_ptr<platform::Application> m_previousApplication;
};

/// Handles Qt events until `done` answers true or `passes` passes have gone by; answers `done()`. Never sleeps:
/// what it waits for must already be on its way (a joined thread's posts, a single-shot timer of 0 ms).
bool ProcessEventsUntil(const std::function<bool()>& done, int passes = 1000);

/// Runs `action` on the active modal widget as soon as one is open (polled by a 0 ms timer from the loop the
/// dialog runs), so a test can answer a modal dialog it is about to open.
void WhenModalOpens(std::function<void(QWidget* modal)> action);

} // namespace testsupport
