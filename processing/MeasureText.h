#pragma once

#include "kernel/PictureFormat.h"

#include <string>

namespace processing {

/// A length in metres, an area in square metres or a coordinate as a fault's text gives it to the forester: to the
/// centimetre, two decimal places with the decimal comma. The full float says nothing a survey can measure.
inline std::string MeasureText(double value)
{
    return kernel::FormatFloat("0.00", value);
}

/// An angle the checks measure in radians, in degrees as a forester reads it: "12,50°".
inline std::string AngleText(double radians)
{
    constexpr double kDegreesPerRadian = 57.295779513082320876798;
    return kernel::FormatFloat("0.00", radians * kDegreesPerRadian) + "°";
}

/// A place of a fault: "[x; y]", each to two places (a semicolon parts them, the comma being the decimal one).
inline std::string PlaceText(double x, double y)
{
    return "[" + MeasureText(x) + "; " + MeasureText(y) + "]";
}

} // namespace processing
