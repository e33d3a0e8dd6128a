#include "CanvasFixtures.h"
#include "ProjectionFixtures.h"

#include "device/Bitmap.h"
#include "device/TBorderBuffer.h"
#include "device/TCanvasDevice.h"
#include "graphics/TCoordinate.h"
#include "kernel/ElementHandle.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

/// A projection whose pixel is the rounded model value (Y not flipped: TopY 0, so row = −y).
fixtures::View UnitView()
{
    return fixtures::MakeUnitView();
}

using Rows = std::vector<std::string>;

std::vector<std::string> Points(const TBorderBuffer& buffer)
{
    std::vector<std::string> points;
    for (int i = 0; i < buffer.GetPointNo(); ++i)
        points.push_back(std::to_string(buffer.GetBuffer()[i].X) + "," + std::to_string(buffer.GetBuffer()[i].Y));
    return points;
}

/// Pixel (x, y) of the unit view as a model point.
TDoubleCoord Pixel(double x, double y)
{
    return {x, -y};
}

} // namespace

TEST(TBorderBuffer, KeepsThePixelsOfTheCoordinatesDroppingRepeats)
{
    fixtures::View view = UnitView();
    auto buffer = kernel::MakeElement<TBorderBuffer>();
    buffer->SetProjection(view.projection.get());

    // A ring of 4 points of which 2 fall on one pixel keeps 3, with a child that is no coordinate skipped.
    auto ring = kernel::MakeElement<TOwnerEntity>();
    for (TDoubleCoord point : {Pixel(1, 1), Pixel(8, 1), Pixel(8.2, 0.9), Pixel(4, 6)})
        ring->AddElement(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    ring->AddElement(kernel::NewElement<TOwnerEntity>());
    buffer->SetEntity(ring.get());
    EXPECT_EQ(Points(*buffer), (std::vector<std::string>{"1,1", "8,1", "4,6"}));
    EXPECT_EQ(buffer->GetBufferSize(), 5 * 8);

    // Fewer points than MinPointNo (0 counts as 3) leave no buffer.
    auto line = fixtures::MakeRing({Pixel(1, 1), Pixel(1.2, 1.1), Pixel(5, 5)});
    buffer->SetEntity(line.get());
    EXPECT_EQ(buffer->GetPointNo(), 0);
    EXPECT_EQ(buffer->GetBufferSize(), 0);
    EXPECT_EQ(buffer->GetBuffer(), nullptr);
    buffer->SetMinPointNo(2);
    buffer->SetEntity(line.get());
    EXPECT_EQ(Points(*buffer), (std::vector<std::string>{"1,1", "5,5"}));
    buffer->SetEntity(nullptr);
    EXPECT_EQ(buffer->GetPointNo(), 0);
}

TEST(TBorderBuffer, ARingInsideTheWindowIsNotTouched)
{
    fixtures::View view = UnitView();
    auto buffer = kernel::MakeElement<TBorderBuffer>();
    buffer->SetProjection(view.projection.get());
    buffer->SetClipWindow({0, 0, 10, 10});
    auto ring = fixtures::MakeRing({Pixel(0, 0), Pixel(10, 0), Pixel(10, 10), Pixel(0, 10)});
    buffer->SetEntity(ring.get());
    EXPECT_TRUE(buffer->LiesInsideClipWindow());
    buffer->ClipIt();
    EXPECT_EQ(Points(*buffer), (std::vector<std::string>{"0,0", "10,0", "10,10", "0,10"}));
}

TEST(TBorderBuffer, ClipItCutsTheRingToTheWindowAndClosesIt)
{
    fixtures::View view = UnitView();
    auto buffer = kernel::MakeElement<TBorderBuffer>();
    buffer->SetProjection(view.projection.get());
    buffer->SetClipWindow({0, 0, 10, 10});
    auto ring = fixtures::MakeRing({Pixel(-10, 2), Pixel(5, 2), Pixel(5, 8)});
    buffer->SetEntity(ring.get());
    buffer->ClipIt();
    ASSERT_GE(buffer->GetPointNo(), 4);
    const TPoint* points = buffer->GetBuffer();
    for (int i = 0; i < buffer->GetPointNo(); ++i)
        EXPECT_GE(points[i].X, 0);
    EXPECT_EQ(points[0].X, points[buffer->GetPointNo() - 1].X);
    EXPECT_EQ(points[0].Y, points[buffer->GetPointNo() - 1].Y);

    // A ring wholly outside vanishes.
    auto away = fixtures::MakeRing({Pixel(20, 2), Pixel(25, 2), Pixel(25, 8)});
    buffer->SetEntity(away.get());
    buffer->ClipIt();
    EXPECT_EQ(buffer->GetPointNo(), 0);
    EXPECT_EQ(buffer->GetBuffer(), nullptr);
}

TEST(TBorderBuffer, ClipItAsLineKeepsTheRunsInsideTheWindow)
{
    fixtures::View view = UnitView();
    auto buffer = kernel::MakeElement<TBorderBuffer>();
    buffer->SetProjection(view.projection.get());
    buffer->SetMinPointNo(2);
    buffer->SetClipWindow({0, 0, 10, 10});
    struct Case
    {
        const char* name;
        std::initializer_list<TDoubleCoord> line;
        std::vector<std::string> points;
        std::vector<std::int32_t> counts;
    };
    const Case cases[] = {
        {"inside", {Pixel(1, 1), Pixel(5, 1), Pixel(5, 5)}, {"1,1", "5,1", "5,5"}, {3}},
        {"leaves", {Pixel(2, 5), Pixel(8, 5), Pixel(20, 5)}, {"2,5", "8,5", "10,5"}, {3}},
        {"enters", {Pixel(-4, 5), Pixel(4, 5), Pixel(4, 8)}, {"0,5", "4,5", "4,8"}, {3}},
        {"out and back",
         {Pixel(2, 2), Pixel(2, 20), Pixel(6, 20), Pixel(6, 2)},
         {"2,2", "2,10", "6,10", "6,2"},
         {2, 2}},
        {"crosses", {Pixel(-5, 5), Pixel(15, 5)}, {"0,5", "10,5"}, {2}},
        {"misses", {Pixel(-5, -5), Pixel(15, -5), Pixel(15, 15)}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto line = kernel::MakeElement<TRectEntity>();
        for (TDoubleCoord point : c.line)
            line->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
        buffer->SetEntity(line.get());
        std::vector<TPoint> points;
        std::vector<std::int32_t> counts;
        buffer->ClipItAsLine(points, counts);
        std::vector<std::string> texts;
        for (const TPoint& p : points)
            texts.push_back(std::to_string(p.X) + "," + std::to_string(p.Y));
        EXPECT_EQ(texts, c.points);
        EXPECT_EQ(counts, c.counts);
    }
}

namespace {

/// A ring as a random walk about a window of 100 × 80 pixels at (0, 0): mostly short steps of fractional pixels, so
/// that runs of points lie beyond one side, in the corners and on the margins of the sides; now and then a long
/// jump, far out or across. Some rings go out and come back to the pixel they left.
kernel::ElementPtr<TRectEntity> RandomRing(std::mt19937& random)
{
    std::uniform_real_distribution<double> start(-60.0, 160.0);
    std::uniform_real_distribution<double> step(-3.0, 3.0);
    std::uniform_real_distribution<double> jump(-400.0, 400.0);
    std::uniform_int_distribution<int> length(3, 300);
    std::uniform_int_distribution<int> kind(0, 19);
    auto ring = kernel::MakeElement<TRectEntity>();
    double x = start(random);
    double y = -start(random);
    const int n = length(random);
    std::vector<TDoubleCoord> walked;
    for (int i = 0; i < n; ++i)
    {
        // Now and then a coordinate of a derived class, read as a plane one.
        if (i % 17 == 16)
            ring->AddElement(kernel::NewElement<T3DCoordinate>(x, y, 1.0));
        else
            ring->AddElement(kernel::NewElement<T2DCoordinate>(x, y));
        walked.push_back({x, y});
        const int k = kind(random);
        if (k == 0)
        {
            x += jump(random);
            y += jump(random);
        }
        else if (k == 1 && i > 2)
        {
            // Back to where the ring was three points ago.
            x = walked[i - 2].X;
            y = walked[i - 2].Y;
        }
        else if (k == 2)
            ring->AddElement(kernel::NewElement<TOwnerEntity>()); // no coordinate: skipped
        else
        {
            x += step(random);
            y += step(random);
        }
    }
    return ring;
}

Rows ClippedAsAWhole(TBorderBuffer& buffer, TEntity* ring, const TDevice* device)
{
    if (device)
        buffer.SetEntityTransformed(ring, *device);
    else
        buffer.SetEntity(ring);
    buffer.ClipIt();
    return Points(buffer);
}

} // namespace

TEST(TBorderBuffer, ClipRingGivesThePointsOfTheWholeRingClipped)
{
    // The device's projection is the unit view's (a model unit a pixel), turned in the second half of the rings.
    device::Bitmap bitmap{100, 80};
    auto device = kernel::MakeElement<TCanvasDevice>();
    device->SetCanvas(&bitmap.GetCanvas());
    TPageProjection* projection = device->GetProjection();
    projection->ChangeProjection({50.0, -40.0}, device->GetPage()->GetHRes(), device->GetPage());
    const TRect windows[] = {{0, 0, 99, 79}, {20, 10, 21, 70}, {-5, -5, 5, 5}};
    std::mt19937 random(20261213);
    // One buffer clips every ring, as a device's does, keeping its block from ring to ring (now and then taken).
    auto reused = kernel::MakeElement<TBorderBuffer>();
    reused->SetProjection(projection);
    for (int i = 0; i < 1200; ++i)
    {
        SCOPED_TRACE("ring " + std::to_string(i));
        const bool turned = i >= 600;
        projection->SetRotateCenter_X(50.0);
        projection->SetRotateCenter_Y(-40.0);
        projection->SetAngle(turned ? 0.3 : 0.0);
        auto ring = RandomRing(random);
        auto whole = kernel::MakeElement<TBorderBuffer>();
        auto shortened = kernel::MakeElement<TBorderBuffer>();
        for (TBorderBuffer* buffer : {whole.get(), shortened.get()})
        {
            buffer->SetProjection(projection);
            buffer->SetClipWindow(windows[i % 3]);
            buffer->SetMinPointNo(i % 7 == 0 ? 12 : 3);
        }
        const TDevice* turn = turned ? device.get() : nullptr;
        const Rows expected = ClippedAsAWhole(*whole, ring.get(), turn);
        shortened->ClipRing(ring.get(), turn);
        EXPECT_EQ(Points(*shortened), expected);
        EXPECT_EQ(shortened->GetBuffer() == nullptr, expected.empty());
        reused->SetClipWindow(windows[i % 3]);
        reused->SetMinPointNo(i % 7 == 0 ? 12 : 3);
        reused->ClipRing(ring.get(), turn);
        EXPECT_EQ(Points(*reused), expected);
        EXPECT_EQ(reused->GetBufferSize(), shortened->GetBufferSize());
        if (i % 50 == 49)
            EXPECT_EQ(reused->TakeBuffer() == nullptr, expected.empty());
    }
}

TEST(TBorderBuffer, ClipRingProjectsAsThePageProjectionOnHalfPixels)
{
    // Scales whose factors have no exact reciprocal, and points on and a hair beside half pixels, where the
    // rounding of each pixel tips one way or the other: the ring's pixels are the projection's own, for a ring
    // whose list is read in place and for one of another class, read child by child.
    device::Bitmap bitmap{100, 80};
    auto device = kernel::MakeElement<TCanvasDevice>();
    device->SetCanvas(&bitmap.GetCanvas());
    TPageProjection* projection = device->GetProjection();
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> column(1, 98);
    std::uniform_int_distribution<int> row(1, 78);
    const double hairs[] = {0.0, 1e-12, -1e-12, 1e-9, -1e-9, 1e-7, -1e-7, 1e-6, -1e-6, 0.25};
    std::uniform_int_distribution<int> hair(0, static_cast<int>(std::size(hairs)) - 1);
    for (const bool listed : {true, false})
    for (double scale : {5000.0, 1234.5, 3.0})
    {
        SCOPED_TRACE(std::string(listed ? "rectangle entity" : "owner entity") + ", scale " + std::to_string(scale));
        projection->ChangeProjection({-700000.0, -1100000.0}, scale, device->GetPage());
        kernel::ElementPtr<TEntity> ring = listed ? kernel::ElementPtr<TEntity>(kernel::MakeElement<TRectEntity>())
                                                  : kernel::ElementPtr<TEntity>(kernel::MakeElement<TOwnerEntity>());
        for (int i = 0; i < 2000; ++i)
        {
            const double x = column(random) + 0.5 + hairs[hair(random)];
            const double y = row(random) + 0.5 + hairs[hair(random)];
            ring->AddElement(kernel::NewElement<T2DCoordinate>(projection->GetModelX(x), projection->GetModelY(y)));
        }
        auto whole = kernel::MakeElement<TBorderBuffer>();
        auto shortened = kernel::MakeElement<TBorderBuffer>();
        for (TBorderBuffer* buffer : {whole.get(), shortened.get()})
        {
            buffer->SetProjection(projection);
            buffer->SetClipWindow({0, 0, 99, 79});
        }
        const Rows expected = ClippedAsAWhole(*whole, ring.get(), nullptr);
        shortened->ClipRing(ring.get());
        EXPECT_EQ(Points(*shortened), expected);
        EXPECT_GT(expected.size(), 1000u);
    }
}

TEST(TBorderBuffer, ClipRingOfRunsBeyondTheSides)
{
    fixtures::View view = UnitView();
    auto whole = kernel::MakeElement<TBorderBuffer>();
    auto shortened = kernel::MakeElement<TBorderBuffer>();
    const std::vector<std::vector<TDoubleCoord>> rings = {
        // A ring wholly beyond the top: nothing.
        {Pixel(2, -30), Pixel(4, -31), Pixel(6, -30), Pixel(8, -32), Pixel(5, -40)},
        // Out beyond the left in a long run and back.
        {Pixel(5, 2), Pixel(-10, 2), Pixel(-20, 3), Pixel(-30, 5), Pixel(-20, 7), Pixel(-10, 8), Pixel(5, 8)},
        // A run beyond the right whose ends fall on one pixel.
        {Pixel(5, 5), Pixel(20, 5), Pixel(30, 2), Pixel(31, 8), Pixel(20.2, 5.1), Pixel(5, 9)},
        // A big triangle about the window: every point beyond a side, the window covered.
        {Pixel(-50, -50), Pixel(-49, -48), Pixel(60, 5), Pixel(59, 6), Pixel(-50, 60), Pixel(-51, 59)},
    };
    // The second window reaches too near the 32-bit limits for the sides to be worked out in model coordinates:
    // rings with runs are filled whole there, and the one inside as anywhere.
    const TRect windows[] = {{0, 0, 10, 10}, {0, -2000000000, 10, 2000000000}};
    for (const TRect& window : windows)
    for (std::size_t i = 0; i < rings.size() + 1; ++i)
    {
        SCOPED_TRACE("window bottom " + std::to_string(window.Bottom) + ", ring " + std::to_string(i));
        const std::vector<TDoubleCoord> inside = {Pixel(2, 2), Pixel(8, 2), Pixel(8, 8), Pixel(2, 8)};
        auto ring = kernel::MakeElement<TRectEntity>();
        for (const TDoubleCoord& point : i < rings.size() ? rings[i] : inside)
            ring->AddElement(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
        for (TBorderBuffer* buffer : {whole.get(), shortened.get()})
        {
            buffer->SetProjection(view.projection.get());
            buffer->SetClipWindow(window);
        }
        const Rows expected = ClippedAsAWhole(*whole, ring.get(), nullptr);
        shortened->ClipRing(ring.get());
        EXPECT_EQ(Points(*shortened), expected);
        EXPECT_EQ(shortened->LiesInsideClipWindow(), whole->LiesInsideClipWindow());
        if (i == 0 && window.Bottom == 10)
            EXPECT_TRUE(expected.empty());
        if (i == 3)
            EXPECT_FALSE(expected.empty());
    }
}

TEST(TBorderBuffer, PublishesItsFields)
{
    const kernel::PropertyList& properties = kernel::PropertiesOf(TBorderBuffer::StaticClass());
    for (const char* name : {"Projection", "RectEntity", "BufferSize", "PointNo", "MinPointNo"})
        EXPECT_GE(properties.IndexOf(name), 0) << name;
    EXPECT_FALSE(properties.At(properties.IndexOf("PointNo"))->CanWrite());
    EXPECT_FALSE(properties.At(properties.IndexOf("RectEntity"))->CanRead());

    fixtures::View view = UnitView();
    auto buffer = kernel::MakeElement<TBorderBuffer>();
    buffer->SetProjection(view.projection.get());
    auto ring = fixtures::MakeRing({Pixel(1, 1), Pixel(5, 1), Pixel(5, 5)});
    buffer->SetPropertyStringByName("RectEntity", std::to_string(kernel::HandleOf(ring.get())));
    EXPECT_EQ(buffer->GetPropertyLongIntByName("PointNo"), 3);
    EXPECT_EQ(buffer->GetPropertyLongIntByName("BufferSize"), 24);
}
