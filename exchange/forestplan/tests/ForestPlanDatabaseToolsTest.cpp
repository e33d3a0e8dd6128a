/*
 * Runs the forest plan database tools against table sets and files built in temporary folders, and
 * checks what they leave on disk, which messages they show and which error number they give. A
 * test fills the builders with rows, writes them out, sets a tool's folders through its
 * properties, calls DoIt and then reads the result back. Reading goes through the program's own
 * tables, through pxlib or through command-line dbf tools, so a wrong file is not hidden by the
 * code that wrote it. The fixture swaps process-wide state (environment variables, installed
 * dialogs, installed services) before each test and puts it back afterwards. Rows have to be added
 * to a builder before it is written, since the tools see only the files.
 */
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/RuleSets.h"
#include "forest/model/SetFiles.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/Zdroje.h"
#include "kernel/PathHelpers.h"
#include "platform/CancelRequest.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Table.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/forest/Rur97SetBuilder.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using platform::db::FieldDef;
using platform::db::FieldType;

/**
 * The tools on folders of a test's own: the configuration (zoz.ini) and per-user data in temporary folders, the
 * data sources' services reading code lists from the program folder of the test's Rur98 sets, a recording
 * notifier and main tool.
 */
class DatabaseToolsFixture : public ::testing::Test
{
protected:
    // Both variables are read before they are overwritten, and each Install call hands back what
    // was installed before, so that TearDown can restore all four. The switches are refreshed
    // last, once the variables point into the test's folder.
    void SetUp() override
    {
        ForestPlan_Initialize();
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        // The services are given the program folder of the source builder, so the code lists they
        // read are the ones WriteSource puts on disk later in the test.
        m_previousServices =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(source.Program()));
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        // Undoes SetUp. The switches are refreshed only after both variables have their former
        // values, the same order as in SetUp; refreshed earlier, they would still be taken with
        // the test's folders in force.
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        // RozvinoutMZD returns a reference to a flag that outlives the test, and opening a Rur98
        // set leaves it true. Without the reset, the test that expects false after a failed
        // opening would depend on which tests ran before it.
        forestplan::RozvinoutMZD() = false;
    }


    /// The rows of a table of a set, read through a data module of its own.
    static std::map<std::string, int> RowCounts(testsupport::Rur98SetBuilder& set,
                                                const std::vector<std::string>& tables)
    {
        std::map<std::string, int> counts;
        for (const std::string& name : tables)
        {
            platform::db::Session session;
            // The set's tables are opened with a password, which the session has to know before
            // Open. Each table gets a session of its own, closed at the end of the loop's pass.
            session.AddPassword(platform::db::Settings().tableSetPassword);
            platform::db::Table table(session);
            table.SetTableName(set.File(name));
            table.Open();
            counts[name] = table.RecordCount();
        }
        return counts;
    }

    /// Writes the source set, with a growth table keyed as the program's is (the builder's code lists have no
    /// keys), which the species read while they are saved.
    void WriteSource()
    {
        // The builder writes first and the growth table is created afterwards in its code list
        // folder. Call this after the last change to the rows of the source, because later changes
        // do not reach the files.
        source.Write();
        platform::db::Table growth;
        growth.SetTableName(source.Ciselnik() + "/RustTab.DB");
        // The second list is the key, made of the first four columns. The single row below is for
        // SM with BONITA 30 and VEK_OD 40 to VEK_DO 100; Z_HR_H and CELKPROD stay unset.
        growth.CreateTable({{"DREVINA", FieldType::ftString, 3},
                            {"BONITA", FieldType::ftInteger},
                            {"VEK_OD", FieldType::ftInteger},
                            {"VEK_DO", FieldType::ftInteger},
                            {"BEZNPRIR", FieldType::ftFloat},
                            {"Z_HR_H", FieldType::ftFloat},
                            {"CELKPROD", FieldType::ftFloat}},
                           {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"});
        growth.Open();
        growth.Append();
        for (const auto& [field, value] : std::map<std::string, std::string>{
                 {"DREVINA", "SM"}, {"BONITA", "30"}, {"VEK_OD", "40"}, {"VEK_DO", "100"}, {"BEZNPRIR", "9"}})
            growth.FieldByName(field).SetAsString(value);
        growth.Post();
        growth.Close();
    }

    /// The messages shown, but for the one about the program's own decision-type table, which a test program's
    /// folder lacks.
    std::vector<std::string> Messages()
    {
        // Builds a new list from the notifier at each call, so two calls around a DoIt can differ.
        // The filter goes by the file name CisDokum.DB in the text, so the remaining messages can
        // be compared exactly.
        std::vector<std::string> texts;
        for (const std::string& text : notifier->Texts())
            if (text.find("CisDokum.DB") == std::string::npos)
                texts.push_back(text);
        return texts;
    }

    // Has to stay the first member: source and target take their paths from it while they are
    // constructed, and members are constructed in the order of declaration. Being first, it is
    // also destroyed last, after the builders.
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder source{folder / "zdroj"};
    testsupport::Rur98SetBuilder target{folder / "cil"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;

private:
    // The values found by SetUp. They are optional, so that a variable that was not set can be
    // told from one set to an empty text.
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    // The fixture owns the earlier dialogs and services while the test's own are installed;
    // TearDown moves them back.
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

// The tables whose row counts are compared before and after a conversion. The Rur97 test also
// checks BEZLESI, JINE_POZ and OST_POZ, which are not in this list, by reading their columns.
const std::vector<std::string> kDataTables = {"LHC", "ODDELENI", "DILEC", "POROST", "PS", "ETAZ", "DREVINA"};

// --- TCreateLesniCelek ---

using TCreateLesniCelek = DatabaseToolsFixture;

TEST_F(TCreateLesniCelek, FolderWithoutPlanDataShowsTheMessageAndLeavesOutputNil)
{
    fs::create_directories(folder / "prazdny");
    // The leading :: is needed. Inside this namespace the plain name is the alias of the fixture,
    // which hides the tool class of the same name.
    auto tool = kernel::MakeElement<::TCreateLesniCelek>();
    // Property 0 is Directory, so this takes the path by number where the later tests call
    // SetDirectory.
    tool->SetPropertyNumber(0, folder / "prazdny");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"V adresáři \"" + (folder / "prazdny") + "\" nejsou data LHP."});
    EXPECT_FALSE(forestplan::RozvinoutMZD());
}

TEST_F(TCreateLesniCelek, Rur98SetOpensWithHeaderFirstCompartmentAndEmptiedMzdRules)
{
    testsupport::GenerateRur98Unit(source);
    WriteSource();
    auto tool = kernel::MakeElement<::TCreateLesniCelek>();
    tool->SetDirectory(source.Data());
    tool->DoIt();
    // The dynamic_cast gives null for an output of another type as well as for no output, so the
    // assertion that follows covers both cases before the unit is used.
    kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(tool->GetOutput()));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetZdroj(), ::TLesniCelek::kRur98);
    EXPECT_EQ(unit->GetLHC()->GetLHC_NAZ(), "Generovany celek");
    // An assertion, not an expectation, because the next line dereferences the compartment.
    ASSERT_NE(unit->GetLHC()->AktualniOddeleniVzdy(), nullptr);
    EXPECT_EQ(unit->GetLHC()->AktualniOddeleniVzdy()->GetODD(), 1);
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 2U);
    // The rules list is expected to be emptied and the flag below to be set together: both are
    // results of a successful opening, while the failed opening above leaves the flag false.
    EXPECT_EQ(unit->GetCiselMevra()->GetMZDHospSoub()->ElementsCount(), 0);
    EXPECT_TRUE(forestplan::RozvinoutMZD());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

/// The numbers of a unit's management sets, in order.
std::vector<int> ManagementSetNumbers(::TLesniCelek& unit)
{
    // Returns an empty list when the unit has no management sets object, so a comparison with
    // expected numbers fails instead of crashing. The cast relies on the container holding TCisHs
    // elements only.
    std::vector<int> numbers;
    TCisHsMN* sets = unit.GetCiselMevra()->GetCisHs();
    for (int i = 0; sets && i < sets->ElementsCount(); ++i)
        numbers.push_back(static_cast<TCisHs*>(sets->Get(i))->GetCISLO_HS());
    return numbers;
}

// Covers both origins of the management sets with the same source: first the set's own table, then
// a file saved in the plan folder, which takes precedence. The order matters, since the file stays
// on disk once it is written.
TEST_F(TCreateLesniCelek, ASetsManagementSetsAreItsTablesUnlessThePlanFolderHasAFileOfThem)
{
    testsupport::GenerateRur98Unit(source);
    // A reference into the builder, so the two assignments below change the row that WriteSource
    // then saves. The assertion guards the assumption that the generated table begins with set 11.
    testsupport::Rur98Row& first = source.Rows("TAB_HS").front();
    ASSERT_EQ(first.at("CISLO_HS"), "11");
    first["OBMYTI"] = "100";
    first["OBN_DOBA"] = "20";
    WriteSource();
    // Makes a new tool at each call, so the second opening looks at the plan folder afresh and
    // finds the file saved in between. The tool ends with the lambda, while the returned unit
    // lives on in the caller.
    const auto open = [&] {
        auto tool = kernel::MakeElement<::TCreateLesniCelek>();
        tool->SetDirectory(source.Data());
        tool->DoIt();
        return kernel::ElementPtr<::TLesniCelek>(dynamic_cast<::TLesniCelek*>(tool->GetOutput()));
    };
    {
        SCOPED_TRACE("no file of management sets in the plan folder: the set's own");
        auto unit = open();
        ASSERT_TRUE(unit);
        EXPECT_EQ(ManagementSetNumbers(*unit), (std::vector<int>{11, 21, 31}));
        // A storey's proposal now comes from the set's own rotation and regeneration periods.
        EXPECT_EQ(unit->GetCiselMevra()->ZasahDleHS(11, 120).substr(0, 1), "t");
        // Set 99 is not among 11, 21 and 31, so the proposal is the text for a missing set. Set 11
        // is found, and its answer at 120, which is above the OBMYTI of 100 given earlier, begins
        // with "t".
        EXPECT_EQ(unit->GetCiselMevra()->ZasahDleHS(99, 120), "neni soubor");
    }
    {
        SCOPED_TRACE("the plan folder's file: its sets, the table only fills an empty one");
        auto file = kernel::MakeElement<TCisHsMN>();
        // Created as a plain pointer because it is handed over to the container by AddElement just
        // below.
        auto* set = kernel::NewElement<TCisHs>();
        set->SetCISLO_HS(52);
        file->AddElement(set);
        forest::UlozObjektovySoubor(file.get(), source.Phs() + "/CisHsPhs.Mev", 0);
        mainTool.Pump();
        auto unit = open();
        ASSERT_TRUE(unit);
        // Only 52 is expected. Had the table been merged into the sets of the file, 11, 21 and 31
        // would appear here too.
        EXPECT_EQ(ManagementSetNumbers(*unit), std::vector<int>{52});
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Checks the progress reports by their codes: the first is 10, the last is 13, and records with
// code 14 carry the texts. The texts are searched for one known line, so other lines may come
// before or after it.
TEST_F(TCreateLesniCelek, TheUnitsProgressTextsReachTheProgressMonitorWhileItLoads)
{
    testsupport::GenerateRur98Unit(source);
    WriteSource();
    auto tool = kernel::MakeElement<::TCreateLesniCelek>();
    tool->SetDirectory(source.Data());
    tool->DoIt();
    kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(tool->GetOutput()));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetPrvekPrubehu(), nullptr) << "the control is the tool's while it runs only";
    // The records are read only after Pump, so that messages still waiting for the main tool are
    // among them.
    mainTool.Pump();
    std::vector<std::string> texts;
    for (const auto& record : mainTool->Records())
        if (record.code == 14)
            texts.push_back(record.text);
    EXPECT_EQ(mainTool->ProgressCodes().front(), 10);
    EXPECT_EQ(mainTool->ProgressCodes().back(), 13);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Z taxu 98 načteno oddělení 1"), texts.end());
}

// The numbers are what SetPropertyNumber takes, so changing their order would send a folder to the
// wrong property. A number past the last property gives an empty name.
TEST_F(TCreateLesniCelek, NumberedPropertiesAreDirectoryAndRW)
{
    auto tool = kernel::MakeElement<::TCreateLesniCelek>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Directory");
    EXPECT_EQ(tool->NumberToPropertyName(1), "RW");
    EXPECT_EQ(tool->NumberToPropertyName(2), "");
}

// --- TConvertLesniCelek ---

using TConvertLesniCelek = DatabaseToolsFixture;

// Compares row counts first and then contents. Counts alone would not prove that the old unit is
// gone, so the name of the unit and the compartment numbers are read as well.
TEST_F(TConvertLesniCelek, GeneratedUnitIsCopiedCompartmentByCompartmentIntoTheTargetSet)
{
    // Keeps the number of rows generated for each table; these are the expected counts of the
    // copy.
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(source);
    WriteSource();
    // The target holds a unit of its own, which the copy replaces.
    target.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "999"}, {"LHC_NAZ", "Stary"}});
    // Compartment 77 does not occur in the generated unit, which has 1 and 2. If the tool added to
    // the target instead of replacing its rows, 77 would show up in the list at the end.
    target.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "77"}});
    target.Write();

    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    // Property 0 is the folder read from and property 1 the folder written to; swapped, the
    // conversion would run the other way.
    tool->SetPropertyNumber(0, source.Data());
    tool->SetPropertyNumber(1, target.Data());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});

    const std::map<std::string, int> copied = RowCounts(target, kDataTables);
    for (const std::string& table : kDataTables)
        EXPECT_EQ(copied.at(table), counts.rows.at(table)) << table;
    // The source keeps every row.
    EXPECT_EQ(RowCounts(source, kDataTables), copied);

    // Opens the target with the program's own data module, which takes the set's location, not its
    // data folder. FormCreate comes before the first use of its tables.
    forest_sources::TOvr98 module(target.Umisteni());
    module.FormCreate();
    module.TB_LHC.First();
    EXPECT_EQ(module.TB_LHC.FieldByName("LHC_NAZ").AsString(), "Generovany celek");
    std::vector<int> compartments;
    for (module.TB_ODD.First(); !module.TB_ODD.Eof(); module.TB_ODD.Next())
        compartments.push_back(static_cast<int>(module.TB_ODD.FieldByName("ODD").AsInteger()));
    EXPECT_EQ(compartments, (std::vector<int>{1, 2}));
}

/// One column of a saved table as pxlib's own reader decodes it.
std::vector<std::string> PxlibColumn(const std::string& file, const std::string& name)
{
    // Finds the position of the name among the field names and takes the value at that position
    // from each record: a name found third is index 2. An unknown name gives an empty list, which
    // fails a comparison with expected values.
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(file);
    std::vector<std::string> values;
    const auto it = std::find(view.fieldNames.begin(), view.fieldNames.end(), name);
    if (it != view.fieldNames.end())
        for (const auto& record : view.records)
            values.push_back(record[static_cast<std::size_t>(it - view.fieldNames.begin())]);
    return values;
}

TEST_F(TConvertLesniCelek, OldPlanFilesAreConvertedIntoARur98SetAndReadBackWhole)
{
    // Two compartments of a version file: each with sub-compartments a and b, two owners and three groups of
    // three species; the description file is not needed for the copy.
    const fs::path lhp = folder / "lhp";
    fs::create_directories(lhp);
    // The argument 2 is the number of compartments; the row counts expected below follow from it.
    testsupport::ZapisLhp160((lhp / "123456.01V").string(), testsupport::Lhp160Celek(2));
    // The program folder's code lists: the target's data module opens them, and the old unit's species read the
    // growth table from the root's.
    WriteSource();
    target.Write();
    // The root folder is a global, so its value is kept here and put back in the last line of the
    // test. It has to point to the program folder before DoIt, while the old unit is being read.
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = source.Program();

    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(lhp.string());
    tool->SetRUROutputDirectory(target.Data());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // Messages are allowed here, but each must contain the column list of the absent code list;
    // one about anything else fails the test.
    for (const std::string& text : Messages())
        EXPECT_NE(text.find("LHP_OD,LHP_DO,LHC_NAZ"), std::string::npos) << "only the code list's absence: " << text;

    const std::map<std::string, int> rows = RowCounts(target, kDataTables);
    // The counts multiply down the levels: 2 compartments, times 2 sub-compartments is 4, times 2
    // owners is 8. The groups hang on the sub-compartments, not on the owners: 4 times 3 is 12,
    // with one ETAZ row each, and 12 times 3 species is 36.
    EXPECT_EQ(rows.at("ODDELENI"), 2);
    EXPECT_EQ(rows.at("DILEC"), 4);
    EXPECT_EQ(rows.at("POROST"), 8) << "two owners in every sub-compartment";
    EXPECT_EQ(rows.at("PS"), 12);
    EXPECT_EQ(rows.at("ETAZ"), 12);
    EXPECT_EQ(rows.at("DREVINA"), 36);
    EXPECT_EQ(PxlibColumn(target.File("LHC"), "LHC_KOD"), std::vector<std::string>{"123456"});
    EXPECT_EQ(PxlibColumn(target.File("ODDELENI"), "ODD"), (std::vector<std::string>{"1", "2"}));
    const std::vector<std::string> zkratky = PxlibColumn(target.File("DREVINA"), "DR_ZKR");
    // Stops the test on a wrong size, since the message of the next line calls front(). One of the
    // three species in each of the 12 groups is BK, hence 12 of the 36 rows.
    ASSERT_EQ(zkratky.size(), 36u);
    EXPECT_EQ(std::count(zkratky.begin(), zkratky.end(), "BK"), 12) << zkratky.front();

    // The converted set opens again as a unit with every compartment; the LHP160 folder was only read.
    auto create = kernel::MakeElement<::TCreateLesniCelek>();
    create->SetDirectory(target.Data());
    create->DoIt();
    kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(create->GetOutput()));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetZdroj(), ::TLesniCelek::kRur98);
    EXPECT_EQ(unit->GetLHC()->GetLHC_KOD(), 123456);
    EXPECT_EQ(unit->GetLHC()->GetPUVOD_DAT(), "LHP 160");
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 2u);
    // Counts the entries of the old plan folder. One means that the version file is still alone
    // there and the conversion put nothing beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(lhp), fs::directory_iterator()), 1);
    kernel::RootDirectory = previousRoot;
}

// Old plan files whose first compartment holds a value that is no number are not converted: the target keeps its
// unit, and the tool answers an error naming the file, the line and the value.
TEST_F(TConvertLesniCelek, OldPlanFilesWithAValueThatIsNoNumberLeaveTheTargetAsItWas)
{
    const fs::path lhp = folder / "lhp";
    fs::create_directories(lhp);
    std::vector<testsupport::Lhp160Zaznam> records = testsupport::Lhp160Celek(2);
    records[2].Text(24, "x");
    const std::string file = (lhp / "123456.01V").string();
    testsupport::ZapisLhp160(file, records);
    WriteSource();
    // A unit with other numbers than those in the plan file, 999 and 77, so the checks at the end
    // can tell an untouched target from a converted one.
    target.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "999"}, {"LHC_NAZ", "Stary"}});
    target.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "77"}});
    target.Write();
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = source.Program();

    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(lhp.string());
    tool->SetRUROutputDirectory(target.Data());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    ASSERT_FALSE(Messages().empty());
    // The last message is taken because others, such as the one about an absent code list, may
    // come before it. The full text is compared, with the path of the file as it was written.
    EXPECT_EQ(Messages().back(), "Lesní celek nelze načíst, konverze se neprovede. V souboru " + file +
                                     " na řádku 3 v položce D24 není číslo: \"x\"");
    EXPECT_EQ(PxlibColumn(target.File("ODDELENI"), "ODD"), std::vector<std::string>{"77"});
    EXPECT_EQ(PxlibColumn(target.File("LHC"), "LHC_KOD"), std::vector<std::string>{"999"});
    kernel::RootDirectory = previousRoot;
}

TEST_F(TConvertLesniCelek, ARur97SetIsConvertedIntoARur98SetAndReadBackWhole)
{
    // The Rur97 set shares the program folder's code lists with the fixture's source set.
    testsupport::Rur97SetBuilder old{folder / "zdroj"};
    // Both builders write below the same folder. WriteSource comes after old.Write, so its keyed
    // growth table is the one that stands there when the tool runs.
    testsupport::GenerateRur97Unit(old);
    old.Write();
    WriteSource();
    target.Write();
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = source.Program();
    // The Rur97 module asks for its folder (zoz.ini has no MANAGER "NE"): the user confirms the one chosen.
    int questions = 0;
    // The installed answer counts the questions and returns the Rur97 folder. It captures local
    // variables by reference, so the previous one has to be installed again before the test ends.
    forest_sources::DialogAdresare previous =
        forest_sources::InstallDialogAdresare([&](const forest_sources::VolbyAdresare&) {
            ++questions;
            return old.Data();
        });
    // Maps each file name in the Rur97 folder to its size. Comparing two such maps shows a file
    // that was added, removed or resized by the conversion.
    const auto oldFiles = [&] {
        std::map<std::string, std::uintmax_t> sizes;
        for (const auto& entry : fs::directory_iterator(old.Data()))
            sizes[entry.path().filename().string()] = entry.file_size();
        return sizes;
    };
    // Has to be taken after the set is written and before the tool runs; the comparison near the
    // end of the test depends on it.
    const std::map<std::string, std::uintmax_t> before = oldFiles();

    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(old.Data());
    tool->SetRUROutputDirectory(target.Data());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // How often the folder is asked for is left open; what matters is that the question came at
    // least once and the installed answer was used.
    EXPECT_GE(questions, 1);

    const std::map<std::string, int> rows = RowCounts(target, kDataTables);
    EXPECT_EQ(rows.at("ODDELENI"), 2);
    EXPECT_EQ(rows.at("DILEC"), 3) << "two sub-compartments and the dash of the compartment without any";
    EXPECT_EQ(rows.at("POROST"), 4);
    EXPECT_EQ(rows.at("PS"), 2);
    EXPECT_EQ(rows.at("ETAZ"), 2);
    EXPECT_EQ(rows.at("DREVINA"), 2);
    EXPECT_EQ(PxlibColumn(target.File("LHC"), "LHC_KOD"), std::vector<std::string>{"123456"});
    EXPECT_EQ(PxlibColumn(target.File("ODDELENI"), "ODD"), (std::vector<std::string>{"1", "2"}));
    std::vector<std::string> zkratky = PxlibColumn(target.File("DREVINA"), "DR_ZKR");
    // Sorted before the comparison, so the test does not depend on the order in which the species
    // rows were saved.
    std::sort(zkratky.begin(), zkratky.end());
    EXPECT_EQ(zkratky, (std::vector<std::string>{"BK", "SM"}));
    EXPECT_EQ(PxlibColumn(target.File("BEZLESI"), "BZL").size(), 2u);
    EXPECT_EQ(PxlibColumn(target.File("JINE_POZ"), "JP"), std::vector<std::string>{"1"});
    EXPECT_EQ(PxlibColumn(target.File("OST_POZ"), "OST"), std::vector<std::string>{"3"});

    // The converted set opens again as a unit of its own; the Rur97 set was only read.
    auto create = kernel::MakeElement<::TCreateLesniCelek>();
    create->SetDirectory(target.Data());
    create->DoIt();
    kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(create->GetOutput()));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetZdroj(), ::TLesniCelek::kRur98);
    EXPECT_EQ(unit->GetLHC()->GetLHC_KOD(), 123456);
    // The origin is kept in the converted set: "RUR 97" here, where a unit from old plan files has
    // "LHP 160".
    EXPECT_EQ(unit->GetLHC()->GetPUVOD_DAT(), "RUR 97");
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 2u);
    EXPECT_EQ(oldFiles(), before);
    forest_sources::InstallDialogAdresare(std::move(previous));
    kernel::RootDirectory = previousRoot;
}

// The request is made before DoIt, so the tool finds it already waiting when it gets to the
// copying. The target must then keep its own unit, and the user must be told both that the
// conversion was interrupted and that the set is unchanged.
TEST_F(TConvertLesniCelek, AStopAskedForWhileCopyingLeavesTheTargetsUnit)
{
    testsupport::GenerateRur98Unit(source);
    WriteSource();
    target.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "999"}, {"LHC_NAZ", "Stary"}});
    target.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "77"}});
    target.Write();
    const std::map<std::string, int> before = RowCounts(target, kDataTables);

    // The user's Escape in the progress window, before the first compartment is saved.
    platform::RequestCancel();
    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(source.Data());
    tool->SetRUROutputDirectory(target.Data());
    tool->DoIt();
    // The request is process-wide, so it is cleared here; left standing, it could stop the
    // conversion of a later test.
    platform::ClearCancelRequest();
    EXPECT_EQ(tool->GetError(), 1);
    ASSERT_EQ(Messages().size(), 1U);
    EXPECT_NE(Messages()[0].find("převod přerušil uživatel"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("Sada zůstala beze změny."), std::string::npos) << Messages()[0];
    // The target held one LHC row and one ODDELENI row, while the generated unit has more
    // compartments, so a partial or full copy would change these counts.
    EXPECT_EQ(RowCounts(target, kDataTables), before);
}

TEST_F(TConvertLesniCelek, UnitOfOneCompartmentIsSavedOnce)
{
    testsupport::Rur98UnitSize size;
    // One compartment is the edge case in which the first and the last are the same. Saved both as
    // the first and as the last, it would give 2 rows in ODDELENI instead of 1, and twice the ETAZ
    // rows.
    size.compartments = 1;
    size.stands = 2;
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(source, size);
    WriteSource();
    target.Write();
    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(source.Data());
    tool->SetRUROutputDirectory(target.Data());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    const std::map<std::string, int> copied = RowCounts(target, kDataTables);
    EXPECT_EQ(copied.at("ODDELENI"), 1);
    EXPECT_EQ(copied.at("ETAZ"), counts.rows.at("ETAZ"));
}

TEST_F(TConvertLesniCelek, TargetThatIsTheSourceFolderIsRefusedAndNothingIsEmptied)
{
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(source);
    WriteSource();
    const std::map<std::string, int> before = RowCounts(source, kDataTables);
    // The same folder named plainly, with a trailing separator, through "." and "..", and through a link.
    fs::create_directory_symlink(source.Data(), folder / "odkaz");
    // The third form goes up from the data folder and back down, so it relies on that folder being
    // called lhc1. The last is the link made above. All four are different texts for one folder,
    // so comparing the paths as text would miss three of them.
    const std::vector<std::string> sameFolders = {source.Data(), source.Data() + "/", source.Data() + "/./../lhc1",
                                                  folder / "odkaz"};
    for (const std::string& same : sameFolders)
    {
        // The same notifier serves all passes; without clearing, the second pass would find two
        // messages where one is expected.
        notifier->Clear();
        auto tool = kernel::MakeElement<::TConvertLesniCelek>();
        tool->SetRURDirectory(source.Data());
        tool->SetRUROutputDirectory(same);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 1) << same;
        ASSERT_EQ(Messages().size(), 1U) << same;
        // The message repeats the path as it was given, with its separators and dots, not a
        // resolved form.
        EXPECT_EQ(Messages()[0], "Výstupní adresář \"" + same + "\" je zdrojový adresář, konverze se neprovede.");
        EXPECT_EQ(RowCounts(source, kDataTables), before) << same;
    }
    // Ties the counts to the generated rows, so the comparisons above cannot pass merely because
    // the tables were empty from the start.
    EXPECT_EQ(before.at("ODDELENI"), counts.rows.at("ODDELENI"));
}

TEST_F(TConvertLesniCelek, SourceWithoutPlanDataShowsTheMessageAndLeavesTheTarget)
{
    // No unit is generated here: the call only provides the program folder with its code lists.
    // The folder handed to the tool is the empty one created below.
    WriteSource();
    target.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "999"}});
    target.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "77"}});
    target.Write();
    fs::create_directories(folder / "prazdny");
    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(folder / "prazdny");
    tool->SetRUROutputDirectory(target.Data());
    tool->DoIt();
    EXPECT_EQ(Messages(), std::vector<std::string>{"V adresáři \"" + (folder / "prazdny") + "\" nejsou data LHP."});
    // The single row with compartment 77 must still be there, because the source is found to have
    // no data before the target is emptied.
    EXPECT_EQ(RowCounts(target, {"ODDELENI"}).at("ODDELENI"), 1);
}

TEST_F(TConvertLesniCelek, TargetWithoutRur98SetIsRefused)
{
    testsupport::GenerateRur98Unit(source);
    WriteSource();
    fs::create_directories(folder / "nic");
    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    tool->SetRURDirectory(source.Data());
    tool->SetRUROutputDirectory(folder / "nic");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    // The / operator binds tighter than +, so the path is joined before it becomes part of the
    // text. The other messages put parentheses around the same expression only for reading.
    EXPECT_EQ(Messages(), std::vector<std::string>{"V adresáři \"" + folder / "nic" + "\" nejsou tabulky Rur98."});
    // The refusal must come before anything is created, so the folder is still empty.
    EXPECT_TRUE(fs::is_empty(folder / "nic"));
}

TEST_F(TConvertLesniCelek, NumberedPropertiesAreTheTwoFolders)
{
    auto tool = kernel::MakeElement<::TConvertLesniCelek>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "RURDirectory");
    EXPECT_EQ(tool->NumberToPropertyName(1), "RUROutputDirectory");
    EXPECT_EQ(tool->NumberToPropertyName(2), "");
}

// --- TConvert_DB_to_DBF_InDirectory ---

class TConvert_DB_to_DBF_InDirectory : public DatabaseToolsFixture
{
protected:
    /// A Paradox table of the test's own in the folder "db".
    void MakeParadox(const std::string& name, const std::vector<FieldDef>& fields,
                     const std::vector<std::vector<std::string>>& rows)
    {
        // A row may have fewer values than there are fields; the values go in from the left and
        // the fields that remain are left unset. The test of the types uses this for Cas, the last
        // of its 12 fields, by giving 11 values per row.
        fs::create_directories(folder / "db");
        platform::db::Table table;
        table.SetTableName(folder / ("db/" + name));
        table.SetTableType(platform::db::TableType::ttParadox);
        table.CreateTable(fields);
        table.Open();
        for (const auto& row : rows)
        {
            table.Append();
            for (std::size_t i = 0; i < row.size(); ++i)
                table.Fields(static_cast<int>(i)).SetAsString(row[i]);
            table.Post();
        }
        table.Close();
    }

    // Without a second argument the output folder is empty, and the copies are then expected in a
    // DBF subfolder of the converted one. The tool is returned so that the caller can ask for its
    // error.
    kernel::ElementPtr<::TConvert_DB_to_DBF_InDirectory> Convert(const std::string& directory,
                                                                 const std::string& out = {})
    {
        auto tool = kernel::MakeElement<::TConvert_DB_to_DBF_InDirectory>();
        tool->SetPropertyNumber(0, directory);
        tool->SetPropertyNumber(1, out);
        tool->SetComment("Převod");
        tool->DoIt();
        // Done here once for all callers, so that the protocol lines have reached the main tool
        // before a test compares them.
        mainTool.Pump();
        return tool;
    }

    /// dbfdump and ogrinfo read only names ending in ".dbf": a copy is read through a link of that name.
    std::string DbfName(const std::string& file)
    {
        // The link keeps the stem of the copy: DREVINA.DBf is read through cteni-DREVINA.dbf.
        const std::string link = folder / ("cteni-" + fs::path(file).stem().string() + ".dbf");
        // One test reads the same copy with both commands, and create_symlink throws when the link
        // already exists. Removing a link that is not there does no harm.
        fs::remove(link);
        fs::create_symlink(file, link);
        return link;
    }
    std::string Dbfdump(const std::string& file)
    {
        // The copy holds Windows-1250 text, while the expected values in this source are UTF-8, so
        // the output is converted before it is searched. The quotes keep a path with spaces in one
        // piece.
        return testsupport::CommandOutput("dbfdump -h '" + DbfName(file) + "' | iconv -f WINDOWS-1250 -t UTF-8");
    }
    std::string Ogrinfo(const std::string& file, const std::string& options)
    {
        return testsupport::CommandOutput("ogrinfo -ro " + options + " '" + DbfName(file) + "'");
    }
};

TEST_F(TConvert_DB_to_DBF_InDirectory, MissingDirectoryGivesErrorOneAndMakesNothing)
{
    auto tool = Convert(folder / "chybi");
    EXPECT_EQ(tool->GetError(), 1);
    // The output folder would lie inside the missing one, so creating it regardless would bring
    // the missing folder into being.
    EXPECT_FALSE(fs::exists(folder / "chybi"));
    EXPECT_TRUE(Messages().empty());
    auto unnamed = Convert("");
    EXPECT_EQ(unnamed->GetError(), 1);
}

TEST_F(TConvert_DB_to_DBF_InDirectory, FolderWithoutTablesGetsAnEmptyDBFSubfolder)
{
    fs::create_directories(folder / "db");
    // Neither file is a table to convert. The second name only begins its extension with .DB, so
    // the extension has to match as a whole and not by its beginning.
    std::ofstream(folder / "db/poznamka.txt") << "x";
    std::ofstream(folder / "db/stara.DBF") << "x";
    auto tool = Convert(folder / "db");
    EXPECT_EQ(tool->GetError(), 0);
    ASSERT_TRUE(fs::is_directory(folder / "db/DBF"));
    EXPECT_TRUE(fs::is_empty(folder / "db/DBF"));
}

TEST_F(TConvert_DB_to_DBF_InDirectory, TypesValuesAndLongNamesReadBackWithDbfdumpAndOgrinfo)
{
    // Holds one column for each type under test, plus names longer than ten characters, two of
    // which have the same first ten. Accented texts and the negative and zero numbers check the
    // encoding and the number formats.
    MakeParadox("DREVINA.DB",
                {{"Dr_Zkr", FieldType::ftString, 20},
                 {"Pocet", FieldType::ftSmallint},
                 {"Cislo", FieldType::ftInteger},
                 {"Zastoupeni", FieldType::ftFloat},
                 {"Cena", FieldType::ftCurrency},
                 {"Datum", FieldType::ftDate},
                 {"Plati", FieldType::ftBoolean},
                 {"Poznamka", FieldType::ftMemo, 10},
                 {"Rok_zjisteni_zasoby", FieldType::ftInteger},
                 {"N_Zkratka_Dreviny", FieldType::ftString, 30},
                 {"N_Zkratka_Dreviny2", FieldType::ftString, 30},
                 {"Cas", FieldType::ftTime}},
                {{"BK", "12", "123456789", "42.125", "1234.5", "2024-03-15", "True", "Hnědá kůra", "2019", "Buk lesní",
                  "Žluťoučký kůň"},
                 {"SM", "-3", "7", "0.5", "0", "2001-01-02", "False", "", "2020", "Smrk ztepilý", ""}});
    auto tool = Convert(folder / "db");
    EXPECT_EQ(tool->GetError(), 0);
    // The name of a copy is the name of the table with "f" added, so DREVINA.DB becomes
    // DREVINA.DBf with a small last letter.
    const std::string dbf = folder / "db/DBF/DREVINA.DBf";
    ASSERT_TRUE(fs::exists(dbf));

    // The encoding option makes ogrinfo decode the texts as Windows-1250, so accented values can
    // be compared with the literals below.
    const std::string info = Ogrinfo(dbf, "-al -oo ENCODING=CP1250");
    EXPECT_NE(info.find("Feature Count: 2"), std::string::npos) << info;
    // Strings keep their declared width, 20 or 30. Numbers get a fixed one by type: 6 for the
    // small integer, 11 for the integer, and 20 with six decimals for a float or two for a
    // currency.
    for (const char* line : {"Dr_Zkr: String (20.0)", "Pocet: Integer (6.0)", "Cislo: Integer64 (11.0)",
                             "Zastoupeni: Real (20.6)", "Cena: Real (20.2)", "Datum: Date (10.0)",
                             "Rok_zjiste: Integer64 (11.0)", "N_Zkratka_: String (30.0)", "N_Zkratka1: String (30.0)"})
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    // Values come back with the decimals of their column: 42.125 as 42.125000 and 1234.5 as
    // 1234.50.
    for (const char* value :
         {"Dr_Zkr (String) = BK", "Pocet (Integer) = 12", "Cislo (Integer64) = 123456789",
          "Zastoupeni (Real) = 42.125000", "Cena (Real) = 1234.50", "Datum (Date) = 2024/03/15",
          "Rok_zjiste (Integer64) = 2019", "N_Zkratka_ (String) = Buk lesní", "N_Zkratka1 (String) = Žluťoučký kůň",
          "Pocet (Integer) = -3", "Zastoupeni (Real) = 0.500000", "N_Zkratka_ (String) = Smrk ztepilý"})
        EXPECT_NE(info.find(value), std::string::npos) << value << "\n" << info;

    // dbfdump shows neither dates nor memo texts: the memo file is read as Windows-1250 text instead.
    const std::string dump = Dbfdump(dbf);
    for (const char* value : {"Type=L/Double, Title=`Plati'", "Type=M/String, Title=`Poznamka'", "123456789",
                              "42.125000", "1234.50", "Žluťoučký kůň", "Smrk ztepilý"})
        EXPECT_NE(dump.find(value), std::string::npos) << value << "\n" << dump;
    // The memo file also contains zero bytes, which tr removes so that the text can be searched as
    // an ordinary string.
    const std::string memo = testsupport::CommandOutput("iconv -f WINDOWS-1250 -t UTF-8 '" +
                                                        folder / "db/DBF/DREVINA.dbt" + "' | tr -d '\\000'");
    EXPECT_NE(memo.find("Hnědá kůra"), std::string::npos) << memo;

    // Compared whole and in order. The field that is left out is reported first although it is the
    // last in the table; the renamed ones follow in the order of the fields.
    EXPECT_EQ(mainTool->Protocol(), (std::vector<std::string>{
                                        "DREVINA.DB: pole Cas nemá typ, který tabulka dBase pojme; vynecháno",
                                        "DREVINA.DB: pole Rok_zjisteni_zasoby přejmenováno na Rok_zjiste",
                                        "DREVINA.DB: pole N_Zkratka_Dreviny přejmenováno na N_Zkratka_",
                                        "DREVINA.DB: pole N_Zkratka_Dreviny2 přejmenováno na N_Zkratka1",
                                    }));
}

TEST_F(TConvert_DB_to_DBF_InDirectory, GeneratedRur98SetKeepsEveryRowOfEveryTable)
{
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(source);
    WriteSource();
    // A relative output folder is taken from the converted folder and not from the working
    // directory, so the copies land in kopie beside the data folder.
    auto tool = Convert(source.Data(), "../kopie");
    EXPECT_EQ(tool->GetError(), 0);
    const fs::path out = fs::path(source.Data()).parent_path() / "kopie";
    for (const auto& [table, rows] : counts.rows)
    {
        // Builds the expected name from the name of the source file, with "f" added as for a
        // single table.
        const std::string file = (out / (fs::path(source.File(table)).filename().string() + "f")).string();
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string info = Ogrinfo(file, "-so -al");
        // The line break is part of the searched text; without it, an expected count of 2 would
        // also match 20.
        EXPECT_NE(info.find("Feature Count: " + std::to_string(rows) + "\n"), std::string::npos) << table << "\n"
                                                                                                 << info;
    }
    // With an output folder given, the default DBF subfolder must not be made.
    EXPECT_FALSE(fs::exists(fs::path(source.Data()) / "DBF"));
}

TEST_F(TConvert_DB_to_DBF_InDirectory, NumberedPropertiesAreDirectoryAndOutDirectory)
{
    auto tool = kernel::MakeElement<::TConvert_DB_to_DBF_InDirectory>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Directory");
    EXPECT_EQ(tool->NumberToPropertyName(1), "OutDirectory");
    EXPECT_EQ(tool->NumberToPropertyName(2), "");
}

// One case of the table below: the names given, the names expected at the same positions, and a
// label printed when the case fails.
struct NamesRow
{
    const char* name;
    std::vector<std::string> in;
    std::vector<std::string> out;
};

TEST_F(TConvert_DB_to_DBF_InDirectory, FieldNamesAreCutToTenBytesAndNumberedWhereTheyRepeat)
{
    // A name that fits keeps its place even if it comes later: Rok_zjiste stays, so the longer
    // name before it becomes Rok_zjist1. A number replaces as many final characters as it has
    // digits, so of eleven equal names the tenth is Dlouhe_jm9 and the eleventh Dlouhe_j10.
    // Šířka_poro has ten characters but thirteen bytes in UTF-8, so accented letters have to count
    // as one each.
    const NamesRow rows[] = {
        {"short_names_stay", {"ID", "VAZBA", "Dr_Zkr"}, {"ID", "VAZBA", "Dr_Zkr"}},
        {"ten_exactly", {"ABCDEFGHIJ"}, {"ABCDEFGHIJ"}},
        {"cut", {"Rok_zjisteni_zasoby"}, {"Rok_zjiste"}},
        {"repeat_numbered", {"N_Zkratka_Dreviny", "N_Zkratka_Dreviny2"}, {"N_Zkratka_", "N_Zkratka1"}},
        {"kept_name_wins", {"Rok_zjisteni_x", "Rok_zjiste"}, {"Rok_zjist1", "Rok_zjiste"}},
        {"case_ignored", {"abcdefghijkl", "ABCDEFGHIJKM"}, {"abcdefghij", "ABCDEFGHI1"}},
        {"accents_count_once", {"Šířka_porostu"}, {"Šířka_poro"}},
        {"two_digit_number",
         {"Dlouhe_jmeno_a", "Dlouhe_jmeno_b", "Dlouhe_jmeno_c", "Dlouhe_jmeno_d", "Dlouhe_jmeno_e", "Dlouhe_jmeno_f",
          "Dlouhe_jmeno_g", "Dlouhe_jmeno_h", "Dlouhe_jmeno_i", "Dlouhe_jmeno_j", "Dlouhe_jmeno_k"},
         {"Dlouhe_jme", "Dlouhe_jm1", "Dlouhe_jm2", "Dlouhe_jm3", "Dlouhe_jm4", "Dlouhe_jm5", "Dlouhe_jm6",
          "Dlouhe_jm7", "Dlouhe_jm8", "Dlouhe_jm9", "Dlouhe_j10"}},
    };
    // Calls the naming function directly, without any table or folder. A failing case does not
    // stop the others, and its label shows which one it was.
    for (const NamesRow& row : rows)
        EXPECT_EQ(forestplan::DBaseFieldNames(row.in), row.out) << row.name;
}

} // namespace
