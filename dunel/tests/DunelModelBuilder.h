/*
 * Builds small Dunel lines, areas and points for tests from plain coordinates. Polylines come
 * first: a line wraps one, a ring is put together from the polylines of lines already made, and an
 * area takes the ring as its geometry. The functions return raw pointers to new elements, so a
 * caller has to hand them to an owner.
 */
#pragma once

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <utility>
#include <vector>

namespace dunel::test {

/// A point in model coordinates (x, y).
using ModelPoint = std::pair<double, double>;

// The rectangle is recalculated after the last vertex, so that it covers them all.
inline TPolyLineElement* NewPolyline(const std::vector<ModelPoint>& vertices)
{
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : vertices)
        polyline->AddXY(x, y);
    polyline->RecalculateRect();
    return polyline;
}

/// A Dunel line over a new polyline; the caller adds it to a layer that frees it.
inline TDunelLineElement* NewLine(const std::vector<ModelPoint>& vertices, std::int32_t id = -1,
                                  std::int32_t druh = 1)
{
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(NewPolyline(vertices));
    line->SetID(id);
    line->SetCislo(id);
    line->SetDruh(druh);
    return line;
}

// The cast is unchecked: the line must carry a TPolyLineElement, as those from NewLine do.
inline TPolyLineElement* PolylineOf(TDunelLineElement* line)
{
    return static_cast<TPolyLineElement*>(line->GetGeometry());
}

/// An area geometry made of the lines' polylines, each walked forward when its flag says so.
inline TPolyLineAreaElement* NewRing(const std::vector<std::pair<TDunelLineElement*, bool>>& pieces)
{
    auto* ring = kernel::NewElement<TPolyLineAreaElement>();
    for (const auto& [line, forward] : pieces)
        ring->AddPolyLine(PolylineOf(line), forward);
    ring->RecalculateRect();
    return ring;
}

// Unlike lines and points, an area gets no ID or Cislo here; a test that needs them sets them
// itself.
inline TDunelAreaElement* NewArea(TAreaElement* ring, std::int32_t druh = 1)
{
    auto* area = kernel::NewElement<TDunelAreaElement>();
    area->SetGeometry(ring);
    area->SetDruh(druh);
    return area;
}

inline TDunelPointElement* NewPoint(double x, double y, std::int32_t id, std::int32_t druh = 1)
{
    auto* geometry = kernel::NewElement<TPointElement>();
    // A point's position is given through the minimum corner alone.
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(geometry);
    point->SetID(id);
    point->SetCislo(id);
    point->SetDruh(druh);
    return point;
}

// Reads the vertices in the chain's own order, in the form NewPolyline takes, so the two lists can
// be compared directly.
inline std::vector<ModelPoint> VerticesOf(const TPolyElement& chain)
{
    std::vector<ModelPoint> out;
    for (int i = 0; i < chain.GetCoordsCount(); ++i)
        out.emplace_back(chain.GetX(i), chain.GetY(i));
    return out;
}

} // namespace dunel::test
