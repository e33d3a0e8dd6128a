// The hatch of an area is handed to the device in one call; a device that paints takes all its strokes at once.
// The picture must be the one drawn stroke by stroke, pixel for pixel: a forwarding device passes the very same
// strokes on one by one (MoveToDevice, LineToDevice), as the hatch was drawn before it was batched.
#include "outside/symbol/AreaFill.h"
#include "outside/symbol/TPlosneZnacky.h"

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "space/TAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr graphics::Color kHatchColor = 0x206010;

/// A white page at 96 dots an inch (a screen's), at 1 : `scale`, centred on the model point (500, 500).
struct Page
{
    explicit Page(double scale)
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(3780.0, 3780.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection({500.0, 500.0}, scale, device->GetPage());
        device->Reset();
    }
    ~Page() { device->SetBitmap(nullptr); }
    QImage Picture() const { return bitmap.GetImage().convertToFormat(QImage::Format_RGB32); }

    device::Bitmap bitmap{kWidth, kHeight};
    kernel::ElementPtr<TBitmapDevice> device = MakeElement<TBitmapDevice>();
};

/// A ring of `corners` wobbly vertices about a centre, as digitised stand borders are.
kernel::ElementPtr<TAreaElement> Stand(double x, double y, double radius, int corners)
{
    auto area = MakeElement<TAreaElement>();
    for (int i = 0; i < corners; ++i)
    {
        const double angle = 2 * std::numbers::pi * i / corners + 0.1;
        const double r = radius * (0.75 + 0.25 * std::sin(3.0 * i));
        area->AddXY(x + r * std::cos(angle), y + r * std::sin(angle));
    }
    area->RecalculateRect();
    return area;
}

/// Stands of several sizes, one of them running over the page's edge, in model metres.
std::vector<kernel::ElementPtr<TAreaElement>> Stands()
{
    std::vector<kernel::ElementPtr<TAreaElement>> stands;
    stands.push_back(Stand(500, 500, 180, 11));
    stands.push_back(Stand(220, 640, 90, 7));
    stands.push_back(Stand(760, 330, 60, 5));
    stands.push_back(Stand(505, 505, 12, 8));
    stands.push_back(Stand(980, 520, 400, 13)); // crosses the right edge at every scale below
    return stands;
}

/// Every stand hatched with `code` on `device`, whose target (or itself) draws on `page`.
QImage Hatched(Page& page, TDevice& device, TPlosneZnacky& hatches, int code)
{
    page.device->Clear();
    for (const auto& stand : Stands())
        symbol::HatchArea(device, &hatches, *stand, code, kHatchColor);
    return page.Picture();
}

int HatchedPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return count;
}

} // namespace

TEST(HatchPicture, EveryShippedHatchDrawsTheSamePixelsAsStrokeByStrokeAtThreeScales)
{
    testsupport::ScopedRecordingMainTool main;
    kernel::ElementPtr<TPlosneZnacky> hatches(NewHatchLibrary(QUORDA_SOURCE_DIR "/outside/symbol/symbol/Srafy.txt"));
    ASSERT_GT(hatches->GetCount(), 0u);
    for (const double scale : {2000.0, 5000.0, 10000.0})
        for (const std::string& code : hatches->VratListKodu())
        {
            SCOPED_TRACE("1 : " + std::to_string(static_cast<int>(scale)) + ", hatch " + code);
            Page page(scale);
            const QImage batched = Hatched(page, *page.device, *hatches, std::stoi(code));

            auto oneByOne = MakeElement<TDevice_Device>();
            oneByOne->SetDevice(page.device.get());
            const QImage strokeByStroke = Hatched(page, *oneByOne, *hatches, std::stoi(code));
            oneByOne->SetDevice(nullptr);

            // Something is hatched (a blank page would match anything), yet far from all of it.
            const int hatched = HatchedPixels(batched);
            EXPECT_GT(hatched, 500);
            EXPECT_LT(hatched, kWidth * kHeight / 2);
            int differing = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differing += batched.pixel(x, y) != strokeByStroke.pixel(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0);
        }
}

TEST(HatchPicture, SegmentsOfNoLengthOrAnOddEndDrawNothingMore)
{
    Page page(1000.0);
    page.device->Clear();
    graphics::Pen pen = *page.device->GetPen();
    pen.color = kHatchColor;
    page.device->SetPen(pen);
    // A segment to its own start draws nothing (as LineTo there does); an odd last end is no segment.
    const std::vector<TPoint> ends = {{10, 10}, {10, 10}, {20, 20}, {30, 20}, {50, 50}};
    page.device->SegmentsDevice(ends.data(), ends.size());
    const QImage picture = page.Picture();
    EXPECT_EQ(picture.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_NE(picture.pixel(25, 20), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(30, 20), qRgb(255, 255, 255)); // the greater end is left out, as LineTo leaves it
    EXPECT_EQ(HatchedPixels(picture), 10);
}
