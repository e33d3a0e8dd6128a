#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <set>
#include <string>

namespace mapdoc {

/// A print scale as the user writes it: a finite number with the program's decimal separator or the other one
/// ("2,5" and "2.5"). False for any other text.
bool ReadScaleText(const std::string& text, double& scale);
/// An overlap in whole millimetres as metres ("5" gives 0.005). False for any other text and for a negative one.
bool ReadOverlapText(const std::string& text, double& overlap);
/// The page numbers of a list such as "2,4" (blanks allowed around them); items that are no number are left out.
std::set<int> ReadPageList(const std::string& text);

/// "d.M.yyyy H:mm:ss" of the local time.
std::string DateTimeText(platform::WallTime time);
/// "H:mm:ss" of the local time.
std::string TimeOfDayText(platform::WallTime time);
/// "H:mm:ss" of a duration (hours go on counting past 24).
std::string DurationText(std::chrono::system_clock::duration duration);
/**
 * The box that ends a print: the date and time, two line breaks, "Ukončen tisk na " with the printer's name in
 * double quotes, two line breaks, "Trvání: " and the duration. Each line break is a single carriage return.
 */
std::string PrintEndText(platform::WallTime now, const std::string& printerName, const std::string& duration);

} // namespace mapdoc
