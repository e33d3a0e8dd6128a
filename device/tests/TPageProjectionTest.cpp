/*
 * Tests the mapping between model coordinates in metres and page pixels. Scale over page
 * resolution gives a factor in metres per pixel; from it, the view centre and the centre pixel
 * come the model X of column 0 and the model Y of row 0. These derived values are stored, so a
 * change to the page's size or resolution reaches the mapping once the projection is told, for
 * example through SetPage. The cases cover derivation, rounding and integer limits, fitting a
 * rectangle, views without a usable page, copying and published properties.
 */
#include "ProjectionFixtures.h"

#include "device/DeviceErrors.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/PublishedProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fixtures::kPixelsPerMetre96;
using fixtures::MakeUnitView;
using fixtures::MakeView;

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// The pixel the view centre falls on, read back from the derived origin and top.
TPoint CenterPixelOf(const TPageProjection& projection)
{
    // Turns the derivation round: the distance from the origin to the centre, divided by the
    // factor, is the centre pixel. Rounding removes floating-point noise that a plain cast could
    // turn into one pixel less. The Y difference is taken from the top because rows count
    // downward.
    return {static_cast<std::int32_t>(
                std::lround((projection.GetCenter_X() - projection.GetOriginX()) / projection.GetFactorX())),
            static_cast<std::int32_t>(
                std::lround((projection.GetTopY() - projection.GetCenter_Y()) / projection.GetFactorY()))};
}

void ExpectSameView(const TPageProjection& actual, const TPageProjection& expected)
{
    // Exact comparison is intended: it is used where the view must not have been touched, so even
    // a recalculation that differs in the last bit should show up.
    EXPECT_EQ(actual.GetCenter_X(), expected.GetCenter_X());
    EXPECT_EQ(actual.GetCenter_Y(), expected.GetCenter_Y());
    EXPECT_EQ(actual.GetScale(), expected.GetScale());
    EXPECT_EQ(actual.GetFactorX(), expected.GetFactorX());
    EXPECT_EQ(actual.GetFactorY(), expected.GetFactorY());
    EXPECT_EQ(actual.GetOriginX(), expected.GetOriginX());
    EXPECT_EQ(actual.GetTopY(), expected.GetTopY());
}

} // namespace

TEST(TPageProjection, DerivesFactorsOriginAndTopAtNinetySixDpi)
{
    // The factor is 5000 / 3779.53 = 1.3229167 and the centre pixel is (500, 400). The origin is
    // then 1000 - 500 * 1.3229167 = 338.5417, and the top is 2000 + 400 * 1.3229167 = 2529.1667.
    auto view = MakeView({0, 0, 1000, 800}, kPixelsPerMetre96, {1000.0, 2000.0}, 5000.0);
    const TPageProjection& p = *view.projection;
    EXPECT_NEAR(p.GetFactorX(), 1.3229167, 1e-7);
    EXPECT_NEAR(p.GetFactorY(), 1.3229167, 1e-7);
    EXPECT_EQ(p.GetFactorMax(), p.GetFactorX());
    EXPECT_NEAR(p.GetOriginX(), 338.5417, 1e-4);
    EXPECT_NEAR(p.GetTopY(), 2529.1667, 1e-4);
    EXPECT_NEAR(p.GetModelX(500), 1000.0, 1e-9);
    EXPECT_NEAR(p.GetModelY(400), 2000.0, 1e-9);
    EXPECT_EQ(p.GetPageX(1000.0), 500);
    EXPECT_EQ(p.GetPageY(2000.0), 400);
}

TEST(TPageProjection, FactorMaxIsTheLargerOfUnequalResolutions)
{
    auto view = MakeView({0, 0, 100, 100}, 1000.0, {1.0, 1.0}, 100.0);
    // The factors become 100 / 1000 = 0.1 across and 100 / 500 = 0.2 down. The SetPage call after
    // this is what makes the projection derive them again.
    view.page->SetResolution(1000.0, 500.0);
    view.projection->SetPage(view.page.get());
    EXPECT_EQ(view.projection->GetFactorX(), 0.1);
    EXPECT_EQ(view.projection->GetFactorY(), 0.2);
    EXPECT_EQ(view.projection->GetFactorMax(), 0.2);
    // The plain length goes by the vertical factor: 2.0 / 0.2 = 10 pixels, where the horizontal
    // one would give 2.0 / 0.1 = 20.
    EXPECT_EQ(view.projection->GetPageLength(2.0), 10);       // FactorY
    EXPECT_EQ(view.projection->GetPageLengthVert1(2.0), 10);  // FactorY
    EXPECT_EQ(view.projection->GetPageLengthHoriz1(2.0), 20); // FactorX
    EXPECT_DOUBLE_EQ(view.projection->GetModelLength(10), 2.0);
    EXPECT_DOUBLE_EQ(view.projection->GetModelLengthHoriz(10), 1.0);
    EXPECT_DOUBLE_EQ(view.projection->GetModelLengthVert(10), 2.0);
    // The area uses both factors: 10 * 0.1 by 10 * 0.2 is 1.0 * 2.0 = 2.0.
    EXPECT_DOUBLE_EQ(view.projection->GetModelArea(10, 10), 2.0);
}

TEST(TPageProjection, CentrePixelFollowsPageOrClipRectangle)
{
    struct Row
    {
        const char* name;
        TRect pageRect;
        TRect clip;
        bool clipOn;
        bool centerOnClip;
        TPoint center;
    };
    // The centre pixel is half the size in integer division, so 101 gives 50 and -5 gives -2. For
    // the whole page the left and top edges are not added: 10 to 110 gives 50, not 60. For a clip
    // rectangle they are: 600 + 201 / 2 = 700. The clip rectangle is used when both flags are on;
    // either flag alone leaves the page centre in force.
    const Row rows[] = {
        {"whole_page", {0, 0, 1000, 800}, {0, 0, 1000, 800}, false, false, {500, 400}},
        {"left_top_not_added", {10, 10, 110, 60}, {10, 10, 110, 60}, false, false, {50, 25}},
        {"odd_size_truncates", {0, 0, 101, 51}, {0, 0, 101, 51}, false, false, {50, 25}},
        {"inverted_truncates_toward_zero", {0, 0, -5, -3}, {0, 0, -5, -3}, false, false, {-2, -1}},
        {"clip_on_without_centre_on_clip", {0, 0, 1000, 800}, {600, 500, 800, 700}, true, false, {500, 400}},
        {"centre_on_clip_without_clip_on", {0, 0, 1000, 800}, {600, 500, 800, 700}, false, true, {500, 400}},
        {"centre_on_clip", {0, 0, 1000, 800}, {600, 500, 801, 701}, true, true, {700, 600}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Scale and resolution are both 1000, so one pixel is one metre and the expected pixels do
        // not depend on rounding.
        auto view = MakeView(row.pageRect, 1000.0, {100.0, 200.0}, 1000.0);
        view.page->SetClipRegion(row.clip);
        view.page->SetClipOn(row.clipOn);
        view.page->SetCenterOnClip(row.centerOnClip);
        // The clip settings were made on the page after the view was derived, so the projection
        // has to be given the page again.
        view.projection->SetPage(view.page.get());
        const TPoint center = CenterPixelOf(*view.projection);
        EXPECT_EQ(center.X, row.center.X);
        EXPECT_EQ(center.Y, row.center.Y);
        // The same pixel is checked a second way, through the mapping itself: the model centre
        // must land on it.
        EXPECT_EQ(view.projection->GetPageX(100.0), row.center.X);
        EXPECT_EQ(view.projection->GetPageY(200.0), row.center.Y);
    }
}

TEST(TPageProjection, ModelPageModelRoundTripsAtScalesAndOrigins)
{
    struct Row
    {
        const char* name;
        TRect pageRect;
        double resolution;
        TDoubleCoord center;
        double scale;
    };
    // The rows mix large negative coordinates, where few digits are left for fractions of a metre,
    // with coarse and fine scales and a page whose left edge is negative.
    const Row rows[] = {
        {"screen_1_5000", {0, 0, 1000, 800}, kPixelsPerMetre96, {1000.0, 2000.0}, 5000.0},
        {"sjtsk_1_10000", {0, 0, 1920, 1080}, kPixelsPerMetre96, {-745123.25, -1043870.5}, 10000.0},
        {"shifted_page", {-300, 120, 700, 920}, kPixelsPerMetre96, {-600000.0, -1100000.0}, 2000.0},
        {"printer_600dpi_1_500", {0, 0, 4960, 7016}, 600.0 * 1000.0 / 25.4, {-512345.0, -1123456.0}, 500.0},
        {"overview_1_1000000", {0, 0, 800, 600}, kPixelsPerMetre96, {-650000.0, -1100000.0}, 1e6},
        {"large_scale_1_10", {0, 0, 640, 480}, kPixelsPerMetre96, {12.5, -7.25}, 10.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto view = MakeView(row.pageRect, row.resolution, row.center, row.scale);
        const TPageProjection& p = *view.projection;
        // The pixels include the page edges and some points outside: rows 0 and 7 lie above the
        // shifted page, whose top is 120. The mapping is not limited to the page.
        for (std::int32_t px : {row.pageRect.Left, 0, 1, 333, row.pageRect.Right - 1, row.pageRect.Right})
            for (std::int32_t py : {row.pageRect.Top, 0, 7, 401, row.pageRect.Bottom})
            {
                // Going to the model and back leaves a tiny floating-point error. Rounding to the
                // nearest pixel absorbs it, while truncation could land one pixel short.
                const TDoubleCoord model = p.GetModelPoint(px, py);
                EXPECT_EQ(p.GetPageX(model.X), px);
                EXPECT_EQ(p.GetPageY(model.Y), py);
                const TPoint point = p.GetPagePoint(model.X, model.Y);
                EXPECT_EQ(point.X, px);
                EXPECT_EQ(point.Y, py);
            }
        // A model point comes back within half a pixel.
        const double x = row.center.X + 123.456 * p.GetFactorX();
        // In the first row X falls on pixel 500 + 123.456 and rounds to 623, which is 0.456 pixel
        // off. Y falls on 478.9 and rounds to 479, 0.1 pixel off. Half a factor is therefore the
        // largest error that rounding may leave.
        const double y = row.center.Y - 78.9 * p.GetFactorY();
        EXPECT_NEAR(p.GetModelX(p.GetPageX(x)), x, p.GetFactorX() / 2);
        EXPECT_NEAR(p.GetModelY(p.GetPageY(y)), y, p.GetFactorY() / 2);
        // Model Y grows upward, page rows downward.
        EXPECT_LT(p.GetPageY(row.center.Y + p.GetFactorY() * 10), p.GetPageY(row.center.Y));
    }
}

TEST(TPageProjection, ClampedRoundingAtTheIntegerLimits)
{
    // The expected values rest on a view with a factor of 1 and with origin and top at 0, so that
    // a page column is simply the rounded model X.
    auto view = MakeUnitView();
    const TPageProjection& p = *view.projection;
    struct Row
    {
        const char* name;
        double value;
        std::int32_t expected;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values beyond the 32-bit
    // range stop at the nearer limit, infinity included, while a value that is not a number gives
    // 0. 2147483646.6 is still in range and reaches the maximum by rounding.
    const Row rows[] = {
        {"half_to_even_down", 2.5, 2},
        {"half_to_even_up", 3.5, 4},
        {"negative_half", -2.5, -2},
        {"max_exactly", 2147483647.0, kMaxInt},
        {"min_exactly", -2147483648.0, kMinInt},
        {"just_above_max", 2147483647.4, kMaxInt},
        {"just_below_max_rounds_up", 2147483646.6, kMaxInt},
        {"far_above", 1e15, kMaxInt},
        {"far_below", -1e15, kMinInt},
        {"infinite", std::numeric_limits<double>::infinity(), kMaxInt},
        {"not_a_number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(p.GetPageX(row.value), row.expected);
        // Page rows run against model Y: GetPageY(−v) rounds v.
        EXPECT_EQ(p.GetPageY(-row.value), row.expected);
    }
}

TEST(TPageProjection, PagePointAndLengthsGiveZeroWhereTheValueDoesNotFit)
{
    auto view = MakeUnitView();
    const TPageProjection& p = *view.projection;
    struct Row
    {
        const char* name;
        double x;
        double y;
        TPoint expected;
    };
    // Here an oversized value gives 0 instead of being clamped as in GetPageX. X is converted
    // first: if it fails, Y stays 0 too, although -5.0 alone would give 5. If Y fails, the X
    // already found is kept. In the last row Y = 2147483648 maps to row -2147483648, which just
    // fits.
    const Row rows[] = {
        {"inside", 12.5, -7.5, {12, 8}},
        {"x_too_large_stops_both", 3e9, -5.0, {0, 0}},
        {"y_too_large_keeps_x", 5.0, -3e9, {5, 0}},
        {"x_not_a_number", std::numeric_limits<double>::quiet_NaN(), -5.0, {0, 0}},
        {"just_fits", 2147483647.0, 2147483648.0, {kMaxInt, kMinInt}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const TPoint point = p.GetPagePoint(row.x, row.y);
        EXPECT_EQ(point.X, row.expected.X);
        EXPECT_EQ(point.Y, row.expected.Y);
    }
    EXPECT_EQ(p.GetPageLength(2147483647.0), kMaxInt);
    // One more than the largest integer already gives 0, so a caller cannot tell an oversized
    // length from an empty one.
    EXPECT_EQ(p.GetPageLength(2147483648.0), 0);
    EXPECT_EQ(p.GetPageLengthHoriz1(-3e9), 0);
    EXPECT_EQ(p.GetPageLengthVert1(std::numeric_limits<double>::infinity()), 0);
}

TEST(TPageProjection, ZeroFactorsGiveZeroPixels)
{
    // Scale 0 gives 0 / 1000 = 0 metres per pixel. Converting to pixels would divide by that, so
    // the methods have to answer 0 instead. The centre is not at the origin, so it is the scale
    // that makes GetIsOK false.
    auto view = MakeView({0, 0, 100, 100}, 1000.0, {10.0, 10.0}, 0.0);
    const TPageProjection& p = *view.projection;
    EXPECT_EQ(p.GetFactorX(), 0.0);
    EXPECT_EQ(p.GetPageX(55.0), 0);
    EXPECT_EQ(p.GetPageY(55.0), 0);
    EXPECT_EQ(p.GetPagePoint(55.0, 55.0).X, 0);
    EXPECT_EQ(p.GetPageLength(5.0), 0);
    EXPECT_EQ(p.GetPageLengthHoriz1(5.0), 0);
    EXPECT_FALSE(p.GetIsOK());
}

TEST(TPageProjection, RectanglesSwapRowsBecauseYGrowsUpward)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {0.0, 0.0}, 100.0);
    const TPageProjection& p = *view.projection;
    // With 100 / 1000 = 0.1 metres per pixel and the centre at pixel (500, 400), 10 m are 100
    // pixels. X runs from 500 to 600. Y = 10 lies above the centre at row 300 and becomes the top,
    // which keeps the rectangle upright.
    const TRect rect = p.GetPageRect(0.0, 0.0, 10.0, 10.0);
    EXPECT_EQ(rect.Left, 500);
    EXPECT_EQ(rect.Right, 600);
    EXPECT_EQ(rect.Top, 300);    // from Y = 10
    EXPECT_EQ(rect.Bottom, 400); // from Y = 0
    EXPECT_LT(rect.Top, rect.Bottom);

    // The way back swaps the rows again: the bottom row gives MinY and the top row gives MaxY.
    const TDoubleRect model = p.GetModelRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    EXPECT_DOUBLE_EQ(model.MinX, 0.0);
    EXPECT_DOUBLE_EQ(model.MinY, 0.0);
    EXPECT_DOUBLE_EQ(model.MaxX, 10.0);
    EXPECT_DOUBLE_EQ(model.MaxY, 10.0);

    // Far outside the page the rectangle clamps instead of wrapping.
    const TRect far = p.GetPageRect(-1e12, -1e12, 1e12, 1e12);
    EXPECT_EQ(far.Left, kMinInt);
    EXPECT_EQ(far.Top, kMinInt);
    EXPECT_EQ(far.Right, kMaxInt);
    EXPECT_EQ(far.Bottom, kMaxInt);
}

TEST(TPageProjection, ModelViewAndClipModelView)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {0.0, 0.0}, 100.0);
    TPageProjection& p = *view.projection;
    // Half the page is 500 by 400 pixels, at 0.1 metres each, so the view reaches 50 m to either
    // side and 40 m up and down.
    const TDoubleRect whole = p.GetModelView();
    EXPECT_DOUBLE_EQ(whole.MinX, -50.0);
    EXPECT_DOUBLE_EQ(whole.MinY, -40.0);
    EXPECT_DOUBLE_EQ(whole.MaxX, 50.0);
    EXPECT_DOUBLE_EQ(whole.MaxY, 40.0);
    EXPECT_DOUBLE_EQ(p.GetModelMinX(), -50.0);
    EXPECT_DOUBLE_EQ(p.GetModelMaxY(), 40.0);

    view.page->SetClipRegion({100, 200, 300, 400});
    EXPECT_DOUBLE_EQ(p.GetCLipModelView().MinX, -50.0) << "the clip rectangle counts only while clipping is on";
    view.page->SetClipOn(true);
    // Column 100 gives (100 - 500) * 0.1 = -40 and row 200 gives (400 - 200) * 0.1 = 20. No
    // SetPage is needed after changing the clip settings, because this method reads them from the
    // page when called.
    const TDoubleRect clip = p.GetCLipModelView();
    EXPECT_DOUBLE_EQ(clip.MinX, -40.0);
    EXPECT_DOUBLE_EQ(clip.MinY, 0.0);
    EXPECT_DOUBLE_EQ(clip.MaxX, -20.0);
    EXPECT_DOUBLE_EQ(clip.MaxY, 20.0);

    // SetClipModelView sets the clip rectangle and leaves the flags alone.
    view.page->SetClipOn(false);
    // The rectangle becomes pixels as in GetPageRect: X from 0 to 10 gives 500 to 600, and Y from
    // 10 down to 0 gives 300 to 400.
    p.SetClipModelView({0.0, 0.0, 10.0, 10.0});
    EXPECT_EQ(view.page->GetClipRegion().Left, 500);
    EXPECT_EQ(view.page->GetClipRegion().Top, 300);
    EXPECT_EQ(view.page->GetClipRegion().Right, 600);
    EXPECT_EQ(view.page->GetClipRegion().Bottom, 400);
    EXPECT_FALSE(view.page->GetClipOn());
}

TEST(TPageProjection, SetModelViewFitsRectanglesOfExtremeAspect)
{
    struct Row
    {
        const char* name;
        TDoubleRect rect;
    };
    // A rectangle may have no height or no width, because the other direction still gives a scale.
    // The horizontal line is 100 m on about 0.2646 m of paper, roughly 1 : 378.
    const Row rows[] = {
        {"square", {-10.0, -10.0, 10.0, 10.0}},    {"wide_strip", {-750000.0, -1100000.0, -650000.0, -1099999.99}},
        {"tall_strip", {0.0, 0.0, 0.001, 1e6}},    {"horizontal_line", {0.0, 5.0, 100.0, 5.0}},
        {"vertical_line", {5.0, 0.0, 5.0, 100.0}}, {"tiny", {1.0, 1.0, 1.000001, 1.000002}},
        {"continent", {-1e7, -1e7, 1e7, 1e7}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto view = MakeView({0, 0, 1000, 800}, kPixelsPerMetre96, {1.0, 1.0}, 5000.0);
        TPageProjection& p = *view.projection;
        p.SetModelView(row.rect);
        const TDoubleRect shown = p.GetModelView();
        // The tolerance grows with the coordinates: at 1100000 it is about 0.0011 m. The small
        // constant keeps it above zero when the coordinates are close to 0.
        const double slack = 1e-9 * std::max(std::abs(row.rect.MaxX), std::abs(row.rect.MaxY)) + 1e-12;
        EXPECT_LE(shown.MinX, row.rect.MinX + slack);
        EXPECT_LE(shown.MinY, row.rect.MinY + slack);
        EXPECT_GE(shown.MaxX, row.rect.MaxX - slack);
        EXPECT_GE(shown.MaxY, row.rect.MaxY - slack);
        // Tight in the direction that decides the scale.
        const double width = row.rect.MaxX - row.rect.MinX;
        const double height = row.rect.MaxY - row.rect.MinY;
        // The larger of the two ratios wins, since the smaller would cut off the other direction.
        // The square needs 20 / 0.2646 = 75.6 across and 20 / 0.2117 = 94.5 down, so its height
        // decides.
        EXPECT_DOUBLE_EQ(p.GetScale(),
                         std::max(width / (1000 / kPixelsPerMetre96), height / (800 / kPixelsPerMetre96)));
        EXPECT_DOUBLE_EQ(p.GetCenter_X(), row.rect.MinX + width / 2);
        EXPECT_DOUBLE_EQ(p.GetCenter_Y(), row.rect.MinY + height / 2);
    }
}

TEST(TPageProjection, SetModelViewKeepsTheViewWhenNoFitCanBeMade)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        const char* name;
        TRect pageRect;
        double resolution;
        TDoubleRect rect;
    };
    // Both extents of the point rectangle are zero, so neither direction gives a scale. The
    // inverted, undefined and infinite rectangles give no usable scale either, and the first two
    // rows lack a paper size to divide by.
    const Row rows[] = {
        {"empty_page", {0, 0, 0, 0}, 1000.0, {0.0, 0.0, 10.0, 10.0}},
        {"page_without_resolution", {0, 0, 100, 100}, 0.0, {0.0, 0.0, 10.0, 10.0}},
        {"point_rectangle", {0, 0, 100, 100}, 1000.0, {5.0, 5.0, 5.0, 5.0}},
        {"inverted_rectangle", {0, 0, 100, 100}, 1000.0, {1e30, 1e30, -1e30, -1e30}},
        {"not_a_number", {0, 0, 100, 100}, 1000.0, {nan, 0.0, 10.0, 10.0}},
        {"infinite", {0, 0, 100, 100}, 1000.0, {0.0, 0.0, std::numeric_limits<double>::infinity(), 10.0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto view = MakeView({0, 0, 100, 100}, 1000.0, {7.0, 8.0}, 250.0);
        // A twin with the same view serves as the reference. The page below is changed without
        // telling the projection, so a difference can come from SetModelView alone.
        auto before = MakeView({0, 0, 100, 100}, 1000.0, {7.0, 8.0}, 250.0);
        view.page->SetRect(row.pageRect.Left, row.pageRect.Top, row.pageRect.Right, row.pageRect.Bottom);
        view.page->SetResolution(row.resolution, row.resolution);
        EXPECT_NO_THROW(view.projection->SetModelView(row.rect));
        ExpectSameView(*view.projection, *before.projection);
    }
    // A projection that has no page behaves the same way: the call returns quietly and the scale
    // stays 0.
    auto pageless = kernel::MakeElement<TPageProjection>();
    EXPECT_NO_THROW(pageless->SetModelView({0.0, 0.0, 10.0, 10.0}));
    EXPECT_EQ(pageless->GetScale(), 0.0);
}

TEST(TPageProjection, ChangeProjectionRaisesOnAPageWithoutResolution)
{
    auto page = kernel::MakeElement<T_Page>();
    // The page has a size but no resolution, so the factor cannot be divided out. Unlike
    // SetModelView, ChangeProjection reports this by raising.
    page->SetRect(0, 0, 100, 100);
    auto projection = kernel::MakeElement<TPageProjection>();
    EXPECT_THROW(projection->ChangeProjection({5.0, 6.0}, 1000.0, page.get()), EZeroDivide);
    // What step one stores stays stored.
    EXPECT_EQ(projection->GetCenter_X(), 5.0);
    EXPECT_EQ(projection->GetScale(), 1000.0);
    EXPECT_EQ(projection->GetPage(), page.get());
    // The exception came before a factor was stored, so the projection now has a new centre, scale
    // and page without a matching mapping.
    EXPECT_EQ(projection->GetFactorX(), 0.0);
    EXPECT_THROW(projection->ChangeProjectionSimple(page.get()), EZeroDivide);

    // A zero in one direction is enough to raise. SetScale takes no page, so it works with the one
    // that the failed call above left stored.
    page->SetResolution(1000.0, 0.0);
    EXPECT_THROW(projection->SetScale(500.0), EZeroDivide);
}

TEST(TPageProjection, WithoutPageOnlyStoresTheView)
{
    auto projection = kernel::MakeElement<TPageProjection>();
    // Without a page there is no resolution to divide by, so nothing is derived and nothing is
    // raised. The factor stays 0, and the visible rectangle below comes out as zeros.
    projection->ChangeProjection({5.0, 6.0}, 1000.0, nullptr);
    projection->SetCenterX(9.0);
    EXPECT_EQ(projection->GetCenter_X(), 9.0);
    EXPECT_EQ(projection->GetCenter_Y(), 6.0);
    EXPECT_EQ(projection->GetScale(), 1000.0);
    EXPECT_EQ(projection->GetFactorX(), 0.0);
    const TDoubleRect view = projection->GetModelView();
    EXPECT_EQ(view.MinX, 0.0);
    EXPECT_EQ(view.MaxY, 0.0);
    EXPECT_NO_THROW(projection->SetClipModelView({0.0, 0.0, 1.0, 1.0}));
}

TEST(TPageProjection, SettersKeepWhatTheyDoNotSet)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {100.0, 200.0}, 1000.0);
    TPageProjection& p = *view.projection;

    p.SetCenterX(150.0);
    EXPECT_EQ(p.GetCenter_Y(), 200.0);
    EXPECT_EQ(p.GetScale(), 1000.0);
    // The page centre stays at pixel 500 and the model moves under it, so the new centre X maps to
    // the same column as the old one did.
    EXPECT_EQ(p.GetPageX(150.0), 500);

    p.SetCenterY(250.0);
    EXPECT_EQ(p.GetCenter_X(), 150.0);
    EXPECT_EQ(p.GetPageY(250.0), 400);

    p.SetScale(2000.0);
    EXPECT_EQ(p.GetCenter_X(), 150.0);
    EXPECT_EQ(p.GetCenter_Y(), 250.0);
    EXPECT_EQ(p.GetFactorX(), 2.0);
    // The factor is now 2000 / 1000 = 2, so 20 m to the right of the centre are 10 pixels: 500 +
    // 10 = 510.
    EXPECT_EQ(p.GetPageX(150.0 + 20.0), 510);

    p.SetCenterPoint({0.0, 0.0});
    EXPECT_EQ(p.GetScale(), 2000.0);
    EXPECT_EQ(p.GetPageX(0.0), 500);

    // A page changed after the fact counts only once the projection is told.
    view.page->SetRect(0, 0, 2000, 1600);
    EXPECT_EQ(p.GetPageX(0.0), 500);
    p.SetPage(view.page.get());
    EXPECT_EQ(p.GetPageX(0.0), 1000);
}

TEST(TPageProjection, ChangeProjectionByRectSetsThePageAndFits)
{
    auto first = MakeView({0, 0, 100, 100}, 1000.0, {0.0, 0.0}, 10.0);
    auto second = MakeView({0, 0, 400, 200}, 1000.0, {0.0, 0.0}, 10.0);
    // The fit uses the page passed in, not the one held before: 400 pixels at 1000 per metre are
    // 0.4 m. The height would need 10 / 0.2 = 50, so the width decides with 40 / 0.4 = 100.
    first.projection->ChangeProjectionByRect({0.0, 0.0, 40.0, 10.0}, second.page.get());
    EXPECT_EQ(first.projection->GetPage(), second.page.get());
    EXPECT_DOUBLE_EQ(first.projection->GetScale(), 100.0); // 40 m on 0.4 m of paper
    EXPECT_DOUBLE_EQ(first.projection->GetCenter_X(), 20.0);
    EXPECT_DOUBLE_EQ(first.projection->GetCenter_Y(), 5.0);
    EXPECT_EQ(first.projection->GetPageX(0.0), 0);
    EXPECT_EQ(first.projection->GetPageX(40.0), 400);

    auto rectangle = kernel::MakeElement<TRectangle>(TDoubleRect{0.0, 0.0, 10.0, 10.0});
    first.projection->ChangeProjectionByRectangle(rectangle.get(), first.page.get());
    EXPECT_EQ(first.projection->GetPage(), first.page.get());
    EXPECT_DOUBLE_EQ(first.projection->GetScale(), 100.0); // 10 m on 0.1 m of paper
    EXPECT_DOUBLE_EQ(first.projection->GetCenter_X(), 5.0);
    // An empty rectangle cannot be fitted: only the page changes.
    rectangle->Reset();
    // The old centre and scale are kept but derived again for the wider page, so X = 5 moves to
    // its middle column, 400 / 2 = 200.
    first.projection->ChangeProjectionByRectangle(rectangle.get(), second.page.get());
    EXPECT_EQ(first.projection->GetPage(), second.page.get());
    EXPECT_DOUBLE_EQ(first.projection->GetScale(), 100.0);
    EXPECT_EQ(first.projection->GetPageX(5.0), 200);
}

TEST(TPageProjection, SimpleProjectionIsMetresOfPaperFromTheLowerLeft)
{
    auto view = MakeView({0, 0, 1000, 800}, kPixelsPerMetre96, {-600000.0, -1100000.0}, 5000.0);
    TPageProjection& p = *view.projection;
    // The former centre and scale are replaced: the scale becomes 1, and the centre becomes half
    // the paper size, so that model (0, 0) falls on the lower left corner, column 0 and row 800.
    p.ChangeProjectionSimple(view.page.get());
    EXPECT_EQ(p.GetScale(), 1.0);
    EXPECT_DOUBLE_EQ(p.GetFactorX(), 1.0 / kPixelsPerMetre96);
    EXPECT_EQ(p.GetPageX(0.0), 0);
    EXPECT_EQ(p.GetPageY(0.0), 800);
    // The length is 0.1 * 3779.53 = 377.95 pixels, rounded to 378.
    EXPECT_EQ(p.GetPageX(0.1), 378); // 10 cm of paper at 96 dpi
    EXPECT_NEAR(p.GetModelY(0), 800 / kPixelsPerMetre96, 1e-12);
    EXPECT_NEAR(p.GetCenter_X(), 500 / kPixelsPerMetre96, 1e-12);
}

TEST(TPageProjection, VirtualScaleReadsFiveThousandForZero)
{
    auto projection = kernel::MakeElement<TPageProjection>();
    EXPECT_EQ(projection->GetVirtualScale(), 5000.0);
    projection->SetVirtualScale(2880.0);
    EXPECT_EQ(projection->GetVirtualScale(), 2880.0);
    projection->SetVirtualScale(0.0);
    // Zero stands for an unset value, so it cannot be read back: the published property gives the
    // default just as the getter does.
    EXPECT_EQ(GetPropStringByName(projection.get(), "VirtualScale"), "5000");
    // Reading stored the 5000: the copy of the view carries it.
    auto other = kernel::MakeElement<TPageProjection>();
    other->Assign(projection.get());
    EXPECT_EQ(other->GetVirtualScale(), 5000.0);
}

TEST(TPageProjection, IsOkNeedsACentreAndAScaleInRange)
{
    struct Row
    {
        const char* name;
        TDoubleCoord center;
        double scale;
        bool ok;
    };
    // One coordinate other than zero is enough for a centre. The scale has to be above 0 and below
    // 1e30, with the upper limit itself excluded.
    const Row rows[] = {
        {"usual", {-600000.0, -1100000.0}, 5000.0, true},
        {"x_only", {1.0, 0.0}, 5000.0, true},
        {"y_only", {0.0, -1.0}, 5000.0, true},
        {"origin", {0.0, 0.0}, 5000.0, false},
        {"origin_any_scale", {0.0, 0.0}, 1.0, false},
        {"zero_scale", {1.0, 1.0}, 0.0, false},
        {"negative_scale", {1.0, 1.0}, -10.0, false},
        {"scale_1e30", {1.0, 1.0}, 1e30, false},
        {"scale_below_1e30", {1.0, 1.0}, 9.9e29, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto projection = kernel::MakeElement<TPageProjection>();
        // No page is given, so the answer depends on the stored centre and scale and not on a
        // derived mapping.
        projection->ChangeProjection(row.center, row.scale, nullptr);
        EXPECT_EQ(projection->GetIsOK(), row.ok);
    }
}

TEST(TPageProjection, SetAngleMovesAnUnsetRotationCentreToTheViewCentre)
{
    auto view = MakeView({0, 0, 100, 100}, 1000.0, {30.0, 40.0}, 100.0);
    TPageProjection& p = *view.projection;
    // The rotation centre is still (0, 0), which counts as unset, so it takes over the view centre
    // (30, 40).
    p.SetAngle(0.5);
    EXPECT_EQ(p.GetAngle(), 0.5);
    EXPECT_EQ(p.GetRotateCenter_X(), 30.0);
    EXPECT_EQ(p.GetRotateCenter_Y(), 40.0);

    // Once the rotation centre differs from (0, 0), a later change of angle must leave it alone.
    p.SetRotateCenter_X(1.0);
    p.SetRotateCenter_Y(2.0);
    p.SetAngle(0.25);
    EXPECT_EQ(p.GetRotateCenter_X(), 1.0);
    EXPECT_EQ(p.GetRotateCenter_Y(), 2.0);

    // A centre set explicitly to (0, 0) cannot be told from an unset one.
    p.SetRotateCenter_X(0.0);
    p.SetRotateCenter_Y(0.0);
    p.SetAngle(0.75);
    EXPECT_EQ(p.GetRotateCenter_X(), 30.0);
    EXPECT_EQ(p.GetRotateCenter_Y(), 40.0);

    // The mapping itself ignores the angle.
    EXPECT_EQ(p.GetPageX(30.0), 50);
    EXPECT_EQ(p.GetPageY(40.0), 50);
}

TEST(TPageProjection, AssignCopiesTheViewButNotTheRotation)
{
    auto source = MakeView({0, 0, 1000, 800}, kPixelsPerMetre96, {-600000.0, -1100000.0}, 5000.0);
    source.projection->SetVirtualScale(10000.0);
    source.projection->SetAngle(0.3);
    // The target gets another page size, resolution and view, so a value it kept or derived itself
    // would differ from the source's.
    auto target = MakeView({0, 0, 200, 200}, 1000.0, {1.0, 1.0}, 10.0);

    target.projection->Assign(source.projection.get());
    EXPECT_EQ(target.projection->GetCenter_X(), -600000.0);
    EXPECT_EQ(target.projection->GetCenter_Y(), -1100000.0);
    EXPECT_EQ(target.projection->GetScale(), 5000.0);
    EXPECT_EQ(target.projection->GetVirtualScale(), 10000.0);
    // Factors, origin and top are the source's, as they stand, whatever the target's page.
    EXPECT_EQ(target.projection->GetFactorX(), source.projection->GetFactorX());
    EXPECT_EQ(target.projection->GetFactorMax(), source.projection->GetFactorMax());
    EXPECT_EQ(target.projection->GetOriginX(), source.projection->GetOriginX());
    EXPECT_EQ(target.projection->GetTopY(), source.projection->GetTopY());
    // The target keeps its own page while the mapping still fits the source's page. The two agree
    // again once the projection derives from its page, as SetPage makes it do.
    EXPECT_EQ(target.projection->GetPage(), target.page.get());
    EXPECT_EQ(target.projection->GetAngle(), 0.0);
    EXPECT_EQ(target.projection->GetRotateCenter_X(), 0.0);

    auto unchanged = MakeView({0, 0, 200, 200}, 1000.0, {1.0, 1.0}, 10.0);
    target.projection->Assign(source.page.get());
    target.projection->Assign(nullptr);
    // Assigning an element of another kind copies nothing, so this fresh view must still have its
    // scale of 10.
    unchanged.projection->Assign(source.page.get());
    EXPECT_EQ(unchanged.projection->GetScale(), 10.0);
}

TEST(TPageProjection, ModelPointElementIsANewCoordinate)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {0.0, 0.0}, 100.0);
    // The caller owns the new element, so the pointer that receives it frees it. Column 600 gives
    // (600 - 500) * 0.1 = 10, and row 300 gives (400 - 300) * 0.1 = 10.
    kernel::ElementPtr<T2DCoordinate> point(view.projection->GetModelPointElement(600, 300));
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->GetX(), 10.0);
    EXPECT_DOUBLE_EQ(point->GetY(), 10.0);
}

TEST(TPageProjection, PublishedPropertiesDriveTheView)
{
    auto view = MakeView({0, 0, 1000, 800}, 1000.0, {0.0, 0.0}, 100.0);
    TPageProjection* p = view.projection.get();
    // The projection's own properties follow the named element's, in this order.
    const std::vector<std::string> expected = {"Scale",        "Angle",     "RotateCenter_X", "RotateCenter_Y",
                                               "VirtualScale", "Center_X",  "Center_Y",       "IsOK",
                                               "ModelMinX",    "ModelMinY", "ModelMaxX",      "ModelMaxY"};
    std::vector<std::string> names;
    for (int i = 0; i < GetPropCount(p); ++i)
        names.push_back(GetPropName(p, i));
    // The comparison below steps back from the end by the expected count, so a shorter list must
    // stop the test here.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(expected.size()), names.end()),
              expected);

    EXPECT_TRUE(SetPropStringByName(p, "Scale", "200"));
    // Setting the property by name has to go through the setter: storing the scale alone would
    // leave the factor at 0.1 instead of 200 / 1000 = 0.2.
    EXPECT_EQ(p->GetFactorX(), 0.2);
    EXPECT_TRUE(SetPropStringByName(p, "Center_X", "10"));
    EXPECT_EQ(p->GetPageX(10.0), 500);
    EXPECT_EQ(GetPropStringByName(p, "IsOK"), "True");
    // The left edge is the centre less half the page, 10 - 500 * 0.2 = -90. IsOK is true by now
    // because the centre has left the origin.
    EXPECT_EQ(GetPropStringByName(p, "ModelMinX"), "-90");

    auto page = view.page.get();
    EXPECT_EQ(GetPropStringByName(page, "Width"), "1000");
    EXPECT_EQ(GetPropStringByName(page, "Height"), "800");
    EXPECT_EQ(GetPropStringByName(page, "HRes"), "1000");
}
