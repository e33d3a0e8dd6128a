#include "mapmodels/LineGeneralisation.h"

#include "graphics/PlaneGeometry.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <vector>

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

struct Vertex
{
    double x, y;
};

bool ChordHolds(const std::vector<Vertex>& line, int anchor, int back, double tolerance)
{
    if (back < 0 || anchor - back < 2)
        return false;
    const Vertex& a = line[static_cast<std::size_t>(anchor)];
    const Vertex& b = line[static_cast<std::size_t>(back)];
    for (int k = back + 1; k < anchor; ++k)
    {
        const Vertex& v = line[static_cast<std::size_t>(k)];
        if (DistanceFromChord(v.x, v.y, a.x, a.y, b.x, b.y) > tolerance)
            return false;
    }
    return true;
}

} // namespace

int GeneraliseFromEnd(TPolyLineElement& line, double tolerance)
{
    const int count = line.GetCoordsCount();
    if (count <= 2)
        return 0;
    // The rule runs on a copy of the coordinates: it removes only vertices above the one it looks at, so marking
    // them and freeing them afterwards gives the same line as removing them at once.
    std::vector<Vertex> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[static_cast<std::size_t>(i)] = {line.GetX(i), line.GetY(i)};
    std::vector<bool> kept(static_cast<std::size_t>(count), true);
    int removed = 0;
    int anchor = count - 1;
    for (int c = anchor - 1; c >= 0; --c)
    {
        if (ChordHolds(vertices, anchor, c - 1, tolerance))
            continue;
        for (int k = anchor - 1; k > c; --k)
        {
            kept[static_cast<std::size_t>(k)] = false;
            ++removed;
        }
        anchor = c;
    }
    for (int k = count - 1; k >= 0; --k)
        if (!kept[static_cast<std::size_t>(k)])
            line.FreeElementIndex(k);
    return removed;
}

} // namespace mapmodels
