// Look-ups of codes in code lists and per-stand tables.
#include "forest/codelists/CodeListLookup.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/codelists/tciselnik.h"
#include "platform/db/DbError.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using codelists_test::CodeListFolder;
using codelists_test::OpenTable;
using codelists_test::Rows;
using codelists_test::TextFields;
using codelists_test::WriteTable;

// Gives each test an open four-record code list keyed by KOD and a short way to look up a text in
// it.
class CodeListLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written out of key order; in the table the order is 1A, 2B, 3c, ČK, which the RecNo
        // checks rely on.
        m_folder.WriteCodeList("CIS_LT.DB", {{"1A", "první"}, {"2B", "druhá"}, {"ČK", "česká"}, {"3c", "třetí"}});
        m_table = OpenTable(m_folder.File("CIS_LT.DB"));
    }

    // Searches KOD without regard to letter case. The result starts empty on every call, so no
    // answer can be left over from an earlier one.
    std::string Lookup(platform::db::Table* table, const std::string& key, const std::string& resultField = "POPIS")
    {
        std::string result;
        forest::HodnotaZTabulky(table, "KOD", key, resultField, false, result);
        return result;
    }

    testsupport::ScopedRecordingNotifier m_notifier;
    CodeListFolder m_folder;
    // Declared after the folder, so it is destroyed first and the file is no longer in use when
    // the folder goes.
    std::unique_ptr<platform::db::Table> m_table;
};

// The marker tells why there is no value: *zz1* for no table, *zz2* for a key not found, *zz3* for
// a missing result field. The key follows it, so an empty key leaves the bare marker.
TEST_F(CodeListLookup, AnswersTheValueOrAMarkerAndTheKey)
{
    struct Case
    {
        // False passes a null table instead of the fixture's.
        bool withTable;
        const char* key;
        const char* resultField;
        const char* expected;
    };
    const Case cases[] = {
        {true, "2B", "POPIS", "druhá"},     {true, "2b", "POPIS", "druhá"},    {true, "čk", "POPIS", "česká"},
        {true, "3C", "POPIS", "třetí"},     {false, "1A", "POPIS", "*zz1*1A"}, {true, "9Z", "POPIS", "*zz2*9Z"},
        {true, "1A", "NAZEV", "i2*zz3*1A"}, {true, "", "POPIS", "*zz2*"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Lookup(c.withTable ? m_table.get() : nullptr, c.key, c.resultField), c.expected);
    }
}

// The look-up moves the caller's table, so code that reads other fields afterwards depends on
// where it stops.
TEST_F(CodeListLookup, LeavesTheTableOnTheFoundRecordOrTheFirst)
{
    Lookup(m_table.get(), "2B");
    EXPECT_EQ(m_table->FieldByName("KOD").AsString(), "2B");
    // Starting from 2B shows that a miss really moves to the first record and does not just stay
    // where it was.
    Lookup(m_table.get(), "none");
    EXPECT_EQ(m_table->FieldByName("KOD").AsString(), "1A");
    EXPECT_EQ(m_table->RecNo(), 1);
}

TEST_F(CodeListLookup, OpensAClosedTableAndLetsAnOpeningErrorThrough)
{
    m_table->Close();
    EXPECT_EQ(Lookup(m_table.get(), "1A"), "první");

    // Never opened, so the look-up itself has to open it. The failure arrives as an exception and
    // not as a marker.
    platform::db::Table missing;
    missing.SetTableName(m_folder.File("missing.db"));
    EXPECT_THROW(Lookup(&missing, "1A"), platform::db::DbError);
}

TEST_F(CodeListLookup, TheFirstOfEqualKeysWinsInTableOrder)
{
    // Without key fields the records stay in the order written, and "a" equals "A" when letter
    // case is ignored. An exact match further down does not win over the earlier record.
    WriteTable(m_folder.File("DUP.DB"), TextFields({"KOD", "POPIS"}), {}, {{"a", "first"}, {"A", "second"}});
    auto table = OpenTable(m_folder.File("DUP.DB"));
    EXPECT_EQ(Lookup(table.get(), "A"), "first");
}

// The steps build on each other, since every change stays in the table for the next one; their
// order cannot be altered freely.
TEST_F(CodeListLookup, AnswersFollowEveryChangeOfTheTable)
{
    // Each look-up below comes after a change that the kept answers must not outlive.
    EXPECT_EQ(Lookup(m_table.get(), "2B"), "druhá");
    // Puts the table on the record to edit.
    m_table->FindKey({platform::db::Value("2B")});
    m_table->Edit();
    m_table->FieldByName("POPIS").SetAsString("změněná");
    m_table->Post();
    EXPECT_EQ(Lookup(m_table.get(), "2B"), "změněná") << "a post through the table itself";

    // Another table object on the same file shares its records.
    auto other = OpenTable(m_folder.File("cis_lt.db"));
    // "0X" sorts before "1A", so the added record becomes the first of the table.
    other->Append();
    other->FieldByName("KOD").SetAsString("0X");
    other->FieldByName("POPIS").SetAsString("nová");
    other->Post();
    EXPECT_EQ(Lookup(m_table.get(), "0x"), "nová") << "a record added through another table";
    EXPECT_EQ(m_table->RecNo(), 1) << "on the found record, first in key order";
    ASSERT_TRUE(other->FindKey({platform::db::Value("0X")}));
    other->Delete();
    EXPECT_EQ(Lookup(m_table.get(), "0X"), "*zz2*0X") << "a record deleted through another table";

    // Leaves 2B and 3c visible and cuts off 1A, which is still in the file.
    m_table->SetRange({platform::db::Value("2")}, {platform::db::Value("9")});
    EXPECT_EQ(Lookup(m_table.get(), "1A"), "*zz2*1A") << "a range hides the record";
    m_table->CancelRange();
    EXPECT_EQ(Lookup(m_table.get(), "1A"), "první") << "and shows it again";

    // A key changed so that the record moves to another place in the table's order.
    ASSERT_TRUE(m_table->FindKey({platform::db::Value("1A")}));
    // With 1A renamed to 5E the order becomes 2B, 3c, 5E, ČK, so the old key must miss and the new
    // one must be found at its new place.
    m_table->Edit();
    m_table->FieldByName("KOD").SetAsString("5E");
    m_table->Post();
    EXPECT_EQ(Lookup(m_table.get(), "1A"), "*zz2*1A");
    EXPECT_EQ(Lookup(m_table.get(), "5E"), "první");
    EXPECT_EQ(m_table->RecNo(), 3) << "after 2B and 3c";

    // The same answers with and without regard to letter case are kept apart.
    std::string exact;
    // The same key is asked twice, first exactly and then without regard to case. An answer kept
    // without that distinction would return the marker for the second question.
    forest::HodnotaZTabulky(m_table.get(), "KOD", "5e", "POPIS", true, exact);
    EXPECT_EQ(exact, "*zz2*5e");
    EXPECT_EQ(Lookup(m_table.get(), "5e"), "první");

    // Closed and opened on another file, the table answers from that file.
    m_table->Close();
    m_folder.WriteCodeList("CIS_HS.DB", {{"2B", "jiná"}});
    // The same table object now names another file whose 2B has a different text, so an answer
    // kept for the object alone would be wrong.
    m_table->SetTableName(m_folder.File("CIS_HS.DB"));
    EXPECT_EQ(Lookup(m_table.get(), "2B"), "jiná");
}

TEST_F(CodeListLookup, AnEditInProgressIsPostedBeforeTheSearch)
{
    ASSERT_TRUE(m_table->FindKey({platform::db::Value("3c")}));
    m_table->Edit();
    m_table->FieldByName("POPIS").SetAsString("upravená");
    // The test never posts the edit; the new text can be found only because the look-up stores it
    // first.
    EXPECT_EQ(Lookup(m_table.get(), "3C"), "upravená");
}

// The first flag asks for exact letter case, the second is the answer given for an empty text.
TEST_F(CodeListLookup, JeHodnotaVTabulceSearchesTheWholeField)
{
    EXPECT_TRUE(forest::JeHodnotaVTabulce(m_table.get(), "KOD", "2B", true, false));
    EXPECT_FALSE(forest::JeHodnotaVTabulce(m_table.get(), "KOD", "2b", true, false)) << "case counts when asked";
    EXPECT_TRUE(forest::JeHodnotaVTabulce(m_table.get(), "KOD", "2b", false, false));
    // "2" is only the beginning of "2B" and must not count as found.
    EXPECT_FALSE(forest::JeHodnotaVTabulce(m_table.get(), "KOD", "2", true, false)) << "no partial match";
    EXPECT_FALSE(forest::JeHodnotaVTabulce(m_table.get(), "NOFIELD", "2B", true, false));
    EXPECT_TRUE(forest::JeHodnotaVTabulce(m_table.get(), "KOD", "", true, true)) << "the value for an empty text";
    EXPECT_FALSE(forest::JeHodnotaVTabulce(m_table.get(), "KOD", "", true, false));
    // Without a table the answer is false even though the flag for an empty text is true.
    EXPECT_FALSE(forest::JeHodnotaVTabulce(nullptr, "KOD", "2B", true, true)) << "no table: not in it";
}

TEST(KodNaCislo, ReadsTwoDigitsAndAnOptionalLetter)
{
    // The expected number is ten times the digits plus the letter's place in the alphabet: "12C"
    // gives 120 + 3 = 123. A blank second digit is passed over, so "1 B" gives 10 + 2 = 12, and a
    // code without digits gives 0.
    const std::pair<const char*, int> cases[] = {{"01A", 11}, {"12", 120}, {"12C", 123}, {"1", 10},
                                                 {"AB", 0},   {"01a", 11}, {"", 0},      {"1 B", 12}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(forest::KodNaCislo(code), expected) << code;
}

// Each test has a fresh store. The store tries a file once only, so a test must write its tables
// before the first call of LesniUradDleKU.
class LesniUradDleKU : public ::testing::Test
{
protected:
    testsupport::ScopedRecordingNotifier m_notifier;
    CodeListFolder m_folder;
    kernel::ElementPtr<tciselnik> m_store = kernel::MakeElement<tciselnik>();
};

TEST_F(LesniUradDleKU, ReadsTheOrpOfTheTerritoryTable)
{
    // The second ORP has text before its digits; only the number 3102 counts.
    WriteTable(m_folder.File("KUORPKRAJ.DB"), TextFields({"KU_KOD", "ORP"}), {"KU_KOD"},
               {{"600001", "3101"}, {"600002", "x 3102"}});
    EXPECT_EQ(m_store->LesniUradDleKU(600001), 203101);
    EXPECT_EQ(m_store->LesniUradDleKU(600002), 203102);
    // The look-up answers with a marker and the key here, and the digits in them must not be taken
    // for an ORP number.
    EXPECT_EQ(m_store->LesniUradDleKU(699999), 0) << "a territory missing from the table gives no office";
}

TEST_F(LesniUradDleKU, WithoutItPlacesTheTerritoryThroughItsMunicipality)
{
    // No ORP table is written, which sends the store along the second way: KODKU6 to KODOB in this
    // table, then KODOB to CISORP in the next.
    WriteTable(m_folder.File("KU.DB"), TextFields({"KODKU6", "KODOB"}), {"KODKU6"},
               {{"600001", "500001"}, {"600003", "500009"}, {"600005", "500002"}});
    WriteTable(m_folder.File("OBCE.DB"), TextFields({"KODOB", "CISORP"}), {"KODOB"},
               {{"500001", "3101"}, {"500002", "3102"}});
    EXPECT_EQ(m_store->LesniUradDleKU(600001), 203101);
    EXPECT_EQ(m_store->LesniUradDleKU(600005), 203102);
    // 600004 is not listed, so the search stops on 600005, whose municipality 500002 has the
    // number 3102.
    EXPECT_EQ(m_store->LesniUradDleKU(600004), 203102) << "the nearest territory is taken";
    // 500009 has no municipality record, and here a near match is not accepted.
    EXPECT_EQ(m_store->LesniUradDleKU(600003), 0) << "its municipality is unknown";
}

// With neither way available the store answers 0 and does not throw.
TEST_F(LesniUradDleKU, AnswersZeroWithoutTables)
{
    EXPECT_EQ(m_store->LesniUradDleKU(600001), 0);
}

class NajdiPLT : public ::testing::Test
{
protected:
    std::string Find(const std::string& lt, const std::string& region, const std::string& subRegion)
    {
        // The starting text shows that NajdiPLT clears its output even when it finds nothing.
        std::string plt = "stale";
        forest::NajdiPLT(lt, region, subRegion, plt, *m_table);
        return plt;
    }

    void Write(const Rows& rows)
    {
        WriteTable(m_folder.File("PLT_LT.DB"), TextFields({"LT", "PLO", "PLT"}), {"LT", "PLO"}, rows);
        // Left closed on purpose: NajdiPLT has to open it, which the tests check through Active
        // and the missing file.
        m_table = std::make_unique<platform::db::Table>();
        m_table->SetTableName(m_folder.File("PLT_LT.DB"));
    }

    CodeListFolder m_folder;
    std::unique_ptr<platform::db::Table> m_table;
};

// Records are ranked by how closely their region fits, and a better level wins over an earlier
// record.
TEST_F(NajdiPLT, TheBestLevelWins)
{
    Write({
        {"1A", "10", "region"},
        {"1A", "10a", "sub-region"},
        {"1A", "1011", "region inside"},
        {"1A 2A", "10", "contained"},
        {"2A", "10", "other type"},
    });
    // Blanks and letter case in the type do not matter: "1 a" finds the 1A records.
    EXPECT_EQ(Find("1 a", "10", "10A"), "sub-region") << "level 6 beats an earlier level 5";
    // No record names sub-region 10b, so the record of the plain region 10 answers.
    EXPECT_EQ(Find("1A", "10", "10b"), "region");
    EXPECT_EQ(Find("2A", "10", "a"), "other type") << "records of other types are outside the range";
    EXPECT_EQ(Find("1A", "10", "10A"), Find("1A", "10", "10a"));
    // Region 11 has no record of its own but occurs inside "1011".
    EXPECT_EQ(Find("1A", "11", ""), "region inside") << "level 2: the region inside the record's";
    EXPECT_EQ(Find("1A", "", "a"), "") << "no region, no answer";
    EXPECT_EQ(Find("", "10", "a"), "");
    EXPECT_EQ(Find("9Z", "10", "a"), "");
    EXPECT_TRUE(m_table->Active());
}

TEST_F(NajdiPLT, AtTheTopLevelTheLastRecordWinsElsewhereTheFirst)
{
    // Without blanks the first two regions are equal, and so are the last two, which gives two
    // records at each level.
    Write({
        {"1A", "1 0", "first region"},
        {"1A", "10", "second region"},
        {"1A", "10 a", "first sub"},
        {"1A", "10a", "second sub"},
    });
    // Both sub-region records fit at the top level, and the later one replaces the earlier.
    EXPECT_EQ(Find("1A", "10", "10a"), "second sub");
    // Both records of region 10 fit below the top level, where the first one found is kept.
    EXPECT_EQ(Find("1A", "10", "10b"), "first region");
}

// Unlike HodnotaZTabulky, which lets the opening error through, NajdiPLT answers with an empty
// text.
TEST_F(NajdiPLT, ATableThatCannotOpenGivesNothing)
{
    m_table = std::make_unique<platform::db::Table>();
    m_table->SetTableName(m_folder.File("absent.db"));
    EXPECT_EQ(Find("1A", "10", "a"), "");
}

class StandTables : public ::testing::Test
{
protected:
    // Writes the per-stand table with the one data column the test needs; the column's name
    // decides which of the functions finds its data.
    void Write(const std::string& field, const Rows& rows)
    {
        // Lets go of the table on the previous file before the same path is written again, since a
        // test may call Write twice.
        m_table.reset();
        WriteTable(m_folder.File("PORKTG.DB"), TextFields({"ODD", "DIL", "POR", "ID", field}),
                   {"ODD", "DIL", "POR", "ID"}, rows);
        m_table = std::make_unique<platform::db::Table>();
        m_table->SetTableName(m_folder.File("PORKTG.DB"));
    }

    std::string Categories(const std::string& odd, const std::string& dil, const std::string& por)
    {
        std::string result;
        forest::KategorieZTabulkyPorostu(odd, dil, por, result, *m_table);
        return result;
    }

    testsupport::ScopedRecordingNotifier m_notifier;
    CodeListFolder m_folder;
    std::unique_ptr<platform::db::Table> m_table;
};

TEST_F(StandTables, CategoriesFallBackFromStandToUnit)
{
    // The unit's row has compartment "0" with the other parts empty. Compartment 6 has a row for
    // stand A1 only, so that 6B1 has rows nearby but none that fits.
    Write("Kategorie", {
                           {"0", "", "", "1", "11"},
                           {"5", "", "", "1", "21"},
                           {"5", "A", "", "1", "32"},
                           {"5", "A", "1", "1", "20"},
                           {"5", "A", "1", "2", "0"},
                           {"5", "A", "1", "3", "20"},
                           {"5", "A", "1", "4", "3 0"},
                           {"6", "A", "1", "1", "33"},
                       });
    struct Case
    {
        const char *odd, *dil, *por, *expected;
    };
    const Case cases[] = {
        {"5", "A", "1", "20/30"}, // the stand's rows, cleaned
        {"5", "A", "2", "32"},    // the sub-compartment
        {"5", "B", "1", "21"},    // the compartment row
        {"7", "A", "1", "11"},    // no rows in the compartment: the unit
        {"6", "B", "1", "11"},    // rows in the compartment but none that fits: the unit
    };
    for (const Case& c : cases)
        EXPECT_EQ(Categories(c.odd, c.dil, c.por), c.expected) << c.odd << c.dil << c.por;
    // The last case ended at the unit's row, so the caller gets the table back limited to that
    // single record.
    EXPECT_EQ(m_table->RecordCount(), 1) << "the last range stays applied";
}

TEST_F(StandTables, CategoriesWithoutAnyRowsAreTen)
{
    // The stand's only value is 0, which cleaning removes; that counts like having no rows, and
    // both questions end at the default 10.
    Write("Kategorie", {{"5", "A", "1", "1", "0"}});
    EXPECT_EQ(Categories("5", "A", "1"), "10");
    EXPECT_EQ(Categories("9", "A", "1"), "10");
}

TEST_F(StandTables, NotesEndWithSemicolons)
{
    // A semicolon is added to "a", not doubled after "b;", and the empty note adds nothing.
    Write("Poznamka", {{"5", "A", "1", "1", "a"}, {"5", "A", "1", "2", "b;"}, {"5", "A", "1", "3", ""}});
    std::string result;
    forest::PoznamkyZTabulkyPorostu("5", "A", "1", result, *m_table);
    EXPECT_EQ(result, "a;b;");
    // The result still holds the notes of the call before, so the empty answer shows that it is
    // overwritten.
    forest::PoznamkyZTabulkyPorostu("9", "A", "1", result, *m_table);
    EXPECT_EQ(result, "");

    // Replaces the notes column by another one, so the field the function reads does not exist.
    Write("Kategorie", {{"5", "A", "1", "1", "a"}});
    forest::PoznamkyZTabulkyPorostu("5", "A", "1", result, *m_table);
    EXPECT_EQ(result, "") << "a table without notes";
}

TEST_F(StandTables, OrganisationUnitsAreJoinedAndCleaned)
{
    // The zero and the repeated U1 drop out and the blanks around U2 are trimmed. The single zero
    // of compartment 6 leaves nothing, and unlike the categories there is no default value.
    Write("Org_Uroven2", {{"5", "A", "1", "1", "U1"},
                          {"5", "A", "1", "2", "0"},
                          {"5", "A", "1", "3", " U2 "},
                          {"5", "A", "1", "4", "U1"},
                          {"6", "", "", "1", "0"}});
    std::string result;
    forest::OrgUrovenZTabulkyPorostu("5", "A", "1", result, *m_table);
    EXPECT_EQ(result, "U1/U2");
    forest::OrgUrovenZTabulkyPorostu("6", "", "", result, *m_table);
    EXPECT_EQ(result, "");
}

} // namespace
