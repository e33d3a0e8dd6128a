/*
 * Writes, changes and damages Paradox tables in a test folder and checks what the table layer
 * makes of them, with pxlib as an independent reader and writer of the same format. The fixtures
 * share one session and one folder per test and hand out tables bound to both; several tables may
 * stand on one file, which is how links, ranges and locks are exercised. Random changes are
 * mirrored in plain maps, whose sorted order is the order the table must show. Reading a file back
 * through pxlib needs the table's changes written first, by closing, flushing or leaving a scope.
 * The settings are shared by the whole process, so a test that changes them has to restore them.
 */
#include "testsupport/db/PxlibReader.h"
#include "TestFolder.h"

#include "platform/TextCodec.h"
#include "platform/db/DbError.h"
#include "platform/db/ParadoxFormat.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>
// The library's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

using namespace platform::db;
namespace fs = std::filesystem;

namespace {

// Base of the table fixtures here. Tables are built on the fixture's session and folder, so they
// have to be gone before those are destroyed: locals of a test are, and so are members of a
// derived fixture, which C++ destroys before the members of its base.
class ParadoxTable : public ::testing::Test
{
protected:
    // Touches no file: the caller goes on to create or open it. Two calls with one name give two
    // independent cursors on the same file, which the tests of links, ranges and locks build on.
    std::unique_ptr<Table> MakeTable(const std::string& name)
    {
        auto table = std::make_unique<Table>(m_session);
        table->SetDatabaseName(m_folder.Path());
        table->SetTableName(name);
        return table;
    }

    /// A keyed table of (ID long, NAZEV alpha 20) holding `ids`.
    std::unique_ptr<Table> MakeKeyed(const std::string& name, const std::vector<int>& ids)
    {
        auto table = MakeTable(name);
        table->CreateTable({{"ID", FieldType::ftInteger}, {"NAZEV", FieldType::ftString, 20}}, {"ID"});
        table->Open();
        // The ids are posted in the order given, not sorted first, so a shuffled list exercises
        // insertion between existing records. An id given twice would end in a KeyViolation from
        // Post; an empty list gives an open table without records.
        for (int id : ids)
        {
            table->Append();
            table->FieldByName("ID").SetAsInteger(id);
            table->FieldByName("NAZEV").SetAsString("řádek " + std::to_string(id));
            table->Post();
        }
        return table;
    }

    // Walks from the first record to Eof, so it answers the rows in the table's current index
    // order and within its range or master link. The cursor is left at the end: a caller that
    // needs a certain record must move there again.
    static std::vector<std::int64_t> Column(Table& table, const std::string& field)
    {
        std::vector<std::int64_t> values;
        for (table.First(); !table.Eof(); table.Next())
            values.push_back(table.FieldByName(field).AsInteger());
        return values;
    }

    // Declared before the session, so it is destroyed after it: members go in reverse order, and
    // the session is gone when the folder's destructor runs.
    dbtest::TestFolder m_folder;
    Session m_session;
};

// The list both creates the table and drives the check for empty values, so a type added here is
// tested as null without further work but needs its own line for a stored value. The sizes matter
// to the test: POZN takes 40 characters, DATA four bytes, and PRESNE needs its two decimals for
// -1234.56.
const std::vector<FieldDef> kEveryType = {
    {"ID", FieldType::ftInteger},    {"NAZEV", FieldType::ftString, 30}, {"POCET", FieldType::ftSmallint},
    {"PLOCHA", FieldType::ftFloat},  {"CENA", FieldType::ftCurrency},    {"DATUM", FieldType::ftDate},
    {"CAS", FieldType::ftTime},      {"KDY", FieldType::ftDateTime},     {"PLATI", FieldType::ftBoolean},
    {"POZN", FieldType::ftMemo, 40}, {"PORADI", FieldType::ftAutoInc},   {"PRESNE", FieldType::ftBCD, 0, 2},
    {"DATA", FieldType::ftBytes, 4},
};

TEST_F(ParadoxTable, EveryFieldTypeKeepsItsValuesAndEmptyValues)
{
    {
        // This table lives in its own block, so it is destroyed before the second one opens the
        // file and the values below are read back rather than taken from the writer.
        auto table = MakeTable("Vsechno");
        table->CreateTable(kEveryType, {"ID"});
        table->Open();
        table->Append();
        table->FieldByName("ID").SetAsInteger(1);
        table->FieldByName("NAZEV").SetAsString("Žluťoučký kůň úpěl");
        table->FieldByName("POCET").SetAsInteger(-12);
        // Text is read with a decimal comma: "12,5" becomes 12.5 and is shown as "12,5" again.
        table->FieldByName("PLOCHA").SetAsString("12,5");
        table->FieldByName("CENA").SetAsFloat(-3.25);
        table->FieldByName("DATUM").SetAsString("4.5.1996");
        table->FieldByName("CAS").SetAsString("13:05:09");
        table->FieldByName("KDY").SetValue(Value::FromYmdHms(2024, 2, 29, 23, 59, 58));
        table->FieldByName("PLATI").SetAsBoolean(true);
        table->FieldByName("POZN").SetAsString("Poznámka k porostu");
        table->FieldByName("PRESNE").SetAsFloat(-1234.56);
        // The length is given because the value holds a zero byte; built from the bare literal,
        // the string would end after its first byte.
        table->FieldByName("DATA").SetValue(Value::Bytes(std::string("\x01\x00\x02", 3)));
        table->Post();
        // Sets the key alone, so the other fields of this record stay null, apart from PORADI,
        // which numbers itself.
        table->Append();
        table->FieldByName("ID").SetAsInteger(2);
        table->Post();
        // A memo text longer than the field's leader cannot be written and says so.
        table->Append();
        table->FieldByName("ID").SetAsInteger(3);
        table->FieldByName("POZN").SetAsString(std::string(41, 'x'));
        // 41 characters stand against a leader of 40. The failed Post leaves the record pending,
        // so Cancel has to drop it; the count of 2 further down shows that nothing of it reached
        // the file.
        EXPECT_THROW(table->Post(), DbError);
        table->Cancel();
    }
    // Spelled in another letter case than at creation, yet it has to reach the same file.
    auto table = MakeTable("vsechno");
    table->Open();
    ASSERT_EQ(table->RecordCount(), 2);
    // No First is needed: a freshly opened table stands on its first record, here the one with ID
    // 1.
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Žluťoučký kůň úpěl");
    EXPECT_EQ(table->FieldByName("POCET").AsInteger(), -12);
    EXPECT_EQ(table->FieldByName("PLOCHA").AsFloat(), 12.5);
    EXPECT_EQ(table->FieldByName("PLOCHA").DisplayText(), "12,5");
    EXPECT_EQ(table->FieldByName("CENA").AsFloat(), -3.25);
    EXPECT_EQ(table->FieldByName("DATUM").DisplayText(), "4.5.1996");
    // Day 1 is 1 January of the year 1. 1 January 1996 is then day 728659, and 4 May follows 31 +
    // 29 + 31 + 30 + 3 = 124 days later, which gives 728783.
    EXPECT_EQ(table->FieldByName("DATUM").AsInteger(), 728783); // the engine's day number of 4 May 1996
    EXPECT_EQ(table->FieldByName("CAS").DisplayText(), "13:05:09");
    EXPECT_EQ(table->FieldByName("KDY").DisplayText(), "29.2.2024 23:59:58");
    EXPECT_TRUE(table->FieldByName("PLATI").AsBoolean());
    EXPECT_EQ(table->FieldByName("POZN").AsString(), "Poznámka k porostu");
    EXPECT_EQ(table->FieldByName("PORADI").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(table->FieldByName("PRESNE").AsFloat(), -1234.56);
    // A field of bytes has a fixed width: the three bytes written come back as four, filled up
    // with a zero.
    EXPECT_EQ(table->FieldByName("DATA").AsValue(), Value::Bytes(std::string("\x01\x00\x02\x00", 4)));
    table->Next();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 2);
    for (const FieldDef& def : kEveryType)
    {
        SCOPED_TRACE(def.name);
        // ID was set, and PORADI gets its number from the table, so these two are the fields that
        // may not be null in the second record.
        if (def.name != "ID" && def.name != "PORADI")
        {
            EXPECT_TRUE(table->FieldByName(def.name).IsNull());
        }
    }
    EXPECT_EQ(table->FieldByName("PORADI").AsInteger(), 2);
    // A null number shows as empty text but answers 0.0 as a float, so IsNull is what tells it
    // from a stored zero.
    EXPECT_EQ(table->FieldByName("PLOCHA").DisplayText(), "");
    EXPECT_EQ(table->FieldByName("PLOCHA").AsFloat(), 0.0);
}

TEST_F(ParadoxTable, PxlibReadsWhatTheLayerWroteAfterSplitsAndDeletes)
{
    // The ids are 0, 3, 6 up to 2097: all different, and leaving 100000 free for the key change
    // below.
    std::vector<int> ids(700);
    for (int i = 0; i < 700; ++i)
        ids[static_cast<std::size_t>(i)] = i * 3;
    // The seed is fixed, so runs with the same standard library post the same order. Seed and
    // stride also decide which keys are deleted; 9 and 12 have to be among those left, as the
    // steps below look them up.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    // A map keeps its keys ascending, which is the order a keyed table has to show. Walking it
    // beside the records therefore checks order and content together.
    std::map<int, std::string> expected;
    {
        auto table = MakeKeyed("Poradi.DB", ids);
        for (int id : ids)
            expected[id] = "řádek " + std::to_string(id);
        // Delete every fifth record and rename some, so blocks empty, split and move.
        for (int i = 0; i < 700; i += 5)
        {
            // FindKey comes first because Delete removes the current record. Steps of 5 through
            // 700 ids make 140 deletions, so 560 records remain.
            ASSERT_TRUE(table->FindKey({ids[static_cast<std::size_t>(i)]}));
            table->Delete();
            expected.erase(ids[static_cast<std::size_t>(i)]);
        }
        ASSERT_TRUE(table->FindKey({9}));
        table->Edit();
        table->FieldByName("NAZEV").SetAsString("Šumava");
        table->Post();
        expected[9] = "Šumava";
        // A key change moves the record.
        ASSERT_TRUE(table->FindKey({12}));
        table->Edit();
        // Changing the key of a posted record must remove it from its old place and insert it at
        // the new one: the count stays at 560, and the record moves from near the front to the
        // very end.
        table->FieldByName("ID").SetAsInteger(100000);
        table->Post();
        expected[100000] = expected[12];
        expected.erase(12);
    }
    // The table was destroyed with the block above, so its changes are in the files. The index is
    // given as well, so that pxlib judges whether it fits the data.
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_folder.File("Poradi.DB"), m_folder.File("Poradi.PX"));
    ASSERT_TRUE(view.opened);
    EXPECT_TRUE(view.indexAccepted);
    EXPECT_EQ(view.warnings, "");
    // Two separate figures: the record count pxlib reports and the number of records it hands out.
    // They could differ if the header and the blocks disagreed.
    ASSERT_EQ(view.recordCount, static_cast<int>(expected.size()));
    ASSERT_EQ(view.records.size(), expected.size());
    auto it = expected.begin();
    for (const auto& record : view.records)
    {
        // An assertion, as one missing or misplaced record would shift every later comparison. The
        // text is only expected, since a wrong text says nothing about the rows after it.
        ASSERT_EQ(record[0], std::to_string(it->first));
        // pxlib hands out the bytes as stored, in Windows-1250, so the expected UTF-8 text is
        // converted before comparing.
        EXPECT_EQ(record[1], platform::FromUtf8(it->second, platform::CodePage::Windows1250));
        ++it;
    }
}

TEST_F(ParadoxTable, ReadsTablesWrittenByPxlib)
{
    // The text is converted beforehand, since pxlib stores the bytes it is given and the table
    // layer must turn them back into UTF-8.
    const std::string czech = platform::FromUtf8("Dub letní", platform::CodePage::Windows1250);
    dbtest::WriteWithPxlib(m_folder.File("PXLIB.DB"),
                           {{"KOD", pxfLong, 4},
                            {"POPIS", pxfAlpha, 20},
                            {"PLOCHA", pxfNumber, 8},
                            {"VEK", pxfShort, 2},
                            {"LES", pxfLogical, 1}},
                           {{"7", czech, "2.75", "120", "1"}, {"-3", "", "", "", "0"}});
    auto table = MakeTable("pxlib");
    table->Open();
    // The records come in the order they were written, 7 before -3, not sorted by KOD.
    ASSERT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldByName("KOD").AsInteger(), 7);
    EXPECT_EQ(table->FieldByName("POPIS").AsString(), "Dub letní");
    EXPECT_EQ(table->FieldByName("PLOCHA").AsFloat(), 2.75);
    EXPECT_EQ(table->FieldByName("VEK").AsInteger(), 120);
    EXPECT_TRUE(table->FieldByName("LES").AsBoolean());
    table->Next();
    EXPECT_EQ(table->FieldByName("KOD").AsInteger(), -3);
    EXPECT_TRUE(table->FieldByName("POPIS").IsNull());
    EXPECT_TRUE(table->FieldByName("PLOCHA").IsNull());
    // The logical "0" is a stored false, not an empty value: AsBoolean alone could not tell the
    // two apart, so IsNull is checked too.
    EXPECT_FALSE(table->FieldByName("LES").AsBoolean());
    EXPECT_FALSE(table->FieldByName("LES").IsNull());
}

TEST_F(ParadoxTable, KeyedTableStaysInKeyOrderThroughRandomChanges)
{
    auto table = MakeKeyed("Nahodne", {});
    // Serves as a sorted set of the keys now in the table; the mapped number carries no meaning.
    std::map<int, int> model;
    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step)
    {
        // 3000 steps over 800 possible keys make repeats frequent, so keys are deleted and later
        // taken again.
        const int key = static_cast<int>(random() % 800);
        // The second random number is drawn only when the key exists. About one hit in three
        // deletes the record; the others do nothing, so no duplicate key is ever posted.
        if (model.count(key) != 0 && random() % 3 == 0)
        {
            ASSERT_TRUE(table->FindKey({key}));
            table->Delete();
            model.erase(key);
        }
        else if (model.count(key) == 0)
        {
            table->Append();
            table->FieldByName("ID").SetAsInteger(key);
            table->Post();
            model[key] = 1;
        }
    }
    std::vector<std::int64_t> expected;
    for (const auto& entry : model)
        expected.push_back(entry.first);
    EXPECT_EQ(Column(*table, "ID"), expected);
    // Taken with all records present, as the mark the file may not exceed after they have been
    // deleted and added again.
    const auto sizeBefore = fs::file_size(m_folder.File("Nahodne.DB"));
    // Closing and opening again makes the second comparison read the stored table instead of what
    // the open one held.
    table->Close();
    table->Open();
    EXPECT_EQ(Column(*table, "ID"), expected);
    // Emptied blocks are taken again: deleting and re-adding the same records does not grow the file.
    for (std::int64_t id : expected)
    {
        ASSERT_TRUE(table->FindKey({id}));
        table->Delete();
    }
    for (std::int64_t id : expected)
    {
        table->Append();
        table->FieldByName("ID").SetAsInteger(id);
        table->Post();
    }
    // At most, not equal: the random phase may leave blocks partly filled, and adding the keys in
    // ascending order can pack them more tightly.
    EXPECT_LE(fs::file_size(m_folder.File("Nahodne.DB")), sizeBefore);
    EXPECT_EQ(Column(*table, "ID"), expected);
}

TEST_F(ParadoxTable, DuplicatePrimaryKeyRaisesKeyViolation)
{
    auto table = MakeKeyed("Klic", {1, 2, 3});
    table->Append();
    table->FieldByName("ID").SetAsInteger(2);
    EXPECT_THROW(table->Post(), KeyViolation);
    // A refused Post does not end the insert: the values are still pending, so the caller may
    // correct the key or cancel.
    EXPECT_EQ(table->State(), DataSetState::dsInsert);
    table->Cancel();
    ASSERT_TRUE(table->FindKey({3}));
    table->Edit();
    // The same rule through an edit: record 3 may not take the key of record 1, and after Cancel
    // it still has its own.
    table->FieldByName("ID").SetAsInteger(1);
    EXPECT_THROW(table->Post(), KeyViolation);
    table->Cancel();
    EXPECT_EQ(Column(*table, "ID"), (std::vector<std::int64_t>{1, 2, 3}));
}

/** The per-stand table of the code-list look-ups: key ODD;DIL;POR;ID. */
class StandTable : public ParadoxTable
{
protected:
    void SetUp() override
    {
        // Key fields are named here in another letter case than in the definitions, "odd" for
        // "ODD", so the key list too has to match without regard to case.
        m_table = MakeTable("PorKtg");
        m_table->CreateTable({{"ODD", FieldType::ftInteger},
                              {"DIL", FieldType::ftString, 1},
                              {"POR", FieldType::ftString, 1},
                              {"ID", FieldType::ftFloat},
                              {"KTG", FieldType::ftString, 4}},
                             {"odd", "dil", "POR", "id"});
        m_table->Open();
        // Posted out of key order on purpose. Sorted by the key the categories read U, D1, C1, B1,
        // B2, B3, Z, X: empty text comes first, and "a" stands before "B" and "Z", as in the
        // table's collation and unlike the order of the byte values.
        const struct
        {
            int odd;
            const char* dil;
            const char* por;
            int id;
            const char* ktg;
        } rows[] = {{0, "", "", 1, "U"},     {12, "", "", 1, "D1"},   {12, "a", "", 1, "C1"}, {12, "a", "1", 1, "B1"},
                    {12, "a", "1", 2, "B2"}, {12, "B", "2", 1, "B3"}, {13, "a", "1", 1, "X"}, {12, "Z", "z", 5, "Z"}};
        for (const auto& row : rows)
        {
            m_table->Append();
            m_table->FieldByName("ODD").SetAsInteger(row.odd);
            m_table->FieldByName("DIL").SetAsString(row.dil);
            m_table->FieldByName("POR").SetAsString(row.por);
            // ID is a float field set through an integer; the ranges below compare it with bounds
            // given as text.
            m_table->FieldByName("ID").SetAsInteger(row.id);
            m_table->FieldByName("KTG").SetAsString(row.ktg);
            m_table->Post();
        }
    }

    // Shows the rows in key order and within the current range, and leaves the cursor at the end.
    std::vector<std::string> Categories()
    {
        std::vector<std::string> values;
        for (m_table->First(); !m_table->Eof(); m_table->Next())
            values.push_back(m_table->FieldByName("KTG").AsString());
        return values;
    }

    // Owned by the derived fixture, so it is destroyed before the session and folder of the base
    // class.
    std::unique_ptr<Table> m_table;
};

TEST_F(StandTable, RangesOnAMultiFieldKeyTakeTextBounds)
{
    struct Row
    {
        const char* name;
        std::vector<Value> start;
        std::vector<Value> end;
        std::vector<std::string> expected;
    };
    // Both bounds are inclusive, and text is converted to the field's type: "-1" and "99999"
    // enclose every ID used here. For "stand" the first three fields are fixed, so the records
    // with ID 1 and 2 remain, B1 and B2. A bound with fewer values than the key covers all records
    // starting with them, which is why {12} to {13} also takes in X.
    const Row rows[] = {
        {"whole_compartment", {12, "", "", "-1"}, {12, "Z", "z", "99999"}, {"D1", "C1", "B1", "B2", "B3", "Z"}},
        {"stand", {12, "a", "1", "-1"}, {12, "a", "1", "99999"}, {"B1", "B2"}},
        {"sub_compartment_row", {12, "a", "", "-1"}, {12, "a", "", "99999"}, {"C1"}},
        {"compartment_row", {12, "", "", "-1"}, {12, "", "", "99999"}, {"D1"}},
        {"unit", {"0", "", "", "-1"}, {"0", "", "", "99999"}, {"U"}},
        {"missing_stand", {12, "a", "9", "-1"}, {12, "a", "9", "99999"}, {}},
        {"prefix_of_the_key", {12}, {13}, {"D1", "C1", "B1", "B2", "B3", "Z", "X"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The ranges are set one after another without CancelRange, so each has to replace the one
        // before instead of narrowing it.
        m_table->SetRange(row.start, row.end);
        EXPECT_EQ(Categories(), row.expected);
        EXPECT_EQ(m_table->RecordCount(), static_cast<int>(row.expected.size()));
    }
    m_table->CancelRange();
    // All eight rows are back once the range is lifted.
    EXPECT_EQ(m_table->RecordCount(), 8);
    // Six values for a key of four fields are refused, not cut to fit.
    EXPECT_THROW(m_table->SetRange({12, "a", "1", 1, "x", 9}, {12}), DbError);
    // The first key field is an integer, so a word that is no number cannot serve as its bound.
    EXPECT_THROW(m_table->SetRange({"dvanáct"}, {12}), DbError);
}

TEST_F(StandTable, FindKeyAndFindNearestOnAMultiFieldKey)
{
    EXPECT_TRUE(m_table->FindKey({12, "a", "1", 2}));
    EXPECT_EQ(m_table->FieldByName("KTG").AsString(), "B2");
    EXPECT_TRUE(m_table->FindKey({12, "a"})); // a prefix of the key finds the first of its records
    EXPECT_EQ(m_table->FieldByName("KTG").AsString(), "C1");
    EXPECT_FALSE(m_table->FindKey({12, "A"})); // keys that differ in letter case are different keys
    EXPECT_FALSE(m_table->FindKey({12, "c"}));
    EXPECT_EQ(m_table->FieldByName("KTG").AsString(), "C1"); // the cursor stays

    // No record has this key, so the cursor goes to the first one after it: (12, "B", "2", 1),
    // which is B3.
    m_table->FindNearest({12, "b", "1"});
    EXPECT_EQ(m_table->FieldByName("KTG").AsString(), "B3");
    EXPECT_FALSE(m_table->Eof());
    // Stand "a", "1" has the IDs 1 and 2. Asking for 3 passes both and stops at the next key,
    // which belongs to another stand.
    m_table->FindNearest({12, "a", "1", 3});
    EXPECT_EQ(m_table->FieldByName("KTG").AsString(), "B3");
    m_table->FindNearest({99});
    EXPECT_EQ(m_table->FieldByName("KTG").AsString(), "X"); // past the end: the last record
    EXPECT_TRUE(m_table->Eof());
}

TEST_F(ParadoxTable, DetailTableFollowsItsMaster)
{
    auto master = MakeKeyed("ODDELENI", {10, 20, 30});
    // One table writes the rows by ID and a second on the same file shows them linked, so the test
    // also proves that the two see each other's changes.
    auto detailFile = MakeTable("DILEC");
    detailFile->CreateTable(
        {{"ID", FieldType::ftInteger}, {"VAZBA", FieldType::ftFloat}, {"DIL", FieldType::ftString, 1}}, {"ID"});
    detailFile->Open();
    // Master 20 owns the rows 1, 3 and 5, mixed with those of 10 and 30, so a link that merely
    // followed the stored order would show the wrong rows.
    const std::vector<std::tuple<int, int, const char*>> rows = {
        {1, 20, "b"}, {2, 10, "a"}, {3, 20, "a"}, {4, 30, "a"}, {5, 20, "c"}};
    for (const auto& [id, link, dil] : rows)
    {
        detailFile->Append();
        detailFile->FieldByName("ID").SetAsInteger(id);
        detailFile->FieldByName("VAZBA").SetAsInteger(link);
        detailFile->FieldByName("DIL").SetAsString(dil);
        detailFile->Post();
    }
    auto detail = MakeTable("DILEC");
    // The link compares the leading index field with the master's value, so the detail is put on
    // VAZBA before it gets its master. VAZBA is a float and the master's ID an integer; they have
    // to match by value.
    detail->SetIndexFieldNames("VAZBA");
    detail->Open();
    detail->SetMasterSource(master.get(), "ID");
    master->First();
    EXPECT_EQ(Column(*detail, "ID"), (std::vector<std::int64_t>{2}));
    master->Next();
    EXPECT_EQ(Column(*detail, "ID"), (std::vector<std::int64_t>{1, 3, 5}));
    EXPECT_EQ(detail->RecordCount(), 3);
    // A new detail record belongs to the master's current record; another table of the file sees it at once.
    detail->Append();
    // VAZBA is deliberately not set: the master stands on 20, and the detail has to fill that in
    // by itself, as the check through the other table confirms.
    detail->FieldByName("ID").SetAsInteger(6);
    detail->Post();
    EXPECT_EQ(Column(*detail, "ID"), (std::vector<std::int64_t>{1, 3, 5, 6}));
    EXPECT_TRUE(detailFile->FindKey({6}));
    EXPECT_EQ(detailFile->FieldByName("VAZBA").AsInteger(), 20);
    master->Last();
    EXPECT_EQ(Column(*detail, "ID"), (std::vector<std::int64_t>{4}));
    master->Close();
    // Without an open master there is no current record to belong to, so the detail shows nothing
    // instead of all rows.
    EXPECT_TRUE(detail->IsEmpty());
}

TEST_F(ParadoxTable, SecondaryIndexRangeSeesRecordsPostedThroughAnotherTable)
{
    auto proposals = MakeTable("NAVRH");
    proposals->CreateTable(
        {{"ID", FieldType::ftFloat}, {"Vazba", FieldType::ftFloat}, {"N_Druh_vykonu", FieldType::ftSmallint}}, {"ID"});
    proposals->Open();
    auto thinning = MakeTable("navrh");
    thinning->SetIndexFieldNames("Vazba;N_Druh_vykonu;ID");
    thinning->Open();
    // Set while the table is still empty: the range has to take in rows posted later, through
    // another table, without being set again.
    thinning->SetRange({5, 11, 0}, {5, 11, 900000});
    EXPECT_TRUE(thinning->IsEmpty());
    // Link 5 with kind 11 is met by the IDs 9, 3 and 1. Row 4 fails by its kind, row 7 by its
    // link. The third index field sorts the rest, giving 1, 3, 9.
    const std::vector<std::tuple<int, int, int>> rows = {{9, 5, 11}, {3, 5, 11}, {4, 5, 10}, {7, 6, 11}, {1, 5, 11}};
    for (const auto& [id, link, kind] : rows)
    {
        proposals->Append();
        proposals->FieldByName("ID").SetAsInteger(id);
        proposals->FieldByName("Vazba").SetAsInteger(link);
        proposals->FieldByName("N_Druh_vykonu").SetAsInteger(kind);
        proposals->Post();
    }
    EXPECT_EQ(Column(*thinning, "ID"), (std::vector<std::int64_t>{1, 3, 9}));
    // Deleting every record of the range from the last one back, as the data module empties a view.
    thinning->Last();
    // Relies on Delete at the end of a range moving to the record before it; a cursor left past
    // the end would have nothing to delete in the next pass.
    while (!thinning->IsEmpty())
        thinning->Delete();
    EXPECT_EQ(Column(*proposals, "ID"), (std::vector<std::int64_t>{4, 7}));
}

TEST_F(ParadoxTable, LinkAndRangeBoundsFollowEveryPostEditAndDelete)
{
    // Detail rows posted in and out of key order, moved to another master by an edit and deleted, through the
    // detail itself and through another table of the file; after each change the detail shows the rows of its
    // master's current record and the range the rows between its bounds, as a model of the file says.
    auto master = MakeKeyed("ODDELENI", {1, 2, 3, 4, 5});
    // Keyed by ID, this table is the one that can find a row by its ID, whatever master the row
    // belongs to. The deletions and edits go through it for that reason.
    auto file = MakeTable("ETAZ");
    file->CreateTable({{"ID", FieldType::ftInteger}, {"VAZBA", FieldType::ftInteger}}, {"ID"});
    file->Open();
    auto detail = MakeTable("ETAZ");
    detail->SetIndexFieldNames("VAZBA;ID");
    detail->Open();
    detail->SetMasterSource(master.get(), "ID");
    auto range = MakeTable("ETAZ");
    range->SetIndexFieldNames("VAZBA;ID");
    range->Open();
    // Covers the links 2 and 3 whole: ids start from 0 and cannot reach 100000, since 1500 steps
    // counting from 1000 end below 2500.
    range->SetRange({2, 0}, {3, 100000});
    std::map<int, int> rows; // ID -> VAZBA
    // Builds the order of the index VAZBA;ID from the model: pairs of (link, id) are sorted and
    // the ids taken out. With rows 7 -> 3 and 9 -> 2, the bounds 2 and 3 give 9, 7.
    const auto expected = [&rows](int low, int high) {
        std::vector<std::pair<int, int>> linked;
        for (const auto& [id, link] : rows)
            if (link >= low && link <= high)
                linked.emplace_back(link, id);
        std::sort(linked.begin(), linked.end());
        std::vector<std::int64_t> ids;
        for (const auto& entry : linked)
            ids.push_back(entry.second);
        return ids;
    };
    std::mt19937 random(5);
    int nextId = 1000;
    for (int step = 0; step < 1500; ++step)
    {
        SCOPED_TRACE(step);
        const int link = 1 + static_cast<int>(random() % 5);
        // Puts the master on the link of this step before anything changes, so the detail is
        // already following it when the row is posted, moved or deleted.
        ASSERT_TRUE(master->FindKey({link}));
        // Actions 0 and 2 insert through the detail, 1 inserts through the file, 3 deletes, and 4
        // and 5 move a row to another master. With no rows left, every action inserts.
        const unsigned action = random() % 6;
        if (action <= 2 || rows.empty())
        {
            // Mostly growing ids (as a save numbers its rows), now and then one below them all.
            const int id = action == 2 ? static_cast<int>(random() % 1000) : nextId++;
            // An id drawn from below 1000 may already exist, and posting it would be a key
            // violation. The step is then skipped with its checks, as nothing has changed.
            if (rows.contains(id))
                continue;
            Table& through = action == 1 ? *file : *detail;
            through.Append();
            through.FieldByName("ID").SetAsInteger(id);
            through.FieldByName("VAZBA").SetAsInteger(link);
            through.Post();
            rows[id] = link;
        }
        else
        {
            auto chosen = rows.begin();
            std::advance(chosen, static_cast<long>(random() % rows.size()));
            // Found by its ID in the whole file: the chosen row may belong to any master, so the
            // detail might not show it.
            ASSERT_TRUE(file->FindKey({chosen->first}));
            if (action == 3)
            {
                file->Delete();
                rows.erase(chosen);
            }
            else
            {
                file->Edit();
                // The new link is the master's current one, so a moved row has to appear in the
                // detail at once. It may equal the old link, and the post must then change nothing
                // visible.
                file->FieldByName("VAZBA").SetAsInteger(link);
                file->Post();
                chosen->second = link;
            }
        }
        // Checked after every change, so a wrong bound is caught at the step that caused it, with
        // the step number in the trace.
        ASSERT_EQ(Column(*detail, "ID"), expected(link, link));
        ASSERT_EQ(detail->RecordCount(), static_cast<int>(expected(link, link).size()));
        ASSERT_EQ(Column(*range, "ID"), expected(2, 3));
    }
}

TEST_F(ParadoxTable, BookmarksAndSequentialSearch)
{
    auto table = MakeKeyed("Hledej", {10, 20, 30});
    ASSERT_TRUE(table->FindKey({20}));
    // A bookmark holds on to the record, not to its position: after ID 5 is inserted in front, the
    // marked record moves from place 2 to 3 and is still found.
    const Bookmark mark = table->GetBookmark();
    table->Append();
    table->FieldByName("ID").SetAsInteger(5);
    table->Post();
    table->First();
    ASSERT_TRUE(table->BookmarkValid(mark));
    table->GotoBookmark(mark);
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 20);
    EXPECT_EQ(table->RecNo(), 3);

    // The first option ignores letter case, the second accepts the beginning of a text. Without
    // the first, the capitals match nothing.
    EXPECT_TRUE(table->Locate("NAZEV", {"ŘÁDEK 30"}, {true, false}));
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 30);
    EXPECT_FALSE(table->Locate("NAZEV", {"ŘÁDEK 30"}));
    // A search that fails leaves the cursor where it was, on 30.
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 30);
    EXPECT_TRUE(table->Locate("nazev;ID", {"řádek", "10"}, {false, true}));
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 10);

    table->GotoBookmark(mark);
    table->Delete();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 30); // the next record becomes current
    // Once its record is deleted the mark is no longer valid, and going to it raises an error
    // instead of landing on a neighbour.
    EXPECT_FALSE(table->BookmarkValid(mark));
    EXPECT_THROW(table->GotoBookmark(mark), DbError);
}

TEST_F(ParadoxTable, MovingOnPostsAModifiedRecordAndCancelKeepsTheOldOne)
{
    auto table = MakeKeyed("Edit", {1, 2});
    table->First();
    table->Edit();
    table->FieldByName("NAZEV").SetAsString("nový");
    // Next has to post the pending edit before it moves; the state is then back to browsing, and
    // Prior returns to the changed record.
    table->Next();
    EXPECT_EQ(table->State(), DataSetState::dsBrowse);
    table->Prior();
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "nový");
    table->Edit();
    table->FieldByName("NAZEV").SetAsString("zahozený");
    table->Cancel();
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "nový");
    // A value can be set only between Edit or Append and Post or Cancel. The table is browsing
    // again here, so the assignment is refused.
    EXPECT_THROW(table->FieldByName("NAZEV").SetAsString("mimo úpravy"), DbError);
    EXPECT_THROW(table->FieldByName("NEEXISTUJE"), DbError);
}

TEST_F(ParadoxTable, AddingAndWideningColumnsKeepsTheRecords)
{
    {
        auto table = MakeKeyed("BEZLESI", {3, 1, 2});
        // The block then ends and destroys the table, since changing the columns needs a file
        // nobody holds open, as the TableBusy further down shows.
        table->FlushBuffers();
    }
    auto table = MakeTable("bezlesi.db");
    table->AddFields({{"CISLO_TEL", FieldType::ftString, 80}, {"LVS", FieldType::ftInteger}});
    table->WidenField("nazev", 70);
    table->Open();
    ASSERT_EQ(table->FieldCount(), 4);
    EXPECT_EQ(table->FieldByName("NAZEV").Size(), 70);
    EXPECT_EQ(table->FieldDefs()[1].name, "NAZEV"); // the widened field keeps its place
    EXPECT_EQ(Column(*table, "ID"), (std::vector<std::int64_t>{1, 2, 3}));
    table->Last();
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "řádek 3");
    EXPECT_TRUE(table->FieldByName("CISLO_TEL").IsNull());
    table->Edit();
    // Exactly the new width: the text fills all 70 characters, and pxlib has to read them back
    // uncut.
    table->FieldByName("NAZEV").SetAsString(std::string(70, 'w'));
    table->FieldByName("LVS").SetAsInteger(4);
    table->Post();
    EXPECT_THROW(table->AddFields({{"X", FieldType::ftInteger}}), TableBusy);
    table->Close();
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_folder.File("BEZLESI.DB"), m_folder.File("BEZLESI.PX"));
    EXPECT_TRUE(view.indexAccepted);
    ASSERT_EQ(view.records.size(), 3u);
    // Record 2, counted from 0, is the one with ID 3; the columns are ID, NAZEV, CISLO_TEL, LVS,
    // so LVS is number 3.
    EXPECT_EQ(view.records[2][1], std::string(70, 'w'));
    EXPECT_EQ(view.records[2][3], "4");
    EXPECT_FALSE(fs::exists(m_folder.File("~rsBEZLESI.DB")));
}

TEST_F(ParadoxTable, ExclusiveOpenRefusesEveryOtherOpen)
{
    MakeKeyed("Zamek", {1})->Close();
    auto exclusive = MakeTable("Zamek");
    exclusive->SetExclusive(true);
    exclusive->Open();
    // Refused even within the same session: exclusive means one table, not one session.
    EXPECT_THROW(MakeTable("Zamek")->Open(), TableBusy);
    // A second session with its own table on the same folder, so the lock is tested across
    // sessions as well. The name is written with its extension and in capitals and still has to
    // meet the same lock.
    Session other;
    Table elsewhere(other);
    elsewhere.SetDatabaseName(m_folder.Path());
    elsewhere.SetTableName("ZAMEK.DB");
    EXPECT_THROW(elsewhere.Open(), TableBusy);
    exclusive->Close();
    // The lock ends with Close. The roles are now reversed: the shared open elsewhere keeps the
    // exclusive one out until it is closed as well.
    elsewhere.Open();
    EXPECT_THROW(exclusive->Open(), TableBusy); // open shared elsewhere
    elsewhere.Close();
    exclusive->Open();
    EXPECT_TRUE(exclusive->Active());
}

TEST_F(ParadoxTable, ProtectedTableOpensOnlyWithItsPassword)
{
    const std::string password = DefaultDataSettings().tableSetPassword;
    // A precondition of the test: the settings in force must be the defaults, which holds as long
    // as tests that change them put them back.
    EXPECT_EQ(Settings().tableSetPassword, password);
    dbtest::WriteWithPxlib(m_folder.File("LHC.DB"), {{"LHC_KOD", pxfLong, 4}, {"LHC_NAZ", pxfAlpha, 30}},
                           {{"101", "Lesy"}, {"102", "Obora"}}, password.c_str());
    auto table = MakeTable("LHC");
    try
    {
        table->Open();
        FAIL() << "opened without the password";
    }
    catch (const PasswordRequired& error)
    {
        // The message names the file the user has to unlock and must not give away the password
        // itself.
        EXPECT_NE(std::string(error.what()).find("LHC.DB"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find(password), std::string::npos);
    }
    m_session.AddPassword(Settings().forestPlanPassword);
    // A password that does not fit changes nothing; the fitting one is then added beside it, and
    // opening succeeds with both in the session.
    EXPECT_THROW(table->Open(), PasswordRequired);
    m_session.AddPassword(password);
    table->Open();
    ASSERT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldByName("LHC_NAZ").AsString(), "Lesy");
    // Enough records to fill new blocks, each written in cipher.
    for (int i = 0; i < 300; ++i)
    {
        table->Append();
        table->FieldByName("LHC_KOD").SetAsInteger(1000 + i);
        table->Post();
    }
    table->First();
    table->Edit();
    table->FieldByName("LHC_NAZ").SetAsString("Lesy Šumava");
    table->Post();
    table->Close();
    // Adding a column writes the records anew, and the protection has to survive that: the last
    // open of the test, with no passwords left, is refused again.
    table->AddFields({{"LHO", FieldType::ftString, 1}});

    const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_folder.File("LHC.DB"));
    // Two records from pxlib plus 300 posted here. The last has the number 1000 + 299 = 1299 and
    // stands at position 301.
    ASSERT_EQ(view.recordCount, 302);
    EXPECT_EQ(view.records[0][1], platform::FromUtf8("Lesy Šumava", platform::CodePage::Windows1250));
    EXPECT_EQ(view.records[301][0], "1299");
    m_session.RemoveAllPasswords();
    EXPECT_THROW(table->Open(), PasswordRequired);
}

TEST_F(ParadoxTable, FileNamesAreFoundWithoutRegardToCase)
{
    MakeKeyed("LHC.DB", {1})->Close();
    // With and without the extension, in several letter cases: each of the names has to lead to
    // the one file LHC.DB.
    for (const char* name : {"lhc", "lhc.db", "Lhc.Db", "LHC"})
    {
        SCOPED_TRACE(name);
        auto table = MakeTable(name);
        EXPECT_TRUE(table->Exists());
        table->Open();
        EXPECT_EQ(table->RecordCount(), 1);
    }
    EXPECT_FALSE(MakeTable("LHC2")->Exists());
    EXPECT_THROW(MakeTable("LHC2")->Open(), DbError);
}

TEST_F(ParadoxTable, EmptyTableKeepsTheStructure)
{
    auto table = MakeKeyed("Prazdna", {1, 2, 3});
    // A second table stays open on the file, so emptying must work while others hold it open, and
    // they must see the result at once.
    auto other = MakeTable("Prazdna");
    other->Open();
    table->EmptyTable();
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_TRUE(other->IsEmpty());
    // Shows that the emptied file takes records again, with the structure and key it had.
    table->Append();
    table->FieldByName("ID").SetAsInteger(7);
    table->Post();
    table->Close();
    other->Close();
    table->Open();
    EXPECT_EQ(Column(*table, "ID"), (std::vector<std::int64_t>{7}));
    EXPECT_EQ(table->FieldCount(), 2);
}

TEST_F(ParadoxTable, TablesEmptiedByDeletesReadBackThroughPxlibAndTakeNewRows)
{
    // Deleting every row one by one (as a module's table clearing does) from either end, keyed and unkeyed, then
    // adding rows again: pxlib counts the records of each block of the chain and warns when the header disagrees.
    struct Case
    {
        const char* name;
        bool keyed;
        bool fromEnd;
        int added;
    };
    // Each case uses a file of its own. Three are keyed and three are not; the last two add 60
    // rows after emptying, one emptied from the end and one from the start.
    for (const Case& c :
         {Case{"Konec", false, true, 0}, Case{"Zacatek", false, false, 0}, Case{"KonecKlic", true, true, 0},
          Case{"ZacatekKlic", true, false, 0}, Case{"Znovu", false, true, 60}, Case{"ZnovuKlic", true, false, 60}})
    {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".DB";
        {
            auto table = MakeTable(file);
            std::vector<std::string> key;
            if (c.keyed)
                key = {"ID"};
            table->CreateTable({{"ID", FieldType::ftInteger}, {"NAZEV", FieldType::ftString, 40}}, key);
            table->Open();
            for (int id = 0; id < 300; ++id)
            {
                table->Append();
                table->FieldByName("ID").SetAsInteger(id);
                table->FieldByName("NAZEV").SetAsString("řádek " + std::to_string(id));
                table->Post();
            }
            // The cursor is placed anew in each pass, so the blocks empty strictly from the chosen
            // end, and the chain loses its last or its first block again and again.
            while (!table->IsEmpty())
            {
                if (c.fromEnd)
                    table->Last();
                else
                    table->First();
                table->Delete();
            }
            for (int id = 0; id < c.added; ++id)
            {
                table->Append();
                table->FieldByName("ID").SetAsInteger(1000 + id);
                table->Post();
            }
            table->FlushBuffers();
        }
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_folder.File(file));
        ASSERT_TRUE(view.opened);
        EXPECT_EQ(view.warnings, "");
        // The deletions must have brought the count down from 300 to exactly the number added,
        // which is 0 in four of the cases.
        EXPECT_EQ(view.recordCount, c.added);
        ASSERT_EQ(view.records.size(), static_cast<std::size_t>(c.added));
        if (c.added > 0)
        {
            // With 60 rows added, the last id is 1000 + 60 - 1 = 1059, for keyed and unkeyed
            // tables alike, as the ids were added in ascending order.
            EXPECT_EQ(view.records.back()[0], std::to_string(1000 + c.added - 1));
        }
        // Opened again, the table takes rows into the blocks its free list holds.
        auto reopened = MakeTable(file);
        reopened->Open();
        EXPECT_EQ(reopened->RecordCount(), c.added);
        for (int id = 0; id < 40; ++id)
        {
            reopened->Append();
            // Starting at 5000 keeps clear of the ids 1000 to 1059 added before, which a keyed
            // table would refuse.
            reopened->FieldByName("ID").SetAsInteger(5000 + id);
            reopened->Post();
        }
        reopened->Close();
        const dbtest::PxlibView refilled = dbtest::ReadWithPxlib(m_folder.File(file));
        EXPECT_EQ(refilled.warnings, "");
        EXPECT_EQ(refilled.recordCount, c.added + 40);
        reopened->Open();
        EXPECT_EQ(reopened->RecordCount(), c.added + 40);
    }
}

TEST_F(ParadoxTable, DeferredFlushesWriteThePrimaryIndexWhenTheScopeEnds)
{
    auto table = MakeKeyed("Odlozene", {});
    {
        // Flushes are deferred as long as this object lives; leaving the block ends that and
        // writes what was held back.
        DeferredFlushes deferred(m_session);
        EXPECT_TRUE(m_session.FlushesDeferred());
        // Enough rows for many blocks, each flushed as a data module does after every post.
        for (int id = 999; id >= 0; --id)
        {
            table->Append();
            table->FieldByName("ID").SetAsInteger(id);
            table->FieldByName("NAZEV").SetAsString("řádek " + std::to_string(id));
            table->Post();
            table->FlushBuffers();
        }
        // The rows are in the data file at once.
        EXPECT_EQ(dbtest::ReadWithPxlib(m_folder.File("Odlozene.DB")).recordCount, 1000);
    }
    EXPECT_FALSE(m_session.FlushesDeferred());
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_folder.File("Odlozene.DB"), m_folder.File("Odlozene.PX"));
    EXPECT_TRUE(view.indexAccepted);
    EXPECT_EQ(view.warnings, "");
    ASSERT_EQ(view.records.size(), 1000u);
    EXPECT_EQ(view.records.front()[0], "0");
    EXPECT_EQ(view.records.back()[0], "999");

    // A file closed inside the scope gets its index at closing.
    {
        DeferredFlushes deferred(m_session);
        table->Append();
        table->FieldByName("ID").SetAsInteger(5000);
        table->Post();
        table->FlushBuffers();
        table->Close();
        // Still inside the scope, so the index that pxlib accepts here can only have come from
        // Close.
        const dbtest::PxlibView closed =
            dbtest::ReadWithPxlib(m_folder.File("Odlozene.DB"), m_folder.File("Odlozene.PX"));
        EXPECT_TRUE(closed.indexAccepted);
        ASSERT_EQ(closed.records.size(), 1001u);
        EXPECT_EQ(closed.records.back()[0], "5000");
    }
}

TEST_F(ParadoxTable, WritingBehindPutsTheSameTableOnDiskWhenSwitchedOff)
{
    auto table = MakeKeyed("Pozdeji", {});
    for (int id = 0; id < 10; ++id)
    {
        table->Append();
        table->FieldByName("ID").SetAsInteger(id);
        table->FieldByName("NAZEV").SetAsString("prvni " + std::to_string(id));
        table->Post();
    }
    // Brings the ten rows to disk, so that size and count are a firm mark for what the file must
    // keep showing while writing is held back.
    table->FlushBuffers();
    const std::uintmax_t sizeBefore = std::filesystem::file_size(m_folder.File("Pozdeji.DB"));
    m_session.SetWriteBehind(true);
    // New blocks, rows moved by their keys, changed rows and deleted ones, all while nothing reaches the file.
    for (int id = 2999; id >= 10; --id)
    {
        table->Append();
        table->FieldByName("ID").SetAsInteger(id);
        table->FieldByName("NAZEV").SetAsString("radek " + std::to_string(id));
        table->Post();
    }
    ASSERT_TRUE(table->FindKey({Value(5LL)}));
    table->Edit();
    table->FieldByName("NAZEV").SetAsString("zmeneny");
    table->Post();
    ASSERT_TRUE(table->FindKey({Value(7LL)}));
    table->Delete();
    // The file must show neither the growth nor the new count; pxlib still finds the ten rows from
    // before.
    EXPECT_EQ(std::filesystem::file_size(m_folder.File("Pozdeji.DB")), sizeBefore);
    EXPECT_EQ(dbtest::ReadWithPxlib(m_folder.File("Pozdeji.DB")).recordCount, 10);

    // Switching off writes everything held back. Close follows before pxlib reads both files.
    m_session.SetWriteBehind(false);
    table->Close();
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_folder.File("Pozdeji.DB"), m_folder.File("Pozdeji.PX"));
    // pxlib gives the texts in the file's code page: plain letters compare the same.
    EXPECT_EQ(view.warnings, "");
    EXPECT_TRUE(view.indexAccepted);
    // 10 rows plus 2990 new ones, less the deleted one, make 2999. As ID 7 is missing, position 7
    // holds ID 8, while position 5 still holds ID 5.
    ASSERT_EQ(view.records.size(), 2999u);
    EXPECT_EQ(view.records[0][0], "0");
    EXPECT_EQ(view.records[5][1], "zmeneny");
    EXPECT_EQ(view.records[7][0], "8");
    EXPECT_EQ(view.records.back()[1], "radek 2999");
    table->Open();
    EXPECT_EQ(table->RecordCount(), 2999);
}

} // namespace

namespace {

// Stores the low byte first, as the file does: 0x7FFF becomes FF 7F. It overwrites in place, so
// both positions must lie within the vector.
void PutU16(std::vector<unsigned char>& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// The same order over four bytes: 401 is 0x191 and becomes 91 01 00 00. The vector must reach at
// least to at + 3.
void PutU32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

TEST_F(ParadoxTable, BrokenFilesGiveAClearErrorNamingTheFile)
{
    {
        std::vector<int> ids(400);
        for (int i = 0; i < 400; ++i)
            ids[static_cast<std::size_t>(i)] = i;
        MakeKeyed("Dobra", ids)->Close();
    }
    const std::vector<unsigned char> good = dbtest::ReadBytes(m_folder.File("Dobra.DB"));
    // Header size and block size are taken from the file's own header, so the damage below hits
    // the right places without fixed offsets.
    const std::size_t headerSize = good[2] | (good[3] << 8);
    const std::size_t blockSize = good[5] * 1024u;
    // More than two blocks are needed, since some of the damage reaches into the second one and
    // would otherwise fall outside the data.
    ASSERT_GT(good.size(), headerSize + 2 * blockSize);
    using Bytes = std::vector<unsigned char>;
    struct Row
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // Each damage is small and aimed at one check. The table has 400 records of 4 + 20 = 24 bytes,
    // so a count of 401 is one too many and a record size of 23 does not match the fields. The
    // circle is made by naming block 1 as the successor of block 2; a reader that followed the
    // chain unchecked would never finish.
    const Row rows[] = {
        {"empty_file", [](Bytes& b) { b.clear(); }},
        {"truncated_header", [](Bytes& b) { b.resize(0x40); }},
        {"truncated_in_a_block", [&](Bytes& b) { b.resize(headerSize + blockSize + 100); }},
        {"more_records_than_blocks_hold", [](Bytes& b) { PutU32(b, 0x06, 1000000); }},
        {"record_count_above_the_blocks", [](Bytes& b) { PutU32(b, 0x06, 401); }},
        {"header_size_past_the_end", [](Bytes& b) { PutU16(b, 0x02, 0xFFFF); }},
        {"record_size_mismatch", [](Bytes& b) { PutU16(b, 0x00, 23); }},
        {"unknown_field_type", [](Bytes& b) { b[0x78] = 0x42; }},
        {"field_count_past_the_header", [](Bytes& b) { PutU16(b, 0x21, 255); }},
        {"block_size_code", [](Bytes& b) { b[0x05] = 0; }},
        {"first_block_outside", [](Bytes& b) { PutU16(b, 0x0E, 0x7FFF); }},
        {"block_chain_in_a_circle", [&](Bytes& b) { PutU16(b, headerSize + blockSize, 1); }},
        {"block_claims_too_many_bytes", [&](Bytes& b) { PutU16(b, headerSize + 4, 0x7FFF); }},
        {"not_a_data_file", [](Bytes& b) { b[0x04] = 1; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so the damages do not add up.
        Bytes damaged = good;
        row.damage(damaged);
        const std::string name = std::string("Vadna_") + row.name + ".DB";
        dbtest::WriteBytes(m_folder.File(name), damaged);
        auto table = MakeTable(name);
        try
        {
            table->Open();
            ADD_FAILURE() << "opened";
        }
        catch (const DbError& error)
        {
            // The name differs from row to row, so finding it in the text proves that the error
            // speaks of this file.
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
        EXPECT_FALSE(table->Active());
        // A failed open must also give the file up: neither the table nor the session may still
        // hold it.
        EXPECT_FALSE(m_session.IsOpen(m_folder.File(name)));
    }
}

/// Tables whose records another program stored out of key order: opening uses the stored order only where it holds.
class StoredOrderUsed : public ParadoxTable
{
protected:
    /// The file of a keyed table of the ids 0 .. count - 1, with `arrange` applied to the bytes of its blocks
    /// (the header's first block, the block after it); answers the table's name.
    std::string Stored(const std::string& name, int count,
                       const std::function<void(std::vector<unsigned char>&, std::size_t, std::size_t)>& arrange)
    {
        std::vector<int> ids(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            ids[static_cast<std::size_t>(i)] = i;
        // The table is closed before its bytes are read, so the file is complete and nothing
        // writes over the arranged version later.
        MakeKeyed(name, ids)->Close();
        std::vector<unsigned char> bytes = dbtest::ReadBytes(m_folder.File(name + ".DB"));
        const std::size_t headerSize = bytes[2] | (bytes[3] << 8);
        const std::size_t blockSize = bytes[5] * 1024u;
        // Blocks are numbered from 1 and follow the header: with number 1 the offset is the header
        // size itself, with number 2 one block size more.
        const auto blockAt = [&](std::size_t number) { return headerSize + (number - 1) * blockSize; };
        const std::size_t first = blockAt(bytes[0x0E] | (bytes[0x0F] << 8));
        // The first two bytes of a block name its successor, so this is the second block of the
        // chain, wherever it lies in the file. The offset is meaningful only with enough records
        // for two blocks; the table of 12 ids leaves it unused.
        const std::size_t second = blockAt(bytes[first] | (bytes[first + 1] << 8));
        arrange(bytes, first, second);
        dbtest::WriteBytes(m_folder.File(name + ".DB"), bytes);
        return name;
    }

    /// Swaps two records of a block file (records of ID long + NAZEV alpha 20 after a 6-byte block header).
    static void SwapRecords(std::vector<unsigned char>& bytes, std::size_t blockA, int slotA, std::size_t blockB,
                            int slotB)
    {
        // Four bytes of ID and 20 of NAZEV. Slot 2 thus starts 6 + 2 * 24 = 54 bytes into its
        // block. The two slots must be different ones, because swap_ranges does not allow its
        // ranges to overlap.
        constexpr std::size_t kRecord = 24;
        auto* a = bytes.data() + blockA + 6 + static_cast<std::size_t>(slotA) * kRecord;
        auto* b = bytes.data() + blockB + 6 + static_cast<std::size_t>(slotB) * kRecord;
        std::swap_ranges(a, a + kRecord, b);
    }
};

TEST_F(StoredOrderUsed, RecordsStoredOutOfKeyOrderAreReadInKeyOrder)
{
    using Bytes = std::vector<unsigned char>;
    struct Row
    {
        const char* name;
        std::function<void(Bytes&, std::size_t, std::size_t)> arrange;
    };
    // The first row is the control, with nothing moved. The next stores the ids 2, 1, 0 at the
    // start, the third exchanges ID 1 with the fourth record of the second block, and the last
    // swaps the first two records of that block.
    const Row rows[] = {
        {"in_key_order", [](Bytes&, std::size_t, std::size_t) {}},
        {"swapped_in_a_block", [](Bytes& b, std::size_t first, std::size_t) { SwapRecords(b, first, 0, first, 2); }},
        {"swapped_across_blocks",
         [](Bytes& b, std::size_t first, std::size_t second) { SwapRecords(b, first, 1, second, 3); }},
        {"last_two_swapped", [](Bytes& b, std::size_t, std::size_t second) { SwapRecords(b, second, 0, second, 1); }},
    };
    std::vector<std::int64_t> expected(400);
    for (int i = 0; i < 400; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto table = MakeTable(Stored(std::string("Poradi_") + row.name, 400, row.arrange));
        table->Open();
        EXPECT_EQ(Column(*table, "ID"), expected);
        // Searches and ranges take the key order for granted: a record moved by the other program is found.
        for (const int id : {0, 1, 2, 150, 399})
        {
            // A search that halves a sorted sequence would miss a record lying out of order, so
            // the moved ids 0, 1 and 2 are asked for along with untouched ones.
            ASSERT_TRUE(table->FindKey({id})) << id;
            EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "řádek " + std::to_string(id));
        }
        table->SetRange({1}, {3});
        EXPECT_EQ(Column(*table, "ID"), (std::vector<std::int64_t>{1, 2, 3}));
        table->CancelRange();
        // A post goes to its key's place in the order the table shows.
        table->Append();
        // Larger than every stored key, so it has to come out last whatever order the file holds.
        table->FieldByName("ID").SetAsInteger(1000);
        table->Post();
        table->Last();
        EXPECT_EQ(table->FieldByName("ID").AsInteger(), 1000);
    }
}

TEST_F(StoredOrderUsed, AnIndexOnAnotherFieldIsSortedAndTiesKeepTheStoredOrder)
{
    auto table = MakeTable(Stored("Nazvy", 12, [](std::vector<unsigned char>&, std::size_t, std::size_t) {}));
    table->Open();
    // The table has just been opened and stands on ID 0. Its key does not change, so the record
    // keeps its place in the file ahead of ID 5.
    table->Edit();
    table->FieldByName("NAZEV").SetAsString("řádek 5"); // ID 0 gets the name of ID 5
    table->Post();
    table->Close();
    table->SetIndexFieldNames("NAZEV");
    table->Open();
    // Texts in the table's collation; the two of one name in the order the file holds them (by key here).
    EXPECT_EQ(Column(*table, "ID"), (std::vector<std::int64_t>{1, 10, 11, 2, 3, 4, 0, 5, 6, 7, 8, 9}));
}

TEST(DataSettings, TableSetPasswordsAreSettingsWithTheirDefaults)
{
    const DataSettings defaults = DefaultDataSettings();
    EXPECT_EQ(defaults.tableSetPassword, "jq");
    EXPECT_EQ(defaults.forestPlanPassword, "R7QX2MB");
    DataSettings changed = defaults;
    changed.tableSetPassword = "jiné";
    SetSettings(changed);
    EXPECT_EQ(Settings().tableSetPassword, "jiné");
    // The settings outlive this test, and the test of the protected table expects the defaults, so
    // they have to be put back.
    SetSettings(defaults);
    EXPECT_EQ(Settings().tableSetPassword, "jq");
}

/// A keyed table whose primary index another program or a disk fault damaged: this program reads the table without
/// the index and says once which index of which table is damaged; an index that holds together is not said.
using DamagedIndex = ParadoxTable;

TEST_F(DamagedIndex, ADamagedIndexIsSaidOnceAndAWholeOneNever)
{
    {
        auto table = MakeKeyed("Porosty.DB", {5, 1, 3, 2, 4});
        table->Close();
    }
    const std::string index = m_folder.File("Porosty.PX");
    ASSERT_TRUE(fs::exists(index));
    // Kept so that every case starts from the same intact index and not from the one the case
    // before left damaged.
    const std::string whole = testsupport::ReadBytes(index);
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* fault; ///< the words in the box; empty when nothing is said
    };
    std::string otherType = whole;
    // Byte 4 holds the kind of file, and 0 there marks a data file, so everything but the kind is
    // still in order.
    otherType[4] = 0;
    // The cuts fall in different parts: half of the file still has its header but lacks blocks,
    // while 40 bytes do not even hold the header, and an empty file counts as the same fault.
    const Case cases[] = {
        {"whole", whole, ""},
        {"cut short", whole.substr(0, whole.size() / 2), "bloky"},
        {"cut in its header", whole.substr(0, 40), "soubor je kratší než hlavička"},
        {"a data file's header", otherType, "není to primární index"},
        {"empty", "", "soubor je kratší než hlavička"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Notifier and session are new for each case, so a message given for one damage can
        // neither be counted nor held back in the next.
        testsupport::ScopedRecordingNotifier notifier;
        Session session;
        testsupport::WriteBytes(index, c.bytes);
        // Opened twice in one session: both times the rows have to come in key order, but the
        // damage may be reported just once.
        for (int opening = 0; opening < 2; ++opening)
        {
            Table table(session);
            table.SetDatabaseName(m_folder.Path());
            table.SetTableName("Porosty.DB");
            table.Open();
            EXPECT_EQ(Column(table, "ID"), (std::vector<std::int64_t>{1, 2, 3, 4, 5})) << "read without the index";
            table.Close();
        }
        const std::vector<std::string> texts = notifier->Texts();
        if (std::string(c.fault).empty())
        {
            EXPECT_EQ(texts, std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << "said once: " << ::testing::PrintToString(texts);
        // rfind with position 0 looks at the start of the text only, so the message has to begin
        // with the index and the full path of its table.
        EXPECT_EQ(texts[0].rfind("Index Porosty.PX tabulky " + m_folder.File("Porosty.DB") + " je poškozený (", 0), 0u)
            << texts[0];
        EXPECT_NE(texts[0].find(c.fault), std::string::npos) << texts[0];
        // Opening and reading must leave the damaged index as it is, byte for byte.
        EXPECT_EQ(testsupport::ReadBytes(index), c.bytes) << "reading writes nothing";
    }
    // The table's next change writes the index anew.
    {
        // The last case left the index empty, so the post below has to build it from the records
        // and not patch what is there.
        auto table = MakeTable("Porosty.DB");
        table->Open();
        table->Append();
        table->FieldByName("ID").SetAsInteger(6);
        table->Post();
        table->Close();
    }
    EXPECT_EQ(paradox::PrimaryIndexFault(dbtest::ReadBytes(index)), std::nullopt);
}

} // namespace
