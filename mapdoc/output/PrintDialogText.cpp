/*
 * Turns text typed by the user into numbers and page sets, and formats times for the text that
 * ends a print. The scale and overlap readers write to the caller's variable only once the text
 * has been accepted, so a refused text leaves the old value in place. PrintEndText builds on
 * DateTimeText, which takes its second half from TimeOfDayText.
 */
#include "mapdoc/output/PrintDialogText.h"

#include "kernel/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace mapdoc {

bool ReadScaleText(const std::string& text, double& scale)
{
    std::string swapped = text;
    std::replace_if(
        swapped.begin(), swapped.end(), [](char c) { return c == '.' || c == ','; }, kernel::DecimalSeparator);
    double value = 0;
    // The finite test refuses infinity and NaN; zero and negative numbers are not filtered out
    // here.
    if (!kernel::TryStrToFloat(swapped, value) || !std::isfinite(value))
        return false;
    scale = value;
    return true;
}

bool ReadOverlapText(const std::string& text, double& overlap)
{
    std::int64_t millimetres = 0;
    if (!kernel::TryReadWholeNumber(text, 0, 1000000, millimetres))
        return false;
    overlap = static_cast<double>(millimetres) / 1000.0;
    return true;
}

std::set<int> ReadPageList(const std::string& text)
{
    // The set sorts the pages and drops repeats: "3,1,3" gives 1 and 3. An empty text gives an
    // empty set.
    std::set<int> pages;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
    {
        std::int64_t number = 0;
        if (kernel::TryReadWholeNumber(item, 1, 1000000, number))
            pages.insert(static_cast<int>(number));
    }
    return pages;
}

std::string DateTimeText(platform::WallTime time)
{
    const platform::LocalDateTime local = platform::ToLocalDateTime(time);
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d %s", local.day, local.month, local.year, TimeOfDayText(time).c_str());
    return text;
}

std::string TimeOfDayText(platform::WallTime time)
{
    const platform::LocalDateTime local = platform::ToLocalDateTime(time);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", local.hour, local.minute, local.second);
    return text;
}

std::string DurationText(std::chrono::system_clock::duration duration)
{
    // Fractions of a second are cut off and a negative duration counts as zero; 90061 seconds come
    // out as "25:01:01".
    const long long seconds =
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string PrintEndText(platform::WallTime now, const std::string& printerName, const std::string& duration)
{
    // A print to a file names no printer: the line then says where the print went, or only that it ended.
    const std::string where = printerName.empty() ? std::string() : " na \"" + printerName + "\"";
    return DateTimeText(now) + "\r\rUkončen tisk" + where + "\r\rTrvání: " + duration;
}

} // namespace mapdoc
