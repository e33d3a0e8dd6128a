// Numbering new rows through the counter table: new and existing counters, long counter names, a data set that
// shows no rows afterwards, counter tables that cannot be used, and two programs numbering at once.
#include "forest/sources/RowNumbering.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using platform::db::DataSetState;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;
using platform::db::Value;

namespace {

/// A counter table "ID.DB" and a data table keyed by ID in a folder of their own.
class PridelID : public ::testing::Test
{
protected:
    // Each test starts with both tables on disk and empty. A test that needs stored counters calls
    // MakeCounterTable again on the same path, before a Table has that file open.
    void SetUp() override
    {
        MakeCounterTable(m_folder / "ID.DB");
        MakeDataTable(m_folder / "ZvlSt.DB");
    }

    static void MakeCounterTable(const std::string& path, const std::vector<std::pair<std::string, int>>& rows = {})
    {
        Table table;
        table.SetTableName(path);
        // The key is eight characters wide, so the ten characters of "ZVL_STATUT" can be stored
        // only as "ZVL_STAT". The number is a float field, though the tests set and read it as an
        // integer.
        table.CreateTable({{"Tabulka", FieldType::ftString, 8}, {"ID", FieldType::ftFloat}}, {"Tabulka"});
        table.Open();
        for (const auto& [name, id] : rows)
        {
            table.Append();
            table.FieldByName("Tabulka").SetAsString(name);
            table.FieldByName("ID").SetAsInteger(id);
            table.Post();
        }
        table.Close();
    }

    static void MakeDataTable(const std::string& path)
    {
        Table table;
        table.SetTableName(path);
        table.CreateTable(
            {{"ID", FieldType::ftInteger}, {"VAZBA", FieldType::ftInteger}, {"TEXT", FieldType::ftString, 20}}, {"ID"});
    }

    // Leaves the counter table closed on purpose: numbering has to open it itself. Its name is
    // given in lower case while the file on disk is "ID.DB", so the lookup must not depend on
    // case. The data table must be open already, because the caller appends to it.
    void OpenTables(Table& counter, Table& data, const std::string& dataName = "ZvlSt.DB")
    {
        counter.SetDatabaseName(m_folder.Path());
        counter.SetTableName("id.db");
        data.SetDatabaseName(m_folder.Path());
        data.SetTableName(dataName);
        data.Open();
    }

    /// Appends a row to `data` and numbers it.
    static void NumberNewRow(Table& counter, Table& data, const std::string& text, const char* counterName)
    {
        // The row must be pending when PridelID is called. PridelID posts it with its number and
        // puts it back into edit mode, so the Post at the end closes that second edit.
        data.Append();
        data.FieldByName("VAZBA").SetAsInteger(7);
        data.FieldByName("TEXT").SetAsString(text);
        forest_sources::PridelID(counter, data, counterName);
        data.Post();
    }

    testsupport::TempFolder m_folder;
    testsupport::ScopedRecordingNotifier m_notifier;
};

} // namespace

// The long name has to be cut both when it is stored and when it is looked up. The first call
// makes the row "ZVL_STAT" with 1; the second must find that same row and raise it to 2. Searching
// by the uncut name would miss it.
TEST_F(PridelID, NewCounterStartsAtOneAndLongNamesAreCutOnBothSides)
{
    MakeDataTable(m_folder / "DILEC.DB");
    Table counter;
    Table data;
    OpenTables(counter, data);
    NumberNewRow(counter, data, "prvni", "ZVL_STATUT");
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);
    // VAZBA is left unset in this row, which is why pxlib is expected to give an empty text
    // between "2" and "druhy" further down.
    data.Append();
    data.FieldByName("TEXT").SetAsString("druhy");
    forest_sources::PridelID(counter, data, "ZVL_STATUT");
    // The numbered row is left in edit mode on itself.
    EXPECT_EQ(data.State(), DataSetState::dsEdit);
    EXPECT_EQ(data.FieldByName("TEXT").AsString(), "druhy");
    data.Post();
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
    Table compartments;
    compartments.SetTableName(m_folder / "DILEC.DB");
    compartments.Open();
    // Another name starts its own sequence at 1, although the counter table is already open and
    // was last used for a different counter.
    NumberNewRow(counter, compartments, "dilec", "DILEC");
    EXPECT_EQ(compartments.FieldByName("ID").AsInteger(), 1);
    EXPECT_TRUE(m_notifier->Texts().empty());

    // The files as pxlib reads them while the tables are still open: every post is on disk, with its index.
    const dbtest::PxlibView counterView = dbtest::ReadWithPxlib(m_folder / "ID.DB", m_folder / "ID.PX");
    ASSERT_TRUE(counterView.opened);
    EXPECT_TRUE(counterView.indexAccepted);
    // Records come in key order, so DILEC stands first although its counter was made last.
    const std::vector<std::vector<std::string>> expectedCounters = {{"DILEC", "1"}, {"ZVL_STAT", "2"}};
    EXPECT_EQ(counterView.records, expectedCounters);
    const dbtest::PxlibView dataView = dbtest::ReadWithPxlib(m_folder / "ZvlSt.DB", m_folder / "ZvlSt.PX");
    ASSERT_TRUE(dataView.opened);
    EXPECT_TRUE(dataView.indexAccepted);
    const std::vector<std::vector<std::string>> expectedRows = {{"1", "7", "prvni"}, {"2", "", "druhy"}};
    EXPECT_EQ(dataView.records, expectedRows);
}

TEST_F(PridelID, CountersContinueFromTheStoredNumber)
{
    // A counter stored under its cut name goes on from there, and no second row is made for the long name.
    MakeCounterTable(m_folder / "ID.DB", {{"ZVL_STAT", 41}, {"POROST", 9}});
    Table counter;
    Table data;
    OpenTables(counter, data);
    // The stored 41 is the last number given out, so the next row gets 41 + 1 = 42.
    NumberNewRow(counter, data, "a", "ZVL_STATUT");
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 42);
    // A counter table left open by the caller is read afresh all the same.
    EXPECT_TRUE(counter.Active());
    NumberNewRow(counter, data, "b", "ZVL_STATUT");
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 43);
    // A range still set on the counter table would hide rows from the count and the search, so it
    // is lifted first. Two rows then means that no "ZVL_STATUT" row was added beside "ZVL_STAT".
    counter.CancelRange();
    EXPECT_EQ(counter.RecordCount(), 2);
    ASSERT_TRUE(counter.FindKey({Value("POROST")}));
    EXPECT_EQ(counter.FieldByName("ID").AsInteger(), 9);
}

TEST_F(PridelID, ADataSetLeftWithoutRowsIsReported)
{
    MakeCounterTable(m_folder / "ID.DB", {{"PS", 0}});
    Table counter;
    Table data;
    OpenTables(counter, data);
    // The range on ID shows 1000 to 2000. The counter stands at 0, so the new row gets 1, falls
    // outside the range once posted, and leaves the data set with nothing to show.
    data.SetRange({Value(1000LL)}, {Value(2000LL)});
    data.Append();
    forest_sources::PridelID(counter, data, "PS");
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{"Po přidání ID nejsou v tabulce \"ZvlSt.DB\" žádné řádky."});
    EXPECT_NE(data.State(), DataSetState::dsEdit);
    data.CancelRange();
    // The row was posted in spite of the message: with the range lifted it is there, though this
    // test never calls Post itself.
    EXPECT_EQ(data.RecordCount(), 1);
}

TEST_F(PridelID, ACounterTableThatCannotBeUsedRaisesAndNumbersNothing)
{
    Table data;
    Table readOnly;
    OpenTables(readOnly, data);
    // Works because OpenTables has not opened the counter table; the flag has to be set before
    // numbering opens it.
    readOnly.SetReadOnly(true);
    Table missing;
    missing.SetDatabaseName(m_folder.Path());
    missing.SetTableName("CITAC.DB");
    for (Table* counter : {&readOnly, &missing})
    {
        data.Append();
        data.FieldByName("TEXT").SetAsString("x");
        EXPECT_THROW(forest_sources::PridelID(*counter, data, "ETAZ"), platform::db::DbError);
        EXPECT_TRUE(data.FieldByName("ID").IsNull());
        // Drops the unnumbered row, so the second round appends to a clean data set and the count
        // at the end stays 0.
        data.Cancel();
    }
    EXPECT_EQ(data.RecordCount(), 0);
    // A fresh Table looks at the file itself: the failed calls must not have left an "ETAZ"
    // counter behind.
    Table check;
    check.SetTableName(m_folder / "ID.DB");
    check.Open();
    EXPECT_EQ(check.RecordCount(), 0);
}

// Each process fills its own data table, but both draw from the one counter "NAVRH". Reading,
// raising and storing the number must therefore be one indivisible step across processes.
TEST_F(PridelID, TwoProgramsNumberingAtOnceNeverShareANumber)
{
    constexpr int kRowsEach = 60;
    MakeDataTable(m_folder / "A.DB");
    MakeDataTable(m_folder / "B.DB");
    std::vector<pid_t> children;
    for (const char* name : {"A.DB", "B.DB"})
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit status, since a failed expectation in its memory
        // would not reach the parent. It leaves by _exit, because returning would run the rest of
        // the test program and the fixture's teardown a second time.
        if (child == 0)
        {
            int status = 0;
            try
            {
                // Both tables are bound to a session created in the child after the fork, so the
                // two programs share files but no session object.
                platform::db::Session session;
                Table counter(session);
                Table data(session);
                OpenTables(counter, data, name);
                for (int i = 0; i < kRowsEach; ++i)
                    NumberNewRow(counter, data, name, "NAVRH");
            }
            catch (...)
            {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    std::set<long long> numbers;
    for (const char* name : {"A.DB", "B.DB"})
    {
        Table data;
        data.SetTableName(m_folder / name);
        data.Open();
        EXPECT_EQ(data.RecordCount(), kRowsEach);
        for (data.First(); !data.Eof(); data.Next())
            numbers.insert(data.FieldByName("ID").AsInteger());
    }
    // The set drops repeats, so 120 entries from 2 x 60 rows proves that no number was shared.
    // With 1 as the smallest and 120 as the largest, there is no gap either.
    ASSERT_EQ(numbers.size(), 2u * kRowsEach);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 2 * kRowsEach);
    Table counter;
    counter.SetTableName(m_folder / "ID.DB");
    counter.Open();
    ASSERT_TRUE(counter.FindKey({Value("NAVRH")}));
    EXPECT_EQ(counter.FieldByName("ID").AsInteger(), 2 * kRowsEach);
}
