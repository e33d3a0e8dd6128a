// The meeting predicates of two geometries, by hand-made cases and against GEOS on generated lines and areas.
#include "mapmodels/TSpatialAnalysisTool.h"
#include "testsupport/graphics/GeosSupport.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <random>

using fixtures::Coords;
using fixtures::Make;
using graphics::test::Geos;

namespace {

const Coords kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

struct Tool
{
    Tool() { MapModels_Initialize(); }
    kernel::ElementPtr<TSpatialAnalysisTool> tool = kernel::MakeElement<TSpatialAnalysisTool>();
    TSpatialAnalysisTool* operator->() const { return tool.get(); }
};

} // namespace

TEST(TSpatialAnalysisTool, PointsAndMissingGeometriesMeetNothing)
{
    Tool tool;
    auto point = kernel::MakeElement<TPointElement>();
    auto area = Make<TAreaElement>(kSquare);
    EXPECT_FALSE(tool->Intersects(point.get(), area.get()));
    EXPECT_FALSE(tool->Intersects(area.get(), point.get()));
    EXPECT_FALSE(tool->Intersects(nullptr, area.get()));
    EXPECT_FALSE(tool->Intersects(area.get(), nullptr));
}

TEST(TSpatialAnalysisTool, LinePairs)
{
    struct Case
    {
        const char* name;
        Coords a, b;
        bool meet;
    };
    // GEOS's intersects answers the same for every pair it can take (a line string has two vertices at least).
    const Case cases[] = {
        {"crossing mid-segment", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true},
        {"end to end at a shared vertex", {{0, 0}, {5, 5}}, {{5, 5}, {9, 1}}, true},
        {"T: end on the other's segment", {{0, 0}, {10, 0}}, {{5, 0}, {5, 8}}, true},
        {"apart", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false},
        {"single vertices far apart", {{0, 0}}, {{3, 3}}, false},
    };
    Tool tool;
    const Geos geos;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto a = Make<TPolyLineElement>(c.a);
        auto b = Make<TPolyLineElement>(c.b);
        EXPECT_EQ(tool->Intersects(a.get(), b.get()), c.meet);
        EXPECT_EQ(tool->Intersects(b.get(), a.get()), c.meet);
        if (c.a.size() >= 2 && c.b.size() >= 2)
        {
            EXPECT_EQ(GEOSIntersects_r(geos.Handle(), geos.LineString(c.a).get(), geos.LineString(c.b).get()) == 1,
                      c.meet);
        }
    }
}

TEST(TSpatialAnalysisTool, LineAndAreaAnswersAndInsideFlag)
{
    struct Case
    {
        const char* name;
        Coords line;
        bool meet;
        bool inside;
        bool geosMeet;
    };
    const Case cases[] = {
        {"a vertex inside", {{5, 5}, {20, 5}}, true, true, true},
        {"crossing with a midpoint inside", {{-5, 5}, {15, 5}}, true, true, true},
        // The only midpoint lies on the top edge, which is not inside: a crossing alone.
        {"crossing a corner", {{-1, 8.5}, {2, 11.5}}, true, false, true},
        {"along the border outside", {{2, 10}, {8, 10}, {8, 15}}, true, true, true},
        // A line that touches the border at one point only: GEOS counts the touch, the segment test does not
        // (one end on the other's segment, with the area's segment not on the line, is no contact).
        {"touching a corner from outside", {{10, 10}, {15, 15}}, false, false, true},
        {"apart with overlapping extents", {{-5, 12}, {12, 12}, {12, -5}}, false, false, false},
        {"far apart", {{50, 50}, {60, 60}}, false, false, false},
    };
    Tool tool;
    const Geos geos;
    auto area = Make<TAreaElement>(kSquare);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GEOSIntersects_r(geos.Handle(), geos.LineString(c.line).get(), geos.Polygon(kSquare).get()) == 1,
                  c.geosMeet);
        auto line = Make<TPolyLineElement>(c.line);
        EXPECT_EQ(tool->Intersects(area.get(), line.get()), c.meet);
        EXPECT_EQ(tool->GetInside(), c.inside);
        EXPECT_EQ(tool->LineAreaIntersect(line.get(), area.get()), c.meet);
        EXPECT_EQ(tool->GetInside(), c.inside);
        EXPECT_EQ(tool->GetPropertyStringByName("Inside"), c.inside ? "True" : "False");
    }
}

TEST(TSpatialAnalysisTool, LineInAHoleMeetsOnlyThroughTheHolesBorder)
{
    Tool tool;
    auto area = Make<TAreaElement>(kSquare);
    area->AddHole(fixtures::New<TAreaElement>({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    auto inHole = Make<TPolyLineElement>({{4, 4}, {6, 6}});
    EXPECT_FALSE(tool->LineAreaIntersect(inHole.get(), area.get()));
    auto outOfHole = Make<TPolyLineElement>({{4, 4}, {9, 9}});
    EXPECT_TRUE(tool->LineAreaIntersect(outOfHole.get(), area.get()));
}

TEST(TSpatialAnalysisTool, AreaPairs)
{
    struct Case
    {
        const char* name;
        Coords other;
        bool meet;
        bool geosMeet;
    };
    const Case cases[] = {
        {"inside without touching", {{3, 3}, {6, 3}, {6, 6}, {3, 6}}, true, true},
        {"overlapping", {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true, true},
        {"crossing without a vertex inside", {{4, -5}, {6, -5}, {6, 15}, {4, 15}}, true, true},
        // The shared edge is ignored by the segment test and no vertex or midpoint lies inside; GEOS counts the
        // shared boundary.
        {"sharing one edge", {{10, 0}, {20, 0}, {20, 10}, {10, 10}}, false, true},
        {"apart", {{11, 0}, {20, 0}, {20, 10}, {11, 10}}, false, false},
    };
    Tool tool;
    const Geos geos;
    auto square = Make<TAreaElement>(kSquare);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GEOSIntersects_r(geos.Handle(), geos.Polygon(c.other).get(), geos.Polygon(kSquare).get()) == 1,
                  c.geosMeet);
        auto other = Make<TAreaElement>(c.other);
        EXPECT_EQ(tool->Intersects(square.get(), other.get()), c.meet);
        EXPECT_EQ(tool->AreasIntersect(other.get(), square.get()), c.meet);
    }
}

TEST(TSpatialAnalysisTool, AReferencePointOutsideItsOwnAreaProvesNothing)
{
    Tool tool;
    // An L whose reference point, left in the empty corner of its extent, lies in a small square that the L does not
    // reach.
    auto l = Make<TAreaElement>({{0, 0}, {1, 0}, {1, 9}, {10, 9}, {10, 10}, {0, 10}});
    l->SetAbsRefX(9);
    l->SetAbsRefY(1);
    auto square = Make<TAreaElement>({{8, 0.5}, {9.5, 0.5}, {9.5, 2}, {8, 2}});
    ASSERT_TRUE(square->IsHitByXY(l->GetRefX(), l->GetRefY(), 0.0));
    EXPECT_FALSE(tool->AreasIntersect(l.get(), square.get()));
    EXPECT_FALSE(tool->AreasIntersect(square.get(), l.get()));
}

TEST(TSpatialAnalysisTool, MultiAreasMeetThroughAnyPart)
{
    Tool tool;
    auto multi = kernel::MakeElement<TMultiAreaElement>();
    multi->AddAndUpdateRect(fixtures::New<TAreaElement>({{100, 100}, {110, 100}, {110, 110}, {100, 110}}));
    multi->AddAndUpdateRect(fixtures::New<TAreaElement>({{3, 3}, {6, 3}, {6, 6}, {3, 6}}));
    auto square = Make<TAreaElement>(kSquare);
    EXPECT_TRUE(tool->AreasIntersect(square.get(), multi.get()));
    auto line = Make<TPolyLineElement>({{104, 90}, {104, 105}});
    EXPECT_TRUE(tool->LineAreaIntersect(line.get(), multi.get()));
    EXPECT_TRUE(tool->GetInside());
    auto between = Make<TPolyLineElement>({{50, 50}, {60, 60}});
    EXPECT_FALSE(tool->LineAreaIntersect(between.get(), multi.get()));

    // A multi-area of one part meets a line that only crosses that part's border, though it keeps no vertices
    // itself.
    auto crossing = Make<TPolyLineElement>({{-1, 8.5}, {2, 11.5}});
    auto corner = kernel::MakeElement<TMultiAreaElement>();
    corner->AddAndUpdateRect(fixtures::New<TAreaElement>(kSquare));
    EXPECT_TRUE(tool->LineAreaIntersect(crossing.get(), corner.get()));
}

// Generated coordinates never touch exactly, so the documented differences (shared edges, lines along a border)
// do not arise and every answer must agree with GEOS.
TEST(TSpatialAnalysisTool, AgreesWithGeosOnGeneratedLinesAndAreas)
{
    const Geos geos;
    Tool tool;
    std::mt19937 random(77);
    std::uniform_real_distribution<double> offset(-300.0, 300.0);
    std::uniform_real_distribution<double> step(-150.0, 150.0);
    const TDoubleCoord centre{-700000.0, -1100000.0};
    auto randomLine = [&](TDoubleCoord start, int vertices) {
        Coords line{start};
        for (int i = 1; i < vertices; ++i)
            line.push_back({line.back().X + step(random), line.back().Y + step(random)});
        return line;
    };
    int meetings = 0;
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        const TDoubleCoord here{centre.X + offset(random), centre.Y + offset(random)};
        const TDoubleCoord there{centre.X + offset(random), centre.Y + offset(random)};
        const Coords ringA = fixtures::StarRing(random, here, 5 + round % 40, 20, 200);
        const Coords ringB = fixtures::StarRing(random, there, 4 + round % 25, 20, 200);
        const Coords lineA = randomLine(here, 2 + round % 9);
        const Coords lineB = randomLine(there, 2 + round % 7);
        auto areaA = Make<TAreaElement>(ringA);
        auto areaB = Make<TAreaElement>(ringB);
        auto polyA = Make<TPolyLineElement>(lineA);
        auto polyB = Make<TPolyLineElement>(lineB);
        const auto gA = geos.Polygon(ringA);
        const auto gB = geos.Polygon(ringB);
        const auto gLineA = geos.LineString(lineA);
        const auto gLineB = geos.LineString(lineB);
        const bool areas = GEOSIntersects_r(geos.Handle(), gA.get(), gB.get()) == 1;
        EXPECT_EQ(tool->AreasIntersect(areaA.get(), areaB.get()), areas) << "areas";
        EXPECT_EQ(tool->LineAreaIntersect(polyB.get(), areaA.get()),
                  GEOSIntersects_r(geos.Handle(), gLineB.get(), gA.get()) == 1)
            << "line and area";
        EXPECT_EQ(tool->LinesIntersect(polyA.get(), polyB.get()),
                  GEOSIntersects_r(geos.Handle(), gLineA.get(), gLineB.get()) == 1)
            << "lines";
        meetings += areas ? 1 : 0;
    }
    // The generator must give both answers often enough to mean something.
    EXPECT_GT(meetings, 30);
    EXPECT_LT(meetings, 270);
}

// Many vertices against large areas: the point tests then read the area's ring through an edge index, and must
// answer as the plain tests do.
TEST(TSpatialAnalysisTool, LargeAreasAgreeWithGeos)
{
    const Geos geos;
    Tool tool;
    std::mt19937 random(131);
    std::uniform_real_distribution<double> offset(-400.0, 400.0);
    std::uniform_real_distribution<double> step(-40.0, 40.0);
    const TDoubleCoord centre{-700000.0, -1100000.0};
    int meetings = 0;
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        const TDoubleCoord here{centre.X + offset(random), centre.Y + offset(random)};
        const TDoubleCoord there{centre.X + offset(random), centre.Y + offset(random)};
        const Coords ringA = fixtures::StarRing(random, here, 200 + 10 * round, 120, 200);
        const Coords ringB = fixtures::StarRing(random, there, 150 + 5 * round, 120, 200);
        Coords line{there};
        for (int i = 1; i < 60; ++i)
            line.push_back({line.back().X + step(random), line.back().Y + step(random)});
        auto areaA = Make<TAreaElement>(ringA);
        auto areaB = Make<TAreaElement>(ringB);
        auto poly = Make<TPolyLineElement>(line);
        const bool areas = GEOSIntersects_r(geos.Handle(), geos.Polygon(ringA).get(), geos.Polygon(ringB).get()) == 1;
        EXPECT_EQ(tool->AreasIntersect(areaA.get(), areaB.get()), areas) << "areas";
        EXPECT_EQ(tool->LineAreaIntersect(poly.get(), areaA.get()),
                  GEOSIntersects_r(geos.Handle(), geos.LineString(line).get(), geos.Polygon(ringA).get()) == 1)
            << "line and area";
        meetings += areas ? 1 : 0;
    }
    EXPECT_GT(meetings, 5);
    EXPECT_LT(meetings, 35);
}

TEST(TSpatialAnalysisTool, ALongLineInTheHoleOfALargeAreaMeetsNothing)
{
    // A square of 400 vertices with a square hole; a line of 40 vertices wandering inside the hole.
    Coords ring;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 100; ++i)
        {
            const double t = i * 1.0;
            const TDoubleCoord corners[] = {{t, 0}, {100, t}, {100 - t, 100}, {0, 100 - t}};
            ring.push_back(corners[side]);
        }
    Tool tool;
    auto area = Make<TAreaElement>(ring);
    area->AddHole(fixtures::New<TAreaElement>({{20, 20}, {80, 20}, {80, 80}, {20, 80}}));
    Coords inHole;
    for (int i = 0; i < 40; ++i)
        inHole.push_back({30.0 + i, 30 + (i % 7) * 5.0});
    auto line = Make<TPolyLineElement>(inHole);
    EXPECT_FALSE(tool->LineAreaIntersect(line.get(), area.get()));
    inHole.push_back({90, 90});
    auto leaving = Make<TPolyLineElement>(inHole);
    EXPECT_TRUE(tool->LineAreaIntersect(leaving.get(), area.get()));
    EXPECT_TRUE(tool->GetInside());
}
