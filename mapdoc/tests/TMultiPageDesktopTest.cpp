/*
 * Exercises a desktop of numbered pages through its setters and through properties written by
 * name, then a plain desktop and a map sheet. Pages() builds a fresh grid for each check; a test
 * moves, fills or deletes by page number and reads back the current page, its neighbours and the
 * texts on the pages. Page numbers count from 1 and 0 stands for no page, so a missing neighbour
 * and an empty desktop both read as 0. NumberTexts() relies on the five named texts that Pages()
 * puts on each page.
 */
#include "mapdoc/interprets/TMultiPageDesktop.h"

#include "graphics/TText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The order matters: number, left, right, top, bottom. Pages() assigns the names by index, and the
// vectors expected from NumberTexts() list their values in this order.
const char* const kTextNames[] = {"cislo", "vlevo", "vpravo", "nahore", "dole"};

/**
 * Pages of 10 × 10 in a row from x = 0 (page 1) to the right, with a second row above when `above` pages are
 * given; every page holds the five number texts.
 */
kernel::ElementPtr<TMultiPageDesktop> Pages(int inRow, int above = 0)
{
    // Runs again for each desktop built, twice within the clamping test, so it has to tolerate
    // repeated calls.
    MapDoc_Initialize();
    auto desktop = MakeElement<TMultiPageDesktop>();
    desktop->SetNumberTextName(kTextNames[0]);
    desktop->SetLeftNumberTextName(kTextNames[1]);
    desktop->SetRightNumberTextName(kTextNames[2]);
    desktop->SetTopNumberTextName(kTextNames[3]);
    desktop->SetBottomNumberTextName(kTextNames[4]);
    desktop->SetNoNumberText("-");
    for (int i = 0; i < inRow + above; ++i)
    {
        auto* page = NewElement<TDesktop>();
        // Pages(3, 2) gives i = 4 the x of 4 % 3 = 1, that is 10, and the y of 10, so page 5 sits
        // right above page 2. With inRow 0 and no pages above, the loop body and its modulo are
        // not reached.
        const double x = 10.0 * (i % inRow);
        const double y = i < inRow ? 0.0 : 10.0;
        page->SetByDoubleRect({x, y, x + 10, y + 10});
        for (const char* name : kTextNames)
        {
            auto* text = NewElement<TText>();
            text->SetName(name);
            page->AddElement(text);
        }
        desktop->AddElement(page);
    }
    return desktop;
}

// Looks the texts up by name and casts without a check, so the page must hold each of the five
// names as a TText.
std::vector<std::string> NumberTexts(TDesktop& page)
{
    std::vector<std::string> texts;
    for (const char* name : kTextNames)
        texts.push_back(static_cast<TText*>(page.FindElementName(name))->GetText());
    return texts;
}

} // namespace

TEST(TMultiPageDesktop, FindPageNumberIsClampedToThePages)
{
    auto desktop = Pages(3);
    // Numbers below 1 select the first page and numbers past the end select the last.
    const std::pair<int, int> rows[] = {{0, 1}, {-5, 1}, {2, 2}, {3, 3}, {99, 3}};
    for (const auto& [written, selected] : rows)
    {
        SCOPED_TRACE(written);
        SetPropStringByName(desktop.get(), "FIndPageNumber", std::to_string(written));
        EXPECT_EQ(desktop->GetActualNumber(), selected);
        EXPECT_EQ(desktop->GetActualPage(), desktop->Page(selected));
    }
    // With no pages there is nothing to clamp to: the current page is null and its number is 0,
    // even after asking for page 1.
    auto empty = Pages(0);
    empty->SetFIndPageNumber(1);
    EXPECT_EQ(empty->GetActualPage(), nullptr);
    EXPECT_EQ(empty->GetActualNumber(), 0);
}

TEST(TMultiPageDesktop, NeighboursAreThePagesBesideTheCurrentOne)
{
    // Pages 1 2 3 in the lower row, 4 5 above 1 and 2.
    auto desktop = Pages(3, 2);
    struct Row
    {
        int page, left, right, top, bottom;
    };
    // Page 3 has no top neighbour because the upper row ends above page 2; page 4 finds page 1
    // below it and page 5 to its right.
    const Row rows[] = {{1, 0, 2, 4, 0}, {2, 1, 3, 5, 0}, {3, 2, 0, 0, 0}, {4, 0, 5, 0, 1}, {5, 4, 0, 0, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.page);
        desktop->SetFIndPageNumber(row.page);
        EXPECT_EQ(desktop->GetActualLeftNumber(), row.left);
        EXPECT_EQ(desktop->GetActualRightNumber(), row.right);
        EXPECT_EQ(desktop->GetActualTopNumber(), row.top);
        EXPECT_EQ(desktop->GetActualBottomNumber(), row.bottom);
    }
}

TEST(TMultiPageDesktop, FillNumbersNamesThePagesAndWritesTheirTexts)
{
    auto desktop = Pages(3, 1);
    // Writing the property triggers the numbering whatever the value says; "False" fills the
    // numbers too.
    SetPropStringByName(desktop.get(), "FillNumbers", "False");
    // Filling walks through the pages and leaves the last one current.
    EXPECT_EQ(desktop->GetActualNumber(), 4);
    EXPECT_EQ(desktop->Page(2)->GetName(), "Page 2");
    // Page 1 has page 2 on its right and page 4 above; the sides without a neighbour show the "-"
    // set as the no-number text.
    EXPECT_EQ(NumberTexts(*desktop->Page(1)), (std::vector<std::string>{"1", "-", "2", "4", "-"}));
    EXPECT_EQ(NumberTexts(*desktop->Page(4)), (std::vector<std::string>{"4", "-", "-", "-", "1"}));
}

TEST(TMultiPageDesktop, PageNumberToDeleteRenumbersWhatRemains)
{
    auto desktop = Pages(3);
    TDesktop* second = desktop->Page(2);
    TDesktop* third = desktop->Page(3);
    // Both numbers lie outside 1 to 3 and delete nothing.
    desktop->SetPageNumberToDelete(0);
    desktop->SetPageNumberToDelete(4);
    EXPECT_EQ(desktop->PageCount(), 3);

    desktop->SetPageNumberToDelete(1);
    ASSERT_EQ(desktop->PageCount(), 2);
    // The surviving pages are the same objects moved down by one, which is why the pointers taken
    // before the deletion can still be compared.
    EXPECT_EQ(desktop->Page(1), second);
    EXPECT_EQ(second->GetName(), "Page 1");
    EXPECT_EQ(third->GetName(), "Page 2");
    EXPECT_EQ(desktop->GetActualPage(), third);
    EXPECT_EQ(NumberTexts(*third)[0], "2");

    // Deletes from the end: page 1 keeps its number while page 2 goes, so the second call still
    // hits a page.
    desktop->SetPageNumberToDelete(2);
    desktop->SetPageNumberToDelete(1);
    EXPECT_EQ(desktop->PageCount(), 0);
    EXPECT_EQ(desktop->GetActualPage(), nullptr);
    EXPECT_EQ(desktop->GetActualLeftNumber(), 0);
    EXPECT_EQ(desktop->GetActualBottomNumber(), 0);
}

TEST(TDesktop, MapSpaceIsAnOwnedChildAndTheMapSheetBeeps)
{
    MapDoc_Initialize();
    auto desktop = MakeElement<TDesktop>();
    EXPECT_EQ(desktop->GetBrushColor(), graphics::clWhite);
    auto* first = NewElement<TText>();
    SetMapSpace(desktop.get(), first);
    EXPECT_EQ(desktop->GetMapSpace(), first);
    auto* second = NewElement<TText>();
    // A second map space takes the place of the first, so the desktop still has one child, not
    // two.
    desktop->SetMapSpace(second);
    EXPECT_EQ(desktop->GetMapSpace(), second);
    EXPECT_EQ(desktop->ElementsCount(), 1);

    // Must be in place before the sheet is written to, or the beep would not be recorded.
    testsupport::ScopedRecordingNotifier notifier;
    auto sheet = kernel::ElementPtr<TElement>(CreateElementByName("TmapSheet"));
    ASSERT_TRUE(sheet && sheet->Is<TmapSheet>());
    SetPropStringByName(sheet.get(), "Save", "list 1");
    // The written text is kept and can be read back, although the write also beeps.
    EXPECT_EQ(GetPropStringByName(sheet.get(), "Save"), "list 1");
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Beep);
    EXPECT_EQ(GetMevraClass("TMapSheets"), nullptr);
}
