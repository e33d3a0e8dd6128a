// The server's statement timeout comes from the program's options (ServerStatementTimeout in the options file),
// and while a statement waits on the server the program's window still repaints and Escape in it cancels the
// statement. The server is a PostgreSQL the test starts; pg_sleep stands for a statement that takes long.
#include "platform/CancelRequest.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Session.h"
#include "platform/qt/UserCancel.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/PostgresCluster.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace main_tool_tests {

namespace {

using namespace std::chrono_literals;

/// Counts the paint events of the widgets of one window.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* window) : m_window(window) {}
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == m_window)
                ++paints;
        return false;
    }

private:
    QWidget* m_window;
};

class ServerStatementTimeout : public TMainToolProjects
{
protected:
    void SetUp() override
    {
        if (!testsupport::PostgresCluster::Available())
            GTEST_SKIP() << testsupport::PostgresCluster::MissingMessage();
        m_settings = platform::db::Settings();
        tool->SetArguments({OptionsFile("", "ServerStatementTimeout=2\r\n")});
        tool->LoadOptions();
        window = tool->GetMainForm();
        ASSERT_NE(window, nullptr);
        window->show();
        platform_qt::InstallUserInputPoll();
        platform::ClearCancelRequest();
        cluster = std::make_unique<testsupport::PostgresCluster>();
    }

    void TearDown() override
    {
        platform::SetUserInputPoll(nullptr);
        platform::ClearCancelRequest();
        platform::db::SetSettings(m_settings);
        cluster.reset();
    }

    /// The message of the statement's failure; "" when it did not fail.
    static std::string FailureOf(platform::db::PgConnection& db, const std::string& statement)
    {
        try
        {
            db.Query(statement);
        }
        catch (const std::exception& failure)
        {
            return failure.what();
        }
        return {};
    }

    QWidget* window = nullptr;
    std::unique_ptr<testsupport::PostgresCluster> cluster;

private:
    platform::db::DataSettings m_settings;
};

} // namespace

TEST_F(ServerStatementTimeout, TheOptionsSetItAndTheWindowRepaintsWhileAStatementWaits)
{
    EXPECT_EQ(tool->GetProgramOptions()->GetServerStatementTimeout(), 2);
    EXPECT_EQ(platform::db::Settings().statementTimeoutSeconds, 2);
    PaintCounter counter(window);
    qApp->installEventFilter(&counter);
    platform::db::PgConnection db(cluster->Address("postgres"), "");
    // Another thread asks the window to repaint, as the window system does when the window is uncovered.
    std::atomic<bool> waiting{true};
    QWidget* shown = window;
    std::thread uncover([&waiting, shown] {
        while (waiting)
        {
            QMetaObject::invokeMethod(shown, [shown] { shown->update(); }, Qt::QueuedConnection);
            std::this_thread::sleep_for(200ms);
        }
    });
    // The statement would sleep ten minutes: the message says the server ended it at the options' 2 s, whatever
    // the machine's load made of the seconds around it.
    const std::string failure = FailureOf(db, "select pg_sleep(600)");
    waiting = false;
    uncover.join();
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(failure, "Příkaz databáze běžel déle než 2 s a server ho ukončil.");
    EXPECT_GT(counter.paints, 0) << "the window repainted while the statement waited";
}

TEST_F(ServerStatementTimeout, EscapeInTheWindowCancelsAWaitingStatement)
{
    platform::db::DataSettings settings = platform::db::Settings();
    settings.statementTimeoutSeconds = 600;
    platform::db::SetSettings(settings);
    platform::db::PgConnection db(cluster->Address("postgres"), "");
    const std::int64_t pid = db.Query("select pg_backend_pid() as pid").AsInteger("pid");
    platform::db::PgConnection watcher(cluster->Address("postgres"), "");
    QWidget* shown = window;
    // The key is made here: a key event made on another thread would make the keyboard's device there.
    auto* escape = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The user presses Escape once the server has taken the statement up: a cancel that reaches the server before
    // that is ignored by it, and the statement would run its ten minutes.
    std::atomic<bool> ended{false};
    std::thread user([shown, escape, &watcher, &ended, pid] {
        const auto sleeping = [&] {
            return watcher
                       .Query("select count(*) as n from pg_stat_activity where pid = $1 and wait_event = 'PgSleep'",
                              {pid})
                       .AsInteger("n") == 1;
        };
        while (!ended && !sleeping())
            std::this_thread::sleep_for(50ms);
        QCoreApplication::postEvent(shown, escape);
    });
    const std::string failure = FailureOf(db, "select pg_sleep(600)");
    ended = true;
    user.join();
    EXPECT_EQ(failure, "Příkaz databáze byl přerušen klávesou Escape.");
    EXPECT_EQ(FailureOf(db, "select 1"), "") << "the connection serves the next statement";
}

} // namespace main_tool_tests
