// The edge index of a ring against the plain even-odd test it stands in for, and the pieced area's indexed test
// against the plain one and GEOS, also after its pieces change.
#include "space/RingEdgeIndex.h"

#include "graphics/AnalyticGeometry.h"
#include "testsupport/graphics/GeosSupport.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>
#include <string>

using fixtures::Coords;

namespace {

// Far from zero on purpose: near 1.1 million, neighbouring doubles are about 2.3e-10 apart, so
// rounding on an edge is much coarser than it would be round the origin.
constexpr TDoubleCoord kCentre{-700000.0, -1100000.0};

/// Points that test the rules at the boundary: every vertex, the middle of every edge, points on each vertex's
/// horizontal line on both sides of it (the ray passes through the vertex), and random points around the ring.
Coords AwkwardPoints(std::mt19937& random, const Coords& ring, double spread)
{
    std::uniform_real_distribution<double> offset(-spread, spread);
    Coords points;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const TDoubleCoord& a = ring[i];
        // The modulo pairs the last vertex with the first, as the rings here do not repeat their
        // first point at the end.
        const TDoubleCoord& b = ring[(i + 1) % ring.size()];
        points.push_back(a);
        points.push_back({(a.X + b.X) / 2, (a.Y + b.Y) / 2});
        points.push_back({a.X - 3, a.Y});
        points.push_back({a.X + 3, a.Y});
        points.push_back({kCentre.X + offset(random), a.Y});
    }
    for (int i = 0; i < 300; ++i)
        points.push_back({kCentre.X + offset(random), kCentre.Y + offset(random)});
    return points;
}

/// A ring of axis-parallel steps: many horizontal edges along which a ray runs, and vertices the ray touches.
Coords StairRing(int steps)
{
    Coords ring;
    // One step gives a plain square of 4 vertices. Two steps give, from the centre, (0, 0), (10,
    // 0), (10, 10), (20, 10), (20, 20), (0, 20): always 2 * steps + 2 vertices.
    for (int i = 0; i < steps; ++i)
    {
        ring.push_back({kCentre.X + 10.0 * i, kCentre.Y + 10.0 * i});
        ring.push_back({kCentre.X + 10.0 * i + 10, kCentre.Y + 10.0 * i});
    }
    ring.push_back({kCentre.X + 10.0 * steps, kCentre.Y + 10.0 * steps});
    ring.push_back({kCentre.X, kCentre.Y + 10.0 * steps});
    return ring;
}

void ExpectSameAsInsideTest(const Coords& ring, const Coords& points, const std::string& what)
{
    space::RingEdgeIndex index;
    index.Build(graphics::CoordSpanRing{ring});
    // The reference is the plain test on the same ring, so a reversed ring is compared with its
    // own plain answer and not with that of the forward one.
    for (const TDoubleCoord& p : points)
        ASSERT_EQ(index.Inside(p), InsideTest(std::span<const TDoubleCoord>(ring), p)) << what << " at " << p;
}

} // namespace

TEST(RingEdgeIndex, AnswersAsThePlainTestOnEveryKindOfPoint)
{
    // One generator runs through all rounds, so adding or dropping a round changes the rings that
    // follow it.
    std::mt19937 random(301);
    for (const int vertices : {3, 4, 16, 128, 1024})
        for (int round = 0; round < 4; ++round)
        {
            const Coords ring = fixtures::StarRing(random, kCentre, vertices, 100, 500);
            const std::string what = std::to_string(vertices) + " vertices, round " + std::to_string(round);
            ExpectSameAsInsideTest(ring, AwkwardPoints(random, ring, 550), what);
            ExpectSameAsInsideTest(fixtures::Reversed(ring), AwkwardPoints(random, ring, 550), what + " reversed");
        }
    for (const int steps : {1, 2, 7, 40})
    {
        const Coords stairs = StairRing(steps);
        // The points include the first vertex's line, where the plain test carries its state round the ring.
        const Coords points = AwkwardPoints(random, stairs, 10.0 * steps);
        ExpectSameAsInsideTest(stairs, points, "stairs of " + std::to_string(steps));
        ExpectSameAsInsideTest(fixtures::Reversed(stairs), points, "reversed stairs of " + std::to_string(steps));
    }
}

TEST(RingEdgeIndex, DegenerateRingsContainNothing)
{
    space::RingEdgeIndex index;
    // The same index is built again below, so a second Build has to replace what the first one
    // left.
    index.Build(graphics::CoordSpanRing{});
    EXPECT_FALSE(index.Inside({0, 0}));
    const Coords two{{0, 0}, {1, 1}};
    index.Build(graphics::CoordSpanRing{two});
    EXPECT_FALSE(index.Inside({0.5, 0.5}));
    // Three vertices on one line enclose nothing, but they do make edges. Here the index is only
    // required to agree with the plain test.
    ExpectSameAsInsideTest({{0, 0}, {1, 0}, {2, 0}}, {{0.5, 0}, {-1, 0}, {0.5, 1}}, "flat");
}

TEST(TPolyLineAreaElement, IndexedTestAnswersAsThePlainOneAndGeosWithHoles)
{
    const graphics::test::Geos geos;
    std::mt19937 random(302);
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        const Coords ring = fixtures::StarRing(random, kCentre, 40 + round * 150, 200, 500);
        // The hole's radii, 30 to 180, stay under the ring's smallest of 200, so the two outlines
        // cannot cross.
        const Coords hole = fixtures::StarRing(random, kCentre, 10 + round * 20, 30, 180);
        kernel::ElementPtr<TPolyLineAreaElement> area(
            fixtures::Assemble<TPolyLineAreaElement>(fixtures::CutIntoPieces(random, ring, 20)));
        area->RecalculateRect();
        auto* pieced = fixtures::Assemble<TPolyLineAreaElement>(fixtures::CutIntoPieces(random, hole, 7));
        pieced->RecalculateRect();
        area->AddHole(pieced);
        // Made after the hole was added, so that the plain copy has it too and XYIsInside can be
        // compared with holes counted.
        kernel::ElementPtr<TAreaElement> plain(area->CreateAreaElement());

        // The GEOS polygon is built from the outer ring alone and so is compared with
        // XYIsInsideNoHoles. The prepared geometry refers to the shell, which must outlive it; the
        // order of declaration sees to that.
        const auto shell = geos.Polygon(ring);
        const auto prepared = geos.Prepare(shell.get());
        const auto boundary = geos.Own(GEOSBoundary_r(geos.Handle(), shell.get()));
        for (const TDoubleCoord& p : AwkwardPoints(random, ring, 550))
        {
            ASSERT_EQ(area->XYIsInside(p.X, p.Y), plain->XYIsInside(p.X, p.Y)) << p;
            const bool inside = area->XYIsInsideNoHoles(p.X, p.Y);
            ASSERT_EQ(inside, InsideTest(std::span<const TDoubleCoord>(ring), p)) << p;
            const auto point = geos.Point(p.X, p.Y);
            if (geos.Distance(point.get(), boundary.get()) < 1e-6)
                continue; // on the boundary: GEOS and the even-odd test agree only up to rounding
            // GEOS returns 1 for true, 0 for false and 2 for an error, so a bare truth test would
            // take an error for "inside".
            ASSERT_EQ(inside, GEOSPreparedContains_r(geos.Handle(), prepared.get(), point.get()) == 1) << p;
        }
    }
}

TEST(TPolyLineAreaElement, IndexedTestFollowsEveryChangeOfAPiece)
{
    const auto firstPiece = [](TPolyLineAreaElement& area) { return static_cast<TPolyLineElement*>(area.Get(0)); };
    struct Case
    {
        const char* change;
        std::function<void(TPolyLineAreaElement&)> edit;
    };
    const Case cases[] = {
        {"a vertex moved through its piece", [&](auto& area) { firstPiece(area)->SetX(1, kCentre.X + 900); }},
        {"a vertex moved through the area", [](auto& area) { area.SetY(3, kCentre.Y - 900); }},
        {"a vertex added to a piece", [&](auto& area) { firstPiece(area)->InsertXY(1, kCentre.X, kCentre.Y + 800); }},
        {"a piece's vertices exchanged", [&](auto& area) { firstPiece(area)->ExchangeElementsIndex(0, 1); }},
        {"pieces exchanged", [](auto& area) { area.ExchangeElementsIndex(0, 1); }},
        {"a flag turned", [](auto& area) { area.SetOrigin(1, !area.GetOrigin(1)); }},
        {"a piece freed", [](auto& area) { area.FreeElementIndex(2); }},
    };
    // The seed is set again for each case, so all the edits start from the same ring and pieces.
    for (const Case& c : cases)
    {
        std::mt19937 random(303);
        const Coords ring = fixtures::StarRing(random, kCentre, 200, 200, 500);
        kernel::ElementPtr<TPolyLineAreaElement> area(
            fixtures::Assemble<TPolyLineAreaElement>(fixtures::CutIntoPieces(random, ring, 10)));
        // The edits move vertices 800 and 900 away from the centre, well outside a ring of at most
        // 500. A spread of 950 lets random points fall in the area gained there.
        const Coords points = AwkwardPoints(random, ring, 950);
        for (const TDoubleCoord& p : points) // builds the index and uses it
            area->XYIsInsideNoHoles(p.X, p.Y);
        c.edit(*area);
        // The plain area is made only after the edit, from the pieces as they now are. An index
        // kept from the clicks before would differ from it.
        kernel::ElementPtr<TAreaElement> plain(area->CreateAreaElementNoHole());
        for (const TDoubleCoord& p : points)
            ASSERT_EQ(area->XYIsInsideNoHoles(p.X, p.Y), plain->XYIsInsideNoHoles(p.X, p.Y)) << c.change << " at " << p;
    }
}
