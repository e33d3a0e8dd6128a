// A generated forest unit taken from a Rur98 set through the forest-plan XML into a new Rur98 set, the two sets
// compared column by column as pxlib reads them: every value the format carries comes back, and the differences
// that remain are those the test lists with their reasons.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "exchange/forestplan/tests/ForestPlanFixture.h"
#include "forest/model/PlanAttributes.h"
#include "forest/sources/SourceServices.h"
#include "platform/Paths.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A table's records by their place in the unit's tree ("ODD 3/DIL a/POR 1/PSK 1"), each as column → value.
using Records = std::map<std::string, std::map<std::string, std::string>>;

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// How a record of each data table is named under its parent: by its designation, by its piece number, or for the
/// records a parent may hold more than one of with the same code, with their order among those.
struct Naming
{
    const char* table;
    const char* parent;
    std::vector<const char*> columns;
};

const Naming kNamings[] = {
    {"LHC", nullptr, {}},
    {"ODDELENI", "LHC", {"ODD"}},
    {"DILEC", "ODDELENI", {"DIL"}},
    {"POROST", "DILEC", {"POR"}},
    {"POR_POZN", "POROST", {"ID"}},
    {"PREKRYV", "POROST", {"KTG_STR"}},
    {"ZvlSt", "POROST", {"ZVL_STATUT"}},
    {"PS", "POROST", {"PSK"}},
    {"PS_POZN", "PS", {"ID"}},
    {"ETAZ", "PS", {"ETAZ"}},
    {"NAVRH", "ETAZ", {"N_Druh_vykonu", "N_Zkratka_Dreviny"}},
    {"DREVINA", "ETAZ", {"DR_ZKR"}},
    {"POSKOZ", "DREVINA", {"Druh_poskozeni"}},
    {"BEZLESI", "POROST", {"BZL"}},
    {"JINE_POZ", "POROST", {"JP"}},
    {"OST_POZ", "POROST", {"OST"}},
};

int Number(const std::string& text)
{
    return text.empty() ? 0 : std::stoi(text);
}

int FieldIndex(const dbtest::PxlibView& view, const std::string& name)
{
    for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
        if (platform::FoldFileNameCase(view.fieldNames[i]) == platform::FoldFileNameCase(name))
            return static_cast<int>(i);
    return -1;
}

/// Every data table of a set, its records named by their place in the tree.
std::map<std::string, Records> ReadSet(const testsupport::Rur98SetBuilder& set)
{
    std::map<std::string, Records> tables;
    std::map<std::string, std::map<std::string, std::string>> names; // table → ID → name
    for (const Naming& naming : kNamings)
    {
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File(naming.table));
        Records& records = tables[naming.table];
        std::map<std::string, int> seen;
        const int id = FieldIndex(view, "ID");
        const int vazba = FieldIndex(view, "VAZBA");
        for (const auto& record : view.records)
        {
            std::string name;
            if (naming.parent)
            {
                const auto& parents = names[naming.parent];
                const auto parent = vazba >= 0 ? parents.find(record[static_cast<std::size_t>(vazba)]) : parents.end();
                name = parent == parents.end() ? "?" : parent->second;
                name += "/" + std::string(naming.table);
                for (const char* column : naming.columns)
                {
                    const int at = FieldIndex(view, column);
                    name += " " + (at < 0 ? std::string("?") : Trimmed(record[static_cast<std::size_t>(at)]));
                }
                name += " #" + std::to_string(++seen[name]);
            }
            if (id >= 0)
                names[naming.table][record[static_cast<std::size_t>(id)]] = name;
            auto& values = records[name];
            for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
                values[view.fieldNames[i]] = record[i];
        }
    }
    return tables;
}

/// One value of a record before and after the round trip, with the record it belongs to and the set it came from
/// (where the records a value is derived from are found).
struct Change
{
    std::string before;
    std::string after;
    /// The record's name in the set ("/ODDELENI 1 #1/DILEC a #1/...").
    std::string name;
    const std::map<std::string, Records>* set = nullptr;

    /// A column of the record itself, as it was.
    std::string Column(const std::string& table, const std::string& column) const { return Of(table, name, column); }
    /// A column of the record's parent in `table`, as it was.
    std::string Parent(const std::string& table, const std::string& column) const
    {
        return Of(table, name.substr(0, name.rfind('/')), column);
    }

private:
    std::string Of(const std::string& table, const std::string& record, const std::string& column) const
    {
        const auto records = set->find(table);
        if (records == set->end())
            return {};
        const auto found = records->second.find(record);
        if (found == records->second.end())
            return {};
        const auto value = found->second.find(column);
        return value == found->second.end() ? std::string() : Trimmed(value->second);
    }
};

double Real(const std::string& text)
{
    return Trimmed(text).empty() ? 0.0 : std::stod(text);
}

bool WholeNumber(const std::string& text)
{
    return !Trimmed(text).empty() && Real(text) == std::floor(Real(text));
}

/// The felling cut as a set read from the file keeps it: with the unit's thinning index added, which the file states
/// it with and has no place for; the general index the file took off is added back.
bool FellingCutWithThinningIndex(const Change& c)
{
    return !c.after.empty() && Number(c.after) == Number(c.before) + Number(c.Column("LHC", "LHC_IND_TV"));
}

/// The thinning cut as the file states it: the unit's thinning index taken off.
bool ThinningCutNetOfIndex(const Change& c)
{
    return !c.after.empty() && Number(c.after) == Number(c.before) - Number(c.Column("LHC", "LHC_IND_TV"));
}

/// A species' area as the saver writes it: its share of the storey's area in hectares to a hundredth, the species
/// with the largest area also taking what the rounding of the others left (a two-hundredth at most for each of the
/// storey's species, eight at most).
bool AreaFromTheStoreysShare(const Change& c)
{
    const double share = Real(c.Parent("ETAZ", "ETAZ_PP")) * Real(c.Column("DREVINA", "ZAST")) / 100.0;
    return !c.after.empty() && std::abs(Real(c.after) - share) <= 0.005 * 9 + 1e-9;
}

/// Whether the change a row of the plan's table names accepts what the round trip made of a value.
bool Accepts(forest::plan::RoundTripChange rule, const Change& c)
{
    using R = forest::plan::RoundTripChange;
    switch (rule)
    {
    case R::None:
        return false;
    case R::ZeroForEmpty:
        return c.before.empty() && c.after == "0";
    case R::EmptyForZero:
        return Trimmed(c.before) == "0" && c.after.empty();
    case R::Lost:
        return c.after.empty() || c.after == "0";
    case R::DerivedWhereEmpty:
    case R::OwnerOfTheStand:
        return c.before.empty() && !c.after.empty();
    case R::SpeciesAreaFromShare:
        return AreaFromTheStoreysShare(c);
    case R::WholeFromGrowthTable:
        return WholeNumber(c.after);
    case R::RecomputedFromGrowthTable:
        return true;
    case R::ZoneDForNone:
        return (Trimmed(c.before).empty() || Trimmed(c.before) == "-") && Trimmed(c.after) == "D";
    case R::DesignationBetweenBlanks:
        return c.after == " " + c.before + " ";
    case R::WholeGroupShare:
        return c.after == "100";
    case R::DamageInTenths: {
        const long tenths = std::max(1L, std::lround(Number(c.before) / 10.0));
        return Number(c.after) == tenths * 10;
    }
    case R::UrgencyZeroOrOne: {
        static const std::map<std::string, std::string> xml = {
            {"0", "0"}, {"1", "1"}, {"2", "0"}, {"3", "0"}, {"4", "1"}, {"5", "0"}};
        const auto found = xml.find(Trimmed(c.before));
        return found != xml.end() && Trimmed(c.after) == found->second;
    }
    case R::BarkVolumeRounded:
        return !c.before.empty() && !c.after.empty() && std::abs(Real(c.before) - Real(c.after)) <= 1.0;
    case R::FellingCutWithThinningIndex:
        return FellingCutWithThinningIndex(c);
    case R::ThinningCutNetOfIndex:
        return ThinningCutNetOfIndex(c);
    case R::CarriedByStands:
        return false;
    case R::Rewritten:
        return !c.after.empty();
    }
    return false;
}

/// Whether a row of the plan's table naming the column accepts the change: the differences the round trip may
/// make are the table's, each with its reason. Anything else is a fault.
bool IsExpected(const std::string& table, const std::string& column, const Change& change)
{
    for (const forest::plan::PlanAttribute* row : forest::plan::FindByRur98(table + "." + column))
        if (Accepts(row->change, change))
            return true;
    return false;
}

/// The stand texts of a set, each joined from its pieces in their order.
std::map<std::string, std::string> StandTexts(const Records& pieces)
{
    std::map<std::string, std::map<int, std::string>> byStand;
    for (const auto& [name, values] : pieces)
    {
        const std::size_t at = name.rfind("/POR_POZN ");
        const auto text = values.find("Poznamka");
        byStand[name.substr(0, at)][Number(Trimmed(name.substr(at + 10, name.rfind(" #") - at - 10)))] =
            text == values.end() ? std::string() : text->second;
    }
    std::map<std::string, std::string> texts;
    for (const auto& [stand, list] : byStand)
        for (const auto& [piece, text] : list)
            texts[stand] += text;
    return texts;
}

class ForestPlanRoundTrip : public forestplan_tests::WriterFixture
{
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
    }
    void TearDown() override
    {
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        WriterFixture::TearDown();
    }

    /// Opens the set's unit the way a script does and writes it with its graphic side into `name`.
    std::int32_t Export(const testsupport::Rur98SetBuilder& set, Tgis_ForestModel* graphic, const std::string& name)
    {
        return Export(set.Data(), std::make_unique<forest_sources::TableSetSourceServices>(set.Program()), graphic,
                      name);
    }

    /// Opens the unit of `directory` (any source the services read) and writes it into `name`.
    std::int32_t Export(const std::string& directory, std::unique_ptr<forest::DataSourceServices> services,
                        Tgis_ForestModel* graphic, const std::string& name)
    {
        auto previous = forest::InstallZdroje(std::move(services));
        auto open = kernel::MakeElement<::TCreateLesniCelek>();
        open->SetDirectory(directory);
        open->DoIt();
        kernel::ElementPtr<::TLesniCelek> unit(dynamic_cast<::TLesniCelek*>(open->GetOutput()));
        std::int32_t error = -1;
        if (unit)
        {
            writer->SetFileName(folder / name);
            writer->SetLesniCelek(unit.get());
            writer->SetRUR(true);
            writer->SetForestModel(graphic);
            writer->DoIt();
            error = writer->GetError();
            writer->SetLesniCelek(nullptr);
        }
        unit.reset();
        forest::InstallZdroje(std::move(previous));
        return error;
    }

    /// Reads the file into the set as a prepared unit, finished.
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

private:
    std::optional<std::string> m_data;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
};

TEST_F(ForestPlanRoundTrip, EveryValueTheFormatCarriesComesBack)
{
    testsupport::Rur98SetBuilder source(folder / "zdroj");
    testsupport::Rur98UnitSize size;
    size.compartments = 3;
    size.stands = 12;
    size.textLength = 600;
    testsupport::GenerateRur98Unit(source, size);
    // Indexes wide enough to show how far the header's cuts move.
    source.Rows("LHC").front()["LHC_IND_TV"] = "30";
    source.Rows("LHC").front()["LHC_IND"] = "50";
    testsupport::GraphicUnitLayout layout;
    layout.lhc = std::stoi(source.Rows("LHC").front().at("LHC_KOD"));
    testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(source), layout);
    source.Write();
    // The demo's growth table, from which the species' derived values come.
    demodata::WriteCodeLists(source.Ciselnik());
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();

    testsupport::Rur98SetBuilder target(folder / "cil");
    target.Write();
    fs::copy(source.Phs(), target.Phs(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    demodata::WriteCodeLists(target.Ciselnik());
    Import(target, "lhc.xml");

    const std::map<std::string, Records> before = ReadSet(source);
    const std::map<std::string, Records> after = ReadSet(target);
    std::vector<std::string> unexpected;
    for (const auto& [table, records] : before)
    {
        const Records& back = after.at(table);
        EXPECT_EQ(back.size(), records.size()) << table;
        // Stand texts are compared whole: where one piece ends depends on the text before it.
        if (table == "POR_POZN")
            continue;
        for (const auto& [name, values] : records)
        {
            const auto found = back.find(name);
            if (found == back.end())
            {
                ADD_FAILURE() << table << ": " << name << " did not come back";
                continue;
            }
            for (const auto& [column, value] : values)
            {
                if (column == "ID" || column == "VAZBA")
                    continue;
                const auto other = found->second.find(column);
                const std::string now = other == found->second.end() ? "<none>" : other->second;
                if (now == value)
                    continue;
                if (!IsExpected(table, column, {value, now, name, &before}))
                    unexpected.push_back(table + "." + column + " " + name + ": [" + value + "] -> [" + now + "]");
            }
        }
    }
    // A stand text is read line by line, each line without its outer blanks.
    const std::map<std::string, std::string> textsBefore = StandTexts(before.at("POR_POZN"));
    const std::map<std::string, std::string> textsAfter = StandTexts(after.at("POR_POZN"));
    ASSERT_EQ(textsAfter.size(), textsBefore.size());
    int trimmed = 0;
    for (const auto& [stand, text] : textsBefore)
    {
        const std::string now = textsAfter.count(stand) ? textsAfter.at(stand) : "<none>";
        if (now != Trimmed(text))
            unexpected.push_back("POR_POZN " + stand + ": [" + text + "] -> [" + now + "]");
        trimmed += now != text;
    }
    EXPECT_GT(trimmed, 0) << "the generated unit has stand texts with outer blanks";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
}

TEST_F(ForestPlanRoundTrip, EachExpectedDifferenceTakesItsOwnMoveAndNoWider)
{
    // A header with the thinning index 30 and the general index 50; a species of half a storey of 0.5 ha.
    const std::string storey = "/ODDELENI 1 #1/DILEC a #1/POROST 1 #1/PS 1 #1/ETAZ 1 #1";
    const std::string species = storey + "/DREVINA SM #1";
    std::map<std::string, Records> set;
    set["LHC"][""] = {{"ETAT_TO", "4000"}, {"ETAT_TV", "500"}, {"LHC_IND_TV", "30"}, {"LHC_IND", "50"}};
    set["ETAZ"][storey] = {{"ETAZ_PP", "0.5"}};
    set["DREVINA"][species] = {{"ZAST", "50"}};
    struct Case
    {
        const char* table;
        const char* column;
        bool ofSpecies;
        const char* before;
        const char* after;
        bool accepted;
    };
    const Case cases[] = {
        {"LHC", "ETAT_TO", false, "4000", "4030", true},
        {"LHC", "ETAT_TO", false, "4000", "3999", false}, // the move by one the table used to let through
        {"LHC", "ETAT_TO", false, "4000", "3980", false}, // the general index taken off and not added back
        {"LHC", "ETAT_TV", false, "500", "470", true},
        {"LHC", "ETAT_TV", false, "500", "499", false},
        {"LHC", "ETAT_TV", false, "500", "440", false},
        {"DREVINA", "PLOCHA_DREVINY", true, "0", "0.25", true},
        {"DREVINA", "PLOCHA_DREVINY", true, "", "0.26", true},
        {"DREVINA", "PLOCHA_DREVINY", true, "0", "0.5", false}, // the whole storey's area
        {"DREVINA", "PLOCHA_DREVINY", true, "0.5", "0.25", true}, // a stored area the share replaces
        {"DREVINA", "PLOCHA_DREVINY", true, "0.25", "", false},
        {"DREVINA", "VYCETNI_ZAKLADNA", true, "0", "7", true},
        {"DREVINA", "VYCETNI_ZAKLADNA", true, "", "5", true},
        {"DREVINA", "VYCETNI_ZAKLADNA", true, "12", "7", true}, // a stored one the file has no place for
        {"DREVINA", "VYCETNI_ZAKLADNA", true, "0", "7.5", false},
        {"DREVINA", "DR_CBP", true, "", "3", true},
        {"DREVINA", "DR_CBP", true, "5", "3", true}, // an entered one the file has no place for
        {"DREVINA", "DR_CBP", true, "5", "3.5", false},
        {"DREVINA", "DR_ZAS_HA", true, "300", "301", true},
        {"DREVINA", "DR_ZAS_HA", true, "300", "303", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExpected(c.table, c.column, {c.before, c.after, c.ofSpecies ? species : "", &set}), c.accepted)
            << c.table << "." << c.column << " [" << c.before << "] -> [" << c.after << "]";
}

/// The rows of a PHS table as pxlib reads them, each its trimmed values joined with "|", sorted.
std::vector<std::string> PhsRows(const testsupport::Rur98SetBuilder& set, const std::string& table)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File(table));
    std::vector<std::string> rows;
    for (const auto& record : view.records)
    {
        std::string row;
        for (std::size_t i = 0; i < record.size(); ++i)
            row += (i > 0 ? "|" : "") + Trimmed(record[i]);
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

/**
 * Whether the rows of a PHS table came back as the source holds them, each value equal or changed as a row of the
 * plan's table naming its column allows; the rows are paired in their sorted order, the key column first. Answers
 * what differs otherwise, empty when nothing does.
 */
std::vector<std::string> PhsChangesTheTableDoesNotName(const testsupport::Rur98SetBuilder& source,
                                                       const testsupport::Rur98SetBuilder& target,
                                                       const std::string& table)
{
    const auto sortedRecords = [](const dbtest::PxlibView& view) {
        std::vector<std::vector<std::string>> records = view.records;
        for (auto& record : records)
            for (std::string& value : record)
                value = Trimmed(value);
        std::sort(records.begin(), records.end());
        return records;
    };
    const dbtest::PxlibView viewBefore = dbtest::ReadWithPxlib(source.File(table));
    const dbtest::PxlibView viewAfter = dbtest::ReadWithPxlib(target.File(table));
    const auto before = sortedRecords(viewBefore);
    const auto after = sortedRecords(viewAfter);
    if (before.size() != after.size())
        return {table + ": " + std::to_string(before.size()) + " rows -> " + std::to_string(after.size())};
    const std::map<std::string, Records> noSet;
    std::vector<std::string> report;
    for (std::size_t r = 0; r < before.size(); ++r)
        for (std::size_t i = 0; i < viewBefore.fieldNames.size(); ++i)
        {
            const std::string& column = viewBefore.fieldNames[i];
            const int at = FieldIndex(viewAfter, column);
            const std::string now = at < 0 ? "<none>" : after[r][static_cast<std::size_t>(at)];
            if (now != before[r][i] && !IsExpected(table, column, {before[r][i], now, "", &noSet}))
                report.push_back(table + "." + column + " row " + before[r].front() + ": [" + before[r][i] +
                                 "] -> [" + now + "]");
        }
    return report;
}

/// How many elements of the kind a file holds.
int Elements(const std::string& text, const std::string& element)
{
    return static_cast<int>(forestplan_tests::Attribute(text, element, "-").size());
}

/// The plan's code tables beside a Rur98 set that a unit's XML carries rows of, or names codes from.
const char* const kPhsTables[] = {"ORGUR1", "ORGUR2", "TAB_HS", "OLH", "MAJETKY", "KATASTRY", "MEL_DREV", "CisSCHU"};

/**
 * Units taken through the XML into a new Rur98 set whose code tables beside it (PHS) are empty, as a set made for
 * the import is, and written out again from that set: the organisation levels arrive in the set's tables and leave
 * in the second file as they left in the first.
 */
class OrganisationLevelsRoundTrip : public ForestPlanRoundTrip
{
protected:
    /// A generated unit with the organisation levels 1, 2, 3 ("Polesi n") and 1, 2, 3 ("Revir n") in its tables.
    void MakeSource()
    {
        testsupport::Rur98UnitSize size;
        size.compartments = 2;
        size.stands = 8;
        testsupport::GenerateRur98Unit(source, size);
        testsupport::GraphicUnitLayout layout;
        layout.lhc = std::stoi(source.Rows("LHC").front().at("LHC_KOD"));
        testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(source), layout);
        source.Write();
        demodata::WriteCodeLists(source.Ciselnik());
    }

    /// Reads `name` into the empty target set and writes the set out again as "again.xml".
    void ThroughEmptySet(const std::string& name)
    {
        target.Write();
        demodata::WriteCodeLists(target.Ciselnik());
        Import(target, name);
        ASSERT_EQ(Export(target, model.get(), "again.xml"), 0) << writer->GetErrorText();
    }

    /// Every OU1 and OU2 row of a file, as "tag Kod Popis".
    std::vector<std::string> Levels(const std::string& name)
    {
        const std::string text = testsupport::ReadBytes(folder / name);
        std::vector<std::string> rows;
        for (const char* tag : {"OU1", "OU2"})
        {
            const std::vector<std::string> codes = forestplan_tests::Attribute(text, tag, "Kod");
            const std::vector<std::string> texts = forestplan_tests::Attribute(text, tag, "Popis");
            for (std::size_t i = 0; i < codes.size(); ++i)
                rows.push_back(std::string(tag) + " " + codes[i] + " " + texts[i]);
        }
        return rows;
    }

    testsupport::Rur98SetBuilder source{folder / "zdroj"};
    testsupport::Rur98SetBuilder target{folder / "cil"};
};

const std::vector<std::string> kThreeAndThree = {"OU1 1 Polesi 1", "OU1 2 Polesi 2", "OU1 3 Polesi 3",
                                                 "OU2 1 Revir 1",  "OU2 2 Revir 2",  "OU2 3 Revir 3"};

TEST_F(OrganisationLevelsRoundTrip, ARur98SetsLevelsReachAnEmptySetAndItsXml)
{
    MakeSource();
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();
    ASSERT_EQ(Levels("lhc.xml"), kThreeAndThree);
    ThroughEmptySet("lhc.xml");

    for (const char* table : {"ORGUR1", "ORGUR2"})
        EXPECT_EQ(PhsRows(target, table), PhsRows(source, table)) << table;
    EXPECT_EQ(Levels("again.xml"), kThreeAndThree);
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) +
                                         "' '" + (folder / "again.xml") + "'"),
              "");
}

TEST_F(OrganisationLevelsRoundTrip, AnFstUnitsLevelsReachAnEmptySetAndItsXml)
{
    MakeSource();
    testsupport::WriteFstFolder(source, folder / "fst");
    ASSERT_EQ(Export(folder / "fst", std::make_unique<forestplan::SluzbyStandardu>(source.Program()), nullptr,
                     "fst.xml"),
              0)
        << writer->GetErrorText();
    ASSERT_EQ(Levels("fst.xml"), kThreeAndThree);
    ThroughEmptySet("fst.xml");

    for (const char* table : {"ORGUR1", "ORGUR2"})
        EXPECT_EQ(PhsRows(target, table), PhsRows(source, table)) << table;
    EXPECT_EQ(Levels("again.xml"), kThreeAndThree);
    // The management sets of Cis_051.FST go the same way: a plan folder without its own file of them keeps them.
    EXPECT_EQ(Elements(testsupport::ReadBytes(folder / "fst.xml"), "HS"), static_cast<int>(source.Rows("TAB_HS").size()));
    EXPECT_EQ(PhsChangesTheTableDoesNotName(source, target, "TAB_HS"), std::vector<std::string>{});
}

TEST_F(OrganisationLevelsRoundTrip, ASetsOwnLevelsStayAndTheFilesJoinThem)
{
    MakeSource();
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();
    // The set read into already names level 1 "1" in its own words and a level the file does not have.
    target.Add("ORGUR1", {{"KOD", "1"}, {"POPIS", "Vlastni"}});
    target.Add("ORGUR1", {{"KOD", "7"}, {"POPIS", "Sedme"}});
    ThroughEmptySet("lhc.xml");

    EXPECT_EQ(PhsRows(target, "ORGUR1"),
              (std::vector<std::string>{"1|Vlastni", "2|Polesi 2", "3|Polesi 3", "7|Sedme"}));
    EXPECT_EQ(PhsRows(target, "ORGUR2"), PhsRows(source, "ORGUR2"));
}

/// A code table beside the set that does not come back as the source holds it, and why.
struct PhsDifference
{
    const char* table;
    const char* reason;
    bool (*accepts)(const std::vector<std::string>& before, const std::vector<std::string>& after);
};

const PhsDifference kPhsDifferences[] = {
    {"MEL_DREV", "the file's MZD rows are built anew by the writer from the stands' management sets and site types, "
                 "not from the set's table: the set keeps the file's rules (PlanRoundTrip shows them come back)",
     [](const std::vector<std::string>&, const std::vector<std::string>& after) { return !after.empty(); }},
    {"OLH", "the managers come back by their codes, which the saver keeps in ICO_RC and numbers the rows in KOD; "
            "the file carries no manager's name, licence or office",
     [](const std::vector<std::string>& before, const std::vector<std::string>& after) {
         return after.size() == before.size();
     }},
    {"MAJETKY", "the owners come back from the stands that name them, with their kind: an owner no stand names "
                "does not",
     [](const std::vector<std::string>& before, const std::vector<std::string>& after) {
         return after.size() == before.size();
     }},
    {"KATASTRY", "the set's cadastral table holds the codes its stand groups name, named from the program's list",
     [](const std::vector<std::string>&, const std::vector<std::string>& after) { return !after.empty(); }},
};

/// What every code table beside the set holds after the road, against the source's: the tables come back whole,
/// value by value as the plan's table allows, or their difference is named above.
TEST_F(OrganisationLevelsRoundTrip, TheCodeTablesBesideTheSetComeBackOrAreNamed)
{
    MakeSource();
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();
    ThroughEmptySet("lhc.xml");
    std::vector<std::string> report;
    for (const char* table : kPhsTables)
    {
        const std::vector<std::string> before = PhsRows(source, table);
        const std::vector<std::string> after = PhsRows(target, table);
        if (after == before || PhsChangesTheTableDoesNotName(source, target, table).empty())
            continue;
        const auto named = std::find_if(std::begin(kPhsDifferences), std::end(kPhsDifferences),
                                        [&](const PhsDifference& d) { return std::string(d.table) == table; });
        if (named == std::end(kPhsDifferences) || !named->accepts(before, after))
            report.push_back(std::string(table) + ": " + ::testing::PrintToString(before) + " -> " +
                             ::testing::PrintToString(after));
    }
    EXPECT_TRUE(report.empty()) << ::testing::PrintToString(report);
}

/// The MZD rules of a file, each "CISLO_HS MZD DR_ZKR LT_SLT", sorted.
std::vector<std::string> MzdRules(const std::string& text)
{
    std::vector<std::string> rules;
    const auto value = [&](const char* name) { return forestplan_tests::Attribute(text, "MZD", name); };
    const std::vector<std::string> sets = value("CISLO_HS");
    const std::vector<std::string> mzd = value("MZD");
    const std::vector<std::string> species = value("DR_ZKR");
    const std::vector<std::string> types = value("LT_SLT");
    for (std::size_t i = 0; i < sets.size(); ++i)
        rules.push_back(sets[i] + " " + mzd[i] + " " + species[i] + " " + types[i]);
    std::sort(rules.begin(), rules.end());
    return rules;
}

/// The MZD rules a set's MEL_DREV holds as pxlib reads it, each row expanded by its species, as MzdRules.
std::vector<std::string> MzdRules(const testsupport::Rur98SetBuilder& set, std::size_t& widest)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File("MEL_DREV"));
    std::vector<std::string> rules;
    widest = 0;
    for (const auto& record : view.records)
    {
        const auto column = [&](const std::string& name) {
            const int at = FieldIndex(view, name);
            return at < 0 ? std::string() : Trimmed(record[static_cast<std::size_t>(at)]);
        };
        std::size_t count = 0;
        for (int i = 1; i <= 10; ++i)
            if (const std::string species = column("Mel_dr" + std::to_string(i)); !species.empty())
            {
                rules.push_back(std::to_string(Number(column("Cislo_HS"))) + " " + column("MZD") + " " + species +
                                " " + column("LT"));
                ++count;
            }
        widest = std::max(widest, count);
    }
    std::sort(rules.begin(), rules.end());
    return rules;
}

/// The data tables of the tree whose records the plan's table names one column each of.
const char* const kFilledTables[] = {"LHC", "POROST", "PS", "ETAZ", "DREVINA", "BEZLESI", "JINE_POZ", "OST_POZ"};

/**
 * Gives every column a row of the plan's table names in the tree's data tables a value of its own where the
 * generated unit left it empty or 0: whole numbers from 3 on, reals with two decimals, texts of one digit, so that a
 * value that does not come back cannot hide behind a default. Columns drawing on a code list keep the generated
 * unit's codes, which the code lists hold.
 */
void FillEveryAttribute(testsupport::Rur98SetBuilder& set)
{
    int next = 3;
    for (const forest::plan::PlanAttribute& row : forest::plan::PlanAttributes())
    {
        const std::string table(forest::plan::TableOf(row.rur98));
        const std::string column(forest::plan::ColumnOf(row.rur98));
        // A bark code in the state of processing turns how the species' volumes are read; the XML has no place
        // for it, so the volumes of a species with one do not come back (see the row).
        if (!row.codeList.empty() || column == "STAV_ZPRAC" ||
            std::none_of(std::begin(kFilledTables), std::end(kFilledTables),
                         [&](const char* filled) { return table == filled; }))
            continue;
        const forest_sources::rur98::Column* layout = forest_sources::rur98::Table(table).Find(column);
        if (!layout)
            continue;
        for (testsupport::Rur98Row& record : set.Rows(table))
        {
            std::string& value = record[layout->name];
            if (!Trimmed(value).empty() && Trimmed(value) != "0")
                continue;
            const int own = next++ % 7 + 3;
            switch (layout->kind)
            {
            case forest_sources::rur98::ColumnKind::Integer:
                value = std::to_string(own);
                break;
            case forest_sources::rur98::ColumnKind::Real:
                value = std::to_string(own) + ".25";
                break;
            case forest_sources::rur98::ColumnKind::Text:
                value = std::to_string(own % 10);
                break;
            }
        }
    }
}

/// The elements of the plan the XML carries, each of which the generated unit holds.
const char* const kPlanElements[] = {"LHC", "ODD", "DIL", "POR", "KAT", "PSK", "ETZ", "ZAL",  "DRV", "POS",
                                     "BZL", "JP",  "OP",  "OU1", "OU2", "HS",  "SCHU", "MZD", "OLH"};

/// Whether the second file may hold another value than the first for the row: the value is lost in the set, or the
/// set writes it anew from other values (so the first file's value, as the source stored it, does not return).
bool ChangesBetweenTheFiles(const forest::plan::PlanAttribute& row)
{
    using R = forest::plan::RoundTripChange;
    switch (row.change)
    {
    case R::Lost:
    case R::Rewritten:
    case R::RecomputedFromGrowthTable:
    case R::SpeciesAreaFromShare:
    case R::WholeFromGrowthTable:
        return true;
    default:
        return false;
    }
}

/**
 * A generated unit with a value in every attribute the plan's table names, taken from a Rur98 set through the XML
 * into an empty set and out to the XML again: every value of the set comes back or changes as its row says, and
 * every attribute of the first file comes back in the second, or its row says why it is lost on the way.
 */
class PlanRoundTrip : public OrganisationLevelsRoundTrip
{
protected:
    void MakeFilledSource()
    {
        testsupport::Rur98UnitSize size;
        size.compartments = 2;
        size.stands = 6;
        testsupport::GenerateRur98Unit(source, size);
        FillEveryAttribute(source);
        testsupport::GraphicUnitLayout layout;
        layout.lhc = std::stoi(source.Rows("LHC").front().at("LHC_KOD"));
        testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(source), layout);
        source.Write();
        demodata::WriteCodeLists(source.Ciselnik());
    }
};

TEST_F(PlanRoundTrip, EveryAttributeOfTheTableComesBackOrItsRowSaysWhy)
{
    MakeFilledSource();
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();
    ThroughEmptySet("lhc.xml");
    const std::string first = testsupport::ReadBytes(folder / "lhc.xml");
    const std::string again = testsupport::ReadBytes(folder / "again.xml");

    // Every element kind of the plan is on the road, and as many come back.
    for (const char* element : kPlanElements)
    {
        EXPECT_GT(Elements(first, element), 0) << element << " is not on the road";
        EXPECT_EQ(Elements(again, element), Elements(first, element)) << element;
    }

    // The file's MZD rules, one a species, are kept in the set's rows of up to ten species and come back.
    std::size_t widest = 0;
    EXPECT_EQ(MzdRules(target, widest), MzdRules(first));
    EXPECT_EQ(widest, 10u) << "a site type of more than ten species fills a row and goes on in the next";

    // The set: every column as the source holds it, or as its row's change makes it.
    const std::map<std::string, Records> before = ReadSet(source);
    const std::map<std::string, Records> after = ReadSet(target);
    std::vector<std::string> unexpected;
    for (const char* table : kFilledTables)
        for (const auto& [name, values] : before.at(table))
        {
            const auto found = after.at(table).find(name);
            if (found == after.at(table).end())
            {
                unexpected.push_back(std::string(table) + ": " + name + " did not come back");
                continue;
            }
            for (const auto& [column, value] : values)
            {
                const auto other = found->second.find(column);
                const std::string now = other == found->second.end() ? "<none>" : other->second;
                if (column != "ID" && column != "VAZBA" && now != value &&
                    !IsExpected(table, column, {value, now, name, &before}))
                    unexpected.push_back(std::string(table) + "." + column + " " + name + ": [" + value + "] -> [" +
                                         now + "]");
            }
        }
    for (const std::string& line : unexpected)
        ADD_FAILURE() << line;

    // The files: every attribute of the first comes back in the second. What does not, having no column in the set,
    // is a loss on the road; its row must say so.
    std::vector<std::string> differ;
    std::vector<std::string> lost;
    for (const forest::plan::PlanAttribute& row : forest::plan::PlanAttributes())
    {
        const std::string element(forest::plan::XmlElement(row.kind));
        if (row.xml.empty() || element.empty())
            continue;
        const std::vector<std::string> was = forestplan_tests::Attribute(first, element, row.xml);
        const std::vector<std::string> is = forestplan_tests::Attribute(again, element, row.xml);
        if (was == is)
            continue;
        const std::string what = element + "@" + row.xml + ": " + ::testing::PrintToString(was) + " -> " +
                                 ::testing::PrintToString(is);
        if (row.rur98.empty())
            lost.push_back(what);
        if (!ChangesBetweenTheFiles(row))
            differ.push_back(what);
    }
    if (!lost.empty())
        std::cout << "Lost on the road through an empty Rur98 set, as the table says: "
                  << ::testing::PrintToString(lost) << "\n";
    for (const std::string& line : differ)
        ADD_FAILURE() << line.substr(0, 400);
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                         (folder / "again.xml") + "'"),
              "");
}

/// The text with the attribute `name` of every start tag of `element` holding the value `value` answers for the
/// tag's place among them; a tag without the attribute keeps none.
std::string WithAttribute(std::string text, const std::string& element, const std::string& name,
                          const std::function<std::string(int)>& value)
{
    const std::string open = "<" + element + " ";
    const std::string attribute = " " + name + "=\"";
    int index = 0;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
    {
        const std::size_t end = text.find('>', at);
        const std::size_t found = text.find(attribute, at);
        if (found == std::string::npos || found > end)
            continue;
        const std::size_t from = found + attribute.size();
        const std::size_t to = text.find('"', from);
        text.replace(from, to - from, value(index++));
    }
    return text;
}

/// The attributes the plan's table names in the XML that a Rur98 set has no column of: a source set cannot give
/// them a value of its own, so the file is given one before it goes into the empty set.
bool OnlyInTheXml(const forest::plan::PlanAttribute& row)
{
    return !row.xml.empty() && row.rur98.empty() && !forest::plan::XmlElement(row.kind).empty();
}

/**
 * The attributes only the XML names, each given a value of its own in every element of the file (whole numbers,
 * reals and texts that no writer puts out by default), taken into an empty set and out again: each comes back, or
 * its row names the rule that loses or changes it. A value lost with no rule to say so is a fault of the road.
 */
TEST_F(PlanRoundTrip, AttributesOnlyTheXmlNamesComeBackOrTheirRowSaysWhy)
{
    MakeFilledSource();
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();
    std::string fed = testsupport::ReadBytes(folder / "lhc.xml");
    int next = 0;
    std::vector<const forest::plan::PlanAttribute*> rows;
    for (const forest::plan::PlanAttribute& row : forest::plan::PlanAttributes())
    {
        if (!OnlyInTheXml(row))
            continue;
        rows.push_back(&row);
        const std::string element(forest::plan::XmlElement(row.kind));
        const int first = 11 + 10 * next++;
        fed = WithAttribute(fed, element, row.xml, [&](int index) {
            const int own = first + index % 7;
            switch (row.type)
            {
            case forest::plan::ValueType::Integer:
                return std::to_string(own);
            case forest::plan::ValueType::Real:
                return std::to_string(own) + ".25";
            case forest::plan::ValueType::Text:
            case forest::plan::ValueType::Lines:
                break;
            }
            return std::to_string(own % 10);
        });
    }
    ASSERT_FALSE(rows.empty());
    {
        std::ofstream file(folder / "fed.xml", std::ios::binary);
        file << fed;
    }
    ThroughEmptySet("fed.xml");
    const std::string again = testsupport::ReadBytes(folder / "again.xml");

    std::vector<std::string> changed;
    for (const forest::plan::PlanAttribute* row : rows)
    {
        const std::string element(forest::plan::XmlElement(row->kind));
        const std::vector<std::string> was = forestplan_tests::Attribute(fed, element, row->xml);
        const std::vector<std::string> is = forestplan_tests::Attribute(again, element, row->xml);
        EXPECT_FALSE(was.empty()) << element << "@" << row->xml << " is not on the road";
        if (was == is)
            continue;
        const std::string what = element + "@" + row->xml + ": " + ::testing::PrintToString(was) + " -> " +
                                 ::testing::PrintToString(is);
        if (row->change == forest::plan::RoundTripChange::None)
            ADD_FAILURE() << "no rule of the row says why: " << what.substr(0, 400);
        else
            changed.push_back(what.substr(0, 200));
    }
    std::cout << "Changed on the road as their rows say: " << ::testing::PrintToString(changed) << "\n";
}

/// The rows of a code table beside a set, each its trimmed values of the columns the XML carries joined with "|".
std::vector<std::string> CarriedRows(const testsupport::Rur98SetBuilder& set, const std::string& table)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File(table));
    std::vector<std::string> rows;
    for (const auto& record : view.records)
    {
        std::string row;
        for (std::size_t i = 0; i < record.size(); ++i)
            for (const forest::plan::PlanAttribute* attribute :
                 forest::plan::FindByRur98(table + "." + view.fieldNames[i]))
                if (!attribute->xml.empty())
                {
                    row += view.fieldNames[i] + "=" + Trimmed(record[i]) + "|";
                    break;
                }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST_F(PlanRoundTrip, TheCodeTablesTheXmlCarriesComeBackIntoAnEmptySet)
{
    MakeFilledSource();
    for (testsupport::Rur98Row& row : source.Rows("TAB_HS"))
        row.insert({{"OBMYTI", "110"}, {"OBN_DOBA", "20"}, {"POD_MEL_DR", "1"}, {"ODVOZ_TEZ", "2"}});
    source.Add("CisSCHU", {{"SCHU_KOD", "4"}, {"SCHU_NAZEV", "Lazne"}, {"SCHU_SML", "L"}, {"SCHU_POPIS", "Lazensky les"}});
    // A manager no stand names (the stands name 1 to 3), listed first: the files list the managers by their codes.
    source.Rows("OLH").insert(source.Rows("OLH").begin(), testsupport::Rur98Row{{"KOD", "9"}, {"POPIS", "Lesnik 9"}});
    source.Write();
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();
    // The set's own management sets leave in the file: its plan folder has no file of them to take their place.
    EXPECT_EQ(Elements(testsupport::ReadBytes(folder / "lhc.xml"), "HS"), static_cast<int>(source.Rows("TAB_HS").size()));
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                         (folder / "lhc.xml") + "'"),
              "");
    ThroughEmptySet("lhc.xml");
    for (const char* table : {"ORGUR1", "ORGUR2", "TAB_HS", "CisSCHU"})
    {
        EXPECT_FALSE(CarriedRows(source, table).empty()) << table;
        EXPECT_EQ(CarriedRows(target, table), CarriedRows(source, table)) << table;
    }
    // The managers come back by their codes, also one no stand names.
    const auto managers = [](const std::string& text) { return forestplan_tests::Attribute(text, "OLH", "OLH"); };
    EXPECT_EQ(managers(testsupport::ReadBytes(folder / "lhc.xml")), (std::vector<std::string>{"1", "2", "3", "9"}));
    EXPECT_EQ(managers(testsupport::ReadBytes(folder / "again.xml")), (std::vector<std::string>{"1", "2", "3", "9"}));
    EXPECT_EQ(PhsRows(target, "OLH").size(), 4u);
    // The owners come back from the stands that name them, with their kind.
    const std::vector<std::string> owners = PhsRows(source, "MAJETKY");
    EXPECT_FALSE(PhsRows(target, "MAJETKY").empty());
    for (const std::string& owner : PhsRows(target, "MAJETKY"))
        EXPECT_NE(std::find(owners.begin(), owners.end(), owner), owners.end()) << owner;
}

} // namespace
