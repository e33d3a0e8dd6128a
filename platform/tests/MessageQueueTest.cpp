#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::HeadlessMessageQueue;
using platform::PostedMessage;

namespace {

PostedMessage Item(std::intptr_t lParam)
{
    return {platform::kMevraMessageCode, platform::kMevraMessageWParam, lParam};
}

} // namespace

TEST(HeadlessMessageQueue, MevraMessageConstantsAreTheWindowMessage)
{
    EXPECT_EQ(platform::kMevraMessageCode, 0x8000u + 100u); // WM_APP + 100
    EXPECT_EQ(platform::kMevraMessageWParam, 123u);
}

TEST(HeadlessMessageQueue, DeliversInPostOrder)
{
    HeadlessMessageQueue queue;
    std::vector<std::intptr_t> seen;
    queue.SetDispatcher([&](const PostedMessage& m) { seen.push_back(m.lParam); });
    for (int i = 1; i <= 5; ++i)
        queue.Post(Item(i));
    EXPECT_EQ(queue.ProcessMessages(), 5);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(HeadlessMessageQueue, WithoutDispatcherItemsWait)
{
    HeadlessMessageQueue queue;
    queue.Post(Item(1));
    EXPECT_EQ(queue.ProcessMessages(), 0);
    EXPECT_EQ(queue.PendingCount(), 1u);
}

TEST(HeadlessMessageQueue, ItemsPostedDuringAPassWaitForTheNext)
{
    HeadlessMessageQueue queue;
    std::vector<std::intptr_t> seen;
    queue.SetDispatcher([&](const PostedMessage& m) {
        seen.push_back(m.lParam);
        if (m.lParam < 10)
            queue.Post(Item(m.lParam + 10));
    });
    queue.Post(Item(1));
    queue.Post(Item(2));
    EXPECT_EQ(queue.ProcessMessages(), 2);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2}));
    EXPECT_EQ(queue.ProcessMessages(), 2);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2, 11, 12}));
}

TEST(HeadlessMessageQueue, HandlerMayPumpAgain)
{
    HeadlessMessageQueue queue;
    std::vector<std::intptr_t> seen;
    queue.SetDispatcher([&](const PostedMessage& m) {
        seen.push_back(m.lParam);
        if (m.lParam == 1)
        {
            queue.Post(Item(4));
            queue.ProcessMessages(); // delivers 2, 3 and 4 before the outer pass goes on
        }
    });
    queue.Post(Item(1));
    queue.Post(Item(2));
    queue.Post(Item(3));
    queue.ProcessMessages();
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(HeadlessMessageQueue, PostsFromOtherThreadsAllArriveInEachThreadsOrder)
{
    HeadlessMessageQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    int wakeUps = 0;
    std::mutex wakeMutex;
    queue.SetWakeUp([&] {
        std::lock_guard lock(wakeMutex);
        ++wakeUps;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&queue, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.Post(Item(t * kPerThread + i));
        });
    std::vector<int> lastOfThread(kThreads, -1);
    bool ordered = true;
    int delivered = 0;
    queue.SetDispatcher([&](const PostedMessage& m) {
        const int thread = static_cast<int>(m.lParam) / kPerThread;
        const int index = static_cast<int>(m.lParam) % kPerThread;
        ordered = ordered && index > lastOfThread[thread];
        lastOfThread[thread] = index;
        ++delivered;
    });
    while (delivered < kThreads * kPerThread)
    {
        queue.ProcessMessages();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(delivered, kThreads * kPerThread);
    EXPECT_EQ(wakeUps, kThreads * kPerThread);
}

TEST(HeadlessMessageQueue, TakePendingEmptiesWithoutDelivering)
{
    HeadlessMessageQueue queue;
    int delivered = 0;
    queue.SetDispatcher([&](const PostedMessage&) { ++delivered; });
    queue.Post(Item(7));
    queue.Post(Item(8));
    auto taken = queue.TakePending();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].lParam, 7);
    EXPECT_EQ(queue.ProcessMessages(), 0);
    EXPECT_EQ(delivered, 0);
}
