/*
 * Checks how a desktop is split into a grid of paper pages. A Layout ties an A4 paper device, a
 * desktop of the wanted size and the page layout together; setting the area, device, scale,
 * overlap or centring lays the pages out, after which the tests read the counts and the page
 * rectangles. Lengths are in metres, with the paper 0.21 wide and 0.297 high. Switching to a
 * single page does not lay out by itself, so it has to come before a setter that does.
 */
#include "mapdoc/output/TPrintPages.h"

#include "testsupport/mapdoc/PrintTestFixtures.h"

#include "graphics/TDrawRectangle.h"

#include <gtest/gtest.h>

#include <string>

using fixtures::A4Paper;
using fixtures::NewDesktop;

namespace {

// Member order matters: members are destroyed in reverse, so the pages go first, before the
// desktop and the paper whose device they were given as plain pointers.
struct Layout
{
    explicit Layout(double width, double height) : desktop(NewDesktop(width, height))
    {
        pages->SetDevice(paper.device.get());
    }
    A4Paper paper;
    kernel::ElementPtr<TDesktop> desktop;
    kernel::ElementPtr<TPrintPages> pages = kernel::MakeElement<TPrintPages>();
};

// One row of the grid table: the desktop size and settings going in, the expected columns and rows
// coming out.
struct GridCase
{
    const char* name;
    double width, height, scale, overlap;
    bool singlePage;
    int columns, rows;
};

} // namespace

TEST(TPrintPages, GridOfPagesForTheDesktop)
{
    // Columns are the scaled width over the paper width less the overlap, rounded up: 0.4 / 0.21 =
    // 1.9 gives 2, 0.42 / 0.21 gives exactly 2, and 0.4221 / 0.21 = 2.01 gives 3. An overlap of
    // 0.01 leaves a step of 0.2, so 0.4 still needs 2. Scale 2 turns 0.8 into 0.4 first. Rows work
    // alike with 0.297: 0.5 / 0.297 = 1.7 gives 2.
    const GridCase cases[] = {
        {"two A4 pages side by side", 0.4, 0.25, 1, 0, false, 2, 1},
        {"an overlap of 1 cm still two columns", 0.4, 0.25, 1, 0.01, false, 2, 1},
        {"exactly two pages wide needs no third", 0.42, 0.25, 1, 0, false, 2, 1},
        {"a bit more than two pages wide", 0.4221, 0.25, 1, 0, false, 3, 1},
        {"scale 2 halves the pages needed", 0.8, 0.5, 2, 0, false, 2, 1},
        {"scale 0 reads as 1", 0.4, 0.25, 0, 0, false, 2, 1},
        {"a single page whatever the size", 0.9, 0.9, 1, 0, true, 1, 1},
        {"a grid of 3 x 2", 0.6, 0.5, 1, 0, false, 3, 2},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layout layout(c.width, c.height);
        layout.pages->SetSinglePage(c.singlePage);
        layout.pages->SetOverlap(c.overlap);
        layout.pages->SetPrintScale(c.scale);
        // Comes last so that the layout it causes already sees the single-page switch set above.
        layout.pages->SetArea(layout.desktop.get());
        EXPECT_EQ(layout.pages->GetColumns(), c.columns);
        EXPECT_EQ(layout.pages->GetRows(), c.rows);
        EXPECT_EQ(layout.pages->PageCount(), c.columns * c.rows);
    }
}

TEST(TPrintPages, PagesStepByThePaperLessTheOverlap)
{
    Layout layout(0.4, 0.25);
    layout.pages->SetArea(layout.desktop.get());
    // Set after the area, so the existing grid has to be laid out again with the new step.
    layout.pages->SetOverlap(0.01);
    ASSERT_EQ(layout.pages->PageCount(), 2);
    // The page step is 0.2; each page reaches back over the overlap and is the paper's size.
    const TDrawRectangle* second = layout.pages->Page(1);
    // Pages are indexed from 0, so this is the right-hand one. It starts at 0.2 - 0.01 = 0.19 and
    // ends one paper width later at 0.4; vertically it runs from -0.01 to -0.01 + 0.297 = 0.287.
    EXPECT_NEAR(second->GetMinX(), 0.2 - 0.01, 1e-9);
    EXPECT_NEAR(second->GetMaxX(), 0.4, 1e-9);
    EXPECT_NEAR(second->GetMinY(), -0.01, 1e-9);
    EXPECT_NEAR(second->GetMaxY(), 0.287, 1e-9);
    EXPECT_EQ(second->GetPenColor(), graphics::clBlack);
    EXPECT_EQ(second->GetBrushColor(), graphics::clWhite);
    EXPECT_EQ(second->GetBrushStyle(), graphics::BrushStyle::bsSolid);
    // The layout's own extent is the union of its pages.
    EXPECT_NEAR(layout.pages->GetMinX(), -0.01, 1e-9);
    EXPECT_NEAR(layout.pages->GetMaxX(), 0.4, 1e-9);
}

TEST(TPrintPages, CentredGridSharesTheDesktopsCentre)
{
    Layout layout(0.4, 0.25);
    layout.pages->SetArea(layout.desktop.get());
    layout.pages->SetCentered(true);
    ASSERT_EQ(layout.pages->PageCount(), 2);
    EXPECT_NEAR(layout.pages->GetCenterX(), 0.2, 1e-9);
    EXPECT_NEAR(layout.pages->GetCenterY(), 0.125, 1e-9);
    // Two pages of 0.21 without overlap meet at the desktop's centre, x = 0.2. In height the
    // single row reaches 0.1485 to either side of 0.125, so it starts at -0.0235.
    EXPECT_NEAR(layout.pages->Page(0)->GetMaxX(), 0.2, 1e-9);
    EXPECT_NEAR(layout.pages->Page(0)->GetMinY(), 0.125 - 0.297 / 2, 1e-9);
    // Changing the overlap lays the pages out anew, centred again.
    layout.pages->SetOverlap(0.01);
    EXPECT_NEAR(layout.pages->GetCenterX(), 0.2, 1e-9);
}

TEST(TPrintPages, NoPagesWithoutPaperToPrintOnOrBeyondTheLimit)
{
    struct Case
    {
        const char* name;
        double overlap, scale;
    };
    // An overlap of 0.21 leaves a step of 0 and 0.3 a negative one, so no number of pages would
    // cover the desktop. A scale of 1e-5 blows 0.4 up to 40000, which would take about 190000
    // columns.
    const Case cases[] = {
        {"an overlap as wide as the paper", 0.21, 1},
        {"an overlap wider than the paper", 0.3, 1},
        {"a grid beyond the page limit", 0, 1e-5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layout layout(0.4, 0.25);
        layout.pages->SetOverlap(c.overlap);
        layout.pages->SetPrintScale(c.scale);
        layout.pages->SetArea(layout.desktop.get());
        EXPECT_EQ(layout.pages->PageCount(), 0);
        // The columns and rows drop to 0 together with the pages, so no stale grid size is left to
        // read.
        EXPECT_EQ(layout.pages->GetColumns(), 0);
        EXPECT_EQ(layout.pages->GetRows(), 0);
    }
}

TEST(TPrintPages, NothingWithoutAreaOrDevice)
{
    Layout layout(0.4, 0.25);
    // Takes away the device that Layout's constructor set, so the area alone has nothing to lay
    // out on.
    layout.pages->SetDevice(nullptr);
    layout.pages->SetArea(layout.desktop.get());
    EXPECT_EQ(layout.pages->PageCount(), 0);
    // Area and device may arrive in either order; the later of the two brings the pages.
    layout.pages->SetDevice(layout.paper.device.get());
    EXPECT_EQ(layout.pages->PageCount(), 2);
    layout.pages->SetArea(nullptr);
    EXPECT_EQ(layout.pages->PageCount(), 0);
}

TEST(TPrintPages, SinglePageTakesEffectAtTheNextLayout)
{
    Layout layout(0.4, 0.25);
    layout.pages->SetArea(layout.desktop.get());
    layout.pages->SetSinglePage(true);
    // Still the two pages of the earlier layout: the switch is stored without laying out.
    EXPECT_EQ(layout.pages->PageCount(), 2);
    layout.pages->SetPrintScale(1);
    EXPECT_EQ(layout.pages->PageCount(), 1);
}
