/*
 * The writer and the reader are driven through their cell address properties, and the outcome is
 * checked in the workbook they hold in memory, in the saved file or through openpyxl as an
 * independent reader. An address has to be set before a value or format is read or written. The
 * writer saves on DoIt and when it is freed, so several tests free it on purpose and then look at
 * the file. The reader binds to a file as soon as it is named and keeps its changes in memory.
 */
#include "OutsideTools.h"
#include "ScriptToolScene.h"

#include "outside/zarvo/TCommandLine.h"
#include "platform/Exception.h"
#include "shell/scripttools/ExcelTools.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace excel_tools_tests {

using scripttools_test::MakeElement;
using scripttools_test::ScopedDecimalSeparator;
using scripttools_test::ScriptToolScene;

namespace {

// Both paths start at the source directory given by the build, so the tests do not depend on the
// directory they are run from.
const std::string kOpenpyxlWorkbook = QUORDA_SOURCE_DIR "/persistence/tests/data/openpyxl_workbook.xlsx";
const std::string kReadWorkbook = QUORDA_SOURCE_DIR "/shell/scripttools/tests/read_workbook.py";

/// What openpyxl reads of the file, line by line (see read_workbook.py); empty when openpyxl is missing.
std::vector<std::string> ReadWithOpenpyxl(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream output(scripttools_test::RunTool("/usr/bin/python3 '" + kReadWorkbook + "' '" + path + "'", ""));
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    return lines;
}

bool OpenpyxlAvailable()
{
    // If the import fails, print is never reached and the error output is thrown away, so empty
    // output means that openpyxl or Python is missing.
    return !scripttools_test::RunTool("/usr/bin/python3 -c 'import openpyxl; print(1)' 2>/dev/null", "").empty();
}

// The fixture has the same name as the tool it tests, so inside this namespace the tool must be
// written with a leading `::`. The order of the members matters too: the writer is declared last
// and thus freed first, while the temporary folder it may still save into and the scene exist.
class TMevra_ExcelWriter : public ::testing::Test
{
protected:
    ScriptToolScene scene;
    ScopedDecimalSeparator point{'.'};
    testsupport::TempFolder folder;
    kernel::ElementPtr<::TMevra_ExcelWriter> writer = MakeElement<::TMevra_ExcelWriter>();

    // Setting a coordinate of the A corner also sets the same one of the B corner, so B has to
    // come second. Without `colB` the range stays a single cell.
    void Address(const char* colA, int rowA, const char* colB = nullptr, int rowB = 0)
    {
        writer->SetColA(colA);
        writer->SetRowA(rowA);
        if (colB)
        {
            writer->SetColB(colB);
            writer->SetRowB(rowB);
        }
    }
    // Looks at the first sheet. Cell positions are row and column counted from zero, so B3 is {2,
    // 1}.
    const persistence::Sheet& Sheet() const { return writer->GetWorkbook()->sheets.at(0); }
};

class TMevra_ExcelReader : public ::testing::Test
{
protected:
    ScriptToolScene scene;
    testsupport::TempFolder folder;
    kernel::ElementPtr<::TMevra_ExcelReader> reader = MakeElement<::TMevra_ExcelReader>();
};

} // namespace

TEST_F(TMevra_ExcelWriter, StartsANewWorkbookAndTheACornerAddressesOneCellTheBCornerWidens)
{
    EXPECT_EQ(writer->GetError(), 0);
    EXPECT_EQ(writer->GetWorkSheetName(), "List1");
    EXPECT_THROW(writer->GetRangeValue(), platform::Exception) << "no range is addressed yet";
    Address("A", 1);
    EXPECT_EQ(writer->GetRangeValue(), "") << "a read before any write";

    // This B corner is meant to be lost: addressing B3 through the A corner pulls both B
    // coordinates back, and the write touches one cell instead of B3:Z9.
    writer->SetRowB(9);
    writer->SetColB("Z");
    Address("B", 3);
    EXPECT_EQ(writer->GetColB(), "B");
    EXPECT_EQ(writer->GetRowB(), 3);
    writer->SetRangeValue("Smrk ztepilý");
    EXPECT_EQ(Sheet().cells.size(), 1u);
    EXPECT_EQ(Sheet().At({2, 1}).text, "Smrk ztepilý");

    writer->SetRowB(5);
    writer->SetRangeFloat(2.5);
    EXPECT_EQ(Sheet().cells.size(), 3u) << "B3:B5";
    EXPECT_EQ(Sheet().At({4, 1}).number, 2.5);
    // A text read of several cells throws, while the same read as a number quietly gives 0.
    EXPECT_THROW(writer->GetRangeValue(), platform::Exception) << "a value of three cells";
    EXPECT_EQ(writer->GetRangeFloat(), 0.0);

    writer->SetRowA(5);
    writer->SetRowB(3); // the corners the other way round: still B3:B5
    EXPECT_EQ(writer->GetRangeFloat(), 0.0);
    // The column letter is accepted in lower case, and setting RowA to 4 draws RowB along, so the
    // range is the single cell B4 again.
    writer->SetColB("b");
    writer->SetRowA(4);
    EXPECT_EQ(writer->GetRangeFloat(), 2.5);
    EXPECT_EQ(writer->GetPropertyStringByName("RangeValue"), "2.5");
}

TEST_F(TMevra_ExcelWriter, FormatsGoToEveryCellAndAreReadFromTheTopLeftOne)
{
    Address("A", 1, "C", 2);
    writer->SetRangeFontBold(true);
    writer->SetRangeFontUnderline(true);
    writer->SetRangeFontSize(14);
    writer->SetRangeNumberFormat("#,##0.00");
    writer->SetRangeHorizontalAlignment("center");
    writer->SetRangeOrientation("-45");
    // Formatting alone creates the cells: A1:C2 is 3 columns by 2 rows, so there are 6 although no
    // value was written.
    EXPECT_EQ(Sheet().cells.size(), 6u);
    for (const auto& [position, cell] : Sheet().cells)
    {
        EXPECT_TRUE(cell.format.bold && cell.format.underline && cell.format.centred);
        EXPECT_EQ(cell.format.rotation, -45);
    }
    Address("B", 2, "Z", 100); // top-left B2 is formatted, the rest not
    EXPECT_TRUE(writer->GetRangeFontBold());
    EXPECT_TRUE(writer->GetRangeFontUnderline());
    EXPECT_EQ(writer->GetRangeFontSize(), 14);
    EXPECT_EQ(writer->GetRangeNumberFormat(), "#,##0.00");
    EXPECT_EQ(writer->GetRangeHorizontalAlignment(), "") << "never read back";

    Address("D", 1);
    EXPECT_FALSE(writer->GetRangeFontBold());
    EXPECT_EQ(writer->GetRangeFontSize(), 11);
    EXPECT_EQ(writer->GetRangeNumberFormat(), "General");
    writer->SetRangeHorizontalAlignment("left");
    struct Case
    {
        const char* text;
        int rotation;
    };
    // The cases build on each other: " 30 " is taken in spite of its spaces, and the texts after
    // it are refused, which shows as the rotation staying at 30. Whole degrees from -90 to 90 are
    // accepted.
    for (const Case& c : {Case{"90", 90}, Case{"-90", -90}, Case{" 30 ", 30}, Case{"91", 30}, Case{"-91", 30},
                          Case{"nahoru", 30}, Case{"", 30}, Case{"12.5", 30}})
    {
        writer->SetRangeOrientation(c.text);
        EXPECT_EQ(Sheet().At({0, 3}).format.rotation, c.rotation) << "'" << c.text << "'";
    }
    EXPECT_FALSE(Sheet().At({0, 3}).format.centred) << "left changes nothing";
    EXPECT_THROW(writer->SetRangeFontSize(0), platform::Exception);
}

// The width follows the longest text inside the range, counted in characters and not bytes:
// "mnohem delší text buňky" has 23 characters but more bytes in UTF-8. The 200 characters in A3
// lie outside A1:B2 and must not count. Passing false changes nothing.
TEST_F(TMevra_ExcelWriter, AColumnFitsTheLongestTextOfTheRange)
{
    Address("A", 1);
    writer->SetRangeValue("krátký");
    Address("A", 2);
    writer->SetRangeValue("mnohem delší text buňky");
    Address("A", 3);
    writer->SetRangeValue(std::string(200, 'x')); // outside the fitted range
    Address("A", 1, "B", 2);
    writer->SetRangeColumnsAutofit(false);
    EXPECT_TRUE(Sheet().columnWidths.empty());
    writer->SetRangeColumnsAutofit(true);
    ASSERT_EQ(Sheet().columnWidths.count(0), 1u);
    EXPECT_NEAR(Sheet().columnWidths.at(0), 24.0, 1.0) << "23 characters and the margins";
    EXPECT_EQ(Sheet().columnWidths.count(1), 0u) << "an empty column keeps its width";
}

// Setting a bad address does not throw; the write does. XFE is one column past the last one, XFD,
// and 1048577 is one row past the last. The final case has valid corners but covers the whole
// sheet, 16384 by 1048576 cells, which is refused for its size. Reading a number from such ranges
// gives 0.
TEST_F(TMevra_ExcelWriter, RangesThatAreNoneOrTooLargeReachTheScriptAndChangeNothing)
{
    struct Case
    {
        const char* colA;
        int rowA;
        const char* colB;
        int rowB;
    };
    for (const Case& c : {Case{"", 1, "", 1}, Case{"A", 0, "A", 0}, Case{"B3", 1, "B3", 1}, Case{"XFE", 1, "XFE", 1},
                          Case{"A", 1048577, "A", 1048577}, Case{"A", 1, "XFD", 1048576}})
    {
        Address(c.colA, c.rowA, c.colB, c.rowB);
        EXPECT_THROW(writer->SetRangeValue("x"), platform::Exception) << c.colA << c.rowA;
        EXPECT_EQ(writer->GetRangeFloat(), 0.0);
    }
    Address("", 1);
    EXPECT_THROW(writer->GetRangeValue(), platform::Exception);
    EXPECT_TRUE(Sheet().cells.empty());
}

TEST_F(TMevra_ExcelWriter, OpenpyxlReadsValuesFormatsAndSheetsAsWritten)
{
    if (!OpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    writer->SetWorkSheetName("Porosty");
    Address("A", 1);
    writer->SetRangeValue("Dřevina „smrk“ & <jedle>");
    writer->SetRangeFontBold(true);
    writer->SetRangeFontUnderline(true);
    writer->SetRangeFontSize(16);
    writer->SetRangeHorizontalAlignment("CENTER");
    writer->SetRangeOrientation("45");
    Address("B", 2, "B", 3);
    writer->SetRangeFloat(1234.5);
    writer->SetRangeNumberFormat("#,##0.00");
    Address("C", 2);
    // The rotation is set before the value here, so the test also shows that writing a value keeps
    // a format the cell already has.
    writer->SetRangeOrientation("-30");
    writer->SetRangeValue("dolů");
    // The new sheet becomes the current one, so the following A1 is a different cell from the A1
    // filled above.
    writer->SetNewWorkSheetName("Souhrn");
    Address("A", 1);
    writer->SetRangeValue("první list");
    writer->SetFileName(folder / "výstup.xlsx");
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 0);
    EXPECT_TRUE(scene.Shown().empty());

    EXPECT_EQ(ReadWithOpenpyxl(folder / "výstup.xlsx"),
              (std::vector<std::string>{
                  "sheets|Souhrn,Porosty|Souhrn",
                  "cell|Souhrn|A1|str|první list|General|False||11||0",
                  "cell|Porosty|A1|str|Dřevina „smrk“ & <jedle>|General|True|single|16|center|45",
                  "cell|Porosty|B2|float|1234.5|#,##0.00|False||11||0",
                  "cell|Porosty|C2|str|dolů|General|False||11||120",
                  "cell|Porosty|B3|float|1234.5|#,##0.00|False||11||0",
              }))
        << "the new sheet comes first and is active; -30 degrees is 120 in the file";
}

TEST_F(TMevra_ExcelWriter, WritesOnDoItAndWhenFreedAndReportsAFailedWrite)
{
    Address("A", 1);
    writer->SetRangeValue("a");
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 0) << "without a file name nothing is written";

    // The folder in this path does not exist, so saving must fail with Error 2 and one message,
    // and a later good save sets Error back to 0.
    const std::string wrong = folder / "chybí/sešit.xlsx";
    writer->SetFileName(wrong);
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 2);
    EXPECT_EQ(scene.Shown(), std::vector<std::string>{"Nepodařilo se uložit sešit " + wrong});
    writer->SetRangeValue("b");
    EXPECT_EQ(writer->GetRangeValue(), "b") << "the workbook stays in memory";

    writer->SetFileName(folder / "sešit.xlsx");
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 0);
    const std::string written = testsupport::ReadBytes(folder / "sešit.xlsx");
    writer->SetRangeValue("c");
    // No DoIt follows the last change, so freeing the writer is what has to save it; the bytes
    // kept above tell the new file from the old one.
    writer.reset(); // freed with a change not written yet
    EXPECT_NE(testsupport::ReadBytes(folder / "sešit.xlsx"), written);
    EXPECT_EQ(persistence::ReadWorkbook(folder / "sešit.xlsx").sheets[0].At({0, 0}).text, "c");
}

// After the C2 cell the script sets just RowA, so column C stays and the number lands in C3, at
// {2, 2}. The final read covers C9:C10; its exception reaches the script as an error that pcall
// catches, which gives the "false" at the end of the result.
TEST_F(TMevra_ExcelWriter, AScriptFillsAWorkbookByPropertyNames)
{
    const std::string script = folder / "excel.zarvo";
    testsupport::WriteBytes(script, R"(
local excel = create("TMevra_ExcelWriter")
excel.RowA = 2
excel.ColA = "C"
excel.RangeValue = "Objem"
excel.RangeFontBold = true
excel.RowA = 3
excel.RangeFloat = 12.75
excel.FileName = ")" + folder / "skript.xlsx" +
                                        R"("
excel:DoIt()
local result = excel.RangeValue .. "|" .. excel.Error
excel.RowA = 9
excel.RowB = 10
local ok = pcall(function() return excel.RangeValue end)
return result .. "|" .. tostring(ok)
)");
    auto line = MakeElement<TCommandLine>();
    line->SetFileName(script);
    line->DoIt();
    EXPECT_EQ(line->GetError(), 0) << line->GetErrorText();
    EXPECT_EQ(line->GetResultLine(), "12.75|0|false");
    const persistence::Workbook read = persistence::ReadWorkbook(folder / "skript.xlsx");
    EXPECT_EQ(read.sheets[0].At({1, 2}).text, "Objem");
    EXPECT_TRUE(read.sheets[0].At({1, 2}).format.bold);
    EXPECT_EQ(read.sheets[0].At({2, 2}).number, 12.75);
}

// Error is 1 from the start, and reads give empty texts and writes are ignored without a message.
// Once a file is named, a missing one and one that is no workbook are reported alike, hence the
// same message twice.
TEST_F(TMevra_ExcelReader, IsUnboundUntilAFileIsNamedAndShowsAFileItCannotRead)
{
    EXPECT_EQ(reader->GetError(), 1);
    EXPECT_TRUE(reader->GetConnectToActualDocument());
    reader->SetColA("A");
    reader->SetRowA(1);
    EXPECT_EQ(reader->GetRangeValue(), "");
    EXPECT_EQ(reader->GetWorkSheetName(), "");
    reader->SetRangeValue("nic");
    EXPECT_TRUE(scene.Shown().empty()) << "nothing is shown before a file is named";

    testsupport::WriteBytes(folder / "text.xlsx", "není sešit");
    for (const std::string& name : {folder / "chybí.xlsx", folder / "text.xlsx"})
    {
        reader->SetFileName(name);
        EXPECT_EQ(reader->GetError(), 1) << name;
        EXPECT_EQ(reader->GetRangeValue(), "");
    }
    EXPECT_EQ(scene.Shown(), (std::vector<std::string>(2, "Nepodařilo se navázat spojení s EXCELem !(1)")));
}

TEST_F(TMevra_ExcelReader, BindsToTheActiveSheetOfAnotherWritersWorkbook)
{
    reader->SetFileName(kOpenpyxlWorkbook);
    EXPECT_EQ(reader->GetError(), 0);
    EXPECT_EQ(reader->GetWorkSheetName(), "Souhrn");
    reader->SetColA("C");
    reader->SetRowA(3);
    EXPECT_EQ(reader->GetRangeFloat(), -0.25);
    reader->SetColA("B");
    EXPECT_EQ(reader->GetRangeValue(), "celkem");
    // The cell holds "celkem", so the read as a number falls back to 0 and does not throw.
    EXPECT_EQ(reader->GetRangeFloat(), 0.0) << "a text that is no number";

    reader->SetNewWorkSheetName("Nový");
    EXPECT_EQ(reader->GetWorkSheetName(), "Nový");
    EXPECT_EQ(reader->GetWorkbook()->sheets.size(), 3u);
}

TEST_F(TMevra_ExcelReader, ReadsTheWritersFileAndNeverWritesItBack)
{
    {
        // The writer lives in this block alone; no DoIt is called, and leaving the block frees it,
        // which writes the file.
        auto writer = MakeElement<::TMevra_ExcelWriter>();
        writer->SetColA("A");
        writer->SetRowA(1);
        writer->SetRangeValue("Jedle bělokorá");
        writer->SetRangeNumberFormat("0.0");
        writer->SetRowA(2);
        writer->SetRangeFloat(3);
        writer->SetFileName(folder / "sešit.xlsx");
    }
    const std::string before = testsupport::ReadBytes(folder / "sešit.xlsx");
    ASSERT_FALSE(before.empty()) << "the writer wrote when freed";

    reader->SetFileName(folder / "sešit.xlsx");
    reader->SetColA("A");
    reader->SetRowA(1);
    EXPECT_EQ(reader->GetRangeValue(), "Jedle bělokorá");
    EXPECT_EQ(reader->GetRangeNumberFormat(), "0.0");
    reader->SetRowA(2);
    EXPECT_EQ(reader->GetRangeFloat(), 3.0);
    // The change can be read back from memory, yet neither DoIt nor freeing the reader, the two
    // moments when a writer saves, may alter the bytes of the file.
    reader->SetRangeValue("změněno");
    EXPECT_EQ(reader->GetRangeValue(), "změněno");
    reader->DoIt();
    reader.reset();
    EXPECT_EQ(testsupport::ReadBytes(folder / "sešit.xlsx"), before);
    EXPECT_TRUE(scene.Shown().empty());
}

} // namespace excel_tools_tests
