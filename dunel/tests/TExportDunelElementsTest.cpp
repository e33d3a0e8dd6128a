/*
 * Runs the export of areas with attribute tables and reads the tables back with command-line tools
 * for DBF files, so that the result is judged by software other than the exporter. A test builds a
 * model, writes field templates into a control folder, sets up the tool and calls DoIt; then it
 * looks at the tables, the error code and the protocol. An area's kind picks its table, so kind 1
 * uses the template P0001.CRT and fills P0001.DBF. Values can come from the element, from dynamic
 * properties, from a transfer script or from the table of the block the element was registered
 * with.
 */
#include "dunel/TExportDunelElements.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TExportElements.h"
#include "dunel/TExportToDunel.h"
#include "testsupport/dunel/DunelModelBuilder.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "space/TDynamicProperties.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using dunel::test::At;
using dunel::test::Model;
using dunel::test::NewRing;

namespace {

// Error output is merged into the text returned, so a failing command shows its message in the
// test report. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value.
std::string Shell(const std::string& command)
{
    int status = 0;
    std::string output = dunel::test::RunCommand(command + " 2>&1", status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

/// The records of a table as dbfdump prints them: each record's fields by name, values without outer blanks
/// ("(NULL)" for an empty one).
std::vector<std::map<std::string, std::string>> Dump(const std::string& path)
{
    // With -m the tool prints one field to a line, which the loop below relies on. The single
    // quotes let the path hold blanks.
    std::istringstream lines(Shell("dbfdump -m '" + path + "'"));
    std::vector<std::map<std::string, std::string>> records;
    for (std::string line; std::getline(lines, line);)
    {
        // This line opens a new record; the field lines after it go into the last map.
        if (line.rfind("Record:", 0) == 0)
        {
            records.emplace_back();
            continue;
        }
        const auto colon = line.find(':');
        // Lines without a colon, and those ahead of the first record, carry no field of a record.
        if (colon == std::string::npos || records.empty())
            continue;
        std::string value = line.substr(colon + 1);
        // For a value of nothing but blanks the search gives npos and erase clears the whole
        // string; the next line then gets npos + 1, which is 0, and erases nothing more.
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        records.back()[line.substr(0, colon)] = value;
    }
    return records;
}

/// A rectangle area of `width` × `height` m as one closed line, anticlockwise.
TDunelAreaElement* RectangleArea(Model& model, double u, double width, double height, std::int32_t druh)
{
    // The fifth point repeats the first, which closes the ring. Tests move `u` by 20 so that
    // rectangles 10 wide lie apart.
    auto* ring = model.Line(At({{u, 0}, {u + width, 0}, {u + width, height}, {u, height}, {u, 0}}));
    return model.Area(NewRing({{ring, true}}), druh);
}

struct Templates
{
    // The parameter hides the member of the same name, so the body needs `this->dir` to create the
    // control folder and not its parent.
    explicit Templates(const std::string& dir) : dir(dir + "/ctrl") { std::filesystem::create_directories(this->dir); }
    // The temporary stream closes with the statement, so the template is on disk before a tool
    // looks for it.
    void Write(const std::string& name, const std::string& fields) const { std::ofstream(dir + "/" + name) << fields; }
    std::string dir;
};

// One field to a line: name, type, width and decimal places.
constexpr const char* kAllFields = "CISLO N 8 0\nDRUH N 4 0\nNAZEV C 20 0\nX N 12 2\nY N 12 2\nDELKA N 10 2\n"
                                   "PLOCHA N 10 2\n";

kernel::ElementPtr<TExportAreasToDunel> ExportWithAttributes(Model& model, const std::string& block,
                                                             const Templates& templates)
{
    // The tool is set up but not run, so a test can add options before DoIt. It gets plain
    // pointers into the model, which therefore has to outlive it.
    auto tool = kernel::MakeElement<TExportAreasToDunel>();
    tool->SetInput(model.areas.get());
    tool->SetLines(model.lines.get());
    tool->SetBlockName(block);
    tool->SetControlDir(templates.dir);
    tool->SetExportDBF(true);
    return tool;
}

} // namespace

DUNEL_READER_TEST(TExportDunelElements, OneKindForAllPutsEveryRecordInItsTableAndKeepsTheOwnKinds)
{
    Model model;
    RectangleArea(model, 0, 10, 10, 1);
    RectangleArea(model, 20, 10, 10, 2);
    Templates templates(Dir());
    templates.Write("P0005.CRT", kAllFields);
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    // One kind for all chooses the table, not the DRUH value: both records go to P0005.DBF and
    // still say 1 and 2. A template for kind 5 is enough.
    tool->SetJedenDruh(5);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_FALSE(std::filesystem::exists(Dir() + "/BLK/P0001.DBF"));
    const auto records = Dump(Dir() + "/BLK/P0005.DBF");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("CISLO"), "1");
    EXPECT_EQ(records[0].at("DRUH"), "1");
    EXPECT_EQ(records[1].at("DRUH"), "2");
}

DUNEL_READER_TEST(TExportDunelElements, EachKindHasItsWorkerAndATableWithTheTemplatesFields)
{
    Model model;
    RectangleArea(model, 0, 10, 10, 1);
    RectangleArea(model, 20, 10, 10, 2);
    // Kind 1 comes back after kind 2, so its table must take a second record after another table
    // has been started.
    RectangleArea(model, 40, 10, 10, 1);
    Templates templates(Dir());
    templates.Write("P0001.CRT", kAllFields);
    // Lacks DELKA and NAZEV and adds PORAST, so each table must follow its own template and not a
    // common list of fields.
    templates.Write("P0002.CRT", "CISLO N 8 0\nDRUH N 4 0\nX N 12 2\nY N 12 2\nPLOCHA N 10 2\nPORAST C 10 0\n");
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    ASSERT_NE(tool->WorkerNamed("P0001"), nullptr);
    ASSERT_NE(tool->WorkerNamed("P0002"), nullptr);
    EXPECT_EQ(tool->WorkerNamed("P0001")->GetDBFName(), Dir() + "/BLK/P0001.DBF");
    const auto first = Dump(Dir() + "/BLK/P0001.DBF");
    ASSERT_EQ(first.size(), 2u);
    // The block's axes are the model's negated and swapped.
    const std::map<std::string, std::string> expected{{"CISLO", "1"},      {"DRUH", "1"},      {"NAZEV", "(NULL)"},
                                                      {"X", "1100200.00"}, {"Y", "600200.00"}, {"DELKA", "40.00"},
                                                      {"PLOCHA", "100.00"}};
    // The whole map is compared, so a field too many fails as well. A square with a side of 10
    // gives a boundary of 40 and an area of 100.
    EXPECT_EQ(first[0], expected);
    // The number is the area's place in the block, not in its table, so the second record here is
    // number 3.
    EXPECT_EQ(first[1].at("CISLO"), "3");
    const auto second = Dump(Dir() + "/BLK/P0002.DBF");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].at("CISLO"), "2"); // no DELKA field, the others filled
    EXPECT_EQ(second[0].at("PLOCHA"), "100.00");
    // A second tool reads the table's structure, which shows the fields even where they hold no
    // value.
    const std::string info = Shell("ogrinfo -so -al '" + Dir() + "/BLK/P0002.DBF'");
    for (const char* field : {"CISLO:", "DRUH:", "X:", "Y:", "PLOCHA:", "PORAST:"})
        EXPECT_NE(info.find(field), std::string::npos) << field << "\n" << info;
}

DUNEL_READER_TEST(TExportDBFClass, GivesTheAreaInHectaresRoundedToTheDigitsAsked)
{
    Model model;
    RectangleArea(model, 0, 123.456, 100, 1); // 12,345.6 m²
    Templates templates(Dir());
    templates.Write("P0001.CRT", "CISLO N 8 0\nPLOCHA N 10 4\n");
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    tool->SetPlochyVHa(true);
    // Rounding to -2 digits means whole hundreds of square metres and comes before the change of
    // unit: 12345.6 becomes 12300, which is 1.23 ha. Rounding the 1.23456 ha to hundreds would
    // leave zero.
    tool->SetRoundArea(-2);
    tool->DoIt();
    const auto records = Dump(Dir() + "/BLK/P0001.DBF");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("PLOCHA"), "1.2300");
}

DUNEL_READER_TEST(TExportDBFClass, DynamicValuesAloneFillTheRecordWithoutTheTransferScript)
{
    Model model;
    RectangleArea(model, 0, 10, 10, 1);
    Templates templates(Dir());
    templates.Write("P0001.CRT", "CISLO N 8 0\nNAZEV C 20 0\nPORAST C 10 0\n");
    // A script whose "*" pair would put the element's name into PORAST: it is not loaded.
    templates.Write("P0001.TDS", "*Name PORAST\n");
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    // Setting a dynamic value is enough to turn the script off; the template and the script on
    // disk stay the same for both runs.
    tool->GetDynamicProps()->SetPropertyStringByName("NAZEV", "Buk");
    tool->DoIt();
    const auto alone = Dump(Dir() + "/BLK/P0001.DBF");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].at("NAZEV"), "Buk");
    EXPECT_EQ(alone[0].at("PORAST"), "(NULL)");

    // The assignment frees the first tool. The second run has a folder of its own, so nothing in
    // its table can come from the first.
    tool = ExportWithAttributes(model, Dir() + "/BLK2", templates);
    tool->GetDynamicProps()->SetPropertyStringByName("NAZEV", "Buk");
    // Brings the script back beside the dynamic values, so NAZEV and PORAST are each filled from a
    // different source.
    tool->SetBothSources(true);
    tool->DoIt();
    const auto both = Dump(Dir() + "/BLK2/P0001.DBF");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].at("NAZEV"), "Buk");
    EXPECT_NE(both[0].at("PORAST"), "(NULL)"); // the script's "*" pair wrote the element's name
}

DUNEL_READER_TEST(TExportDBFClass, AKindTableThatCannotBeMadeIsReportedOnceAndEndsWithError)
{
    Model model;
    // No template is written for kind 7, which is what stops its table from being made.
    RectangleArea(model, 0, 10, 10, 7);
    RectangleArea(model, 20, 10, 10, 7);
    Templates templates(Dir());
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    const auto protocol = Protocol();
    // Two areas need the missing table, but it is reported once, in a line that names both the
    // table and the template.
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_NE(protocol[0].find("P0007.DBF"), std::string::npos);
    EXPECT_NE(protocol[0].find("P0007.CRT"), std::string::npos);
    // The block itself is written whole.
    EXPECT_EQ(dunel::test::ReadBytes(Dir() + "/BLK/TN.ARE").size(), 3u * 71u);
}

DUNEL_READER_TEST(TExpBlockName, ComposesTheFolderOfABlock)
{
    auto name = kernel::MakeElement<TExpBlockName>();
    name->SetBlockDir("/data/export");
    name->SetBlockName("0123");
    EXPECT_EQ(name->GetFullBlockName(), "/data/export/0123.BLK");
    // A trailing slash on the folder must not be doubled in the result.
    name->SetBlockDir("/data/export/");
    EXPECT_EQ(name->GetFullBlockName(), "/data/export/0123.BLK");
}

DUNEL_READER_TEST(TExportDBFClass, CopiesTheSourceRecordAndReportsOneThatIsMissing)
{
    const std::string source = Dir() + "/SRC";
    std::filesystem::create_directories(source);
    // dbfcreate makes p0001.dbf here, and the move gives it the uppercase name under which the
    // export looks for a kind table. The record is number 99 with the name Jedle.
    Shell("dbfcreate '" + source + "/p0001' -n CISLO 8 0 -s NAZEV 20 && dbfadd '" + source +
          "/p0001.dbf' 99 Jedle && mv '" + source + "/p0001.dbf' '" + source + "/P0001.DBF'");
    Model model;
    auto* found = RectangleArea(model, 0, 10, 10, 1);
    auto* missing = RectangleArea(model, 20, 10, 10, 1);
    // Cislo is the key into the source table: 99 is there and 7 is not.
    found->SetCislo(99);
    missing->SetCislo(7);
    TBlockRegister* sourceRegister = dunel::FindBlockRegister(source);
    ASSERT_NE(sourceRegister, nullptr);
    // Registering ties the element to the block it came from, and through it to the table its
    // attributes are copied from.
    sourceRegister->RegisterObject(found);
    sourceRegister->RegisterObject(missing);
    Templates templates(Dir());
    templates.Write("P0001.CRT", "CISLO N 8 0\nNAZEV C 20 0\n");
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    tool->DoIt();
    const auto records = Dump(Dir() + "/BLK/P0001.DBF");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("NAZEV"), "Jedle");
    // The new table carries the number in the new block, 2, while the protocol line below names
    // the source number 7 that was looked for.
    EXPECT_EQ(records[1].at("CISLO"), "2"); // appended without the source's fields
    EXPECT_EQ(records[1].at("NAZEV"), "(NULL)");
    const auto protocol = Protocol();
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_EQ(protocol[0], "Není nalezen záznam c.7\r\n" + source + "/P0001.DBF");
    // The record is written, but a missing source still ends the run with an error.
    EXPECT_EQ(tool->GetError(), 1);
}

namespace {

/// The files of a folder whose names hold ".part": what a temporary table left behind.
std::vector<std::string> PartFiles(const std::string& folder)
{
    // Gives bare file names, not paths, so the result can be compared with a plain list; a
    // finished export should leave it empty.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".part") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

} // namespace

DUNEL_READER_TEST(TExportDBFClass, AnExportBrokenOffLeavesTheKindTableAsItWas)
{
    Model model;
    auto* first = RectangleArea(model, 0, 10, 10, 1);
    RectangleArea(model, 20, 10, 10, 1);
    Templates templates(Dir());
    templates.Write("P0001.CRT", kAllFields);
    const std::string block = Dir() + "/BLK";
    // The tool is a temporary, freed when the statement ends, so the table is complete and closed
    // before it is dumped.
    ExportWithAttributes(model, block, templates)->DoIt();
    ASSERT_EQ(Dump(block + "/P0001.DBF").size(), 2u);
    EXPECT_TRUE(PartFiles(block).empty());

    // A second export that writes one record and ends before its block is put in place.
    auto broken = ExportWithAttributes(model, block, templates);
    // Called directly in place of DoIt, so the record is written but the closing step that puts
    // the files in place never runs.
    broken->ExportObject(first);
    EXPECT_EQ(PartFiles(block), (std::vector<std::string>{"P0001.part.DBF"}));
    EXPECT_EQ(Dump(block + "/P0001.DBF").size(), 2u) << "the kind table is untouched while the export runs";
    // Freeing the unfinished tool has to remove its temporary table and leave the two old records
    // alone.
    broken.reset();
    EXPECT_TRUE(PartFiles(block).empty());
    EXPECT_EQ(Dump(block + "/P0001.DBF").size(), 2u);
    // Giving up an export is not a failure to report.
    EXPECT_TRUE(Protocol().empty());
}

DUNEL_READER_TEST(TExportDBFClass, ABlockExportedIntoItselfKeepsItsAttributes)
{
    // The kind table is its own source: it must be read before the new one takes its place.
    const std::string block = Dir() + "/BLK";
    std::filesystem::create_directories(block);
    // Fills the table in the very folder that the export will write to, with records 1 and 2 that
    // the areas below match by Cislo.
    Shell("dbfcreate '" + block + "/p0001' -n CISLO 8 0 -s NAZEV 20 && dbfadd '" + block +
          "/p0001.dbf' 1 Jedle && dbfadd '" + block + "/p0001.dbf' 2 Buk && mv '" + block + "/p0001.dbf' '" + block +
          "/P0001.DBF'");
    Model model;
    auto* fir = RectangleArea(model, 0, 10, 10, 1);
    auto* beech = RectangleArea(model, 20, 10, 10, 1);
    fir->SetCislo(1);
    beech->SetCislo(2);
    TBlockRegister* blockRegister = dunel::FindBlockRegister(block);
    ASSERT_NE(blockRegister, nullptr);
    // Source and target are now the same block. Were the table emptied at the start of the run,
    // both names would be lost.
    blockRegister->RegisterObject(fir);
    blockRegister->RegisterObject(beech);
    Templates templates(Dir());
    templates.Write("P0001.CRT", "CISLO N 8 0\nNAZEV C 20 0\n");
    auto tool = ExportWithAttributes(model, block, templates);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    const auto records = Dump(block + "/P0001.DBF");
    ASSERT_EQ(records.size(), 2u);
    // Names that are still there show that the old table could be read until the new one was
    // complete.
    EXPECT_EQ(records[0].at("NAZEV"), "Jedle");
    EXPECT_EQ(records[1].at("NAZEV"), "Buk");
    EXPECT_TRUE(PartFiles(block).empty());
}

// A name looked up for a code its list lacks shows a marker on screen ("*zz1*7"); the kind table takes an empty
// value instead, and the export ends with one warning and a protocol line that count the values left empty by
// field, so the user knows which codes to add to the lists. Error stays 0: every record is written.
DUNEL_READER_TEST(TExportDBFClass, LookUpMarkersAreWrittenEmptyAndCountedByField)
{
    Model model;
    // Here the whole name is a marker; the third area has one after other text, and in both cases
    // the entire value is left empty.
    RectangleArea(model, 0, 10, 10, 1)->SetName("*zz1*7");
    RectangleArea(model, 20, 10, 10, 1)->SetName("Obec Brod");
    RectangleArea(model, 40, 10, 10, 1)->SetName("i2*zz3*15");
    Templates templates(Dir());
    templates.Write("P0001.CRT", "CISLO N 8 0\nPORAST C 20 0\n");
    // The script's pair copies the element's name into PORAST, which is how a marker reaches the
    // table at all.
    templates.Write("P0001.TDS", "*Name PORAST\n");
    auto tool = ExportWithAttributes(model, Dir() + "/BLK", templates);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    const auto records = Dump(Dir() + "/BLK/P0001.DBF");
    ASSERT_EQ(records.size(), 3u);
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.at("PORAST"));
    // Sorting makes the check independent of record order; the bracket of "(NULL)" sorts ahead of
    // the letters.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"(NULL)", "(NULL)", "Obec Brod"}));
    // One field of one table lost two values, so the total and the count for P0001.PORAST are both
    // 2.
    const std::string said = "V tabulkách bloku " + Dir() +
                             "/BLK zůstalo prázdných 2 hodnot, jejichž kód se v "
                             "číselníku nenašel (P0001.PORAST 2×).";
    EXPECT_EQ(Notifier().Texts(), std::vector<std::string>{said});
    const auto protocol = Protocol();
    // Searched for and not compared as a whole, since the protocol may hold other lines.
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), said), protocol.end()) << ::testing::PrintToString(protocol);

    // The next export of whole names says nothing: the count is the run's own.
    RectangleArea(model, 60, 10, 10, 1);
    auto again = ExportWithAttributes(model, Dir() + "/BLK2", templates);
    // Indices 0 and 2 are the first and third areas, the two that carried markers.
    model.areas->Get(0)->SetName("Les");
    model.areas->Get(2)->SetName("Les");
    again->DoIt();
    // One text is still the warning of the first run; a second would mean that this run had warned
    // too.
    EXPECT_EQ(Notifier().Texts().size(), 1u) << ::testing::PrintToString(Notifier().Texts());
}
