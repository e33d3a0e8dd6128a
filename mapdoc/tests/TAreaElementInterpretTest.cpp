/*
 * Draws area elements onto a small pixel sheet and reads single pixels back to check fill,
 * outline, reference cross and the size below which an area is dropped. Shapes are given in model
 * coordinates with y growing upwards, while pixel rows count from the top: on the default sheet
 * model y lands in row 80 - y. An interpret is taken through Reset with the device, then its input
 * or a walk over elements, then Close, and the pixels are read last. Colours keep red in the low
 * byte.
 */
#include "mapdoc/interprets/TAreaElementInterpret.h"

#include "DrawingProbes.h"
#include "testsupport/interpret/SheetFixtures.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <utility>

using fixtures::Sheet;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

constexpr graphics::Color kAqua = 0xFFFF00;
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kGreen = 0x00FF00;

/// The same square pieced of two line chains.
TPolyLineAreaElement* PiecedSquare(double minX, double minY, double side)
{
    // The first chain runs up the left side and along the top, the second down the right side and
    // back along the bottom. They share both end points, so together they close the square
    // although neither chain is closed itself.
    auto* rings = NewElement<TPolyLineAreaElement>();
    auto* first = NewElement<TPolyLineElement>();
    first->AddXY(minX, minY);
    first->AddXY(minX, minY + side);
    first->AddXY(minX + side, minY + side);
    first->RecalculateRect();
    auto* second = NewElement<TPolyLineElement>();
    second->AddXY(minX + side, minY + side);
    second->AddXY(minX + side, minY);
    second->AddXY(minX, minY);
    second->RecalculateRect();
    rings->AddPolyLine(first, true);
    rings->AddPolyLine(second, true);
    rings->RecalculateRect();
    return rings;
}

void Draw(TInterpret& interpret, TDevice& device, TElement* input)
{
    interpret.Reset(&device);
    interpret.SetInput(input);
    interpret.DoIt();
    interpret.Close();
}

} // namespace

TEST(TAreaElementInterpret, FillsInItsColourWithAnOutlineAndARedCrossOfTenModelUnitsAtAnyScale)
{
    MapDoc_Initialize();
    // At scale 1000 a sheet unit is one pixel, at 500 two.
    for (const double scale : {1000.0, 500.0})
    {
        SCOPED_TRACE(scale);
        Sheet sheet(scale);
        kernel::ElementPtr<TAreaElement> area(fixtures::Square(40, 30, 20));
        area->SetAbsRefX(50);
        area->SetAbsRefY(40);
        kernel::ElementPtr<TElement> created(CreateElementByName("TAreaElementInterpret"));
        auto* interpret = dynamic_cast<TAreaElementInterpret*>(created.get());
        ASSERT_NE(interpret, nullptr);
        Draw(*interpret, *sheet.device, area.get());

        const TPoint ref = sheet.device->GetProjection()->GetPagePixel(area->GetRefX(), area->GetRefY());
        const int arm = sheet.device->GetProjection()->GetPageLength(5.0);
        EXPECT_EQ(arm, static_cast<int>(5 * 1000 / scale));
        // With arm 5 the probes sit 4 and 1 pixels from the centre, with arm 10 they sit 9 and 1.
        // The tips themselves are not read, so rounding at an arm's end does not matter.
        for (const int d : {-arm + 1, -1, 1, arm - 1})
        {
            EXPECT_EQ(sheet.Pixel(ref.X + d, ref.Y), kRed) << d;
            EXPECT_EQ(sheet.Pixel(ref.X, ref.Y + d), kRed) << d;
        }
        // Two pixels past the arm's end is still inside the square, whose sides are 10 model units
        // from the reference point, so the fill must show.
        EXPECT_EQ(sheet.Pixel(ref.X + arm + 2, ref.Y), kAqua);
        EXPECT_EQ(sheet.Pixel(ref.X + 2, ref.Y + 2), kAqua);
        const TPoint corner = sheet.device->GetProjection()->GetPagePixel(40, 30);
        // Three rows above the lower left corner lies the left side, so this reads the outline and
        // not the fill.
        EXPECT_EQ(sheet.Pixel(corner.X, corner.Y - 3), graphics::clBlack);
    }
}

TEST(TAreaElementInterpret, MultiAreasTakeTheMultiColourPartByPartAndSmallAreasAreLeftOut)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto group = MakeElement<TEntity>();
    auto* multi = NewElement<TMultiAreaElement>();
    multi->AddAndUpdateRect(fixtures::Square(5, 5, 20));
    multi->AddAndUpdateRect(fixtures::Square(60, 5, 20));
    group->AddElement(multi);
    group->AddElement(fixtures::Square(5, 50, 2)); // two pixels across: left out
    group->AddElement(fixtures::Square(60, 50, 3));

    auto interpret = MakeElement<TAreaElementInterpret>();
    // Differs from the multi colour on purpose: parts drawn in the ordinary colour would come out
    // green and fail the red checks below.
    interpret->SetColor(kGreen);
    // The interpret draws what it is handed: the group's children one by one, as a universal interpret would.
    interpret->Reset(sheet.device.get());
    for (int i = 0; i < group->ElementsCount(); ++i)
        interpret->Walk(group->Get(i), nullptr);
    interpret->Close();

    EXPECT_EQ(sheet.Pixel(8, 72), kRed); // both parts in the multi colour, red by default
    EXPECT_EQ(sheet.Pixel(77, 72), kRed);
    EXPECT_EQ(sheet.Pixel(6, 29), graphics::clWhite);
    // Three pixels leave hardly any room for a fill beside the outline, so the check names no
    // colour.
    EXPECT_NE(sheet.Pixel(61, 28), graphics::clWhite);
}

TEST(TAreaAsLineInterpret, DrawsOutlinesOnlyPiecedAreasIncluded)
{
    MapDoc_Initialize();
    Sheet sheet;
    testsupport::ScopedRecordingNotifier notifier;
    for (TAreaElement* area : {static_cast<TAreaElement*>(fixtures::Square(10, 10, 30)),
                               static_cast<TAreaElement*>(PiecedSquare(55, 10, 30))})
    {
        kernel::ElementPtr<TAreaElement> owned(area);
        auto interpret = MakeElement<TAreaAsLineInterpret>();
        interpret->SetColor(kGreen);
        Draw(*interpret, *sheet.device, area);
    }
    // Three points on the left, right and top sides of the plain square, then three on the left,
    // right and bottom of the pieced one, which needs both of its chains drawn.
    for (const auto& [x, y] : {std::pair{10, 55}, {40, 55}, {25, 40}, {55, 55}, {85, 55}, {70, 70}})
        EXPECT_EQ(sheet.Pixel(x, y), kGreen) << x << "," << y;
    EXPECT_EQ(sheet.Pixel(25, 55), graphics::clWhite);
    EXPECT_EQ(sheet.Pixel(70, 55), graphics::clWhite);
    EXPECT_TRUE(notifier->GetShown().empty());
}
