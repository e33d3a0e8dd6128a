/*
 * Tests of TSoupisTyp, which measures how much forest area falls under each typology code and
 * writes the result as a workbook. The fixture class builds a typology map from the stand blocks
 * and wires it, with the parcel areas and two line layers, into the tool. Expected areas are added
 * up independently from the grid cells, so the overlay is checked against plain arithmetic. One
 * test calls the join and overlay steps directly and reads the sums; the others run DoIt and look
 * at the saved sheet, the user messages and the started processes.
 */
#include "ReportAreaFixture.h"

#include "exchange/cadastral/TSoupisTyp.h"
#include "persistence/Workbook.h"
#include "space/TDynamicProperties.h"
#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cadastraltest {
namespace {

using persistence::Cell;

/**
 * The typology map over the stand blocks of the report area: block (gx, gy) is forest type group "3B" in the first
 * column of blocks and "4S" in the others, forest type group + gy + 1; block (2, 2) has no typology. The areas
 * inventoried are the four parcels.
 */
class TSoupisTypTest : public ReportAreaFixture
{
protected:
    TSoupisTypTest()
    {
        typology = kernel::MakeElement<TRectEntity>();
        for (const auto& [key, group] : groups)
        {
            // Key 8 is block (2, 2). It gets no element, so its area has to turn up under "?".
            if (key == 8)
                continue;
            // The key counts blocks column by column: key 5 gives gx 1 and gy 2, hence SLT "4S"
            // and LT "4S3".
            const int gx = key / 3;
            const int gy = key % 3;
            auto* element = kernel::NewElement<TPropertyGeometryElement>();
            element->SetGeometry(group->GetGeometry());
            element->SetProperties(kernel::NewElement<TDynamicProperties>());
            const std::string slt = gx == 0 ? "3B" : "4S";
            element->SetPropertyStringByName("SLT", slt);
            element->SetPropertyStringByName("LT", slt + std::to_string(gy + 1));
            typology->AddAndUpdateRect(element);
        }
        tool = kernel::MakeElement<TSoupisTyp>();
        tool->SetARE_(arePar.get());
        tool->SetLIN_(linPar.get());
        tool->SetAreTYP(typology.get());
        tool->SetLinTYP(detLines.get());
        tool->SetFileName(folder / "typologie.xlsx");
    }

    /// The cells' area (ha) of the blocks that `take` picks by (gx, gy).
    double Expected(const std::function<bool(int, int)>& take) const
    {
        double sum = 0;
        // A block is two cells wide and high, so integer division finds it: cell (3, 4) lies in
        // block (1, 2).
        for (int ci = 0; ci < kCells; ++ci)
            for (int cj = 0; cj < kCells; ++cj)
                if (take(ci / 2, cj / 2))
                    sum += CellArea(ci, cj);
        return sum / 10000;
    }

    // Declared before the tool, which holds a raw pointer to it, so that it is destroyed after the
    // tool.
    kernel::ElementPtr<TRectEntity> typology;
    kernel::ElementPtr<TSoupisTyp> tool;
};

TEST_F(TSoupisTypTest, TheSumsByTypeAgreeWithTheCellsAndTheBareBlockIsUnknown)
{
    // The lines are joined before the overlay, and the sums are read only after both steps.
    tool->JoinTypologyLines();
    tool->OverlayTypology();
    // The sums are keyed by the code in lower case, while the entry's own code field keeps the
    // original spelling. Their areas are in square metres, hence the division by 10000.
    const auto& slt = tool->GetSLTSums();
    ASSERT_EQ(slt.size(), 3u);
    EXPECT_NEAR(slt.at("3b").area / 10000, Expected([](int gx, int) { return gx == 0; }), 0.0001);
    EXPECT_NEAR(slt.at("4s").area / 10000, Expected([](int gx, int gy) { return gx > 0 && !(gx == 2 && gy == 2); }),
                0.0001);
    EXPECT_NEAR(slt.at("?").area / 10000, Expected([](int gx, int gy) { return gx == 2 && gy == 2; }), 0.0001);
    const auto& lt = tool->GetLTSums();
    EXPECT_EQ(lt.size(), 7u) << "3B1..3B3, 4S1..4S3 and ?";
    // Type 4S1 covers blocks (1, 0) and (2, 0).
    EXPECT_NEAR(lt.at("4s1").area / 10000, Expected([](int gx, int gy) { return gx > 0 && gy == 0; }), 0.0001)
        << "the faces of two blocks add to one type";
    EXPECT_EQ(lt.at("4s1").code, "4S1");
}

TEST_F(TSoupisTypTest, TheSheetListsCodesInNameOrderWithSharesAndSums)
{
    tool->SetCaption("Revír Horní");
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Hotovo"});
    const persistence::Workbook book = persistence::ReadWorkbook(tool->GetFileName());
    ASSERT_EQ(book.sheets.size(), 1u);
    const persistence::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.name, "Typologie");
    // The reference must be well formed, because the parsed result is dereferenced unchecked.
    auto at = [&](const char* reference) -> const Cell& {
        return sheet.At(*persistence::ParseCellReference(reference));
    };
    EXPECT_EQ(at("A1").text, "Revír Horní");
    EXPECT_TRUE(at("A1").format.bold);
    EXPECT_EQ(at("A1").format.fontSize, 12);
    EXPECT_EQ(at("A2").text, "SLT");
    EXPECT_TRUE(at("C2").format.centred);
    EXPECT_EQ(at("A3").text, "3B");
    EXPECT_EQ(at("A4").text, "4S");
    EXPECT_EQ(at("A5").text, "?") << "after the codes in name order";
    EXPECT_EQ(at("B3").format.numberFormat, "0.00");
    EXPECT_EQ(at("C3").format.numberFormat, "0.0%");
    // C3 to C5 hold fractions of the whole, shown as percentages by the number format, so they add
    // up to 1 and not 100.
    EXPECT_NEAR(at("C3").number + at("C4").number + at("C5").number, 1.0, 1e-9);
    EXPECT_EQ(at("A6").text, "SUMA");
    EXPECT_EQ(at("C6").text, "ha");
    EXPECT_TRUE(at("B6").format.bold);
    EXPECT_NEAR(at("B6").number, Expected([](int, int) { return true; }), 0.0005);
    EXPECT_EQ(at("A8").text, "LT") << "two rows below the first sum";
    EXPECT_EQ(at("A9").text, "3B1");
    // Seven type codes fill rows 9 to 15, which puts the second sum in row 16.
    EXPECT_EQ(at("A15").text, "?");
    EXPECT_EQ(at("A16").text, "SUMA");
    ASSERT_EQ(processes->GetStarted().size(), 1u);

    // The checks above have already run with the project's own reader; only the cross-check by an
    // independent reader is skipped.
    if (testsupport::CommandOutput("/usr/bin/python3 -c 'import openpyxl; print(1)'") != "1")
        GTEST_SKIP() << "python3-openpyxl is not installed";
    EXPECT_EQ(testsupport::CommandOutput("/usr/bin/python3 -c \"import sys; from openpyxl import load_workbook; "
                                         "s = load_workbook(sys.argv[1])['Typologie']; "
                                         "print(s['A5'].value, s['C3'].number_format, s['A16'].font.b)\" '" +
                                         tool->GetFileName() + "'"),
              "? 0.0% True");
}

TEST_F(TSoupisTypTest, NothingToInventoryGivesTheFrameAndSharesOfNothingStayEmpty)
{
    // Only the inventoried areas are empty; the typology map stays in place.
    auto nothing = kernel::MakeElement<TRectEntity>();
    tool->SetARE_(nothing.get());
    tool->DoIt();
    const persistence::Workbook book = persistence::ReadWorkbook(tool->GetFileName());
    const persistence::Sheet& sheet = book.sheets.at(0);
    EXPECT_EQ(sheet.At({0, 0}).text, "Bez názvu...");
    EXPECT_EQ(tool->GetCaption(), "Bez názvu...");
    // Indices are zero-based, so this is A3: without code rows the sum follows the heading
    // directly.
    EXPECT_EQ(sheet.At({2, 0}).text, "SUMA");
    EXPECT_EQ(sheet.At({2, 1}).number, 0);
    EXPECT_EQ(sheet.At({4, 0}).text, "LT");
    EXPECT_EQ(sheet.At({5, 0}).text, "SUMA");
    EXPECT_EQ(sheet.cells.rbegin()->first.row, 5);
}

TEST_F(TSoupisTypTest, MissingInputsOrAnUnwritableFileEndWithoutHotovo)
{
    tool->SetLinTYP(nullptr);
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Chybí vstupní parametry !"});

    // Cleared so that the next comparison sees the second run's message alone.
    notifier->Clear();
    tool->SetLinTYP(detLines.get());
    // A plain file stands where the path needs a folder, so the workbook cannot be created beneath
    // it.
    const std::string blocked = WriteFile("soubor", "neni slozka");
    tool->SetFileName(blocked + "/typologie.xlsx");
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Nepodařilo se uložit sešit " + blocked + "/typologie.xlsx"});
    EXPECT_TRUE(processes->GetStarted().empty());
}

TEST_F(TSoupisTypTest, ASecondRunGivesTheSameSums)
{
    // The first workbook is read into memory before the second run writes to the same path. Sums
    // carried over between runs would make the cells differ.
    tool->DoIt();
    const persistence::Workbook first = persistence::ReadWorkbook(tool->GetFileName());
    tool->DoIt();
    const persistence::Workbook second = persistence::ReadWorkbook(tool->GetFileName());
    EXPECT_EQ(first.sheets.at(0).cells, second.sheets.at(0).cells);
}

} // namespace
} // namespace cadastraltest
