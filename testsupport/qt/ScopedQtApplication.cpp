#include "testsupport/qt/ScopedQtApplication.h"

#include "platform/Services.h"
#include "platform/qt/GuiApplication.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cstdlib>

namespace testsupport {

platform_qt::GuiApplication& SharedGuiApplication()
{
    static int argc = 1;
    static char name[] = "quorda-test";
    static char* argv[] = {name, nullptr};
    static platform_qt::GuiApplication* application = new platform_qt::GuiApplication(argc, argv);
    return *application;
}

std::string StartGuiApplicationInCzech()
{
    if (QCoreApplication::instance())
        return "the application of this process was made before the environment could be set";
    if (!std::setlocale(LC_ALL, "cs_CZ.UTF-8"))
        return "no Czech locale installed (locales-all)";
    std::setlocale(LC_ALL, "C");
    setenv("LC_ALL", "cs_CZ.UTF-8", 1);
    SharedGuiApplication();
    unsetenv("LC_ALL");
    return {};
}

ScopedQtApplication::ScopedQtApplication()
{
    platform_qt::GuiApplication& gui = SharedGuiApplication();
    auto queue = std::make_unique<platform::HeadlessMessageQueue>();
    m_queue = queue.get();
    m_previousQueue = platform::InstallQueue(std::move(queue));
    auto application = std::make_unique<platform_qt::QtApplication>(gui);
    m_application = application.get();
    m_previousApplication = platform::InstallApplication(std::move(application));
}

ScopedQtApplication::~ScopedQtApplication()
{
    // Windows a test left open go first, while the application object they may call still lives.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::processEvents();
    platform::InstallApplication(std::move(m_previousApplication));
    platform::InstallQueue(std::move(m_previousQueue));
}

bool ProcessEventsUntil(const std::function<bool()>& done, int passes)
{
    for (int pass = 0; pass < passes && !done(); ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return done();
}

void WhenModalOpens(std::function<void(QWidget* modal)> action)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

} // namespace testsupport

// Fontconfig keeps parts of its configuration until the process ends, without a way to free them that Qt calls;
// the leak checker of the sanitizer builds is told so, and nothing else.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
