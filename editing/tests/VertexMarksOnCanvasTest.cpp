#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "editing/EditingPackage.h"
#include "editing/TPolyLineEditor.h"
#include "space/TPolyElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace editing_tests {

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;

/// A white page, a model metre a pixel, row 0 at the top.
struct Page
{
    Page()
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection({kWidth / 2.0, kHeight / 2.0}, 1000.0, device->GetPage());
        device->Reset();
    }
    ~Page() { device->SetBitmap(nullptr); }

    device::Bitmap bitmap{kWidth, kHeight};
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

int DifferentPixels(const QImage& a, const QImage& b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return different;
}

/// Vertices one to three pixels apart (marks left out and marks that overlap), a run along the page's edge and
/// one leaving the page, so that marks are cut by the page.
std::vector<TDoubleCoord> Vertices()
{
    std::vector<TDoubleCoord> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({10.0 + 2.3 * i, 40.0 + (i % 3) * 1.5});
    for (int i = 0; i < 10; ++i)
        points.push_back({100.0 + 3 * i, 88.0 + 0.4 * i});
    for (int i = 0; i < 10; ++i)
        points.push_back({60.0 - 3 * i, 1.0 - 0.2 * i});
    return points;
}

template <class Editor> void DrawBothWays(const char* name)
{
    SCOPED_TRACE(name);
    Editing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    Page direct;
    Page forwarded;
    // A device that only passes each call on: the marks reach the page one segment at a time.
    auto forwarder = kernel::MakeElement<TDevice_Device>();
    forwarder->SetDevice(forwarded.device.get());
    kernel::ElementPtr<Editor> onCanvas = kernel::MakeElement<Editor>();
    kernel::ElementPtr<Editor> stepwise = kernel::MakeElement<Editor>();
    onCanvas->SetDevice(direct.device.get());
    stepwise->SetDevice(forwarder.get());
    for (const TDoubleCoord& point : Vertices())
    {
        onCanvas->GetPointList()->AddXY(point.X, point.Y);
        stepwise->GetPointList()->AddXY(point.X, point.Y);
    }
    const QImage blank = direct.bitmap.GetImage().copy();
    onCanvas->DrawFeedback();
    stepwise->DrawFeedback();
    EXPECT_GT(DifferentPixels(blank, direct.bitmap.GetImage()), 0) << "the feedback shows";
    EXPECT_EQ(DifferentPixels(direct.bitmap.GetImage(), forwarded.bitmap.GetImage()), 0);
    onCanvas->DrawFeedback();
    EXPECT_EQ(DifferentPixels(blank, direct.bitmap.GetImage()), 0) << "drawn twice, the feedback is gone";
    onCanvas->SetDevice(nullptr);
    stepwise->SetDevice(nullptr);
    mainTool.Pump();
}

} // namespace

TEST(VertexMarksOnCanvas, AreThePixelsOfTheMarksDrawnSegmentBySegment)
{
    DrawBothWays<TPolyLineEditor>("line editor");
    DrawBothWays<TShapeEditor>("shape editor");
}

} // namespace editing_tests
