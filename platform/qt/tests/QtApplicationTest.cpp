/*
 * Checks the Qt application object through the platform interface and looks at the effect on Qt
 * itself. Nearly all tests start with a ScopedQtApplication, which gives them the application
 * object and the platform queue. Posted events, zero-delay timers and the deletion of a closed
 * window happen only when events are processed, so those tests run the loop or pump it before they
 * check. Handles are followed from object to number and back, also after the object is gone.
 */
#include "platform/qt/QtApplication.h"

#include "kernel/ElementHandle.h"
#include "kernel/TWorld.h"
#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/ObjectHandles.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QMainWindow>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// A QObject whose event handler throws, to see where the exception goes.
class ThrowingObject : public QObject
{
protected:
    bool event(QEvent* event) override
    {
        // Only the User event throws; other events reaching the object are handled as usual.
        if (event->type() == QEvent::User)
            throw platform::Exception("zlomená obsluha");
        return QObject::event(event);
    }
};

} // namespace

// With a Czech numeric locale snprintf would write "2,5", so LC_NUMERIC has to stay "C" while
// LC_CTYPE follows the environment. If the start in Czech gives a reason why it failed, the test
// is skipped with that reason.
TEST(QtApplication, NumbersKeepTheDecimalPointUnderACzechEnvironment)
{
    if (const std::string why = testsupport::StartGuiApplicationInCzech(); !why.empty())
        GTEST_SKIP() << why;
    char text[16];
    std::snprintf(text, sizeof text, "%g", 2.5);
    EXPECT_STREQ(text, "2.5");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Qt did take the rest of the environment's locale.
    EXPECT_STRNE(std::setlocale(LC_CTYPE, nullptr), "C");
}

TEST(QtApplication, SettingsMapOntoTheQtApplication)
{
    testsupport::ScopedQtApplication application;
    platform::Application& app = platform::App();
    // The dash lies outside ASCII, so a wrong conversion between UTF-8 and QString would show
    // here.
    app.SetTitle("Ryx – lesy");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString::fromUtf8("Ryx – lesy"));
    EXPECT_EQ(app.GetTitle(), "Ryx – lesy");

    app.SetHintColor(0x0000FF); // red as 0x00BBGGRR
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 0, 0));
    EXPECT_EQ(app.GetHintColor(), 0x0000FF);
    // Setting the default colour brings back the tooltip base of the style's own palette.
    app.SetHintColor(platform::HeadlessApplication::kDefaultHintColor);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
              QApplication::style()->standardPalette().color(QPalette::ToolTipBase));

    app.SetHintPause(1200);
    EXPECT_EQ(app.GetHintPause(), 1200);
    // Qt asks the style for the tooltip delay, so the pause must show up in the style hint and not
    // just in the getter.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1200);
    application->SetHintHidePause(9000);
    EXPECT_EQ(testsupport::SharedGuiApplication().GetToolTipDuration(), 9000);
    app.SetShowHint(false);
    EXPECT_FALSE(testsupport::SharedGuiApplication().GetShowToolTips());
    // Turns the tips back on, since the switch reaches the shared GuiApplication.
    app.SetShowHint(true);

    app.SetHelpFile("Ryx.chm");
    EXPECT_EQ(app.GetHelpFile(), "Ryx.chm");
    EXPECT_EQ(app.GetExeName(), QCoreApplication::applicationFilePath().toStdString());
}

// Three calls give two callbacks: the repeated "Posun mapy" changes nothing, while the empty text
// is a change and is reported.
TEST(QtApplication, HintChangesReachTheCallbackOnce)
{
    testsupport::ScopedQtApplication application;
    std::vector<std::string> hints;
    application->SetHintChanged([&](const std::string& hint) { hints.push_back(hint); });
    application->SetHint("Posun mapy");
    application->SetHint("Posun mapy");
    application->SetHint("");
    EXPECT_EQ(hints, (std::vector<std::string>{"Posun mapy", ""}));
}

// A live object has a positive handle; 0 means there is no main window.
TEST(QtApplication, ApplicationAndMainWindowAreHandlesThatResolve)
{
    testsupport::ScopedQtApplication application;
    const std::int32_t appHandle = application->GetObjectHandle();
    EXPECT_GT(appHandle, 0);
    EXPECT_EQ(platform_qt::ObjectOfHandle(appHandle), QCoreApplication::instance());
    EXPECT_EQ(application->GetMainWindowHandle(), 0);

    auto* window = new QMainWindow();
    // Closing the window then deletes it, but by a deferred delete, which is why the test pumps
    // events after close() before it checks the handle.
    window->setAttribute(Qt::WA_DeleteOnClose);
    application->SetMainWindow(window);
    const std::int32_t windowHandle = application->GetMainWindowHandle();
    EXPECT_GT(windowHandle, 0);
    EXPECT_NE(windowHandle, appHandle);
    EXPECT_EQ(platform_qt::ObjectOfHandle<QMainWindow>(windowHandle), window);
    EXPECT_EQ(platform_qt::ObjectOfHandle<QTimer>(windowHandle), nullptr) << "a handle resolves to its class only";

    window->show();
    window->close();
    testsupport::ProcessEventsUntil([&] { return application->GetMainWindow() == nullptr; });
    EXPECT_EQ(application->GetMainWindowHandle(), 0);
    // A handle kept longer than its window gives null, not a dangling pointer.
    EXPECT_EQ(platform_qt::ObjectOfHandle(windowHandle), nullptr);
}

// The throwing event, a queue message and a zero-delay Terminate all wait before Run starts. The
// event comes first, so the message delivered after it shows that the loop outlived the exception;
// the timer then ends Run.
TEST(QtApplication, AnExceptionInAnEventHandlerReachesTheHookOnceAndTheLoopGoesOn)
{
    testsupport::ScopedQtApplication application;
    std::vector<std::string> seen;
    application->SetExceptionHandler([&](const std::exception& error) { seen.push_back(error.what()); });
    ThrowingObject thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    int delivered = 0;
    application.Queue().SetDispatcher([&](const platform::PostedMessage&) { ++delivered; });
    platform::Queue().Post({1, 0, 0});
    QTimer::singleShot(0, [] { platform::App().Terminate(); });
    application->Run();
    EXPECT_EQ(seen, (std::vector<std::string>{"zlomená obsluha"}));
    EXPECT_EQ(delivered, 1);
}

TEST(QtApplication, ProcessMessagesHandlesQtEventsAndThePlatformQueue)
{
    testsupport::ScopedQtApplication application;
    std::vector<int> order;
    application.Queue().SetDispatcher([&](const platform::PostedMessage& m) { order.push_back(int(m.lParam)); });
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    platform::Queue().Post({1, 0, 1});
    platform::Queue().Post({1, 0, 2});
    // The 2 counts the platform messages alone. Whether the Qt timer also runs within this call is
    // left open, and the last line pumps until it has.
    EXPECT_EQ(platform::App().ProcessMessages(), 2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return timerRan; }));
}

TEST(QtApplication, TheWorldNamesTheApplicationAndItsMainWindowByHandle)
{
    testsupport::ScopedQtApplication application;
    auto world = kernel::MakeElement<TWorld>();
    // The world gives a handle as decimal text, so stoll turns it back into the number to resolve.
    const std::string appText = world->GetPropertyStringByName("Application");
    EXPECT_EQ(platform_qt::ObjectOfHandle(std::stoll(appText)), QCoreApplication::instance());
    EXPECT_EQ(world->GetPropertyStringByName("ApplicMainForm"), "0") << "no main window yet";

    auto* window = new QMainWindow();
    application->SetMainWindow(window);
    const std::string windowText = world->GetPropertyStringByName("ApplicMainForm");
    EXPECT_EQ(platform_qt::ObjectOfHandle<QMainWindow>(std::stoll(windowText)), window);
    EXPECT_EQ(kernel::ElementOfHandle(std::stoll(windowText)), nullptr) << "a window's number names no element";
    // Each property is given the other's value, so a write that got through would change what is
    // read next.
    world->SetPropertyStringByName("ApplicMainForm", appText);
    world->SetPropertyStringByName("Application", windowText);
    EXPECT_EQ(world->GetPropertyStringByName("ApplicMainForm"), windowText) << "read-only";
    EXPECT_EQ(world->GetPropertyStringByName("Application"), appText) << "read-only";
    // Deleted directly, without pumping events: the property must read "0" at once.
    delete window;
    EXPECT_EQ(world->GetPropertyStringByName("ApplicMainForm"), "0");
    EXPECT_EQ(platform_qt::ObjectOfHandle(std::stoll(windowText)), nullptr);
}
