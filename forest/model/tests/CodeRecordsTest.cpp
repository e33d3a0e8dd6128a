// The code sets a forest unit keeps in its model: management sets and decision types.
#include "forest/model/CodeRecords.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLesniCelek.h"

#include "kernel/PublishedProperties.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Adds an element through the set and returns it for further setting, while the set goes on
// holding it. SetNovyPrvek makes the element current, so it has to run before GetAktualniPrvek.
// The number as text becomes part of the name, as in "CiHS 21".
TCisHs* AddSet(TCisHsMN& sets, std::int32_t number)
{
    sets.SetNovyPrvek(std::to_string(number));
    auto* set = dynamic_cast<TCisHs*>(sets.GetAktualniPrvek());
    set->SetCISLO_HS(number);
    return set;
}

TEST(TCisHs, DerivedValuesAndTheReportFlag)
{
    auto set = kernel::MakeElement<TCisHs>();
    EXPECT_EQ(set->GetPovolenaTezbaPod80DleObmyti(), "A");
    // POC_OBNOVY follows these two values without being written itself: with OBMYTI left at 110,
    // raising OBN_DOBA from 20 to 30 moves it from 101 down to 91.
    set->SetOBMYTI(110);
    set->SetOBN_DOBA(20);
    EXPECT_EQ(set->GetPOC_OBNOVY(), 101);
    set->SetOBN_DOBA(30);
    EXPECT_EQ(set->GetPOC_OBNOVY(), 91);

    // In these samples a text that starts with n or N after its blanks is stored as N, so " n "
    // and "Ne" both are. An empty text or another letter falls back to A.
    const std::pair<const char*, const char*> flags[] = {{" n ", "N"}, {"", "A"}, {"x", "A"}, {"Ne", "N"}, {"a", "A"}};
    for (const auto& [written, stored] : flags)
    {
        set->SetJdeDoSestavDTO(written);
        EXPECT_EQ(set->GetJdeDoSestavDTO(), stored) << '"' << written << '"';
    }
}

TEST(TCisHs, TheSetListsTheNumbersLeftOutOfTheReports)
{
    auto sets = kernel::MakeElement<TCisHsMN>();
    EXPECT_EQ(sets->GetHScoNejdouDoSestavDTO(), "");
    AddSet(*sets, 21)->SetJdeDoSestavDTO("N");
    AddSet(*sets, 23)->SetJdeDoSestavDTO("A");
    AddSet(*sets, 45)->SetJdeDoSestavDTO("n");
    // The numbers come in the order the sets were added, joined by a comma without a blank. 45 is
    // listed although its flag was written as a small n, because the setter stored N.
    EXPECT_EQ(sets->GetHScoNejdouDoSestavDTO(), "21,45");
    EXPECT_EQ(sets->Get(0)->GetName(), "CiHS 21");
}

TEST(TCisHs, ProposedInterventions)
{
    auto sets = kernel::MakeElement<TCisHsMN>();
    TCisHs* set = AddSet(*sets, 43);
    set->SetOBMYTI(100);
    set->SetOBN_DOBA(30);
    // This set has the same OBMYTI and OBN_DOBA as 43 but leaves the three POC_ thresholds at 0,
    // so a different answer at age 40 comes from the thresholds alone.
    TCisHs* zero = AddSet(*sets, 45);
    zero->SetOBMYTI(100);
    zero->SetOBN_DOBA(30);
    set->SetPOC_PROR(10);
    set->SetPOC_PROB(30);
    set->SetPOC_MYTKLID(60);

    struct Case
    {
        std::int32_t number, age;
        const char* expected;
    };
    // For set 43, age 5 is below POC_PROR 10 and gives "o", 15 lies between 10 and 30 and gives
    // "p1", 40 lies between 30 and 60 and gives "v10", 70 is past 60 and gives "o" again, and 100
    // has reached OBMYTI and gives "t50". Number 99 was not added, which is answered with a text
    // of its own.
    const Case cases[] = {
        {43, 100, "t50"},        {43, 70, "o"}, {43, 40, "v10"},
        {43, 15, "p1"},          {43, 5, "o"},  {45, 40, "o"}, // thresholds of 0 count for nothing
        {99, 40, "neni soubor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sets->ZasahDleHS(c.number, c.age), c.expected) << c.number << "/" << c.age;
}

class TTypRozhodnutiMNTest : public ::testing::Test
{
protected:
    // Each row must hold three texts in column order, because the loop below takes indexes 0 to 2
    // from it.
    void WriteTypes(const std::vector<std::vector<std::string>>& rows)
    {
        platform::db::Table table;
        table.SetTableName(Path());
        table.CreateTable({{"Typ_Dokum", platform::db::FieldType::ftString, 10},
                           {"Kod", platform::db::FieldType::ftString, 10},
                           {"Popis", platform::db::FieldType::ftString, 40}});
        table.Open();
        for (const auto& row : rows)
        {
            table.Append();
            for (int i = 0; i < 3; ++i)
                table.Fields(i).SetAsString(row[static_cast<std::size_t>(i)]);
            table.Post();
        }
        // Closed before returning, so that the loader or ReadBytes opens a finished file.
        table.Close();
    }
    std::string Path() const { return m_folder / "CISDOKUM.DB"; }

    // Members are destroyed in reverse order, so the recorder, declared first, outlives the folder
    // and the types. The test framework builds a new fixture for each test, so neither tables nor
    // types carry over.
    testsupport::ScopedRecordingNotifier m_notifier;
    testsupport::TempFolder m_folder;
    kernel::ElementPtr<TTypRozhodnutiMN> m_types = kernel::MakeElement<TTypRozhodnutiMN>();
};

// A row is identified by Typ_Dokum and Kod together, so D-1, D-2 and R-1 make three elements
// although D and R share code 1. The second load meets D-1 again and leaves it untouched, then
// adds N-5, which gives 3 + 1 = 4 and keeps the pointer to the first element usable.
TEST_F(TTypRozhodnutiMNTest, LoadsEachTypeOnceAndKeepsTheFirstValues)
{
    WriteTypes({{"D", "1", "první"}, {"D", "2", "druhý"}, {"R", " 1", "jiný"}});
    m_types->NactiTypyRozhodnuti(Path());
    ASSERT_EQ(m_types->GetPocetPrvku(), 3);
    auto* first = dynamic_cast<TTypRozhodnuti*>(m_types->FindElementName("TypRozh D-1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetJedinecnyTyp(), "D1");
    EXPECT_EQ(first->GetPopis(), "první");

    WriteTypes({{"D", "1", "changed"}, {"N", "5", "new"}});
    m_types->NactiTypyRozhodnuti(Path());
    EXPECT_EQ(m_types->GetPocetPrvku(), 4);
    EXPECT_EQ(first->GetPopis(), "první");
    EXPECT_TRUE(m_notifier->GetShown().empty());
}

TEST_F(TTypRozhodnutiMNTest, AMissingTableIsSaidOncePerRunAndAnUnreadableOneWithItsStage)
{
    // Which missing tables were already announced is remembered outside the fixture. Clearing it
    // first lets the message appear here, and clearing it at the end keeps this test's entry from
    // later tests.
    forest::ZapomenOznameniChybejicichDat();
    m_types->NactiTypyRozhodnuti(m_folder / "missing.db");
    m_types->NactiTypyRozhodnuti(m_folder / "missing.db");
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{"Chybí tabulka typů rozhodnutí \"" + m_folder / "missing.db" +
                                                            "\": lesní celky budou bez typů rozhodnutí."});
    EXPECT_EQ(m_types->GetPocetPrvku(), 0);

    // This file exists but holds no table, so the load answers false and the message names opening
    // as the step that failed.
    testsupport::WriteBytes(m_folder / "vadna.db", "no table");
    EXPECT_FALSE(m_types->NactiTypyRozhodnuti(m_folder / "vadna.db"));
    ASSERT_EQ(m_notifier->Texts().size(), 2u);
    EXPECT_EQ(m_notifier->Texts()[1], "Tabulka typů rozhodnutí \"" + m_folder / "vadna.db" +
                                          "\" je vadná, ji nelze otevřít: lesní celek bude bez typů rozhodnutí z "
                                          "této tabulky.");
    EXPECT_EQ(m_types->GetPocetPrvku(), 0);
    forest::ZapomenOznameniChybejicichDat();
}

TEST_F(TTypRozhodnutiMNTest, AnUnreadableTableAnswersFalseAndLeavesTheTypesReadBefore)
{
    WriteTypes({{"D", "1", "první"}});
    EXPECT_TRUE(m_types->NactiTypyRozhodnuti(Path()));
    // The same table cut in the middle of its data: its header still opens, its rows do not.
    const std::string bytes = testsupport::ReadBytes(Path());
    // The cut copy goes to a second file name, so the types already in the set can come from the
    // whole table alone.
    testsupport::WriteBytes(m_folder / "ulomena.db", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(m_types->NactiTypyRozhodnuti(m_folder / "ulomena.db"));
    ASSERT_EQ(m_notifier->Texts().size(), 1u);
    // Just the start of the message is compared; the ending names the step at which reading
    // stopped.
    EXPECT_NE(m_notifier->Texts()[0].find("Tabulka typů rozhodnutí \"" + m_folder / "ulomena.db" + "\" je vadná"),
              std::string::npos);
    ASSERT_EQ(m_types->GetPocetPrvku(), 1);
    EXPECT_EQ(dynamic_cast<TTypRozhodnuti*>(m_types->Get(0))->GetPopis(), "první");
}

/// Code lists read from the test's folder.
class CodeListsIn : public forest::DataSourceServices
{
public:
    explicit CodeListsIn(std::string folder) : m_folder(std::move(folder)) {}
    std::string AdresarCiselniku() override { return m_folder; }

private:
    std::string m_folder;
};

TEST_F(TTypRozhodnutiMNTest, ARowThatCannotBeReadAfterTheTableOpensIsNamedAndTheUnitGoesOnWithoutTypes)
{
    // Popis is a memo here, and the third row's says its text lies in the memo file, which a copy broke off: the
    // table opens, its third row cannot be read.
    const std::string cut = m_folder / "CisDokum.DB";
    {
        platform::db::Table table;
        table.SetTableName(cut);
        table.CreateTable({{"Typ_Dokum", platform::db::FieldType::ftString, 10},
                           {"Kod", platform::db::FieldType::ftString, 10},
                           {"Popis", platform::db::FieldType::ftMemo, 10}});
        table.Open();
        for (const char* kod : {"1", "2", "3"})
        {
            table.Append();
            table.Fields(0).SetAsString("D");
            table.Fields(1).SetAsString(kod);
            table.Fields(2).SetAsString("obnova");
            table.Post();
        }
        table.Close();
    }
    std::string bytes = testsupport::ReadBytes(cut);
    // Reads two bytes as a number with the low byte first, so 0x28 0x00 gives 40. The cast to
    // unsigned char is needed because a plain char may be signed, and a byte from 0x80 up would
    // then spread its sign into the higher bits.
    const auto word = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    // A record: two texts of 10 bytes, then the memo's 10-byte leader, its place in the memo file and its length.
    ASSERT_EQ(word(0), 40U) << "the record size";
    // Rows start at word(2) + 6. From there the sum skips two whole records (80), the third row's
    // two texts (20), its leader (10) and its 4-byte place, and lands on the lowest byte of the
    // memo length.
    const std::size_t thirdLength = word(2) + 6 + 2 * 40 + 20 + 10 + 4;
    // "obnova" has 6 characters and fits in the 10-byte leader. A length of 100 does not, so the
    // reader has to go to the memo file, which is cut to a few bytes below.
    bytes[thirdLength] = 100;
    testsupport::WriteBytes(cut, bytes);
    testsupport::WriteBytes(m_folder / "CisDokum.MB", "ulomeno");

    // An element present beforehand lets the count of 1 prove two things: rows 1 and 2 were not
    // added, and the failed load did not empty the set.
    m_types->SetNovyPrvek("R-9");
    EXPECT_FALSE(m_types->NactiTypyRozhodnuti(cut));
    ASSERT_EQ(m_notifier->Texts().size(), 1u);
    const std::string said = m_notifier->Texts()[0];
    EXPECT_EQ(said, "Tabulka typů rozhodnutí \"" + cut +
                        "\" je vadná, nelze přečíst její 3. řádek: lesní celek bude bez typů rozhodnutí z této "
                        "tabulky.");
    EXPECT_EQ(m_types->GetPocetPrvku(), 1) << "the rows read before the bad one are not taken";

    // A unit opened with that folder of code lists: the box, and code sets without decision types.
    m_notifier->Clear();
    auto previous = forest::InstallZdroje(std::make_unique<CodeListsIn>(m_folder.Path()));
    // Puts the previous services back from a destructor, because a failing ASSERT returns from the
    // test early. The unit is declared later, so it is destroyed while the test's services are
    // still installed.
    struct Back
    {
        std::unique_ptr<forest::DataSourceServices>& previous;
        ~Back() { forest::InstallZdroje(std::move(previous)); }
    } back{previous};
    auto unit = kernel::MakeElement<TLesniCelek>();
    TCiselMevra* sets = unit->GetCiselMevra();
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->GetTypRozhodnuti()->GetPocetPrvku(), 0);
    ASSERT_EQ(m_notifier->Texts().size(), 1u);
    // With a start position of 0, rfind can match at the very beginning only, so this is a prefix
    // test.
    EXPECT_EQ(m_notifier->Texts()[0].rfind("Tabulka typů rozhodnutí \"", 0), 0U) << m_notifier->Texts()[0];
    EXPECT_EQ(unit->GetCiselMevra(), sets) << "made once: the table is not read again";
    EXPECT_EQ(m_notifier->Texts().size(), 1u);
}

TEST(CodeRecords, PublishTheirPropertiesAfterTheirBases)
{
    struct Case
    {
        const kernel::ElementClass& cls;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {TOrgUr::StaticClass(), {"Kod", "Popis", "LHC_KOD"}},
        {TKodPlochaZAST::StaticClass(), {"Kod", "Plocha", "ZastPl"}},
        {TCisHs::StaticClass(),
         {"LHC_KOD", "CISLO_HS", "NAZEV_HS", "HOSP_ZP", "OBMYTI", "OBN_DOBA", "POC_OBNOVY",
          "PovolenaTezbaPod80DleObmyti", "JdeDoSestavDTO", "MZD", "POC_PROR", "POC_PROB", "POC_MYTKLID", "ODVOZ_TEZ"}},
        {TTypRozhodnuti::StaticClass(), {"Typ_Dokum", "Kod", "Popis", "JedinecnyTyp"}},
    };
    for (const Case& c : cases)
    {
        const kernel::PropertyList& properties = kernel::PropertiesOf(c.cls);
        // Properties of base classes come first, so a class's own ones start at some offset and
        // must then follow without gaps: if "Kod" is at n, "Popis" has to be at n + 1.
        const int first = properties.IndexOf(c.names.front());
        ASSERT_GE(first, 0) << c.cls.name;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(properties.IndexOf(c.names[i]), first + static_cast<int>(i)) << c.names[i];
    }
}

TEST(TPoznNmdDto, HoldsThreeTextLists)
{
    auto notes = kernel::MakeElement<TPoznNmdDto>();
    // The three lists are there before one is asked for. They share one name, so the index is what
    // tells them apart.
    ASSERT_EQ(notes->ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(notes->Get(i), notes->GetSeznam(i));
        EXPECT_EQ(notes->Get(i)->GetName(), "TVybTextMN");
    }
}

} // namespace
