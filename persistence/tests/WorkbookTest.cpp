/*
 * Checks that workbooks in the xlsx format survive writing and reading, and that damaged or
 * oversized ones are refused with a WorkbookError. The round trip tests fill a Workbook in memory,
 * write it to a temporary folder, read it back and compare cells. The reader is also tried on
 * input the writer did not make: a stored openpyxl file and zip containers put together from raw
 * XML by MinimalParts and WriteZip. For damage that zip tools would not produce,
 * PatchCentralDirectory changes the sizes a finished container claims. The cell tests need no file
 * and cover references and column fitting.
 */
#include "persistence/Workbook.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using persistence::Cell;
using persistence::CellFormat;
using persistence::CellPosition;
using persistence::ReadWorkbook;
using persistence::Workbook;
using persistence::WorkbookError;
using persistence::WorkbookLimits;

using Parts = std::vector<std::pair<std::string, std::string>>;

/// A zip container of the given parts, made with minizip's writer.
void WriteZip(const std::string& path, const Parts& parts)
{
    // The ASSERT macros leave a function by a plain return, so this helper has to return void. A
    // failure here ends only the helper: the calling test is marked failed but runs on.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts)
    {
        // The last argument, 0, leaves zip64 off for the entry, which is enough for parts far
        // below 4 GiB.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

const std::string kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

/// The smallest workbook another writer could make, with its one sheet's XML as given.
Parts MinimalParts(const std::string& sheetData, const std::string& sharedStrings = {})
{
    // The reader finds the sheet through a chain that must stay consistent: the package
    // relationships name xl/workbook.xml, its sheet element carries r:id rId1, and the workbook's
    // own relationships resolve that rId1 to worksheets/sheet1.xml. The two rId1 entries are
    // separate, as ids count only within their own relationships part.
    Parts parts = {
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" +
                            kRelationshipsNs +
                            "/officeDocument\" "
                            "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + kRelationshipsNs +
                                "\"><sheets>"
                                "<sheet name=\"List1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + kRelationshipsNs +
                                           "/worksheet\" "
                                           "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
                                           kRelationshipsNs +
                                           "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    // With no strings given the part is left out, though rId2 still points to it. The reader has
    // to accept that, as the tests of plain number cells rely on it.
    if (!sharedStrings.empty())
        parts.emplace_back("xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>");
    return parts;
}

Cell Text(std::string text, CellFormat format = {})
{
    // Fields not set here, such as formula and runs, keep their defaults, so a comparison with
    // this cell expects a plain text.
    Cell cell;
    cell.kind = Cell::Kind::Text;
    cell.text = std::move(text);
    cell.format = std::move(format);
    return cell;
}

Cell Number(double number, CellFormat format = {})
{
    Cell cell;
    cell.kind = Cell::Kind::Number;
    cell.number = number;
    cell.format = std::move(format);
    return cell;
}

/// Replaces the 32-bit little-endian field at `offset` after every central directory header.
std::string PatchCentralDirectory(std::string bytes, std::size_t offset, std::uint32_t value)
{
    // The offset counts from the first byte of this signature, not from the end of the header.
    // Local headers have another signature and keep their values, so the directory then disagrees
    // with the data. The lowest byte goes first: 10 is written as 0A 00 00 00.
    const std::string signature("PK\x01\x02", 4);
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
        for (int i = 0; i < 4; ++i)
            bytes[at + offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// In a central directory header the signature takes 4 bytes, six 2-byte fields follow, then the
// checksum and the compressed size with 4 bytes each: 4 + 12 + 4 + 4 = 24.
constexpr std::size_t kUncompressedSizeField = 24;

} // namespace

TEST(WorkbookCells, ColumnLettersAndCellReferences)
{
    struct Case
    {
        const char* letters;
        std::int32_t column;
    };
    // Letters count in base 26 with A as 1, and the result is shifted to start at zero: AZ is 1 *
    // 26 + 26 - 1 = 51, and XFD is 24 * 676 + 6 * 26 + 4 - 1 = 16383, the last column of a sheet.
    for (const Case& c : {Case{"A", 0}, Case{"Z", 25}, Case{"AA", 26}, Case{"AZ", 51}, Case{"XFD", 16383}})
    {
        EXPECT_EQ(persistence::ColumnFromLetters(c.letters), c.column) << c.letters;
        EXPECT_EQ(persistence::ColumnLetters(c.column), c.letters) << c.column;
    }
    EXPECT_EQ(persistence::ColumnFromLetters("az"), 51);
    // XFE would be 16384, one past the last column. Digits and letters outside A to Z are refused
    // too, not skipped.
    for (const char* wrong : {"", "XFE", "AAAA", "A1", "Č"})
        EXPECT_FALSE(persistence::ColumnFromLetters(wrong)) << wrong;

    // A position is row first, then column, both from zero, while the reference has the column
    // first and counts rows from 1: B3 is row 2, column 1.
    EXPECT_EQ(persistence::ParseCellReference("B3"), (CellPosition{2, 1}));
    EXPECT_EQ(persistence::ParseCellReference("XFD1048576"), (CellPosition{1048575, 16383}));
    // The edges are row 0, a missing row or column, a leading zero, one row past 1048576, trailing
    // characters and the dollar signs of absolute references.
    for (const char* wrong : {"B0", "B", "3", "B03", "B1048577", "B3x", "$B$3"})
        EXPECT_FALSE(persistence::ParseCellReference(wrong)) << wrong;
}

TEST(WorkbookFile, WhatIsWrittenReadsBackCellForCell)
{
    testsupport::TempFolder folder;
    Workbook written;
    written.sheets.resize(2);
    written.sheets[0].name = "Porosty";
    written.sheets[1].name = "Souhrn číslo 2";
    written.activeSheet = 1;
    CellFormat heading;
    heading.bold = true;
    heading.underline = true;
    heading.fontSize = 14.5;
    heading.centred = true;
    // Negative angles turn the text downwards. The file format has no negative values and stores
    // 90 plus the angle instead, so -45 travels as 135.
    heading.rotation = -45;
    CellFormat twoPlaces;
    twoPlaces.numberFormat = "#,##0.00";
    written.sheets[0].Edit({0, 0}) = Text("Dřevina „smrk“ & <jedle>", heading);
    // Spaces at either end are easily lost in XML, so this cell shows that they are kept.
    written.sheets[0].Edit({1, 0}) = Text("  mezery kolem  ");
    written.sheets[0].Edit({1, 1}) = Number(1234.5, twoPlaces);
    written.sheets[0].Edit({1, 2}) = Number(-0.000125);
    Cell flag;
    // A boolean has no field of its own: its value stands in number, 1 for true and 0 for false.
    flag.kind = Cell::Kind::Boolean;
    flag.number = 1;
    written.sheets[0].Edit({2, 3}) = flag;
    written.sheets[0].Edit({3, 4}).format = heading; // formatted, no value
    written.sheets[0].columnWidths[0] = 25.5;
    // Each text or place here can be checked by hand: column 27 is AB, as AA is 26, and row 9 is
    // shown as 10.
    written.sheets[1].Edit({9, 27}) = Text("AB10");

    persistence::WriteWorkbook(written, folder / "sešit.xlsx");
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), std::vector<std::string>{"sešit.xlsx"})
        << "the scratch file is renamed, not left behind";
    const Workbook read = ReadWorkbook(folder / "sešit.xlsx");

    ASSERT_EQ(read.sheets.size(), 2u);
    EXPECT_EQ(read.activeSheet, 1u);
    EXPECT_EQ(read.sheets[0].name, "Porosty");
    EXPECT_EQ(read.sheets[1].name, "Souhrn číslo 2");
    // The whole cell collections are compared, so a lost cell, an additional one or a dropped
    // format fails as well as a wrong value.
    EXPECT_EQ(read.sheets[0].cells, written.sheets[0].cells);
    EXPECT_EQ(read.sheets[1].cells, written.sheets[1].cells);
    ASSERT_EQ(read.sheets[0].columnWidths.size(), 1u);
    EXPECT_NEAR(read.sheets[0].columnWidths.at(0), 25.5, 1.0) << "the file keeps the width with the cell padding";
}

TEST(WorkbookFile, FormulasColoursAndTextsOfSeveralFontsReadBack)
{
    testsupport::TempFolder folder;
    Workbook written;
    written.sheets.resize(1);
    persistence::Sheet& sheet = written.sheets[0];
    sheet.name = "Soupis";
    // The second argument is the formula's result. B1:B3 are empty in this sheet, so 6.5 is not
    // what a recalculation would give and has to come back from the file.
    sheet.Edit({0, 0}) = persistence::FormulaCell("=SUM(B1:B3)", 6.5);
    sheet.Edit({1, 0}) = persistence::QuotedTextCell("12 a \"b\"");
    sheet.Edit({2, 0}) = persistence::QuotedTextCell(""); // an empty quoted text still is a formula
    Cell warning = Text("chyba", {});
    warning.format.fontColour = 0xFF0000;
    warning.format.bold = true;
    sheet.Edit({3, 0}) = warning;
    Cell mixed = Text("VÝMĚRA / PLOCHA");
    // The texts of the runs, joined in order, give the cell's text.
    mixed.runs = {{"VÝMĚRA", true}, {" / PLOCHA", false}};
    mixed.format.fontSize = 10;
    sheet.Edit({4, 0}) = mixed;
    Cell single = Text("jen jeden");
    // Only one of the two runs has any text, so the cell is not really mixed. It reads back
    // without runs and therefore differs from what was written, which is why text and runs are
    // checked separately below.
    single.runs = {{"jen jeden", true}, {"", false}};
    sheet.Edit({5, 0}) = single;

    persistence::WriteWorkbook(written, folder / "vzorce.xlsx");
    const Workbook read = ReadWorkbook(folder / "vzorce.xlsx");

    ASSERT_EQ(read.sheets.size(), 1u);
    const persistence::Sheet& back = read.sheets[0];
    EXPECT_EQ(back.At({0, 0}), sheet.At({0, 0}));
    // Quotes inside a formula's string are doubled, while the cell's text keeps them single.
    EXPECT_EQ(back.At({1, 0}).formula, "=\"12 a \"\"b\"\"\"");
    EXPECT_EQ(back.At({1, 0}).text, "12 a \"b\"");
    EXPECT_EQ(back.At({2, 0}).formula, "=\"\"");
    EXPECT_EQ(back.At({3, 0}), warning);
    EXPECT_EQ(back.At({4, 0}), mixed);
    EXPECT_EQ(back.At({5, 0}).text, "jen jeden");
    EXPECT_TRUE(back.At({5, 0}).runs.empty()) << "one piece worth a font is a plain text";
}

TEST(WorkbookCells, FittedColumnsFollowTheLongestShownText)
{
    persistence::Sheet sheet;
    sheet.Edit({0, 0}) = Text("nadpis mimo rozsah fitování");
    sheet.Edit({1, 0}) = Text("abc");
    sheet.Edit({2, 0}) = Text("abcdefghij");
    CellFormat fourPlaces;
    fourPlaces.numberFormat = "0.0000";
    sheet.Edit({1, 1}) = Number(12.5, fourPlaces); // shows "12.5000"
    CellFormat upright;
    upright.rotation = 90;
    sheet.Edit({1, 2}) = Text("dlouhý svislý nadpis", upright);
    sheet.columnWidths[3] = 7; // nothing to show: kept
    // The arguments are the first and last column, then the first and last row. Row 0 is outside,
    // so its long heading must not widen column 0.
    sheet.FitColumns(0, 3, 1, 2);
    // The width is the number of characters shown plus one: 10 + 1 for "abcdefghij", and 7 + 1 for
    // "12.5000" in the next column, where the formatted text counts and not the bare number.
    EXPECT_DOUBLE_EQ(sheet.columnWidths.at(0), 11.0);
    EXPECT_DOUBLE_EQ(sheet.columnWidths.at(1), 8.0);
    EXPECT_DOUBLE_EQ(sheet.columnWidths.at(2), 3.0) << "upright text needs only a line's height across";
    EXPECT_DOUBLE_EQ(sheet.columnWidths.at(3), 7.0);
}

TEST(WorkbookFile, AFailedWriteLeavesTheOldFileAndNoScratch)
{
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "stary.xlsx", "starý obsah");
    Workbook workbook;
    workbook.sheets.resize(1);
    // Square brackets are not allowed in sheet names, so the write fails while a file of that name
    // already exists.
    workbook.sheets[0].name = "zakázaný[název]";
    EXPECT_THROW(persistence::WriteWorkbook(workbook, folder / "stary.xlsx"), WorkbookError);
    EXPECT_EQ(testsupport::ReadBytes(folder / "stary.xlsx"), "starý obsah");
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), std::vector<std::string>{"stary.xlsx"});

    // The name is valid again, so the second failure can come only from the folder that does not
    // exist.
    workbook.sheets[0].name = "List1";
    EXPECT_THROW(persistence::WriteWorkbook(workbook, folder / "chybí/nový.xlsx"), WorkbookError);
}

TEST(WorkbookFile, ReadsTheWorkbookOfAnotherWriter)
{
    // Written by openpyxl (persistence/tests/data/openpyxl_workbook.py): inline strings, absolute part names.
    const Workbook book = ReadWorkbook(QUORDA_SOURCE_DIR "/persistence/tests/data/openpyxl_workbook.xlsx");
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.activeSheet, 1u);
    EXPECT_EQ(book.sheets[1].name, "Souhrn");
    const persistence::Sheet& stands = book.sheets[0];
    EXPECT_EQ(stands.name, "Porosty");
    const Cell& heading = stands.At({0, 0});
    EXPECT_EQ(heading.text, "Dřevina");
    EXPECT_TRUE(heading.format.bold);
    EXPECT_TRUE(heading.format.underline);
    EXPECT_EQ(heading.format.fontSize, 14.0);
    EXPECT_TRUE(heading.format.centred);
    EXPECT_EQ(heading.format.rotation, 45);
    EXPECT_EQ(stands.At({0, 1}).format.rotation, -45) << "135 in the file turns the text downwards";
    EXPECT_EQ(stands.At({1, 0}), Text("Smrk ztepilý"));
    CellFormat twoPlaces;
    twoPlaces.numberFormat = "0.00";
    EXPECT_EQ(stands.At({1, 1}), Number(12.5, twoPlaces)) << "a built-in format number";
    EXPECT_EQ(stands.At({1, 2}).format.numberFormat, "#,##0");
    EXPECT_EQ(stands.At({1, 3}).kind, Cell::Kind::Boolean);
    EXPECT_EQ(stands.At({1, 3}).number, 1.0);
    EXPECT_EQ(stands.At({1, 4}).kind, Cell::Kind::Empty) << "a formula without a cached value";
    EXPECT_EQ(stands.columnWidths.at(0), 20.5);
    EXPECT_EQ(book.sheets[1].At({2, 2}), Number(-0.25));
}

TEST(WorkbookFile, SharedAndInlineStringsNumbersBooleansAndFormulaResults)
{
    testsupport::TempFolder folder;
    // Only the first cell has a reference. The cells after it take the next columns, B2 onwards,
    // and the second row has no number at all. Shared strings are numbered from zero, so index 1
    // picks the second entry, whose pieces "prv" and "ní" join while the phonetic text between
    // them is left out.
    WriteZip(folder / "ruční.xlsx",
             MinimalParts("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><r><t>roz</t></r>"
                          "<r><t xml:space=\"preserve\">dělené </t></r></is></c><c t=\"b\"><v>0</v></c>"
                          "<c><v>1.5E3</v></c><c t=\"str\"><f>A2&amp;A2</f><v>xx</v></c>"
                          "<c t=\"e\"><v>#DIV/0!</v></c></row><row><c><v>3</v></c></row>",
                          "<si><t>nultý</t></si><si><t>prv</t><rPh><t>fonetika</t></rPh><t>ní</t></si>"));
    const Workbook book = ReadWorkbook(folder / "ruční.xlsx");
    ASSERT_EQ(book.sheets.size(), 1u);
    const persistence::Sheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.At({1, 0}), Text("první")) << "rich runs join, reading aids do not";
    EXPECT_EQ(sheet.At({1, 1}), Text("rozdělené "));
    EXPECT_EQ(sheet.At({1, 2}).kind, Cell::Kind::Boolean);
    EXPECT_EQ(sheet.At({1, 2}).number, 0.0);
    EXPECT_EQ(sheet.At({1, 3}), Number(1500));
    Cell joined = Text("xx");
    // The file stores a formula without the equals sign and with the ampersand escaped; the cell
    // holds it with the sign and unescaped.
    joined.formula = "=A2&A2";
    EXPECT_EQ(sheet.At({1, 4}), joined) << "a formula keeps its text and its computed value";
    EXPECT_EQ(sheet.At({1, 5}), Text("#DIV/0!"));
    EXPECT_EQ(sheet.At({2, 0}), Number(3)) << "a row without a number follows the one before";
}

TEST(WorkbookFile, BrokenFilesAreRefused)
{
    testsupport::TempFolder folder;
    Workbook workbook;
    workbook.sheets.resize(1);
    workbook.sheets[0].name = "List1";
    workbook.sheets[0].Edit({0, 0}) = Text(std::string(5000, 'x'));
    persistence::WriteWorkbook(workbook, folder / "dobrý.xlsx");
    const std::string good = testsupport::ReadBytes(folder / "dobrý.xlsx");

    // A zip container has its directory at the end, so the first half alone has none.
    testsupport::WriteBytes(folder / "zkrácený.xlsx", good.substr(0, good.size() / 2));
    testsupport::WriteBytes(folder / "text.xlsx", "Toto není sešit.");
    testsupport::WriteBytes(folder / "prázdný.xlsx", "");
    // Only the claimed size changes, to just under 4 GiB. It stays below 0xFFFFFFFF, which zip
    // reserves for sizes kept in a zip64 field.
    testsupport::WriteBytes(folder / "obrovský.xlsx", PatchCentralDirectory(good, kUncompressedSizeField, 0xFFFFFFF0));
    WriteZip(folder / "bez sešitu.xlsx", {{"readme.txt", "nic"}});
    // The row is never closed, so the sheetData end tag that MinimalParts adds makes the XML
    // malformed.
    WriteZip(folder / "špatné XML.xlsx", MinimalParts("<row><c><v>1</v></row>"));
    // Index 5 points past a table of one string.
    WriteZip(folder / "chybný řetězec.xlsx", MinimalParts("<row><c t=\"s\"><v>5</v></c></row>", "<si><t>a</t></si>"));
    WriteZip(folder / "mimo list.xlsx", MinimalParts("<row><c r=\"XFE1\"><v>1</v></c></row>"));
    // The first name was never written: a missing file has to give the same kind of error as a
    // damaged one.
    for (const char* name : {"chybí.xlsx", "zkrácený.xlsx", "text.xlsx", "prázdný.xlsx", "obrovský.xlsx",
                             "bez sešitu.xlsx", "špatné XML.xlsx", "chybný řetězec.xlsx", "mimo list.xlsx"})
        EXPECT_THROW(ReadWorkbook(folder / name), WorkbookError) << name;
}

TEST(WorkbookFile, TheLimitsHoldWhateverTheFileClaims)
{
    testsupport::TempFolder folder;
    std::string cells;
    for (int i = 0; i < 50; ++i)
        cells += "<c><v>" + std::to_string(i) + "</v></c>";
    WriteZip(folder / "mnoho.xlsx", MinimalParts("<row>" + cells + "</row>"));
    // This file must read under the default limits, or the refusals below would prove nothing
    // about the limits.
    EXPECT_NO_THROW(ReadWorkbook(folder / "mnoho.xlsx"));

    WorkbookLimits fewCells;
    // One below the 50 cells in the file, so the limit is tested right at its edge.
    fewCells.maxCells = 49;
    EXPECT_THROW(ReadWorkbook(folder / "mnoho.xlsx", fewCells), WorkbookError);
    WorkbookLimits fewEntries;
    // The container has four parts, as no shared strings were given.
    fewEntries.maxEntries = 2;
    EXPECT_THROW(ReadWorkbook(folder / "mnoho.xlsx", fewEntries), WorkbookError);

    // A part that claims less than it holds is not read past its claim, and the damage shows.
    WorkbookLimits smallParts;
    // The sheet's XML is over 700 bytes, so it exceeds this limit, but every part will claim 10
    // bytes and so pass a check of the claim alone. The error then has to come from the claim not
    // matching the data.
    smallParts.maxEntrySize = 400;
    const std::string lying =
        PatchCentralDirectory(testsupport::ReadBytes(folder / "mnoho.xlsx"), kUncompressedSizeField, 10);
    testsupport::WriteBytes(folder / "lže.xlsx", lying);
    EXPECT_THROW(ReadWorkbook(folder / "lže.xlsx", smallParts), WorkbookError);
}
