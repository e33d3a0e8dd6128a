#include "mapmodels/TSpatialAnalysisTool.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/RectangleRecords.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/SegmentContacts.h"
#include "space/RingEdgeIndex.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace {

constexpr kernel::PropInfo kSpatialAnalysisToolProperties[] = {
    kernel::ReadOnly<&TSpatialAnalysisTool::GetInside>("Inside"),
};

std::vector<TDoubleCoord> VerticesOf(const TPolyElement& chain)
{
    std::vector<TDoubleCoord> vertices;
    const int count = chain.GetCoordsCount();
    vertices.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        vertices.push_back({chain.GetX(i), chain.GetY(i)});
    return vertices;
}

bool ExtentsOverlap(const TRectEntity& a, const TRectEntity& b)
{
    return a.IsOverRegion(b.GetMinX(), b.GetMinY(), b.GetMaxX(), b.GetMaxY());
}

/// Products of point count and ring size from which a point test reads the ring through an edge index.
constexpr std::size_t kIndexedTestsFrom = 4096;

/**
 * Whether points lie in an area under the area's own hit test (inside the outer ring, not in a hole). Many points
 * against a large plain area read its outer ring through an edge index, built when the first point falls in the
 * area's extent, which answers as the ring's own even-odd test does: the cost of a point then follows the edges
 * near it, not the whole ring, so two stands of 10,000 vertices do not cost 10^8 steps. Areas of other classes
 * keep their own hit tests.
 */
class AreaHitTest
{
public:
    /// `ring`, when given, is the area's vertices as already read, so the index need not read them again.
    AreaHitTest(TAreaElement& area, std::size_t points, const std::vector<TDoubleCoord>* ring)
        : m_area(area), m_ring(ring), m_plain(typeid(area) == typeid(TAreaElement))
    {
        const auto ringSize = static_cast<std::size_t>(std::max(area.GetCoordsCount(), 0));
        m_indexWorthy = m_plain && points * ringSize >= kIndexedTestsFrom;
    }

    bool operator()(const TDoubleCoord& p)
    {
        if (!m_plain)
            return m_area.IsHitByXY(p.X, p.Y, 0.0);
        if (!m_area.RegionIsInside(p.X, p.Y, p.X, p.Y))
            return false;
        if (m_indexWorthy && !m_indexed)
        {
            if (m_ring)
                m_index.Build(VectorRing{*m_ring});
            else
                m_index.Build(space::ChainRing(m_area));
            m_indexed = true;
        }
        const bool inRing = m_indexed ? m_index.Inside(p) : m_area.XYIsInsideNoHoles(p.X, p.Y);
        return inRing && !m_area.GetHoleByXY(p.X, p.Y);
    }

private:
    /// A ring read from a vector of vertices.
    struct VectorRing
    {
        const std::vector<TDoubleCoord>& vertices;
        int Count() const { return static_cast<int>(vertices.size()); }
        TDoubleCoord At(int index) const { return vertices[static_cast<std::size_t>(index)]; }
    };

    TAreaElement& m_area;
    const std::vector<TDoubleCoord>* m_ring;
    const bool m_plain;
    bool m_indexWorthy = false;
    bool m_indexed = false;
    space::RingEdgeIndex m_index;
};

/// A vertex of the chain, or the midpoint of one of its segments, lies in the area.
bool ReachesInto(const std::vector<TDoubleCoord>& chain, TAreaElement& area,
                 const std::vector<TDoubleCoord>* areaRing = nullptr)
{
    AreaHitTest inside(area, 2 * chain.size(), areaRing);
    for (std::size_t i = 0; i < chain.size(); ++i)
    {
        if (inside(chain[i]))
            return true;
        if (i > 0 && inside({(chain[i - 1].X + chain[i].X) / 2, (chain[i - 1].Y + chain[i].Y) / 2}))
            return true;
    }
    return false;
}

/// The parts of an area: the children of a multi-area (even a single one: the multi-area keeps no vertices of its
/// own to test), else the area itself.
std::vector<TAreaElement*> PartsOf(TAreaElement& area)
{
    auto* multi = dynamic_cast<TMultiAreaElement*>(&area);
    if (!multi)
        return {&area};
    std::vector<TAreaElement*> parts;
    for (int i = 0; i < multi->ElementsCount(); ++i)
        if (TAreaElement* part = multi->GetAreaElement(i))
            parts.push_back(part);
    return parts;
}

/// An area built of shared lines is tested on a plain copy, which the holder frees.
struct PlainArea
{
    explicit PlainArea(TAreaElement* area)
    {
        if (auto* pieced = dynamic_cast<TPolyLineAreaElement*>(area))
        {
            copy.reset(pieced->CreateAreaElement());
            plain = copy.get();
        }
        else
            plain = area;
    }
    kernel::ElementPtr<TAreaElement> copy;
    TAreaElement* plain = nullptr;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSpatialAnalysisTool, TTechnology, kSpatialAnalysisToolProperties);

bool TSpatialAnalysisTool::Intersects(TGeometry* first, TGeometry* second)
{
    m_inside = false;
    if (!first || !second || first->Is<TPointElement>() || second->Is<TPointElement>())
        return false;
    auto* firstArea = dynamic_cast<TAreaElement*>(first);
    auto* secondArea = dynamic_cast<TAreaElement*>(second);
    auto* firstLine = dynamic_cast<TPolyLineElement*>(first);
    auto* secondLine = dynamic_cast<TPolyLineElement*>(second);
    if (firstLine && secondLine)
        return LinesIntersect(firstLine, secondLine);
    if (firstLine && secondArea)
        return LineAreaIntersect(firstLine, secondArea);
    if (firstArea && secondLine)
        return LineAreaIntersect(secondLine, firstArea);
    if (firstArea && secondArea)
        return AreasIntersect(firstArea, secondArea);
    return false;
}

bool TSpatialAnalysisTool::LinesIntersect(TPolyElement* a, TPolyElement* b)
{
    if (!a || !b)
        return false;
    const std::vector<TDoubleCoord> pa = VerticesOf(*a);
    const std::vector<TDoubleCoord> pb = VerticesOf(*b);
    const double t = m_tolerance;
    for (const TDoubleCoord& p : pa)
        for (const TDoubleCoord& q : pb)
        {
            const double dx = std::fabs(p.X - q.X);
            const double dy = std::fabs(p.Y - q.Y);
            if (dx <= t && dy <= t && std::hypot(dx, dy) <= t)
                return true;
        }
    // A vertex on the other line's segment, tested only where its ±1 square reaches the segment's box.
    auto liesOn = [t](const TDoubleCoord& p, const TDoubleCoord& s1, const TDoubleCoord& s2) {
        if (!RectanglesOverlay(p.X - 1, p.Y - 1, p.X + 1, p.Y + 1, s1.X, s1.Y, s2.X, s2.Y, t))
            return false;
        bool between = false;
        double fx = 0, fy = 0, distance = 0;
        DejVztahyBod_Usecka(p.X, p.Y, s1.X, s1.Y, s2.X, s2.Y, between, fx, fy, distance);
        return between && distance <= t;
    };
    for (std::size_t i = 0; i < pa.size(); ++i)
        for (std::size_t j = 0; j < pb.size(); ++j)
        {
            const bool nextA = i + 1 < pa.size();
            const bool nextB = j + 1 < pb.size();
            if (nextB && liesOn(pa[i], pb[j], pb[j + 1]))
                return true;
            if (nextA && liesOn(pb[j], pa[i], pa[i + 1]))
                return true;
            if (nextA && nextB &&
                ProtnutyUsecky(pa[i].X, pa[i].Y, pa[i + 1].X, pa[i + 1].Y, pb[j].X, pb[j].Y, pb[j + 1].X, pb[j + 1].Y))
                return true;
        }
    return false;
}

bool TSpatialAnalysisTool::LineAreaIntersect(TPolyElement* line, TAreaElement* area)
{
    m_inside = false;
    if (!line || !area || !ExtentsOverlap(*line, *area))
        return false;
    PlainArea plain(area);
    if (!plain.plain)
        return false;
    for (TAreaElement* part : PartsOf(*plain.plain))
    {
        PlainArea plainPart(part);
        if (plainPart.plain && LineAreaPartIntersect(*line, *plainPart.plain))
            return true;
    }
    return false;
}

bool TSpatialAnalysisTool::LineAreaPartIntersect(TPolyElement& line, TAreaElement& part)
{
    const std::vector<TDoubleCoord> vertices = VerticesOf(line);
    if (ReachesInto(vertices, part))
    {
        m_inside = true;
        return true;
    }
    mapmodels::SegmentTestMode mode;
    mode.touch = true;
    mode.closeSecond = true;
    const mapmodels::SegmentMeeting meeting = mapmodels::FindSegmentMeeting(vertices, VerticesOf(part), mode);
    if (meeting == mapmodels::SegmentMeeting::Contact)
        m_inside = true;
    return meeting != mapmodels::SegmentMeeting::None;
}

bool TSpatialAnalysisTool::AreasIntersect(TAreaElement* a, TAreaElement* b)
{
    if (!a || !b)
        return false;
    PlainArea plainA(a);
    PlainArea plainB(b);
    if (!plainA.plain || !plainB.plain)
        return false;
    for (TAreaElement* x : PartsOf(*plainA.plain))
        for (TAreaElement* y : PartsOf(*plainB.plain))
        {
            PlainArea px(x);
            PlainArea py(y);
            if (px.plain && py.plain && AreaPartsIntersect(*px.plain, *py.plain))
                return true;
        }
    return false;
}

bool TSpatialAnalysisTool::AreaPartsIntersect(TAreaElement& x, TAreaElement& y)
{
    if (!ExtentsOverlap(x, y))
        return false;
    // A reference point counts only where it is a true label point, inside its own area: one left at a corner of
    // the extent may lie in the other area while the two areas do not meet.
    const TDoubleCoord refX{x.GetRefX(), x.GetRefY()};
    const TDoubleCoord refY{y.GetRefX(), y.GetRefY()};
    auto inside = [](TAreaElement& area, const TDoubleCoord& p) { return area.IsHitByXY(p.X, p.Y, 0.0); };
    if ((inside(y, refX) && inside(x, refX)) || (inside(x, refY) && inside(y, refY)))
        return true;
    const std::vector<TDoubleCoord> vx = VerticesOf(x);
    const std::vector<TDoubleCoord> vy = VerticesOf(y);
    if (ReachesInto(vy, x, &vx) || ReachesInto(vx, y, &vy))
        return true;
    mapmodels::SegmentTestMode mode;
    mode.closeFirst = true;
    mode.closeSecond = true;
    return mapmodels::FindSegmentMeeting(vy, vx, mode) != mapmodels::SegmentMeeting::None;
}
