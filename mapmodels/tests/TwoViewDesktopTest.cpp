#include "AreaDrawingFixture.h"

#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "mapdoc/interprets/TView.h"
#include "mapmodels/Tgis_Porost.h"
#include "space/TGeometryElementCollection.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;
using mapmodels_tests::AreaDrawing;
using mapmodels_tests::kBarvaBlue;
using mapmodels_tests::kBarvaGreen;
using mapmodels_tests::kBarvaRed;
using mapmodels_tests::kBlue;
using mapmodels_tests::kGreen;
using mapmodels_tests::kLevelHatch;
using mapmodels_tests::kRed;

namespace {

constexpr graphics::Color kSheet = 0xE0E0E0;

/**
 * A small forest map around (1000, 1000): four stands of 30 × 30 m in a square, north-west filled green,
 * north-east hatched red, south-west without symbol, south-east filled blue, and a red stand to the east at
 * (1030..1060, 985..1015).
 */
TAreaCollection* NewForestMap()
{
    auto* stands = NewElement<TAreaCollection>();
    const struct
    {
        double minX, minY;
        int znacka, barva;
    } rows[] = {{970, 1000, 12, kBarvaGreen},
                {1000, 1000, kLevelHatch, kBarvaRed},
                {970, 970, 0, kBarvaGreen},
                {1000, 970, 5, kBarvaBlue},
                {1030, 985, 12, kBarvaRed}};
    for (const auto& row : rows)
    {
        auto* stand = NewElement<Tgis_Porost>();
        stand->SetGeometry(AreaDrawing::Rectangle(row.minX, row.minY, row.minX + 30, row.minY + 30));
        stand->SetZnacka(row.znacka);
        stand->SetBarva(row.barva);
        stands->AddAndUpdateRect(stand);
    }
    return stands;
}

/// A view of the desktop over `rect` showing the map's centre at `scale`.
void AddView(TDesktop& desktop, const TDoubleRect& rect, double scale)
{
    auto* view = NewElement<TView>();
    view->SetByDoubleRect(rect);
    view->GetViewProjection()->SetView(view);
    view->SetScale(scale);
    view->SetModelCenterX(1000);
    view->SetModelCenterY(1000);
    view->SetModel(NewForestMap());
    desktop.AddElement(view);
}

} // namespace

TEST(TwoViewDesktop, RendersAForestMapIntoAPngWithTheExpectedFills)
{
    // A sheet of 200 × 100 pixels, one sheet unit a pixel (column x shows sheet x, row y sheet 100 − y).
    AreaDrawing drawing(200, 100);
    auto desktop = MakeElement<TDesktop>();
    desktop->SetByDoubleRect({0, 0, 200, 100});
    desktop->SetBrushColor(kSheet);
    desktop->SetBrushStyle(graphics::BrushStyle::bsSolid);
    // The west view at the map's own scale (a metre a pixel), the east one at half of it.
    AddView(*desktop, {10, 10, 90, 90}, 1);
    AddView(*desktop, {110, 10, 190, 90}, 2);

    auto interpret = MakeElement<TDesktopInterpret>();
    interpret->Reset(drawing.device.get());
    interpret->SetInput(desktop.get());
    interpret->DoIt();
    interpret->Close();

    testsupport::TempFolder out;
    const QString png = QString::fromStdString(out / "two-views.png");
    ASSERT_TRUE(drawing.bitmap.GetImage().save(png, "PNG"));
    QImage image(png);
    ASSERT_EQ(image.width(), 200);
    ASSERT_EQ(image.height(), 100);
    auto at = [&](int x, int y) { return device::FromQRgb(image.pixel(x, y)); };

    // West view: model (x, y) at page (50 + x − 1000, 50 − (y − 1000)).
    EXPECT_EQ(at(35, 35), kGreen);            // north-west stand
    EXPECT_EQ(at(20, 35), graphics::clBlack); // its outline
    EXPECT_EQ(at(65, 65), kBlue);             // south-east stand
    EXPECT_EQ(at(35, 65), kSheet);            // the stand without symbol is not drawn
    int hatched = 0;                          // north-east stand: level lines every second row
    for (int y = 22; y < 48; ++y)
        hatched += at(65, y) == kRed ? 1 : 0;
    EXPECT_NEAR(hatched, 13, 1);
    // The eastern stand lies partly beyond the west view's edge (column 90): clipped there.
    EXPECT_EQ(at(87, 50), kRed);
    for (int x = 92; x < 108; ++x)
        EXPECT_EQ(at(x, 50), kSheet) << x;

    // East view: model (x, y) at page (150 + (x − 1000) / 2, 50 − (y − 1000) / 2).
    EXPECT_EQ(at(142, 42), kGreen);
    EXPECT_EQ(at(157, 57), kBlue);
    EXPECT_EQ(at(142, 57), kSheet);
    EXPECT_EQ(at(172, 50), kRed); // the whole eastern stand shows here
    EXPECT_EQ(at(185, 50), kSheet);
    hatched = 0;
    for (int y = 37; y < 49; ++y)
        hatched += at(157, y) == kRed ? 1 : 0;
    EXPECT_NEAR(hatched, 6, 1); // the hatch keeps its spacing on paper at any scale
}
