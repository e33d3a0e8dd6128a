/*
 * Exercises a read-only view of dBase files: attaching by a name in another case, moving by record
 * number, refusing writes, and reading cells as text, integers and formatted numbers. RoadsTable
 * writes a small file through platform::db, and the view under test then opens it on its own. The
 * order matters throughout: a file must be attached before a row can be chosen, and a row chosen
 * before its fields mean anything. The last case builds a table with shapelib's tools and takes
 * dbfdump's output as the measure.
 */
#include "layers/TShapeDBFTable.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "kernel/NumberText.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using kernel::MakeElement;
namespace db = platform::db;

namespace {

/// A table "roads.dbf" (lower case on disk) of six rows: NAME "road 1" … "road 6", CISLO 10 … 60, KOD " 7 ".
class RoadsTable
{
public:
    // The table is closed again before the constructor returns, so a test finds a finished file on
    // disk. Row 2 alone gets "x7" in KOD; the other five rows get a 7 with blanks around it, which
    // reading as an integer has to see through.
    RoadsTable()
    {
        db::Table table;
        table.SetTableName(m_folder / "roads.dbf");
        table.SetTableType(db::TableType::ttDBase);
        table.CreateTable({{"NAME", db::FieldType::ftString, 20, 0},
                           {"CISLO", db::FieldType::ftInteger, 6, 0},
                           {"KOD", db::FieldType::ftString, 5, 0}});
        table.Open();
        for (int i = 1; i <= 6; ++i)
        {
            table.Append();
            table.FieldByName("NAME").SetAsString("road " + std::to_string(i));
            table.FieldByName("CISLO").SetAsInteger(10 * i);
            table.FieldByName("KOD").SetAsString(i == 2 ? "x7" : " 7 ");
            table.Post();
        }
        table.Close();
    }
    /// The table's path as a shapefile import names it: the shapefile's with ".DBF".
    std::string Path() const { return m_folder / "roads.DBF"; }
    // The name exactly as it stands on disk, needed where a test reads the bytes itself. Path()
    // differs in the case of the extension, so on a case-sensitive system the view has to search
    // the folder for it.
    std::string File() const { return m_folder / "roads.dbf"; }
    std::string Folder() const { return m_folder.Path(); }

private:
    testsupport::TempFolder m_folder;
};

// Strips blanks only, not tabs or line ends. Text of nothing but blanks has no first character to
// find and gives an empty string, so the substr is never reached with npos.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

TEST(TShapeDBFTable, AttachesToAnExistingFileFoundWithoutRegardToCase)
{
    RoadsTable roads;
    auto table = MakeElement<TShapeDBFTable>();
    // -1 stands for no current row. Until a file is attached, questions about fields are answered
    // with false or an empty string and do not raise.
    EXPECT_EQ(table->GetActualRecNo(), -1);
    EXPECT_FALSE(table->SetForName(roads.Folder() + "/missing.DBF"));
    EXPECT_FALSE(table->FieldExists("NAME"));
    EXPECT_EQ(table->GetFieldAsString("NAME"), "");
    EXPECT_FALSE(table->SetForNameRecNo(roads.Folder() + "/missing.DBF", 1));

    ASSERT_TRUE(table->SetForName(roads.Path()));
    EXPECT_TRUE(table->GetReadOnly());
    EXPECT_TRUE(table->FieldExists("name"));
    EXPECT_FALSE(table->FieldExists("NAZEV"));
    // Attaching again to the file already attached counts as success.
    EXPECT_TRUE(table->SetForName(roads.Path()));
}

TEST(TShapeDBFTable, PositionsByRecordNumber)
{
    RoadsTable roads;
    auto table = MakeElement<TShapeDBFTable>();
    ASSERT_TRUE(table->SetForName(roads.Path()));
    for (int row : {3, 4, 5})
    {
        ASSERT_TRUE(table->SetRecordForRecNo(row));
        EXPECT_EQ(table->GetActualRecNo(), row);
        EXPECT_EQ(table->GetFieldAsString("NAME"), "road " + std::to_string(row));
    }
    // The current row answers at once without moving: the table's own cursor, moved behind its back, stays.
    table->GetTable()->First();
    EXPECT_TRUE(table->SetRecordForRecNo(5));
    EXPECT_EQ(table->GetFieldAsString("NAME"), "road 1");

    EXPECT_TRUE(table->SetForNameRecNo(roads.Path(), 2));
    EXPECT_EQ(table->GetFieldAsString("NAME"), "road 2");

    struct Row
    {
        const char* name;
        std::int32_t recNo;
        std::int32_t currentAfter;
    };
    // The refusals differ in what they leave behind. Record 0 drops the position, so -1 is
    // reported, while -3 and 7, one past the six rows, leave row 2 current.
    const Row refusals[] = {{"row_zero", 0, -1}, {"negative", -3, 2}, {"past_the_end", 7, 2}};
    for (const Row& row : refusals)
    {
        SCOPED_TRACE(row.name);
        // Chosen anew for each refusal, otherwise the -1 left by row_zero would carry over into
        // the next one.
        ASSERT_TRUE(table->SetRecordForRecNo(2));
        EXPECT_FALSE(table->SetRecordForRecNo(row.recNo));
        EXPECT_EQ(table->GetActualRecNo(), row.currentAfter);
    }
}

TEST(TShapeDBFTable, SwitchingFilesForgetsTheCurrentRow)
{
    RoadsTable roads;
    // Both tables hold the same rows, so a kept position would not show in the texts; the record
    // number has to tell.
    RoadsTable others;
    auto table = MakeElement<TShapeDBFTable>();
    ASSERT_TRUE(table->SetForNameRecNo(roads.Path(), 4));
    ASSERT_TRUE(table->SetForName(others.Path()));
    EXPECT_EQ(table->GetActualRecNo(), -1);
    // A failed switch does not fall back to the file attached before: that one is closed as well.
    EXPECT_FALSE(table->SetForName(roads.Folder() + "/none.dbf"));
    EXPECT_EQ(table->GetActualRecNo(), -1);
    EXPECT_FALSE(table->GetTable()->Active());
}

TEST(TShapeDBFTable, WritesAreRefusedAndLeaveTheFileUnchanged)
{
    RoadsTable roads;
    const std::string before = testsupport::ReadBytes(roads.File());
    auto table = MakeElement<TShapeDBFTable>();
    ASSERT_TRUE(table->SetForNameRecNo(roads.Path(), 1));
    // Neither write raises, not even the one to a field the table lacks; they simply have no
    // effect.
    table->SetFieldAsString("NAME", "changed");
    table->SetFieldAsString("UNKNOWN", "changed");
    EXPECT_EQ(table->GetFieldAsString("NAME"), "road 1");
    // Still browsing means that the refused write never put the underlying table into editing,
    // where a later move or close could post it.
    EXPECT_EQ(table->GetTable()->State(), db::DataSetState::dsBrowse);
    // The view is destroyed before the bytes are compared, so that anything written on closing
    // would show up too.
    table.reset();
    EXPECT_EQ(testsupport::ReadBytes(roads.File()), before);
}

TEST(TShapeDBFTable, ReadsFieldsAsIntegersAndFormats)
{
    RoadsTable roads;
    auto table = MakeElement<TShapeDBFTable>();
    ASSERT_TRUE(table->SetForNameRecNo(roads.Path(), 1));
    std::string text;
    bool ok = false;
    // The starting values differ from the expected ones, so outputs that the call left untouched
    // would fail the test.
    std::int32_t value = -1;
    table->FieldAsStringAndInteger("KOD", text, ok, value);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 7);
    // The call before left true and 7 in the outputs; text that is no number must overwrite them
    // with false and 0.
    table->FieldAsStringAndInteger("NAME", text, ok, value);
    EXPECT_EQ(text, "road 1");
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, 0);
    EXPECT_THROW(table->FieldAsStringAndInteger("NONE", text, ok, value), db::DbError);

    // CISLO is 10 in row 1: a precision of five pads it to 00010, and in the next format %03d
    // gives 010 between the P and the sign that %% stands for.
    EXPECT_EQ(table->IntegerFieldAsFormatedString("CISLO", "%5.5d"), "00010");
    EXPECT_EQ(table->IntegerFieldAsFormatedString("CISLO", "P%03d%%"), "P010%");
    EXPECT_THROW(table->IntegerFieldAsFormatedString("NONE", "%d"), db::DbError);
    // A format must hold exactly one integer conversion of reasonable width. Text, two
    // conversions, none at all, the storing %n and a width of 99999 are each refused with an
    // exception.
    for (const char* format : {"%s", "%d %d", "no conversion", "%n", "%99999d"})
    {
        SCOPED_TRACE(format);
        EXPECT_THROW(table->IntegerFieldAsFormatedString("CISLO", format), platform::Exception);
    }
}

TEST(TShapeDBFTable, RowsAgreeWithDbfdumpOfAShapelibTable)
{
    for (const char* tool : {"dbfcreate", "dbfadd", "dbfdump", "iconv"})
        if (!layerstest::HasProgram(tool))
            GTEST_SKIP() << tool << " is missing";
    testsupport::TempFolder folder;
    const std::string file = folder / "lesy.dbf";
    ASSERT_TRUE(layerstest::RunProgram(
        {"dbfcreate", file, "-s", "NAZEV", "24", "-n", "CISLO", "8", "0", "-n", "PLOCHA", "10", "2"}));
    // The Czech texts go in as Windows-1250 bytes, as old data hold them.
    const auto toCp1250 = [](const std::string& utf8) {
        return *layerstest::RunProgram({"iconv", "-f", "UTF-8", "-t", "CP1250"}, utf8);
    };
    const std::vector<std::vector<std::string>> rows = {
        {"Smrk ztepilý", "12", "3.25"}, {"Borovice lesní", "7", "0.5"}, {"", "", ""}, {"Žluťoučký kůň", "-4", "100"}};
    for (const auto& row : rows)
        ASSERT_TRUE(layerstest::RunProgram({"dbfadd", file, toCp1250(row[0]), row[1], row[2]}));
    // A .cpg file beside the table names its code page; this one matches the bytes that iconv made
    // above.
    testsupport::WriteBytes(folder / "lesy.cpg", "1250");

    // One "FIELD: value" line per field, padded; empty values read "(NULL)".
    const auto dump = layerstest::RunProgram({"dbfdump", "-m", file});
    ASSERT_TRUE(dump.has_value());
    const auto utf8 = layerstest::RunProgram({"iconv", "-f", "CP1250", "-t", "UTF-8"}, *dump);
    ASSERT_TRUE(utf8.has_value());
    std::vector<std::map<std::string, std::string>> expected;
    std::istringstream lines(*utf8);
    std::string line;
    while (std::getline(lines, line))
    {
        // A "Record: " line opens a new map. Lines ahead of the first record have no map to go
        // into and are passed over by the empty() test below.
        if (line.rfind("Record: ", 0) == 0)
            expected.emplace_back();
        else if (const auto colon = line.find(": "); colon != std::string::npos && !expected.empty())
        {
            std::string value = Trimmed(line.substr(colon + 2));
            expected.back()[line.substr(0, colon)] = value == "(NULL)" ? "" : value;
        }
    }
    // Stops here on a mismatch, since the loop below indexes both lists by the same record number.
    ASSERT_EQ(expected.size(), rows.size());

    auto table = MakeElement<TShapeDBFTable>();
    // On disk the file is lesy.dbf, so the name also has to be found without regard to case.
    ASSERT_TRUE(table->SetForName(folder / "LESY.DBF"));
    for (std::int32_t recNo = 1; recNo <= std::int32_t(rows.size()); ++recNo)
    {
        SCOPED_TRACE(recNo);
        ASSERT_TRUE(table->SetRecordForRecNo(recNo));
        const auto& fields = expected[std::size_t(recNo - 1)];
        EXPECT_EQ(Trimmed(table->GetFieldAsString("NAZEV")), fields.at("NAZEV"));
        // A second measure besides dbfdump: the text as it was before encoding, asked for by a
        // field name in lower case.
        EXPECT_EQ(Trimmed(table->GetFieldAsString("nazev")), rows[std::size_t(recNo - 1)][0]);
        for (const char* number : {"CISLO", "PLOCHA"})
        {
            SCOPED_TRACE(number);
            const std::string ours = Trimmed(table->GetFieldAsString(number));
            // An empty cell is handled apart because std::stod throws on empty text. Other numbers
            // are compared by value, as 0.5 in a column of two decimals may be written 0.50.
            if (fields.at(number).empty())
                EXPECT_EQ(ours, "");
            else
                EXPECT_EQ(kernel::StrToExtended(ours), std::stod(fields.at(number)));
        }
    }
}
