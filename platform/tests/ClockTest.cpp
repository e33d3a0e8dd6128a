/*
 * Checks the clocks and the conversion between points in time and local calendar fields. A clock
 * has two readings: a tick count that must not go back, and a wall time that may be set to
 * anything. CurrentClock answers the clock installed for the whole process, which a test can
 * replace by a fake one for the length of a scope.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

TEST(FakeClock, MovesOnlyWhenTold)
{
    const WallTime start = WallTime(std::chrono::seconds(1700000000));
    FakeClock clock(start, 500);
    EXPECT_EQ(clock.TickCount(), 500u);
    EXPECT_EQ(clock.Now(), start);

    // Moves both readings: the ticks go from 500 to 1750 and the wall time by the same 1250 ms.
    clock.Advance(1250ms);
    EXPECT_EQ(clock.TickCount(), 1750u);
    EXPECT_EQ(clock.Now(), start + 1250ms);

    clock.Advance(-5000ms); // ticks never go back
    EXPECT_EQ(clock.TickCount(), 1750u);

    clock.SetNow(start - 24h); // the user sets the date back: ticks do not notice
    EXPECT_EQ(clock.Now(), start - 24h);
    EXPECT_EQ(clock.TickCount(), 1750u);
    clock.SetTickCount(0xFFFFFFF0u);
    EXPECT_EQ(clock.TickCount(), 0xFFFFFFF0u);
}

TEST(FakeClock, ScopedClockStandsInForTheSystemClock)
{
    EXPECT_NE(dynamic_cast<SystemClock*>(&CurrentClock()), nullptr);
    {
        ScopedFakeClock fake(WallTime(std::chrono::seconds(1700000000)), 42);
        // Compares addresses, so the installed clock is the fake itself and advancing the fake
        // moves what the rest of the program sees.
        EXPECT_EQ(&CurrentClock(), &*fake);
        EXPECT_EQ(CurrentClock().TickCount(), 42u);
        fake->Advance(1000ms);
        EXPECT_EQ(CurrentClock().TickCount(), 1042u);
        EXPECT_EQ(CurrentClock().LocalNow(), ToLocalDateTime(WallTime(std::chrono::seconds(1700000001))));
    }
    EXPECT_NE(dynamic_cast<SystemClock*>(&CurrentClock()), nullptr);

    std::unique_ptr<Clock> previous = InstallClock(std::make_unique<FakeClock>());
    EXPECT_NE(dynamic_cast<FakeClock*>(&CurrentClock()), nullptr);
    // Passing null brings the system clock back.
    InstallClock(nullptr);
    EXPECT_NE(dynamic_cast<SystemClock*>(&CurrentClock()), nullptr);
}

TEST(SystemClock, TicksNeverGoBackAndNowIsNow)
{
    SystemClock clock;
    std::uint64_t last = clock.TickCount();
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint64_t now = clock.TickCount();
        // Equal readings are allowed, since many calls fall into the same tick.
        EXPECT_GE(now, last);
        last = now;
    }
    const auto difference = clock.Now() - std::chrono::system_clock::now();
    // The two readings are taken one after the other, so a small difference is normal.
    EXPECT_LT(std::chrono::abs(difference), 5s);
}

TEST(LocalDateTime, ConvertsBothWays)
{
    // Noon, so that no change of summer time is near whatever the zone of the machine.
    for (const LocalDateTime local :
         {LocalDateTime{2024, 2, 29, 12, 0, 0, 0}, LocalDateTime{1999, 12, 31, 12, 59, 59, 999},
          LocalDateTime{2038, 1, 19, 12, 14, 8, 1}, LocalDateTime{1970, 1, 1, 12, 0, 0, 500}})
    {
        SCOPED_TRACE(local.year);
        const std::optional<WallTime> time = FromLocalDateTime(local);
        ASSERT_TRUE(time);
        EXPECT_EQ(ToLocalDateTime(*time), local);
        // Goes through the local fields an hour later as well, starting from a point in time this
        // time.
        EXPECT_EQ(*FromLocalDateTime(ToLocalDateTime(*time + 1h)), *time + 1h);
    }
    // 1700000000123 ms leaves 123 ms beyond whole seconds, whatever the time zone.
    EXPECT_EQ(ToLocalDateTime(WallTime(std::chrono::milliseconds(1700000000123))).millisecond, 123);
}

TEST(LocalDateTime, RefusesFieldsOutOfRange)
{
    // Each row has one field out of range. 2023 is no leap year, and 2100 is none either because
    // it divides by 100 but not by 400; 2000 divides by 400, so its 29 February is accepted at the
    // end.
    const LocalDateTime rows[] = {
        {2023, 2, 29, 0, 0, 0, 0}, {2100, 2, 29, 0, 0, 0, 0},   {2024, 4, 31, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},    {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, -1, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},
    };
    for (const LocalDateTime& local : rows)
    {
        SCOPED_TRACE(std::to_string(local.year) + "-" + std::to_string(local.month) + "-" + std::to_string(local.day) +
                     " " + std::to_string(local.hour) + ":" + std::to_string(local.minute) + ":" +
                     std::to_string(local.second) + "." + std::to_string(local.millisecond));
        EXPECT_FALSE(FromLocalDateTime(local));
    }
    EXPECT_TRUE(FromLocalDateTime({2000, 2, 29, 0, 0, 0, 0}));
}
