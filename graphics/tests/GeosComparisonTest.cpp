// Randomised comparisons with GEOS, the independent reference: point in ring, horizontal crossings, segment
// clipping and polygon clipping. Fixed seeds keep every run the same.
#include "graphics/AnalyticGeometry.h"
#include "graphics/TOrezavacPloch.h"
#include "testsupport/graphics/GeosSupport.h"
#include "graphics/tests/PolygonClipperSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using graphics::test::Geos;

namespace {

using Ring = std::vector<TDoubleCoord>;

/// A ring star-shaped about the centre: vertices at sorted random angles and random radii, so it is simple
/// unless rounding makes it touch itself.
Ring StarRing(std::mt19937& random, TDoubleCoord centre, int vertices, double minRadius, double maxRadius, bool integer)
{
    std::uniform_real_distribution<double> angle(0.0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(minRadius, maxRadius);
    std::vector<double> angles(static_cast<std::size_t>(vertices));
    for (double& a : angles)
        a = angle(random);
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (const double a : angles)
    {
        const double r = radius(random);
        TDoubleCoord c{centre.X + r * std::cos(a), centre.Y + r * std::sin(a)};
        if (integer)
            c = {std::round(c.X), std::round(c.Y)};
        if (ring.empty() || ring.back().X != c.X || ring.back().Y != c.Y)
            ring.push_back(c);
    }
    return ring;
}

Ring Closed(Ring ring)
{
    ring.push_back(ring.front());
    return ring;
}

Ring ExteriorRingOf(const Geos& geos, const GEOSGeometry* polygon)
{
    const GEOSGeometry* exterior = GEOSGetExteriorRing_r(geos.Handle(), polygon);
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.Handle(), exterior);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(geos.Handle(), sequence, &size);
    Ring ring;
    for (unsigned i = 0; i + 1 < size; ++i) // without the closing repeat
    {
        TDoubleCoord c;
        GEOSCoordSeq_getXY_r(geos.Handle(), sequence, i, &c.X, &c.Y);
        ring.push_back(c);
    }
    return ring;
}

std::vector<TPoint> ToDevicePoints(const Ring& ring)
{
    std::vector<TPoint> points;
    for (const TDoubleCoord& c : ring)
        points.push_back({static_cast<std::int32_t>(c.X), static_cast<std::int32_t>(c.Y)});
    return points;
}

double Perimeter(const std::vector<TPoint>& ring)
{
    double length = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const TPoint& a = ring[i];
        const TPoint& b = ring[(i + 1) % ring.size()];
        length += std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
    }
    return length;
}

} // namespace

TEST(InsideTest, MatchesGeosOnRandomModelRings)
{
    Geos geos;
    std::mt19937 random(7321);
    std::uniform_int_distribution<int> vertexCount(3, 40);
    int compared = 0;
    for (int r = 0; r < 150; ++r)
    {
        // Negated S-JTSK, as the model holds coordinates.
        const TDoubleCoord centre{-700000.0 - r * 1000.0, -1100000.0 + r * 700.0};
        const Ring ring = StarRing(random, centre, vertexCount(random), 10.0, 500.0, false);
        const auto polygon = geos.Polygon(ring);
        if (ring.size() < 3 || !GEOSisValid_r(geos.Handle(), polygon.get()))
            continue;
        const auto prepared = geos.Prepare(polygon.get());
        const auto boundary = geos.LineString(Closed(ring));
        std::uniform_real_distribution<double> x(centre.X - 520, centre.X + 520);
        std::uniform_real_distribution<double> y(centre.Y - 520, centre.Y + 520);
        for (int i = 0; i < 200; ++i)
        {
            const TDoubleCoord p{x(random), y(random)};
            const auto point = geos.Point(p.X, p.Y);
            // Our boundary has a tolerance; GEOS decides exactly. Compare away from the boundary.
            if (geos.Distance(point.get(), boundary.get()) < 1e-3)
                continue;
            SCOPED_TRACE(testing::Message() << "ring " << r << " point " << p.X << " " << p.Y);
            EXPECT_EQ(InsideTest(ring, p), GEOSPreparedContains_r(geos.Handle(), prepared.get(), point.get()) == 1);
            ++compared;
        }
    }
    EXPECT_GT(compared, 15000); // the comparison is not vacuous
}

// Integer vertices and points on a half-unit grid put many vertices and horizontal edges exactly on the rays.
TEST(InsideTest, MatchesGeosWhereRaysPassThroughVertices)
{
    Geos geos;
    std::mt19937 random(9001);
    std::uniform_int_distribution<int> vertexCount(3, 24);
    int onBoundary = 0;
    for (int r = 0; r < 120; ++r)
    {
        const Ring ring = StarRing(random, {0.37, 0.21}, vertexCount(random), 1.0, 10.0, true);
        if (ring.size() < 3)
            continue;
        const auto polygon = geos.Polygon(ring);
        if (!GEOSisValid_r(geos.Handle(), polygon.get()))
            continue;
        const auto prepared = geos.Prepare(polygon.get());
        const auto boundary = geos.LineString(Closed(ring));
        for (int i = -22; i <= 22; ++i)
        {
            for (int j = -22; j <= 22; ++j)
            {
                const TDoubleCoord p{i / 2.0, j / 2.0};
                const auto point = geos.Point(p.X, p.Y);
                const bool inside = GEOSPreparedContains_r(geos.Handle(), prepared.get(), point.get()) == 1;
                SCOPED_TRACE(testing::Message() << "ring " << r << " point " << p.X << " " << p.Y);
                ASSERT_EQ(InsideTest(ring, p), inside);

                double nearest = 0;
                double second = 0;
                int count = 0;
                Nearest2PointsRight(ring, p.X, p.Y, nearest, second, count);
                if (geos.Distance(point.get(), boundary.get()) == 0.0)
                {
                    ++onBoundary;
                    continue;
                }
                EXPECT_EQ(count % 2 == 1, inside) << "crossings " << count;
                if (count > 0)
                {
                    EXPECT_GE(nearest, p.X);
                }
            }
        }
    }
    EXPECT_GT(onBoundary, 100); // boundary points were among those tested
}

// Outcodes are taken of rounded ends, so an end may stop up to half a unit outside the window before rounding.
// The clipped segment therefore covers the segment clipped exactly to the window and lies within the segment
// clipped to the window grown by half a unit, both up to the rounding of its ends.
TEST(ClipLine, MatchesGeosOnRandomSegments)
{
    Geos geos;
    const TRect window{0, 0, 100, 50};
    const auto box = geos.Box(window.Left, window.Top, window.Right, window.Bottom);
    const auto grown = geos.Box(window.Left - 0.5, window.Top - 0.5, window.Right + 0.5, window.Bottom + 0.5);
    constexpr double kRounding = 0.7072; // how far rounding moves an end
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> x(-150, 250);
    std::uniform_int_distribution<int> y(-100, 150);
    int visibleCompared = 0;
    for (int i = 0; i < 5000; ++i)
    {
        const std::int32_t s[4] = {x(random), y(random), x(random), y(random)};
        SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2] << " " << s[3]);
        std::int32_t c[4] = {};
        bool visible = false;
        ClipLine(window, s[0], s[1], s[2], s[3], c[0], c[1], c[2], c[3], visible);

        const TDoubleCoord ends[] = {{double(s[0]), double(s[1])}, {double(s[2]), double(s[3])}};
        const auto line = geos.LineString(ends);
        if (geos.Distance(line.get(), grown.get()) > 0.0)
        {
            EXPECT_FALSE(visible);
            continue;
        }
        const auto exact = geos.Own(GEOSIntersection_r(geos.Handle(), line.get(), box.get()));
        if (GEOSGeomTypeId_r(geos.Handle(), exact.get()) != GEOS_LINESTRING || geos.Length(exact.get()) == 0.0)
            continue; // touching only: rounding decides
        ASSERT_TRUE(visible);
        for (int k = 0; k < 4; k += 2)
        {
            EXPECT_GE(c[k], window.Left);
            EXPECT_LE(c[k], window.Right);
            EXPECT_GE(c[k + 1], window.Top);
            EXPECT_LE(c[k + 1], window.Bottom);
        }
        const auto loose = geos.Own(GEOSIntersection_r(geos.Handle(), line.get(), grown.get()));
        const TDoubleCoord clippedEnds[] = {{double(c[0]), double(c[1])}, {double(c[2]), double(c[3])}};
        const auto clipped = geos.LineString(clippedEnds);
        for (const TDoubleCoord& end : clippedEnds)
            EXPECT_LE(geos.Distance(geos.Point(end.X, end.Y).get(), loose.get()), kRounding);
        const auto exactStart = geos.Own(GEOSGeomGetStartPoint_r(geos.Handle(), exact.get()));
        const auto exactEnd = geos.Own(GEOSGeomGetEndPoint_r(geos.Handle(), exact.get()));
        EXPECT_LE(geos.Distance(exactStart.get(), clipped.get()), kRounding);
        EXPECT_LE(geos.Distance(exactEnd.get(), clipped.get()), kRounding);
        ++visibleCompared;
    }
    EXPECT_GT(visibleCompared, 1000);
}

// Axis-parallel polygons with integer vertices have integer crossings, so the clipped area is exact: the polygon
// clipped to the window with its bottom row extended by one (where the bottom crossings are placed).
TEST(PolygonClipper, AreaMatchesGeosForAxisParallelPolygons)
{
    Geos geos;
    const TRect window{0, 0, 100, 50};
    const auto extendedWindow = geos.Box(window.Left, window.Top, window.Right, window.Bottom + 1);
    std::mt19937 random(555);
    std::uniform_int_distribution<int> rectangles(1, 6);
    std::uniform_int_distribution<int> x(-60, 160);
    std::uniform_int_distribution<int> y(-40, 90);
    int compared = 0;
    for (int i = 0; i < 400; ++i)
    {
        std::vector<GEOSGeometry*> parts;
        const int n = rectangles(random);
        for (int k = 0; k < n; ++k)
        {
            int x1 = x(random);
            int x2 = x(random);
            int y1 = y(random);
            int y2 = y(random);
            if (x1 == x2)
                ++x2;
            if (y1 == y2)
                ++y2;
            parts.push_back(geos.Box(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)).release());
        }
        const auto collection = geos.Own(GEOSGeom_createCollection_r(geos.Handle(), GEOS_GEOMETRYCOLLECTION,
                                                                     parts.data(), static_cast<unsigned>(n)));
        const auto merged = geos.Own(GEOSUnaryUnion_r(geos.Handle(), collection.get()));
        for (int g = 0; g < GEOSGetNumGeometries_r(geos.Handle(), merged.get()); ++g)
        {
            const Ring ring = ExteriorRingOf(geos, GEOSGetGeometryN_r(geos.Handle(), merged.get(), g));
            SCOPED_TRACE(testing::Message() << "case " << i << " part " << g);
            const auto shell = geos.Polygon(ring);
            const auto expected = geos.Own(GEOSIntersection_r(geos.Handle(), shell.get(), extendedWindow.get()));
            const std::vector<TPoint> clipped = graphics::test::Clip(window, ToDevicePoints(ring));
            EXPECT_EQ(std::fabs(graphics::test::TwiceArea(clipped)) / 2, geos.Area(expected.get()));
            ++compared;
        }
    }
    EXPECT_GT(compared, 400);
}

// Slanted edges have rounded crossings: each moves its ring by at most half a unit, and the bottom crossings lie
// one row low, so the areas agree within half the perimeter plus one row of the window.
TEST(PolygonClipper, AreaMatchesGeosWithinRounding)
{
    Geos geos;
    const TRect window{0, 0, 10000, 5000};
    const auto box = geos.Box(window.Left, window.Top, window.Right, window.Bottom);
    std::mt19937 random(8080);
    std::uniform_int_distribution<int> vertexCount(3, 30);
    std::uniform_real_distribution<double> cx(-2000, 12000);
    std::uniform_real_distribution<double> cy(-2000, 7000);
    int compared = 0;
    for (int i = 0; i < 300; ++i)
    {
        const Ring ring = StarRing(random, {cx(random), cy(random)}, vertexCount(random), 500, 8000, true);
        if (ring.size() < 3)
            continue;
        const auto polygon = geos.Polygon(ring);
        if (!GEOSisValid_r(geos.Handle(), polygon.get()))
            continue;
        SCOPED_TRACE(testing::Message() << "case " << i);
        const auto expected = geos.Own(GEOSIntersection_r(geos.Handle(), polygon.get(), box.get()));
        const std::vector<TPoint> clipped = graphics::test::Clip(window, ToDevicePoints(ring));
        const double tolerance = Perimeter(clipped) / 2 + (window.Right - window.Left + 1) + 1;
        EXPECT_NEAR(std::fabs(graphics::test::TwiceArea(clipped)) / 2, geos.Area(expected.get()), tolerance);
        if (geos.Area(expected.get()) == 0.0)
        {
            EXPECT_LE(std::fabs(graphics::test::TwiceArea(clipped)), tolerance);
        }
        ++compared;
    }
    EXPECT_GT(compared, 200);
}
