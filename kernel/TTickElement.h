#pragma once

#include "kernel/TOwnerElement.h"

#include <cstdint>

/**
 * A polled alarm on the program's millisecond tick count: `Alarm` answers true once per elapsed `Interval`
 * (milliseconds) and false in between and while `Pause` is set. Tools poll it in their loops to do something
 * now and then (pump messages, report progress) without a timer.
 *
 * The ticks are kept in 64 bits, so the alarm keeps working when the old 32-bit tick count would have gone round
 * (after 49.7 days). A new element has never alarmed, so its first poll answers true unless `Reset` was called.
 * Not registered by class name: tools create it directly.
 */
class TTickElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TTickElement)

    std::uint32_t GetInterval() const { return m_interval; }
    void SetInterval(std::uint32_t interval) { m_interval = interval; }
    bool GetPause() const { return m_pause; }
    void SetPause(bool pause) { m_pause = pause; }

    /// The last alarm and the start become now; `Pause` becomes false.
    void Reset();
    /// True when not paused and more than `Interval` ms have passed since the last alarm (or reset); that moment
    /// then becomes the last alarm.
    bool GetAlarm();
    /// The tick count of the last reset.
    std::uint64_t GetStartTick() const { return m_start; }

private:
    std::uint32_t m_interval = 0;
    std::uint64_t m_lastAlarm = 0;
    std::uint64_t m_start = 0;
    bool m_pause = false;
};
