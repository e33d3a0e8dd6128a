// A server that stops answering in the middle of a session: its session process is stopped with SIGSTOP after the
// connection, so the socket stays open and the operating system still takes what the program sends. Statements
// end with a Czech message instead of waiting for ever, the user's Escape cancels a running statement, and the
// window events keep coming in while a statement waits.
#include "platform/CancelRequest.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Session.h"
#include "testsupport/PostgresSuite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

using platform::db::ConnectionLost;
using platform::db::SqlError;

namespace {

/// The window layer's poll while a statement waits: counts its calls and, when asked, turns the next one into the
/// user's Escape.
struct InputPoll
{
    static inline int calls = 0;
    static inline bool escape = false;
    static void Run()
    {
        ++calls;
        if (std::exchange(escape, false))
            platform::RequestCancel();
    }
};

class ServerTimeouts : public testsupport::PostgresSuite
{
protected:
    void SetUp() override
    {
        PostgresSuite::SetUp();
        if (IsSkipped())
            return;
        m_settings = platform::db::Settings();
        InputPoll::calls = 0;
        InputPoll::escape = false;
        platform::ClearCancelRequest();
        platform::SetUserInputPoll(&InputPoll::Run);
    }
    void TearDown() override
    {
        if (m_stopped > 0)
            ::kill(m_stopped, SIGCONT);
        platform::SetUserInputPoll(nullptr);
        platform::ClearCancelRequest();
        if (s_cluster)
            platform::db::SetSettings(m_settings);
    }

    /// A connection made with the statement timeout of `seconds`.
    std::unique_ptr<platform::db::PgConnection> Connect(int seconds)
    {
        platform::db::DataSettings settings = m_settings;
        settings.statementTimeoutSeconds = seconds;
        platform::db::SetSettings(settings);
        return std::make_unique<platform::db::PgConnection>(s_cluster->Address("postgres"), "");
    }

    /// Stops the server's process of the connection; it goes on at the end of the test.
    void StopSessionOf(platform::db::PgConnection& db)
    {
        m_stopped = static_cast<pid_t>(db.Query("select pg_backend_pid() as pid").AsInteger("pid"));
        ASSERT_GT(m_stopped, 0);
        ASSERT_EQ(::kill(m_stopped, SIGSTOP), 0);
    }

    platform::db::DataSettings m_settings;
    pid_t m_stopped = 0;
};

/// The message of what a statement raised, with whether it was a lost connection.
struct Failure
{
    std::string message;
    bool lost = false;
};

template <class Statement> Failure FailureOf(Statement statement)
{
    try
    {
        statement();
    }
    catch (const ConnectionLost& error)
    {
        return {error.what(), true};
    }
    catch (const SqlError& error)
    {
        return {error.what(), false};
    }
    return {"(no failure)", false};
}

} // namespace

TEST_F(ServerTimeouts, AStoppedServerIsGivenUpWithACzechMessageWhileTheWindowsKeepAnswering)
{
    auto db = Connect(1);
    StopSessionOf(*db);
    const Failure failure = FailureOf([&] { db->Query("select 1"); });
    EXPECT_TRUE(failure.lost) << failure.message;
    EXPECT_EQ(failure.message, "Server databáze postgres neodpověděl do 1 s; spojení bylo ukončeno.");
    EXPECT_GT(InputPoll::calls, 0) << "the window events came in while the statement waited";
    EXPECT_FALSE(db->Connected());
    EXPECT_TRUE(FailureOf([&] { db->Query("select 1"); }).lost) << "the closed connection is not used again";
}

TEST_F(ServerTimeouts, AStoppedServerInATransactionSaysItsChangesAreLost)
{
    auto db = Connect(1);
    db->Begin();
    StopSessionOf(*db);
    const Failure failure = FailureOf([&] { db->Execute("select 1"); });
    EXPECT_TRUE(failure.lost);
    EXPECT_EQ(failure.message, "Server databáze postgres neodpověděl do 1 s; spojení bylo ukončeno a rozpracovaná "
                               "transakce nebyla uložena.");
    EXPECT_FALSE(db->InTransaction());
}

TEST_F(ServerTimeouts, EscapeCancelsARunningStatementAndTheConnectionStaysUsable)
{
    auto db = Connect(60);
    InputPoll::escape = true;
    const Failure failure = FailureOf([&] { db->Query("select pg_sleep(60)"); });
    EXPECT_FALSE(failure.lost);
    EXPECT_EQ(failure.message, "Příkaz databáze byl přerušen klávesou Escape.");
    EXPECT_FALSE(platform::CancelRequested()) << "the request was this statement's";
    EXPECT_EQ(db->Query("select 7 as seven").AsInteger("seven"), 7);
}

TEST_F(ServerTimeouts, EscapeOnAStoppedServerGivesItUpWithoutWaitingForTheCancel)
{
    auto db = Connect(60);
    StopSessionOf(*db);
    InputPoll::escape = true;
    const Failure failure = FailureOf([&] { db->Query("select 1"); });
    EXPECT_TRUE(failure.lost);
    EXPECT_EQ(failure.message,
              "Příkaz databáze byl přerušen klávesou Escape, ale server postgres neodpověděl; spojení bylo ukončeno.");
}

TEST_F(ServerTimeouts, TheServerEndsAStatementThatRunsPastTheTimeout)
{
    auto db = Connect(1);
    const Failure failure = FailureOf([&] { db->Query("select pg_sleep(30)"); });
    EXPECT_FALSE(failure.lost);
    EXPECT_EQ(failure.message, "Příkaz databáze běžel déle než 1 s a server ho ukončil.");
    EXPECT_EQ(db->Query("select 7 as seven").AsInteger("seven"), 7);
}
