#include "processing/AreaOverlay.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "testsupport/graphics/GeosSupport.h"
#include "mapmodels/AreasFromLines.h"
#include "testsupport/WobblyGrid.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace check_fixtures;
using graphics::test::Geos;

namespace {

std::vector<TDoubleCoord> Vertices(const TPolyElement& poly)
{
    std::vector<TDoubleCoord> points;
    for (int i = 0; i < poly.GetCoordsCount(); ++i)
        points.push_back({poly.GetX(i), poly.GetY(i)});
    return points;
}

/// A stand map of the wobbly grid moved by (dx, dy) and turned by `angle` about the origin: the Dunel lines and
/// one object per area built from them (the areas share the lines).
struct GridMap
{
    kernel::ElementPtr<TGeometryElementCollection> lines = Layer("Linie");
    kernel::ElementPtr<TGeometryElementCollection> areas = Layer("Plochy");
    kernel::ElementPtr<TElement> built;

    GridMap(int cells, double dx, double dy, double angle)
    {
        const double c = std::cos(angle), s = std::sin(angle);
        for (const auto& points : testsupport::WobblyGridLines(cells))
        {
            Points line;
            for (const auto& p : points)
                line.emplace_back(p.x * c - p.y * s + dx, p.x * s + p.y * c + dy);
            auto* object = kernel::NewElement<TDunelLineElement>();
            object->SetGeometry(Line(line));
            lines->AddAndUpdateRect(object);
        }
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines.get());
        builder->DoIt();
        built.reset(builder->GetOutput());
        auto* list = static_cast<TEntity*>(built.get());
        for (int i = 0; i < list->ElementsCount(); ++i)
            areas->AddAndUpdateRect(Object(static_cast<TAreaElement*>(list->Get(i)), {{"KOD", std::to_string(i)}}));
    }

    /// The union of the areas.
    Geos::Geometry Union(const Geos& geos) const
    {
        std::vector<GEOSGeometry*> polygons;
        for (int i = 0; i < areas->ElementsCount(); ++i)
            polygons.push_back(geos.Polygon(Vertices(*AreaOf(areas->Get(i)))).release());
        Geos::Geometry collection = geos.Own(GEOSGeom_createCollection_r(
            geos.Handle(), GEOS_GEOMETRYCOLLECTION, polygons.data(), static_cast<unsigned>(polygons.size())));
        return geos.Own(GEOSUnaryUnion_r(geos.Handle(), collection.get()));
    }

    static TAreaElement* AreaOf(TElement* object)
    {
        return static_cast<TAreaElement*>(static_cast<TGeometryElement*>(object)->GetGeometry());
    }
};

} // namespace

TEST(TCreateOverlayAreas, MatchesGeosIntersectionOfAGridAndItsShiftedTurnedCopy)
{
    CheckEnvironment environment;
    Geos geos;
    constexpr int kCells = 6;
    GridMap first(kCells, 0, 0, 0);
    GridMap second(kCells, 10.0 / 3, 10.0 / 3, 10 * std::numbers::pi / 180);
    ASSERT_EQ(first.areas->ElementsCount(), kCells * kCells);

    auto tool = kernel::MakeElement<TCreateOverlayAreas>();
    tool->SetA1_Areas(first.areas.get());
    tool->SetA1_Lines(first.lines.get());
    tool->SetA2_Areas(second.areas.get());
    tool->SetA2_Lines(second.lines.get());
    tool->DoIt();
    auto* overlay = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(overlay, nullptr);

    // Wobbly lines of the two grids cross more than once, so one pair of sources may share several elements.
    std::map<std::pair<TElement*, TElement*>, double> byPair;
    double full = 0;
    double all = 0;
    for (int i = 0; i < overlay->ElementsCount(); ++i)
    {
        auto* element = static_cast<TOverlayGeometryElement*>(overlay->Get(i));
        all += element->GetArea();
        if (!element->GetIsFull())
            continue;
        full += element->GetArea();
        byPair[{element->GetA1(), element->GetA2()}] += element->GetArea();
    }
    // The line cleaner snaps ends and crossings within 1 cm, which may move a border by as much: each pair's
    // shared ground matches within that strip along its outline.
    constexpr double kSnap = 0.01;
    for (const auto& [pair, area] : byPair)
    {
        Geos::Geometry a1 = geos.Polygon(Vertices(*GridMap::AreaOf(pair.first)));
        Geos::Geometry a2 = geos.Polygon(Vertices(*GridMap::AreaOf(pair.second)));
        Geos::Geometry both = geos.Own(GEOSIntersection_r(geos.Handle(), a1.get(), a2.get()));
        EXPECT_NEAR(area, geos.Area(both.get()), kSnap * geos.Length(both.get()))
            << pair.first->GetPropertyStringByName("KOD") << "/" << pair.second->GetPropertyStringByName("KOD");
    }
    Geos::Geometry union1 = first.Union(geos);
    Geos::Geometry union2 = second.Union(geos);
    const double intersection =
        geos.Area(geos.Own(GEOSIntersection_r(geos.Handle(), union1.get(), union2.get())).get());
    const double covered = geos.Area(geos.Own(GEOSUnion_r(geos.Handle(), union1.get(), union2.get())).get());
    EXPECT_NEAR(full, intersection, 1e-6 * intersection);
    // The elements tile the ground of both layers: none overlaps another.
    EXPECT_NEAR(all, covered, 1e-6 * covered);
}
