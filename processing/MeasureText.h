#pragma once

#include "kernel/PictureFormat.h"

#include <string>

namespace processing {

/// A length in metres or an area in square metres as a fault's text gives it to the forester: to the centimetre
/// (two decimals at most, with the decimal comma). The full float says nothing a survey can measure.
inline std::string MeasureText(double value)
{
    return kernel::FormatFloat("0.##", value);
}

} // namespace processing
