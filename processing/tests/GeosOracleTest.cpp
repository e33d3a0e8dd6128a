// The geometric checks against GEOS over seeded random data: the check fails exactly where GEOS says the fault is.

#include "processing/TGeometricChecks.h"
#include "processing/TNeighbourChecks.h"

#include "CheckFixtures.h"
#include "GeosContext.h"

#include "dunel/TDunelElement.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace check_fixtures;

namespace {

/// A star-shaped ring of n vertices around (cx, cy) with radii between r1 and r2.
Points Star(std::mt19937& random, double cx, double cy, double r1, double r2, int n)
{
    // Vertices sit at evenly spaced angles and only the radius varies, so for three or more
    // vertices the ring never crosses itself. It is left open: the first vertex is not repeated at
    // the end.
    std::uniform_real_distribution<double> radius(r1, r2);
    Points ring;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2 * std::numbers::pi * i / n;
        const double r = radius(random);
        ring.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return ring;
}

} // namespace

// One check object judges 400 areas in turn while GEOS judges the same rings and point. Error
// elements pile up over the runs, which is why their count at the end must equal the number of
// areas GEOS rejected.
TEST(TCheckAreaPointInside, FailsExactlyWhereGeosSaysTheAreaDoesNotContainItsLabelPoint)
{
    CheckEnvironment environment;
    Geos geos;
    std::mt19937 random(113);
    std::uniform_real_distribution<double> offset(-12, 12);
    auto layer = Layer();
    auto check = kernel::MakeElement<TCheckAreaPointInside>();
    check->SetCreateErrorElements(true);
    int outside = 0;
    for (int k = 0; k < 400; ++k)
    {
        // Centres lie on a grid 30 apart, so areas of radius up to 11 never touch: k = 45 gives
        // column 5, row 2, centre (150, 60).
        const double cx = (k % 20) * 30.0, cy = (k / 20) * 30.0;
        const Points outer = Star(random, cx, cy, 6, 11, 5 + static_cast<int>(random() % 12));
        std::vector<Points> holes;
        // Every second area gets a hole. Its radius stays below 3, while the outer ring, with at
        // least five vertices at radius 6 or more, keeps about 4.85 from the centre, so the hole
        // lies wholly inside.
        if (k % 2 == 0)
            holes.push_back(Star(random, cx, cy, 1, 3, 4 + static_cast<int>(random() % 5)));
        TAreaElement* area = Area(outer);
        for (const Points& hole : holes)
            area->AddHole(Area(hole));
        // Offsets reach 12 each way, past the largest radius of 11, so points land inside the
        // area, in its hole and outside it.
        const double x = cx + offset(random), y = cy + offset(random);
        area->SetAbsRefX(x);
        area->SetAbsRefY(y);
        auto* object = Object(area, {}, layer.get());

        GEOSGeometry* polygon = geos.Polygon(outer, holes);
        // The point is read back from the area, so GEOS judges the position the area itself
        // reports.
        GEOSGeometry* point = geos.Point(area->GetRefX(), area->GetRefY());
        // The GEOS call answers 2 on an exception, so comparing with 1 keeps a failed call from
        // counting as contained.
        const bool contains = GEOSContains_r(geos.handle, polygon, point) == 1;
        GEOSGeom_destroy_r(geos.handle, point);
        GEOSGeom_destroy_r(geos.handle, polygon);

        check->SetInput(object);
        check->DoIt();
        EXPECT_EQ(check->GetError() == 0, contains) << "area " << k;
        outside += contains ? 0 : 1;
    }
    EXPECT_EQ(static_cast<int>(ErrorsIn(check->FindErrors()).size()), outside);
    // Both outcomes must turn up often; otherwise a check with one constant answer could pass.
    EXPECT_GT(outside, 50);
    EXPECT_LT(outside, 350);
}

TEST(TCheckPointLineDistance, FailsExactlyWhereGeosPutsThePointWithinTheToleranceOfALine)
{
    CheckEnvironment environment;
    Geos geos;
    std::mt19937 random(6021);
    std::uniform_real_distribution<double> coordinate(0, 100);
    std::uniform_real_distribution<double> step(-8, 8);
    auto lines = Layer("Linie");
    std::vector<GEOSGeometry*> geosLines;
    for (int k = 0; k < 40; ++k)
    {
        // Each line starts anywhere in the square and wanders in steps of at most 8 per axis, with
        // two to six vertices. The layer's line and the GEOS line are built from the same points.
        Points line{{coordinate(random), coordinate(random)}};
        const int n = 2 + static_cast<int>(random() % 5);
        for (int i = 1; i < n; ++i)
            line.emplace_back(line.back().first + step(random), line.back().second + step(random));
        auto* object = kernel::NewElement<TDunelLineElement>();
        object->SetGeometry(Line(line));
        lines->AddElement(object);
        geosLines.push_back(geos.LineString(line));
    }
    // The collection takes over the line geometries, so they are freed with it and must not be
    // destroyed one by one.
    GEOSGeometry* all = GEOSGeom_createCollection_r(geos.handle, GEOS_MULTILINESTRING, geosLines.data(),
                                                    static_cast<unsigned>(geosLines.size()));
    constexpr double tolerance = 1.5;
    auto check = kernel::MakeElement<TCheckPointLineDistance>();
    check->SetLines(lines.get());
    check->SetTolerance(tolerance);
    auto points = Layer("Body");
    int near = 0;
    for (int k = 0; k < 2000; ++k)
    {
        const double x = coordinate(random), y = coordinate(random);
        auto* point = kernel::NewElement<TDunelPointElement>();
        point->SetGeometry(Point(x, y));
        points->AddElement(point);
        GEOSGeometry* geosPoint = geos.Point(x, y);
        double distance = 0;
        GEOSDistance_r(geos.handle, all, geosPoint, &distance);
        GEOSGeom_destroy_r(geos.handle, geosPoint);
        if (std::abs(distance - tolerance) < 1e-9)
            continue; // on the tolerance's edge: left out
        check->SetInput(point);
        check->DoIt();
        // Here an error means the point is too near: at distance 1.2 the check must fail, at 1.8
        // it must pass.
        EXPECT_EQ(check->GetError() != 0, distance < tolerance) << x << ", " << y << " at " << distance;
        near += distance < tolerance ? 1 : 0;
    }
    GEOSGeom_destroy_r(geos.handle, all);
    EXPECT_GT(near, 100);
}

TEST(TCheckPolyLineOverlay, FailsExactlyForLinesThatShareAStretchWithAnEarlierLine)
{
    CheckEnvironment environment;
    Geos geos;
    std::mt19937 random(5020);
    // Horizontal lines on ten rows: lines of different rows never meet, lines of one row share a stretch or not.
    std::uniform_int_distribution<int> row(0, 9);
    std::uniform_real_distribution<double> start(0, 200);
    std::uniform_real_distribution<double> length(5, 30);
    auto layer = Layer("Linie");
    auto check = kernel::MakeElement<TCheckPolyLineOverlay>();
    check->SetTolerance(0.001);
    std::vector<GEOSGeometry*> earlier;
    int shared = 0;
    for (int k = 0; k < 300; ++k)
    {
        const double y = row(random) * 10.0;
        const double x = start(random);
        const Points points{{x, y}, {x + length(random), y}};
        auto* object = Object(Line(points), {}, layer.get());
        GEOSGeometry* line = geos.LineString(points);
        bool sharesStretch = false;
        // The pattern asks for interiors that meet in dimension 1, a common stretch; lines that
        // merely touch at a point do not match.
        for (const GEOSGeometry* other : earlier)
            sharesStretch = sharesStretch || GEOSRelatePattern_r(geos.handle, line, other, "1********") == 1;
        // Added only after the comparison, since a line would always share a stretch with itself.
        // It must also stay alive for all later lines.
        earlier.push_back(line);
        check->SetInput(object);
        check->DoIt();
        EXPECT_EQ(check->GetError() != 0, sharesStretch) << "line " << k;
        shared += sharesStretch ? 1 : 0;
    }
    for (GEOSGeometry* line : earlier)
        GEOSGeom_destroy_r(geos.handle, line);
    EXPECT_GT(shared, 50);
}
