/*
 * Checks the 1:200 000 sheet system: its table of grid points, the numbers that split a sheet into
 * finer ones, the names read and written, the centre, the drawing and the map space that follows
 * it. Numbers are set from the coarsest level down, since a finer one needs the one above it. The
 * scale then decides which level supplies the name and the centre. Drawing walks the same object
 * through its sheets, so a centre that a test needs is read before it draws.
 */
#include "DrawingFixture.h"

#include "mapdoc/sheets/TMapsZM.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using kernel::MakeElement;

namespace {

// An index is ten times the row plus the column, so 12 lies in row 1, column 2. The table need not
// hold every index; the call answers whether it does.
TDoubleCoord Grid(int index)
{
    TDoubleCoord point;
    EXPECT_TRUE(TMapsZM::GridPointOf(index, point)) << index;
    return point;
}

void ExpectPoint(const TDoubleCoord& actual, const TDoubleCoord& expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-6);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-6);
}

} // namespace

TEST(TMapsZM, TheCornerTableHasNoTypingErrors)
{
    // Along a column the grid points are evenly spaced on a straight line; along a row they bend smoothly.
    for (int column = 1; column <= 7; ++column)
    {
        std::vector<TDoubleCoord> points;
        for (int index = column; index < 50; index += 10)
            if (TDoubleCoord point; TMapsZM::GridPointOf(index, point))
                points.push_back(point);
        // The second difference of evenly spaced values is zero: 10, 20, 30 gives 30 − 40 + 10 =
        // 0, while a mistyped 21 gives −2. Writing k + 2 < size keeps the unsigned arithmetic from
        // wrapping in a short column.
        for (std::size_t k = 0; k + 2 < points.size(); ++k)
        {
            EXPECT_LT(std::fabs(points[k + 2].X - 2 * points[k + 1].X + points[k].X), 0.01) << column;
            EXPECT_LT(std::fabs(points[k + 2].Y - 2 * points[k + 1].Y + points[k].Y), 0.01) << column;
        }
    }
    for (int row = 0; row <= 4; ++row)
    {
        std::vector<TDoubleCoord> points;
        for (int index = 10 * row; index < 10 * row + 10; ++index)
            if (TDoubleCoord point; TMapsZM::GridPointOf(index, point))
                points.push_back(point);
        // With fewer than four points the loop below would check nothing and pass.
        ASSERT_GE(points.size(), 4u);
        for (std::size_t k = 0; k + 3 < points.size(); ++k)
        {
            // The third difference also cancels a quadratic bend: 0, 1, 4, 9 gives 9 − 12 + 3 − 0
            // = 0. What remains of the real curve must stay below 30.
            EXPECT_LT(std::fabs(points[k + 3].X - 3 * points[k + 2].X + 3 * points[k + 1].X - points[k].X), 30) << row;
            EXPECT_LT(std::fabs(points[k + 3].Y - 3 * points[k + 2].Y + 3 * points[k + 1].Y - points[k].Y), 30) << row;
        }
    }
    // Every valid sheet has its four corners in the table; sheet 16 would need point 17.
    for (int n = 1; n <= 40; ++n)
    {
        TDoubleCoord point;
        const bool complete = TMapsZM::GridPointOf(n, point) && TMapsZM::GridPointOf(n + 1, point) &&
                              TMapsZM::GridPointOf(n + 10, point) && TMapsZM::GridPointOf(n + 11, point);
        if (TMapsZM::IsValidMap200(n))
        {
            EXPECT_TRUE(complete) << n;
        }
    }
    EXPECT_FALSE(TMapsZM::IsValidMap200(16));
}

TEST(TMapsZM, NumbersCornersAndNames)
{
    auto maps = MakeElement<TMapsZM>();
    EXPECT_EQ(maps->GetScale(), 200000);
    EXPECT_EQ(maps->GetColor(), graphics::clBlack);
    // A number that is no valid sheet is stored as 0, and the name is then empty.
    maps->SetMap200(5);
    EXPECT_EQ(maps->GetMap200(), 0);
    EXPECT_EQ(maps->GetMapName(), "");
    maps->SetMap200(16);
    EXPECT_EQ(maps->GetMap200(), 0);
    maps->SetMap100(1); // nothing above it
    EXPECT_EQ(maps->GetMap100(), 0);

    maps->SetMap200(1);
    maps->SetMap100(1);
    const TDoubleCoord p1 = Grid(1), p2 = Grid(2), p3 = Grid(11), p4 = Grid(12);
    ExpectPoint(maps->Corners200()[0], p1);
    ExpectPoint(maps->Corners200()[3], p4);
    ExpectPoint(maps->Corners100()[0], p1);
    // Corner 3 of the first quarter is the middle of the parent sheet, the mean of its four grid
    // points.
    ExpectPoint(maps->Corners100()[3], {(p1.X + p2.X + p3.X + p4.X) / 4, (p1.Y + p2.Y + p3.Y + p4.Y) / 4});
    maps->SetMap50(4);
    maps->SetMap10(25);
    EXPECT_EQ(maps->GetMap10(), 25);
    ExpectPoint(maps->Corners10()[3], maps->Corners50()[3]);
    maps->SetMap10(26);
    EXPECT_EQ(maps->GetMap10(), 0);
    maps->SetMap10(1);
    ExpectPoint(maps->Corners10()[0], maps->Corners50()[0]);

    // The model axes: x = −Y grows east, so P2 lies east of P1 and P1 north of P3.
    EXPECT_GT(p2.X, p1.X);
    EXPECT_GT(p1.Y, p3.Y);
    maps->SetScale(200000);
    const double expected = std::atan2(p4.Y - p3.Y, p4.X - p3.X);
    // atan2 answers between −π and π, while the angle is expected from 0 up to 2π, so −0.1 would
    // become about 6.183.
    EXPECT_NEAR(maps->GetAngle(), expected < 0 ? expected + 2 * std::numbers::pi : expected, 1e-12);
}

TEST(TMapsZM, MapNameBothWays)
{
    auto maps = MakeElement<TMapsZM>();
    maps->SetPropertyStringByName("MapName", "12-34-05");
    EXPECT_EQ(maps->GetScale(), 10000);
    EXPECT_EQ(maps->GetMap200(), 12);
    EXPECT_EQ(maps->GetMap100(), 3);
    EXPECT_EQ(maps->GetMap50(), 4);
    EXPECT_EQ(maps->GetMap10(), 5);
    EXPECT_EQ(maps->GetMapName(), "12-34-05");
    // The 1:25 000 number sits beside the 1:10 000 one under the same 1:50 000 sheet; setting it
    // leaves the 5 in place, as the last case below shows.
    maps->SetMap25(2);
    const struct
    {
        int scale;
        const char* name;
    } cases[] = {{200000, "12"}, {100000, "12-3"}, {50000, "12-34"}, {25000, "12-342"}, {10000, "12-34-05"}};
    for (const auto& c : cases)
    {
        maps->SetScale(c.scale);
        EXPECT_EQ(maps->GetMapName(), c.name) << c.scale;
    }
    maps->SetMap200(2);
    maps->SetScale(200000);
    EXPECT_EQ(maps->GetMapName(), "02");

    testsupport::ScopedRecordingNotifier notifier;
    maps->SetMapName("13-2x-05");
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Špatné jméno mapy ZM: 13-2x-05");
    EXPECT_EQ(maps->GetMap200(), 13); // the numbers read before the bad one stay
    EXPECT_EQ(maps->GetMap100(), 2);
    maps->SetMapName("13");
    EXPECT_EQ(notifier->Texts().size(), 2u);
}

TEST(TMapsZM, CentreByTheRecordOfTheScale)
{
    auto maps = MakeElement<TMapsZM>();
    maps->SetMap200(12);
    maps->SetMap100(3);
    maps->SetMap50(4);
    const auto& c = maps->Corners50();
    const double x50 = (c[0].X + c[1].X + c[2].X + c[3].X) / 4;
    const double y50 = (c[0].Y + c[1].Y + c[2].Y + c[3].Y) / 4;
    // 75 000 is not a sheet scale of its own here and is served by the 1:50 000 numbers.
    for (int scale : {50000, 75000})
    {
        maps->SetScale(scale);
        EXPECT_DOUBLE_EQ(maps->GetZMCenterX(), x50);
        EXPECT_DOUBLE_EQ(maps->GetZMCenterY(), y50);
    }
    maps->SetScale(200000);
    EXPECT_NE(maps->GetZMCenterX(), x50);
    // The extent covers every valid sheet.
    EXPECT_DOUBLE_EQ(maps->GetMinX(), -934619.816);
    EXPECT_DOUBLE_EQ(maps->GetMinY(), -1269686.596);
}

TEST(TInterpretZM, DrawsTheLevelsTheViewScaleAllows)
{
    auto maps = MakeElement<TMapsZM>();
    auto interpret = MakeElement<TInterpretZM>();
    struct Case
    {
        int scale;
        double view;
        std::size_t sheets;
    };
    // 19 sheets of 1:200 000, each with 4 of 1:100 000 and 16 of 1:50 000.
    const Case cases[] = {
        {100000, 3000000, 19 * 5},       {100000, 5000000, 19},
        {100000, 8000000, 19},           {100000, 8000001, 0},
        {50000, 1500000, 19 * 21},       {50000, 3000000, 19 * 5},
        {25000, 900000, 19 * (21 + 64)}, {10000, 399999, 19 * (21 + 16 * 25)},
        {10000, 400000, 19 * 21},
    };
    // The system's scale caps the finest level, and a coarser view drops levels from there. At
    // 1:50 000 seen at 1 500 000 each sheet gives 1 + 4 + 16 = 21 outlines, 399 in all. The limits
    // differ at the edge: 8 000 000 still draws the coarsest level, while 400 000 no longer draws
    // 1:10 000.
    for (const Case& c : cases)
    {
        maps->SetScale(c.scale);
        auto device = sheetstest::Recorder(c.view, {maps->GetCenterX(), maps->GetCenterY()});
        // The surface is large enough that no sheet is skipped as invisible; the page comes next
        // because the projection is then set for it.
        device->SetSurface(20000, 20000);
        device->SetupPage(nullptr);
        device->GetProjection()->ChangeProjection({maps->GetCenterX(), maps->GetCenterY()}, c.view, device->GetPage());
        sheetstest::Draw(*interpret, *device, *maps);
        EXPECT_EQ(device->LinesOf("MoveTo").size(), c.sheets) << c.scale << " at " << c.view;
        EXPECT_EQ(device->LinesOf("LineTo").size(), 4 * c.sheets);
    }
    // Drawing steps the system's own numbers, so it ends at the last sheet and a selection made
    // before is lost.
    EXPECT_EQ(maps->GetMap200(), 35);
    EXPECT_EQ(maps->GetMap100(), 0);
}

TEST(TInterpretZM, OnlyVisibleSheetsAreDrawnInThePenOfTheSystem)
{
    auto maps = MakeElement<TMapsZM>();
    maps->SetColor(0x0000FF);
    maps->SetMap200(12);
    TDoubleCoord centre{maps->GetZMCenterX(), maps->GetZMCenterY()};
    sheetstest::Picture picture(5000000, centre); // 100 pixels show 500 km: several sheets
    auto interpret = MakeElement<TInterpretZM>();
    sheetstest::Draw(*interpret, *picture.device, *maps);
    int red = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 80; ++y)
            red += picture.Pixel(x, y) == 0x0000FF ? 1 : 0;
    EXPECT_GT(red, 50);
    auto device = sheetstest::Recorder(100000, centre); // about 5 km across: only sheet 12's box holds the view
    sheetstest::Draw(*interpret, *device, *maps);
    ASSERT_EQ(device->LinesOf("MoveTo").size(), 1u);
    EXPECT_EQ(maps->GetMap200(), 35); // the walk goes on to the last sheet
    EXPECT_EQ(device->Calls().back().pen.color, 0x0000FF);
}

TEST(TZMSpace, ScaleAndAngleFollowItsSheetSystem)
{
    auto space = MakeElement<TZMSpace>();
    // Truncating would turn the first value into 24 999, and rounding halves upward would turn the
    // second into 25 001; both must arrive as 25 000.
    for (double value : {24999.5, 25000.5})
    {
        space->SetScale(value);
        ASSERT_NE(space->GetMapsZM(), nullptr);
        EXPECT_EQ(space->GetMapsZM()->GetScale(), 25000) << value;
    }
    EXPECT_EQ(space->GetMapsZM()->GetName(), "ZM");
    EXPECT_EQ(space->ElementsCount(), 1);
    EXPECT_EQ(space->GetScale(), 25000.0);
    space->GetMapsZM()->SetScale(200000);
    space->GetMapsZM()->SetMap200(12);
    EXPECT_NE(space->GetAngle(), 0.0);
    EXPECT_DOUBLE_EQ(space->GetRAngle(), -space->GetAngle());
    // The angle comes from the chosen sheet; writing the property does not set it.
    space->SetPropertyStringByName("Angle", "1");
    EXPECT_NE(space->GetAngle(), 1.0);

    auto other = MakeElement<TZMSpace>();
    // A sheet system already in the space is adopted, and the name zm in place of ZM does not
    // prevent it.
    auto* existing = kernel::NewElement<TMapsZM>();
    existing->SetName("zm");
    other->AddElement(existing);
    EXPECT_EQ(other->GetMapsZM(), existing);
}
