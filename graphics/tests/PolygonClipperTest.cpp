#include "graphics/TOrezavacPloch.h"
#include "graphics/tests/PolygonClipperSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

using graphics::test::Clip;
using graphics::test::MakeBuffer;
using graphics::test::operator==;
using graphics::test::operator<<;

namespace {

const TRect kWindow{0, 0, 100, 50}; // Left, Top, Right, Bottom
using Points = std::vector<TPoint>;

} // namespace

TEST(PolygonClipper, ClipsAgainstEachSide)
{
    struct Row
    {
        const char* name;
        Points input;
        Points clipped;
    };
    const Row rows[] = {
        {"crossing_left", {{-10, 10}, {10, 10}, {10, 20}, {-10, 20}}, {{0, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 10}}},
        {"crossing_top", {{10, -10}, {20, -10}, {20, 10}, {10, 10}}, {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}},
        {"crossing_right",
         {{90, 10}, {110, 10}, {110, 20}, {90, 20}},
         {{90, 10}, {100, 10}, {100, 20}, {90, 20}, {90, 10}}},
        // Crossings of the bottom side are placed one row below the window.
        {"crossing_bottom",
         {{10, 40}, {20, 40}, {20, 60}, {10, 60}},
         {{10, 51}, {10, 40}, {20, 40}, {20, 51}, {10, 51}}},
        // 12.5 and 15.5 round half to even.
        {"crossings_round_half_to_even", {{-1, 11}, {1, 14}, {1, 20}}, {{0, 16}, {0, 12}, {1, 14}, {1, 20}, {0, 16}}},
        {"wholly_beyond_left", {{-30, 10}, {-20, 10}, {-20, 20}}, {}},
        {"wholly_below", {{10, 60}, {20, 60}, {20, 70}}, {}},
        {"single_point_outside", {{-5, 5}}, {}},
        {"already_closed_inside", {{10, 10}, {20, 10}, {20, 20}, {10, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 10}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Clip(kWindow, row.input), row.clipped);
    }
}

TEST(PolygonClipper, PolygonInsideComesBackUntouched)
{
    const Points square{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    auto buffer = MakeBuffer(square);
    const TPoint* input = buffer.get();
    TOrezavacPloch clipper(kWindow, std::move(buffer), 64, 4); // a block larger than its points
    clipper.Orezavej();
    const TPoint* result = nullptr;
    std::size_t size = 0;
    int count = 0;
    clipper.DejPoleVelikostAPocet(result, size, count);
    // No pass ran: the same block, its size, and the ring not re-closed.
    EXPECT_EQ(result, input);
    EXPECT_EQ(size, 64u);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(Points(result, result + count), square);
}

TEST(PolygonClipper, PolygonAroundTheWindowBecomesTheWindow)
{
    const Points around{{-10, -10}, {110, -10}, {110, 60}, {-10, 60}};
    const Points clipped = Clip(kWindow, around);
    ASSERT_FALSE(clipped.empty());
    EXPECT_EQ(clipped.front(), clipped.back());
    for (const TPoint& p : clipped)
    {
        EXPECT_GE(p.X, kWindow.Left);
        EXPECT_LE(p.X, kWindow.Right);
        EXPECT_GE(p.Y, kWindow.Top);
        EXPECT_LE(p.Y, kWindow.Bottom + 1);
    }
    EXPECT_EQ(std::fabs(graphics::test::TwiceArea(clipped)), 2.0 * 100 * 51);
}

TEST(PolygonClipper, DegeneratePolygons)
{
    // Two points across the left side: the pass writes the crossing twice and closes the ring.
    const Points line = Clip(kWindow, {{-10, 5}, {10, 5}});
    EXPECT_EQ(line, (Points{{0, 5}, {0, 5}, {10, 5}, {0, 5}}));
    EXPECT_EQ(Clip(kWindow, {{5, 5}}), (Points{{5, 5}}));
    EXPECT_TRUE(Clip(kWindow, {}).empty());
    // Every point the same, outside.
    EXPECT_TRUE(Clip(kWindow, {{-5, -5}, {-5, -5}, {-5, -5}}).empty());
}

TEST(PolygonClipper, FarCoordinatesNeitherOverflowNorLosePrecision)
{
    constexpr std::int32_t kFar = 2000000000;
    // The crossings lie where the exact lines meet the sides, although the differences exceed 32 bits.
    const Points clipped = Clip(kWindow, {{-kFar, 10}, {kFar, 10}, {kFar, 30}, {-kFar, 30}});
    EXPECT_EQ(clipped, (Points{{0, 10}, {100, 10}, {100, 30}, {0, 30}, {0, 10}}));

    const Points slanted = Clip(kWindow, {{-kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}});
    for (const TPoint& p : slanted)
    {
        EXPECT_GE(p.X, kWindow.Left);
        EXPECT_LE(p.X, kWindow.Right);
        EXPECT_GE(p.Y, kWindow.Top);
        EXPECT_LE(p.Y, kWindow.Bottom + 1);
    }
    // The part of the triangle above the diagonal y = x; the bottom crossing is found on row 50, placed on 51.
    EXPECT_EQ(slanted, (Points{{0, 0}, {50, 51}, {0, 51}, {0, 0}}));
}

TEST(PolygonClipper, FailuresGiveAnEmptyResult)
{
    const TPoint stale{7, 7};
    const TPoint* result = &stale;
    std::size_t size = 1;
    int count = 1;

    TOrezavacPloch withoutBuffer(kWindow, nullptr, 0, 4);
    withoutBuffer.Orezavej();
    withoutBuffer.DejPoleVelikostAPocet(result, size, count);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(count, 0);
    std::unique_ptr<TPoint[]> copy;
    withoutBuffer.DejKopiiPoleVelikostAPocet(copy, size, count);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(count, 0);

    // A count the block cannot hold is refused rather than read beyond the block.
    TOrezavacPloch tooMany(kWindow, MakeBuffer({{-1, 1}, {5, 5}}), 2 * sizeof(TPoint), 3);
    tooMany.Orezavej();
    tooMany.DejPoleVelikostAPocet(result, size, count);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(count, 0);

    EXPECT_THROW(
        {
            TOrezavacPloch huge(kWindow, MakeBuffer({{1, 1}}), sizeof(TPoint), TOrezavacPloch::kMaxInputPoints + 1);
        },
        std::out_of_range);
}

TEST(PolygonClipper, CopyOfTheResultBelongsToTheCaller)
{
    TOrezavacPloch clipper(kWindow, MakeBuffer({{-10, 10}, {10, 10}, {10, 20}, {-10, 20}}), 4 * sizeof(TPoint), 4);
    clipper.Orezavej();
    const TPoint* result = nullptr;
    std::size_t size = 0;
    int count = 0;
    clipper.DejPoleVelikostAPocet(result, size, count);

    std::unique_ptr<TPoint[]> copy;
    std::size_t copySize = 0;
    int copyCount = 0;
    clipper.DejKopiiPoleVelikostAPocet(copy, copySize, copyCount);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), result);
    EXPECT_EQ(copySize, size);
    EXPECT_EQ(copySize, 8 * sizeof(TPoint)); // the last pass wrote into a block of twice its 4 input points
    ASSERT_EQ(copyCount, 5);
    EXPECT_EQ(Points(copy.get(), copy.get() + copyCount), Points(result, result + count));

    clipper.ZrusBuffry(); // the copy outlives the clipper's blocks
    EXPECT_EQ(copy[0], (TPoint{0, 10}));
}
