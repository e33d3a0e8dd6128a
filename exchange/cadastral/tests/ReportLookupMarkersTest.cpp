// A report's cell filled from a look-up shows the look-up's marker where a code is missing from its list; the
// workbook on disk has the cell empty, and the user hears how many cells and which.
#include "exchange/cadastral/ReportFiles.h"

#include "persistence/Workbook.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using persistence::Cell;

TEST(ReportLookupMarkers, MarkersAreSavedEmptyAndTheWarningCountsAndNamesTheirCells)
{
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingProcesses processes;
    persistence::Workbook book;
    book.sheets.resize(2);
    book.sheets[0].name = "Parcely";
    book.sheets[1].name = "Kultury";
    cadastral_reports::ReportSheet first(book.sheets[0]);
    first.PutText("A", 1, "Vlastník");
    first.PutText("A", 2, "*zz1*7");
    first.PutText("B", 2, "Obec Brod");
    first.PutNumber("C", 2, 12.5);
    // A formula showing a star is the report's own, not a look-up's answer.
    first.Put("D", 2, persistence::FormulaCell("=\"*\"", 0));
    cadastral_reports::ReportSheet second(book.sheets[1]);
    second.PutText("C", 12, "i3*zz3*8");
    const std::string path = folder.Path() + "/soupis.xlsx";
    ASSERT_TRUE(cadastral_reports::SaveAndOpenWorkbook(book, path));

    const persistence::Workbook saved = persistence::ReadWorkbook(path);
    ASSERT_EQ(saved.sheets.size(), 2u);
    EXPECT_EQ(saved.sheets[0].At({1, 0}).text, "");
    EXPECT_EQ(saved.sheets[0].At({1, 1}).text, "Obec Brod");
    EXPECT_EQ(saved.sheets[0].At({1, 2}).number, 12.5);
    EXPECT_EQ(saved.sheets[1].At({11, 2}).text, "");
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"V sešitu " + path +
                                                          " zůstalo prázdných 2 buněk, jejichž kód se v číselníku "
                                                          "nenašel (Parcely!A2, Kultury!C12)."});
}

TEST(ReportLookupMarkers, AWorkbookWithoutMarkersIsSavedWithoutAWord)
{
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingProcesses processes;
    persistence::Workbook book;
    book.sheets.resize(1);
    cadastral_reports::ReportSheet sheet(book.sheets[0]);
    sheet.PutText("A", 1, "Obec Brod");
    ASSERT_TRUE(cadastral_reports::SaveAndOpenWorkbook(book, folder.Path() + "/soupis.xlsx"));
    EXPECT_TRUE(notifier->Texts().empty());
}

} // namespace
