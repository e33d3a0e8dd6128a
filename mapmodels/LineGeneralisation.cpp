#include "mapmodels/LineGeneralisation.h"

#include "graphics/PlaneGeometry.h"
#include "space/TPolyElement.h"

#include <cmath>

namespace mapmodels {

namespace {

/// The distance of (x, y) from the straight line through the chord's ends; the ends of a closed line coincide,
/// and then the distance is measured to that point.
double DistanceFromChord(double x, double y, double x1, double y1, double x2, double y2)
{
    if (x1 == x2 && y1 == y2)
        return std::hypot(x - x1, y - y1);
    bool between = false;
    double fx = 0, fy = 0, distance = 0;
    DejVztahyBod_Usecka(x, y, x1, y1, x2, y2, between, fx, fy, distance);
    return distance;
}

bool ChordHolds(const TPolyLineElement& line, int anchor, int back, double tolerance)
{
    if (back < 0 || anchor - back < 2)
        return false;
    const double ax = line.GetX(anchor), ay = line.GetY(anchor);
    const double bx = line.GetX(back), by = line.GetY(back);
    for (int k = back + 1; k < anchor; ++k)
        if (DistanceFromChord(line.GetX(k), line.GetY(k), ax, ay, bx, by) > tolerance)
            return false;
    return true;
}

} // namespace

int GeneraliseFromEnd(TPolyLineElement& line, double tolerance)
{
    const int count = line.GetCoordsCount();
    if (count <= 2)
        return 0;
    int removed = 0;
    int anchor = count - 1;
    for (int c = anchor - 1; c >= 0; --c)
    {
        if (ChordHolds(line, anchor, c - 1, tolerance))
            continue;
        // Vertices above c are removed first, so the indices of those still to come stay as they are.
        for (int k = anchor - 1; k > c; --k)
        {
            line.FreeElementIndex(k);
            ++removed;
        }
        anchor = c;
    }
    return removed;
}

} // namespace mapmodels
