#include "shell/ViewReadOut.h"

#include <cmath>
#include <cstdio>

namespace shell {

std::string ScaleText(double scale)
{
    char text[64];
    if (scale >= 10.0)
        std::snprintf(text, sizeof text, "%.0f", std::round(scale));
    else
        std::snprintf(text, sizeof text, "%.3f", scale);
    return text;
}

std::string CoordinateText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace shell
