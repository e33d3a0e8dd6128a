// Decision rows, code sets filled from standard files, and the name list without repetitions.
#include "forest/model/DecisionRows.h"

#include "forest/model/CodeRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/StandardCodeSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/tests/MemoryStandardFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using forest_test::Row;

/**
 * A standard file served from memory. Like the file readers it counts every row it reads and is at its end when
 * the count passed the declared rows or, optionally, when the file holds no further row (a file without a final
 * line break ends with its last row).
 */
class MemoryReader : public forest::StandardFileReader
{
public:
    // The declared count is given apart from the rows, so that a test can make the two disagree.
    MemoryReader(std::vector<Row> rows, int declared, bool endWhenExhausted)
        : m_rows(std::move(rows)), m_declared(declared), m_endWhenExhausted(endWhenExhausted)
    {
    }

    // When no row is left it answers false and changes neither the counter nor the current row.
    // With 5 rows declared and 3 held, Konec stays false for good (3 > 5), so the caller has to
    // stop on this answer.
    bool NactiRadek() override
    {
        if (m_read >= static_cast<int>(m_rows.size()))
            return false;
        m_current = m_rows[static_cast<std::size_t>(m_read++)];
        return true;
    }
    // The comparison is strict: with 2 rows declared the end comes when a third has been read, not
    // after the second. With m_endWhenExhausted it is already true while the last valid row is the
    // current one, so that row must still be taken.
    bool Konec() const override
    {
        return m_read > m_declared || (m_endWhenExhausted && m_read >= static_cast<int>(m_rows.size()));
    }
    std::int32_t CisloNactenehoRadku() const override { return m_read; }
    std::int32_t PocetRadku() const override { return m_declared; }
    // The reference is to the reader's single current row, which the next successful read
    // overwrites.
    const Row& Radek() const override { return m_current; }

private:
    std::vector<Row> m_rows;
    int m_declared;
    bool m_endWhenExhausted;
    int m_read = 0;
    Row m_current;
};

// The tests fill this by position, so the order of the fields matters. A list written without the
// last value does not end with its last row.
struct CodeListInMemory
{
    std::vector<Row> rows;
    int declared = 0;
    bool endWhenExhausted = false;
};

/// Code lists through the reader above, data files through the shared in-memory data reader.
class MemoryFiles : public forest::DataSourceServices
{
public:
    // A name that is not registered answers null, as a file that cannot be opened. Each opening
    // gets a new reader with its own copy of the rows, so reading starts at the first row again.
    std::unique_ptr<forest::StandardFileReader> OtevriCiselnikStandardu(const std::string& file) override
    {
        auto found = codeLists.find(file);
        if (found == codeLists.end())
            return nullptr;
        const CodeListInMemory& f = found->second;
        return std::make_unique<MemoryReader>(f.rows, f.declared, f.endWhenExhausted);
    }
    std::unique_ptr<forest::StandardDataReader> OtevriDataStandardu(const std::string& file) override
    {
        auto found = dataFiles.find(file);
        if (found == dataFiles.end())
            return nullptr;
        return std::make_unique<forest_test::MemoryDataReader>(found->second);
    }

    std::map<std::string, CodeListInMemory> codeLists;
    std::map<std::string, forest_test::FileInMemory> dataFiles;
};

class StandardCodeSets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto services = std::make_unique<MemoryFiles>();
        // The raw pointer is taken before ownership moves to InstallZdroje. It lets a test add
        // files after installation and must not be used once TearDown has put the previous
        // services back.
        m_files = services.get();
        m_previous = forest::InstallZdroje(std::move(services));
    }
    void TearDown() override { forest::InstallZdroje(std::move(m_previous)); }

    MemoryFiles* m_files = nullptr;

private:
    std::unique_ptr<forest::DataSourceServices> m_previous;
};

// Reads one property of each element as text, in set order, so that a whole column can be compared
// at once.
std::vector<std::string> Column(TLesniMnozina& set, const std::string& property)
{
    std::vector<std::string> values;
    for (int i = 0; i < set.ElementsCount(); ++i)
        values.push_back(set.Get(i)->GetPropertyStringByName(property));
    return values;
}

TEST_F(StandardCodeSets, CodeListRowsBecomeElementsWithTheirKnownColumns)
{
    // Readers hand values over as UTF-8; the column NEZNAMY is no property and is skipped, the rest of the row still
    // counts.
    m_files->codeLists["TYPY.FST"] = {{{{"Typ_Dokum", "S"}, {"NEZNAMY", "x"}, {"Kod", "3"}, {"Popis", "Lesní"}},
                                       {{"Typ_Dokum", "R"}, {"NEZNAMY", "y"}, {"Kod", "4"}, {"Popis", "JinÁ   "}}},
                                      2};
    auto types = kernel::MakeElement<TTypRozhodnutiMN>();
    forest::NactiCiselnikZeStandardu("TYPY.FST", *types);
    ASSERT_EQ(types->ElementsCount(), 2);
    EXPECT_EQ(Column(*types, "JedinecnyTyp"), (std::vector<std::string>{"S3", "R4"}));
    EXPECT_EQ(Column(*types, "Popis"), (std::vector<std::string>{"Lesní", "JinÁ"}))
        << "values as the reader gives them, the last one without the padding";
    // Elements from a standard file are named by a running number from 1, not by kind and code as
    // those read from the table are.
    EXPECT_EQ(types->Get(0)->GetName(), types->GetPredponaName() + " 1");
    EXPECT_EQ(types->Get(1)->GetName(), types->GetPredponaName() + " 2");
}

TEST_F(StandardCodeSets, RowCountDecidesWhereTheFileEnds)
{
    const std::vector<Row> rows = {{{"Kod", "1"}}, {{"Kod", "2"}}, {{"Kod", "3"}}};
    struct Case
    {
        const char* name;
        int declared;
        bool endWhenExhausted;
        std::vector<std::string> codes;
    };
    // A row counts only if its number is within the declared count. In the first case Konec is
    // true after row 3 and the row is kept, since 3 is within 3; in the third it is also true
    // after row 3, but 3 is past 2 and the row is dropped. With 5 declared, the failed fourth read
    // ends the loop.
    const Case cases[] = {
        {"last row ends the file (no final line break)", 3, true, {"1", "2", "3"}},
        {"all declared rows present", 3, false, {"1", "2", "3"}},
        {"fewer rows declared than the file holds", 2, false, {"1", "2"}},
        {"more rows declared than the file holds", 5, false, {"1", "2", "3"}},
        {"no rows declared", 0, false, {}},
    };
    for (const Case& c : cases)
    {
        m_files->codeLists["KODY.FST"] = {rows, c.declared, c.endWhenExhausted};
        // A new set for each case, so that codes from the case before cannot make up for missing
        // ones.
        auto set = kernel::MakeElement<TTypRozhodnutiMN>();
        forest::NactiCiselnikZeStandardu("KODY.FST", *set);
        EXPECT_EQ(Column(*set, "Kod"), c.codes) << c.name;
    }
}

TEST_F(StandardCodeSets, OwnerColumnsSetTheirRecordFields)
{
    m_files->dataFiles["MAJ.FST"] = {{{{"MAJ_KOD", "77"}, {"LHC_KOD", "9"}, {"MAJ_NAZ", "Obec Lhota  "}}}};
    auto owners = kernel::MakeElement<TmajetkyMN>();
    forest::NactiMajetkyZeStandardu("MAJ.FST", *owners);
    ASSERT_EQ(owners->ElementsCount(), 1);
    auto* owner = dynamic_cast<Tmajetky*>(owners->Get(0));
    ASSERT_NE(owner, nullptr);
    // The columns are matched by name to the record's fields, and the padding after the owner's
    // name is gone.
    EXPECT_EQ(owner->GetText<Tmajetky::MAJ_KOD_C>(), "77");
    EXPECT_EQ(owner->GetText<Tmajetky::MAJ_NAZ_C>(), "Obec Lhota");

    // The owners file is a data file: asked as a code list, no reader opens it.
    auto codes = kernel::MakeElement<TTypRozhodnutiMN>();
    forest::NactiCiselnikZeStandardu("MAJ.FST", *codes);
    EXPECT_EQ(codes->ElementsCount(), 0);
}

// These tests do not use the fixture, so no in-memory files are installed. Without a reader the
// two loaders leave the sets empty and raise nothing.
TEST(StandardCodeSetsWithoutReaders, ReadNothing)
{
    auto set = kernel::MakeElement<TTypRozhodnutiMN>();
    forest::NactiCiselnikZeStandardu("TYPY.FST", *set);
    auto owners = kernel::MakeElement<TmajetkyMN>();
    forest::NactiMajetkyZeStandardu("MAJ.FST", *owners);
    EXPECT_EQ(set->ElementsCount(), 0);
    EXPECT_EQ(owners->ElementsCount(), 0);
}

TEST(SeznamJmenBezDuplicit, NamesOnceInOrderOfFirstAppearance)
{
    struct Case
    {
        std::vector<std::string> names;
        const char* joined;
    };
    // The last two cases rule out a search in the joined text. In "ab" such a search would find
    // "b" and "a" and drop both; with the name "a,b" even a search between commas would take "b"
    // for present. Whole names have to be compared.
    const Case cases[] = {
        {{"a", "b", "a"}, "a,b"}, {{}, ""}, {{"x"}, "x"}, {{"ab", "b", "a"}, "ab,b,a"}, {{"a,b", "b", "a"}, "a,b,b,a"},
    };
    for (const Case& c : cases)
    {
        auto entity = kernel::MakeElement<TOwnerEntity>();
        for (const std::string& name : c.names)
        {
            auto* child = kernel::NewElement<TOwnerEntity>();
            child->SetName(name);
            entity->AddElement(child);
        }
        EXPECT_EQ(forest::SeznamJmenBezDuplicit(*entity), c.joined);
    }
}

TEST(TRadekRozhodnuti, KeysOfTheStandAndTheType)
{
    auto row = kernel::MakeElement<TRadekRozhodnuti>();
    row->SetODD(7);
    row->SetDIL("a");
    row->SetPOR("1");
    EXPECT_EQ(row->GetPropertyStringByName("OddDilPorPsk"), "   7a1");
    EXPECT_EQ(row->GetPropertyStringByName("OddDilPorPskMinus"), "---7a1");
    // The compartment number is padded on the left to four places, with blanks or with minus
    // signs. A five-digit number is not cut, so 12345, "a", "1" and "2" join to "12345a12".
    row->SetODD(12345);
    row->SetPSK("2");
    EXPECT_EQ(row->GetOddDilPorPsk(), "12345a12");

    // The kind starts as "S", and the type key is the kind followed by the number, so 3 gives
    // "S3". Blanks around a written kind are dropped before the key is made.
    EXPECT_EQ(row->GetPropertyStringByName("DruhRozh"), "S");
    row->SetTypRozh(3);
    EXPECT_EQ(row->GetPropertyStringByName("JedinecnyTyp"), "S3");
    row->SetDruhRozh(" R ");
    EXPECT_EQ(row->GetJedinecnyTyp(), "R3");
    EXPECT_EQ(row->GetPropertyStringByName("TypRozh_nazev"), "nil") << "a row outside any unit";
}

TEST(TRadekRozhodnuti, TypeNameFromTheUnitsDecisionTypes)
{
    // The code sets sit beside the rows in the unit, as "CiselMevra".
    auto unit = kernel::MakeElement<TObecnyLesniPrvek>();
    auto* sets = kernel::NewElement<TCiselMevra>();
    // The row finds the code sets by this name, going through the unit they share, so the name has
    // to be set.
    sets->SetName("CiselMevra");
    unit->AddElement(sets);
    auto* rows = kernel::NewElement<TRadekRozhodnutiMN>();
    unit->AddElement(rows);
    rows->SetNovyPrvekVzdy("1");
    auto* row = dynamic_cast<TRadekRozhodnuti*>(rows->GetAktualniPrvek());
    ASSERT_NE(row, nullptr);
    row->SetTypRozh(3);
    // Three answers must stay distinct: "*0" while there are no decision types to search, the
    // description when the key matches, and "*" when types exist but none fits.
    EXPECT_EQ(row->GetTypRozh_nazev(), "*0") << "no decision types yet";

    TTypRozhodnutiMN* types = sets->GetTypRozhodnuti();
    ASSERT_NE(types, nullptr);
    for (const auto& [kind, code, name] : {std::tuple{"S", "3", "Výjimka"}, std::tuple{"S", "4", "Souhlas"}})
    {
        types->SetNovyPrvekVzdy(code);
        auto* type = dynamic_cast<TTypRozhodnuti*>(types->GetAktualniPrvek());
        type->SetTyp_Dokum(kind);
        type->SetKod(code);
        type->SetPopis(name);
    }
    // The row's kind is still the initial "S", so its key is "S3" and meets the first type. After
    // the number 9 the key "S9" meets neither of the two.
    EXPECT_EQ(row->GetTypRozh_nazev(), "Výjimka");
    row->SetTypRozh(9);
    EXPECT_EQ(row->GetTypRozh_nazev(), "*");
}

} // namespace
