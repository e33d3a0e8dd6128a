/*
 * Publishes the triangle's properties and computes its slope, orientation and height range.
 * Writing `Calculate` reads three corners, sorts them by height, finds a level line through the
 * middle one and measures the fall between that line and the outer corner. The results are plain
 * fields that the setters can overwrite as well. Angles are held in radians only; the degree
 * accessors convert on each call.
 */
#include "processing/TTerrainGeometryElement.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The degree properties are views of the radian fields, so storing them too would keep the same
// value twice.
constexpr kernel::PropInfo kTerrainProperties[] = {
    kernel::Property<&TTerrainGeometryElement::GetColor, &TTerrainGeometryElement::SetColor>("Color"),
    kernel::WriteOnly<&TTerrainGeometryElement::SetCalculate>("Calculate"),
    kernel::Property<&TTerrainGeometryElement::GetSlope, &TTerrainGeometryElement::SetSlope>("Slope"),
    kernel::Property<&TTerrainGeometryElement::GetOrientation, &TTerrainGeometryElement::SetOrientation>(
        "Orientation"),
    kernel::Property<&TTerrainGeometryElement::GetSlope_DEG, &TTerrainGeometryElement::SetSlope_DEG>("Slope_DEG")
        .NotStored(),
    kernel::Property<&TTerrainGeometryElement::GetOrientation_DEG, &TTerrainGeometryElement::SetOrientation_DEG>(
        "Orientation_DEG")
        .NotStored(),
    kernel::Property<&TTerrainGeometryElement::GetMinZ, &TTerrainGeometryElement::SetMinZ>("MinZ"),
    kernel::Property<&TTerrainGeometryElement::GetMaxZ, &TTerrainGeometryElement::SetMaxZ>("MaxZ"),
    kernel::ReadOnly<&TTerrainGeometryElement::GetZ>("Z"),
};

constexpr double kDegree = std::numbers::pi / 180;

struct Vertex
{
    double x;
    double y;
    double z;
};

bool Level(double a, double b)
{
    return std::abs(a - b) <= TTerrainGeometryElement::kFlat;
}

/// The direction of the vector counter-clockwise from east, 0 ≤ value < 2π.
double Direction(double dx, double dy)
{
    // `atan` covers only -π/2 to π/2, so a westward vector gets π added: (-1, -1) gives π/4 + π =
    // 5π/4. A zero vector yields π/2.
    double angle = 0;
    if (dx == 0)
        angle = dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    else
    {
        angle = std::atan(dy / dx);
        if (dx < 0)
            angle += std::numbers::pi;
    }
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTerrainGeometryElement, TPropertyGeometryElement, kTerrainProperties);

double TTerrainGeometryElement::GetSlope_DEG() const
{
    return m_slope / kDegree;
}

void TTerrainGeometryElement::SetSlope_DEG(double degrees)
{
    m_slope = degrees * kDegree;
}

double TTerrainGeometryElement::GetOrientation_DEG() const
{
    return m_orientation / kDegree;
}

void TTerrainGeometryElement::SetOrientation_DEG(double degrees)
{
    m_orientation = degrees * kDegree;
}

void TTerrainGeometryElement::SetCalculate(bool)
{
    // Cleared first, so that each early return below leaves zeros rather than the results of an
    // earlier geometry.
    m_slope = m_orientation = m_minZ = m_maxZ = 0;
    auto* area = dynamic_cast<TAreaElement*>(GetGeometry());
    if (!area || area->GetCoordsCount() < 3)
        return;
    std::array<Vertex, 3> v{};
    for (int i = 0; i < 3; ++i)
    {
        auto* corner = dynamic_cast<T3DCoordinate*>(area->GetOrientedCoordElement(i, true));
        if (!corner)
            return;
        v[i] = {corner->GetX(), corner->GetY(), corner->GetZ()};
    }
    // Both heights are compared with the first vertex only, so the other two may differ by up to
    // twice the tolerance.
    if (Level(v[1].z, v[0].z) && Level(v[2].z, v[0].z))
    {
        m_minZ = m_maxZ = v[0].z;
        return;
    }
    // Highest first; vertices of equal height keep their order.
    std::array<Vertex, 3> byHeight = v;
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const Vertex& a, const Vertex& b) { return a.z > b.z; });
    const Vertex& high = byHeight[0];
    const Vertex& middle = byHeight[1];
    const Vertex& low = byHeight[2];
    m_maxZ = high.z;
    m_minZ = low.z;
    // Heights 10, 7 and 0 make the low vertex outer, as 7 > 3; on a tie the high one is.
    const bool lowIsOuter = std::abs(low.z - middle.z) > std::abs(high.z - middle.z);
    const Vertex& outer = lowIsOuter ? low : high;
    const Vertex& opposite = lowIsOuter ? high : low;

    // The level point: where the edge from the opposite to the outer vertex passes the middle height.
    double px = opposite.x, py = opposite.y;
    // With heights 10, 7 and 0 the point lies 3/10 along the edge from the high vertex. The
    // divisor is the whole height range, which the flat test has kept above zero. An opposite
    // vertex level with the middle one is itself the point.
    if (!Level(opposite.z, middle.z))
    {
        const double edge = Distance(opposite.x, opposite.y, outer.x, outer.y);
        const double along = edge * std::abs(middle.z - opposite.z) / std::abs(outer.z - opposite.z);
        GiveAbscPointByLength(opposite.x, opposite.y, outer.x, outer.y, along, 0, px, py);
    }
    double fx = 0, fy = 0;
    DejPatuKolmice(middle.x, middle.y, px, py, outer.x, outer.y, fx, fy);
    const double h = Distance(outer.x, outer.y, fx, fy);
    const double dz = std::abs(outer.z - middle.z);
    // The outer vertex lies on the level line in plan: a vertical face, and no division by zero.
    m_slope = h == 0 ? std::numbers::pi / 2 : std::atan(dz / h);
    // Downhill runs from the outer vertex to the foot when the outer one is higher, otherwise from
    // the foot to it.
    m_orientation = outer.z > middle.z ? Direction(fx - outer.x, fy - outer.y) : Direction(outer.x - fx, outer.y - fy);
}
