/*
 * Exercises the plane rectangle routines with integer and real records: growing from an empty
 * rectangle, measuring, classifying, and testing points and other rectangles against them with a
 * tolerance. Rectangles list both maxima before the minima and Y before X, while some point
 * arguments put X first, so many inputs use different ranges on the two axes to expose a swap.
 * Where several routines answer the same question, one table row drives them all and they must
 * agree.
 */
#include "graphics/RectangleRecords.h"

#include <gtest/gtest.h>

namespace {

// A point type local to these tests. CoordPrekryvObdelnikuSouradnicemi is handed it directly, so
// that routine has to accept a type declared outside its own header.
struct Coordinate
{
    double x;
    double y;
    double GetX() const { return x; }
    double GetY() const { return y; }
};

} // namespace

// Fields in their stored order: maximum Y, maximum X, minimum Y, minimum X.
static bool operator==(const TObdelnik& a, const TObdelnik& b)
{
    return a.MaxY == b.MaxY && a.MaxX == b.MaxX && a.MinY == b.MinY && a.MinX == b.MinX;
}

TEST(PlaneGeometry, IntegerRectanglesOverlapAndContainInclusively)
{
    const TIntObdelnik r{0, 100, 10, 200}; // Y from 0 to 10, X from 100 to 200
    struct Row
    {
        const char* name;
        TIntObdelnik other;
        bool overlap;
    };
    // Edges are inclusive: Y 10 and X 200 belong to both rectangles in the first row, while a gap
    // of 1 on either axis alone is enough to separate them.
    const Row rows[] = {
        {"touching_corner", {10, 200, 20, 300}, true}, {"gap_on_y", {11, 100, 20, 200}, false},
        {"gap_on_x", {0, 201, 10, 300}, false},        {"contained", {2, 120, 3, 130}, true},
        {"containing", {-5, 0, 50, 500}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrekryvOO(r, row.other), row.overlap);
        EXPECT_EQ(PrekryvOO(row.other, r), row.overlap);
    }

    EXPECT_TRUE(BodVIObdelniku({150, 5}, r));
    EXPECT_TRUE(BodVIObdelniku({200, 10}, r));
    // Here X is 5, outside 100 to 200, and Y is 150, outside 0 to 10. The same numbers in the
    // other order passed above.
    EXPECT_FALSE(BodVIObdelniku({5, 150}, r)); // the axes are not interchangeable
    EXPECT_FALSE(XYVObdelniku(201, 5, r));
    EXPECT_TRUE(XYVObdelniku(100, 0, r));
}

TEST(PlaneGeometry, RealRectanglesGrowFromEmpty)
{
    TObdelnik r;
    // The empty rectangle has maxima of -1e20 and minima of 1e20, so the first point added
    // replaces all four sides without a special case.
    IniOpObdelnik(r);
    EXPECT_EQ(r, (TObdelnik{-1e20, -1e20, 1e20, 1e20}));
    AktualizaceOpObdelnika(5, 7, r); // first coordinate Y, second X
    EXPECT_EQ(r, (TObdelnik{5, 7, 5, 7}));
    // A coordinate of 1e19 in size, of either sign, stands for no value, and its axis is skipped
    // while the other is still used: here only the minimum X moves, from 7 to 3.
    AktualizaceOpObdelnika(1e19, 3, r); // no value on the first axis
    EXPECT_EQ(r, (TObdelnik{5, 7, 5, 3}));
    AktualizaceOpObdelnika(-2, -1e19, r);
    EXPECT_EQ(r, (TObdelnik{5, 7, -2, 3}));

    TObdelnik grown;
    IniOpObdelnik(grown);
    AktualizaceObdelnikemOpObdelnika({10, 20, 0, 5}, grown);
    EXPECT_EQ(grown, (TObdelnik{10, 20, 0, 5}));
    TObdelnik empty;
    IniOpObdelnik(empty);
    AktualizaceObdelnikemOpObdelnika(empty, grown); // an empty rectangle adds nothing
    EXPECT_EQ(grown, (TObdelnik{10, 20, 0, 5}));

    // Each side moves outwards by 1, so the height becomes 11 - (-1) = 12 and the width 21 - 4 =
    // 17, and the centre stays where it was, at Y 5 and X 12.5.
    ZvetsiObdelnikDoStran(grown, 1);
    EXPECT_EQ(grown, (TObdelnik{11, 21, -1, 4}));
    EXPECT_EQ(double(VyskaObdelniku(grown)), 12.0);
    EXPECT_EQ(double(SirkaObdelniku(grown)), 17.0);
    TSour centre;
    VratStred(grown, centre);
    EXPECT_EQ(centre.Y, 5.0);
    EXPECT_EQ(centre.X, 12.5);
}

TEST(PlaneGeometry, NamedRectangleValues)
{
    TObdelnik r;
    NastavMaxObdelnik(r);
    EXPECT_TRUE(JeToMaxObdelnik(r));
    // Moving one side by 1 must already end the match.
    r.MinX += 1;
    EXPECT_FALSE(JeToMaxObdelnik(r));

    NastavObdelnikCSFR(r);
    EXPECT_EQ(r, ObdelnikInM);
    EXPECT_TRUE(NastavenObdelnikCSFR(r));
    // The check recognises the values of ObdelnikInM, which NastavObdelnikCSFR sets, and not the
    // constant that shares its name.
    EXPECT_FALSE(NastavenObdelnikCSFR(ObdelnikCSFR));
    EXPECT_EQ(ObdelnikCSFR, (TObdelnik{150000, 920000, 925000, 1340000}));
}

TEST(PlaneGeometry, GoodAndPointRectangles)
{
    struct Row
    {
        const char* name;
        TObdelnik r;
        bool good;
        bool point;
    };
    // One side of 0.01 or less makes a point rectangle even if the other is 10 long, and the limit
    // itself counts as a point. Inverted and empty rectangles are neither good nor point, so a
    // false from one check does not imply a true from the other.
    const Row rows[] = {
        {"good", {10, 10, 0, 0}, true, false},      {"thin", {0.005, 10, 0, 0}, false, true},
        {"at_0.01", {0.01, 10, 0, 0}, false, true}, {"point", {5, 5, 5, 5}, false, true},
        {"inverted", {0, 0, 10, 10}, false, false}, {"empty", {-1e20, -1e20, 1e20, 1e20}, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DobryObdelnik(row.r), row.good);
        EXPECT_EQ(BodovyObdelnik(row.r), row.point);
    }
}

TEST(PlaneGeometry, PointsInRealRectanglesWithTolerance)
{
    const TObdelnik r{10, 20, 0, 5};
    struct Row
    {
        const char* name;
        TSour p;
        double tolerance;
        bool inside;
    };
    // Points are written Y first. In the 0.4 row X is 4.5, which is 0.5 short of the minimum 5 and
    // so beyond the tolerance. The last row would lie on a corner if its axes were read the other
    // way round.
    const Row rows[] = {
        {"inside", {5, 10}, 0, true},
        {"on_corner", {10, 20}, 0, true},
        {"beyond_by_half", {10.5, 10}, 0, false},
        {"beyond_by_half_tolerance_1", {10.5, 10}, 1, true},
        {"beyond_by_half_tolerance_0.4", {5, 4.5}, 0.4, false},
        {"axes_swapped", {20, 10}, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BodVObdelniku(row.p, r, row.tolerance), row.inside);
        EXPECT_EQ(BodYXVObdelniku(row.p.Y, row.p.X, r, row.tolerance), row.inside);
        // Neither corner holds both maxima: the first has the greater Y and the smaller X, so the
        // routine must order each axis by itself.
        EXPECT_EQ(BodVObdelnikuSouradnicemi(row.p, {10, 5}, {0, 20}, row.tolerance), row.inside);
    }
}

TEST(PlaneGeometry, RectanglesOverlapWithinTolerance)
{
    struct Row
    {
        const char* name;
        TObdelnik a;
        TObdelnik b;
        double tolerance;
        bool overlap;
    };
    // Overlap is needed on both axes, and the tolerance bridges a gap: 0.5 passes with 1 and fails
    // with 0.4. The two gap rows put it on different axes.
    const Row rows[] = {
        {"overlapping", {10, 10, 0, 0}, {15, 15, 5, 5}, 0, true},
        {"touching", {10, 10, 0, 0}, {20, 20, 10, 10}, 0, true},
        {"gap_half_tolerance_1", {10, 10, 0, 0}, {20, 20, 10.5, 0}, 1, true},
        {"gap_half_tolerance_0.4", {10, 10, 0, 0}, {20, 20, 0, 10.5}, 0.4, false},
        {"apart_on_one_axis_only", {10, 10, 0, 0}, {5, 30, 0, 20}, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrekryvObdelniku(row.a, row.b, row.tolerance), row.overlap);
        EXPECT_EQ(PrekryvObdelniku(row.b, row.a, row.tolerance), row.overlap);
        // The same boxes through the corner routines, corners in mixed order.
        EXPECT_EQ(RectanglesOverlay(row.a.MaxX, row.a.MinY, row.a.MinX, row.a.MaxY, row.b.MinX, row.b.MinY, row.b.MaxX,
                                    row.b.MaxY, row.tolerance),
                  row.overlap);
        EXPECT_EQ(PrekryvObdelnikuSouradnicemi({row.a.MinX, row.a.MinY}, {row.a.MaxX, row.a.MaxY},
                                               {row.b.MaxX, row.b.MaxY}, {row.b.MinX, row.b.MinY}, row.tolerance),
                  row.overlap);
        EXPECT_EQ(CoordPrekryvObdelnikuSouradnicemi(Coordinate{row.a.MaxX, row.a.MaxY},
                                                    Coordinate{row.a.MinX, row.a.MinY}, {row.b.MinX, row.b.MinY},
                                                    {row.b.MaxX, row.b.MaxY}, row.tolerance),
                  row.overlap);
    }
}

TEST(PlaneGeometry, RectanglesInsideAndEqual)
{
    const TObdelnik outer{10, 10, 0, 0};
    // Here the tolerance makes the test stricter, as a clearance kept from each side: 9 fits under
    // 10 - 1 but not under 10 - 1.5.
    EXPECT_TRUE(ObdelnikUvnitrObdelniku({9, 9, 1, 1}, outer, 1));
    EXPECT_FALSE(ObdelnikUvnitrObdelniku({9, 9, 1, 1}, outer, 1.5));
    EXPECT_TRUE(ObdelnikUvnitrObdelniku(outer, outer, 0));
    EXPECT_FALSE(ObdelnikUvnitrObdelniku({11, 9, 1, 1}, outer, 0));

    const TObdelnik near{10.00005, 10, 0, -0.00005};
    EXPECT_TRUE(ShodneObdelniky(outer, near, 0)); // a margin of 0.0001 on top of the tolerance
    EXPECT_FALSE(ObdelnikRovnaSeObdelniku(outer, near, 0));
    EXPECT_TRUE(ObdelnikRovnaSeObdelniku(outer, near, 0.0001));
    // The difference of 0.0003 exceeds the tolerance and the fixed margin together, 0.0002.
    EXPECT_FALSE(ShodneObdelniky(outer, {10.0003, 10, 0, 0}, 0.0001));
}
