/*
 * Tests the delivery of platform messages through a running Qt loop. Each test sets a dispatcher
 * that records or counts what arrives, posts numbered items, and lets Qt process events until the
 * expected ones are there. Between them they cover posts from another thread, a modal dialog,
 * nested pumping, a throwing dispatcher and the sharing of one wake-up event.
 */
#include "platform/qt/QueueBridge.h"

#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The items differ only in lParam, which is how the tests tell them apart.
platform::PostedMessage Item(std::intptr_t lParam)
{
    return {1, 0, lParam};
}

} // namespace

TEST(QtMessageQueue, PostsFromWorkerThreadsArriveInOrderOnTheGuiThread)
{
    testsupport::ScopedQtApplication application;
    std::vector<std::intptr_t> seen;
    std::vector<bool> onGuiThread;
    application.Queue().SetDispatcher([&](const platform::PostedMessage& m) {
        seen.push_back(m.lParam);
        onGuiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });
    constexpr int kCount = 500;
    std::thread worker([] {
        for (int i = 0; i < kCount; ++i)
            platform::Queue().Post(Item(i));
    });
    // All 500 posts are made before the GUI thread starts pumping, so the test checks order and
    // thread, not posting during a delivery.
    worker.join();
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return seen.size() == kCount; }));
    ASSERT_EQ(seen.size(), std::size_t{kCount});
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(std::count(onGuiThread.begin(), onGuiThread.end(), false), 0);
    // Equal to the number of posts only if the bridge's own passes delivered them all.
    EXPECT_EQ(application->GetBridge().DeliveredCount(), std::uint64_t{kCount});
}

TEST(QtMessageQueue, AModalLoopKeepsDelivering)
{
    testsupport::ScopedQtApplication application;
    QDialog dialog;
    std::vector<std::intptr_t> seen;
    application.Queue().SetDispatcher([&](const platform::PostedMessage& m) {
        seen.push_back(m.lParam);
        // Item 2 closes the dialog from within a delivery; if the modal loop did not deliver, exec
        // would not return.
        if (m.lParam == 2)
            dialog.done(QDialog::Accepted);
    });
    // The timer fires once exec is running, so both posts are made inside the modal loop.
    QTimer::singleShot(0, [] {
        platform::Queue().Post(Item(1));
        platform::Queue().Post(Item(2));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << "the modal loop ended from a delivered message";
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2}));
}

TEST(QtMessageQueue, ReentrantPumpingKeepsTheQueueRules)
{
    testsupport::ScopedQtApplication application;
    std::vector<std::intptr_t> seen;
    application.Queue().SetDispatcher([&](const platform::PostedMessage& m) {
        seen.push_back(m.lParam);
        // While 1 is being delivered, 2 and 3 still wait and 10 lines up behind them. The nested
        // call takes all three, and the outer pass must not deliver them again.
        if (m.lParam == 1)
        {
            platform::Queue().Post(Item(10));  // posted during the pass: waits for a later pass
            platform::App().ProcessMessages(); // nested: takes what is pending now (2, 3, 10)
        }
    });
    platform::Queue().Post(Item(1));
    platform::Queue().Post(Item(2));
    platform::Queue().Post(Item(3));
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2, 3, 10}));
}

TEST(QtMessageQueue, AThrowingDeliveryLeavesTheRestForTheNextPass)
{
    testsupport::ScopedQtApplication application;
    int exceptions = 0;
    application->SetExceptionHandler([&](const std::exception&) { ++exceptions; });
    std::vector<std::intptr_t> seen;
    application.Queue().SetDispatcher([&](const platform::PostedMessage& m) {
        seen.push_back(m.lParam);
        // The throw ends the pass with 2 still queued. Both posts shared one wake-up, so 2 arrives
        // only because the bridge posts another before passing the exception on.
        if (m.lParam == 1)
            throw std::runtime_error("obsluha selhala");
    });
    platform::Queue().Post(Item(1));
    platform::Queue().Post(Item(2));
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2}));
    EXPECT_EQ(exceptions, 1);
}

TEST(QtMessageQueue, ManyPostsShareOneWakeUp)
{
    testsupport::ScopedQtApplication application;
    int delivered = 0;
    application.Queue().SetDispatcher([&](const platform::PostedMessage&) { ++delivered; });

    /// Counts the wake-up events that reach the bridge.
    struct WakeCounter : QObject
    {
        int wakes = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == platform_qt::QueueBridge::WakeUpEventType())
                ++wakes;
            // False lets the event go on to the bridge; the filter only counts.
            return false;
        }
    } counter;
    application->GetBridge().installEventFilter(&counter);
    for (int i = 0; i < 100; ++i)
        platform::Queue().Post(Item(i));
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return delivered == 100; }));
    // The loop does not run between the posts, so the first one sets the pending flag and the
    // other 99 find it set.
    EXPECT_EQ(counter.wakes, 1);
}
