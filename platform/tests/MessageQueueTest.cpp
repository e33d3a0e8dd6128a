/*
 * Tests the message queue that any thread may post to and that one thread empties by calling
 * ProcessMessages. A pass hands the waiting items to the dispatcher in post order and returns how
 * many it delivered. Without a dispatcher items wait, but once more than kWaitingLimit wait, a
 * pass drops the oldest until kKeptAfterDrop are left, gives them to the discarder and writes a
 * protocol line for the first drop only. The tests tell items apart by their lParam, which mostly
 * is the position in the post order.
 */
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using platform::HeadlessMessageQueue;
using platform::PostedMessage;

namespace {

// Code and wParam are the same for every item, so lParam alone identifies it.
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
    // The return value counts deliveries, not waiting items, so it is 0 although one item is
    // there.
    EXPECT_EQ(queue.ProcessMessages(), 0);
    EXPECT_EQ(queue.PendingCount(), 1u);
}

TEST(HeadlessMessageQueue, ItemsPostedDuringAPassWaitForTheNext)
{
    HeadlessMessageQueue queue;
    std::vector<std::intptr_t> seen;
    // Items 1 and 2 post 11 and 12 while the pass runs. The pass covers only what waited when it
    // began, so a handler that keeps posting cannot hold it forever. The test for less than 10
    // stops 11 and 12 from posting further items.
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
    // The outer pass must not hold on to a private batch: if 2 and 3 were already taken out, the
    // inner pass would deliver 4 before them. Once the inner pass has emptied the queue, the outer
    // one has to cope with finding nothing left.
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
    // The wake-up runs once per post on the posting thread, so four threads may call it at the
    // same time and the counter needs the mutex.
    queue.SetWakeUp([&] {
        std::lock_guard lock(wakeMutex);
        ++wakeUps;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&queue, t] {
            // The number carries both thread and position: item 5 of thread 2 is 2 * 2000 + 5 =
            // 4005, and 4005 / 2000 = 2, 4005 % 2000 = 5. Order is required only within one
            // thread, as the threads interleave freely.
            for (int i = 0; i < kPerThread; ++i)
                queue.Post(Item(t * kPerThread + i));
        });
    std::vector<int> lastOfThread(kThreads, -1);
    bool ordered = true;
    int delivered = 0;
    // The dispatcher is called inside ProcessMessages on this thread, so its variables need no
    // lock. It is set before the first pass, so no pass can drop items for want of a dispatcher.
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
    // After the join no wake-up can still be running, so wakeUps is read below without the mutex.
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
    // The caller gets the items in post order and the queue forgets them, so the next pass finds
    // nothing.
    auto taken = queue.TakePending();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].lParam, 7);
    EXPECT_EQ(queue.ProcessMessages(), 0);
    EXPECT_EQ(delivered, 0);
}

namespace {

/// A queue without a dispatcher that records what it drops and the protocol lines it writes.
struct UndeliveredQueue
{
    // Both callbacks capture this, so the object must stay where it was constructed and not be
    // copied or moved.
    UndeliveredQueue()
    {
        queue.SetDiscarder([this](const PostedMessage& m) { dropped.push_back(m.lParam); });
        queue.SetProtocol([this](const std::string& line) { protocol.push_back(line); });
    }
    HeadlessMessageQueue queue;
    std::vector<std::intptr_t> dropped;
    std::vector<std::string> protocol;
};

// Signed copies of the limits, so that they can be compared with lParam without mixing signed and
// unsigned.
constexpr auto kLimit = static_cast<std::intptr_t>(HeadlessMessageQueue::kWaitingLimit);
constexpr auto kKept = static_cast<std::intptr_t>(HeadlessMessageQueue::kKeptAfterDrop);

} // namespace

TEST(HeadlessQueue, WithoutADispatcherTheOldestBeyondTheLimitAreDroppedWithOneProtocolLine)
{
    // One item over the limit already drops kLimit + 1 - kKept items, not just one, and leaves
    // exactly kKept.
    struct Case
    {
        std::intptr_t posted;
        std::intptr_t dropped;
    };
    // Up to the limit everything waits; beyond it the oldest go, down to what is kept after a drop.
    for (const Case& c : {Case{1, 0}, Case{kLimit, 0}, Case{kLimit + 1, kLimit + 1 - kKept},
                          Case{3 * kLimit + 7, 3 * kLimit + 7 - kKept}})
    {
        SCOPED_TRACE(c.posted);
        UndeliveredQueue undelivered;
        HeadlessMessageQueue& queue = undelivered.queue;
        for (std::intptr_t i = 0; i < c.posted; ++i)
            queue.Post(Item(i));
        EXPECT_EQ(queue.ProcessMessages(), 0);
        ASSERT_EQ(static_cast<std::intptr_t>(undelivered.dropped.size()), c.dropped);
        for (std::intptr_t i = 0; i < c.dropped; ++i)
            ASSERT_EQ(undelivered.dropped[static_cast<std::size_t>(i)], i); // the oldest, in post order
        // The single line has to contain the full number dropped, so even 3 * kLimit + 7 items
        // shrink to kKept in one pass.
        ASSERT_EQ(undelivered.protocol.size(), c.dropped > 0 ? 1u : 0u);
        if (c.dropped > 0)
        {
            EXPECT_NE(undelivered.protocol[0].find(std::to_string(c.dropped)), std::string::npos)
                << undelivered.protocol[0];
        }
        EXPECT_EQ(static_cast<std::intptr_t>(queue.PendingCount()), c.posted - c.dropped);
        EXPECT_EQ(static_cast<std::intptr_t>(queue.DroppedCount()), c.dropped);

        // A second pass has nothing more to drop and says nothing.
        EXPECT_EQ(queue.ProcessMessages(), 0);
        EXPECT_EQ(undelivered.protocol.size(), c.dropped > 0 ? 1u : 0u);

        // The kept items are the newest, still in order, for a dispatcher that comes later.
        std::vector<std::intptr_t> seen;
        queue.SetDispatcher([&](const PostedMessage& m) { seen.push_back(m.lParam); });
        EXPECT_EQ(queue.ProcessMessages(), c.posted - c.dropped);
        ASSERT_FALSE(seen.empty());
        // Items are numbered from 0, so the first one kept has the number of dropped items as its
        // value.
        EXPECT_EQ(seen.front(), c.dropped);
        EXPECT_EQ(seen.back(), c.posted - 1);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
}

// The first drop comes with item kLimit + 1. From then on kLimit + 1 - kKept further posts are
// needed before the next one, so most passes drop nothing.
TEST(HeadlessQueue, APumpAfterEachPostDropsInBatchesAndReportsOnlyTheFirst)
{
    UndeliveredQueue undelivered;
    HeadlessMessageQueue& queue = undelivered.queue;
    const std::intptr_t posted = 3 * kLimit;
    std::size_t mostWaiting = 0;
    for (std::intptr_t i = 0; i < posted; ++i)
    {
        queue.Post(Item(i));
        queue.ProcessMessages();
        // Measured after the pass, since between a post and its pass one item more than the limit
        // may wait.
        mostWaiting = std::max(mostWaiting, queue.PendingCount());
    }
    EXPECT_LE(static_cast<std::intptr_t>(mostWaiting), kLimit);
    EXPECT_EQ(undelivered.protocol.size(), 1u);
    // Every item is either dropped, in post order, or still waiting.
    ASSERT_EQ(static_cast<std::intptr_t>(undelivered.dropped.size() + queue.PendingCount()), posted);
    for (std::size_t i = 0; i < undelivered.dropped.size(); ++i)
        ASSERT_EQ(undelivered.dropped[i], static_cast<std::intptr_t>(i));
    // The oldest waiting item follows directly on the last dropped one, so nothing is missing
    // between them.
    EXPECT_EQ(queue.TakePending().front().lParam, static_cast<std::intptr_t>(undelivered.dropped.size()));
}

TEST(HeadlessQueue, WithADispatcherNothingIsDroppedHoweverManyWait)
{
    UndeliveredQueue undelivered;
    HeadlessMessageQueue& queue = undelivered.queue;
    std::intptr_t next = 0;
    bool ordered = true;
    queue.SetDispatcher([&](const PostedMessage& m) { ordered = ordered && m.lParam == next++; });
    // Twice the limit waits at once here; the limit applies only while no dispatcher is set.
    for (std::intptr_t i = 0; i < 2 * kLimit; ++i)
        queue.Post(Item(i));
    EXPECT_EQ(queue.ProcessMessages(), 2 * kLimit);
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(undelivered.dropped.empty());
    EXPECT_TRUE(undelivered.protocol.empty());
}

TEST(HeadlessQueue, WithoutADiscarderDroppedItemsAreOnlyReported)
{
    HeadlessMessageQueue queue;
    std::vector<std::string> protocol;
    queue.SetProtocol([&](const std::string& line) { protocol.push_back(line); });
    // Dropping must work with no discarder to call: kLimit + 2 items shrink to kKept and the line
    // is still written.
    for (std::intptr_t i = 0; i < kLimit + 2; ++i)
        queue.Post(Item(i));
    EXPECT_EQ(queue.ProcessMessages(), 0);
    EXPECT_EQ(protocol.size(), 1u);
    EXPECT_EQ(static_cast<std::intptr_t>(queue.PendingCount()), kKept);
}
