#include "platform/CancelRequest.h"

#include <gtest/gtest.h>

#include <csignal>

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
    std::signal(SIGINT, SIG_DFL);
}

} // namespace
