#include "DrawingFixture.h"

#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TMapSK.h"
#include "space/TAreaElement.h"

#include <gtest/gtest.h>

#include <string>

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

constexpr double kSide = 7585.936;

/// A sheet whose model corners equal its grid extent (the layout's grid taken as the model plane).
TMap_SK* GridSheet(int quadrant, int column, int row, int code)
{
    auto* sheet = NewElement<TMap_SK>();
    sheet->SetQuadrant(quadrant);
    sheet->SetColumn(column);
    sheet->SetRow(row);
    sheet->SetKladCode(code);
    sheet->SetCorner(1, {sheet->GetMinXSK(), sheet->GetMaxYSK()});
    sheet->SetCorner(2, {sheet->GetMaxXSK(), sheet->GetMaxYSK()});
    sheet->SetCorner(3, {sheet->GetMaxXSK(), sheet->GetMinYSK()});
    sheet->SetCorner(4, {sheet->GetMinXSK(), sheet->GetMinYSK()});
    sheet->Update();
    return sheet;
}

/// A layout of code 1 with quadrant ZS, columns II and III, rows 11 to 13, filed in a scrambled order, then sorted
/// and updated.
ElementPtr<TMaps_SK> Layout()
{
    auto layout = MakeElement<TMaps_SK>();
    layout->SetKladCode(1);
    for (int row : {13, 11, 12})
        for (int column : {3, 2})
            layout->SetNextMap(GridSheet(2, column, row, 1));
    layout->SetSort(true);
    layout->SetUpdateAll(true);
    return layout;
}

} // namespace

TEST(TMap_SK, NameTextsAndGridExtents)
{
    auto sheet = MakeElement<TMap_SK>();
    sheet->SetQuadrant(2);
    sheet->SetColumn(3);
    sheet->SetRow(12);
    sheet->SetKladCode(1);
    EXPECT_EQ(sheet->GetName(), "ZS-III-12");
    EXPECT_NEAR(sheet->GetMinXSK(), -22757.808, 1e-9);
    EXPECT_NEAR(sheet->GetMaxXSK(), -15171.872, 1e-9);
    EXPECT_NEAR(sheet->GetMinYSK(), 159304.656, 1e-9);
    EXPECT_NEAR(sheet->GetMaxYSK(), 159304.656 + kSide, 1e-9);
    sheet->SetKladCode(2);
    EXPECT_NEAR(sheet->GetMinYSK(), 20 * kSide, 1e-9);
    sheet->SetKladCode(7);
    EXPECT_NEAR(sheet->GetMinYSK(), 33 * kSide, 1e-9);
    sheet->SetQuadrant(4);
    EXPECT_NEAR(sheet->GetMinXSK(), 2 * kSide, 1e-9);
    EXPECT_NEAR(sheet->GetMaxXSK(), 3 * kSide, 1e-9);
    sheet->SetQuadrant(0);
    EXPECT_EQ(sheet->GetMinXSK(), 0.0);
    EXPECT_EQ(sheet->GetQuadrantText(), "?");
    sheet->SetColumn(0);
    EXPECT_EQ(sheet->GetColumnText(), "?");

    struct Case
    {
        const char* name;
        int quadrant, column, row, section;
        const char* fullName;
    };
    const Case cases[] = {
        {"zs - iii - 12 - 5", 2, 3, 12, 5, "ZS-III-12-5"},
        {"VJ-XIV-3", 4, 14, 3, 0, "VJ-XIV-3"},
        {"vs-ii-x-y", 1, 2, 0, 0, "VS-II-0"},
        {"ZJ--12", 3, 0, 0, 0, "ZJ-?-0"},
        {"XX-II-4", 0, 2, 4, 0, "?-II-4"},
        {"Z", 0, 0, 0, 0, "?-?-0"},
    };
    for (const Case& c : cases)
    {
        sheet->SetPropertyStringByName("FullName", c.name);
        EXPECT_EQ(sheet->GetQuadrant(), c.quadrant) << c.name;
        EXPECT_EQ(sheet->GetColumn(), c.column) << c.name;
        EXPECT_EQ(sheet->GetRow(), c.row) << c.name;
        EXPECT_EQ(sheet->GetSection(), c.section) << c.name;
        EXPECT_EQ(sheet->GetFullName(), c.fullName) << c.name;
    }
}

TEST(TMap_SK, CornersFromAPointListAndTheHitTest)
{
    // A sheet turned slightly clockwise, in negative model coordinates as the system's plane has them.
    auto outline = MakeElement<TAreaElement>();
    outline->AddXY(-1000, -999); // west
    outline->AddXY(-999, -900);  // north
    outline->AddXY(-900, -901);  // east
    outline->AddXY(-901, -1000); // south
    auto sheet = MakeElement<TMap_SK>();
    sheet->SetByGeometry(outline.get());
    EXPECT_EQ(sheet->GetX1(), -999.0);
    EXPECT_EQ(sheet->GetY1(), -900.0);
    EXPECT_EQ(sheet->GetX2(), -900.0);
    EXPECT_EQ(sheet->GetY3(), -1000.0);
    EXPECT_EQ(sheet->GetX4(), -1000.0);
    EXPECT_EQ(sheet->GetMinX(), -1000.0);
    EXPECT_EQ(sheet->GetMaxY(), -900.0);
    EXPECT_TRUE(sheet->IsHitByXY(-950, -950));
    EXPECT_TRUE(sheet->IsHitByXY(-999, -900));    // a corner
    EXPECT_FALSE(sheet->IsHitByXY(-999.5, -901)); // inside the extent, outside the turned outline
    EXPECT_FALSE(sheet->IsHitByXY(-850, -950));
    // The same outline in positive coordinates (a layout's own grid) gives the same corners.
    auto positive = MakeElement<TAreaElement>();
    positive->AddXY(0, 1);
    positive->AddXY(1, 100);
    positive->AddXY(100, 99);
    positive->AddXY(99, 0);
    sheet->SetByGeometry(positive.get());
    EXPECT_EQ(sheet->GetY3(), 0.0);
    EXPECT_EQ(sheet->GetX4(), 0.0);
    EXPECT_EQ(sheet->GetY1(), 100.0);
    // Anything but a point list changes nothing.
    sheet->SetByGeometry(sheet.get());
    EXPECT_EQ(sheet->GetY1(), 100.0);
}

TEST(TMap_SK, SectionsAtPointsAndSectionSheets)
{
    // A square of 80 m: column lines at x = 20, 40, 60 and row lines at y = 64, 48, 32, 16, all exact in binary.
    auto sheet = MakeElement<TMap_SK>();
    sheet->SetName("VS-I-33");
    sheet->SetCorner(1, {0, 80});
    sheet->SetCorner(2, {80, 80});
    sheet->SetCorner(3, {80, 0});
    sheet->SetCorner(4, {0, 0});
    sheet->Update();
    struct Case
    {
        double x, y;
        int section;
    };
    const Case cases[] = {
        {72, 76, 4}, {8, 4, 17},   {8, 76, 1},
        {72, 4, 20}, {24, 40, 10}, {20, 76, 2}, // on the first column line: the next column
        {8, 64, 5},                             // on the first row line: the next row
        {80, 40, 0},                            // on the east edge: west of no column line
        {40, 0, 0},                             // on the south edge
        {-1, 40, 9},                            // west of the sheet still counts as its first column
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sheet->ComputeSection(c.x, c.y), c.section) << c.x << ", " << c.y;
        EXPECT_EQ(sheet->GetSection(), c.section);
    }
    EXPECT_TRUE(sheet->IsHitByXY(80, 40)); // the outline is inside
    EXPECT_FALSE(sheet->IsHitByXY(80.5, 40));

    ElementPtr<TMap_SK> first(TMap_SK::CreateSectionSheet(*sheet, 1));
    EXPECT_EQ(first->GetFullName(), "VS-I-33-1");
    EXPECT_EQ(first->GetX1(), 0.0);
    EXPECT_EQ(first->GetY1(), 80.0);
    EXPECT_EQ(first->GetX3(), 20.0);
    EXPECT_EQ(first->GetY3(), 64.0);
    ElementPtr<TMap_SK> last(TMap_SK::CreateSectionSheet(*sheet, 20));
    EXPECT_EQ(last->GetX4(), 60.0);
    EXPECT_EQ(last->GetY4(), 0.0);
    EXPECT_EQ(last->GetMaxX(), 80.0);
    EXPECT_EQ(last->GetMaxY(), 16.0);
    ElementPtr<TMap_SK> seventh(TMap_SK::CreateSectionSheet(*sheet, 7));
    EXPECT_EQ(seventh->GetX1(), 40.0);
    EXPECT_EQ(seventh->GetY1(), 64.0);
    EXPECT_EQ(seventh->GetX3(), 60.0);
    EXPECT_EQ(seventh->GetY3(), 48.0);
    EXPECT_EQ(sheet->ComputeSection(seventh->GetCenterX(), seventh->GetCenterY()), 7);
    EXPECT_EQ(TMap_SK::CreateSectionSheet(*sheet, 0), nullptr);
    EXPECT_EQ(TMap_SK::CreateSectionSheet(*sheet, 21), nullptr);
}

TEST(TMaps_SK, FilesSortsAndFindsSheets)
{
    auto layout = Layout();
    ASSERT_EQ(layout->ElementsCount(), 1);
    auto* quadrant = dynamic_cast<TRectEntity*>(layout->Get(0));
    EXPECT_EQ(quadrant->GetName(), "ZS");
    EXPECT_EQ(quadrant->GetIndex(), 2);
    ASSERT_EQ(quadrant->ElementsCount(), 2);
    auto* column = dynamic_cast<TRectEntity*>(quadrant->Get(0));
    EXPECT_EQ(column->GetName(), "II");
    EXPECT_EQ(dynamic_cast<TMap_SK*>(column->Get(0))->GetRow(), 11);
    EXPECT_EQ(dynamic_cast<TMap_SK*>(column->Get(2))->GetKladCode(), 1);
    EXPECT_NEAR(layout->GetMinX(), -3 * kSide, 1e-6);

    TMap_SK* found = layout->FindByName("zs - iii - 12 - 5");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFullName(), "ZS-III-12-5");
    EXPECT_EQ(layout->GetActualMap(), found);
    EXPECT_EQ(layout->FindByName("ZS-II-13")->GetName(), "ZS-II-13");
    // A row beyond the column group, a column beyond the quadrant, a missing quadrant: nothing, and no cache.
    for (const char* name : {"ZS-III-14", "ZS-III-10", "ZS-IV-12", "VS-II-12", "ZS-III", "ZS"})
    {
        layout->FindByName("ZS-II-12");
        EXPECT_EQ(layout->FindByName(name), nullptr) << name;
        EXPECT_EQ(layout->GetActualMap(), nullptr) << name;
    }

    // The grid point (−20 000, 160 000) lies in column III, row 12 of quadrant ZS.
    TMap_SK* atGrid = layout->FindMapForXY_SK(-20000, 160000);
    ASSERT_NE(atGrid, nullptr);
    EXPECT_EQ(atGrid->GetName(), "ZS-III-12");
    EXPECT_EQ(atGrid->GetSection(), 0);
    EXPECT_EQ(layout->FindMapForXY_SK(20000, 160000), nullptr);
    EXPECT_EQ(layout->FindMapForXY_SK(-1e300, 1e300), nullptr);

    layout->SetSections(true);
    layout->SetFindX(-20000);
    layout->SetFindY(160000);
    layout->SetFindMapXY(true); // the model plane equals the grid here
    ASSERT_NE(layout->GetActualMap(), nullptr);
    EXPECT_EQ(layout->GetActualMap()->GetName(), "ZS-III-12");
    EXPECT_EQ(layout->GetActualMap()->GetSection(), 18); // the second column, the last row
    layout->SetFindMapXY_SK(true);
    EXPECT_EQ(layout->GetActualMap()->GetSection(), 18); // the cached sheet is answered unchanged
    EXPECT_EQ(layout->FindAtPoint(-2 * kSide + 10, 21 * kSide + 10)->GetName(), "ZS-II-12");
    EXPECT_EQ(layout->FindAtPoint(10, 21 * kSide + 10), nullptr);
    EXPECT_EQ(layout->GetActualMap(), nullptr);
    layout->SetResetSections(true);
    EXPECT_EQ(layout->FindByName("ZS-III-12")->GetSection(), 0);
}

TEST(TInterpretMap_SK, FillsTheFoundSheetAndDrawsOutlinesAndSections)
{
    MapSheets_Initialize();
    auto layout = MakeElement<TMaps_SK>();
    auto* sheet = NewElement<TMap_SK>();
    sheet->SetName("VS-I-1");
    sheet->SetCorner(1, {10, 70});
    sheet->SetCorner(2, {90, 70});
    sheet->SetCorner(3, {90, 10});
    sheet->SetCorner(4, {10, 10});
    layout->SetNextMap(sheet);
    layout->SetUpdateAll(true);
    layout->FindByName("VS-I-1");
    auto interpret = MakeElement<TInterpretMap_SK>();
    interpret->SetColor(0xFF0000);
    interpret->SetSectionsColor(0x008000);
    interpret->SetShowSections(true);
    {
        sheetstest::Picture picture(1000, {50, 40}); // one pixel a metre; model y = 80 − pixel row
        sheetstest::Draw(*interpret, *picture.device, *layout);
        EXPECT_EQ(picture.Pixel(40, 40), 0x0000FF);         // filled red
        EXPECT_TRUE(picture.Near(10, 40, 0xFF0000));        // the west outline
        EXPECT_TRUE(picture.Near(30, 40, 0x008000));        // the first column line
        EXPECT_TRUE(picture.Near(40, 80 - 58, 0x008000));   // the first row line
        EXPECT_EQ(picture.Pixel(5, 40), graphics::clWhite); // outside
    }
    interpret->SetNoSelect(true);
    interpret->SetShowSections(false);
    {
        sheetstest::Picture picture(1000, {50, 40});
        sheetstest::Draw(*interpret, *picture.device, *layout);
        EXPECT_EQ(picture.Pixel(40, 40), graphics::clWhite);
        EXPECT_EQ(picture.Pixel(30, 40), graphics::clWhite);
        EXPECT_TRUE(picture.Near(10, 40, 0xFF0000));
    }
    EXPECT_TRUE(interpret->IsItsClass(TMap_SK::StaticClass()));
    EXPECT_FALSE(interpret->IsItsClass(TRectEntity::StaticClass()));
}
