/*
 * Checks the headless timers against a fake clock, so time passes only when a test advances it. A
 * timer fires when its service is asked to look for due timers, either directly through FireDue,
 * which returns how many fired, or through the application's message pump. Advancing the clock
 * alone runs no handler.
 */
#include "platform/Timer.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/ScopedQueue.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Members are destroyed in reverse order, so the timer service goes first and the fake clock last.
struct HeadlessTimers : ::testing::Test
{
    platform::ScopedFakeClock clock;
    testsupport::ScopedQueue queue;
    testsupport::ScopedApplication application;
    platform::HeadlessTimerService service;
};

} // namespace

TEST_F(HeadlessTimers, FireOncePerIntervalAsTheClockMovesAndTheApplicationPumps)
{
    // The pump reaches timers through the installed service, so this test installs one of its own
    // instead of using the fixture's, and puts the previous one back at the end.
    auto previous = platform::InstallTimers(std::make_unique<platform::HeadlessTimerService>());
    auto timer = platform::Timers().CreateTimer();
    int fired = 0;
    timer->SetHandler([&] { ++fired; });
    timer->SetInterval(100);
    timer->SetEnabled(true);
    platform::App().ProcessMessages();
    EXPECT_EQ(fired, 0);
    clock->Advance(99ms);
    platform::App().ProcessMessages();
    EXPECT_EQ(fired, 0);
    clock->Advance(1ms);
    platform::App().ProcessMessages();
    platform::App().ProcessMessages();
    EXPECT_EQ(fired, 1);
    // Several intervals between two pumps still fire once, as coalesced timer messages do.
    clock->Advance(350ms);
    // The clock stands at 450 ms: the marks at 200, 300 and 400 have passed, yet the handler runs
    // once.
    platform::App().ProcessMessages();
    EXPECT_EQ(fired, 2);
    clock->Advance(100ms);
    platform::App().ProcessMessages();
    EXPECT_EQ(fired, 3);
    // Freed while the service that created it is still installed.
    timer.reset();
    platform::InstallTimers(std::move(previous));
}

TEST_F(HeadlessTimers, IntervalZeroAndDisabledTimersNeverFire)
{
    auto zero = service.CreateTimer();
    auto disabled = service.CreateTimer();
    int fired = 0;
    zero->SetHandler([&] { ++fired; });
    disabled->SetHandler([&] { ++fired; });
    zero->SetInterval(0);
    zero->SetEnabled(true);
    // Never enabled, so this also shows that a new timer starts disabled.
    disabled->SetInterval(10);
    for (int i = 0; i < 5; ++i)
    {
        clock->Advance(1000ms);
        EXPECT_EQ(service.FireDue(), 0);
    }
    EXPECT_EQ(fired, 0);
}

TEST_F(HeadlessTimers, EnablingAgainRestartsTheInterval)
{
    auto timer = service.CreateTimer();
    int fired = 0;
    timer->SetHandler([&] { ++fired; });
    timer->SetInterval(100);
    timer->SetEnabled(true);
    clock->Advance(80ms);
    timer->SetEnabled(true);
    // 160 ms have passed since the first enabling but 80 since the second, so nothing is due until
    // the further 20 ms below.
    clock->Advance(80ms);
    service.FireDue();
    EXPECT_EQ(fired, 0);
    clock->Advance(20ms);
    service.FireDue();
    EXPECT_EQ(fired, 1);
}

TEST_F(HeadlessTimers, AHandlerMayFreeAnotherTimer)
{
    auto first = service.CreateTimer();
    auto second = service.CreateTimer();
    int secondFired = 0;
    first->SetHandler([&] { second.reset(); });
    second->SetHandler([&] { ++secondFired; });
    for (auto* timer : {first.get(), second.get()})
    {
        timer->SetInterval(10);
        timer->SetEnabled(true);
    }
    clock->Advance(10ms);
    // Both timers are due at the same moment. The first handler frees the second timer, so the
    // service must not go on to it from a list taken beforehand; one firing is counted.
    EXPECT_EQ(service.FireDue(), 1);
    EXPECT_EQ(secondFired, 0);
}
