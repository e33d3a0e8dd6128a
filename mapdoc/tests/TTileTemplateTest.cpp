/*
 * Checks the tool that cuts one large view on a desktop into a grid of tile views. The fixture
 * supplies a desktop with a view and a tool with tile size, gaps, margin and frame set; a test
 * sets the input, calls DoIt and inspects the desktop, which is changed in place. The tool first
 * enlarges the view to whole tiles. With a ReferSpace it stops there and reports the model area
 * covered, which the tiling test uses as the reference for where each tile must look.
 */
#include "mapdoc/interprets/TTileTemplate.h"

#include "graphics/TRectEntity.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Model units per sheet unit: the view's width of 0.5 on the sheet shows 500 units of the model.
constexpr double kScale = 1000.0;

/// A desktop of 1 × 1 sheet units holding one view of 0.5 × 0.3 at (0.1, 0.1), 1 : 1000 around (500, 300), whose
/// model is an empty rectangle entity.
TDesktop* NewDesktopWithView()
{
    auto* desktop = kernel::NewElement<TDesktop>();
    desktop->SetByDoubleRect({0, 0, 1, 1});
    auto* view = kernel::NewElement<TView>();
    view->SetName("VELKY");
    // Given as corners, not as position and size: 0.6 - 0.1 = 0.5 wide and 0.4 - 0.1 = 0.3 high.
    view->SetByDoubleRect({0.1, 0.1, 0.6, 0.4});
    view->SetScale(kScale);
    view->SetModelCenterX(500.0);
    view->SetModelCenterY(300.0);
    view->SetModel(kernel::NewElement<TRectEntity>());
    desktop->AddElement(view);
    return desktop;
}

class TTileTemplate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapDoc_Initialize();
        // Tile 0.2, gap 0.01 and margin 0.02 are the numbers from which the expected sizes and
        // positions below are worked out.
        tool->SetTileX(0.2);
        tool->SetTileY(0.2);
        tool->SetDX(0.01);
        tool->SetDY(0.01);
        tool->SetMargin(0.02);
        tool->SetFrame(true);
        tool->SetFrameColor(0x0000FF);
        tool->SetFrameWidth(0.0005);
    }

    /// The model area the enlarged view covers, as ReferSpace reports it.
    TDoubleRect CoveredArea()
    {
        // Measures on a desktop of its own, because a run alters the desktop it is given and the
        // test still needs its view unenlarged.
        kernel::ElementPtr<TDesktop> measured(NewDesktopWithView());
        auto space = kernel::MakeElement<TRectEntity>();
        // A separate tool as well, so that the fixture's tool keeps no ReferSpace and goes on to
        // cut tiles. The tile size must match the fixture's, as the enlargement depends on it.
        auto measure = kernel::MakeElement<::TTileTemplate>();
        measure->SetTileX(0.2);
        measure->SetTileY(0.2);
        measure->SetReferSpace(space.get());
        measure->SetInput(measured.get());
        measure->DoIt();
        return {space->GetMinX(), space->GetMinY(), space->GetMaxX(), space->GetMaxY()};
    }

    kernel::ElementPtr<TDesktop> desktop{NewDesktopWithView()};
    kernel::ElementPtr<::TTileTemplate> tool = kernel::MakeElement<::TTileTemplate>();
};

TEST_F(TTileTemplate, IsRegisteredAndReadsItsGapsByTheirNames)
{
    EXPECT_NE(GetMevraClass("TTileTemplate"), nullptr);
    // The lower-case name reaches DY, so letter case does not matter, and a decimal point is
    // accepted in the text.
    tool->SetPropertyStringByName("dy", "0.03");
    EXPECT_DOUBLE_EQ(tool->GetDY(), 0.03);
}

TEST_F(TTileTemplate, ReferSpaceKeepsTheEnlargedViewAndReportsItsModelArea)
{
    auto space = kernel::MakeElement<TRectEntity>();
    // Makes the run end after the enlarging, so the view is still there under its name instead of
    // being replaced by tiles.
    tool->SetReferSpace(space.get());
    tool->SetInput(desktop.get());
    tool->DoIt();
    ASSERT_EQ(desktop->ElementsCount(), 1);
    TView* view = FindViewByName(desktop.get(), "VELKY");
    ASSERT_NE(view, nullptr);
    // The size is rounded up to whole tiles: 0.5 / 0.2 = 2.5 gives 3 tiles or 0.6, and 0.3 / 0.2 =
    // 1.5 gives 2 tiles or 0.4.
    EXPECT_NEAR(view->GetWidth(), 0.6, 1e-12);
    EXPECT_NEAR(view->GetHeight(), 0.4, 1e-12);
    // At 1 : 1000 the enlarged view covers 600 by 400 model units.
    EXPECT_NEAR(space->GetMaxX() - space->GetMinX(), 0.6 * kScale, 1e-6);
    EXPECT_NEAR(space->GetMaxY() - space->GetMinY(), 0.4 * kScale, 1e-6);
    EXPECT_DOUBLE_EQ(space->GetMinX(), view->GetModelMinX());
    EXPECT_DOUBLE_EQ(space->GetMaxY(), view->GetModelMaxY());
}

TEST_F(TTileTemplate, ViewOfHalfByThreeTenthsBecomesThreeByTwoTilesLaidOutFromTheLowerLeft)
{
    const TDoubleRect covered = CoveredArea();
    tool->SetInput(desktop.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), desktop.get());
    // Two margins, three tiles and two gaps make 0.04 + 0.6 + 0.02 = 0.66; in height 0.04 + 0.4 +
    // 0.01 = 0.45.
    EXPECT_NEAR(desktop->GetWidth(), 0.66, 1e-12);
    EXPECT_NEAR(desktop->GetHeight(), 0.45, 1e-12);
    EXPECT_EQ(FindViewByName(desktop.get(), "VELKY"), nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < desktop->ElementsCount(); ++i)
        names.push_back(desktop->Get(i)->GetName());
    // Names read V-column-row, and the tiles are added column by column, each from the bottom up.
    EXPECT_EQ(names, (std::vector<std::string>{"V-0-0", "V-0-1", "V-1-0", "V-1-1", "V-2-0", "V-2-1"}));

    struct Case
    {
        const char* name;
        double sheetX, sheetY;
        int column, row;
    };
    // A step on the sheet is tile plus gap, 0.21, so V-2-1 starts at x = 0.02 + 0.42 = 0.44 and y
    // = 0.02 + 0.21 = 0.23.
    const Case cases[] = {{"V-0-0", 0.02, 0.02, 0, 0}, {"V-2-1", 0.02 + 2 * 0.21, 0.02 + 0.21, 2, 1}};
    // The model area one tile shows, 200 units, is also the step from tile to tile. The gap is
    // left out of it, so neighbouring tiles join in the model without losing a strip, although
    // they stand apart on the sheet.
    const double w = 0.2 * kScale;
    for (const Case& c : cases)
    {
        TView* tile = FindViewByName(desktop.get(), c.name);
        ASSERT_NE(tile, nullptr) << c.name;
        EXPECT_NEAR(tile->GetMinX(), c.sheetX, 1e-12) << c.name;
        EXPECT_NEAR(tile->GetMinY(), c.sheetY, 1e-12) << c.name;
        EXPECT_NEAR(tile->GetWidth(), 0.2, 1e-12);
        EXPECT_DOUBLE_EQ(tile->GetScale(), kScale);
        EXPECT_NEAR(tile->GetModelMinX(), covered.MinX + w * c.column, 1e-6) << c.name;
        EXPECT_NEAR(tile->GetModelMinY(), covered.MinY + w * c.row, 1e-6) << c.name;
        EXPECT_EQ(tile->GetPenStyle(), graphics::PenStyle::psSolid);
        EXPECT_EQ(tile->GetPenColor(), 0x0000FF);
        EXPECT_DOUBLE_EQ(tile->GetPenWidth(), 0.0005);
        EXPECT_NE(tile->GetModel(), nullptr);
    }
    // Every tile shows the one model of the large view.
    EXPECT_EQ(FindViewByName(desktop.get(), "V-0-0")->GetModel(), FindViewByName(desktop.get(), "V-2-1")->GetModel());
}

TEST_F(TTileTemplate, WithoutFrameTheTilesHaveNoneAndADesktopWithoutAViewStaysAsItIs)
{
    // The colour and width from SetUp remain set; the clear pen style alone hides the frame.
    tool->SetFrame(false);
    tool->SetInput(desktop.get());
    tool->DoIt();
    EXPECT_EQ(FindViewByName(desktop.get(), "V-1-1")->GetPenStyle(), graphics::PenStyle::psClear);

    auto empty = kernel::MakeElement<TDesktop>();
    empty->SetByDoubleRect({0, 0, 0.3, 0.2});
    // The same tool is used a second time with a new input, and nothing of the first run may end
    // up on the empty desktop.
    tool->SetInput(empty.get());
    tool->DoIt();
    EXPECT_EQ(empty->ElementsCount(), 0);
    // Without a view the desktop is not resized to margins and tiles either.
    EXPECT_NEAR(empty->GetWidth(), 0.3, 1e-12);
}

} // namespace
