/*
 * Runs a real PostgreSQL server and checks how a connection object stores values, ends
 * transactions, words its errors, reacts to a lost server and takes locks. The cases share one
 * server and one database, while each case gets its own connection and an empty table T, so rows
 * never carry over. Cases that need a second view of the data, or a rival for a lock, open further
 * connections to the same database.
 */
#include "platform/db/PgConnection.h"
#include "testsupport/PostgresCluster.h"

#include <gtest/gtest.h>

#include <memory>

using platform::db::ConnectionLost;
using platform::db::PgValue;
using platform::db::SqlError;
using testsupport::PostgresCluster;

namespace {

// The fixture has the same name as the class under test and hides it here, so the tested class is
// always written as platform::db::PgConnection.
class PgConnection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without an available server s_cluster stays null, which is what SetUp tests to skip each
        // case.
        if (PostgresCluster::Available())
        {
            s_cluster = std::make_unique<PostgresCluster>();
            s_cluster->CreateDatabase("pgtest");
        }
    }
    static void TearDownTestSuite() { s_cluster.reset(); }

    void SetUp() override
    {
        if (!s_cluster)
            GTEST_SKIP() << PostgresCluster::MissingMessage();
        // Started before each case, since one case stops the server and could end before starting
        // it again. Start must therefore accept a server that is already running.
        s_cluster->Start();
        m_db = std::make_unique<platform::db::PgConnection>(s_cluster->Address("pgtest"), "");
        // The database outlives a case, so T may still be there from the previous one.
        m_db->Execute("drop table if exists T");
        m_db->Execute("create table T (ID integer, NAZ varchar(40), PLOCHA numeric(8,2), DATUM date)");
    }

    static std::unique_ptr<PostgresCluster> s_cluster;
    std::unique_ptr<platform::db::PgConnection> m_db;
};

std::unique_ptr<PostgresCluster> PgConnection::s_cluster;

TEST_F(PgConnection, BoundValuesComeBackAsTheyWereStored)
{
    // Quotes, a semicolon, a parenthesis and a comment mark would change the statement if pasted
    // into its text. The last one checks letters outside ASCII.
    const char* hostile[] = {"O'Brien", "a;drop table T", ")or(1=1", "--", "Žluťoučký kůň"};
    int id = 0;
    for (const char* text : hostile)
        m_db->Execute("insert into T (ID, NAZ, PLOCHA, DATUM) values ($1, $2, $3, $4)",
                      {++id, text, 12.5, "2001-03-05"});
    // A default PgValue is stored as null. With IDs 1 to 5 from the loop, this makes the six rows
    // counted below.
    m_db->Execute("insert into T (ID, NAZ, PLOCHA, DATUM) values ($1, $2, $3, $4)", {99, PgValue(), PgValue(), PgValue()});

    for (const char* text : hostile)
    {
        auto found = m_db->Query("select ID, NAZ from T where NAZ = $1", {text});
        ASSERT_EQ(found.RecordCount(), 1) << text;
        EXPECT_EQ(found.AsString("naz"), text);
    }
    auto rows = m_db->Query("select * from T order by ID");
    EXPECT_EQ(rows.RecordCount(), 6);
    rows.First();
    EXPECT_EQ(rows.AsInteger("ID"), 1);
    EXPECT_DOUBLE_EQ(rows.AsFloat("PLOCHA"), 12.5);
    EXPECT_EQ(rows.AsString("DATUM"), "2001-03-05");
    // Five steps from ID 1 pass 2, 3, 4 and 5 and stop on 99, the row of nulls.
    for (int i = 0; i < 5; ++i)
        rows.Next();
    EXPECT_TRUE(rows.IsNull("NAZ"));
    // A null reads as an empty text or 0, so only IsNull tells it from a stored one.
    EXPECT_EQ(rows.AsString("NAZ"), "");
    EXPECT_EQ(rows.AsInteger("PLOCHA"), 0);
    rows.Next();
    EXPECT_TRUE(rows.Eof());
    EXPECT_THROW(rows.AsString("NAZ"), SqlError);
    EXPECT_FALSE(rows.HasField("CHYBI"));
}

TEST_F(PgConnection, TransactionsAreExplicitAndAFailedOneIsNotReportedAsCommitted)
{
    m_db->Begin();
    m_db->Execute("insert into T (ID) values ($1)", {1});
    m_db->Rollback();
    EXPECT_EQ(m_db->Query("select * from T").RecordCount(), 0);

    m_db->Begin();
    m_db->Execute("insert into T (ID) values ($1)", {2});
    EXPECT_THROW(m_db->Execute("insert into T (ID) values ($1)", {"no number"}), SqlError);
    // PostgreSQL answers a commit of a failed transaction with a rollback and no error, so Commit
    // has to notice this itself and throw.
    EXPECT_THROW(m_db->Commit(), SqlError);
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_EQ(m_db->Query("select * from T").RecordCount(), 0);

    m_db->Begin();
    m_db->Execute("insert into T (ID) values ($1)", {3});
    m_db->Commit();
    // Another session sees only committed rows, so a count of 1 proves that row 3 was really
    // committed.
    platform::db::PgConnection other(s_cluster->Address("pgtest"), "");
    EXPECT_EQ(other.Query("select * from T").RecordCount(), 1);
}

TEST_F(PgConnection, ErrorsCarryTheServersMessageButNeverTheValues)
{
    try
    {
        m_db->Execute("insert into T (ID) values ($1)", {"tajna-hodnota"});
        FAIL() << "a text in an integer column was taken";
    }
    catch (const SqlError& error)
    {
        const std::string message = error.what();
        EXPECT_NE(message.find("integer"), std::string::npos) << message;
        // PostgreSQL quotes the rejected text in this error, so it must be removed before the
        // message reaches the caller.
        EXPECT_EQ(message.find("tajna-hodnota"), std::string::npos) << message;
    }
    EXPECT_THROW(m_db->Query("select * from CHYBI"), SqlError);
}

TEST_F(PgConnection, AWrongPasswordIsRefusedWithoutShowingIt)
{
    s_cluster->RequirePassword("lesnik", "spravne-heslo");
    // The right password is tried first, so the refusal below can only come from the wrong one.
    EXPECT_NO_THROW(platform::db::PgConnection(s_cluster->Address("pgtest", "lesnik"), "spravne-heslo"));
    try
    {
        platform::db::PgConnection refused(s_cluster->Address("pgtest", "lesnik"), "spatne-heslo");
        FAIL() << "a wrong password was taken";
    }
    catch (const SqlError& error)
    {
        const std::string message = error.what();
        // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
        // rest of the message open.
        EXPECT_EQ(message.rfind("Databázi pgtest nelze připojit: server odmítl uživatele nebo heslo.", 0), 0u)
            << message;
        EXPECT_NE(message.find("lesnik"), std::string::npos) << message;
        EXPECT_EQ(message.find("spatne-heslo"), std::string::npos) << message;
    }
}

TEST_F(PgConnection, ARefusedConnectionIsSaidInCzechWithTheServersWordsAsTheDetail)
{
    platform::db::PgAddress nobody = s_cluster->Address("pgtest");
    nobody.host = ::testing::TempDir(); // a folder with no server's socket
    struct Case
    {
        const char* what;
        platform::db::PgAddress address;
        const char* said;
    };
    const Case cases[] = {
        {"no such database", s_cluster->Address("chybi"), "Databázi chybi nelze připojit: databáze na serveru neexistuje."},
        {"no such user", s_cluster->Address("pgtest", "nikdo"), "Databázi pgtest nelze připojit: uživatel na serveru neexistuje."},
        {"no server", nobody, "Databázi pgtest nelze připojit: server není dostupný."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            platform::db::PgConnection refused(c.address, "");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "connected";
        }
        catch (const SqlError& error)
        {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(c.said, 0), 0u) << message;
            const std::size_t detail = message.find("\nZpráva serveru: ");
            // Must stop here when nothing is found: npos + 18 wraps round to 17, and the size
            // check below would then pass for almost any message.
            ASSERT_NE(detail, std::string::npos) << message;
            // The label is 18 bytes long, as á takes two in UTF-8.
            EXPECT_GT(message.size(), detail + 18) << "the server's own message follows";
        }
    }
}

TEST_F(PgConnection, AConnectionLostInATransactionIsReportedAndNotRetried)
{
    m_db->Begin();
    m_db->Execute("insert into T (ID) values ($1)", {7});
    s_cluster->Stop();
    EXPECT_THROW(m_db->Execute("insert into T (ID) values ($1)", {8}), ConnectionLost);
    EXPECT_FALSE(m_db->InTransaction());
    EXPECT_THROW(m_db->Query("select * from T"), ConnectionLost);
    // Rollback after the loss does nothing harmful, so cleanup code may call it without asking
    // first.
    EXPECT_NO_THROW(m_db->Rollback());

    s_cluster->Start();
    EXPECT_THROW(m_db->Query("select * from T"), ConnectionLost) << "the broken connection stays broken";
    platform::db::PgConnection again(s_cluster->Address("pgtest"), "");
    // Row 7 went with its open transaction, and row 8 was not sent again after the restart.
    EXPECT_EQ(again.Query("select * from T").RecordCount(), 0);
}

TEST_F(PgConnection, ASessionLockKeepsASecondSessionOutUntilItsHolderLetsGo)
{
    auto first = std::make_unique<platform::db::PgConnection>(s_cluster->Address("pgtest"), "");
    platform::db::PgConnection second(s_cluster->Address("pgtest"), "");
    // The lock belongs to the session, so two connections are needed to see one refused. The text
    // is the key: 123/2 is free while 123/1 is held.
    ASSERT_TRUE(first->TryLock("LHC 123/1"));
    EXPECT_FALSE(second.TryLock("LHC 123/1"));
    EXPECT_TRUE(second.TryLock("LHC 123/2"));
    first->Unlock("LHC 123/1");
    EXPECT_TRUE(second.TryLock("LHC 123/1"));
    EXPECT_FALSE(first->TryLock("LHC 123/1"));
}

} // namespace
