/*
 * Checks the plane geometry helpers against worked values: rounding, angles, polar coordinates,
 * points relative to lines and segments, intersections and point identity. Most tests run a table
 * of rows through one loop, and SCOPED_TRACE names the row that fails. Real48 results are compared
 * within kReal48Tolerance or exactly with the kReal48 constants. Several tables use coordinates
 * near -700000 and -1100000, where rounding is much coarser than near zero. Mind the order in
 * braces: TSour takes Y first, TDoubleCoord takes X first.
 */
#include "graphics/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Real48 carries about 12 significant digits.
constexpr double kReal48Tolerance = 1e-10;

/// A stand-in for the coordinate objects the Coord… routines read.
struct Coordinate
{
    double x;
    double y;
    // The Coord… routines accept this local type, so they depend on the getters and not on a
    // particular coordinate class.
    double GetX() const { return x; }
    double GetY() const { return y; }
};

} // namespace

TEST(PlaneGeometry, RoundingAndClampingUtilities)
{
    struct Row
    {
        double value;
        int roundI;
        int roundL;
    };
    // Both functions round ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and then
    // differ in their limits: MyRoundI stops at 16300 either way, MyRoundL at 2000000000. The row
    // -1e20 lies far outside 32 bits, so the limit has to apply before the conversion to an
    // integer.
    const Row rows[] = {
        {16300.4, 16300, 16300},
        {16301.0, 16300, 16301},
        {-16300.6, -16300, -16301},
        {16299.5, 16300, 16300},
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {2.5e9, 16300, 2000000000},
        {-3e9, -16300, -2000000000},
        {1e9 + 0.5, 16300, 1000000000},
        {-1e20, -16300, -2000000000},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(MyRoundI(row.value), row.roundI);
        EXPECT_EQ(MyRoundL(row.value), row.roundL);
    }

    // The limit is compared with the Real48 constant because a Real48 result need not equal the
    // double 1e20.
    EXPECT_EQ(double(CutRealE20(1e21)), graphics::kReal48E20);
    EXPECT_EQ(double(CutRealE20(-1e21)), -graphics::kReal48E20);
    EXPECT_EQ(double(CutRealE20(-5.0)), -5.0);

    EXPECT_TRUE(ShodneHodnoty(1.0, 1.5, -0.5)); // the tolerance counts by its magnitude
    EXPECT_FALSE(ShodneHodnoty(1.0, 1.6, 0.5));

    double a = 3.0;
    double b = 1.0;
    Order(a, b);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 3.0);
    // A second call on an ordered pair must change nothing; a plain swap would undo the first.
    Order(a, b);
    EXPECT_EQ(a, 1.0);
    std::int32_t i = 7;
    std::int32_t j = -7;
    OrderInt(i, j);
    EXPECT_EQ(i, -7);
    SwapInt(i, j);
    EXPECT_EQ(i, 7);
    // As a signed 16-bit value 65535 would be -1 and count as the smaller, so the answer 2 needs
    // an unsigned comparison.
    EXPECT_EQ(MinWord(65535, 2), 2);
    EXPECT_EQ(MaxLong(-5, -6), -5);
    EXPECT_EQ(double(MinReal(2.0, -1.0)), -1.0);
}

TEST(PlaneGeometry, DecTruncGivesTheDecimalOrderOfMagnitude)
{
    struct Row
    {
        double value;
        double magnitude;
    };
    // The result is the largest power of ten not above the value: 999 gives 100, 0.05 gives 0.01,
    // and an exact power gives itself. Negative values, zero and the tiny 1e-13 give 0.
    const Row rows[] = {{999, 100}, {1000, 1000}, {1, 1},  {9.99, 1},  {0.05, 0.01},
                        {0.5, 0.1}, {0.1, 0.1},   {-5, 0}, {1e-13, 0}, {0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        // The tolerance is relative to the expected magnitude, so the rows that expect 0 must
        // match exactly.
        EXPECT_NEAR(DecTrunc(row.value), row.magnitude, row.magnitude * kReal48Tolerance);
    }
}

TEST(PlaneGeometry, ATan2MInEveryQuadrantAndAtTheSeam)
{
    struct Row
    {
        const char* name;
        double dx;
        double dy;
        double angle;
    };
    // The angle runs counterclockwise from the first axis in the range above 0 up to and including
    // 2π. The positive first axis therefore gives 2π and not 0, and so does the zero vector. At
    // the seam a dy of 1e-9 still gives 1e-9, while 1e-300 vanishes beside 2π and gives 2π as if
    // dy were 0.
    const Row rows[] = {
        {"plus_x", 1, 0, 2 * kPi},
        {"zero_vector", 0, 0, 2 * kPi},
        {"plus_y", 0, 1, kPi / 2},
        {"minus_x", -1, 0, kPi},
        {"minus_y", 0, -1, 3 * kPi / 2},
        {"first_quadrant", 1, 1, kPi / 4},
        {"second_quadrant", -1, 1, 3 * kPi / 4},
        {"third_quadrant", -1, -1, 5 * kPi / 4},
        {"fourth_quadrant", 1, -1, 7 * kPi / 4},
        {"just_above_the_seam", 1, 1e-9, 1e-9},
        {"just_below_the_seam", 1, -1e-9, 2 * kPi - 1e-9},
        {"below_resolution_of_2pi", 1, 1e-300, 2 * kPi},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const double angle = ATan2M(row.dx, row.dy);
        EXPECT_NEAR(angle, row.angle, 1e-14);
        // The range is open at 0 and closed at 2π, which the tolerance above would not tell apart
        // for angles close to 0.
        EXPECT_GT(angle, 0.0);
        EXPECT_LE(angle, 2 * kPi);
    }
}

TEST(PlaneGeometry, ATan2GIsABearingClockwiseFromTheSecondAxis)
{
    struct Row
    {
        const char* name;
        double a;
        double b;
        double bearing;
    };
    // The bearing starts at the second argument's axis and grows towards the first, so (1, 0)
    // gives π/2. Unlike with ATan2M, the starting direction gives 0, and 2π is the answer for the
    // zero vector, so the two cases stay distinct. The quadrants are named in the order of the
    // bearing.
    const Row rows[] = {
        {"zero_vector", 0, 0, graphics::kReal48TwoPi},
        {"along_b", 0, 1, 0},
        {"against_b", 0, -1, graphics::kReal48Pi},
        {"along_a", 1, 0, kPi / 2},
        {"against_a", -1, 0, 3 * kPi / 2},
        {"first_quadrant", 1, 1, kPi / 4},
        {"second_quadrant", 1, -1, 3 * kPi / 4},
        {"third_quadrant", -1, -1, 5 * kPi / 4},
        {"fourth_quadrant", -1, 1, 7 * kPi / 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(ATan2G(row.a, row.b), row.bearing, kReal48Tolerance);
    }
}

TEST(PlaneGeometry, XYToPolarGivesDistanceAndDirection)
{
    struct Row
    {
        const char* name;
        TDoubleCoord to;
        double distance;
        double angle;
    };
    // The field "to" is an offset from this point, not a position, which puts the whole table at
    // large negative coordinates.
    const TDoubleCoord from{-700000, -1100000};
    // Angles are not brought into 0 to 2π here: the fourth quadrant comes out negative, as -π/4
    // for (1, -1), while straight down is 3π/2 and not -π/2. Coinciding points give distance 0
    // with the angle π/2.
    const Row rows[] = {
        {"fourth_quadrant_negative", {1, -1}, std::sqrt(2.0), -kPi / 4},
        {"up", {0, 2}, 2, kPi / 2},
        {"down", {0, -2}, 2, 3 * kPi / 2},
        {"same_point", {0, 0}, 0, kPi / 2},
        {"third_quadrant", {-1, -1}, std::sqrt(2.0), 5 * kPi / 4},
        {"second_quadrant", {-3, 4}, 5, kPi - std::atan(4.0 / 3.0)},
        {"minus_x", {-2, 0}, 2, kPi},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        double distance = -1;
        double angle = -1;
        XYToPolar(from, {from.X + row.to.X, from.Y + row.to.Y}, distance, angle);
        EXPECT_NEAR(distance, row.distance, 1e-9);
        EXPECT_NEAR(angle, row.angle, 1e-9);
    }
}

TEST(PlaneGeometry, AnglesNormaliseAndConvert)
{
    // Both ends of the range can occur, and whole turns do not share one result: -4π gives 2π but
    // -2π gives 0. Code that compares normalised angles must allow for 0 and 2π being the same
    // direction.
    EXPECT_EQ(Angle22PI(-4 * kPi), 2 * kPi);
    EXPECT_EQ(Angle22PI(2 * kPi), 2 * kPi);
    EXPECT_EQ(Angle22PI(-2 * kPi), 0.0);
    EXPECT_EQ(Angle22PI(0.0), 0.0);
    EXPECT_NEAR(Angle22PI(-kPi / 2), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(Angle22PI(5 * kPi), kPi, 1e-14);

    // NormUhel accepts angles more than a turn away: -5π/2 + 4π = 3π/2 and 7π/2 - 2π = 3π/2.
    EXPECT_NEAR(NormUhel(-kPi / 2), 3 * kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(NormUhel(-5 * kPi / 2), 3 * kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(NormUhel(7 * kPi / 2), 3 * kPi / 2, kReal48Tolerance);
    EXPECT_LT(NormUhel(2 * kPi), 2 * kPi); // stays inside [0, 2π)

    // Conversion to radians normalises as well, so -90 degrees becomes 270 and 450 becomes 90. A
    // full circle has 400 grads, which makes 100 of them π/2.
    EXPECT_NEAR(DejRadZeStupnu(90), kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(DejRadZeStupnu(-90), 3 * kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(DejRadZeStupnu(450), kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(DejRadZGradu(100), kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(DejRadZeStuMinSek(0, 30, 0), kPi / 360, kReal48Tolerance);
    EXPECT_NEAR(DejRadZeStuMinSek(180, 0, 0), kPi, kReal48Tolerance);
    // The way back normalises too: -π/2 is reported as 270 degrees. The tolerance is wider because
    // the results are in the hundreds.
    EXPECT_NEAR(DejStupne(kPi / 2), 90, 1e-8);
    EXPECT_NEAR(DejStupne(-kPi / 2), 270, 1e-8);
    EXPECT_NEAR(DejGrady(kPi), 200, 1e-8);

    int degrees = -1;
    int minutes = -1;
    int seconds = -1;
    // π/4 has no exact binary value, so cutting off each part in turn could give 44, 59, 59. The
    // split has to round to whole seconds before it carries into minutes and degrees.
    VratStuMinSek(kPi / 4, degrees, minutes, seconds);
    EXPECT_EQ(degrees, 45);
    EXPECT_EQ(minutes, 0);
    EXPECT_EQ(seconds, 0);
    VratStuMinSek(DejRadZeStuMinSek(12, 34, 56), degrees, minutes, seconds);
    EXPECT_EQ(degrees, 12);
    EXPECT_EQ(minutes, 34);
    EXPECT_EQ(seconds, 56);
    VratStuMinSek(-kPi / 2, degrees, minutes, seconds);
    EXPECT_EQ(degrees, 270);

    Real48 realSeconds;
    // 12° 34' 56.5" is 43200 + 2040 + 56.5 = 45296.5 seconds of arc, and a half turn has 648000.
    // Here the seconds keep their fraction instead of being rounded.
    VratStuMinRSek((12 * 3600 + 34 * 60 + 56.5) * kPi / 648000, degrees, minutes, realSeconds);
    EXPECT_EQ(degrees, 12);
    EXPECT_EQ(minutes, 34);
    EXPECT_NEAR(realSeconds, 56.5, 1e-5);
}

TEST(PlaneGeometry, TanAndAcosAtTheirLimits)
{
    EXPECT_EQ(double(Tan(0.0)), 0.0);
    EXPECT_NEAR(Tan(kPi / 4), 1.0, kReal48Tolerance);
    EXPECT_NEAR(Tan(3 * kPi / 4), -1.0, kReal48Tolerance);

    // Arguments beyond ±1, such as a cosine pushed slightly over by rounding, get the value of the
    // nearer limit instead of NaN. At the limits the result is the Real48 constant itself, hence
    // the exact comparison.
    EXPECT_EQ(double(Acos(1.0)), 0.0);
    EXPECT_EQ(double(Acos(1.5)), 0.0);
    EXPECT_EQ(double(Acos(-1.0)), graphics::kReal48Pi);
    EXPECT_EQ(double(Acos(-2.0)), graphics::kReal48Pi);
    EXPECT_NEAR(Acos(0.0), kPi / 2, kReal48Tolerance);
    EXPECT_NEAR(Acos(0.5), kPi / 3, kReal48Tolerance);
    EXPECT_NEAR(Acos(-0.5), 2 * kPi / 3, kReal48Tolerance);
}

TEST(PlaneGeometry, DistancesAndTolerances)
{
    EXPECT_EQ(Distance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(Distance(-700000, -1100000, -700003, -1100004), 5.0);

    struct Row
    {
        const char* name;
        double dx;
        double dy;
        double tolerance;
        bool within;
    };
    // The tolerance is the radius of a circle and the limit itself is inside. The offset (4, 4)
    // stays below 5 on each axis, yet its length is about 5.66 and it fails.
    const Row rows[] = {
        {"at_the_limit", 3, 4, 5, true},        {"just_beyond", 3, 4, 4.99, false},
        {"along_an_axis", 5, 0, 5, true},       {"axes_within_distance_not", 4, 4, 5, false},
        {"one_axis_beyond", 0, 5.01, 5, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(InTolerance(-700000, -1100000, -700000 + row.dx, -1100000 + row.dy, row.tolerance), row.within);
    }

    EXPECT_NEAR(VzdalenostBodu({0, 0}, {3, 4}), 5.0, kReal48Tolerance);
    // A coordinate of magnitude 1e20 makes the distance 0 rather than huge, whichever point has it
    // and whatever its sign. Callers cannot tell this from two coinciding points.
    EXPECT_EQ(double(VzdalenostBodu({1e20, 0}, {0, 0})), 0.0);
    EXPECT_EQ(double(VzdalenostBodu({0, 0}, {0, -1e20})), 0.0);
}

TEST(PlaneGeometry, VectorsAndAnglesBetweenSegments)
{
    TSour midpoint;
    DejStred({1, 2}, {5, 8}, midpoint);
    // Y comes from the first members, (1 + 5) / 2 = 3, and X from the second, (2 + 8) / 2 = 5.
    EXPECT_EQ(midpoint.Y, 3.0);
    EXPECT_EQ(midpoint.X, 5.0);

    TVektor v;
    DelejVektor({1, 2}, {4, 6}, v); // first coordinate Y, second X
    // DX is the difference of the second members, 6 - 2 = 4, and DY that of the first, 4 - 1 = 3.
    // Swapping them would leave Length at 5, so it alone would not show the mistake.
    EXPECT_EQ(double(v.DX), 4.0);
    EXPECT_EQ(double(v.DY), 3.0);
    EXPECT_EQ(double(v.Length), 5.0);

    TVektor east;
    TVektor north;
    TVektor west;
    TVektor none;
    DelejVektor({0, 0}, {0, 1}, east);
    DelejVektor({0, 0}, {1, 0}, north);
    DelejVektor({0, 0}, {0, -1}, west);
    // A length of 1e-11 counts as no vector, and the angle with it is 0, the same answer as for
    // equal directions.
    DelejVektor({0, 0}, {0, 1e-11}, none);
    EXPECT_NEAR(Uhel2Vektoru(east, north), kPi / 2, kReal48Tolerance);
    EXPECT_EQ(double(Uhel2Vektoru(east, west)), graphics::kReal48Pi);
    EXPECT_EQ(double(Uhel2Vektoru(east, none)), 0.0);

    struct Row
    {
        const char* name;
        TDoubleCoord a;
        TDoubleCoord c;
        double angle;
    };
    const TDoubleCoord b{-700000, -1100000};
    // a and c are offsets from b, the vertex where the angle is measured. The result carries no
    // sense of rotation and lies between 0 and π. In "a_at_b" the offset 1e-11 is smaller than
    // half the spacing of doubles near 700000, about 1.2e-10, so the sum is b itself. A side of no
    // length gives the angle 0.
    const Row rows[] = {
        {"right_angle", {1, 0}, {0, 1}, kPi / 2}, {"straight", {-1, 0}, {1, 0}, graphics::kReal48Pi},
        {"same_direction", {2, 2}, {1, 1}, 0},    {"acute", {1, 0}, {1, 1}, kPi / 4},
        {"a_at_b", {1e-11, -1e-11}, {0, 1}, 0},   {"c_at_b", {1, 0}, {0, 0}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const TDoubleCoord a{b.X + row.a.X, b.Y + row.a.Y};
        const TDoubleCoord c{b.X + row.c.X, b.Y + row.c.Y};
        EXPECT_NEAR(Uhel2Usecek(a, b, c), row.angle, 1e-9);
        // The comparison is exact, since the Coord… form has to give the same value and not just a
        // close one.
        EXPECT_EQ(CoordUhel2Usecek(Coordinate{a.X, a.Y}, Coordinate{b.X, b.Y}, Coordinate{c.X, c.Y}),
                  Uhel2Usecek(a, b, c));
    }
}

TEST(PlaneGeometry, PointRightOfAnOrientedLine)
{
    struct Row
    {
        const char* name;
        TDoubleCoord a;
        TDoubleCoord b;
        TDoubleCoord p;
        bool right;
    };
    // Right of the line corresponds to a negative cross product of b - a and p - a. For
    // "south_west_right" it is (-10)(-5) - (-10)(-6) = -10, and for the mirrored point +10. A
    // point on the line gives 0 and is not on the right.
    const Row rows[] = {
        {"east_below", {0, 0}, {10, 0}, {5, -1}, true},
        {"east_above", {0, 0}, {10, 0}, {5, 1}, false},
        {"north_east_side", {0, 0}, {0, 10}, {1, 5}, true},
        {"north_west_side", {0, 0}, {0, 10}, {-1, 5}, false},
        {"north_on_line", {0, 0}, {0, 10}, {0, 5}, false},
        {"south_west_right", {0, 0}, {-10, -10}, {-6, -5}, true},
        {"south_west_left", {0, 0}, {-10, -10}, {-5, -6}, false},
        {"model_coordinates", {-700000, -1100000}, {-699900, -1100000}, {-699950, -1100001}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BodVpravoOdOrientPrimky(row.a, row.b, row.p), row.right);
        EXPECT_EQ(CoordBodVpravoOdOrientPrimky(Coordinate{row.a.X, row.a.Y}, Coordinate{row.b.X, row.b.Y},
                                               Coordinate{row.p.X, row.p.Y}),
                  row.right);
    }
}

TEST(PlaneGeometry, MovedRotatedAndMeasuredPoints)
{
    TDoubleCoord r;
    // The angle is counted from the X axis towards Y, so π/2 moves only Y: 2 + 3 = 5.
    VratPosunutyBod({1, 2}, kPi / 2, 3, r);
    EXPECT_NEAR(r.X, 1, 1e-12);
    EXPECT_NEAR(r.Y, 5, 1e-12);
    VratPosunutyBod({1, 2}, kPi / 2, 1e-21, r);
    EXPECT_EQ(r.X, 1.0);
    EXPECT_EQ(r.Y, 2.0);
    VratPosunutyBod({1, 2}, 0, -2, r); // a negative distance does not move either
    EXPECT_EQ(r.X, 1.0);

    // The first argument is the centre and the second the point: (2, 1) lies one unit along X from
    // (1, 1) and a quarter turn brings it to (1, 2).
    TDoubleCoord rotated = GetRotatedCrd({1, 1}, {2, 1}, kPi / 2);
    EXPECT_NEAR(rotated.X, 1, 1e-12);
    EXPECT_NEAR(rotated.Y, 2, 1e-12);
    rotated = GetRotatedCrd({-700000, -1100000}, {-699990, -1100000}, kPi);
    EXPECT_NEAR(rotated.X, -700010, 1e-6);
    EXPECT_NEAR(rotated.Y, -1100000, 1e-6);
    // A point on the centre has no direction to turn, and it must come back exactly.
    rotated = GetRotatedCrd({1, 1}, {1, 1}, 1.0);
    EXPECT_EQ(rotated.X, 1.0);
    EXPECT_EQ(rotated.Y, 1.0);

    struct Row
    {
        const char* name;
        double length;
        double step;
        double x;
        double y;
    };
    // Along (0, 0)–(8, 6), ten units long.
    const Row rows[] = {
        {"inside", 4, 0, 3.2, 2.4},
        {"longer_than_segment", 15, 0, 8, 6},
        {"whole_length", 10, 0, 8, 6},
        {"snapped", 4.1, 0.5, 3.5, 2.5},
        {"snapped_ties_to_even", 2.5, 1, 2, 2},
        {"snapped_tie_down_to_even", 3.75, 0.5, 3, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        double x = 0;
        double y = 0;
        GiveAbscPointByLength(0, 0, 8, 6, row.length, row.step, x, y);
        EXPECT_NEAR(x, row.x, 1e-12);
        EXPECT_NEAR(y, row.y, 1e-12);
    }
    double x = 0;
    double y = 0;
    GiveAbscPointByLength(3, 3, 3, 3, 1, 0, x, y); // a segment of no length gives its second end
    EXPECT_EQ(x, 3.0);
}

TEST(PlaneGeometry, PrusecikUsecekOfCrossingTouchingAndParallelSegments)
{
    struct Row
    {
        const char* name;
        double s[8];
        bool parallel;
        double x;
        double y;
        bool onFirst;
        bool onSecond;
    };
    // The point is where the unbounded lines cross, and the two flags say whether it lies on each
    // segment, ends included. In "beyond_first" the lines meet at (5, 5) although the first
    // segment stops at (1, 1). Parallel segments clear both flags, even when they lie on one line
    // and overlap.
    const Row rows[] = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, false, 5, 5, true, true},
        {"touching_end_of_first", {0, 0, 5, 5, 0, 10, 10, 0}, false, 5, 5, true, true},
        {"t_junction", {0, 0, 0, 10, 0, 5, 7, 12}, false, 0, 5, true, true},
        {"beyond_first", {0, 0, 1, 1, 0, 10, 10, 0}, false, 5, 5, false, true},
        {"beyond_both", {0, 0, 1, 1, 10, 0, 9, 1}, false, 5, 5, false, false},
        {"first_horizontal", {0, 5, 10, 5, 3, 0, 3, 10}, false, 3, 5, true, true},
        {"second_horizontal", {3, 0, 3, 10, 0, 5, 10, 5}, false, 3, 5, true, true},
        {"horizontal_beyond_end", {0, 5, 2, 5, 3, 0, 3, 10}, false, 3, 5, false, true},
        {"both_horizontal", {0, 0, 10, 0, 0, 5, 10, 5}, true, 0, 0, false, false},
        {"both_horizontal_collinear", {0, 0, 10, 0, 5, 0, 15, 0}, true, 0, 0, false, false},
        {"parallel_diagonal", {0, 0, 10, 10, 0, 1, 10, 11}, true, 0, 0, false, false},
        {"collinear_overlapping", {0, 0, 10, 10, 5, 5, 15, 15}, true, 0, 0, false, false},
        {"model_coordinates",
         {-700000, -1100000, -699990, -1099990, -700000, -1099990, -699990, -1100000},
         false,
         -699995,
         -1099995,
         true,
         true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const double* s = row.s;
        double x = 0;
        double y = 0;
        // The starting values are the opposite of what the parallel rows expect, so an early
        // return that left the outputs unset would fail there.
        bool parallel = false;
        bool onFirst = true;
        bool onSecond = true;
        PrusecikUsecek(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], x, y, parallel, onFirst, onSecond);
        EXPECT_EQ(parallel, row.parallel);
        EXPECT_EQ(onFirst, row.onFirst);
        EXPECT_EQ(onSecond, row.onSecond);
        if (!row.parallel)
        {
            EXPECT_NEAR(x, row.x, 1e-9);
            EXPECT_NEAR(y, row.y, 1e-9);
        }
        // ProtnutyUsecky answers only whether the segments meet, so it must equal both flags
        // together and be false for overlapping segments on one line.
        EXPECT_EQ(ProtnutyUsecky(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), row.onFirst && row.onSecond);
    }

    // Slopes (as X per Y) further apart than 1e17 count as parallel, and the answer is the first end.
    double x = 0;
    double y = 0;
    bool parallel = false;
    bool onFirst = true;
    bool onSecond = true;
    // The first segment has the slope 10 / 1e-19 = 1e20 and the second, at constant X, the slope
    // 0. The lines do cross, but their slopes differ by more than the limit.
    PrusecikUsecek(1, 0, 11, 1e-19, 5, -5, 5, 10, x, y, parallel, onFirst, onSecond);
    EXPECT_TRUE(parallel);
    EXPECT_FALSE(onFirst);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 0.0);
}

TEST(PlaneGeometry, PointsOnSegmentsWithinTheirTolerances)
{
    struct Row
    {
        const char* name;
        double p[2];
        double s[4];
        bool between;
        bool onSegment;
    };
    // The two tolerances differ greatly. Along the segment a point may overshoot an end by 0.00005
    // but not by 0.001, while across it BodLeziNaUsecce accepts 1e-10 and rejects 5e-9.
    // BodJeMeziBody is the coarser test and still accepts points beside the line, such as (5,
    // 5.001) on the diagonal. The row "at_end" lists the ends in reverse, as their order must not
    // matter.
    const Row rows[] = {
        {"inside", {5, 0}, {0, 0, 10, 0}, true, true},
        {"just_beyond_end_on_line", {10.00005, 0}, {0, 0, 10, 0}, true, true},
        {"beyond_end_on_line", {10.001, 0}, {0, 0, 10, 0}, false, false},
        {"at_end", {10, 0}, {10, 0, 0, 0}, true, true},
        {"off_line_within_1e-9", {5, 1e-10}, {0, 0, 10, 0}, true, true},
        {"off_line", {5, 1e-8}, {0, 0, 10, 0}, true, false},
        {"vertical", {1e-10, 5}, {0, 0, 0, 10}, true, true},
        {"beside_vertical", {5e-9, 5}, {0, 0, 0, 10}, true, false},
        {"diagonal", {5, 5}, {0, 0, 10, 10}, true, true},
        {"beside_diagonal", {5, 5.001}, {0, 0, 10, 10}, true, false},
        {"before_start_within_margin", {-0.00005, -0.00005}, {0, 0, 10, 10}, true, true},
        {"model_coordinates", {-699500, -1099500}, {-700000, -1100000, -699000, -1099000}, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BodJeMeziBody(row.p[0], row.p[1], row.s[0], row.s[1], row.s[2], row.s[3]), row.between);
        EXPECT_EQ(BodLeziNaUsecce(row.p[0], row.p[1], row.s[0], row.s[1], row.s[2], row.s[3]), row.onSegment);
    }
}

TEST(PlaneGeometry, FootOfPerpendicularAndRelationToSegment)
{
    struct Row
    {
        const char* name;
        double s[4];
        double p[2];
        double foot[2];
        bool between;
    };
    // The foot lies on the unbounded line, so (30, 0) gives (15, 15) past the end and only the
    // flag turns false. A foot exactly on an end counts as between. For "steep" the point (0, 1)
    // projects onto (1, 2) with the factor 2 / 5 = 0.4, which gives (0.4, 0.8).
    const Row rows[] = {
        {"diagonal", {0, 0, 10, 10}, {10, 0}, {5, 5}, true},      {"at_end", {0, 0, 10, 10}, {20, 0}, {10, 10}, true},
        {"beyond_end", {0, 0, 10, 10}, {30, 0}, {15, 15}, false}, {"vertical", {2, 0, 2, 10}, {7, 3}, {2, 3}, true},
        {"horizontal", {0, 4, 10, 4}, {3, 9}, {3, 4}, true},      {"steep", {0, 0, 1, 2}, {0, 1}, {0.4, 0.8}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // It starts at the wrong answer, so the routine has to set it in each row.
        bool between = !row.between;
        double fx = 0;
        double fy = 0;
        double distance = -1;
        DejVztahyBod_Usecka(row.p[0], row.p[1], row.s[0], row.s[1], row.s[2], row.s[3], between, fx, fy, distance);
        EXPECT_NEAR(fx, row.foot[0], 1e-12);
        EXPECT_NEAR(fy, row.foot[1], 1e-12);
        EXPECT_EQ(between, row.between);
        // The distance is measured to the foot even when that lies outside the segment, and not to
        // the nearer end.
        EXPECT_NEAR(distance, Distance(row.p[0], row.p[1], row.foot[0], row.foot[1]), 1e-12);
    }
}

TEST(PlaneGeometry, IdenticalPointsAtTheirToleranceLimits)
{
    struct Row
    {
        const char* name;
        TSour a;
        TSour b;
        bool exact;
        bool strict;
        bool normal;
        bool loose;
    };
    // The four tests form a ladder in which each step accepts what the one before it accepts. A
    // gap of 0.00001 is already too much for the strict test but passes the normal one, and 0.0001
    // passes only the loose one.
    const Row rows[] = {
        {"same", {1, 2}, {1, 2}, true, true, true, true},
        {"apart_0.000009", {0, 0}, {0.000009, 0}, false, true, true, true},
        {"apart_0.00001", {0, 0}, {0.00001, 0}, false, false, true, true},
        {"apart_0.0001", {0, 0}, {0, 0.0001}, false, false, false, true},
        {"apart_0.0002", {0, 0}, {0.0002, 0}, false, false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TotozneBody(row.a, row.b), row.exact);
        EXPECT_EQ(EqualPoints(row.a.X, row.a.Y, row.b.X, row.b.Y), row.exact);
        EXPECT_EQ(PrisneIdentickeBody(row.a, row.b), row.strict);
        EXPECT_EQ(IdentickeBody(row.a, row.b), row.normal);
        EXPECT_EQ(VolneIdentickeBody(row.a, row.b), row.loose);
    }
}

TEST(PlaneGeometry, RealneIdentickeBodyComparesMagnitudesSoModelCoordinatesMatch)
{
    struct Row
    {
        const char* name;
        TSour a;
        TSour b;
        bool identical;
    };
    // A hundred-millionth of 700000 is 0.007, of 1100000 0.011.
    const Row rows[] = {
        {"model_close", {-1100000, -700000}, {-1100000.001, -700000.001}, true},
        {"model_same", {-1100000, -700000}, {-1100000, -700000}, true},
        {"model_apart_on_x", {-1100000, -700000}, {-1100000, -700000.01}, false},
        {"model_apart_on_y", {-1100000, -700000}, {-1100000.02, -700000}, false},
        {"positive_close", {1100000, 700000}, {1100000.001, 700000.001}, true},
        {"zero_equal", {0, 0}, {0, 0}, true},
        {"across_zero", {0, -1e-9}, {0, 1e-9}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RealneIdentickeBody(row.a, row.b), row.identical);
        // The limit is derived from the coordinates themselves, so the swapped call makes sure
        // that it does not matter which point comes first.
        EXPECT_EQ(RealneIdentickeBody(row.b, row.a), row.identical);
    }
}
