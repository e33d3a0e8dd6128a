/*
 * Checks that nested busy scopes switch the display once on and once off, and that the depth
 * returns to 0 even when an exception leaves the scope. The display is a process-wide callback, so
 * each test puts the previous one back.
 */
#include "platform/BusyCursor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(BusyCursor, OutermostScopeShowsAndHidesOnceAlsoWhenWorkRaises)
{
    std::vector<bool> shown;
    auto previous = platform::InstallBusyCursorDisplay([&](bool busy) { shown.push_back(busy); });
    try
    {
        platform::BusyCursor outer;
        {
            platform::BusyCursor inner;
            EXPECT_EQ(platform::BusyCursorDepth(), 2);
        }
        throw std::runtime_error("work failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
    // Two scopes were opened, but only the outer one reaches the display.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    platform::InstallBusyCursorDisplay(std::move(previous));
}

TEST(BusyCursor, HeadlessShowsNothing)
{
    auto previous = platform::InstallBusyCursorDisplay({});
    {
        platform::BusyCursor busy;
        EXPECT_EQ(platform::BusyCursorDepth(), 1);
    }
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
    platform::InstallBusyCursorDisplay(std::move(previous));
}
