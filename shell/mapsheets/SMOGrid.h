#pragma once

#include <vector>

/**
 * The sheet grid of the derived state map over a visible rectangle: where its lines fall and where the lines of
 * the overlap band around them fall. Kept apart from drawing so that the positions can be checked as numbers.
 */
namespace mapsheets {

/// The grid step of a scale denominator: the sheet's width and height. 10 000, 25 000 and 50 000 give their own
/// sheets; any other value the 1:5 000 sheet, which is the finest the overlay shows.
struct GridStep
{
    double dx = 2500;
    double dy = 2000;
};
GridStep StepOfScale(int scale);

/// The positions x0, x0 + step, … up to `max` (bounds included), with x0 = trunc(min / step) × step (towards zero,
/// so on the negative S-JTSK axes the first line lies inside the range).
std::vector<double> GridLines(double min, double max, double step);

/**
 * The band lines at ± `overlap` around every grid line that touch the range: the band of the grid line just
 * before x0 is taken as well when its upper line reaches into the range. A band line outside [min, max] is left
 * out.
 */
std::vector<double> BandLines(double min, double max, double step, double overlap);

} // namespace mapsheets
