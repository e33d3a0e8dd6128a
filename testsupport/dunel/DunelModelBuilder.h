#pragma once

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "dunel/TMakeNodes.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace dunel::test {

/// A point in model coordinates (x, y).
using ModelPoint = std::pair<double, double>;

inline TPolyLineElement* NewPolyline(const std::vector<ModelPoint>& vertices)
{
    auto* polyline = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : vertices)
        polyline->AddXY(x, y);
    polyline->RecalculateRect();
    return polyline;
}

/// A Dunel line over a new polyline; the caller adds it to a layer that frees it.
inline TDunelLineElement* NewLine(const std::vector<ModelPoint>& vertices, std::int32_t id = -1, std::int32_t druh = 1)
{
    auto* line = kernel::NewElement<TDunelLineElement>();
    line->SetGeometry(NewPolyline(vertices));
    line->SetID(id);
    line->SetCislo(id);
    line->SetDruh(druh);
    return line;
}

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
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    auto* point = kernel::NewElement<TDunelPointElement>();
    point->SetGeometry(geometry);
    point->SetID(id);
    point->SetCislo(id);
    point->SetDruh(druh);
    return point;
}

inline std::vector<ModelPoint> VerticesOf(const TPolyElement& chain)
{
    std::vector<ModelPoint> out;
    for (int i = 0; i < chain.GetCoordsCount(); ++i)
        out.emplace_back(chain.GetX(i), chain.GetY(i));
    return out;
}

/// Model coordinates near a real S-JTSK place, so the block holds positive file values.
inline constexpr double kX0 = -600200.0;
inline constexpr double kY0 = -1100200.0;

inline std::vector<ModelPoint> At(std::initializer_list<ModelPoint> offsets)
{
    std::vector<ModelPoint> points;
    for (const auto& [u, v] : offsets)
        points.emplace_back(kX0 + u, kY0 + v);
    return points;
}

/// A square ring as one closed line, from (u, v) with the side given, walked anticlockwise.
inline std::vector<ModelPoint> Square(double u, double v, double side)
{
    return At({{u, v}, {u + side, v}, {u + side, v + side}, {u, v + side}, {u, v}});
}

/// The layers of a test: lines and areas, freed with the test.
struct Model
{
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TAreaCollection> areas = kernel::MakeElement<TAreaCollection>();

    ~Model()
    {
        areas.reset();
        lines.reset();
    }

    TDunelLineElement* Line(const std::vector<ModelPoint>& vertices, std::int32_t druh = 1)
    {
        auto* line = NewLine(vertices, -1, druh);
        lines->AddAndUpdateRect(line);
        return line;
    }
    TDunelAreaElement* Area(TAreaElement* ring, std::int32_t druh = 1)
    {
        auto* area = NewArea(ring, druh);
        areas->AddAndUpdateRect(area);
        return area;
    }
    /// A hole area over the ring of the line, hung into `owner` (as the hole maker does).
    TDunelAreaElement* Hole(TDunelLineElement* ring, TDunelAreaElement* owner)
    {
        auto* geometry = NewRing({{ring, true}});
        geometry->SetIsHole(true);
        auto* hole = Area(geometry);
        if (owner)
            static_cast<TAreaElement*>(owner->GetGeometry())->AddHole(geometry);
        return hole;
    }
    /// Nodes at the line ends, kept until the model goes.
    void MakeNodes()
    {
        nodes = kernel::MakeElement<TMakeNodes>();
        nodes->SetInput(lines.get());
        nodes->DoIt();
    }

    kernel::ElementPtr<TMakeNodes> nodes;
};

} // namespace dunel::test
