#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

using WallTime = std::chrono::system_clock::time_point;

/// A calendar date and time of day in the local time zone, to the millisecond.
struct LocalDateTime
{
    int year = 0;
    int month = 0; ///< 1-12
    int day = 0;   ///< 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};

/// The local date and time of an instant (milliseconds truncated).
LocalDateTime ToLocalDateTime(WallTime time);

/// The instant of a local date and time; nothing when a field is out of range (month 13, 31 April, hour 24).
/// In the hour the clocks are put back the earlier instant is taken.
std::optional<WallTime> FromLocalDateTime(const LocalDateTime& local);

/**
 * The clock of the program: a millisecond tick count that never goes back (for intervals and alarms; its zero is
 * some moment before the program started) and the wall time (for dates). The program reads it through
 * `CurrentClock()`; tests install a `FakeClock` and move it, so nothing waits for real time.
 */
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::uint64_t TickCount() const = 0;
    virtual WallTime Now() const = 0;
    LocalDateTime LocalNow() const { return ToLocalDateTime(Now()); }
};

/// The system clocks: the monotonic clock and the real-time clock.
class SystemClock : public Clock
{
public:
    std::uint64_t TickCount() const override;
    WallTime Now() const override;
};

/// A clock that moves only when told; safe to read from other threads while the test moves it.
class FakeClock : public Clock
{
public:
    explicit FakeClock(WallTime now = WallTime(std::chrono::seconds(1704067200)), std::uint64_t tickCount = 1000);

    std::uint64_t TickCount() const override { return m_tickCount.load(); }
    WallTime Now() const override { return WallTime(WallTime::duration(m_now.load())); }

    /// Moves the tick count and the wall time on together; a negative step does nothing (ticks never go back).
    void Advance(std::chrono::milliseconds step);
    void SetTickCount(std::uint64_t tickCount) { m_tickCount.store(tickCount); }
    /// Sets the wall time alone (as when the user changes the system time); ticks stay.
    void SetNow(WallTime now) { m_now.store(now.time_since_epoch().count()); }

private:
    std::atomic<std::uint64_t> m_tickCount;
    std::atomic<WallTime::duration::rep> m_now;
};

/// The clock in use; the system clock until another is installed.
Clock& CurrentClock();

/// Installs a clock and returns the previous one; null puts the system clock back. Install from the main thread.
std::unique_ptr<Clock> InstallClock(std::unique_ptr<Clock> clock);

/// For tests: installs a fake clock for the life of the object and puts the previous clock back afterwards.
class ScopedFakeClock
{
public:
    explicit ScopedFakeClock(WallTime now = WallTime(std::chrono::seconds(1704067200)), std::uint64_t tickCount = 1000);
    ~ScopedFakeClock();
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    FakeClock& operator*() const { return *m_clock; }
    FakeClock* operator->() const { return m_clock; }

private:
    FakeClock* m_clock; // owned by the clock slot while installed
    std::unique_ptr<Clock> m_previous;
};

} // namespace platform
