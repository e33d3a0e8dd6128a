/*
 * Converts between instants and local calendar fields, and holds the process's current clock in
 * one slot. CurrentClock reads the slot; InstallClock swaps its content and hands the old clock to
 * the caller, which ScopedFakeClock keeps until its destructor puts it back. The slot has no lock,
 * so a swap must not overlap its use on another thread.
 */
#include "platform/Clock.h"

#include <ctime>

namespace platform {

namespace {

std::unique_ptr<Clock>& ClockSlot()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

LocalDateTime ToLocalDateTime(WallTime time)
{
    // Rounding down rather than towards zero keeps the milliseconds at 0 to 999 before 1970 too: 1
    // ms before the epoch gives second -1 and 999 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    std::tm parts{};
    ::localtime_r(&whole, &parts);
    LocalDateTime local;
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    // A leap second becomes 59, the highest second FromLocalDateTime accepts.
    local.second = parts.tm_sec == 60 ? 59 : parts.tm_sec;
    local.millisecond = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time - seconds).count());
    return local;
}

std::optional<WallTime> FromLocalDateTime(const LocalDateTime& local)
{
    // The month is tested before the day, because DaysInMonth indexes its table with it.
    if (local.year < 1 || local.year > 9999 || local.month < 1 || local.month > 12 || local.day < 1 ||
        local.day > DaysInMonth(local.year, local.month) || local.hour < 0 || local.hour > 23 || local.minute < 0 ||
        local.minute > 59 || local.second < 0 || local.second > 59 || local.millisecond < 0 || local.millisecond > 999)
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    // Lets mktime work out whether summer time applies.
    parts.tm_isdst = -1;
    const std::time_t whole = std::mktime(&parts);
    // -1 is also the valid instant one second before the epoch, which falls in 1969 or 1970
    // depending on the zone, so it counts as failure only in other years.
    if (whole == static_cast<std::time_t>(-1) && !(local.year == 1969 || local.year == 1970))
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(whole) + std::chrono::milliseconds(local.millisecond);
}

std::uint64_t SystemClock::TickCount() const
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

WallTime SystemClock::Now() const
{
    return std::chrono::system_clock::now();
}

FakeClock::FakeClock(WallTime now, std::uint64_t tickCount)
    : m_tickCount(tickCount), m_now(now.time_since_epoch().count())
{
}

void FakeClock::Advance(std::chrono::milliseconds step)
{
    if (step.count() < 0)
        return;
    m_tickCount.fetch_add(static_cast<std::uint64_t>(step.count()));
    m_now.fetch_add(std::chrono::duration_cast<WallTime::duration>(step).count());
}

Clock& CurrentClock()
{
    return *ClockSlot();
}

std::unique_ptr<Clock> InstallClock(std::unique_ptr<Clock> clock)
{
    if (!clock)
        clock = std::make_unique<SystemClock>();
    std::swap(clock, ClockSlot());
    return clock;
}

ScopedFakeClock::ScopedFakeClock(WallTime now, std::uint64_t tickCount)
{
    auto clock = std::make_unique<FakeClock>(now, tickCount);
    // Taken before the move, which leaves the local pointer empty.
    m_clock = clock.get();
    m_previous = InstallClock(std::move(clock));
}

ScopedFakeClock::~ScopedFakeClock()
{
    // The fake clock handed back is destroyed here, so nested scopes must end in reverse order.
    InstallClock(std::move(m_previous));
}

} // namespace platform
