// Areas, lengths and point-in-area compared with GEOS, the independent reference, on generated rings. Fixed seeds
// keep every run the same.
#include "testsupport/graphics/GeosSupport.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using fixtures::Coords;
using graphics::test::Geos;

namespace {

/// Centre of the generated rings: far from the origin, as the model's negated S-JTSK coordinates are.
constexpr TDoubleCoord kCentre{-700000.0, -1100000.0};

/// Relative agreement of two sums of many terms.
void ExpectClose(double ours, double reference)
{
    // The tolerance is relative, with a floor for small values: a reference of 500000 allows
    // 0.0005, while one of 0.2 allows 1e-9.
    EXPECT_NEAR(ours, reference, 1e-9 * std::max(1.0, std::fabs(reference)));
}

/// A GEOS polygon with holes, each ring closed here.
Geos::Geometry PolygonWithHoles(const Geos& geos, const Coords& shell, const std::vector<Coords>& holes)
{
    // GEOS wants the first point repeated at the end of a ring. The loop runs one step past the
    // last point and the modulo wraps it round: with 4 points, i = 4 writes point 0 again.
    const auto ring = [&](const Coords& points) {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos.Handle(), static_cast<unsigned>(points.size() + 1), 2);
        for (std::size_t i = 0; i <= points.size(); ++i)
        {
            const TDoubleCoord& c = points[i % points.size()];
            GEOSCoordSeq_setXY_r(geos.Handle(), sequence, static_cast<unsigned>(i), c.X, c.Y);
        }
        // The ring takes over the coordinate sequence, so the sequence is not freed here.
        return GEOSGeom_createLinearRing_r(geos.Handle(), sequence);
    };
    std::vector<GEOSGeometry*> inner;
    for (const Coords& hole : holes)
        inner.push_back(ring(hole));
    // The polygon takes over the shell and the hole rings, but not the array of pointers, so the
    // vector can go out of scope. Freeing the polygon frees them all.
    return geos.Own(
        GEOSGeom_createPolygon_r(geos.Handle(), ring(shell), inner.data(), static_cast<unsigned>(inner.size())));
}

} // namespace

// Compares signed areas with the unsigned ones from GEOS, for both directions of the outer ring,
// without and with a hole.
TEST(TAreaElement, AreasMatchGeosInBothOrientationsAndWithHoles)
{
    const Geos geos;
    std::mt19937 random(101);
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        // Counter-clockwise as generated (angles increase), so negative by the sign convention.
        const Coords outer = fixtures::StarRing(random, kCentre, 5 + round * 7, 200, 500);
        const Coords hole = fixtures::StarRing(random, kCentre, 4 + round, 20, 150);
        const double geosOuter = geos.Area(geos.Polygon(outer).get());
        const double geosHole = geos.Area(geos.Polygon(hole).get());

        ExpectClose(fixtures::Make<TAreaElement>(outer)->GetWholeArea(), -geosOuter);
        ExpectClose(fixtures::Make<TAreaElement>(fixtures::Reversed(outer))->GetWholeArea(), geosOuter);

        auto clockwise = fixtures::Make<TAreaElement>(fixtures::Reversed(outer));
        clockwise->AddHole(fixtures::New<TAreaElement>(hole));
        // A clockwise outer ring counts as positive, so the hole makes the result smaller, as in
        // the GEOS polygon.
        ExpectClose(clockwise->GetArea(), geos.Area(PolygonWithHoles(geos, outer, {hole}).get()));
        auto counterClockwise = fixtures::Make<TAreaElement>(outer);
        counterClockwise->AddHole(fixtures::New<TAreaElement>(fixtures::Reversed(hole)));
        // The hole is subtracted whatever the sign of the outer ring. With an outer area of 100
        // and a hole of 10, the clockwise case gives 90 and this one -110.
        ExpectClose(counterClockwise->GetArea(), -geosOuter - geosHole);
    }
}

// Runs rings of 3 to 542 points, first as open lines and then as closed boundaries.
TEST(TPolyLineElement, LengthsMatchGeos)
{
    const Geos geos;
    std::mt19937 random(102);
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        const Coords ring = fixtures::StarRing(random, kCentre, 3 + round * 11, 50, 900);
        // The ring is passed without its first point repeated, so neither side counts the closing
        // segment.
        ExpectClose(fixtures::Make<TPolyLineElement>(ring)->GetLength(), geos.Length(geos.LineString(ring).get()));
        // The ring stored closed: its length is the perimeter.
        Coords closed = ring;
        closed.push_back(ring.front());
        ExpectClose(fixtures::Make<TAreaElement>(closed)->GetLength(), geos.Length(geos.Polygon(ring).get()));
    }
}

TEST(TMultiPolyLineElement, LengthMatchesGeos)
{
    const Geos geos;
    std::mt19937 random(103);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        const Coords ring = fixtures::StarRing(random, kCentre, 30 + round * 13, 50, 900);
        kernel::ElementPtr<TMultiPolyLineElement> line(
            fixtures::Assemble<TMultiPolyLineElement>(fixtures::CutIntoPieces(random, ring, 9)));
        // The reference is the perimeter of the polygon, closing edge included, so the pieces have
        // to cover the whole way round.
        ExpectClose(line->GetLength(), geos.Length(geos.Polygon(ring).get()));
    }
}

// Builds both the outer ring and the hole from pieces, then compares the area and up to 500 random
// points in each of 12 rounds.
TEST(TPolyLineAreaElement, AreaAndPointInAreaMatchGeos)
{
    const Geos geos;
    std::mt19937 random(104);
    // The range reaches beyond the 500 used for the outer ring, so the samples include points
    // outside the area as well as near its centre, where the hole lies.
    std::uniform_real_distribution<double> offset(-550, 550);
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        const Coords ring = fixtures::StarRing(random, kCentre, 60 + round * 40, 200, 500);
        const Coords hole = fixtures::StarRing(random, kCentre, 12 + round, 30, 180);
        // Reversing the generated ring makes it clockwise, so the area is positive and can be
        // compared with GEOS directly.
        kernel::ElementPtr<TPolyLineAreaElement> area(
            fixtures::Assemble<TPolyLineAreaElement>(fixtures::CutIntoPieces(random, fixtures::Reversed(ring), 12)));
        area->RecalculateRect();
        auto* pieced = fixtures::Assemble<TPolyLineAreaElement>(fixtures::CutIntoPieces(random, hole, 5));
        pieced->RecalculateRect();
        area->AddHole(pieced);

        const auto polygon = PolygonWithHoles(geos, ring, {hole});
        ExpectClose(area->GetArea(), geos.Area(polygon.get()));
        // Preparing pays off because the same polygon is tested against many points. The prepared
        // form refers to the polygon, which therefore has to outlive it.
        const auto prepared = geos.Prepare(polygon.get());
        // The boundary includes the hole's ring as well as the shell, so points close to either
        // one are left out below.
        const auto boundary = geos.Own(GEOSBoundary_r(geos.Handle(), polygon.get()));
        for (int i = 0; i < 500; ++i)
        {
            const double x = kCentre.X + offset(random);
            const double y = kCentre.Y + offset(random);
            const auto point = geos.Point(x, y);
            if (geos.Distance(point.get(), boundary.get()) < 1e-6)
                continue; // on the boundary: GEOS and the even-odd test agree only up to rounding
            // GEOS returns 1 for inside, 0 for outside and 2 for an error, so the comparison with
            // 1 keeps an error from being read as inside.
            ASSERT_EQ(area->XYIsInside(x, y), GEOSPreparedContains_r(geos.Handle(), prepared.get(), point.get()) == 1)
                << x << ", " << y;
        }
    }
}
