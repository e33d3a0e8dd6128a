#pragma once

class TGeometry;

namespace mapmodels {

/**
 * A quick yes for "does this area meet the axis-parallel box" (a rubber band), asked of many areas across the
 * box's edge. The analysis tool's area test (TSpatialAnalysisTool::AreasIntersect with the box as a plain area of
 * five vertices) answers true as soon as the areas' extents overlap and a vertex of one lies inside the other by
 * the area's own hit test; for a box that hit test is plainly true for a point inside it clear of its border by
 * more than the ring test's tolerances (0.0001 along the edges, 0.0005 plus a relative part across them). So a
 * plain area (class TAreaElement itself, not a pieced or multi-part one) whose extent overlaps the box and which
 * has a vertex that far inside meets the box, and no other work is needed. Anything else — no such vertex, another
 * class of area, coordinates too large for the margin to mean anything — answers "not decided": the caller runs
 * the full test, which then gives the answer it always gave.
 */
class BoxReach
{
public:
    BoxReach(double minX, double minY, double maxX, double maxY);

    /// True when the geometry is a plain area that surely meets the box (see above); false means only "not
    /// decided here".
    bool SurelyMeets(const TGeometry& geometry) const;

private:
    double m_minX, m_minY, m_maxX, m_maxY;
    /// The box shrunk by the margin on every side; empty (usable = false) for a box too thin or too far out.
    double m_innerMinX = 0, m_innerMinY = 0, m_innerMaxX = 0, m_innerMaxY = 0;
    bool m_usable = false;
};

} // namespace mapmodels
