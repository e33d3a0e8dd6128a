/*
 * Checks how the application object pumps the message queue and what becomes of exceptions thrown
 * by a message handler. Tests install a scoped queue and application, set a dispatcher that
 * records or throws, post items and then call ProcessMessages for a single pass or Run for the
 * whole loop. The difference under test is that ProcessMessages lets an exception through while
 * Run reports it and carries on.
 */
#include "platform/Application.h"

#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/ScopedQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The first two fields are fixed; lParam is the label by which the tests tell messages apart.
platform::PostedMessage Item(std::intptr_t lParam)
{
    return {1, 0, lParam};
}

} // namespace

TEST(Application, ProcessMessagesPumpsThePlatformQueue)
{
    testsupport::ScopedQueue queue;
    testsupport::ScopedApplication application;
    std::vector<std::intptr_t> seen;
    queue->SetDispatcher([&](const platform::PostedMessage& m) { seen.push_back(m.lParam); });
    queue->Post(Item(1));
    queue->Post(Item(2));
    // The answer is the number of messages delivered in the pass.
    EXPECT_EQ(platform::App().ProcessMessages(), 2);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2}));
}

TEST(Application, ProcessMessagesLetsHandlerExceptionsPass)
{
    testsupport::ScopedQueue queue;
    testsupport::ScopedApplication application;
    int handled = 0;
    application->SetExceptionHandler([&](const std::exception&) { ++handled; });
    queue->SetDispatcher([](const platform::PostedMessage&) { throw std::runtime_error("boom"); });
    queue->Post(Item(1));
    EXPECT_THROW(platform::App().ProcessMessages(), std::runtime_error);
    // The handler is installed and still must not be called, since the exception belongs to
    // whoever called ProcessMessages.
    EXPECT_EQ(handled, 0);
}

TEST(Application, RunHandsEscapingExceptionsToTheHandlerAndGoesOn)
{
    testsupport::ScopedQueue queue;
    testsupport::ScopedApplication application;
    std::vector<std::string> caught;
    std::vector<std::intptr_t> seen;
    application->SetExceptionHandler([&](const std::exception& e) { caught.push_back(e.what()); });
    queue->SetDispatcher([&](const platform::PostedMessage& m) {
        seen.push_back(m.lParam);
        if (m.lParam == 2)
            throw std::runtime_error("second failed");
    });
    for (int i = 1; i <= 3; ++i)
        queue->Post(Item(i));
    // Run returns by itself once the queue is empty. Item 2 throws and is reported, and item 3 is
    // still delivered afterwards.
    platform::App().Run();
    EXPECT_EQ(caught, std::vector<std::string>{"second failed"});
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2, 3}));
    EXPECT_EQ(queue->PendingCount(), 0u);
}

TEST(Application, RunEndsWhenNothingCanBeDelivered)
{
    testsupport::ScopedQueue queue; // no dispatcher: the item can never be delivered
    testsupport::ScopedApplication application;
    queue->Post(Item(1));
    // A pass that delivers nothing has to end the loop although an item is waiting, otherwise Run
    // would spin here for ever.
    platform::App().Run();
    EXPECT_EQ(queue->PendingCount(), 1u);
}

TEST(Application, TerminateStopsTheLoopAfterThePass)
{
    testsupport::ScopedQueue queue;
    testsupport::ScopedApplication application;
    int passes = 0;
    queue->SetDispatcher([&](const platform::PostedMessage&) {
        ++passes;
        queue->Post(Item(9)); // would keep the loop busy for ever
        platform::App().Terminate();
    });
    queue->Post(Item(1));
    platform::App().Run();
    // The item posted from inside the dispatcher is not delivered in the same pass, and Terminate
    // prevents the next one, so the count stays at 1.
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(platform::App().Terminated());
}

TEST(Application, WithoutHandlerAnUnhandledExceptionIsShownAsAnError)
{
    testsupport::ScopedApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    platform::App().HandleException(std::runtime_error("Soubor nenalezen"));
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    EXPECT_EQ(notifier->GetShown()[0].text, "Soubor nenalezen");
}

TEST(HeadlessApplication, KnowsTheProgramFileAndKeepsSettings)
{
    testsupport::ScopedApplication application;
    const std::string exe = application->GetExeName();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.front(), '/');
    // Depends on the name of the test program, which must contain "platform_tests".
    EXPECT_NE(exe.find("platform_tests"), std::string::npos);
    EXPECT_TRUE(application->GetShowHint());
    EXPECT_EQ(application->GetHintPause(), 500);
    application->SetTitle("Ryx");
    application->SetHintPause(60000);
    EXPECT_EQ(platform::App().GetTitle(), "Ryx");
    EXPECT_EQ(platform::App().GetHintPause(), 60000);
}
