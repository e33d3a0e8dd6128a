// Whole forest units in the server database: copying into another database, renumbering, deleting, the part copier
// and the apostrophe listing, against a PostgreSQL cluster of the test's own; the window's commands driven with
// QTest.
#include "forest/forms/TFDtbVyb.h"
#include "forest/forms/TFU_DTB_LES.h"
#include "forest/forms/TFVybLHCID.h"
#include "forest/model/ForestPackage.h"
#include "forest/sources/ServerAdministration.h"
#include "platform/db/Session.h"

#include "NotifierQuestions.h"
#include "testsupport/forest/ServerSchema.h"
#include "testsupport/PostgresSuite.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using platform::db::PgConnection;
using platform::db::PgValues;
using platform::db::SqlError;

namespace {

/** Two server databases per test ("source" and "target"), the alias "LHP" on the source. */
class TFVybLHCID : public testsupport::PostgresSuite
{
protected:
    // Hides the base suite set-up, so it calls that itself. Forest_Initialize runs before it,
    // which means it has also run when the tests end up skipped.
    static void SetUpTestSuite()
    {
        Forest_Initialize();
        PostgresSuite::SetUpTestSuite();
    }

    // Each run takes the next number, so the first test works in "zdroj1" and "cil1" and the next
    // in "zdroj2" and "cil2". The cluster outlives a single test, and fresh names keep rows and
    // added constraints of one test out of the next.
    void SetUp() override
    {
        PostgresSuite::SetUp();
        // A skip raised in the base SetUp does not end this function. Without the return the lines
        // below would go on to use the cluster.
        if (IsSkipped())
            return;
        ++s_databases;
        m_sourceName = "zdroj" + std::to_string(s_databases);
        m_targetName = "cil" + std::to_string(s_databases);
        for (const std::string& name : {m_sourceName, m_targetName})
        {
            s_cluster->CreateDatabase(name, "LHP");
            PgConnection db(s_cluster->Address(name, "LHP"), "");
            CreateServerTables(db);
        }
        // The settings in force are kept unchanged in m_settings and a copy is edited, so TearDown
        // can put the original aliases back.
        m_settings = platform::db::Settings();
        platform::db::DataSettings settings = m_settings;
        // "LHP" leads to the source and "CIL" to the target. The window logs in by alias, so these
        // two entries decide which database its commands reach.
        settings.serverAliases["LHP"].address = s_cluster->Address(m_sourceName, "LHP");
        settings.serverAliases["CIL"].address = s_cluster->Address(m_targetName, "LHP");
        platform::db::SetSettings(settings);
        // The test's own connections go straight to the two databases and not through the aliases.
        // Checks made on them see what has been committed, independently of the window's session.
        m_source = std::make_unique<PgConnection>(s_cluster->Address(m_sourceName, "LHP"), "");
        m_target = std::make_unique<PgConnection>(s_cluster->Address(m_targetName, "LHP"), "");
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown also after a skipped SetUp. In that case m_settings may never
        // have been filled, and writing it back would replace the real settings with empty ones.
        if (s_cluster)
            platform::db::SetSettings(m_settings);
    }

    // Writes one row to LHC, one to MAJETEK, and one row per stand to both POROST and POROST_SKUP.
    // ETAT_TO and PLOCHA are null and the owner's name holds an apostrophe, so a copy can be
    // checked for values that are easily damaged on the way. With stands = 0 the unit has only its
    // LHC and MAJETEK rows.
    void Unit(PgConnection& db, int kod, int varianta, const std::string& nazev, int stands)
    {
        db.Execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, ETAT_TO) values ($1, $2, $3, null)",
                   {kod, varianta, nazev});
        db.Execute("insert into MAJETEK (LHC_KOD, LHC_KOD_ID, MAJ_KOD, MAJ_NAZ, PLOCHA, DAT_ZMENY) values "
                   "($1, $2, '7', 'Obec U Lípy''s', null, '2001-03-05')",
                   {kod, varianta});
        for (int i = 0; i < stands; ++i)
        {
            // Ten stands share one ODD, and POR is the running number from 0. For i = 24 the key
            // has ODD 3 and POR "24"; 250 stands spread over ODD 1 to 25. POR alone already keeps
            // the keys of one unit distinct.
            const PgValues key{kod, varianta, 1 + i / 10, 1, "a", std::to_string(i)};
            db.Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) values ($1,$2,$3,$4,$5,$6)",
                       key);
            db.Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_TEXT) values "
                       "($1,$2,$3,$4,$5,$6,'1','text')",
                       key);
        }
    }

    // The table name is joined into the SQL because PostgreSQL takes no parameter in its place, so
    // pass only fixed names here. The code and variant go as parameters.
    static long long Count(PgConnection& db, const std::string& table, int kod, int varianta)
    {
        return db.Query("select count(*) as n from " + table + " where LHC_KOD = $1 and LHC_KOD_ID = $2",
                        {kod, varianta})
            .AsInteger("n");
    }

    /// Logs the window in (any password: the cluster trusts local logins).
    static void LogIn(forest_forms::TFU_DTB_LES& window)
    {
        // The handler has to be set before OtevriDatabazi, which does not return while its login
        // dialog is open.
        testsupport::WhenModalOpens([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
        // A failed ASSERT in a helper leaves only the helper. The calling test carries on, so its
        // own check of the selected unit matters as well.
        ASSERT_TRUE(window.OtevriDatabazi());
    }

    /// Answers the next "Zadej LHC" with a code and variant; more answers follow when the dialog shows again.
    static void EnterUnits(std::vector<std::pair<std::string, std::string>> answers)
    {
        // Ends the recursion: once the answers are used up, no handler is left waiting for a
        // further dialog.
        if (answers.empty())
            return;
        testsupport::WhenModalOpens([answers](QWidget* modal) {
            auto* dialog = dynamic_cast<forest_forms::TFVybLHCID*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->windowTitle().toStdString();
            // The blanks around the code are deliberate input. The callers compare with the bare
            // code, such as "130", so the window or dialog has to strip them.
            dialog->ELHC_KOD()->setText(QString::fromStdString(" " + answers.front().first + " "));
            dialog->ELHC_KOD_ID()->setText(QString::fromStdString(answers.front().second));
            // The next answer is prepared before OK is clicked, because a refused pair can bring
            // the dialog up again as a result of that click. With {123, 2} and {130, 1}, the first
            // dialog gets 123/2 and the handler for 130/1 is already waiting.
            EnterUnits({answers.begin() + 1, answers.end()});
            QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
    }

    std::string m_sourceName;
    std::string m_targetName;
    platform::db::DataSettings m_settings;
    std::unique_ptr<PgConnection> m_source;
    std::unique_ptr<PgConnection> m_target;
};

TEST_F(TFVybLHCID, AUnitIsCopiedWholeInOneTransactionWithItsValuesAsTheyWere)
{
    // 250 stands cross the progress step of 100 rows twice, which gives lines for 100 and 200 and
    // none for 300. The apostrophe in the name would break a copy that pasted values into its SQL
    // text.
    Unit(*m_source, 123, 1, "Lesy O'Neill", 250);
    // Same code, other variant: a copy that filtered by LHC_KOD alone would bring these three
    // stands along.
    Unit(*m_source, 123, 2, "Jiná", 3);
    std::vector<std::string> log;
    // Unit 123/1 of the source is to arrive as 500/7. The copier therefore has to replace both key
    // columns in each table and leave the other values alone.
    forest_sources::KopirujLHC(*m_source, *m_target, "123", "1", "500", "7",
                               [&log](const std::string& line) { log.push_back(line); }, {});
    // The test has opened no transaction, so the copier must have finished its own by the time it
    // returns.
    EXPECT_FALSE(m_target->InTransaction());
    EXPECT_EQ(Count(*m_target, "POROST", 500, 7), 250);
    EXPECT_EQ(Count(*m_target, "POROST_SKUP", 500, 7), 250);
    EXPECT_EQ(Count(*m_target, "POROST", 123, 2), 0) << "only the unit asked for";
    for (const char* line : {"V tabulce POROST zkopírováno 100 řádků", "V tabulce POROST zkopírováno 200 řádků",
                             "V tabulce POROST jsem všechno zkopíroval."})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    EXPECT_EQ(std::count(log.begin(), log.end(), "V tabulce POROST zkopírováno 300 řádků"), 0);

    auto lhc = m_target->Query("select * from LHC where LHC_KOD = 500 and LHC_KOD_ID = 7");
    ASSERT_EQ(lhc.RecordCount(), 1);
    EXPECT_EQ(lhc.AsString("LHC_NAZ"), "Lesy O'Neill");
    // Null has to arrive as null, not as an empty text or a zero; PLOCHA below checks the same in
    // another table.
    EXPECT_TRUE(lhc.IsNull("ETAT_TO"));
    auto majetek = m_target->Query("select * from MAJETEK where LHC_KOD = 500");
    EXPECT_EQ(majetek.AsString("MAJ_NAZ"), "Obec U Lípy's");
    EXPECT_TRUE(majetek.IsNull("PLOCHA"));
    EXPECT_EQ(majetek.AsString("DAT_ZMENY"), "2001-03-05");
}

TEST_F(TFVybLHCID, ARowTheTargetRefusesRollsTheWholeCopyBack)
{
    Unit(*m_source, 123, 1, "Lesy", 30);
    // The constraint exists only in the target and stops one row. POR counts from 0, so '24'
    // belongs to the twenty-fifth stand, which is why the message is expected to name row 25 after
    // 24 good rows.
    m_target->Execute("alter table POROST_SKUP add constraint bez_ctyr check (POR <> '24')");
    try
    {
        forest_sources::KopirujLHC(*m_source, *m_target, "123", "1", "500", "7", {}, {});
        FAIL() << "the refused row was skipped";
    }
    catch (const SqlError& error)
    {
        // The message must name both the table and the row, so that the user can find the
        // offending record.
        EXPECT_NE(std::string(error.what()).find("POROST_SKUP"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("řádek 25"), std::string::npos) << error.what();
    }
    // Neither LHC nor POROST has the constraint. Rows of 500/7 left there would mean that part of
    // the unit had been committed before the failure.
    EXPECT_EQ(Count(*m_target, "LHC", 500, 7), 0);
    EXPECT_EQ(Count(*m_target, "POROST", 500, 7), 0);
}

TEST_F(TFVybLHCID, RenumberingAndDeletingTouchEveryTableOfTheirUnitOnly)
{
    Unit(*m_source, 123, 1, "Lesy", 5);
    Unit(*m_source, 123, 2, "Jiná", 5);
    // The new pair changes both the code and the variant, so an update that set just one of the
    // two columns would fail the counts below.
    forest_sources::PrecislujLHC(*m_source, "123", "1", "124", "5", {});
    for (const char* table : {"LHC", "MAJETEK", "POROST", "POROST_SKUP"})
    {
        EXPECT_EQ(Count(*m_source, table, 123, 1), 0) << table;
        EXPECT_GT(Count(*m_source, table, 124, 5), 0) << table;
        // Unit 123/2 shares the code with the renumbered one. Its rows show that the condition
        // covers LHC_KOD_ID too.
        EXPECT_GT(Count(*m_source, table, 123, 2), 0) << table;
    }
    forest_sources::SmazLHC(*m_source, "124", "5", "Lesy", {});
    for (const char* table : {"LHC", "MAJETEK", "POROST", "POROST_SKUP"})
    {
        EXPECT_EQ(Count(*m_source, table, 124, 5), 0) << table;
        EXPECT_GT(Count(*m_source, table, 123, 2), 0) << table;
    }
}

TEST_F(TFVybLHCID, APartRowRefusedForItsCompartmentVariantIsTriedAgainWithMinusOne)
{
    Unit(*m_source, 123, 1, "Lesy", 1);
    // The server tables get a unique key here so that a collision can be provoked.
    m_target->Execute("create unique index stand_key on POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR)");
    // This row occupies the place the copy will ask for. The source stand 123/1, ODD 1, DIL a, POR
    // 0 is to be written as unit 9/1 with ODD_ID 3, which is exactly this key.
    m_target->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR) values (9, 1, 1, 3, 'a', '0')");
    std::vector<std::string> log;
    // In the CastCelku mode the test opens and commits the transaction itself. PostgreSQL refuses
    // further statements after an error until something is rolled back, so the second try can work
    // only if the failed insert has been undone first.
    m_target->Begin();
    auto rows = m_source->Query("select * from POROST where LHC_KOD = 123");
    forest_sources::zkopirujCeleQuery("POROST", forest_sources::RezimKopie::CastCelku,
                                      [&log](const std::string& line) { log.push_back(line); }, std::string("3"), "1",
                                      "9", rows, *m_target, {});
    m_target->Commit();
    // Ascending order puts -1 before 3, so the first record is the copied stand and the second is
    // the row that was there already.
    auto copied = m_target->Query("select ODD_ID from POROST where LHC_KOD = 9 order by ODD_ID");
    ASSERT_EQ(copied.RecordCount(), 2);
    EXPECT_EQ(copied.AsInteger("ODD_ID"), -1);
    // One line for the refusal and one for the second try; a third would mean that the second try
    // had failed too.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Zkusím to nahrát s ODD_ID=-1");
}

TEST_F(TFVybLHCID, APartRowRefusedAlsoWithMinusOneFailsTheCopyNamingTheRow)
{
    // Before, the row was left out with a beep and the copy answered done: a move then deleted the source part.
    Unit(*m_source, 123, 1, "Lesy", 2);
    // The second try changes ODD_ID and nothing else, so a condition on DIL refuses the row both
    // times.
    m_target->Execute("alter table POROST add constraint bez_dilce_a check (DIL <> 'a')");
    std::vector<std::string> log;
    m_target->Begin();
    // The order by POR makes it certain which stand is row 1 in the expected message.
    auto rows = m_source->Query("select * from POROST where LHC_KOD = 123 order by POR");
    try
    {
        forest_sources::zkopirujCeleQuery("POROST", forest_sources::RezimKopie::CastCelku,
                                          [&log](const std::string& line) { log.push_back(line); },
                                          std::string("3"), "1", "9", rows, *m_target, {});
        // Reached only when the copier returns normally. Outside the catch it would be too late to
        // tell a silent omission from a reported refusal.
        FAIL() << "the refused row was left out and the copy answered done";
    }
    catch (const SqlError& error)
    {
        EXPECT_NE(std::string(error.what()).find("V tabulce POROST nelze zapsat řádek 1"), std::string::npos)
            << error.what();
    }
    // Both tries are in the log, and the caller's transaction is still usable for its rollback.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "Zkusím to nahrát s ODD_ID=-1");
    // Ending the transaction is left to the caller, which began it. The count after it confirms
    // that nothing of unit 9/1 remains.
    m_target->Rollback();
    EXPECT_EQ(Count(*m_target, "POROST", 9, 1), 0);
}

TEST_F(TFVybLHCID, TheApostropheListingNamesTheGroupsOfVariantZeroInItsCodeRange)
{
    // ODD, ODD_ID, DIL and POR stay the same in all the groups, so the expected texts differ only
    // in the code and PSK.
    const auto group = [this](int kod, int varianta, const char* psk, const char* text) {
        m_source->Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_TEXT) values "
                          "($1, $2, 5, 1, 'a', '1', $3, $4)",
                          {kod, varianta, psk, text});
    };
    // 100000 is the lowest code listed and 1000099 in the next call the highest; both ends belong
    // to the range.
    group(100000, 0, "1", "smrk 'na kraji'");
    group(1000099, 0, "2", "jedle'");
    // Within the range and of variant 0, but without an apostrophe. The next row has the
    // apostrophe and the wrong variant, so each condition is tested by itself.
    group(100000, 0, "3", "bez apostrofu");
    group(100000, 1, "4", "jiná varianta'");
    // 99999 and 1000100 lie one step outside either end and would show up if a bound were off by
    // one.
    group(99999, 0, "5", "pod rozsahem'");
    group(1000100, 0, "6", "nad rozsahem'");
    // Each entry is a ready piece of an SQL condition beginning with "or(". Numbers stand bare and
    // texts in quotes; the variant is not repeated, as only variant 0 is listed.
    EXPECT_EQ(forest_sources::VybCarka(*m_source),
              (std::vector<std::string>{"or( LHC_KOD=100000 and ODD=5 and DIL='a' and POR='1' and PSK='1' )",
                                        "or( LHC_KOD=1000099 and ODD=5 and DIL='a' and POR='1' and PSK='2' )"}));
}

TEST_F(TFVybLHCID, RenumberingOntoAnExistingPairAsksAgainWithTheEnteredValues)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Unit(*m_source, 123, 1, "Lesy", 2);
    Unit(*m_source, 123, 2, "Jiná", 2);
    forest_forms::TFU_DTB_LES window;
    LogIn(window);
    // No row has been clicked yet: after login the first unit of the list is the selected one, and
    // that is the unit PrecislujLHC works on.
    ASSERT_EQ(window.VybranyLHC(), std::make_pair(std::string("123"), std::string("1")));
    // 123/2 belongs to the second unit and has to be refused; 130/1 is free and is accepted at the
    // second asking.
    EnterUnits({{"123", "2"}, {"130", "1"}});
    window.PrecislujLHC();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{
                                     "Nelze přejmenovat. LHC_KOD \"123\", LHC_KOD_ID \"2\" již existuje. Zadej znovu."}));
    EXPECT_EQ(window.VybranyLHC(), std::make_pair(std::string("130"), std::string("1")));
    EXPECT_EQ(Count(*m_source, "POROST", 130, 1), 2);
    // Still two stands: the refused pair was not merged with the unit that already had it.
    EXPECT_EQ(Count(*m_source, "POROST", 123, 2), 2);
}

TEST_F(TFVybLHCID, ARenumberingOrDeletionTheServerRefusesIsSaidAndNeverReportedDone)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    NotifierQuestions questions;
    Unit(*m_source, 123, 1, "Lesy", 2);
    // Lets the existing rows stay and refuses any other code in POROST. Renumbering to 130 thus
    // fails in this table while LHC itself would accept the change.
    m_source->Execute("alter table POROST add constraint jen_123 check (LHC_KOD = 123)");
    // The trigger stops a deletion at POROST_SKUP with a text of its own, which can be recognised
    // later in the window's line.
    m_source->Execute("create function nemazat() returns trigger language plpgsql as "
                      "$$ begin raise exception 'porost se nemaže'; end $$");
    m_source->Execute("create trigger nemazat before delete on POROST_SKUP for each row execute function nemazat()");
    forest_forms::TFU_DTB_LES window;
    LogIn(window);
    const auto line = [&window] { return window.findChild<QLineEdit*>("Edit1")->text().toStdString(); };

    EnterUnits({{"130", "1"}});
    window.PrecislujLHC();
    // rfind with position 0 matches only at the very start, so the line has to begin with this
    // text; the server's reason may follow in any wording.
    EXPECT_EQ(line().rfind("Přečíslování LHC se nepodařilo: ", 0), 0u) << line();
    EXPECT_EQ(notifier->Texts().size(), 1u) << ::testing::PrintToString(notifier->Texts());
    EXPECT_EQ(Count(*m_source, "POROST", 123, 1), 2);
    EXPECT_EQ(Count(*m_source, "LHC", 130, 1), 0) << "the renumbering is one transaction";

    notifier->Clear();
    // ZrusLHC asks before it deletes, so the answer has to be ready before the call.
    notifier->ScriptAnswer(platform::Answer::Yes);
    window.ZrusLHC();
    EXPECT_EQ(line().rfind("LHC se nepodařilo smazat: ", 0), 0u) << line();
    EXPECT_NE(line().find("porost se nemaže"), std::string::npos) << line();
    // LHC has no trigger, so its row would be gone if the deletion were not undone as a whole.
    EXPECT_EQ(Count(*m_source, "LHC", 123, 1), 1);
    EXPECT_EQ(Count(*m_source, "POROST", 123, 1), 2);
}

TEST_F(TFVybLHCID, DeletingTheLastUnitOfTheListLeavesItOnTheNewLastRow)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    NotifierQuestions questions;
    Unit(*m_source, 123, 1, "Lesy", 1);
    Unit(*m_source, 124, 1, "Poslední", 1);
    forest_forms::TFU_DTB_LES window;
    LogIn(window);
    // Qt counts rows from 0, so this is the second unit, 124/1. Once it is deleted, index 1 no
    // longer exists and the selection has to move to index 0.
    window.Grid()->setCurrentCell(1, 0);
    notifier->ScriptAnswer(platform::Answer::Yes);
    window.ZrusLHC();
    EXPECT_EQ(Count(*m_source, "LHC", 124, 1), 0);
    EXPECT_EQ(Count(*m_source, "POROST", 124, 1), 0);
    ASSERT_EQ(window.Grid()->rowCount(), 1);
    EXPECT_EQ(window.VybranyLHC(), std::make_pair(std::string("123"), std::string("1")));

    // Past the last code the search stops on the last row.
    Unit(*m_source, 125, 3, "Další", 0);
    // Unit 125/3 was inserted behind the window's back, after the list had shrunk to one row.
    // Finding it means that the search also reads the list anew.
    window.NajdiLHC("999", "1");
    EXPECT_EQ(window.VybranyLHC(), std::make_pair(std::string("125"), std::string("3")));
    // There is no 125/2. The selection ends on 125/3, the next pair in order and also the last
    // row.
    window.NajdiLHC("125", "2");
    EXPECT_EQ(window.VybranyLHC(), std::make_pair(std::string("125"), std::string("3")));
}

TEST_F(TFVybLHCID, TheWindowCopiesIntoTheDatabaseChosenAtTheCopyLogin)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Unit(*m_source, 123, 1, "Lesy", 3);
    // The target already holds 123/1, with no stands. The first pair entered is therefore refused,
    // and the three stands counted at the end can only come from the copy.
    Unit(*m_target, 123, 1, "V cíli už je", 0);
    forest_forms::TFU_DTB_LES window;
    LogIn(window);
    // This handler serves the copy login, not the first one: LogIn has used up its own by now.
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("EAlias")->setText("CIL");
        // The unit dialogs come after this login, so their answers are prepared inside its
        // handler, just before the click that lets the command go on.
        EnterUnits({{"123", "1"}, {"123", "4"}});
        QTest::mouseClick(modal->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    window.KopirujLHC();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{
                                     "Nelze zkopírovat. LHC_KOD \"123\", LHC_KOD_ID \"1\" již existuje. Zadej znovu."}));
    EXPECT_EQ(Count(*m_target, "POROST", 123, 4), 3);
    EXPECT_EQ(window.Edit1()->text(), "Hotovo - zkopírováno LHC");
}

// "LHC výběry" pressed again on the same unit after its window was closed opens it; while it is open it is refused.
class SelectionWindowLockOfTheUnitList : public TFVybLHCID
{
};

TEST_F(SelectionWindowLockOfTheUnitList, OpensTheSelectionWindowAgainOnceTheFirstIsClosed)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Unit(*m_source, 123, 1, "Lesy", 1);
    forest_forms::TFU_DTB_LES window;
    LogIn(window);
    forest_forms::TFDtbVyb* first = window.OtevriVybery();
    ASSERT_NE(first, nullptr);
    // The refusal is a null pointer together with the message checked next; callers have to test
    // the result.
    EXPECT_EQ(window.OtevriVybery(), nullptr);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{
                                     "Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC."});
    // Emptied so that the later check for no messages speaks of the second opening alone.
    notifier->Clear();
    // Closing the window has to release the unit; otherwise the next OtevriVybery would answer
    // null again.
    first->close();
    forest_forms::TFDtbVyb* second = window.OtevriVybery();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(notifier->Texts().empty());
    EXPECT_FALSE(second->Odpojeno());
}

} // namespace
