/*
 * Checks the process-wide cancel flag: who sets it, who clears it, and how polling lets user input
 * set it. The flag and the poll function outlive a test, so each test clears them around its work.
 */
#include "platform/CancelRequest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

TEST(CancelRequest, IsSetByInterruptAndClearedByTheWorkThatHonoursIt)
{
    platform::ClearCancelRequest();
    EXPECT_FALSE(platform::CancelRequested());
    platform::RequestCancel();
    EXPECT_TRUE(platform::CancelRequested());
    platform::ClearCancelRequest();

    platform::CancelOnInterrupt();
    std::raise(SIGINT);
    EXPECT_TRUE(platform::CancelRequested());
    platform::ClearCancelRequest();
    // Restores the default action, so a later interrupt ends the test program again.
    std::signal(SIGINT, SIG_DFL);
}

} // namespace

namespace {

int g_polls = 0;

void CountingPoll()
{
    ++g_polls;
    platform::RequestCancel();
}

void ThrowingPoll()
{
    ++g_polls;
    throw std::runtime_error("a window event failed");
}

} // namespace

TEST(CancelRequest, APollLetsTheUsersCancelInAtABoundedRateOnItsOwnThreadOnly)
{
    platform::ClearCancelRequest();
    g_polls = 0;
    platform::SetUserInputPoll(CountingPoll);
    EXPECT_TRUE(platform::PollCancelRequest()) << "the first look polls at once";
    EXPECT_EQ(g_polls, 1);
    platform::ClearCancelRequest();
    // The flag was cleared just before, so true could only come from a second poll.
    EXPECT_FALSE(platform::PollCancelRequest()) << "too soon for another poll";
    EXPECT_EQ(g_polls, 1);

    bool seenElsewhere = true;
    std::thread([&] { seenElsewhere = platform::PollCancelRequest(); }).join();
    EXPECT_FALSE(seenElsewhere);
    EXPECT_EQ(g_polls, 1) << "another thread never runs the window layer's poll";

    platform::SetUserInputPoll(ThrowingPoll);
    // A newly installed poll runs at once, and its exception is swallowed: the answer is simply no
    // cancel.
    EXPECT_FALSE(platform::PollCancelRequest());
    EXPECT_EQ(g_polls, 2);
    platform::SetUserInputPoll(nullptr);
    platform::ClearCancelRequest();
}
