/*
 * Checks how a worker thread gets a function run by the thread that pumps the message queue. Call
 * posts an item and blocks; ProcessMessages on the main thread runs the function and releases the
 * worker, and Cancel releases it early. Each test waits until the worker's item is in the queue
 * before it pumps or cancels, so the order of events is fixed without sleeping. Plain variables
 * shared with the worker are read after the join.
 */
#include "platform/SynchronizedCall.h"

#include "platform/Services.h"
#include "testsupport/ScopedQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using platform::PostedMessage;
using platform::SynchronizedCaller;

/** The scope's queue, with a way to wait (without sleeping) until a worker has posted something. */
class WatchedQueue
{
public:
    WatchedQueue()
    {
        // Posts are counted and not just signalled, so a wait that begins after the post still
        // returns at once.
        m_queue->SetWakeUp([this] {
            std::lock_guard lock(m_mutex);
            ++m_posts;
            m_posted.notify_all();
        });
    }
    /// Blocks until `count` posts have been made in all.
    void WaitForPosts(int count)
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait(lock, [&] { return m_posts >= count; });
    }
    platform::HeadlessMessageQueue& operator*() { return *m_queue; }
    platform::HeadlessMessageQueue* operator->() { return &*m_queue; }

private:
    testsupport::ScopedQueue m_queue;
    std::mutex m_mutex;
    std::condition_variable m_posted;
    int m_posts = 0;
};

PostedMessage Item(std::intptr_t value)
{
    return {platform::kMevraMessageCode, platform::kMevraMessageWParam, value};
}

} // namespace

TEST(SynchronizedCaller, CallRunsOnTheMainThreadInQueueOrderWhileTheWorkerWaits)
{
    WatchedQueue queue;
    std::vector<std::intptr_t> order;
    queue->SetDispatcher([&](const PostedMessage& m) { order.push_back(m.lParam); });
    queue->Post(Item(1));

    SynchronizedCaller caller;
    // Atomic because the main thread reads it while the worker is still running.
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    bool answer = false;
    std::thread worker([&] {
        answer = caller.Call([&] {
            ranOn = std::this_thread::get_id();
            order.push_back(2);
        });
        returned = true;
    });
    // Item 1 was the first post, so the second is the worker's call; item 3 posted now must land
    // behind it.
    queue.WaitForPosts(2);
    queue->Post(Item(3));
    EXPECT_FALSE(returned.load()) << "the worker waits until the main thread has run its call";
    EXPECT_EQ(queue->ProcessMessages(), 3);
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<std::intptr_t>{1, 2, 3}));
}

TEST(SynchronizedCaller, CancelReleasesTheWorkerAndTheCallNeverRuns)
{
    WatchedQueue queue;
    queue->SetDispatcher([](const PostedMessage&) {});
    SynchronizedCaller caller;
    bool ran = false;
    // Starts true, so the false expected below has to come from Call.
    bool answer = true;
    std::thread worker([&] { answer = caller.Call([&] { ran = true; }); });
    queue.WaitForPosts(1);
    caller.Cancel();
    worker.join(); // would never end if the cancel did not release the call
    EXPECT_FALSE(answer);
    queue->ProcessMessages();
    EXPECT_FALSE(ran) << "the item left in the queue finds its worker gone";
    EXPECT_FALSE(caller.Call([&] { ran = true; })) << "later calls are refused at once";
    // A refused call must not post anything, or its item would stay behind in the queue.
    EXPECT_EQ(queue->PendingCount(), 0u);
}

TEST(SynchronizedCaller, CancelFromInsideTheCallLetsTheMainThreadJoinTheWorker)
{
    WatchedQueue queue;
    auto caller = std::make_unique<SynchronizedCaller>();
    // Declared apart from its start because the function run inside the call needs the name to
    // join it. That function runs on the main thread, so the worker does not join itself.
    std::thread worker;
    bool answer = true;
    bool joinedInside = false;
    worker = std::thread([&] {
        answer = caller->Call([&] {
            // A handler that stops its own port: cancel, then join the worker that waits for this very call.
            caller->Cancel();
            // Returns only if Cancel frees the worker while its function is still running. That is
            // also why Call answers false here although the function did its work.
            worker.join();
            joinedInside = true;
        });
    });
    queue.WaitForPosts(1);
    queue->ProcessMessages();
    EXPECT_TRUE(joinedInside);
    EXPECT_FALSE(answer);
    caller.reset();
}

TEST(SynchronizedCaller, RunsWithoutADispatcherAndLeavesOtherItemsInOrder)
{
    WatchedQueue queue;
    queue->Post(Item(7));
    SynchronizedCaller caller;
    bool ran = false;
    std::thread worker([&] { caller.Call([&] { ran = true; }); });
    queue.WaitForPosts(2);
    // The worker's call needs no dispatcher and is the one item counted; the ordinary item has
    // nobody to take it and stays pending.
    EXPECT_EQ(queue->ProcessMessages(), 1);
    worker.join();
    EXPECT_TRUE(ran);
    const auto left = queue->TakePending();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().lParam, 7);
}

TEST(SynchronizedCaller, AnExceptionOfTheCallReachesThePumpAndReleasesTheWorker)
{
    WatchedQueue queue;
    SynchronizedCaller caller;
    bool answer = false;
    std::thread worker([&] { answer = caller.Call([] { throw std::runtime_error("handler failed"); }); });
    queue.WaitForPosts(1);
    // The exception thrown by the worker's function surfaces here, on the pumping thread, and not
    // out of Call.
    EXPECT_THROW(queue->ProcessMessages(), std::runtime_error);
    worker.join();
    EXPECT_TRUE(answer) << "the call ran to its end, by an exception";
}
