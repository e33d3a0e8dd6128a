/*
 * Checks TAreaLayerReconstruction against GEOS as an independent judge. A 12 by 12 grid of lines
 * loses some inner lines, one square object stands in each cell, and the tool rebuilds the
 * objects' areas from the lines that remain. GEOS polygonizes the same lines, and the two sets of
 * areas must agree in number and size. Each rebuilt area must also contain its own label point,
 * and the protocol must count the objects left without an area. The lines have to be thinned
 * before the tool runs, since both results come from that layer.
 */
#include "processing/AreaLayerConstruction.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "testsupport/graphics/GeosSupport.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/WobblyGrid.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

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

/// The outer ring of the area as a GEOS polygon, holes cut out.
Geos::Geometry PolygonOf(const Geos& geos, const TAreaElement& area)
{
    // GetHoles may be null, and a hole that is no TAreaElement is passed over. Each difference is
    // a new geometry, computed from the old shell before the assignment lets that one go.
    Geos::Geometry shell = geos.Polygon(Vertices(area));
    for (int h = 0; area.GetHoles() && h < area.GetHoles()->ElementsCount(); ++h)
        if (auto* hole = dynamic_cast<TAreaElement*>(area.GetHoles()->Get(h)))
            shell = geos.Own(GEOSDifference_r(geos.Handle(), shell.get(), geos.Polygon(Vertices(*hole)).get()));
    return shell;
}

} // namespace

TEST(TAreaLayerReconstruction, MatchesGeosPolygonizeOnAWobblyGridWithDeletedLines)
{
    CheckEnvironment environment;
    Geos geos;
    constexpr int kCells = 12;
    constexpr double kSide = 10;
    auto lines = Layer("Linie");
    for (const auto& points : testsupport::WobblyGridLines(kCells, kSide))
    {
        Points line;
        for (const auto& p : points)
            line.emplace_back(p.x, p.y);
        auto* object = kernel::NewElement<TDunelLineElement>();
        object->SetGeometry(Line(line));
        lines->AddAndUpdateRect(object);
    }
    // Inner lines deleted at random merge cells; the outline stays.
    std::mt19937 random(3);
    // Counts down, because a freed line leaves the layer and would shift the indexes of the lines
    // still to visit.
    for (int n = lines->ElementsCount() - 1; n >= 0; --n)
    {
        auto* line = static_cast<TPolyElement*>(static_cast<TGeometryElement*>(lines->Get(n))->GetGeometry());
        // A line is outline when its vertices 0 and 4 share an x or a y of exactly 0 or 120; an
        // inner line at x = 50 fails on the value. Reading vertex 4 needs at least five vertices
        // in each line.
        const bool outline = (line->GetX(0) == line->GetX(4) && (line->GetX(0) == 0 || line->GetX(0) == kCells * kSide)) ||
                             (line->GetY(0) == line->GetY(4) && (line->GetY(0) == 0 || line->GetY(0) == kCells * kSide));
        // The seed is fixed, so the same lines go on each run, about one inner line in five.
        if (!outline && random() % 5 == 0)
            kernel::Free(lines->Get(n));
    }
    auto areas = Layer("Porosty");
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j)
        {
            TAreaElement* cell = Square(i * kSide, j * kSide, kSide);
            cell->SetAbsRefX((i + 0.5) * kSide);
            cell->SetAbsRefY((j + 0.5) * kSide);
            Object(cell, {{"KOD", std::to_string(i) + "/" + std::to_string(j)}}, areas.get());
        }

    auto tool = kernel::MakeElement<TAreaLayerReconstruction>();
    tool->SetLines(lines.get());
    tool->SetAreas(areas.get());
    tool->DoIt();

    // GEOS only borrows the raw pointers in `pieces`; `owned` holds the geometries and must
    // outlive the polygonize call.
    std::vector<GEOSGeometry*> pieces;
    std::vector<Geos::Geometry> owned;
    for (int n = 0; n < lines->ElementsCount(); ++n)
    {
        auto* line = static_cast<TPolyElement*>(static_cast<TGeometryElement*>(lines->Get(n))->GetGeometry());
        owned.push_back(geos.LineString(Vertices(*line)));
        pieces.push_back(owned.back().get());
    }
    Geos::Geometry polygons =
        geos.Own(GEOSPolygonize_r(geos.Handle(), pieces.data(), static_cast<unsigned>(pieces.size())));
    const int expected = GEOSGetNumGeometries_r(geos.Handle(), polygons.get());
    // The deletions must have merged some cells, but not all 144 into one, or the comparison would
    // prove little.
    ASSERT_GT(expected, 1);
    ASSERT_LT(expected, kCells * kCells);

    std::vector<double> built, oracle;
    int rebuilt = 0;
    for (int i = 0; i < areas->ElementsCount(); ++i)
    {
        auto* object = static_cast<TGeometryElement*>(areas->Get(i));
        // An object that lost its ground to a neighbour has no TPolyLineAreaElement, so the cast
        // gives null and it is not counted as rebuilt.
        auto* area = dynamic_cast<TPolyLineAreaElement*>(object->GetGeometry());
        if (!area)
            continue;
        ++rebuilt;
        built.push_back(std::abs(area->GetArea()));
        // A merged area that touches itself at a grid corner is one pinched ring here, where GEOS would give a shell
        // and a hole or two shells: such a ring is taken as valid when its repair covers exactly the same ground.
        Geos::Geometry polygon = PolygonOf(geos, *area);
        char* reason = nullptr;
        GEOSGeometry* location = nullptr;
        // GEOS answers 1 for valid, 0 for invalid and 2 for an exception, so both of the latter
        // lead to the repair. It allocates the reason and the location for the caller, who
        // releases them on each pass.
        if (GEOSisValidDetail_r(geos.Handle(), polygon.get(), GEOSVALID_ALLOW_SELFTOUCHING_RING_FORMING_HOLE, &reason,
                                &location) != 1)
        {
            polygon = geos.Own(GEOSMakeValid_r(geos.Handle(), polygon.get()));
            EXPECT_NEAR(geos.Area(polygon.get()), built.back(), 1e-6)
                << (reason ? reason : "") << " " << object->GetPropertyStringByName("KOD");
        }
        GEOSFree_r(geos.Handle(), reason);
        if (location)
            GEOSGeom_destroy_r(geos.Handle(), location);
        // GEOSContains_r is false for a point on the border, so the label has to lie strictly
        // inside.
        Geos::Geometry label = geos.Point(area->GetRefX(), area->GetRefY());
        EXPECT_EQ(GEOSContains_r(geos.Handle(), polygon.get(), label.get()), 1) << object->GetPropertyStringByName("KOD");
    }
    // Each part still belongs to `polygons`, so it is not wrapped in Own.
    for (int p = 0; p < expected; ++p)
        oracle.push_back(geos.Area(GEOSGetGeometryN_r(geos.Handle(), polygons.get(), p)));
    // The two sides list their areas in unrelated order, so they are paired by size.
    std::sort(built.begin(), built.end());
    std::sort(oracle.begin(), oracle.end());
    EXPECT_EQ(rebuilt, expected) << "every merged area went to exactly one object";
    ASSERT_EQ(built.size(), oracle.size());
    for (std::size_t k = 0; k < built.size(); ++k)
        EXPECT_NEAR(built[k], oracle[k], 1e-6) << k;
    environment.mainTool.Pump();
    // One object survives for each polygon: 100 polygons would leave 144 - 100 = 44 objects to be
    // named.
    EXPECT_EQ(static_cast<int>(environment.mainTool->Protocol().size()), kCells * kCells - expected)
        << "each object that lost its area to a neighbour is named";
}
