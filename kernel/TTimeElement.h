#pragma once

#include "kernel/TOwnerElement.h"
#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <string>

/**
 * A stopwatch with an alarm on the wall clock, driven by scripts through its properties: `Start` and `Stop` take
 * the time, `TimeStr` shows the span between them as "h:m:s.ms" (plain numbers, "0:5:3.7"), and `Alarm` answers
 * whether more than `Interval` has passed since the previous query (or since the start or stop), not since the
 * start. With `MultiAlarm`, `AlarmCount` counts the whole periods that passed unqueried beyond the one an alarm
 * reports.
 *
 * The times are instants, not times of day, so spans over midnight come out right; a span that would be negative
 * (the system clock put back) counts as 0. A new element starts its clock when it is created. Hours are not
 * taken modulo a day in `TimeStr`. `Interval` is written as "h:m:s.ms" (see SetInterval) and holds less than a day.
 */
class TTimeElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TTimeElement)

    using TOwnerElement::Create;
    void Create() override;

    /// The interval as "h:m:s.ms".
    std::string GetInterval() const;
    /**
     * "45" is 45 s, "2:10" two minutes ten seconds, "1:30:15.5" one hour 30 min 15 s and 5 ms (the part after "."
     * is a count of milliseconds). Pieces before the hours are ignored; from the first piece that is no integer on,
     * pieces count 0; a result that is no time of day (hours 24 or more, minutes or seconds 60 or more,
     * milliseconds 1000 or more, a negative part) makes the interval 0.
     */
    void SetInterval(const std::string& text);
    std::int32_t GetAlarmCount() const { return m_alarmCount; }
    bool GetMultiAlarm() const { return m_multiAlarm; }
    void SetMultiAlarm(bool multiAlarm) { m_multiAlarm = multiAlarm; }
    bool GetAlarm();
    /// True: start and mark become now and `AlarmCount` 0. False does nothing.
    void SetStart(bool start);
    /// True: the mark becomes now. False does nothing.
    void SetStop(bool stop);
    /// The span from the start to the mark as "h:m:s.ms".
    std::string GetTimeStr() const;

    std::chrono::milliseconds GetIntervalSpan() const { return m_interval; }

private:
    platform::WallTime m_start{};
    platform::WallTime m_mark{};
    std::chrono::milliseconds m_interval{0};
    std::int32_t m_alarmCount = 0;
    bool m_multiAlarm = false;
};
