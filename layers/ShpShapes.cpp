#include "layers/ShpShapes.h"

#include "graphics/AnalyticGeometry.h"
#include "graphics/GeometryTypes.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "space/TAreaElement.h"
#include "space/TMultiPolyLineElement.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace lumaro {

namespace {

constexpr std::size_t kRingPoints = 4;
constexpr std::size_t kLinePoints = 2;

/// A point's X and Y: the file's little-endian doubles, taken as they stand on a little-endian host.
TDoubleCoord PointOf(const TShpPointRec& point)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        double xy[2];
        std::memcpy(xy, point.Bytes().data(), sizeof xy);
        return {xy[0], xy[1]};
    }
    return {point.GetX(), point.GetY()};
}

/// One ring of a polygon: its points, box, signed area (positive clockwise) and, for a hole, its outer ring.
struct Ring
{
    std::vector<TDoubleCoord> points;
    TDoubleRect box;
    double area = 0.0;
    bool outer = false;
    std::size_t outerIndex = 0; ///< for a hole: the index of its outer ring
};

Ring MakeRing(const ShpPolyContent& poly, const PartRange& part)
{
    Ring ring;
    ring.points.reserve(part.Size());
    ring.box = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (std::size_t i = part.begin; i < part.end; ++i)
    {
        const TDoubleCoord p = PointOf(poly.points[i]);
        ring.points.push_back(p);
        ring.box.MinX = std::min(ring.box.MinX, p.X), ring.box.MinY = std::min(ring.box.MinY, p.Y);
        ring.box.MaxX = std::max(ring.box.MaxX, p.X), ring.box.MaxY = std::max(ring.box.MaxY, p.Y);
    }
    // The trapezoid sum of the vertex chains (TPolyElement::GetArea): positive for a clockwise ring, y up.
    double sum = 0.0;
    for (std::size_t i = 0; i < ring.points.size(); ++i)
    {
        const TDoubleCoord& a = ring.points[i == 0 ? ring.points.size() - 1 : i - 1];
        const TDoubleCoord& b = ring.points[i];
        sum += (b.X - a.X) * (b.Y + a.Y);
    }
    ring.area = sum / 2.0;
    return ring;
}

bool BoxWithin(const TDoubleRect& inner, const TDoubleRect& outer)
{
    return inner.MinX >= outer.MinX && inner.MaxX <= outer.MaxX && inner.MinY >= outer.MinY && inner.MaxY <= outer.MaxY;
}

/// Whether the ring lies inside `outer`: its first vertex that is not on the outer's boundary is inside. A ring
/// that only touches the outer at some vertices is decided by its other vertices.
bool RingInside(const Ring& ring, const Ring& outer)
{
    if (!BoxWithin(ring.box, outer.box))
        return false;
    for (const TDoubleCoord& p : ring.points)
        if (InsideTest(std::span<const TDoubleCoord>(outer.points), p))
            return true;
    return false;
}

/// Marks the outer rings and gives every hole its outer ring.
void SortRings(std::vector<Ring>& rings)
{
    bool anyClockwise = false;
    for (Ring& ring : rings)
        anyClockwise = anyClockwise || ring.area > 0.0;
    if (!anyClockwise)
    {
        rings.front().outer = true;
        return; // every other ring is a hole of the first (outerIndex 0)
    }
    for (Ring& ring : rings)
        ring.outer = ring.area > 0.0;
    for (Ring& ring : rings)
    {
        if (ring.outer)
            continue;
        // The innermost outer ring that contains it: an island in a lake in an island takes the lake's hole.
        bool found = false;
        double smallest = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < rings.size(); ++i)
            if (rings[i].outer && rings[i].area < smallest && RingInside(ring, rings[i]))
            {
                smallest = rings[i].area;
                ring.outerIndex = i;
                found = true;
            }
        ring.outer = !found;
    }
}

/**
 * A new chain of `count` vertices, `coordinate(i)` the i-th, with its extent. The chain is new, so no owner waits
 * to hear of each vertex: the vertices go straight into its list (the entity's own append, without the chain's
 * notice per vertex), the extent grows by each point as it is added (the comparisons of TRectangle::UpdateByXY,
 * so a NaN coordinate leaves it as it does there), and the chain is marked edited once at the end: what
 * RecalculateRect would do in a second walk over the vertex elements.
 */
template <class Chain, class Coordinate> Chain* NewChain(std::size_t count, Coordinate coordinate)
{
    auto* chain = kernel::NewElement<Chain>();
    TRectangle* extent = chain->GetRect();
    extent->Reset();
    double minX = extent->GetMinX(), minY = extent->GetMinY();
    double maxX = extent->GetMaxX(), maxY = extent->GetMaxY();
    chain->ReserveElements(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        const TDoubleCoord p = coordinate(i);
        chain->TGeometry::AddElement(kernel::NewElement<T2DCoordinate>(p.X, p.Y));
        if (minX > p.X)
            minX = p.X;
        if (p.X > maxX)
            maxX = p.X;
        if (minY > p.Y)
            minY = p.Y;
        if (p.Y > maxY)
            maxY = p.Y;
    }
    extent->SetMinX(minX);
    extent->SetMinY(minY);
    extent->SetMaxX(maxX);
    extent->SetMaxY(maxY);
    chain->MarkEdited();
    return chain;
}

template <class Chain> Chain* NewChain(const std::vector<TDoubleCoord>& points)
{
    return NewChain<Chain>(points.size(), [&points](std::size_t i) { return points[i]; });
}

template <class Chain> Chain* NewChain(const ShpPolyContent& poly, const PartRange& part)
{
    const TShpPointRec* points = poly.points.data() + part.begin;
    return NewChain<Chain>(part.Size(), [points](std::size_t i) { return PointOf(points[i]); });
}

/// The points of part `i` (0-based) of a content that has parts and points; EShapeFileError when its start does
/// not fit between the parts around it and the points.
PartRange CheckedPart(const ShpPolyContent& poly, std::size_t i)
{
    const std::int64_t begin = poly.parts[i];
    const std::int64_t end = i + 1 < poly.parts.size() ? poly.parts[i + 1] : std::int64_t(poly.points.size());
    if (begin < 0 || begin > end || end > std::int64_t(poly.points.size()))
        throw EShapeFileError("Poškozený záznam SHP: části " + std::to_string(i + 1) + " neodpovídají bodům");
    return {std::size_t(begin), std::size_t(end)};
}

void RequirePartsAndPoints(const ShpPolyContent& poly)
{
    if (poly.parts.empty() || poly.points.empty())
        throw EShapeFileError("Poškozený záznam SHP: žádné části nebo body");
}

} // namespace

std::vector<PartRange> PartRanges(const ShpPolyContent& poly)
{
    RequirePartsAndPoints(poly);
    std::vector<PartRange> ranges;
    ranges.reserve(poly.parts.size());
    for (std::size_t i = 0; i < poly.parts.size(); ++i)
        ranges.push_back(CheckedPart(poly, i));
    return ranges;
}

TAreaElement* BuildArea(const ShpPolyContent& poly)
{
    // Most polygons are one ring, the outer one whatever its orientation: nothing to sort, no copy of its points,
    // no list of parts.
    RequirePartsAndPoints(poly);
    if (poly.parts.size() == 1)
    {
        const PartRange only = CheckedPart(poly, 0);
        return only.Size() >= kRingPoints ? NewChain<TAreaElement>(poly, only) : nullptr;
    }
    const std::vector<PartRange> parts = PartRanges(poly);
    std::vector<Ring> rings;
    for (const PartRange& part : parts)
        if (part.Size() >= kRingPoints)
            rings.push_back(MakeRing(poly, part));
    if (rings.empty())
        return nullptr;
    SortRings(rings);

    std::vector<TAreaElement*> areas(rings.size(), nullptr);
    std::vector<TAreaElement*> outers;
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (rings[i].outer)
        {
            areas[i] = NewChain<TAreaElement>(rings[i].points);
            outers.push_back(areas[i]);
        }
    for (std::size_t i = 0; i < rings.size(); ++i)
        if (!rings[i].outer)
            areas[rings[i].outerIndex]->AddHole(NewChain<TAreaElement>(rings[i].points));
    if (outers.size() == 1)
        return outers.front();

    auto* multi = kernel::NewElement<TMultiAreaElement>();
    TDoubleRect box = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (TAreaElement* area : outers)
    {
        box.MinX = std::min(box.MinX, area->GetMinX()), box.MinY = std::min(box.MinY, area->GetMinY());
        box.MaxX = std::max(box.MaxX, area->GetMaxX()), box.MaxY = std::max(box.MaxY, area->GetMaxY());
        multi->AddElement(area);
    }
    multi->SetByDoubleRect(box);
    return multi;
}

TPolyLineElement* BuildLine(const ShpPolyContent& poly)
{
    std::vector<PartRange> parts;
    for (const PartRange& part : PartRanges(poly))
        if (part.Size() >= kLinePoints)
            parts.push_back(part);
    if (parts.empty())
        return nullptr;
    if (parts.size() == 1)
        return NewChain<TPolyLineElement>(poly, parts.front());
    auto* multi = kernel::NewElement<TMultiPolyLineElement>();
    for (const PartRange& part : parts)
        multi->AddPolyLine(NewChain<TPolyLineElement>(poly, part), true);
    return multi;
}

} // namespace lumaro
