// A generated forest unit taken from a Rur98 set through the forest-plan XML into a new Rur98 set, the two sets
// compared column by column as pxlib reads them: every value the format carries comes back, and the differences
// that remain are those the test lists with their reasons.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "exchange/forestplan/tests/ForestPlanFixture.h"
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
#include <functional>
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

/// A difference the round trip makes on purpose: the columns, why, and what they come back as.
struct Expected
{
    const char* table;
    std::vector<const char*> columns;
    const char* reason;
    /// True when the value after is what the round trip makes of the value before.
    std::function<bool(const Change&)> accepts;
};

double Real(const std::string& text)
{
    return Trimmed(text).empty() ? 0.0 : std::stod(text);
}

bool NothingStored(const std::string& text)
{
    return Trimmed(text).empty() || Real(text) == 0.0;
}

bool WholeNumber(const std::string& text)
{
    return !Trimmed(text).empty() && Real(text) == std::floor(Real(text));
}

bool EmptyBecomesZero(const Change& c)
{
    return c.before.empty() && c.after == "0";
}

bool FilledFromEmpty(const Change& c)
{
    return c.before.empty() && !c.after.empty();
}

bool Lost(const Change& c)
{
    return c.after.empty() || c.after == "0";
}

bool Any(const Change&)
{
    return true;
}

bool WithinOne(const Change& c)
{
    return !c.before.empty() && !c.after.empty() && std::abs(Real(c.before) - Real(c.after)) <= 1.0;
}

/// The felling cut as the file states it: the unit's thinning index added and its general index taken off.
bool FellingCutNetOfIndexes(const Change& c)
{
    const int stated = Number(c.before) + Number(c.Column("LHC", "LHC_IND_TV")) - Number(c.Column("LHC", "LHC_IND"));
    return !c.after.empty() && Number(c.after) == stated;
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

/// A value the growth table gives where none was stored, as a whole number.
bool WholeFromTheGrowthTable(const Change& c)
{
    return NothingStored(c.before) && WholeNumber(c.after);
}

/// The land-area tables share the columns a saver fills from the stand or from integer codes.
const std::vector<const char*> kLandCodes = {"CHKO_KOD", "CHKO_Z_KOD", "KVAL_P",  "LES_URAD", "LVS",    "NP_KOD",
                                             "NP_Z_KOD", "POT_VLAST",  "PO_KOD",  "PP_KOD",   "PR_KOD", "SCHU_KOD"};

std::vector<const char*> Plus(std::vector<const char*> columns, std::initializer_list<const char*> more)
{
    columns.insert(columns.end(), more);
    return columns;
}

/// Every difference the round trip is allowed to make, with its reason. Anything else is a fault.
const std::vector<Expected>& ExpectedDifferences()
{
    static const std::vector<Expected> expected = {
        // Integer properties have no empty value: the saver writes each of these columns from its property.
        {"BEZLESI", kLandCodes, "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        {"JINE_POZ", kLandCodes, "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        {"OST_POZ", kLandCodes, "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        {"PS", Plus(kLandCodes, {"CIL_HS", "CISLO_TEL", "HOSP_ZP", "PocCasti", "Uzivatel"}),
         "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        {"PS", {"TER_TYP"}, "the terrain type is written as its digits, \"0\" when it has none", EmptyBecomesZero},
        {"DREVINA", {"GEN_PUVOD", "IMISE", "METODA_ZJISTENI_PRIRUSTU", "POC_JEHL", "PROC_SOUS", "RS_KLON", "VYB_STR",
                     "Vi"},
         "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        {"ETAZ", {"KVAL_HS", "POC_OBNOVY", "ProcentoTBH", "TBH_P"},
         "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        {"ETAZ", {"MZD"}, "a storey that must have an MZD goes into the XML with \"0\" when it has none",
         EmptyBecomesZero},
        {"NAVRH", {"N_ObjemHa", "N_Procento", "ZpZadTV"}, "written from an integer property, which reads 0 for nothing",
         EmptyBecomesZero},
        {"LHC", {"LHC_IND", "LHC_KOD_ID", "LHC_MAX", "LHC_PN_PRO", "LHP_NEZDAR", "MVYCH_DO40", "NOR_PAS"},
         "written from an integer property, which reads 0 for nothing", EmptyBecomesZero},
        // Values the model derives where none is stored.
        {"DREVINA", {"BON_R", "GEN_KLAS", "POCET_KMENU"},
         "the property derives a value where none is stored (relative yield class, genetic class, stem count from "
         "the growth model)",
         FilledFromEmpty},
        {"DREVINA", {"PLOCHA_DREVINY"},
         "the saver writes a species' area as the storey's area split by the species' shares, a stored area too: "
         "the areas of a storey then add up to the storey's",
         AreaFromTheStoreysShare},
        {"DREVINA", {"VYCETNI_ZAKLADNA"},
         "the XML has no basal area: the reader computes it from the stocking, the share and the growth table, a "
         "whole number of square metres",
         WholeFromTheGrowthTable},
        {"DREVINA", {"DR_CBP"},
         "the current increment reads the growth table's where none is entered, and the saver writes what it reads",
         WholeFromTheGrowthTable},
        {"DREVINA", {"ZAS_TAB_HA"}, "the table volume is computed again from the growth table of the target", Any},
        {"ETAZ", {"PROC_HS"}, "the felling percentage is computed from the storey", FilledFromEmpty},
        {"POROST", {"KATEGORIE"}, "derived from the stand's categories", FilledFromEmpty},
        {"POROST", {"PAS_OHR"}, "a stand without a protection zone goes into the XML with the zone \"D\"",
         [](const Change& c) {
             return (Trimmed(c.before).empty() || Trimmed(c.before) == "-") && Trimmed(c.after) == "D";
         }},
        {"BEZLESI", {"MAJ_KOD", "MAJ_DRUH"}, "the owner of the land is the owning stand's", FilledFromEmpty},
        {"JINE_POZ", {"MAJ_KOD", "MAJ_DRUH"}, "the owner of the land is the owning stand's", FilledFromEmpty},
        {"OST_POZ", {"MAJ_KOD", "MAJ_DRUH"}, "the owner of the land is the owning stand's", FilledFromEmpty},
        {"ETAZ", {"ETAZ"}, "designations of one character are stored between two blanks",
         [](const Change& c) { return c.after == " " + c.before + " "; }},
        {"PS", {"PSK"}, "designations of one character are stored between two blanks",
         [](const Change& c) { return c.after == " " + c.before + " "; }},
        // What the forest-plan XML does not carry, or carries coarser.
        {"BEZLESI", {"KU_KOD"}, "the XML has no cadastral territory for land outside stand groups", Lost},
        {"JINE_POZ", {"KU_KOD"}, "the XML has no cadastral territory for land outside stand groups", Lost},
        {"OST_POZ", {"KU_KOD", "OST_VYUZ"}, "the XML has no cadastral territory nor use for other areas", Lost},
        {"PS", {"LVS", "HOSP_TVAR"}, "the XML's stand group has no forest vegetation zone nor management form", Lost},
        {"LHC", {"KU_DATUM", "LHO", "Puv_Dat", "LHC_IND_TO", "LHC_IND_TV"}, "the XML's header does not carry them",
         Lost},
        {"ETAZ", {"Rok_zjisteni_zasoby"}, "the XML has no year of the stock survey", Lost},
        {"ETAZ", {"PODIL_ET"}, "the XML has no storey share; a storey read gets the whole group",
         [](const Change& c) { return c.after == "100"; }},
        {"POSKOZ", {"Stupen_poskozeni"}, "the XML carries the damage extent in tenths (at least one)",
         [](const Change& c) {
             const long tenths = std::max(1L, std::lround(Number(c.before) / 10.0));
             return Number(c.after) == tenths * 10;
         }},
        {"NAVRH", {"N_Nalehavost"}, "the XML carries the urgency of thinning and felling as 0 or 1",
         [](const Change& c) {
             static const std::map<std::string, std::string> xml = {
                 {"0", "0"}, {"1", "1"}, {"2", "0"}, {"3", "0"}, {"4", "1"}, {"5", "0"}};
             const auto found = xml.find(Trimmed(c.before));
             return found != xml.end() && Trimmed(c.after) == found->second;
         }},
        {"DREVINA", {"DR_ZAS_HA", "DR_ZAS_CELK"}, "volumes go into the XML under bark and back over bark, rounded",
         WithinOne},
        {"NAVRH", {"N_Objem"}, "volumes go into the XML under bark and back over bark, rounded", WithinOne},
        // The header's cuts: the export states them with the unit's indexes taken off, which the XML's header has
        // no place for, and the reader stores what the file states.
        {"LHC", {"ETAT_TO"}, "the felling cut goes out plus the thinning index and less the general index",
         FellingCutNetOfIndexes},
        {"LHC", {"ETAT_TV"}, "the thinning cut goes out less the thinning index", ThinningCutNetOfIndex},
    };
    return expected;
}

/// Whether some expected difference of the column accepts the change.
bool IsExpected(const std::string& table, const std::string& column, const Change& change)
{
    for (const Expected& expected : ExpectedDifferences())
        if (table == expected.table &&
            std::any_of(expected.columns.begin(), expected.columns.end(),
                        [&](const char* name) { return column == name; }) &&
            expected.accepts(change))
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
        {"LHC", "ETAT_TO", false, "4000", "3980", true},
        {"LHC", "ETAT_TO", false, "4000", "3999", false}, // the move by one the table used to let through
        {"LHC", "ETAT_TO", false, "4000", "4030", false}, // the thinning index without the general one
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
        {"DREVINA", "VYCETNI_ZAKLADNA", true, "12", "7", false}, // a stored basal area is kept
        {"DREVINA", "VYCETNI_ZAKLADNA", true, "0", "7.5", false},
        {"DREVINA", "DR_CBP", true, "", "3", true},
        {"DREVINA", "DR_CBP", true, "5", "3", false}, // an entered increment is kept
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

/// A code table beside the set that does not come back as the source holds it, and why. The ones marked "still
/// lost" are losses of the same kind as the organisation levels', found by this comparison and not mended yet.
struct PhsDifference
{
    const char* table;
    const char* reason;
    bool (*accepts)(const std::vector<std::string>& before, const std::vector<std::string>& after);
};

const PhsDifference kPhsDifferences[] = {
    {"TAB_HS", "still lost: the reader leaves the file's management-set rows (HS) out",
     [](const std::vector<std::string>&, const std::vector<std::string>& after) { return after.empty(); }},
    {"MEL_DREV", "still lost: the file's MZD rows are the rules expanded by management set; the reader leaves them out",
     [](const std::vector<std::string>&, const std::vector<std::string>& after) { return after.empty(); }},
    {"CisSCHU", "still lost: the reader leaves the file's SCHU rows out",
     [](const std::vector<std::string>&, const std::vector<std::string>& after) { return after.empty(); }},
    {"OLH", "the set holds the managers its stands name, by code; the file carries no manager's name",
     [](const std::vector<std::string>& before, const std::vector<std::string>& after) {
         return after.size() == before.size();
     }},
    {"MAJETKY", "still lost: the owners come back from the stands, without their kind",
     [](const std::vector<std::string>& before, const std::vector<std::string>& after) {
         return after.size() == before.size();
     }},
    {"KATASTRY", "the set's cadastral table holds the codes its stand groups name, named from the program's list",
     [](const std::vector<std::string>&, const std::vector<std::string>& after) { return !after.empty(); }},
};

/// What every code table beside the set holds after the road, against the source's: the tables come back whole,
/// or their difference is named above.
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
        if (after == before)
            continue;
        const auto named = std::find_if(std::begin(kPhsDifferences), std::end(kPhsDifferences),
                                        [&](const PhsDifference& d) { return std::string(d.table) == table; });
        if (named == std::end(kPhsDifferences) || !named->accepts(before, after))
            report.push_back(std::string(table) + ": " + ::testing::PrintToString(before) + " -> " +
                             ::testing::PrintToString(after));
    }
    EXPECT_TRUE(report.empty()) << ::testing::PrintToString(report);
}

} // namespace
