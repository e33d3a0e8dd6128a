/*
 * Exercises a SQLite connection wrapper on real database files in temporary folders. The first
 * test binds values through a prepared statement, reads them back over the same connection and
 * then questions the file with the sqlite3 client, so a second reader confirms what was stored.
 * The other tests check that errors carry the path of the database and that a rollback undoes an
 * insert.
 */
#include "TestFolder.h"

#include "platform/db/SqlConnection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

using platform::db::SqlConnection;
using platform::db::SqlError;

namespace {

/// The output of the sqlite3 client on the database; empty when the client is missing.
std::string Sqlite3(const std::string& database, const std::string& sql)
{
    // The shell sees the path in single quotes and the SQL in double quotes, so neither may
    // contain its own quote character. Error output is merged in, so a failing query shows its
    // message in the comparison.
    FILE* pipe = ::popen(("sqlite3 '" + database + "' \"" + sql + "\" 2>&1").c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        output += buffer.data();
    ::pclose(pipe);
    return output;
}

bool HasSqlite3()
{
    return std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
}

TEST(SqlConnection, BoundValuesGoInAsTheyAreAndComeBack)
{
    dbtest::TestFolder folder;
    const std::string path = folder.File("data.sqlite");
    {
        // The inner block destroys the statements and then the connection before the client
        // process opens the same file.
        SqlConnection connection(path, SqlConnection::Mode::Create);
        connection.Execute("CREATE TABLE t(id INTEGER, name TEXT, area REAL)");
        connection.Begin();
        auto insert = connection.Prepare("INSERT INTO t VALUES(?, ?, ?)");
        const char* names[] = {"Smrk, ztepilý", "it's \"quoted\"; DROP TABLE t", "Ž"};
        for (int i = 0; i < 3; ++i)
        {
            // Parameters are numbered from 1, while the result columns below are numbered from 0.
            insert.BindInteger(1, i + 1);
            insert.BindText(2, names[i]);
            // The areas become 0.0, 1.5 and null, so the last row covers a missing value.
            if (i == 2)
                insert.BindNull(3);
            else
                insert.BindFloat(3, 1.5 * i);
            // An INSERT yields no row, hence false. The reset readies the statement for the next
            // set of values.
            EXPECT_FALSE(insert.Step());
            insert.Reset();
        }
        connection.Commit();

        auto select = connection.Prepare("SELECT id, name, area FROM t ORDER BY id");
        EXPECT_EQ(select.ColumnCount(), 3);
        EXPECT_EQ(select.ColumnName(1), "name");
        EXPECT_EQ(select.ColumnDeclaredType(0), "INTEGER");
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.ColumnInteger(0), 1);
        EXPECT_EQ(select.ColumnText(1), "Smrk, ztepilý");
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.ColumnText(1), "it's \"quoted\"; DROP TABLE t");
        EXPECT_DOUBLE_EQ(select.ColumnFloat(2), 1.5);
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.GetColumnType(2), platform::db::SqlStatement::ColumnType::Null);
        // Null read as text is an empty string, so only the column type tells it from a stored
        // empty text.
        EXPECT_EQ(select.ColumnText(2), "");
        EXPECT_FALSE(select.Step());
    }
    // The skip comes after the checks made through the connection, so those run even without the
    // client.
    if (!HasSqlite3())
        GTEST_SKIP() << "sqlite3 is not installed";
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM t"), "3\n");
    EXPECT_EQ(Sqlite3(path, "SELECT name FROM t WHERE id = 3"), "Ž\n");
}

TEST(SqlConnection, FailuresNameTheDatabaseFile)
{
    dbtest::TestFolder folder;
    const std::string missing = folder.File("missing.sqlite");
    EXPECT_THROW(SqlConnection(missing, SqlConnection::Mode::ReadOnly), SqlError);

    const std::string path = folder.File("data.sqlite");
    // This temporary connection is gone at the end of the statement, before the read-only one
    // opens the file it created.
    SqlConnection(path, SqlConnection::Mode::Create).Execute("CREATE TABLE t(a)");
    SqlConnection readOnly(path, SqlConnection::Mode::ReadOnly);
    // Passes only if the action throws a SqlError whose message contains the path; returning
    // normally is recorded as a failure.
    const auto expectError = [&](const auto& action) {
        try
        {
            action();
            ADD_FAILURE() << "no error";
        }
        catch (const SqlError& error)
        {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    };
    expectError([&] { readOnly.Execute("INSERT INTO t VALUES(1)"); });
    expectError([&] { readOnly.Prepare("SELECT * FROM nothing"); });
    // A text with two statements must be refused, and so must a blank one. The commit after them
    // fails because no transaction was begun.
    expectError([&] { readOnly.Prepare("SELECT 1; SELECT 2"); });
    expectError([&] { readOnly.Prepare("   "); });
    expectError([&] { readOnly.Commit(); });
}

TEST(SqlConnection, ARolledBackTransactionLeavesNothing)
{
    dbtest::TestFolder folder;
    SqlConnection connection(folder.File("data.sqlite"), SqlConnection::Mode::Create);
    connection.Execute("CREATE TABLE t(a)");
    connection.Begin();
    connection.Execute("INSERT INTO t VALUES(1)");
    connection.Rollback();
    // count(*) gives one row even for an empty table, so the step succeeds and the value 0 proves
    // the rollback.
    auto count = connection.Prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnInteger(0), 0);
}

} // namespace
