/*
 * Tests the description of the Rur98 tables and the sets generated from it. The first tests work
 * in memory: they look up tables, columns and properties for both layouts and compare them with
 * fixed expectations. The Rur98Builder tests take a root folder from the shared environment and
 * let GenerateRur98Unit fill a builder; rows reach the disk when Write is called. Written tables
 * are then read back with pxlib, or opened through TOvr98, whose complaints arrive in the
 * environment's notifier.
 */
#include "forest/sources/Rur98Layout.h"
#include "forest/sources/TOvr98.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace {

namespace rur98 = forest_sources::rur98;
using platform::db::FieldType;

// Used to compare column names without regard to case. The cast to unsigned char is needed because
// toupper is undefined for negative char values.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(Rur98Layout, CountersNameEveryNumberedDataTable)
{
    // The order counts too: vectors are compared element by element, so a name that moves fails as
    // well as one that is missing.
    const std::vector<std::string> expected = {"ODDELENI",   "DILEC",   "POROST",   "POR_POZN", "PREKRYV",
                                               "ZVL_STATUT", "PS",      "PS_POZN",  "ETAZ",     "NAVRH",
                                               "DREVINA",    "BEZLESI", "JINE_POZ", "OST_POZ"};
    EXPECT_EQ(rur98::CounterNames(), expected);
    // A table without a counter has an empty counter name. POSKOZ has no ID column either, as the
    // next test requires.
    EXPECT_TRUE(rur98::Table("POSKOZ").counter.empty());
    EXPECT_EQ(rur98::Table("NAVRH").detailOrder, "Vazba;N_Druh_vykonu;ID");
}

TEST(Rur98Layout, EveryChildTableFollowsItsParentAndLinksToIt)
{
    // Names already passed, in the order of Tables(), so a parent found here stands before its
    // child.
    std::set<std::string> seen;
    for (const rur98::TableLayout& table : rur98::Tables())
    {
        if (!table.parent.empty())
        {
            EXPECT_TRUE(seen.count(table.parent)) << table.name << " comes before its parent " << table.parent;
            // Asserted rather than expected, because the next line dereferences the result.
            ASSERT_NE(table.Find("VAZBA"), nullptr) << table.name;
            EXPECT_EQ(table.Find("VAZBA")->property, "Vazba");
            // Two truth values are compared, so this works both ways: POSKOZ must lack an ID
            // column and the other child tables must have one.
            EXPECT_EQ(table.Find("ID") != nullptr, table.name != "POSKOZ") << table.name;
            EXPECT_FALSE(table.detailOrder.empty()) << table.name;
        }
        // Inserted after the checks, so a table that named itself as its parent would fail.
        seen.insert(table.name);
    }
}

TEST(Rur98Layout, StoreyTableDiffersBetweenTheTwoLayouts)
{
    // Looked up in lower case here and as ETAZ in a later test, so the lookup has to accept both.
    const rur98::TableLayout& etaz = rur98::Table("etaz");
    for (const char* column : {"PODIL_ET", "ZAKM_ET", "EtVedle"})
    {
        EXPECT_NE(etaz.Find(column, rur98::Layout::Rur2011), nullptr) << column;
        EXPECT_EQ(etaz.Find(column, rur98::Layout::Pre2011), nullptr) << column;
    }
    // ZAKM in the older layout and ZAKM_ET in the newer one feed the same property ZAKM, so the
    // model sees one name whichever layout a set has.
    EXPECT_EQ(etaz.Find("ZAKM", rur98::Layout::Rur2011), nullptr);
    ASSERT_NE(etaz.Find("ZAKM", rur98::Layout::Pre2011), nullptr);
    EXPECT_EQ(etaz.Find("ZAKM", rur98::Layout::Pre2011)->property, "ZAKM");
    EXPECT_EQ(etaz.Find("ZAKM_ET")->property, "ZAKM");
}

TEST(Rur98Layout, MadeTablesCarryEachColumnOnceWithItsColourAfterIt)
{
    for (const rur98::TableLayout& table : rur98::Tables())
        for (const rur98::Layout layout : {rur98::Layout::Rur2011, rur98::Layout::Pre2011})
        {
            // With true the list includes the additional fields that have no column of their own
            // in the layout. With false it may be shorter but not longer, as the last check of
            // this loop requires.
            const std::vector<platform::db::FieldDef> fields = rur98::Fields(table, layout, true);
            std::set<std::string> names;
            // The second part of insert's result is false for a name already in the set. Upper
            // case makes two names that differ only in case count as duplicates.
            for (const platform::db::FieldDef& field : fields)
                EXPECT_TRUE(names.insert(Upper(field.name)).second) << table.name << "." << field.name;
            for (std::size_t i = 0; i < fields.size(); ++i)
            {
                const rur98::Column* column = table.Find(fields[i].name, layout);
                // A field the layout does not know as a column is an accompanying colour field,
                // which must be a small integer.
                if (column == nullptr)
                {
                    EXPECT_EQ(fields[i].type, FieldType::ftSmallint) << table.name << "." << fields[i].name;
                    continue;
                }
                // Holds in both directions: a text column is made as a string field, and no other
                // kind of column is.
                EXPECT_EQ(fields[i].type == FieldType::ftString, column->kind == rur98::ColumnKind::Text);
                // Reads as "if the column is text, its width must be above zero"; other kinds may
                // have any width.
                EXPECT_TRUE(column->kind != rur98::ColumnKind::Text || column->width > 0) << column->name;
            }
            EXPECT_LE(rur98::Fields(table, layout, false).size(), fields.size());
        }
}

TEST(Rur98Layout, ColumnsFeedThePropertyThePlansTableGivesThemUnlessTreatedByHand)
{
    struct Case
    {
        const char* table;
        const char* column;
        const char* property;
    };
    const Case cases[] = {
        // Named otherwise in the model: the property comes from the plan's table.
        {"DREVINA", "DR_ZAS_CELK", "DR_ZAS_CEL"},
        {"DREVINA", "STAV_ZPRAC", "DR_STAV_ZPRAC"},
        {"PS", "PSK_P", "Plocha"},
        {"PS", "LES_URAD", "LLES_URAD"},
        {"PS", "CISLO_TEL", "CISLO_TEL_XML"},
        {"BEZLESI", "CISLO_TEL", "CISLO_TEL_Lom"},
        {"OST_POZ", "OST_P", "Plocha"},
        {"POROST", "ZVL_STATUS", "ZVL_STATUT"},
        {"POR_POZN", "Poznamka", "POR_TEXT"},
        {"PS_POZN", "Poznamka", "PSK_TEXT"},
        {"POSKOZ", "Druh_poskozeni", "POSKOZ_D"},
        {"TAB_HS", "POD_MEL_DR", "MZD"},
        {"MAJETKY", "MAJ_KOD", "MAJ_KOD_C"},
        // Named alike, or named by no row of the plan: the column's own name.
        {"ETAZ", "VEK", "VEK"},
        {"KATASTRY", "KOD", "Kod"},
        // Treated by hand: the proposals' shared columns, the owner of land written from its stand, the links.
        {"NAVRH", "N_Plocha", ""},
        {"NAVRH", "STAV_ZPRAC", ""},
        {"BEZLESI", "MAJ_KOD", ""},
        {"POROST", "ORG_UROVEN1", ""},
        {"POROST", "ID", "RId"},
        {"OLH", "ICO_RC", "KOD"},
        {"MEL_DREV", "Mel_dr2", "DR_ZKR"},
    };
    for (const Case& c : cases)
    {
        const rur98::Column* column = rur98::Table(c.table).Find(c.column);
        ASSERT_NE(column, nullptr) << c.table << "." << c.column;
        EXPECT_EQ(column->property, c.property) << c.table << "." << c.column;
    }
    // The way back from property to column. DR_ZAS_CEL gives the differing name DR_ZAS_CELK, ZAST
    // is alike on both sides, and a property without a column is returned unchanged instead of
    // raising an error.
    EXPECT_EQ(rur98::ColumnOfProperty(forest::plan::ElementKind::Species, "DR_ZAS_CEL"), "DR_ZAS_CELK");
    EXPECT_EQ(rur98::ColumnOfProperty(forest::plan::ElementKind::Species, "ZAST"), "ZAST");
    EXPECT_EQ(rur98::ColumnOfProperty(forest::plan::ElementKind::Species, "NoSuchProperty"), "NoSuchProperty");
}

TEST(Rur98Layout, UnknownTableIsAnError)
{
    // Unlike ColumnOfProperty, which hands an unknown name back, the table lookup throws.
    EXPECT_THROW(rur98::Table("NEZNAMA"), std::out_of_range);
}

/// A generated set on disk, read back with pxlib's own functions.
class Rur98Builder : public rur98test::Rur98Environment
{
};

/// The values of one column of every record pxlib reads.
std::vector<std::string> Column(const dbtest::PxlibView& view, const std::string& name)
{
    const auto it = std::find_if(view.fieldNames.begin(), view.fieldNames.end(),
                                 [&](const std::string& field) { return Upper(field) == Upper(name); });
    std::vector<std::string> values;
    // A column the table lacks gives an empty list, the same answer as for a table without
    // records.
    if (it == view.fieldNames.end())
        return values;
    // The position among the field names is also the position of the value in a record.
    const auto index = static_cast<std::size_t>(it - view.fieldNames.begin());
    for (const auto& record : view.records)
        values.push_back(record[index]);
    return values;
}

TEST_F(Rur98Builder, GeneratedUnitIsLinkedTableByTable)
{
    testsupport::Rur98SetBuilder builder(m_root.Path());
    testsupport::Rur98UnitSize size;
    size.textLength = 600;
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(builder, size);
    builder.Write();

    EXPECT_EQ(counts.rows.at("POROST"), 6);
    EXPECT_EQ(counts.rows.at("PS"), 12);
    EXPECT_EQ(counts.rows.at("DREVINA"), 72);
    // 600 characters give pieces of 255, 255 and 90.
    EXPECT_EQ(counts.rows.at("POR_POZN"), 18);

    for (const rur98::TableLayout& table : rur98::Tables())
    {
        // Tables outside the data database are not checked here. The counter table ID is left out
        // because its rows are not part of the counts; it is read at the end of the test.
        if (table.database != rur98::Database::Data || table.name == "ID")
            continue;
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(builder.File(table.name));
        ASSERT_TRUE(view.opened) << table.name;
        const auto count = counts.rows.find(table.name);
        // A table the generator gave no rows is absent from the counts, yet its file must exist
        // and hold 0 records.
        EXPECT_EQ(view.recordCount, count == counts.rows.end() ? 0 : count->second) << table.name;
        if (table.parent.empty())
            continue;
        // Links are compared as the text pxlib gives for both sides, so VAZBA of a child must read
        // exactly like the ID of a parent row.
        const std::vector<std::string> parentIds = Column(dbtest::ReadWithPxlib(builder.File(table.parent)), "ID");
        const std::set<std::string> ids(parentIds.begin(), parentIds.end());
        for (const std::string& vazba : Column(view, "VAZBA"))
            EXPECT_TRUE(ids.count(vazba)) << table.name << " row under missing " << table.parent << " " << vazba;
    }

    const dbtest::PxlibView texts = dbtest::ReadWithPxlib(builder.File("POR_POZN"));
    const std::vector<std::string> pieceIds = Column(texts, "ID");
    const std::vector<std::string> pieces = Column(texts, "Poznamka");
    // Asserted before the indexing below, which needs at least three rows. Six stands with three
    // pieces each give 18.
    ASSERT_EQ(pieces.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(pieceIds.begin(), pieceIds.begin() + 3),
              (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(pieces[0].size(), 255u);
    EXPECT_EQ(pieces[2].size(), 90u);

    // The counter stands on the highest row number of its table.
    const dbtest::PxlibView counters = dbtest::ReadWithPxlib(builder.File("ID"));
    const std::vector<std::string> names = Column(counters, "Tabulka");
    const std::vector<std::string> values = Column(counters, "ID");
    const auto drevina = std::find(names.begin(), names.end(), "DREVINA");
    ASSERT_NE(drevina, names.end());
    // Names and values come from the same records, so the index of DREVINA in one list fits the
    // other. The value is read as text and parsed, so its way of writing 72 does not matter.
    EXPECT_EQ(std::stod(values[static_cast<std::size_t>(drevina - names.begin())]), 72.0);
}

TEST_F(Rur98Builder, SameSeedGivesTheSameRowsAndAnotherSeedOthers)
{
    // Rows are compared in memory and nothing is written. The lambda returns by value, as auto
    // never deduces a reference, so the rows outlive the local builder.
    auto rows = [&](std::uint32_t seed) {
        testsupport::Rur98SetBuilder builder(m_root.Path());
        testsupport::Rur98UnitSize size;
        size.seed = seed;
        testsupport::GenerateRur98Unit(builder, size);
        return builder.Rows("DREVINA");
    };
    EXPECT_EQ(rows(7), rows(7));
    EXPECT_NE(rows(7), rows(8));
}

TEST_F(Rur98Builder, DataModuleOpensBothLayoutsWithoutComplaint)
{
    for (const rur98::Layout layout : {rur98::Layout::Rur2011, rur98::Layout::Pre2011})
    {
        // A folder for each layout keeps the second set from being written over the first.
        const std::string root = m_root / (layout == rur98::Layout::Rur2011 ? "nova" : "stara");
        testsupport::Rur98SetBuilder builder(root, layout);
        testsupport::GenerateRur98Unit(builder);
        builder.Write();

        forest_sources::TOvr98 module(builder.Umisteni());
        module.FormCreate();
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(m_notifier->Texts().empty()) << m_notifier->Texts().front();
        ASSERT_TRUE(module.TB_ETAZ.Active());
        // PODIL_ET must be present in the newer layout and absent in the older one.
        EXPECT_EQ(module.TB_ETAZ.FindField("PODIL_ET") != nullptr, layout == rur98::Layout::Rur2011);
        EXPECT_EQ(module.TB_ODD.RecordCount(), 2);
    }
}

} // namespace
