#include "device/Bitmap.h"
#include "device/TCanvasDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;

/// A canvas device on a grey bitmap (so that XOR and the other modes show), a model unit a pixel.
struct Page
{
    device::Bitmap bitmap{kWidth, kHeight};
    kernel::ElementPtr<TCanvasDevice> device = kernel::MakeElement<TCanvasDevice>();

    Page(const graphics::Pen& pen, double angle, bool clipped)
    {
        device->SetCanvas(&bitmap.GetCanvas());
        T_Page* page = device->GetPage();
        device->GetProjection()->ChangeProjection({kWidth / 2.0, kHeight / 2.0}, page->GetHRes(), page);
        device->SetBrush({0x808080, graphics::BrushStyle::bsSolid});
        device->FillRect({-1, -1, kWidth + 1, kHeight + 1});
        if (angle != 0.0)
        {
            device->GetProjection()->SetRotateCenter_X(kWidth / 2.0);
            device->GetProjection()->SetRotateCenter_Y(kHeight / 2.0);
            device->GetProjection()->SetAngle(angle);
        }
        if (clipped)
        {
            page->SetClipRegion({6, 4, 40, 27});
            page->SetClipOn(true);
        }
        device->SetPen(pen);
    }
    ~Page() { device->SetCanvas(nullptr); }
};

/// The pixels in which two images differ.
int DifferentPixels(const QImage& a, const QImage& b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return different;
}

/// Squares that share corners and sides (their shared pixels cancel in XOR), a segment to its own point, segments
/// crossing the page's edges and the clip region's, one wholly beyond the page and one along an edge.
std::vector<TDoubleCoord> Strokes()
{
    std::vector<TDoubleCoord> ends;
    const auto square = [&ends](double x, double y, double h) {
        const TDoubleCoord c[] = {{x + h, y + h}, {x + h, y - h}, {x - h, y - h}, {x - h, y + h}, {x + h, y + h}};
        for (int i = 0; i < 4; ++i)
            ends.insert(ends.end(), {c[i], c[i + 1]});
    };
    for (int i = 0; i < 8; ++i)
        square(10 + 2.5 * i, 12 + 0.7 * i, 3);
    square(20, 20, 1);
    square(44, 28, 5);
    ends.insert(ends.end(), {{15.2, 15.2}, {15.4, 15.3}});  // one pixel
    ends.insert(ends.end(), {{-10, 16}, {60, 17}});         // across the whole page
    ends.insert(ends.end(), {{-20, -5}, {-3, -9}});         // beyond the page
    ends.insert(ends.end(), {{5, 30}, {30, 5}});            // a diagonal through the clip region's corners
    ends.insert(ends.end(), {{0, 1}, {47, 1}});             // along the bottom edge
    ends.insert(ends.end(), {{30, 20}, {31.6, 21.2}, {7}}); // an odd last end, ignored
    return ends;
}

TEST(CanvasSegments, PaintTheSamePixelsAndLeaveThePenWhereLineToDoes)
{
    struct Case
    {
        const char* name;
        graphics::Pen pen;
        double angle;
        bool clipped;
    };
    using graphics::PenMode;
    using graphics::PenStyle;
    const Case cases[] = {
        {"hairline in XOR", {0xFFFFFF, 1, PenStyle::psSolid, PenMode::pmXor}, 0, false},
        {"hairline in XOR, clipped", {0xFFFFFF, 1, PenStyle::psSolid, PenMode::pmXor}, 0, true},
        {"hairline copied, turned and clipped", {0x0000FF, 1, PenStyle::psSolid, PenMode::pmCopy}, 17, true},
        {"dotted hairline in XOR", {0x00FF00, 1, PenStyle::psDot, PenMode::pmXor}, 0, false},
        {"hairline inverting", {0x000000, 1, PenStyle::psSolid, PenMode::pmNot}, 0, true},
        {"wide pen in XOR", {0xFFFFFF, 3, PenStyle::psSolid, PenMode::pmXor}, 0, false},
        {"wide pen copied, turned", {0xFF0000, 4, PenStyle::psSolid, PenMode::pmCopy}, -30, true},
    };
    const std::vector<TDoubleCoord> ends = Strokes();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Page stroked(c.pen, c.angle, c.clipped);
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        {
            stroked.device->MoveTo(ends[i].X, ends[i].Y);
            stroked.device->LineTo(ends[i + 1].X, ends[i + 1].Y);
        }
        Page batched(c.pen, c.angle, c.clipped);
        batched.device->Segments(ends.data(), ends.size());
        EXPECT_EQ(DifferentPixels(stroked.bitmap.GetImage(), batched.bitmap.GetImage()), 0);
        EXPECT_EQ(batched.device->GetPenPosition().X, stroked.device->GetPenPosition().X);
        EXPECT_EQ(batched.device->GetPenPosition().Y, stroked.device->GetPenPosition().Y);
        // Drawn twice in XOR, the page is as it was.
        if (c.pen.mode == PenMode::pmXor)
        {
            Page blank(c.pen, c.angle, c.clipped);
            batched.device->Segments(ends.data(), ends.size());
            EXPECT_EQ(DifferentPixels(blank.bitmap.GetImage(), batched.bitmap.GetImage()), 0);
        }
    }
}

TEST(CanvasSegments, FewerThanTwoEndsOrNoCanvasDrawNothing)
{
    Page page({0xFFFFFF, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmXor}, 0, false);
    const QImage before = page.bitmap.GetImage().copy();
    const TDoubleCoord one[] = {{10, 10}};
    page.device->Segments(one, 1);
    page.device->Segments(nullptr, 4);
    EXPECT_EQ(DifferentPixels(before, page.bitmap.GetImage()), 0);
    auto bare = kernel::MakeElement<TCanvasDevice>();
    const TDoubleCoord two[] = {{1, 1}, {5, 5}};
    bare->Segments(two, 2); // no canvas: nothing to paint, nothing to fail
}

} // namespace
