/*
 * Tests a class whose elements are the rows of an external source: a Paradox or dBase table, a
 * text file with quoted fields, or an SQL query on a database file. A test writes its data into
 * the fixture's temporary folder, sets the source, the address fields and the name field, and then
 * reads rows by index, by address or by search. A row element carries an address such as 20;2; and
 * gets its field values through the class that made it, so it reads nothing once that class is
 * gone. A source that fails to open shows up as beeps in the recording notifier and as an empty
 * class.
 */
#include "StreamProbes.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include "kernel/TMevraClasses.h"
#include "persistence/TDatabaseClass.h"
#include "platform/db/Table.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

/** A class whose derived code fills the index name and the SQL lines, as the code-list classes do. */
class TTestDatabaseClass : public TDatabaseClass
{
public:
    QUORDA_ELEMENT_CLASS(TTestDatabaseClass)

    void UseIndex(const std::string& name) { SetIndexName(name); }
    void UseSQL(std::vector<std::string> lines) { SetSQLLines(std::move(lines)); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TTestDatabaseClass, TDatabaseClass);

namespace {

using platform::db::FieldType;

// KOD repeats at 20, so KOD alone names a row only when the second 20 is left out, while KOD with
// DRUH is unique over all seven rows. The tests rely on this order: with two keys, index 2 is
// Borovice and index 3 is Modrin.
struct Row
{
    int kod;
    int druh;
    const char* nazev;
};

// Seven rows; the dBase files get the same rows in ASCII (shapelib writes the bytes it is given).
const Row kRows[] = {{10, 1, "Smrk"}, {20, 1, "Jedle"}, {20, 2, "Borovice"}, {40, 1, "Modrin"},
                     {50, 3, "Buk"},  {60, 1, "Dub"},   {70, 2, "Lipa"}};

/// Runs a command of an independent tool; its exit status.
int RunTool(const std::string& command)
{
    // Error output joins the pipe, so the loop below swallows both streams and the test log stays
    // free of tool messages.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    // The output is read to its end and dropped, because a tool that fills the pipe would
    // otherwise block, and closing early could kill it with a signal and spoil the exit status.
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
    {
    }
    const int result = ::pclose(pipe);
    // pclose returns a wait status, not an exit code. A tool ended by a signal has no exit code
    // and gives -1, the same as a pipe that could not be opened.
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

bool HasTool(const std::string& name)
{
    // The shell that popen starts has "command -v" built in; it exits with 0 only when the name
    // can be run.
    return RunTool("command -v " + name) == 0;
}

// Single quotes keep spaces and shell characters literal. The text itself must hold no single
// quote, since that would end the quoting early.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

/// The base of both suites: the folder of the tables, the recording notifier, and the class under test.
class DatabaseFixture : public ::testing::Test
{
protected:
    // The table-driven tests call this again for each case, after the call googletest makes
    // itself. Only the class is replaced then: the folder with its files and the recorded beeps
    // carry over from case to case.
    void SetUp() override
    {
        probes::RegisterStreamProbes();
        m_class.reset(kernel::NewElement<TTestDatabaseClass>());
        m_class->SetDataSourcePath(m_folder.Path());
    }

    /// A Paradox table of the rows, keyed by KOD (and DRUH when `twoKeys`), written through pxlib.
    void WriteParadox(const std::string& name, bool twoKeys)
    {
        platform::db::Table table;
        table.SetDatabaseName(m_folder.Path());
        table.SetTableName(name);
        std::vector<std::string> key{"KOD"};
        if (twoKeys)
            key.push_back("DRUH");
        table.CreateTable(
            {{"KOD", FieldType::ftInteger}, {"DRUH", FieldType::ftInteger}, {"NAZEV", FieldType::ftString, 20}}, key);
        table.Open();
        for (const Row& row : kRows)
        {
            // With KOD as the only key, 20;2 would clash with 20;1. Leaving out Borovice gives six
            // rows and puts Modrin at index 2, which the one-key tests count on.
            if (!twoKeys && row.kod == 20 && row.druh == 2)
                continue; // one key field: KOD must be unique
            table.Append();
            table.FieldByName("KOD").SetAsInteger(row.kod);
            table.FieldByName("DRUH").SetAsInteger(row.druh);
            table.FieldByName("NAZEV").SetAsString(row.nazev);
            table.Post();
        }
        table.Close();
    }

    /// A dBase table of the rows, written by shapelib's dbfcreate and dbfadd; false when they are missing.
    bool WriteDbase(const std::string& name)
    {
        // Both tools are looked for before anything is written, so a false result leaves no
        // half-made table and the caller can skip the test.
        if (!HasTool("dbfcreate") || !HasTool("dbfadd"))
            return false;
        const std::string file = m_folder / name;
        // KOD and DRUH are numeric, five digits wide with no decimals, and NAZEV is text of 20.
        // The checks are EXPECT because the ASSERT macros return without a value and do not
        // compile in a function returning bool.
        EXPECT_EQ(RunTool("dbfcreate " + Quoted(file) + " -n KOD 5 0 -n DRUH 5 0 -s NAZEV 20"), 0);
        for (const Row& row : kRows)
            EXPECT_EQ(RunTool("dbfadd " + Quoted(file) + " " + std::to_string(row.kod) + " " +
                              std::to_string(row.druh) + " " + Quoted(row.nazev)),
                      0);
        return true;
    }

    std::string NameAt(int index)
    {
        TElement* element = m_class->Get(index);
        return element ? element->GetName() : "<none>";
    }

    // This stands before the suite named TVirtualElement is declared, so the name still means the
    // element class here. Tests further down have to write ::TVirtualElement.
    std::string AddressAt(int index)
    {
        auto* element = dynamic_cast<TVirtualElement*>(m_class->Get(index));
        return element ? element->GetElementAdress() : "<none>";
    }

    // Members are destroyed in reverse order, so the class goes first, while the folder, the
    // notifier and the main tool still exist. Keep m_class last.
    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::ScopedRecordingNotifier m_notifier;
    testsupport::TempFolder m_folder;
    kernel::ElementPtr<TTestDatabaseClass> m_class;
};

// Each comparison adds 1 or 0, so other kinds of notification do not count.
int Beeps(testsupport::ScopedRecordingNotifier& notifier)
{
    int beeps = 0;
    for (const auto& shown : notifier->GetShown())
        beeps += shown.kind == testsupport::RecordingNotifier::Kind::Beep;
    return beeps;
}

/// Named after the class, so the suite is.
class TDatabaseClass : public DatabaseFixture
{
};

// Inside this namespace the suite name now hides the element class of the same name, hence the
// leading :: in the tests.
class TVirtualElement : public DatabaseFixture
{
};

// Runs the same checks over both table formats with one and two address fields. The Paradox cases
// come first, so they are already checked when missing dBase tools skip the rest.
TEST_F(TDatabaseClass, ParadoxAndDbaseTablesGiveTheirRowsWithAddressesAndNames)
{
    struct Source
    {
        const char* name;
        const char* table;
        const char* adressField;
        bool paradox;
        bool twoKeys;
        int rows;
        // Tells the sources apart: index 2 is KOD 40 where the second 20 was left out, and KOD 20
        // where all seven rows are present.
        const char* thirdAddress;
    };
    const Source sources[] = {
        {"paradox_one_key", "STROMY", "KOD", true, false, 6, "40;"},
        {"paradox_two_keys", "stromy2.db", "KOD;DRUH", true, true, 7, "20;2;"},
        {"dbase_one_field", "stromy.dbf", "KOD", false, false, 7, "20;"},
        {"dbase_two_fields", "stromy.dbf", "KOD;DRUH", false, true, 7, "20;2;"},
    };
    for (const Source& source : sources)
    {
        SCOPED_TRACE(source.name);
        // A fresh class keeps the settings and cursor of the previous case out of this one. The
        // folder stays, so the last case creates stromy.dbf again over the one before it.
        SetUp();
        if (source.paradox)
            WriteParadox(source.table, source.twoKeys);
        else if (!WriteDbase(source.table))
            GTEST_SKIP() << "dbfcreate and dbfadd (shapelib) are not installed";
        m_class->SetDataSource(source.table);
        m_class->SetAdressField(source.adressField);
        m_class->SetNameField("NAZEV");

        EXPECT_EQ(m_class->ElementsCount(), source.rows);
        EXPECT_EQ(m_class->GetPropertyCount(), 3);
        // 4 + 4 + 21 = 29 holds for dBase too: its five-digit numbers count as four-byte integers,
        // and the text takes one byte more than its 20 characters.
        EXPECT_EQ(m_class->GetRecordSize(), 4 + 4 + 21) << "two whole numbers and a text of 20";
        EXPECT_EQ(NameAt(0), "Smrk");
        EXPECT_EQ(AddressAt(0), source.twoKeys ? "10;1;" : "10;");
        EXPECT_EQ(AddressAt(2), source.thirdAddress);
        // The index equal to the row count is the first one past the end; it gives null and, as
        // the next check shows, no beep.
        EXPECT_EQ(m_class->Get(source.rows), nullptr);
        EXPECT_EQ(Beeps(m_notifier), 0);
    }
}

TEST_F(TDatabaseClass, GetStepsAndJumpsFromTheRowItReturnedLast)
{
    WriteParadox("STROMY2", true);
    m_class->SetDataSource("STROMY2");
    m_class->SetAdressField("KOD;DRUH");
    m_class->SetNameField("NAZEV");

    EXPECT_EQ(NameAt(0), "Smrk");
    EXPECT_EQ(NameAt(1), "Jedle");
    EXPECT_EQ(NameAt(2), "Borovice");
    EXPECT_EQ(NameAt(5), "Dub") << "moves by 3";
    EXPECT_EQ(NameAt(3), "Modrin") << "moves back by 2";
    // A search moves the cursor; the next Get still counts from row 3.
    EXPECT_EQ(m_class->FindElementName("Nothing"), nullptr);
    // The search above found nothing but may have left the cursor anywhere. Modrin here proves
    // that the position is restored and not merely assumed.
    auto* row3 = dynamic_cast<::TVirtualElement*>(m_class->Get(3));
    ASSERT_NE(row3, nullptr);
    EXPECT_EQ(row3->GetPropertyStringByName("NAZEV"), "Modrin");
    EXPECT_EQ(row3->GetPropertyStringByName("DRUH"), "1");
    EXPECT_EQ(NameAt(4), "Buk");
}

// Get hands out one element again and again, changing its row, until an owner takes it. A caller
// that keeps a pointer without owning the element sees it turn into another row, as first turns
// from Smrk into Jedle.
TEST_F(TDatabaseClass, AVirtualElementSomeoneHoldsIsNotReused)
{
    WriteParadox("STROMY", false);
    m_class->SetDataSource("STROMY");
    m_class->SetAdressField("KOD");
    m_class->SetNameField("NAZEV");

    TElement* first = m_class->Get(0);
    EXPECT_EQ(m_class->Get(1), first) << "reused while nobody holds it";
    EXPECT_EQ(first->GetName(), "Jedle");
    kernel::ElementPtr<TOwnerEntity> holder(kernel::NewElement<TOwnerEntity>());
    // From here the element has an owner, so the next Get must make a new one and leave Jedle
    // untouched.
    holder->AddElement(first);
    TElement* next = m_class->Get(2);
    EXPECT_NE(next, first);
    EXPECT_EQ(first->GetName(), "Jedle");
    EXPECT_EQ(next->GetName(), "Modrin");
}

TEST_F(TDatabaseClass, FindElementNameAndIndexOfSearchTheRows)
{
    WriteParadox("STROMY", false);
    m_class->SetDataSource("STROMY");
    m_class->SetAdressField("KOD");
    m_class->SetNameField("NAZEV");

    m_class->Get(4);
    // The searched text is the address value KOD, not the NAZEV text that GetName returns. The
    // cursor stands on index 4, KOD 60, so 20 is reached only by passing the end and going on from
    // the top.
    TElement* found = m_class->FindElementName("20");
    ASSERT_NE(found, nullptr) << "the search wraps to the first row";
    EXPECT_EQ(found->GetName(), "Jedle");
    EXPECT_EQ(m_class->FindElementName("30"), nullptr);
    EXPECT_EQ(m_class->IndexOf(found), 1);
    EXPECT_EQ(m_class->Get(m_class->IndexOf(found))->GetName(), "Jedle");

    // An element that did not come from this class is looked up by its address alone; no row has
    // KOD 99, so the index is -1.
    kernel::ElementPtr<::TVirtualElement> stranger(kernel::NewElement<::TVirtualElement>());
    stranger->SetElementAdress("99;");
    EXPECT_EQ(m_class->IndexOf(stranger.get()), -1);
}

TEST_F(TDatabaseClass, ATextTableReadsQuotedCommas)
{
    // The first record has a comma inside quotes, which must not split the field, and doubled
    // quotes, which must read as one. The file is druhy.txt but is asked for as DRUHY.TXT, so the
    // lookup has to ignore case.
    testsupport::WriteBytes(m_folder / "druhy.txt", "KOD,NAZEV,POPIS\r\n"
                                                    "1,\"Smrk, ztepilý\",\"jehličnan \"\"obecný\"\"\"\r\n"
                                                    "2,Buk,listnatý\r\n");
    m_class->SetDataSourceType(dstText);
    m_class->SetDataSource("DRUHY.TXT");
    m_class->SetAdressField("KOD");
    m_class->SetNameField("NAZEV");

    ASSERT_EQ(m_class->ElementsCount(), 2);
    EXPECT_EQ(NameAt(0), "Smrk, ztepilý");
    EXPECT_EQ(m_class->Get(0)->GetPropertyStringByName("POPIS"), "jehličnan \"obecný\"");
    EXPECT_EQ(AddressAt(1), "2;");
    EXPECT_EQ(m_class->FindElementName("2")->GetName(), "Buk");
}

TEST_F(TDatabaseClass, AnSqlQueryRunsOnTheDatabaseFile)
{
    if (!HasTool("sqlite3"))
        GTEST_SKIP() << "sqlite3 is not installed";
    const std::string database = m_folder / "ciselniky.sqlite";
    ASSERT_EQ(
        RunTool("sqlite3 " + Quoted(database) +
                " \"CREATE TABLE druhy(kod INTEGER, nazev TEXT); INSERT INTO druhy VALUES(1,'Smrk'),(2,'Buk');\""),
        0);
    // For SQL the path is the database file itself, not the folder that SetUp gave.
    m_class->SetDataSourcePath(database);
    m_class->SetDataSourceType(dstSQL);
    m_class->SetAdressField("KOD");
    m_class->SetNameField("NAZEV");
    // An SQL source without lines counts as one that cannot open: zero elements and one beep.
    EXPECT_EQ(m_class->ElementsCount(), 0) << "no SQL lines";
    EXPECT_EQ(Beeps(m_notifier), 1);

    // The query arrives as two lines, which must not run together as "druhyORDER". The descending
    // order puts kod 2, Buk, at index 0 and leaves address 1; at index 1.
    m_class->UseSQL({"SELECT kod, nazev FROM druhy", "ORDER BY kod DESC"});
    ASSERT_EQ(m_class->ElementsCount(), 2);
    EXPECT_EQ(NameAt(0), "Buk");
    EXPECT_EQ(AddressAt(1), "1;");
    EXPECT_EQ(m_class->Get(1)->GetPropertyStringByName("nazev"), "Smrk");

    m_class->SetDataSourceType(dstSQLdef);
    EXPECT_EQ(m_class->ElementsCount(), 2);
}

TEST_F(TDatabaseClass, ASourceThatCannotOpenBeepsAndLooksEmpty)
{
    struct Case
    {
        const char* name;
        TDSType type;
        const char* source;
        int beeps;
    };
    const Case cases[] = {
        {"missing_table", dstTable, "NENI", 1},
        {"missing_text", dstText, "neni.txt", 1},
        {"qbe", dstQBE, "STROMY", 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        SetUp();
        // The notifier outlives the loop, so without this the beeps of the earlier cases would add
        // to this count.
        m_notifier->Clear();
        m_class->SetDataSourceType(row.type);
        m_class->SetDataSource(row.source);
        EXPECT_EQ(m_class->ElementsCount(), 0);
        EXPECT_TRUE(m_class->NoElements());
        EXPECT_EQ(m_class->Get(0), nullptr);
        // ElementsCount, NoElements and Get each try to open the source, so a missing one gives 1
        // * 3 = 3 beeps. The QBE type is just as empty but silent: 0 * 3 = 0.
        EXPECT_EQ(Beeps(m_notifier), row.beeps * 3) << "each access tries again";
        EXPECT_EQ(m_class->GetPropertyCount(), 0);
        EXPECT_EQ(m_class->GetRecordSize(), 0);
    }
}

// The table is keyed by KOD and DRUH, so Borovice at index 0 shows that the order comes from the
// NAZEV index.
TEST_F(TDatabaseClass, AnIndexOfTheDerivedClassOrdersTheRowsAndAnswersKeySearches)
{
    WriteParadox("STROMY2", true);
    m_class->UseIndex("NAZEV");
    m_class->SetDataSource("STROMY2");
    m_class->SetAdressField("NAZEV");
    m_class->SetNameField("KOD");

    EXPECT_EQ(AddressAt(0), "Borovice;");
    auto* row = dynamic_cast<::TVirtualElement*>(m_class->Get(0));
    EXPECT_EQ(row->GetPropertyStringByName("DRUH"), "2");
    // Changing the address is enough to move the element to another row: Lipa gives KOD 70, and
    // the unknown Nic gives an empty text instead of the previous row's value.
    row->SetElementAdress("Lipa;");
    EXPECT_EQ(row->GetPropertyStringByName("KOD"), "70");
    row->SetElementAdress("Nic;");
    EXPECT_EQ(row->GetPropertyStringByName("KOD"), "");
}

// A trailing semicolon closes the last field and does not open an empty one, so "A;B;" has two
// fields. A number past the end gives an empty text.
TEST_F(TDatabaseClass, ListFieldsAreCountedFromOne)
{
    EXPECT_EQ(::TDatabaseClass::ListField("A;B", 1), "A");
    EXPECT_EQ(::TDatabaseClass::ListField("A;B", 2), "B");
    EXPECT_EQ(::TDatabaseClass::ListField("A;B;", 2), "B");
    EXPECT_EQ(::TDatabaseClass::ListField("A;B;", 3), "");
    EXPECT_EQ(::TDatabaseClass::ListField("A;B", 3), "");
    EXPECT_EQ(::TDatabaseClass::ListField("", 1), "");
}

TEST_F(TVirtualElement, ReadsFieldsOfItsRowByAddress)
{
    if (!WriteDbase("stromy.dbf"))
        GTEST_SKIP() << "dbfcreate and dbfadd (shapelib) are not installed";
    m_class->SetDataSource("stromy.dbf");
    m_class->SetAdressField("KOD;DRUH");
    m_class->SetNameField("NAZEV");

    auto* row = dynamic_cast<::TVirtualElement*>(m_class->Get(6));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetPropertyCount(), 3);
    EXPECT_EQ(row->GetInstanceSize(), m_class->GetRecordSize());
    // The search without index goes from the current row, wrapping, exactly.
    row->SetElementAdress("20;2;");
    EXPECT_EQ(row->GetPropertyStringByName("nazev"), "Borovice");
    row->SetElementAdress("20;1;");
    EXPECT_EQ(row->GetPropertyStringByName("NAZEV"), "Jedle");
    row->SetElementAdress("20;9;");
    EXPECT_EQ(row->GetPropertyStringByName("NAZEV"), "");
    // A name that is no field is the element's own property.
    EXPECT_EQ(row->GetPropertyStringByName("ElementAdress"), "20;9;");
    // The name was stored when Get filled the element for Lipa, and later address changes do not
    // touch it.
    EXPECT_EQ(row->GetPropertyStringByName("Name"), "Lipa");
}

TEST_F(TVirtualElement, WithoutItsClassReadsNothing)
{
    WriteParadox("STROMY", false);
    m_class->SetDataSource("STROMY");
    m_class->SetAdressField("KOD");
    m_class->SetNameField("NAZEV");
    // The holder keeps the row alive after the class is released; without an owner the checks
    // below could read a freed element.
    kernel::ElementPtr<TOwnerEntity> holder(kernel::NewElement<TOwnerEntity>());
    auto* row = dynamic_cast<::TVirtualElement*>(m_class->Get(0));
    holder->AddElement(row);
    m_class.reset();
    // The link must become null and not dangle, since the property calls after it go through the
    // class. Even Name, which is no table field, then reads as empty.
    EXPECT_EQ(row->GetDatabaseClass(), nullptr);
    EXPECT_EQ(row->GetPropertyStringByName("Name"), "");
    EXPECT_EQ(row->GetPropertyCount(), 0);
    EXPECT_EQ(row->GetInstanceSize(), 0);
}

} // namespace
