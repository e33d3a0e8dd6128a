/*
 * Checks the plain rectangle that holds a minimum and a maximum corner. An empty rectangle carries
 * inverted marks of 1e30, so growing by a first point needs no special case and validity can be
 * read from the bounds alone. Single setters and records leave bounds out of order as given, while
 * Sort, SetMin and updates by a record of bounds put them in order. The remaining tests cover
 * corners made on demand, the arithmetic of growing, overlap, copies and the byte layout of a
 * record.
 */
#include "graphics/TRectangle.h"

#include "StreamSupport.h"

#include "graphics/TCoordinate.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Reads through the bound getters and compares exactly, without asking whether the rectangle is
// valid, so it also serves for empty and inverted ones.
void ExpectBounds(const TRectangle& rect, double minX, double minY, double maxX, double maxY)
{
    EXPECT_EQ(rect.GetMinX(), minX);
    EXPECT_EQ(rect.GetMinY(), minY);
    EXPECT_EQ(rect.GetMaxX(), maxX);
    EXPECT_EQ(rect.GetMaxY(), maxY);
}

kernel::ElementPtr<TRectangle> Rect(double minX, double minY, double maxX, double maxY)
{
    return MakeElement<TRectangle>(TDoubleRect{minX, minY, maxX, maxY});
}

} // namespace

TEST(TRectangle, NewRectangleIsEmptyAndFirstPointMakesItValid)
{
    auto rect = MakeElement<TRectangle>();
    ExpectBounds(*rect, 1e30, 1e30, -1e30, -1e30);
    EXPECT_FALSE(rect->IsValid());
    EXPECT_EQ(rect->GetWidth(), -2e30);

    // The minimum of 1e30 and 5 is 5, and so is the maximum of -1e30 and 5, so both corners land
    // on the first point.
    rect->UpdateByXY(5, 7);
    ExpectBounds(*rect, 5, 7, 5, 7);
    EXPECT_TRUE(rect->IsValid()) << "a point rectangle is valid";

    rect->UpdateByXY(-1, 20);
    ExpectBounds(*rect, -1, 7, 5, 20);
    rect->Reset();
    EXPECT_FALSE(rect->IsValid());
}

// A rectangle is valid when each maximum is not below its minimum and every bound lies strictly
// between -1e30 and 1e30. Equal bounds pass, so a line is valid; a NaN fails because no ordered
// comparison with it is true.
TEST(TRectangle, ValidityNeedsOrderedBoundsBelowTheEmptyMarks)
{
    struct Row
    {
        const char* name;
        TDoubleRect rect;
        bool valid;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"ordinary", {-568991, -1050538, -568000, -1050000}, true},
        {"line", {0, 5, 10, 5}, true},
        {"max_x_below_min_x", {10, 0, 5, 10}, false},
        {"max_y_below_min_y", {0, 10, 10, 5}, false},
        {"bound_at_1e30", {0, 0, 1e30, 10}, false},
        {"bound_at_minus_1e30", {-1e30, 0, 10, 10}, false},
        {"bound_just_below", {-9.99e29, 0, 10, 10}, true},
        {"nan_bound", {nan, 0, 10, 10}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Rect(row.rect.MinX, row.rect.MinY, row.rect.MaxX, row.rect.MaxY)->IsValid(), row.valid);
    }
}

TEST(TRectangle, UpdatesGrowOnlyByValidInput)
{
    auto rect = Rect(0, 0, 10, 10);
    auto empty = MakeElement<TRectangle>();
    // Neither an empty rectangle nor null changes anything, so callers may pass on what they have
    // without asking first.
    rect->UpdateByRectangle(empty.get());
    rect->UpdateByRectangle(nullptr);
    rect->UpdateByCoordinate(nullptr);
    ExpectBounds(*rect, 0, 0, 10, 10);

    // The temporary rectangle lives until the end of this statement, which is long enough for the
    // call. The union of 0..10 with -5..3 and 2..12 gives -5..10 and 0..12.
    rect->UpdateByRectangle(Rect(-5, 2, 3, 12).get());
    ExpectBounds(*rect, -5, 0, 10, 12);
    auto point = MakeElement<T2DCoordinate>(20.0, -3.0);
    rect->UpdateByCoordinate(point.get());
    ExpectBounds(*rect, -5, -3, 20, 12);

    // The record is taken as two points, whatever their order.
    empty->UpdateByDoubleRect({4, 9, 1, 2});
    ExpectBounds(*empty, 1, 2, 4, 9);
}

TEST(TRectangle, SingleBoundsAreNotReorderedUntilSorted)
{
    auto rect = Rect(0, 0, 10, 10);
    // Only this bound changes, which leaves 0..-4 and an invalid rectangle. Sorting swaps the pair
    // to -4..0 and does not touch the y bounds, which are in order.
    rect->SetMaxX(-4);
    EXPECT_FALSE(rect->IsValid());
    ExpectBounds(*rect, 0, 0, -4, 10);
    rect->Sort();
    ExpectBounds(*rect, -4, 0, 0, 10);

    // The new corner lies beyond the maximum (0, 10) on both axes. Sorting exchanges the values
    // axis by axis, giving 0..3 and 10..20.
    rect->SetMin(NewElement<T2DCoordinate>(3.0, 20.0));
    ExpectBounds(*rect, 0, 10, 3, 20); // SetMin sorts
    T2DCoordinate* max = rect->GetMax();
    // Passing the corner already held must not release it before it is set again, so the pointer
    // has to stay the same.
    rect->SetMax(max);
    EXPECT_EQ(rect->GetMax(), max) << "setting the own corner again keeps it";
}

// A rectangle from NewInstance has no corners. Reading and sorting treat them as zero without
// making them, which the bare size proves, while writing a bound makes what it needs.
TEST(TRectangle, MissingCornersReadZeroAndAreMadeOnDemand)
{
    kernel::ElementPtr<TRectangle> rect(static_cast<TRectangle*>(TRectangle::StaticClass().NewInstance()));
    ExpectBounds(*rect, 0, 0, 0, 0);
    rect->Sort();
    EXPECT_EQ(rect->GetInstanceSize(), static_cast<int>(sizeof(TRectangle)));
    rect->SetMaxY(4);
    ExpectBounds(*rect, 0, 0, 0, 4);
    ASSERT_NE(rect->GetMin(), nullptr);
    // Both corners exist by now, so the size includes two coordinates.
    EXPECT_EQ(rect->GetInstanceSize(), static_cast<int>(sizeof(TRectangle) + 2 * sizeof(T2DCoordinate)));

    rect->SetMin(nullptr);
    EXPECT_EQ(rect->GetMinX(), 0.0);
    auto from = MakeElement<TRectangle>(TDoubleRect{1, 2, 3, 4});
    ExpectBounds(*from, 1, 2, 3, 4);
}

// Grow spreads the amount over both sides: 4 on 0..10 gives -2..12. For -20 the minimum moves by
// 10, while the size 10 - 20 is held at zero, so both x bounds end at 10 and do not cross.
TEST(TRectangle, GrowAndGrowbyKoefKeepTheirArithmetic)
{
    struct Row
    {
        const char* name;
        double dx;
        double dy;
        TDoubleRect after;
    };
    const Row rows[] = {
        {"grow_both", 4, 2, {-2, -1, 12, 11}},
        {"shrink_past_zero_clamps_size", -20, 0, {10, 0, 10, 10}},
        {"shrink", -4, -2, {2, 1, 8, 9}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto rect = Rect(0, 0, 10, 10);
        rect->Grow(row.dx, row.dy);
        ExpectBounds(*rect, row.after.MinX, row.after.MinY, row.after.MaxX, row.after.MaxY);
    }

    auto rect = Rect(0, 0, 10, 10);
    // The factor 2 gives 10 * (1 + 2) / 2 = 15 around the unchanged centre 5, that is -2.5..12.5.
    rect->GrowbyKoef(2);
    EXPECT_EQ(rect->GetWidth(), 15.0) << "W(1 + k)/2, not kW";
    EXPECT_EQ(rect->GetHeight(), 15.0);
    EXPECT_EQ(rect->GetCenter().X, 5.0);
    EXPECT_EQ(rect->GetCenter().Y, 5.0);

    // The width 2e300 times 1e10 exceeds the largest double, about 1.8e308. The overflow must show
    // up as an invalid rectangle and not as an exception.
    auto huge = Rect(-1e300, -1e300, 1e300, 1e300);
    EXPECT_NO_THROW(huge->GrowbyKoef(1e10));
    EXPECT_FALSE(huge->IsValid()) << "an overflow leaves infinite or undefined bounds, never a valid rectangle";
}

TEST(TRectangle, DerivedValuesAndOverlap)
{
    auto rect = Rect(0, 0, 10, 4);
    EXPECT_EQ(rect->Dimension(), 10.0);
    // Height and width keep the minimum corner and move the maximum.
    rect->SetHeight(30);
    EXPECT_EQ(rect->GetMaxY(), 30.0);
    rect->SetWidth(2);
    EXPECT_EQ(rect->GetMaxX(), 2.0);
    // The record is wider than the rectangle: 0..2 by 0..30 is returned with MinX at -10 and MaxY
    // at 40. The rectangle itself is not changed, as the move below starts from the old bounds.
    const TDoubleRect enlarged = rect->AsDoubleRect();
    EXPECT_EQ(enlarged.MinX, -10.0);
    EXPECT_EQ(enlarged.MaxY, 40.0);
    rect->Move(5, -5);
    ExpectBounds(*rect, 5, -5, 7, 25);

    struct Row
    {
        const char* name;
        TDoubleRect other;
        bool overlap;
    };
    const Row rows[] = {
        {"inside", {1, 1, 2, 2}, true},
        {"touching_edge", {10, 0, 20, 10}, true},
        {"touching_corner", {10, 10, 20, 20}, true},
        {"apart_on_x", {10.5, 0, 20, 10}, false},
        {"apart_on_y", {0, -5, 10, -0.1}, false},
        {"around", {-1, -1, 11, 11}, true},
    };
    auto square = Rect(0, 0, 10, 10);
    // Overlap is asked in both directions because it must not depend on which rectangle is the
    // receiver. Shared edges and corners count.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto other = Rect(row.other.MinX, row.other.MinY, row.other.MaxX, row.other.MaxY);
        EXPECT_EQ(square->IsOverlap(other.get()), row.overlap);
        EXPECT_EQ(other->IsOverlap(square.get()), row.overlap);
    }
    EXPECT_FALSE(square->IsOverlap(nullptr));
}

TEST(TRectangle, DuplicatesAssignsAndCopiesByProperties)
{
    Tessan_Initialize();
    auto rect = Rect(-3, -2, 8, 12);
    kernel::ElementPtr<TRectangle> duplicate(rect->CreateDuplicate());
    ExpectBounds(*duplicate, -3, -2, 8, 12);
    kernel::ElementPtr<TElement> envelope(rect->CreateEnvelope());
    ExpectBounds(dynamic_cast<TRectangle&>(*envelope), -3, -2, 8, 12);

    auto target = Rect(0, 0, 1, 1);
    auto point = MakeElement<T2DCoordinate>(5.0, 5.0);
    // A coordinate and null are no sources for a rectangle, so the target keeps its bounds.
    target->Assign(point.get());
    target->Assign(nullptr);
    ExpectBounds(*target, 0, 0, 1, 1);
    target->Assign(rect.get());
    ExpectBounds(*target, -3, -2, 8, 12);

    // Stored properties in order MinX, MinY, MaxX, MaxY, Height, Width rebuild the same rectangle.
    kernel::ElementPtr<TElement> copy(CreateElementCopy(rect.get()));
    // Height and Width come after the maximum and set it once more. They agree with it, 8 - (-3) =
    // 11 and 12 - (-2) = 14, so the second setting changes nothing.
    ExpectBounds(dynamic_cast<TRectangle&>(*copy), -3, -2, 8, 12);
    EXPECT_EQ(rect->GetPropertyStringByName("Width"), "11");
}

// Inverted and empty bounds must come back as written. Sorting on load would turn 10..5 into a
// valid rectangle, and the empty marks into a huge one.
TEST(TRectangle, RecordsRoundTripWithoutReordering)
{
    auto rect = Rect(-568991.5, -1050538.25, -568000, -1050000);
    auto inverted = Rect(10, 0, 5, 10);
    auto empty = MakeElement<TRectangle>();
    streams::Loaded loaded(streams::WriteStream({rect.get(), inverted.get(), empty.get()}));
    ASSERT_EQ(loaded.Count(), 3u);
    ExpectBounds(*loaded.As<TRectangle>(0), -568991.5, -1050538.25, -568000, -1050000);
    ExpectBounds(*loaded.As<TRectangle>(1), 10, 0, 5, 10);
    EXPECT_FALSE(loaded.As<TRectangle>(2)->IsValid());
    ExpectBounds(*loaded.As<TRectangle>(2), 1e30, 1e30, -1e30, -1e30);

    // The record: class name, ID, then four extended floats.
    const std::string record = streams::Record(*rect);
    // Two bytes lead the ten letters of the class name and two hold the ID, so the floats start at
    // offset 14. Each takes a type byte and ten bytes of value, 58 bytes in all.
    EXPECT_EQ(record.size(), 1 + 1 + 10 + 2 + 4 * 11u);
    EXPECT_EQ(record[14], '\x05') << "vaExtended";
}
