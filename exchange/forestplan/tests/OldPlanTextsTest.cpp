// The stand texts of an old plan (LHP160 with its description file) keep their line breaks ("@$&") through every
// writer: the forest-plan XML, a Rur98 set read from that XML and the XML written again from the set; and what
// else changes on that road is a rule the test names.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TPorost.h"
#include "forest/sources/SourceServices.h"
#include "kernel/PathHelpers.h"
#include "kernel/TElement.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "persistence/TDTDModel.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// --- The text of one stand, in the model ---

TEST(OldPlanTexts, AJoinedTextReadsBackAsItWasSet)
{
    const char* const texts[] = {
        "",
        "jedna veta bez zalomeni",
        "Popis porostu: smrk@$&Zdravotni stav: dobry",
        "a@$&b@$&c@$&d@$&e@$&f@$&g@$&h@$&i", // more breaks than the description has slots
        "prvni@$&@$&po prazdnem odstavci",
        "@$&zacina zalomenim",
    };
    for (const char* text : texts)
    {
        auto stand = kernel::MakeElement<TPorost>();
        stand->SetPOR_TEXT_Vse(text);
        EXPECT_EQ(stand->GetPOR_TEXT_Vse(), text);
        // Read again, as a saver reads and a reader sets it on the next road.
        stand->SetPOR_TEXT_Vse(stand->GetPOR_TEXT_Vse());
        EXPECT_EQ(stand->GetPOR_TEXT_Vse(), text);
    }
}

TEST(OldPlanTexts, TheDescriptionsSlotsBreakBeforeTheirParagraphs)
{
    // The eight slot lines an old plan's reader adds: the paragraphs begin at lines 3, 4 and 6.
    auto stand = kernel::MakeElement<TPorost>();
    for (const char* line : {"a", " b ", "c", "d", "e", "f", "g", "h"})
        stand->GetPOR_TEXT()->AddString(line);
    EXPECT_EQ(stand->GetPOR_TEXT_Vse(), "a b c@$&d@$&e f@$&g h");

    // Empty continuation slots, as most descriptions have them, add no blank before a break or at the end.
    auto sparse = kernel::MakeElement<TPorost>();
    for (const char* line : {"a", "  ", "", "d", "e", " ", "g", ""})
        sparse->GetPOR_TEXT()->AddString(line);
    EXPECT_EQ(sparse->GetPOR_TEXT_Vse(), "a@$&d@$&e@$&g");
    sparse->SetPOR_TEXT_Vse(sparse->GetPOR_TEXT_Vse());
    EXPECT_EQ(sparse->GetPOR_TEXT_Vse(), "a@$&d@$&e@$&g");
}

// --- The old plan's road ---

const std::string kBreak = "@$&";

/// The description record of one stand: slot 1 is the record's key, slots 2 to 9 its text.
std::string Description(int compartment, const std::string& subCompartment)
{
    const std::string stand = std::to_string(compartment) + subCompartment;
    return testsupport::Lhp160Popis({"", "smrkova tycovina " + stand, "s primesi buku", "", "zdrava " + stand,
                                     "probirka " + stand, "do 10 let", "prevod " + stand, "na smisenou"});
}

/// What the file's attribute values are, the XML's escapes undone.
std::string Unescaped(std::string text)
{
    static const std::pair<const char*, const char*> kEscapes[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [escape, character] : kEscapes)
        for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at + 1))
            text.replace(at, std::string(escape).size(), character);
    return text;
}

/// The stand texts of a forest-plan file (Windows-1250, read through iconv), in file order.
std::vector<std::string> StandTexts(const std::string& file)
{
    const std::string text = testsupport::CommandOutput("iconv -f WINDOWS-1250 -t UTF-8 '" + file + "'");
    std::vector<std::string> texts;
    const std::regex tag("<POR [^>]*POR_TEXT=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
        texts.push_back(Unescaped((*it)[1]));
    return texts;
}

int Breaks(const std::string& text)
{
    int count = 0;
    for (std::size_t at = text.find(kBreak); at != std::string::npos; at = text.find(kBreak, at + 1))
        ++count;
    return count;
}

/// A Windows-1250 text (a Paradox table's) as UTF-8, through iconv.
std::string FromWindows1250(const std::string& folder, const std::string& text)
{
    const std::string file = folder + "/text1250.txt";
    testsupport::WriteBytes(file, text);
    return testsupport::CommandOutput("iconv -f WINDOWS-1250 -t UTF-8 '" + file + "'");
}

/// Each stand text of a Rur98 set, joined from its pieces in their order.
std::vector<std::string> SetTexts(const testsupport::Rur98SetBuilder& set, const std::string& scratch)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File("POR_POZN"));
    std::map<std::string, std::map<int, std::string>> pieces;
    int id = -1, vazba = -1, text = -1;
    for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
    {
        const std::string& name = view.fieldNames[i];
        if (name == "ID")
            id = static_cast<int>(i);
        else if (name == "VAZBA")
            vazba = static_cast<int>(i);
        else if (name == "Poznamka")
            text = static_cast<int>(i);
    }
    if (id < 0 || vazba < 0 || text < 0)
        return {};
    for (const auto& record : view.records)
        pieces[record[static_cast<std::size_t>(vazba)]][std::stoi(record[static_cast<std::size_t>(id)])] =
            record[static_cast<std::size_t>(text)];
    std::vector<std::string> texts;
    for (const auto& [stand, list] : pieces)
    {
        std::string joined;
        for (const auto& [piece, part] : list)
            joined += part;
        texts.push_back(FromWindows1250(scratch, joined));
    }
    return texts;
}

/**
 * A difference between the first file and the file written again from the Rur98 set: the element and attribute,
 * the two values, and the values the rules look at (the species' share and its storey's area).
 */
struct Difference
{
    std::string element;
    std::string attribute;
    std::string before;
    std::string after;
    std::map<std::string, std::string> context;
};

/// Walks both files in step and prints one line per differing attribute: element, attribute, before, after and
/// the share and storey area a species' line needs, separated by tabs.
const char* const kDifferences = R"(import sys, xml.etree.ElementTree as ET
def walk(a, b, storey):
    if a.tag == 'ETZ':
        storey = a.attrib.get('ETAZ_PP', '')
    for name in sorted(set(a.attrib) | set(b.attrib)):
        x, y = a.attrib.get(name, '<none>'), b.attrib.get(name, '<none>')
        if x != y:
            print('\t'.join([a.tag, name, x, y, a.attrib.get('ZAST', ''), storey]))
    ka, kb = list(a), list(b)
    if [c.tag for c in ka] != [c.tag for c in kb]:
        print('\t'.join([a.tag, '<children>', ' '.join(c.tag for c in ka), ' '.join(c.tag for c in kb), '', '']))
        # The children of kinds both have, in step.
        ka, kb = [c for c in ka if c.tag in {d.tag for d in kb}], [c for c in kb if c.tag in {d.tag for d in ka}]
    for x, y in zip(ka, kb):
        walk(x, y, storey)
walk(ET.parse(sys.argv[1]).getroot(), ET.parse(sys.argv[2]).getroot(), '')
)";

std::vector<Difference> Differences(const std::string& folder, const std::string& first, const std::string& again)
{
    const std::string script = folder + "/differences.py";
    std::ofstream(script) << kDifferences;
    std::istringstream lines(
        testsupport::CommandOutput("/usr/bin/python3 '" + script + "' '" + first + "' '" + again + "'"));
    std::vector<Difference> found;
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        fields.resize(6);
        found.push_back({fields[0], fields[1], fields[2], fields[3], {{"ZAST", fields[4]}, {"ETAZ_PP", fields[5]}}});
    }
    return found;
}

double Real(const std::string& text)
{
    return text.empty() ? 0.0 : std::stod(text);
}

/// A difference the road makes on purpose, with its reason.
struct Rule
{
    const char* element;
    const char* attribute;
    const char* reason;
    bool (*accepts)(const Difference&);
};

const Rule kRules[] = {
    {"DRV", "PLOCHA_DREVINY",
     "a Rur98 set derives a species' area from its storey's area and its share, so that the areas of a storey add "
     "up to the storey's; an old plan stores its own, which need not",
     [](const Difference& d) {
         const double share = Real(d.context.at("ETAZ_PP")) * Real(d.context.at("ZAST")) / 100.0;
         // The largest species also takes what the rounding of the others left: a two-hundredth each at most.
         return d.after != "<none>" && std::abs(Real(d.after) - share) <= 0.005 * 9 + 1e-9;
     }},
    {"DRV", "BON_R", "the relative yield class is derived where none is stored",
     [](const Difference& d) { return d.before.empty() && !d.after.empty(); }},
    {"DRV", "DR_ZAS_TAB", "the table volume is computed again from the growth table of the set",
     [](const Difference& d) { return !d.after.empty(); }},
    {"LHC", "<children>", "a Rur98 set's code set of special-purpose forests always holds the row of code 0",
     [](const Difference& d) {
         std::string after = d.after;
         const std::size_t schu = after.find(" SCHU");
         return schu != std::string::npos && after.erase(schu, 5) == d.before;
     }},
};

class OldPlanTextsRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        forest::ObnovPrepinace();
    }

    /// Opens the unit of `directory` with the code lists of `program` and writes it into `name`; the writer's Error.
    std::int32_t Export(const std::string& directory, const std::string& program, const std::string& name)
    {
        auto previous = forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(program));
        auto open = kernel::MakeElement<::TCreateLesniCelek>();
        open->SetDirectory(directory);
        open->DoIt();
        kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(open->GetOutput()));
        std::int32_t error = -1;
        if (unit)
        {
            auto writer = kernel::MakeElement<TExportLHCtoXML>();
            writer->SetFileName(folder / name);
            writer->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
            writer->SetLesniCelek(unit.get());
            writer->SetRUR(true);
            writer->DoIt();
            error = writer->GetError();
            writer->SetLesniCelek(nullptr);
        }
        unit.reset();
        forest::InstallZdroje(std::move(previous));
        return error;
    }

    /// Reads the file into the set, an empty one, as a prepared unit, finished.
    void Import(const testsupport::Rur98SetBuilder& set, const std::string& name)
    {
        auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
        auto readModel = kernel::MakeElement<Tgis_ForestModel>();
        auto readLayers = kernel::MakeElement<TOwnerEntity>();
        reader->SetProgramFolder(set.Program());
        reader->SetLHCModel(readModel.get());
        reader->SetLayers(readLayers.get());
        reader->SetPripravLesniCelekZAdresare(set.Data());
        ASSERT_NE(reader->GetLesniCelek(), nullptr);
        reader->SetFileName(folder / name);
        reader->DoIt();
        reader->SetUkonciLesniCelek(true);
    }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;

private:
    std::optional<std::string> m_data;
    std::optional<std::string> m_config;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
};

TEST_F(OldPlanTextsRoad, TheBreaksOfTheDescriptionsGoThroughEveryWriter)
{
    // The code lists come from an empty set's program folder; the plan is three compartments of two
    // sub-compartments with a description each.
    testsupport::Rur98SetBuilder program{folder / "program"};
    program.Write();
    demodata::WriteCodeLists(program.Ciselnik());
    // The old plan's unit finds its code lists in the program's root, as the set's unit does in its own.
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = program.Program();
    const fs::path plan = folder / "lhp";
    fs::create_directories(plan);
    testsupport::ZapisLhp160((plan / "123456.01V").string(), testsupport::Lhp160Celek(3));
    std::string descriptions;
    for (int compartment = 1; compartment <= 3; ++compartment)
        for (const char* subCompartment : {"a", "b"})
            descriptions += Description(compartment, subCompartment);
    testsupport::WriteBytes((plan / "12345601.tlh").string(), descriptions);

    ASSERT_EQ(Export(plan.string(), program.Program(), "lhp.xml"), 0) << ::testing::PrintToString(notifier->Texts());
    const std::vector<std::string> first = StandTexts(folder / "lhp.xml");
    // Two stands in each of the six sub-compartments, each with its sub-compartment's description.
    ASSERT_EQ(first.size(), 12u);
    for (const std::string& text : first)
    {
        EXPECT_EQ(Breaks(text), 3) << text;
        EXPECT_NE(text.find(kBreak + "Zdravotní stav: zdrava"), std::string::npos) << text;
    }
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) +
                                         "' '" + (folder / "lhp.xml") + "'"),
              "");

    testsupport::Rur98SetBuilder target{folder / "cil"};
    target.Write();
    demodata::WriteCodeLists(target.Ciselnik());
    Import(target, "lhp.xml");
    std::vector<std::string> inSet = SetTexts(target, folder.Path());
    std::vector<std::string> sorted = first;
    std::sort(inSet.begin(), inSet.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(inSet, sorted) << "the set's texts, pieces joined, as pxlib reads them";

    ASSERT_EQ(Export(target.Data(), target.Program(), "again.xml"), 0)
        << ::testing::PrintToString(notifier->Texts());
    EXPECT_EQ(StandTexts(folder / "again.xml"), first);

    // Everything else the road changes is a rule named above.
    std::vector<std::string> unexplained;
    std::map<std::string, int> byRule;
    for (const Difference& difference : Differences(folder.Path(), folder / "lhp.xml", folder / "again.xml"))
    {
        bool named = false;
        for (const Rule& rule : kRules)
            if (difference.element == rule.element && difference.attribute == rule.attribute &&
                rule.accepts(difference))
            {
                named = true;
                ++byRule[std::string(rule.element) + "." + rule.attribute];
            }
        if (!named)
            unexplained.push_back(difference.element + "@" + difference.attribute + " [" + difference.before +
                                  "] -> [" + difference.after + "]");
    }
    EXPECT_TRUE(unexplained.empty()) << ::testing::PrintToString(unexplained);
    // The generated plan meets the rule the old plan's road is known for: its species' areas are not its storeys'
    // shares (0.50 where the share gives 0.36).
    EXPECT_GT(byRule["DRV.PLOCHA_DREVINY"], 0);
    kernel::RootDirectory = previousRoot;
}

/// The values an attribute of a forest-plan file takes, element by element in file order ("POR" and "OLH" give
/// each stand's manager; an attribute the element leaves out counts as empty).
std::vector<std::string> AttributeValues(const std::string& file, const std::string& element,
                                         const std::string& attribute)
{
    const std::string text = testsupport::CommandOutput("iconv -f WINDOWS-1250 -t UTF-8 '" + file + "'");
    std::vector<std::string> values;
    const std::regex tag("<" + element + " [^>]*>");
    const std::regex value(" " + attribute + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
    {
        const std::string found = it->str();
        std::smatch match;
        values.push_back(std::regex_search(found, match, value) ? Unescaped(match[1]) : std::string());
    }
    return values;
}

/// A column of a table of a Rur98 set as pxlib reads it, row by row.
std::vector<std::string> SetColumn(const testsupport::Rur98SetBuilder& set, const std::string& table,
                                   const std::string& column)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File(table));
    std::vector<std::string> values;
    for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
        if (view.fieldNames[i] == column)
            for (const auto& record : view.records)
                values.push_back(record[i]);
    return values;
}

using OldPlanEmptyValues = OldPlanTextsRoad;

/// The old plan's road (LHP160 → XML → Rur98 set → XML) keeps an empty value where the formats hold one: a stand
/// naming no manager and a group without a terrain type (blank in the plan) stay empty in every file and table, and
/// whatever else the road changes is a change the plan's attribute table names for that attribute.
TEST_F(OldPlanEmptyValues, TheOldPlansEmptyValuesStayEmptyOnTheRoad)
{
    testsupport::Rur98SetBuilder program{folder / "program"};
    program.Write();
    demodata::WriteCodeLists(program.Ciselnik());
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = program.Program();
    const fs::path plan = folder / "lhp";
    fs::create_directories(plan);
    // Compartment 1's groups have terrain type 3; the others leave the item blank. No stand names a manager.
    std::vector<testsupport::Lhp160Zaznam> records = testsupport::Lhp160Celek(3);
    for (std::size_t i = 0; i < 18; ++i)
        records[i].Text(38, "3");
    testsupport::ZapisLhp160((plan / "123456.01V").string(), records);

    ASSERT_EQ(Export(plan.string(), program.Program(), "lhp.xml"), 0) << ::testing::PrintToString(notifier->Texts());
    testsupport::Rur98SetBuilder target{folder / "cil"};
    target.Write();
    demodata::WriteCodeLists(target.Ciselnik());
    Import(target, "lhp.xml");
    ASSERT_EQ(Export(target.Data(), target.Program(), "again.xml"), 0) << ::testing::PrintToString(notifier->Texts());

    const std::string first = folder / "lhp.xml";
    const std::string again = folder / "again.xml";
    const std::vector<std::string> managers = AttributeValues(first, "POR", "OLH");
    ASSERT_FALSE(managers.empty());
    EXPECT_EQ(managers, std::vector<std::string>(managers.size(), "")) << "no stand of the plan names a manager";
    EXPECT_EQ(AttributeValues(again, "POR", "OLH"), managers);
    const std::vector<std::string> setManagers = SetColumn(target, "POROST", "OLH");
    EXPECT_EQ(setManagers, std::vector<std::string>(setManagers.size(), "")) << "POROST.OLH as pxlib reads it";

    const std::vector<std::string> terrain = AttributeValues(first, "PSK", "TER_TYP");
    ASSERT_GT(terrain.size(), 2u);
    EXPECT_EQ(std::count(terrain.begin(), terrain.end(), "3"), 6) << ::testing::PrintToString(terrain);
    EXPECT_EQ(std::count(terrain.begin(), terrain.end(), ""), static_cast<long>(terrain.size()) - 6)
        << "a blank item is no terrain type, not blanks: " << ::testing::PrintToString(terrain);
    EXPECT_EQ(AttributeValues(again, "PSK", "TER_TYP"), terrain);
    std::vector<std::string> setTerrain = SetColumn(target, "PS", "TER_TYP");
    std::sort(setTerrain.begin(), setTerrain.end());
    std::vector<std::string> expected = terrain;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(setTerrain, expected) << "PS.TER_TYP holds the digits, empty for none";

    // What else the road changes, the table's row for the attribute names.
    std::vector<std::string> unnamed;
    for (const Difference& difference : Differences(folder.Path(), first, again))
    {
        if (difference.attribute == "<children>")
            continue; // the code sets after the compartments, not an attribute's value
        const auto kind = forest::plan::KindOfXmlElement(difference.element);
        const forest::plan::PlanAttribute* row = kind ? forest::plan::FindByXml(*kind, difference.attribute) : nullptr;
        if (!row || row->change == forest::plan::RoundTripChange::None)
            unnamed.push_back(difference.element + "@" + difference.attribute + " [" + difference.before + "] -> [" +
                              difference.after + "]");
    }
    EXPECT_TRUE(unnamed.empty()) << ::testing::PrintToString(unnamed);
    kernel::RootDirectory = previousRoot;
}

} // namespace
