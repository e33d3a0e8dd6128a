#include "outside/symbol/TPlosnaZnacka.h"

#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/T_Page.h"

#include <gtest/gtest.h>

#include <vector>

using kernel::MakeElement;

namespace {

constexpr graphics::Color kGreen = 0x00FF00;

/// A forwarding device that keeps the strokes it passes on, as (from, to) page points.
class TStrokeCollector : public TDevice_Device
{
public:
    QUORDA_ELEMENT_CLASS(TStrokeCollector)

    void MoveToDevice(std::int32_t x, std::int32_t y) override
    {
        m_at = {x, y};
        TDevice_Device::MoveToDevice(x, y);
    }
    void LineToDevice(std::int32_t x, std::int32_t y) override
    {
        strokes.push_back({m_at, {x, y}});
        m_at = {x, y};
        TDevice_Device::LineToDevice(x, y);
    }

    std::vector<std::pair<TPoint, TPoint>> strokes;

private:
    TPoint m_at;
};

/// A white 60 × 60 image at one pixel per millimetre of paper.
struct Paper
{
    Paper() : bitmap(60, 60)
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
    }
    graphics::Color Pixel(int x, int y) const { return device::FromQRgb(bitmap.GetImage().pixel(x, y)); }

    device::Bitmap bitmap;
    kernel::ElementPtr<TBitmapDevice> device = MakeElement<TBitmapDevice>();
};

/// A square ring from (10, 10) to (50, 50) with a square hole from (20, 20) to (40, 40), in page pixels.
const std::vector<TPoint> kRings = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {20, 20}, {40, 20}, {40, 40}, {20, 40}};
const std::vector<std::int32_t> kCounts = {4, 4};

kernel::ElementPtr<TPlosnaZnacka> Hatch(std::vector<symbol::HatchFamily> families)
{
    auto hatch = MakeElement<TPlosnaZnacka>();
    hatch->SetPattern({1234, std::move(families)});
    hatch->SetColor(kGreen);
    return hatch;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStrokeCollector, TDevice_Device);

TEST(TPlosnaZnacka, HatchesTheAreaButNotItsHole)
{
    Paper paper;
    auto hatch = Hatch({{0.0, 4.0, {}}}); // level lines 4 mm apart, through the area's top
    hatch->VyplnPlochu(paper.device.get(), kRings.data(), kCounts.data(), 2, 10, 10);
    EXPECT_EQ(paper.Pixel(15, 14), kGreen);
    EXPECT_EQ(paper.Pixel(45, 30), kGreen);
    EXPECT_EQ(paper.Pixel(30, 30), graphics::clWhite); // the hole
    EXPECT_EQ(paper.Pixel(30, 28), graphics::clWhite);
    EXPECT_EQ(paper.Pixel(15, 16), graphics::clWhite); // between two lines
    EXPECT_EQ(paper.Pixel(5, 14), graphics::clWhite);  // outside
    EXPECT_EQ(paper.Pixel(55, 30), graphics::clWhite);
}

TEST(TPlosnaZnacka, StrokesCollectedByAForwardingDeviceStayInsideTheRings)
{
    Paper paper;
    auto collector = MakeElement<TStrokeCollector>();
    collector->SetDevice(paper.device.get());
    auto hatch = Hatch({{45.0, 3.0, {}}, {-30.0, 5.0, {2.0, 1.0}}});
    hatch->VyplnPlochu(collector.get(), kRings.data(), kCounts.data(), 2, 10, 10);
    ASSERT_GT(collector->strokes.size(), 10u);
    const auto inside = [](const TPoint& p) {
        const bool outer = p.X >= 9 && p.X <= 51 && p.Y >= 9 && p.Y <= 51;
        const bool hole = p.X > 21 && p.X < 39 && p.Y > 21 && p.Y < 39;
        return outer && !hole;
    };
    for (const auto& [from, to] : collector->strokes)
    {
        EXPECT_TRUE(inside(from)) << from.X << "," << from.Y;
        EXPECT_TRUE(inside(to)) << to.X << "," << to.Y;
        // A stroke never crosses the hole: its middle lies in the area too.
        EXPECT_TRUE(inside({(from.X + to.X) / 2, (from.Y + to.Y) / 2})) << from.X << "," << from.Y;
    }
    collector->SetDevice(nullptr);
}

TEST(TPlosnaZnacka, NothingToHatchDrawsNothing)
{
    Paper paper;
    auto collector = MakeElement<TStrokeCollector>();
    collector->SetDevice(paper.device.get());
    Hatch({})->VyplnPlochu(collector.get(), kRings.data(), kCounts.data(), 2, 10, 10);
    Hatch({{0.0, 1.0, {}}})->VyplnPlochu(collector.get(), kRings.data(), kCounts.data(), 0, 10, 10);
    // An area beside the page.
    const std::vector<TPoint> away = {{100, 100}, {140, 100}, {140, 140}};
    const std::int32_t three = 3;
    Hatch({{0.0, 1.0, {}}})->VyplnPlochu(collector.get(), away.data(), &three, 1, 100, 100);
    EXPECT_TRUE(collector->strokes.empty());
    collector->SetDevice(nullptr);
}
