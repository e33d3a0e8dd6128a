// Escape in the script window stops the script it runs, even a loop that calls nothing that would let the key in.
#include "outside/explorer/TCommandLineDlg.h"

#include "kernel/KernelPackage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "platform/CancelRequest.h"
#include "platform/MessageQueue.h"
#include "platform/qt/UserCancel.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Members are built in order, so the application exists before the world; both are there before
// the constructor body initializes the packages.
class CancelByEscape : public ::testing::Test
{
protected:
    CancelByEscape()
    {
        Kernel_Initialize();
        Zarvo_Initialize();
        kernel::InstallElementDispatcher(application.Queue());
        World = world;
        platform_qt::InstallUserInputPoll();
        platform::ClearCancelRequest();
    }
    ~CancelByEscape() override
    {
        // The poll and the cancel request outlive the fixture, so both are reset for the next
        // test.
        platform::SetUserInputPoll(nullptr);
        platform::ClearCancelRequest();
        // The exchange clears the member before the world is freed, so nothing running during the
        // free finds the old pointer there.
        kernel::Free(std::exchange(world, nullptr));
        World = nullptr;
    }

    testsupport::ScopedQtApplication application;
    TWorld* world = kernel::NewElement<TWorld>();
};

TEST_F(CancelByEscape, TheScriptWindowAsksForTheCancelAndStaysOpen)
{
    auto* dialog = new TCommandLineDlg;
    dialog->show();
    // The key goes to the editor, not the dialog, so this also checks that Escape is caught while
    // the user is typing.
    QTest::keyClick(dialog->Editor(), Qt::Key_Escape);
    EXPECT_TRUE(platform::CancelRequested());
    EXPECT_TRUE(dialog->isVisible()) << "Escape stops work; the window is closed by its button";
    // Deleted by hand, as a dialog that was never closed does not free itself.
    delete dialog;
}

TEST_F(CancelByEscape, ARunawayScriptOfTheScriptWindowStopsOnEscape)
{
    auto* dialog = new TCommandLineDlg;
    dialog->show();
    // The key waits in the window system's queue, as one the user pressed while the loop runs; the loop's
    // bound only ends the test should the key never arrive.
    QCoreApplication::postEvent(dialog->Editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The call is synchronous: the posted key can only arrive if the running script lets window
    // input in.
    const std::string answer = dialog->RunText("local n = 0 while n < 4e9 do n = n + 1 end return n");
    EXPECT_NE(answer.find("skript přerušen na žádost uživatele"), std::string::npos) << answer;
    EXPECT_FALSE(platform::CancelRequested()) << "the run that honoured the request cleared it";
    EXPECT_TRUE(dialog->isVisible());
    // The window goes on running lines afterwards.
    EXPECT_EQ(dialog->RunText("return 1 + 1"), "2");
    delete dialog;
}

TEST_F(CancelByEscape, WhileAScriptRunsOtherInputWaitsAndThePlatformQueueIsNotDelivered)
{
    auto* dialog = new TCommandLineDlg;
    dialog->show();
    dialog->Editor()->setPlainText("keep");
    bool delivered = false;
    // Replaces the dispatcher installed by the fixture, so a delivered message just sets the flag.
    application.Queue().SetDispatcher([&](const platform::PostedMessage&) { delivered = true; });
    QCoreApplication::postEvent(dialog->Editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    QCoreApplication::postEvent(dialog->Editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    application.Queue().Post({platform::kMevraMessageCode, platform::kMevraMessageWParam, 0});
    // The x is queued ahead of Escape, so its turn has come by the time the loop stops, and the
    // text must still be unchanged.
    dialog->RunText("local n = 0 while n < 4e9 do n = n + 1 end");
    EXPECT_EQ(dialog->Editor()->toPlainText(), "keep") << "a key typed into a busy window is dropped";
    EXPECT_FALSE(delivered) << "posted work waits until the script is done";
    // The message was held back, not lost: the ordinary event loop delivers it once RunText has
    // returned.
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return delivered; }));
    delete dialog;
}

} // namespace
