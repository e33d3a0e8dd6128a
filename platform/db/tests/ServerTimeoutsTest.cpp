// A server that stops answering in the middle of a session: its session process is stopped with SIGSTOP after the
// connection, so the socket stays open and the operating system still takes what the program sends. Statements
// end with a Czech message instead of waiting for ever, the user's Escape cancels a running statement, and the
// window events keep coming in while a statement waits.
//
// No case races the scheduler: where the server answers, the grace is far longer than any load can delay the
// answer, so only the answer ends the wait; where it does not (a stopped session), the short grace or the user's
// second Escape is what ends it, whatever the machine's load.
#include "platform/CancelRequest.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Session.h"
#include "testsupport/PostgresSuite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>

using platform::db::ConnectionLost;
using platform::db::SqlError;

namespace {

/// The window layer's poll while a statement waits: counts its calls and turns the next `escapes` of them into the
/// user's Escape, one a call, once `ready` (when set) says the moment has come.
struct InputPoll
{
    static inline int calls = 0;
    static inline int escapes = 0;
    static inline std::function<bool()> ready;
    /// Called on each poll once the Escapes have all been given.
    static inline std::function<void()> afterEscapes;
    static void Run()
    {
        ++calls;
        if (escapes > 0 && !platform::CancelRequested() && (!ready || ready()))
        {
            --escapes;
            platform::RequestCancel();
        }
        else if (escapes == 0 && afterEscapes)
            afterEscapes();
    }
};

/// The process that started a process (for a session, the server's postmaster, which hands cancels to sessions).
pid_t ParentOf(std::int64_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid …": the name may hold spaces and parentheses, its last ')' ends it.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

/// A grace no load delays an answer past: the wait ends only by the server's answer.
constexpr int kGraceForAnAnswer = 600;
/// The grace where the server cannot answer (its session stopped): it ends the wait.
constexpr int kGraceForNoAnswer = 1;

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
        InputPoll::escapes = 0;
        InputPoll::ready = nullptr;
        InputPoll::afterEscapes = nullptr;
        platform::ClearCancelRequest();
        platform::SetUserInputPoll(&InputPoll::Run);
    }
    void TearDown() override
    {
        if (m_stopped > 0)
            ::kill(m_stopped, SIGCONT);
        if (m_stoppedPostmaster > 0)
            ::kill(m_stoppedPostmaster, SIGCONT);
        platform::SetUserInputPoll(nullptr);
        InputPoll::ready = nullptr;
        InputPoll::afterEscapes = nullptr;
        platform::ClearCancelRequest();
        if (s_cluster)
            platform::db::SetSettings(m_settings);
    }

    /// A connection made with the statement timeout of `seconds` and the answer grace of `grace` seconds.
    std::unique_ptr<platform::db::PgConnection> Connect(int seconds, int grace)
    {
        platform::db::DataSettings settings = m_settings;
        settings.statementTimeoutSeconds = seconds;
        settings.answerGraceSeconds = grace;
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
    std::atomic<pid_t> m_stoppedPostmaster{0};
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
    auto db = Connect(1, kGraceForNoAnswer);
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
    auto db = Connect(1, kGraceForNoAnswer);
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
    auto db = Connect(600, kGraceForAnAnswer);
    db->Begin();
    db->Execute("create temporary table kept (n integer)");
    // The server ignores a cancel that reaches it before it has taken the statement up, so the Escape comes once
    // a second connection sees the statement sleeping.
    auto watcher = Connect(600, kGraceForAnAnswer);
    const auto pid = db->Query("select pg_backend_pid() as pid").AsInteger("pid");
    InputPoll::ready = [&] {
        return watcher
                   ->Query("select count(*) as n from pg_stat_activity where pid = $1 and wait_event = 'PgSleep'",
                           {std::to_string(pid)})
                   .AsInteger("n") == 1;
    };
    InputPoll::escapes = 1;
    const Failure failure = FailureOf([&] { db->Query("select pg_sleep(600)"); });
    EXPECT_FALSE(failure.lost) << failure.message;
    EXPECT_EQ(failure.message, "Příkaz databáze byl přerušen klávesou Escape.");
    EXPECT_FALSE(platform::CancelRequested()) << "the request was this statement's";
    EXPECT_TRUE(db->InTransaction()) << "the open transaction is the user's to roll back, not lost with the connection";
    db->Rollback();
    EXPECT_EQ(db->Query("select 7 as seven").AsInteger("seven"), 7);
}

TEST_F(ServerTimeouts, ACancelThatArrivesAfterItsStatementEndedSparesTheNextStatement)
{
    // The user presses Escape just as the statement ends by itself. The server takes a cancel whenever it reaches
    // it and signals the session then: one held up on its way (here by stopping the postmaster, which hands
    // cancels to sessions, until the statement has answered) would cancel the next statement of the connection.
    auto db = Connect(600, kGraceForAnAnswer);
    auto holder = Connect(600, kGraceForAnAnswer);
    auto watcher = Connect(600, kGraceForAnAnswer);
    holder->Query("select pg_advisory_lock(1), pg_advisory_lock(2)");
    const auto pid = db->Query("select pg_backend_pid() as pid").AsInteger("pid");
    const pid_t postmaster = ParentOf(pid);
    ASSERT_GT(postmaster, 1);
    const auto sessionIs = [&](const std::string& condition) {
        return watcher
                   ->Query("select count(*) as n from pg_stat_activity where pid = $1 and (" + condition + ")",
                           {std::to_string(pid)})
                   .AsInteger("n") == 1;
    };
    InputPoll::ready = [&] {
        if (!sessionIs("wait_event_type = 'Lock'"))
            return false;
        EXPECT_EQ(::kill(postmaster, SIGSTOP), 0);
        m_stoppedPostmaster = postmaster;
        return true;
    };
    std::thread lateCancel;
    InputPoll::afterEscapes = [&] {
        if (lateCancel.joinable())
            return;
        // The cancel is on its way: the statement now ends by itself.
        holder->Query("select pg_advisory_unlock(1)");
        lateCancel = std::thread([&] {
            // Once the statement has answered (its session idle, or already on the next statement), the
            // postmaster goes on and delivers the cancel.
            while (!sessionIs("state = 'idle' or query like '%pg_advisory_lock(2)%'"))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(postmaster, SIGCONT);
            m_stoppedPostmaster = 0;
            // The next statement waits for its lock a while, so that a cancel reaching it would end it. Its
            // passing does not hang on this time: with no cancel on its way, the lock comes a little later.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (std::chrono::steady_clock::now() < until &&
                   !sessionIs("state = 'idle' and query like '%pg_advisory_lock(2)%'"))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            holder->Query("select pg_advisory_unlock(2)");
        });
    };
    InputPoll::escapes = 1;
    const Failure first = FailureOf([&] { db->Query("select pg_advisory_lock(1)"); });
    const Failure next = FailureOf([&] { db->Query("select pg_advisory_lock(2)"); });
    if (lateCancel.joinable())
        lateCancel.join();
    EXPECT_EQ(first.message, "(no failure)") << "the statement ended before the cancel reached the server";
    EXPECT_EQ(next.message, "(no failure)") << "the late cancel must not reach the next statement";
    EXPECT_FALSE(platform::CancelRequested());
}

TEST_F(ServerTimeouts, ACancelUnansweredForTheGraceGivesTheServerUp)
{
    auto db = Connect(600, kGraceForNoAnswer);
    StopSessionOf(*db);
    InputPoll::escapes = 1;
    const Failure failure = FailureOf([&] { db->Query("select 1"); });
    EXPECT_TRUE(failure.lost);
    EXPECT_EQ(failure.message,
              "Příkaz databáze byl přerušen klávesou Escape, ale server postgres neodpověděl; spojení bylo ukončeno.");
}

TEST_F(ServerTimeouts, ASecondEscapeGivesUpAServerThatDoesNotAnswerTheCancel)
{
    // The grace alone would keep the user waiting ten minutes: the second Escape is what ends the wait.
    auto db = Connect(600, kGraceForAnAnswer);
    db->Begin();
    StopSessionOf(*db);
    InputPoll::escapes = 2;
    const Failure failure = FailureOf([&] { db->Query("select 1"); });
    EXPECT_TRUE(failure.lost);
    EXPECT_EQ(failure.message, "Příkaz databáze byl přerušen klávesou Escape, ale server postgres neodpověděl; "
                               "spojení bylo ukončeno a rozpracovaná transakce nebyla uložena.");
    EXPECT_EQ(InputPoll::escapes, 0);
    EXPECT_FALSE(platform::CancelRequested());
}

TEST_F(ServerTimeouts, TheServerEndsAStatementThatRunsPastTheTimeout)
{
    auto db = Connect(1, kGraceForAnAnswer);
    const Failure failure = FailureOf([&] { db->Query("select pg_sleep(600)"); });
    EXPECT_FALSE(failure.lost);
    EXPECT_EQ(failure.message, "Příkaz databáze běžel déle než 1 s a server ho ukončil.");
    EXPECT_EQ(db->Query("select 7 as seven").AsInteger("seven"), 7);
}
