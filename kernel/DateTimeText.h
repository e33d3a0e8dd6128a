#pragma once

#include "platform/Clock.h"

#include <optional>
#include <string>
#include <string_view>

/**
 * Date-times as the old program kept them: a real number of days since 30 December 1899, midnight, in local time,
 * whose fraction is the time of day (0.5 is noon). Before that day the whole part counts back and the fraction
 * still counts forward from midnight (−1.25 is 29 December 1899, 6:00), as the old date-time type did.
 *
 * As text they use the Czech short formats the old program showed: "d.M.yyyy H:mm:ss", the time left out at
 * midnight exactly. Reading accepts that, a date alone ("5.3.2024", "5.3.24", "5.3." for this year), a time alone
 * ("14:30", "14:30:05.250", on 30 December 1899) and blanks around the numbers ("5. 3. 2024").
 */
namespace kernel {

/// The date-time of a local calendar date and time (fields as given, not checked).
double EncodeDateTime(const platform::LocalDateTime& local);
/// The calendar date and time of a date-time, to the nearest millisecond.
platform::LocalDateTime DecodeDateTime(double dateTime);

/// The local date-time of an instant.
double DateTimeFromWallTime(platform::WallTime time);
/// The instant of a local date-time; nothing when it is no date the calendar has (not finite, before year 1 or
/// after 9999).
std::optional<platform::WallTime> WallTimeFromDateTime(double dateTime);

/// "5.3.2024 14:07:09"; "5.3.2024" at midnight.
std::string DateTimeToStr(double dateTime);
/// Reads a date-time as described above; false (and `dateTime` unchanged) for any other text.
bool TryStrToDateTime(std::string_view text, double& dateTime);

} // namespace kernel
