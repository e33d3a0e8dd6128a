#pragma once

#include "graphics/GeometryTypes.h"

#include <vector>

namespace symbol {

/**
 * The line that runs beside a polyline at a fixed distance: each segment moved sideways, the segments met at the
 * vertices, loops cut away.
 *
 * - `side` 1 lies right of the line's direction, 0 left of it; a negative distance swaps the sides.
 * - Where the line turns away from the parallel (a convex join) the parallel goes round the vertex on an arc whose
 *   points are `arcStepPercent` % of the distance apart (that many hundredths of a radian); without an arc step
 *   the two segments are extended until they meet, but never further than `kMitreLimit` distances from the
 *   vertex, where the corner is cut off instead.
 * - Where it turns towards the parallel (a concave join) the segments are cut where they cross, and whatever part
 *   of the parallel still crosses an earlier part of itself is cut out as a loop, so the result never runs back
 *   over itself.
 * - A line whose last vertex is its first gives a closed parallel.
 * - An open line whose parallel would lie wholly nearer to the line than the distance (the inside of a spike
 *   narrower than twice the distance) has none on that side: no vertices.
 * - Repeated vertices (zero-length segments) are skipped. A distance of 0, a line of fewer than two distinct
 *   vertices or a distance or arc step that is no finite number gives the line back unchanged.
 */
class ParallelLine
{
public:
    static constexpr double kMitreLimit = 5.0;

    ParallelLine(double distance, int side, double arcStepPercent);

    /// The vertices of the parallel of `line`, in the line's order.
    std::vector<TDoubleCoord> Compute(const std::vector<TDoubleCoord>& line) const;

    /// False when the distance or the arc step was no finite number (the line then comes back unchanged).
    bool Valid() const { return m_valid; }

private:
    double m_distance = 0.0;
    /// +1 offsets to the left of the direction, −1 to the right.
    double m_sideSign = 1.0;
    /// The angle between two arc points in radians; 0 for mitred corners.
    double m_arcAngle = 0.0;
    bool m_valid = true;
};

} // namespace symbol
