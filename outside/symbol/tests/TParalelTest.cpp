#include "outside/symbol/TParalel.h"

#include "testsupport/graphics/GeosSupport.h"
#include "kernel/ElementHandle.h"
#include "outside/symbol/ParallelLine.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using graphics::test::Geos;
using Line = std::vector<TDoubleCoord>;

struct LineCase
{
    std::string name;
    Line line;
    double distance;
};

const std::vector<LineCase>& Cases()
{
    static const std::vector<LineCase> cases = {
        {"straight", {{0, 0}, {10, 0}, {20, 0}}, 1.0},
        {"zig-zag", {{0, 0}, {3, 3}, {6, 0}, {9, 3}, {12, 0}}, 0.5},
        {"zig-zag wider than its teeth", {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, 1.5},
        {"sharp spike", {{0, 0}, {10, 0}, {0, 1}}, 0.3},
        {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1.0},
        {"closed with a notch", {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 4}, {4, 10}, {0, 10}, {0, 0}}, 0.8},
        {"zero-length segment", {{0, 0}, {5, 0}, {5, 0}, {5, 5}, {9, 7}}, 1.0},
    };
    return cases;
}

constexpr double kArcStep = 5.0; // percent of the distance: 0.05 rad between arc points

/// The greatest distance of a chord of the arc of radius `distance` from the arc, for an angle step.
double ChordError(double distance, double angle)
{
    return distance * (1.0 - std::cos(angle / 2.0));
}

Line Parallel(const Line& line, double distance, int side, double arcStep)
{
    return symbol::ParallelLine(distance, side, arcStep).Compute(line);
}

bool Closed(const Line& line)
{
    return line.size() > 3 && line.front().X == line.back().X && line.front().Y == line.back().Y;
}

double Distance(const Geos& geos, const GEOSGeometry* a, const GEOSGeometry* b)
{
    double distance = 0.0;
    GEOSDistance_r(geos.Handle(), a, b, &distance);
    return distance;
}


/// The reference parallel: GEOS's offset curve for an open line (GEOS offsets to the left for a positive width);
/// for a closed one, whose offset GEOS leaves open, the ring of the buffer of its area on the parallel's side.
Geos::Geometry Reference(const Geos& geos, const Line& line, double d, int side, int quadrantSegments)
{
    const GEOSContextHandle_t h = geos.Handle();
    if (!Closed(line))
        return geos.Own(GEOSOffsetCurve_r(h, geos.LineString(line).get(), side == 1 ? -d : d, quadrantSegments,
                                          GEOSBUF_JOIN_ROUND, 5.0));
    const Line ring(line.begin(), line.end() - 1);
    const Geos::Geometry area = geos.Polygon(ring);
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
        twiceArea += ring[i].X * ring[(i + 1) % ring.size()].Y - ring[(i + 1) % ring.size()].X * ring[i].Y;
    // Right of a counter-clockwise ring is its outside.
    const bool outside = (side == 1) == (twiceArea > 0.0);
    const Geos::Geometry buffer = geos.Own(GEOSBuffer_r(h, area.get(), outside ? d : -d, quadrantSegments));
    // As a line string: the densified Hausdorff distance misreads a linear ring.
    const GEOSCoordSequence* boundary = GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, buffer.get()));
    return geos.Own(GEOSGeom_createLineString_r(h, GEOSCoordSeq_clone_r(h, boundary)));
}

/// True when every vertex of `line` keeps the distance `d` from `input` within `tolerance`.
bool KeepsTheDistance(const Geos& geos, const GEOSGeometry* line, const GEOSGeometry* input, double d, double tolerance)
{
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.Handle(), line);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(geos.Handle(), sequence, &size);
    for (unsigned i = 0; i < size; ++i)
    {
        double x = 0.0;
        double y = 0.0;
        GEOSCoordSeq_getXY_r(geos.Handle(), sequence, i, &x, &y);
        if (std::fabs(Distance(geos, geos.Point(x, y).get(), input) - d) > tolerance)
            return false;
    }
    return true;
}

} // namespace

// The table's lines on both sides beside GEOS: every vertex at the distance, the same curve within the arc step's
// chord error, never crossing itself.
TEST(TParalel, AgreesWithTheGeosOffsetCurveOnEachSide)
{
    const Geos geos;
    const double arcAngle = kArcStep / 100.0;
    const int quadrantSegments = static_cast<int>(std::ceil(std::numbers::pi / 2.0 / arcAngle));
    int compared = 0;
    for (const LineCase& lineCase : Cases())
        for (int side : {0, 1})
        {
            SCOPED_TRACE(lineCase.name + (side == 1 ? ", right" : ", left"));
            const double d = lineCase.distance;
            const double chord = ChordError(d, arcAngle);
            const Line ours = Parallel(lineCase.line, d, side, kArcStep);
            ASSERT_GE(ours.size(), 2u);
            EXPECT_EQ(Closed(lineCase.line), Closed(ours));
            const Geos::Geometry input = geos.LineString(lineCase.line);
            const Geos::Geometry parallel = geos.LineString(ours);
            // Exact except where two chords of arcs cross: there the crossing lies within the chord error.
            for (const TDoubleCoord& vertex : ours)
                EXPECT_NEAR(Distance(geos, geos.Point(vertex.X, vertex.Y).get(), input.get()), d, 1e-6 * d + chord)
                    << vertex.X << " " << vertex.Y;
            EXPECT_TRUE(GEOSisSimple_r(geos.Handle(), parallel.get()));

            const Geos::Geometry theirs = Reference(geos, lineCase.line, d, side, quadrantSegments);
            const double bound = chord + ChordError(d, std::numbers::pi / 2.0 / quadrantSegments);
            // GEOS 3.11's offset of a line whose teeth are narrower than the distance strays into the band about
            // the line; a reference that does not keep the distance itself proves nothing.
            if (!KeepsTheDistance(geos, theirs.get(), input.get(), d, 1e-6 * d + bound))
                continue;
            ++compared;
            double hausdorff = 0.0;
            GEOSHausdorffDistanceDensify_r(geos.Handle(), parallel.get(), theirs.get(), 0.05, &hausdorff);
            EXPECT_LE(hausdorff, bound + 1e-9);
        }
    EXPECT_GE(compared, 10);
}

TEST(TParalel, SideOneLiesRightOfTheDirectionAndKeepsTheLinesOrder)
{
    const Line line{{0, 0}, {10, 0}, {10, 10}};
    const Line right = Parallel(line, 2.0, 1, kArcStep);
    EXPECT_DOUBLE_EQ(right.front().X, 0.0);
    EXPECT_DOUBLE_EQ(right.front().Y, -2.0);
    EXPECT_DOUBLE_EQ(right.back().X, 12.0);
    EXPECT_DOUBLE_EQ(right.back().Y, 10.0);
    // The right side of a left turn is its outside: rounded, points on the circle about the corner.
    EXPECT_GT(right.size(), 4u);
    const Line left = Parallel(line, 2.0, 0, kArcStep);
    // The inside is cut where the two offsets cross: one corner point.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_DOUBLE_EQ(left[1].X, 8.0);
    EXPECT_DOUBLE_EQ(left[1].Y, 2.0);
    // A negative distance is the other side.
    EXPECT_EQ(Parallel(line, -2.0, 1, kArcStep).size(), left.size());
}

// Without an arc step the corners are mitred, but a spike's mitre point would run off far: it is cut off at a
// bounded distance instead.
TEST(TParalel, WithoutAnArcStepCornersAreMitredWithinABound)
{
    const Line square = Parallel({{0, 0}, {10, 0}, {10, 10}}, 1.0, 1, 0.0);
    ASSERT_EQ(square.size(), 3u);
    EXPECT_DOUBLE_EQ(square[1].X, 11.0);
    EXPECT_DOUBLE_EQ(square[1].Y, -1.0);

    const Geos geos;
    const Line spike{{0, 0}, {10, 0}, {0, 0.01}};
    const Geos::Geometry input = geos.LineString(spike);
    const Line outside = Parallel(spike, 1.0, 1, 0.0);
    ASSERT_GE(outside.size(), 4u); // the tip cut off
    for (const TDoubleCoord& vertex : outside)
    {
        const double distance = Distance(geos, geos.Point(vertex.X, vertex.Y).get(), input.get());
        EXPECT_GE(distance, 1.0 - 1e-9);
        EXPECT_LE(distance, symbol::ParallelLine::kMitreLimit);
    }
    // Inside the spike every point is nearer to the other edge than the distance: no parallel there.
    EXPECT_TRUE(Parallel(spike, 1.0, 0, 0.0).empty());
}

TEST(TParalel, DegenerateInputComesBackUnchanged)
{
    const Line line{{0, 0}, {3, 4}, {3, 4}, {6, 0}};
    const struct
    {
        const char* name;
        Line line;
        double distance;
        double arcStep;
    } cases[] = {
        {"distance 0", line, 0.0, kArcStep},
        {"one vertex", {{1, 1}}, 2.0, kArcStep},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}}, 2.0, kArcStep},
        {"no line", {}, 2.0, kArcStep},
        {"distance not a number", line, std::numeric_limits<double>::quiet_NaN(), kArcStep},
        {"infinite arc step", line, 1.0, std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Line result = Parallel(c.line, c.distance, 1, c.arcStep);
        ASSERT_EQ(result.size(), c.line.size());
        for (std::size_t i = 0; i < result.size(); ++i)
        {
            EXPECT_EQ(result[i].X, c.line[i].X);
            EXPECT_EQ(result[i].Y, c.line[i].Y);
        }
    }
    // A huge arc step still rounds with at least the corner's two ends; a tiny one is bounded.
    EXPECT_GE(Parallel(line, 1.0, 0, 1e9).size(), 3u);
    EXPECT_LE(Parallel(line, 1.0, 0, 1e-9).size(), 5000u);
}

// The tool as the editors drive it: properties, a polyline in, a new polyline out that the caller frees.
TEST(TParalel, TheToolGivesANewPolylineOfTheParallelsVertices)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    line->AddXY(0, 0);
    line->AddXY(10, 0);
    auto* tool = kernel::NewElement<TParalel>();
    tool->SetInput(line);
    tool->SetDistance(3.0);
    tool->SetSide(1);
    tool->SetArcStep(0.0);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    TPolyLineElement* parallel = tool->GetParallel();
    ASSERT_NE(parallel, nullptr);
    ASSERT_EQ(parallel->GetCoordsCount(), 2);
    EXPECT_DOUBLE_EQ(parallel->GetY(0), -3.0);
    EXPECT_DOUBLE_EQ(parallel->GetX(1), 10.0);
    kernel::Free(parallel);

    tool->SetDistance(std::numeric_limits<double>::infinity());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), TParalel::BadNumbers);
    ASSERT_NE(tool->GetParallel(), nullptr);
    EXPECT_EQ(tool->GetParallel()->GetCoordsCount(), 2);
    kernel::Free(tool->GetParallel());

    tool->SetInput(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), TParalel::NoLine);
    EXPECT_EQ(tool->GetOutput(), nullptr);
    kernel::Free(tool);
    kernel::Free(line);
}
