// A generated forest unit taken from a Rur98 set through the forest-plan XML into a new Rur98 set, the two sets
// compared column by column as pxlib reads them: every value the format carries comes back, and the differences
// that remain are those the test lists with their reasons.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "exchange/forestplan/tests/ForestPlanFixture.h"
#include "forest/sources/SourceServices.h"
#include "platform/Paths.h"
#include "platform/db/Table.h"
#include "platform/db/tests/PxlibReader.h"
#include "testsupport/EnvironmentVariable.h"

#include <gtest/gtest.h>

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

/// One column's value before and after the round trip, where they differ.
struct Difference
{
    std::string record;
    std::string before;
    std::string after;
};

/// A difference the round trip makes on purpose: which column, why, and the value it must come back as.
struct Expected
{
    const char* table;
    const char* column;
    const char* reason;
    /// True when `after` is what the round trip makes of `before`.
    std::function<bool(const std::string& before, const std::string& after)> accepts;
};

bool Any(const std::string&, const std::string&)
{
    return true;
}

bool EmptyBecomesZero(const std::string& before, const std::string& after)
{
    return before.empty() && after == "0";
}

int Number(const std::string& text)
{
    return text.empty() ? 0 : std::stoi(text);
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

    /// A growth table keyed as the program's is (the builder's code lists have no keys): saving a species reads it.
    static void WriteGrowthTable(const testsupport::Rur98SetBuilder& set)
    {
        platform::db::Table growth;
        growth.SetTableName(set.Ciselnik() + "/RustTab.DB");
        growth.CreateTable({{"DREVINA", platform::db::FieldType::ftString, 3},
                            {"BONITA", platform::db::FieldType::ftInteger},
                            {"VEK_OD", platform::db::FieldType::ftInteger},
                            {"VEK_DO", platform::db::FieldType::ftInteger},
                            {"BEZNPRIR", platform::db::FieldType::ftFloat},
                            {"Z_HR_H", platform::db::FieldType::ftFloat},
                            {"CELKPROD", platform::db::FieldType::ftFloat}},
                           {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"});
    }

    /// Opens the set's unit the way a script does and writes it with its graphic side into `name`.
    std::int32_t Export(const testsupport::Rur98SetBuilder& set, Tgis_ForestModel* graphic, const std::string& name)
    {
        auto previous = forest::InstallZdroje(std::make_unique<forest_sources::SluzbyDatovychZdroju>(set.Program()));
        auto open = kernel::MakeElement<::TCreateLesniCelek>();
        open->SetDirectory(set.Data());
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
    testsupport::GraphicUnitLayout layout;
    layout.lhc = std::stoi(source.Rows("LHC").front().at("LHC_KOD"));
    testsupport::BuildGraphicUnit(*model, testsupport::Rur98Stands(source), layout);
    source.Write();
    WriteGrowthTable(source);
    ASSERT_EQ(Export(source, model.get(), "lhc.xml"), 0) << writer->GetErrorText();

    testsupport::Rur98SetBuilder target(folder / "cil");
    target.Write();
    fs::copy(source.Phs(), target.Phs(), fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    WriteGrowthTable(target);
    Import(target, "lhc.xml");

    const std::map<std::string, Records> before = ReadSet(source);
    const std::map<std::string, Records> after = ReadSet(target);
    std::map<std::string, std::vector<Difference>> differences;
    for (const auto& [table, records] : before)
    {
        const Records& back = after.at(table);
        EXPECT_EQ(back.size(), records.size()) << table;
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
                if (now != value)
                    differences[table + "." + column].push_back({name, value, now});
            }
        }
    }
    for (const auto& [column, list] : differences)
        for (const Difference& d : list)
            ADD_FAILURE() << column << " " << d.record << ": [" << d.before << "] -> [" << d.after << "]";
}

} // namespace
