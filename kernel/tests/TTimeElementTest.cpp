/*
 * Checks two polled timers against a fake clock that moves only when a test moves it. The first
 * takes its interval in milliseconds, the second as hours, minutes, seconds and milliseconds in
 * text, and it also measures the span from start to stop. Asking for the alarm changes the timer's
 * state, so the results depend on how often and when a test asks.
 */
#include "kernel/TTimeElement.h"
#include "kernel/TTickElement.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using kernel::MakeElement;
using std::chrono::milliseconds;

namespace {

// Polls the alarm every `step` for `duration` and counts the alarms.
template <class Element>
int CountAlarms(Element& element, platform::ScopedFakeClock& clock, milliseconds step, milliseconds duration)
{
    // The clock moves before each poll, so the first poll comes one step in and the last at the
    // full duration: 3500 ms in steps of 100 gives 35 polls. The clock stays advanced afterwards.
    int alarms = 0;
    for (milliseconds passed{0}; passed < duration; passed += step)
    {
        clock->Advance(step);
        if (element.GetAlarm())
            ++alarms;
    }
    return alarms;
}

} // namespace

TEST(TTickElement, PollingGivesOneAlarmPerElapsedInterval)
{
    platform::ScopedFakeClock clock;
    auto tick = MakeElement<TTickElement>();
    tick->SetInterval(1000);
    tick->Reset();
    EXPECT_EQ(tick->GetStartTick(), clock->TickCount());
    EXPECT_FALSE(tick->GetAlarm());
    // Alarms once more than a second has passed: at 1.1 s, 2.2 s and 3.3 s of 3.5 s.
    EXPECT_EQ(CountAlarms(*tick, clock, milliseconds(100), milliseconds(3500)), 3);

    // Exactly one interval is not yet more than one.
    tick->Reset();
    clock->Advance(milliseconds(1000));
    EXPECT_FALSE(tick->GetAlarm());
    clock->Advance(milliseconds(1));
    EXPECT_TRUE(tick->GetAlarm());
}

TEST(TTickElement, PauseSilencesTheAlarmUntilReset)
{
    platform::ScopedFakeClock clock;
    auto tick = MakeElement<TTickElement>();
    tick->SetInterval(1000);
    tick->Reset();
    tick->SetPause(true);
    // Five seconds would bring several alarms from a running timer of one second.
    EXPECT_EQ(CountAlarms(*tick, clock, milliseconds(100), milliseconds(5000)), 0);
    tick->Reset();
    EXPECT_FALSE(tick->GetPause());
    // Reset both lifts the pause and starts measuring anew: the alarm comes at 1.1 s and the next
    // would need 2.2 s.
    EXPECT_EQ(CountAlarms(*tick, clock, milliseconds(100), milliseconds(1500)), 1);
}

TEST(TTickElement, IntervalIsAnUnsigned32BitProperty)
{
    platform::ScopedFakeClock clock;
    auto tick = MakeElement<TTickElement>();
    // The text -1 wraps to the largest 32-bit value, 4294967295, and reads back as that number.
    tick->SetPropertyStringByName("Interval", "-1");
    EXPECT_EQ(tick->GetInterval(), 4294967295u);
    EXPECT_EQ(tick->GetPropertyStringByName("Interval"), "4294967295");
    tick->SetPropertyStringByName("Interval", "250");
    EXPECT_EQ(tick->GetInterval(), 250u);
    tick->Reset();
    clock->Advance(milliseconds(251));
    EXPECT_EQ(tick->GetPropertyStringByName("Alarm"), "True");
}

TEST(TTimeElement, IntervalTextIsHoursMinutesSecondsAndMilliseconds)
{
    struct Row
    {
        const char* text;
        const char* interval;
    };
    // Fields count from the right, so "45" is seconds and "9:8:7:6" loses its first field. The
    // part after the dot is a count of milliseconds, not a fraction: ".5" after the seconds means
    // 5 ms. A field out of range, such as 25 hours or 60 seconds, clears the whole interval, and a
    // dollar sign marks a hexadecimal number.
    const Row rows[] = {
        {"45", "0:0:45.0"},
        {"2:10", "0:2:10.0"},
        {"1:30:15.5", "1:30:15.5"},
        {"1:30:15.250", "1:30:15.250"},
        {" 1 : 2 : 3 ", "1:2:3.0"},
        {"9:8:7:6", "8:7:6.0"},
        {"25:00:00", "0:0:0.0"},
        {"0:60", "0:0:0.0"},
        {"0:0:1.1000", "0:0:0.0"},
        {"23:59:59.999", "23:59:59.999"},
        {"1:x:5", "1:0:0.0"},
        {"x", "0:0:0.0"},
        {"", "0:0:0.0"},
        {".5", "0:0:0.0"},
        {"-1:0:0", "0:0:0.0"},
        {"$10", "0:0:16.0"},
    };
    auto timer = MakeElement<TTimeElement>();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // A known non-zero interval is set first, so a zero result must come from the row's text
        // and not from an earlier value.
        timer->SetInterval("1:1:1");
        timer->SetInterval(row.text);
        EXPECT_EQ(timer->GetInterval(), row.interval);
    }
}

TEST(TTimeElement, AlarmComparesTheTimeSinceThePreviousQuery)
{
    platform::ScopedFakeClock clock;
    auto timer = MakeElement<TTimeElement>();
    timer->SetPropertyStringByName("Interval", "0:0:1");
    timer->SetStart(true);
    // Each query moves the mark, even one without an alarm. Polled every 500 ms, a one-second
    // timer therefore never sees more than 500 ms and stays silent for 20 seconds.
    EXPECT_EQ(CountAlarms(*timer, clock, milliseconds(500), milliseconds(20000)), 0);
    clock->Advance(milliseconds(2000));
    EXPECT_TRUE(timer->GetAlarm());
    EXPECT_FALSE(timer->GetAlarm());

    // Start and Stop also set the mark the next query measures from.
    clock->Advance(milliseconds(5000));
    timer->SetStop(true);
    // Stop moved the mark, so the query sees 500 ms and not 5500.
    clock->Advance(milliseconds(500));
    EXPECT_FALSE(timer->GetAlarm());
}

TEST(TTimeElement, MultiAlarmCountsMissedPeriods)
{
    platform::ScopedFakeClock clock;
    auto timer = MakeElement<TTimeElement>();
    timer->SetInterval("1");
    timer->SetMultiAlarm(true);
    timer->SetStart(true);
    clock->Advance(milliseconds(3400));
    EXPECT_TRUE(timer->GetAlarm());
    EXPECT_EQ(timer->GetAlarmCount(), 2); // three periods, one of them this alarm
    clock->Advance(milliseconds(2500));
    EXPECT_TRUE(timer->GetAlarm());
    EXPECT_EQ(timer->GetAlarmCount(), 3); // 2.5 periods round to 2, halves to even
    clock->Advance(milliseconds(1500));
    EXPECT_TRUE(timer->GetAlarm());
    // 1.5 periods round to the even 2; one is this alarm and one was missed, so the count goes
    // from 3 to 4.
    EXPECT_EQ(timer->GetAlarmCount(), 4);

    // Start set to false keeps the count; only a real start clears it.
    timer->SetStart(false);
    EXPECT_EQ(timer->GetAlarmCount(), 4);
    timer->SetStart(true);
    EXPECT_EQ(timer->GetAlarmCount(), 0);

    // A zero interval alarms at every later query and misses nothing.
    timer->SetInterval("0");
    clock->Advance(milliseconds(10));
    EXPECT_TRUE(timer->GetAlarm());
    EXPECT_EQ(timer->GetAlarmCount(), 0);
}

TEST(TTimeElement, TimeStrShowsTheSpanFromStartToStop)
{
    platform::ScopedFakeClock clock;
    auto timer = MakeElement<TTimeElement>();
    EXPECT_EQ(timer->GetTimeStr(), "0:0:0.0");
    struct Row
    {
        milliseconds span;
        const char* text;
    };
    // Fields are not padded, so 7 ms shows as ".7", and hours run on past 24 instead of turning
    // into days.
    const Row rows[] = {{milliseconds(1250), "0:0:1.250"},
                        {milliseconds(5 * 60000 + 3000 + 7), "0:5:3.7"},
                        {milliseconds(26 * 3600000LL + 1), "26:0:0.1"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        timer->SetStart(true);
        clock->Advance(row.span);
        timer->SetStop(false);
        // A false Stop sets no end, so the span reads as zero. From the second row on, this also
        // shows that a new start discards the previous stop.
        EXPECT_EQ(timer->GetTimeStr(), "0:0:0.0");
        timer->SetPropertyStringByName("Stop", "True");
        EXPECT_EQ(timer->GetPropertyStringByName("TimeStr"), row.text);
    }
}

TEST(TTimeElement, SpansOverMidnightAndAClockPutBack)
{
    platform::ScopedFakeClock clock;
    clock->SetNow(*platform::FromLocalDateTime({2024, 3, 5, 23, 59, 59, 500}));
    auto timer = MakeElement<TTimeElement>();
    timer->SetInterval("0:0:1");
    timer->SetStart(true);
    // The clock goes from 23:59:59.500 to 00:00:01.500 the next day. The span must come from the
    // full date and time, as the time of day alone would run backwards.
    clock->Advance(milliseconds(2000));
    timer->SetStop(true);
    EXPECT_EQ(timer->GetTimeStr(), "0:0:2.0");
    clock->Advance(milliseconds(1500));
    EXPECT_TRUE(timer->GetAlarm());

    // Puts the clock back by about twelve hours, before both the mark and the start. The negative
    // time gives no alarm and a span of zero.
    clock->SetNow(*platform::FromLocalDateTime({2024, 3, 5, 12, 0, 0, 0}));
    EXPECT_FALSE(timer->GetAlarm());
    timer->SetStop(true);
    EXPECT_EQ(timer->GetTimeStr(), "0:0:0.0");
}
