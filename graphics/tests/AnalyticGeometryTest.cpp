/*
 * Checks the plane-geometry routines against hand-worked tables and seeded random input: clipping
 * to a window, points in rings, crossings of a horizontal ray, covering squares and intervals, and
 * quadrilaterals. Named table rows run under SCOPED_TRACE, so a failure tells which row it came
 * from. The routines do not share one rule for boundaries, and the tables pin each down: a point
 * on an edge is outside for InsideTest but inside for InsideCorns and Inside4XY, and a merely
 * touched vertex counts twice in Nearest2PointsLeftRight but not at all in Nearest2PointsRight.
 */
#include "graphics/AnalyticGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

const TRect kWindow{0, 0, 100, 50}; // Left, Top, Right, Bottom

using Ring = std::vector<TDoubleCoord>;

// Rings do not repeat their first vertex; the edge from the last vertex back to the first is
// implied. Here that is the left side, from (0, 10) to (0, 0).
const Ring kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// Its vertices lie at the heights -5, 0 and 5, so rays at those heights meet the ring exactly at a
// vertex: passing through at 0, only touching at -5 and 5.
const Ring kDiamond{{0, -5}, {5, 0}, {0, 5}, {-5, 0}};

// Keeps the vertex order, so a shifted ring must give the same answers as the original for a point
// shifted alike. Whole-number offsets of this size stay exact in a double.
Ring Shifted(const Ring& ring, double dx, double dy)
{
    Ring result;
    for (const TDoubleCoord& c : ring)
        result.push_back({c.X + dx, c.Y + dy});
    return result;
}

} // namespace

// The two answers tell three cases apart: wholly inside (true, false), wholly beyond one side
// (false, false), and undecided, where the segment has to be clipped (false, true). The border
// belongs to the window.
TEST(ClipLine, RelRegionLineTellsInsideAndMustClip)
{
    struct Row
    {
        const char* name;
        std::int32_t s[4];
        bool inside;
        bool mustClip;
    };
    const Row rows[] = {
        {"inside", {10, 10, 90, 40}, true, false},
        {"on_the_border", {0, 0, 100, 50}, true, false},
        {"wholly_left", {-20, 10, -5, 40}, false, false},
        {"wholly_below", {10, 60, 90, 70}, false, false},
        {"crossing_left", {-50, 20, 50, 20}, false, true},
        // Outcodes alone cannot tell that this one misses the window.
        {"missing_a_corner", {-10, 5, 5, -10}, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both start as the opposite of the expected answer, so a routine that leaves one of them
        // unset fails the row.
        bool inside = !row.inside;
        bool mustClip = !row.mustClip;
        RelRegionLine(kWindow, row.s[0], row.s[1], row.s[2], row.s[3], inside, mustClip);
        EXPECT_EQ(inside, row.inside);
        EXPECT_EQ(mustClip, row.mustClip);
    }
}

TEST(ClipLine, ClipsSegmentsToTheWindow)
{
    struct Row
    {
        const char* name;
        std::int32_t s[4];
        bool visible;
        std::int32_t clipped[4];
    };
    // The clipped ends need not keep the order of the input: (-10, 25) to (110, 25) comes back as
    // (100, 25) to (0, 25), and the segment across the left side gives the same result in both
    // directions. The one through the corner shrinks to the single point (0, 0) yet is visible.
    // The one missing the corner keeps x + y = -5, so at x = 0 it is already at y = -5, above the
    // window.
    const Row rows[] = {
        {"inside_unchanged", {10, 10, 90, 40}, true, {10, 10, 90, 40}},
        {"wholly_left", {-20, 10, -5, 40}, false, {}},
        {"wholly_below", {10, 60, 90, 70}, false, {}},
        {"missing_a_corner", {-10, 5, 5, -10}, false, {}},
        {"horizontal_across_left_keeps_y", {-50, 20, 50, 20}, true, {0, 20, 50, 20}},
        {"horizontal_across_left_reversed", {50, 20, -50, 20}, true, {0, 20, 50, 20}},
        {"horizontal_across_both", {-10, 25, 110, 25}, true, {100, 25, 0, 25}},
        {"vertical_across_top_and_bottom", {30, -10, 30, 70}, true, {30, 50, 30, 0}},
        {"diagonal_corner_to_corner", {-50, -25, 150, 75}, true, {100, 50, 0, 0}},
        {"touching_a_corner", {-10, 10, 10, -10}, true, {0, 0, 0, 0}},
        {"rounded_crossing", {-3, 0, 3, 10}, true, {0, 5, 3, 10}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::int32_t c[4] = {-1, -1, -1, -1};
        bool visible = !row.visible;
        ClipLine(kWindow, row.s[0], row.s[1], row.s[2], row.s[3], c[0], c[1], c[2], c[3], visible);
        EXPECT_EQ(visible, row.visible);
        // The coordinates are compared only for a visible segment; for an invisible one the table
        // makes no demand on them.
        if (row.visible)
        {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(c[i], row.clipped[i]) << "coordinate " << i;
        }
    }
}

TEST(InsideTest, PointsAgainstSimpleRings)
{
    struct Row
    {
        const char* name;
        Ring ring;
        TDoubleCoord p;
        bool inside;
    };
    // Points on the ring are outside, and so is a point within a small tolerance of it: 1e-10 from
    // the right edge still counts as on the edge, 1e-8 is inside. The rows with the same ring
    // started at another vertex check that the start makes no difference when it lies on the ray.
    // In the notch row the ray from (5, 5) only touches the notch's top and then crosses x = 30
    // once, so the point is inside.
    const Row rows[] = {
        {"centre_of_square", kSquare, {5, 5}, true},
        {"outside_right", kSquare, {15, 5}, false},
        {"outside_left", kSquare, {-5, 5}, false},
        {"on_edge", kSquare, {10, 5}, false},
        {"on_bottom_edge", kSquare, {5, 0}, false},
        {"at_vertex", kSquare, {10, 10}, false},
        {"within_boundary_tolerance", kSquare, {10 - 1e-10, 5}, false},
        {"just_inside_tolerance", kSquare, {10 - 1e-8, 5}, true},
        {"level_with_bottom_edge_left", kSquare, {-5, 0}, false},
        {"ray_through_vertex_inside", kDiamond, {0, 0}, true},
        {"ray_through_two_vertices_outside", kDiamond, {-10, 0}, false},
        {"ray_touching_top_vertex", kDiamond, {-10, 5}, false},
        {"ray_touching_bottom_vertex", kDiamond, {-1, -5}, false},
        {"start_vertex_on_ray_inside", {{5, 0}, {0, 5}, {-5, 0}, {0, -5}}, {0, 0}, true},
        {"start_vertex_on_ray_outside", {{5, 0}, {0, 5}, {-5, 0}, {0, -5}}, {-10, 0}, false},
        {"start_vertex_touching_ray", {{0, 5}, {-5, 0}, {0, -5}, {5, 0}}, {-10, 5}, false},
        {"start_vertex_touching_ray_closer", {{0, 5}, {-5, 0}, {0, -5}, {5, 0}}, {-1, 5}, false},
        // A step: the ray runs along the edge (10, 5)–(20, 5) and passes from below to above there.
        {"along_edge_crossing", {{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {0, 10}}, {5, 5}, true},
        {"along_edge_crossing_outside", {{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {0, 10}}, {-5, 5}, false},
        // A notch: the ray runs along its top and turns back down, so only touches.
        {"along_edge_touching", {{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 0}, {30, 0}, {30, 10}, {0, 10}}, {5, 5}, true},
        {"along_edge_starting_on_ray", {{20, 5}, {20, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}}, {5, 5}, true},
        {"model_coordinates_inside", Shifted(kSquare, -700000, -1100000), {-699995, -1099995}, true},
        {"model_coordinates_outside", Shifted(kSquare, -700000, -1100000), {-699985, -1099995}, false},
        {"two_points", {{0, 0}, {10, 10}}, {5, 5}, false},
        {"empty", {}, {0, 0}, false},
        {"collinear", {{0, 0}, {10, 0}, {20, 0}}, {5, 1}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InsideTest(row.ring, row.p), row.inside);
    }
}

// The ray crossing is PrusecikUsecek's arithmetic for a horizontal first segment, inlined: it must answer the
// general routine bit for bit, on model-sized coordinates, on edges through the ray's ends, on edges that touch
// or run along the ray's line, and on rays towards −X.
TEST(HorizontalCrossings, RayCrossesEdgeAnswersAsPrusecikUsecek)
{
    struct Case
    {
        double x, y, end, ax, ay, bx, by;
    };
    // No answers are listed because the general routine supplies them. The hand-made cases cover a
    // plain crossing, an end on the ray's line, an edge along the ray, edges behind the start for
    // either direction, and an edge at or just beside the start.
    std::vector<Case> cases = {
        {0, 0, 1e20, 5, -1, 5, 1},      {0, 0, 1e20, 5, 0, 5, 1},     {0, 0, 1e20, 5, 1, 7, 0},
        {0, 0, 1e20, 5, 0, 9, 0},       {0, 0, 1e20, -5, -1, -5, 1},  {0, 0, -1e20, -5, -1, -5, 1},
        {0, 0, 1e20, 0, -1, 0, 1},      {0, 0, 1e20, 3, 2, 4, 5},     {0, 0, 1e20, 1e-21, -1, 1e-21, 1},
        {-700000.5, -1100000.25, 1e20, -699999, -1100001, -699998, -1099999},
    };
    std::mt19937 random(31);
    std::uniform_real_distribution<double> model(-1000.0, 1000.0);
    std::uniform_int_distribution<int> grid(-3, 3);
    for (int i = 0; i < 20000; ++i)
    {
        // Half on a small grid, where ends fall on the ray's line and edges run along it.
        const bool onGrid = i % 2 == 0;
        // Whole offsets from -3 to 3 stay exact after the model origin is added, so equal heights
        // are really equal and the special cases come up often; the wide range hardly ever
        // produces them.
        auto pick = [&] { return onGrid ? static_cast<double>(grid(random)) : model(random); };
        const double x = -700000.0 + pick();
        const double y = -1100000.0 + pick();
        // Every seventh ray runs towards -X. The braces fix the order of the draws from left to
        // right, so a seed gives the same edges whatever order a compiler prefers for function
        // arguments.
        cases.push_back({x, y, i % 7 == 0 ? -1e20 : 1e20, -700000.0 + pick(), -1100000.0 + pick(),
                         -700000.0 + pick(), -1100000.0 + pick()});
    }
    int crossings = 0;
    for (const Case& c : cases)
    {
        double x = 0, y = 0;
        bool parallel = false, onRay = false, onEdge = false;
        PrusecikUsecek(c.x, c.y, c.end, c.y, c.ax, c.ay, c.bx, c.by, x, y, parallel, onRay, onEdge);
        double crossingX = 0;
        const bool crosses = graphics::RayCrossesEdge(c.x, c.y, c.end, c.ax, c.ay, c.bx, c.by, crossingX);
        ASSERT_EQ(crosses, onRay && onEdge) << c.x << " " << c.y << " " << c.ax << " " << c.ay << " " << c.bx << " "
                                            << c.by;
        // The bytes are compared, so 0.0 and -0.0 count as different. This also holds when there
        // is no crossing: both variables start at zero, and whatever the general routine leaves in
        // x the inlined one must leave too.
        ASSERT_EQ(std::memcmp(&crossingX, &x, sizeof x), 0) << crossingX << " against " << x;
        crossings += crosses ? 1 : 0;
    }
    EXPECT_GT(crossings, 1000); // the table reaches both answers
}

TEST(HorizontalCrossings, Nearest2PointsLeftRight)
{
    struct Row
    {
        const char* name;
        Ring ring;
        TDoubleCoord p;
        double left;
        double right;
        int count;
    };
    // 1e20 means that there is no crossing on that side, while the count takes in both sides: from
    // (15, 5) the square's crossings at 0 and 10 are both to the left, giving left 10, right 1e20
    // and count 2. A ring of two points has no crossings.
    const Row rows[] = {
        {"inside_square", kSquare, {4, 5}, 0, 10, 2},        {"right_of_square", kSquare, {15, 5}, 10, 1e20, 2},
        {"level_with_top_edge", kSquare, {5, 10}, 0, 10, 2}, {"vertex_counts_twice", kDiamond, {-10, 5}, 1e20, 0, 2},
        {"missing", kSquare, {5, 20}, 1e20, 1e20, 0},        {"degenerate", {{0, 0}, {1, 1}}, {0, 0}, 1e20, 1e20, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        double left = 0;
        double right = 0;
        int count = -1;
        Nearest2PointsLeftRight(row.ring, row.p.X, row.p.Y, left, right, count);
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(right, row.right);
        EXPECT_EQ(count, row.count);
    }
}

TEST(HorizontalCrossings, Nearest2PointsRight)
{
    struct Row
    {
        const char* name;
        Ring ring;
        TDoubleCoord p;
        double nearest;
        double second;
        int count;
    };
    // Only crossings to the right count here, and missing ones are again 1e20. Through the
    // diamond's side vertices each vertex counts once, giving -5 and 5; at its top vertex the ring
    // turns back, so nothing is counted.
    const Row rows[] = {
        {"inside_square", kSquare, {5, 5}, 10, 1e20, 1},
        {"left_of_square", kSquare, {-5, 5}, 0, 10, 2},
        {"right_of_square", kSquare, {15, 5}, 1e20, 1e20, 0},
        {"through_vertex", kDiamond, {-10, 0}, -5, 5, 2},
        {"touching_vertex", kDiamond, {-10, 5}, 1e20, 1e20, 0},
        // The ring starts on the ray: the crossing there is counted once its arrival is known.
        {"start_on_ray", {{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}, {5, 5}, 10, 1e20, 1},
        {"start_touching_ray", {{0, 5}, {-5, 0}, {0, -5}, {5, 0}}, {-10, 5}, 1e20, 1e20, 0},
        // The ring starts straight below the point, which is nothing special.
        {"start_below_point", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {5, 5}, 10, 1e20, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        double nearest = 0;
        double second = 0;
        int count = -1;
        Nearest2PointsRight(row.ring, row.p.X, row.p.Y, nearest, second, count);
        EXPECT_EQ(nearest, row.nearest);
        EXPECT_EQ(second, row.second);
        EXPECT_EQ(count, row.count);
    }
}

TEST(PowerOfTwoSquares, VratNormCtverecCoversTheRectangle)
{
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    std::int32_t side = 0;
    // The square reaches from -8 to 0 in X and from -4 to 4 in Y. The origin need not be a
    // multiple of the side: -4 is not one of 8.
    VratNormCtverec(-3.5, -1.0, -0.8, -0.5, ox, oy, side);
    EXPECT_EQ(ox, -8);
    EXPECT_EQ(oy, -4);
    EXPECT_EQ(side, 8);
    VratNormCtverec(-0.8, -0.5, -3.5, -1.0, ox, oy, side); // corners in either order
    EXPECT_EQ(ox, -8);
    EXPECT_EQ(oy, -4);
    EXPECT_EQ(side, 8);
    VratNormCtverec(3, 3, 5, 5, ox, oy, side); // a positive minimum starts at the multiple below it
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(side, 8);

    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> position(-1200000.0, 1200000.0);
    std::uniform_real_distribution<double> extent(0.0, 5000.0);
    for (int i = 0; i < 2000; ++i)
    {
        const double x1 = position(random);
        const double y1 = position(random);
        const double x2 = x1 + extent(random);
        const double y2 = y1 + extent(random);
        SCOPED_TRACE(testing::Message() << x1 << " " << y1 << " " << x2 << " " << y2);
        VratNormCtverec(x1, y1, x2, y2, ox, oy, side);
        EXPECT_LE(ox, x1);
        EXPECT_LE(oy, y1);
        EXPECT_GE(static_cast<double>(ox) + side, x2);
        EXPECT_GE(static_cast<double>(oy) + side, y2);
        // A power of two has a single bit set, so taking one away clears it: 8 & 7 is 0, but 12 &
        // 11 is 8.
        EXPECT_EQ(side & (side - 1), 0) << side;
    }

    // In the first call the corners themselves are beyond 32 bits. In the second they fit, but the
    // extent of 3e9 is more than a signed 32-bit side can hold.
    EXPECT_THROW(VratNormCtverec(-3e9, 0, 3e9, 1, ox, oy, side), std::overflow_error);
    EXPECT_THROW(VratNormCtverec(-1.5e9, 0, 1.5e9, 1, ox, oy, side), std::overflow_error);
}

TEST(PowerOfTwoSquares, VratNormRozsireni2DExtendsByWholeSteps)
{
    struct Row
    {
        const char* name;
        std::int32_t start;
        std::int32_t size;
        double min;
        double max;
        std::int32_t newStart;
        std::int32_t newSize;
    };
    // A size of 0 at start 0 asks for a new interval, which gets four times the extent rounded up:
    // 9.7 becomes 10 and gives 40, and a single value counts as 1 and gives 4. An existing
    // interval grows fourfold: 10 at 10 becomes 40 at 0, moving left by one old size, while 16 at
    // 0 becomes 64 with its start kept.
    const Row rows[] = {
        {"new_interval", 0, 0, 10.5, 20.2, 10, 40}, {"already_covering", 0, 64, 10, 20, 0, 64},
        {"extended_left", 10, 10, 5.5, 20, 0, 40},  {"extended_right", 0, 16, 1, 40, 0, 64},
        {"new_single_value", 0, 0, 7.5, 7.5, 7, 4}, {"new_model_interval", 0, 0, -700010.5, -699990.2, -700011, 84},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::int32_t newStart = 0;
        std::int32_t newSize = 0;
        VratNormRozsireni2D(row.start, row.size, row.min, row.max, newStart, newSize);
        EXPECT_EQ(newStart, row.newStart);
        EXPECT_EQ(newSize, row.newSize);
        EXPECT_LE(newStart, row.min);
        EXPECT_GE(static_cast<double>(newStart) + newSize, row.max);
    }

    std::int32_t newStart = 0;
    std::int32_t newSize = 0;
    // Size 0 goes only with start 0; a start of 5 without a size is refused. The next call would
    // have to reach 3e9 from 0, beyond any signed 32-bit size.
    EXPECT_THROW(VratNormRozsireni2D(5, 0, 1, 2, newStart, newSize), std::domain_error);
    EXPECT_THROW(VratNormRozsireni2D(0, 1 << 30, 0, 3e9, newStart, newSize), std::overflow_error);
}

TEST(Quadrilateral, PointsAgainstClockwiseCorners)
{
    // Visited 1, 2, 4, 3: top left, top right, bottom right, bottom left (Y grows upward).
    const TXY corners{{{0, 10}, {10, 10}, {0, 0}, {10, 0}}};
    struct Row
    {
        const char* name;
        TDoubleCoord p;
        bool inside;
    };
    const Row rows[] = {
        {"centre", {5, 5}, true},  {"on_edge", {10, 5}, true}, {"corner", {0, 0}, true},
        {"right", {11, 5}, false}, {"below", {5, -1}, false},  {"above", {5, 10.5}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InsideCorns(row.p.X, row.p.Y, corners), row.inside);
        // The same four corners as a flat list, numbered in the same order, must give the same
        // answer.
        EXPECT_EQ(Inside4XY(row.p.X, row.p.Y, 0, 10, 10, 10, 0, 0, 10, 0), row.inside);
    }
    // Counter-clockwise corners leave nothing inside.
    EXPECT_FALSE(Inside4XY(5, 5, 0, 0, 10, 0, 0, 10, 10, 10));

    // With Y growing upward and the line directed from its first point to its second, clockwise
    // corners have their inside on the right. A point on the line is not to the left, which agrees
    // with edges and corners counting as inside.
    EXPECT_FALSE(JeVlevoOdPrimky(0, 0, 10, 10, 5, 5)); // on the line
    EXPECT_TRUE(JeVlevoOdPrimky(0, 0, 10, 0, 5, 1));
    EXPECT_FALSE(JeVlevoOdPrimky(0, 0, 10, 0, 5, -1));
}
