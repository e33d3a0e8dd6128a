/*
 * Checks how a drawing sheet's size in metres becomes the printer's paper. SheetPageLayout
 * computes a layout from width and height, a SheetPaper object applies it to a printer for its
 * lifetime, and PrintedSheet picks the desktop to be printed. The tests take these three steps
 * separately.
 */
#include "mapdoc/output/SheetPaper.h"

#include "testsupport/mapdoc/PrintTestFixtures.h"

#include "kernel/TEntity.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"

#include <QPageSize>

#include <gtest/gtest.h>

namespace {

struct PaperCase
{
    double width, height;
    QPageSize::PageSizeId id;
    QPageLayout::Orientation orientation;
    double widthMm, heightMm;
};

TEST(SheetPaper, TheSheetsSizeBecomesThePaperWithoutMarginsInItsOrientation)
{
    // Metres become millimetres, 0.42 to 420. A known size in either orientation gets its standard
    // id, others are Custom; a square counts as portrait.
    const PaperCase cases[] = {
        {0.42, 0.297, QPageSize::A3, QPageLayout::Landscape, 420, 297},
        {0.21, 0.297, QPageSize::A4, QPageLayout::Portrait, 210, 297},
        {0.5, 0.3, QPageSize::Custom, QPageLayout::Landscape, 500, 300},
        {0.2, 0.2, QPageSize::Custom, QPageLayout::Portrait, 200, 200},
    };
    for (const PaperCase& paper : cases)
    {
        SCOPED_TRACE(std::to_string(paper.width) + " x " + std::to_string(paper.height));
        const QPageLayout layout = mapdoc::SheetPageLayout(paper.width, paper.height);
        ASSERT_TRUE(layout.isValid());
        EXPECT_EQ(layout.pageSize().id(), paper.id);
        EXPECT_EQ(layout.orientation(), paper.orientation);
        // The full rectangle follows the orientation, so landscape A3 is 420 mm wide although the
        // A3 page itself is defined as 297 × 420.
        const QRectF full = layout.fullRect(QPageLayout::Millimeter);
        EXPECT_NEAR(full.width(), paper.widthMm, 0.01);
        EXPECT_NEAR(full.height(), paper.heightMm, 0.01);
        EXPECT_EQ(layout.paintRect(QPageLayout::Millimeter), full) << "no margins";
    }
    // A zero or negative side gives an invalid layout, which callers have to test for.
    for (const auto& [width, height] : {std::pair{0.0, 0.297}, {0.42, 0.0}, {-0.42, 0.297}})
        EXPECT_FALSE(mapdoc::SheetPageLayout(width, height).isValid()) << width << " x " << height;
}

TEST(SheetPaper, ThePrintersPaperComesBackAfterTheScopeAndASheetWithoutAreaLeavesIt)
{
    fixtures::ScopedA4Printer printer;
    // Reads the layout from the printer on every call, so it shows the paper in force at that
    // moment.
    const auto paperWidthMm = [&] {
        return printer->GetQPrinter().pageLayout().fullRect(QPageLayout::Millimeter).width();
    };
    {
        mapdoc::SheetPaper sheet(*printer.operator->(), 0.42, 0.297);
        EXPECT_NEAR(paperWidthMm(), 420, 0.01);
    }
    // The destructor has restored the A4 width at the end of the block.
    EXPECT_NEAR(paperWidthMm(), 210, 0.01);
    {
        mapdoc::SheetPaper none(*printer.operator->(), 0, 0.297);
        EXPECT_NEAR(paperWidthMm(), 210, 0.01);
    }
    EXPECT_EQ(printer->GetQPrinter().pageLayout().pageSize().id(), QPageSize::A4);
}

TEST(SheetPaper, ThePrintedSheetIsTheDesktopElseTheFirstPageOfAMultiPageDesktop)
{
    MapDoc_Initialize();
    kernel::ElementPtr<TEntity> content = kernel::MakeElement<TEntity>();
    EXPECT_EQ(mapdoc::PrintedSheet(content.get()), nullptr);
    EXPECT_EQ(mapdoc::PrintedSheet(nullptr), nullptr);

    auto* pages = kernel::NewElement<TMultiPageDesktop>();
    TDesktop* first = fixtures::NewDesktop(0.42, 0.297);
    pages->AddElement(first);
    pages->AddElement(fixtures::NewDesktop(0.2, 0.1));
    content->AddElement(pages);
    // Without a desktop directly in the content, the page added first is chosen.
    EXPECT_EQ(mapdoc::PrintedSheet(content.get()), first);

    TDesktop* desktop = fixtures::NewDesktop(0.3, 0.2);
    // The desktop is added after the pages and still wins, so the choice does not depend on order.
    content->AddElement(desktop);
    EXPECT_EQ(mapdoc::PrintedSheet(content.get()), desktop);
}

} // namespace
