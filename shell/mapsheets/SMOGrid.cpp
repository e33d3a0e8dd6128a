/*
 * Computes line positions along one axis at a time: a caller takes the step for its scale, then
 * asks for grid or band lines in x and in y separately.
 */
#include "shell/mapsheets/SMOGrid.h"

#include <cmath>

namespace mapsheets {

GridStep StepOfScale(int scale)
{
    switch (scale)
    {
    case 10000:
        return {5000, 4000};
    case 25000:
        return {12500, 10000};
    case 50000:
        return {25000, 20000};
    default:
        return {2500, 2000};
    }
}

namespace {

double FirstLine(double min, double step)
{
    return std::trunc(min / step) * step;
}

} // namespace

std::vector<double> GridLines(double min, double max, double step)
{
    std::vector<double> lines;
    if (step <= 0)
        return lines;
    for (double p = FirstLine(min, step); p <= max; p += step)
        lines.push_back(p);
    return lines;
}

std::vector<double> BandLines(double min, double max, double step, double overlap)
{
    std::vector<double> lines;
    if (step <= 0)
        return lines;
    double p = FirstLine(min, step);
    // For min -9900, step 2500 and overlap 200 the first line is -7500, but -10000 + 200 = -9800
    // lies in the range, so the walk starts at -10000.
    if (p - step + overlap > min)
        p -= step;
    for (; p - overlap <= max; p += step)
    {
        if (p - overlap >= min)
            lines.push_back(p - overlap);
        if (p + overlap <= max)
            lines.push_back(p + overlap);
    }
    return lines;
}

} // namespace mapsheets
