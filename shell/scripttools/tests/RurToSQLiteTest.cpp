/*
 * Exports Paradox tables to an SQLite file with TRurToSQLite and reads the file back to compare
 * schema, rows and error answers. The fixture writes the source tables through the data layer,
 * Run() starts the tool on them, and Query() and Client() look at the database through a
 * connection of their own and through the sqlite3 program. The database file lives as long as the
 * fixture, so a later run in the same test meets the tables of an earlier one.
 */
#include "ScriptToolScene.h"

#include "platform/db/SqlConnection.h"
#include "platform/db/Table.h"
#include "shell/scripttools/RurToSQLite.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::db::FieldType;
using scripttools_test::MakeElement;

namespace {

/** A table-set folder "rur" with a sibling "phs", Paradox tables written through the data layer. */
class TRurToSQLite : public ::testing::Test
{
protected:
    // The subfolder and the text file are there to be passed over; the list of tables in the first
    // test would show them if the export took them up.
    TRurToSQLite()
    {
        fs::create_directories(rur);
        fs::create_directories(rur + "podslozka");
        testsupport::WriteBytes(rur + "poznamka.txt", "not a table");
    }

    // Creates the table and appends the rows one by one, giving the values in the order of the
    // fields. The folder is created when needed, so a test gets a phs folder just by writing a
    // table into it.
    void WriteTable(const std::string& folder, const std::string& file,
                    const std::vector<platform::db::FieldDef>& fields,
                    const std::vector<std::vector<std::string>>& rows)
    {
        fs::create_directories(folder);
        platform::db::Table table;
        table.SetDatabaseName(folder);
        table.SetTableName(file);
        table.SetTableType(platform::db::TableType::ttParadox);
        table.CreateTable(fields);
        table.Open();
        for (const std::vector<std::string>& row : rows)
        {
            table.Append();
            for (std::size_t i = 0; i < row.size(); ++i)
            {
                // An empty text leaves the field unset. That is how a blank record is made, and
                // how an ftAutoInc field gets its number from the table instead of from the test.
                if (!row[i].empty())
                    table.Fields(static_cast<int>(i)).SetAsString(row[i]);
            }
            table.Post();
        }
        table.Close();
    }

    /// The stand table: a key with blanks, a Czech text with a quote, a float, a date and the renamed field.
    void WriteStandTable(const std::string& folder, const std::string& file)
    {
        // The first row carries the values that change on the way: blanks in the key, double
        // quotes, a decimal comma. The second is wholly blank and must still fit columns declared
        // NOT NULL.
        WriteTable(folder, file,
                   {{"PSK", FieldType::ftString, 12},
                    {"NAZEV", FieldType::ftString, 20},
                    {"PLOCHA", FieldType::ftFloat},
                    {"DATUM", FieldType::ftDate},
                    {"ZAKM_ET", FieldType::ftSmallint},
                    {"POCET", FieldType::ftInteger}},
                   {{"1 A 2", "Žluťoučký \"kůň\", 'x'", "12,5", "29.2.2000", "3", "-7"}, {"", "", "", "", "", ""}});
    }

    std::string Run()
    {
        // The leading `::` picks the tool; the plain name would mean this fixture, which is called
        // the same.
        auto tool = MakeElement<::TRurToSQLite>();
        // The folder goes in without its closing slash and is expected back with it, as the check
        // after the run shows.
        tool->SetPropertyNumber(0, rur.substr(0, rur.size() - 1));
        tool->SetPropertyNumber(1, database);
        tool->DoIt();
        EXPECT_EQ(tool->GetRurDirectory(), rur) << "the folder keeps the separator it was given";
        return tool->GetResult();
    }

    /// Rows of a query as "a|b" lines, read back from the database file.
    std::vector<std::string> Query(const std::string& sql)
    {
        // Read-only, so that looking at the result can't change it. The connection closes on
        // return and leaves no lock for the next run.
        platform::db::SqlConnection connection(database, platform::db::SqlConnection::Mode::ReadOnly);
        platform::db::SqlStatement statement = connection.Prepare(sql);
        std::vector<std::string> rows;
        while (statement.Step())
        {
            std::string row;
            for (int i = 0; i < statement.ColumnCount(); ++i)
                row += (i ? "|" : "") + statement.ColumnText(i);
            rows.push_back(row);
        }
        return rows;
    }

    /// What the sqlite3 client answers to a dot command or statement on the database.
    std::string Client(const std::string& command)
    {
        const std::string output = folder / "client.txt";
        // The command stands between single quotes for the shell and so must not contain one
        // itself. Error output goes to the same file, which puts the client's complaint into the
        // failure message.
        const std::string line = "sqlite3 '" + database + "' '" + command + "' > '" + output + "' 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << testsupport::ReadBytes(output);
        return testsupport::ReadBytes(output);
    }

    scripttools_test::ScriptToolScene scene;
    /// Progress messages end here.
    testsupport::ScopedRecordingMainTool mainTool;
    // Must stay ahead of `rur` and `database`: members are initialised in the order of
    // declaration, and both paths are built from it.
    testsupport::TempFolder folder;
    const std::string rur = folder / "rur/";
    const std::string database = folder / "lhp.sqlite";
};

TEST_F(TRurToSQLite, ExportsTheTableSetAndThePhsFolderAsShownTexts)
{
    WriteStandTable(rur, "PS.DB");
    WriteTable(rur, "etaz.db", {{"PSK", FieldType::ftString, 12}, {"ETAZ", FieldType::ftString, 6}},
               {{"1 A", " 0 1 "}});
    WriteTable(folder / "Phs", "KOD.DB",
               {{"KOD", FieldType::ftAutoInc}, {"CENA", FieldType::ftCurrency}, {"CAS", FieldType::ftTime}},
               {{"", "1234,5", "8:05:00"}});

    EXPECT_EQ(Run(), "0");
    EXPECT_EQ(Client("PRAGMA integrity_check"), "ok\n");
    // The client pads the names to the longest one, phs_kod with 7 characters, and puts two blanks
    // between columns. Tables from the phs folder carry the prefix, and upper-case file names come
    // out in lower case.
    EXPECT_EQ(Client(".tables"), "etaz     phs_kod  ps     \n");
    // String widths 12 and 20 are kept, a date becomes a text of 15, and ZAKM_ET is renamed to
    // ZAKM.
    EXPECT_EQ(Query("SELECT sql FROM sqlite_master WHERE name = 'ps'"),
              std::vector<std::string>{"CREATE TABLE `ps` (`PSK`  VARCHAR(12) NOT NULL, `NAZEV`  VARCHAR(20) NOT "
                                       "NULL, `PLOCHA`  FLOAT NOT NULL, `DATUM`  VARCHAR(15) NOT NULL, `ZAKM`  "
                                       "SMALLINT NOT NULL, `POCET`  INT NOT NULL)"});
    // "1 A 2" becomes 1A2, the double quotes become single ones and 12,5 becomes 12.5. The blank
    // record gives six empty texts, hence five bars.
    EXPECT_EQ(Query("SELECT * FROM ps"),
              (std::vector<std::string>{"1A2|Žluťoučký 'kůň', 'x'|12.5|29.2.2000|3|-7", "|||||"}));
    // The same column name is treated differently by table: PSK keeps its blank here, while ETAZ
    // turns " 0 1 " into 01.
    EXPECT_EQ(Query("SELECT PSK, ETAZ FROM etaz"), std::vector<std::string>{"1 A|01"})
        << "blanks go from PSK of ps and ETAZ of etaz only";
    EXPECT_EQ(Query("SELECT sql FROM sqlite_master WHERE name = 'phs_kod'"),
              std::vector<std::string>{"CREATE TABLE `phs_kod` (`KOD`  INT NOT NULL, `CENA`  FLOAT NOT NULL, `CAS`  "
                                       "VARCHAR(30) NOT NULL)"});
    // KOD was left unset when the row was written, and 1 is the number the table gave it.
    EXPECT_EQ(Query("SELECT KOD, CENA, CAS FROM phs_kod"), std::vector<std::string>{"1|1234.5|8:05:00"});

    // The tables exist by now, so the second run must cope with that; two rows from each run make
    // four.
    EXPECT_EQ(Run(), "0");
    EXPECT_EQ(Query("SELECT count(*) FROM ps"), std::vector<std::string>{"4"}) << "a second run appends";
}

TEST_F(TRurToSQLite, AMissingFolderIsReportedAndAMissingPhsFolderSkipped)
{
    auto tool = MakeElement<::TRurToSQLite>();
    tool->SetRurDirectory(folder / "chybi");
    tool->SetFileName(database);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "1");
    EXPECT_EQ(scene.Shown(), std::vector<std::string>{"Složka taxu neexistuje!"});
    // The folder is checked before the database is opened, so a wrong path leaves no empty file
    // behind.
    EXPECT_FALSE(fs::exists(database));

    // There is no phs folder in this test, and the export still answers 0.
    WriteStandTable(rur, "Ps.Db");
    EXPECT_EQ(Run(), "0");
    EXPECT_EQ(Query("SELECT name FROM sqlite_master"), std::vector<std::string>{"ps"});
}

TEST_F(TRurToSQLite, NamesWithGraveAccentsStayNames)
{
    // Grave accents quote names in the SQL, so one inside a name has to be doubled: the table a`b
    // is addressed as `a``b`.
    WriteTable(rur, "a`b.db", {{"X`Y", FieldType::ftString, 5}}, {{"v"}});
    EXPECT_EQ(Run(), "0");
    EXPECT_EQ(Query("SELECT `X``Y` FROM `a``b`"), std::vector<std::string>{"v"});
}

TEST_F(TRurToSQLite, ALockedDatabaseRollsBackReportsAndAnswersTwo)
{
    WriteStandTable(rur, "PS.DB");
    WriteTable(folder / "PHS", "KOD.DB", {{"KOD", FieldType::ftString, 4}}, {{"A"}});
    {
        // An exclusive transaction on a second connection keeps the tool from writing. The inner
        // block closes that connection before the database is used again.
        platform::db::SqlConnection blocker(database, platform::db::SqlConnection::Mode::Create);
        blocker.Execute("BEGIN EXCLUSIVE");
        auto tool = MakeElement<::TRurToSQLite>();
        tool->SetRurDirectory(rur);
        tool->SetFileName(database);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "2");
        EXPECT_EQ(tool->GetError(), 2);
        const std::vector<std::string> shown = scene.Shown();
        // Two folders hold tables, rur and PHS, and the export goes on to the second after the
        // first has failed.
        ASSERT_EQ(shown.size(), 2u) << "each folder reports its own failure";
        for (const std::string& text : shown)
        {
            EXPECT_NE(text.find(database), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with("::: ")) << text;
        }
        blocker.Rollback();
    }
    EXPECT_EQ(Client("PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(Run(), "0");
    // Just the two rows of this run: the failed one left nothing behind.
    EXPECT_EQ(Query("SELECT count(*) FROM ps"), std::vector<std::string>{"2"});
}

} // namespace
