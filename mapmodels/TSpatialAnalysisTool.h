#pragma once

#include "kernel/TTechnology.h"

class TAreaElement;
class TGeometry;
class TPolyElement;

/**
 * Answers whether two geometries meet: line and line, line and area, area and area (each area possibly of several
 * parts). Callers create one tool and ask it for many pairs; DoIt runs nothing.
 *
 * The inside flag (`Inside`, read only) tells the callers of `Intersects` and `LineAreaIntersect` whether the last
 * positive line-and-area answer came from the line reaching into the area (a vertex or segment midpoint inside) or
 * running along its border, rather than from a mere crossing of the border.
 *
 * Areas built of shared lines are tested on a plain copy that is freed after the call. Points meet nothing.
 */
class TSpatialAnalysisTool : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TSpatialAnalysisTool)
public:
    /// Clears the inside flag; then the predicate chosen by the two classes (false for points and null).
    bool Intersects(TGeometry* first, TGeometry* second);
    /// Vertex-to-vertex, vertex-on-segment and segment crossings of two open lines.
    bool LinesIntersect(TPolyElement* a, TPolyElement* b);
    /// Clears the inside flag; a line vertex or segment midpoint inside any part, else a border crossing or a
    /// stretch along the border (which sets the flag).
    bool LineAreaIntersect(TPolyElement* line, TAreaElement* area);
    /// Every part of one area against every part of the other.
    bool AreasIntersect(TAreaElement* a, TAreaElement* b);

    bool GetInside() const { return m_inside; }

private:
    bool LineAreaPartIntersect(TPolyElement& line, TAreaElement& part);
    bool AreaPartsIntersect(TAreaElement& x, TAreaElement& y);

    bool m_inside = false;
    double m_tolerance = 0.0;
};
