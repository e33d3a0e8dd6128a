#include "shell/ViewReadOut.h"

#include "kernel/PictureFormat.h"

#include <cmath>

namespace shell {

std::string ScaleText(double scale)
{
    return kernel::FormatFloat(scale >= 10.0 ? "0" : "0.000", scale >= 10.0 ? std::round(scale) : scale);
}

std::string CoordinateText(double value)
{
    // As the coordinate read-out of the map window's status bar writes it, so that both read the same.
    return kernel::FormatFloat("0.##", value);
}

} // namespace shell
