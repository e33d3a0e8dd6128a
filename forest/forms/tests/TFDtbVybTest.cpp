// Moving parts between forest units of the server database in the selection window, against a PostgreSQL cluster
// of the test's own; its dialogs are answered with QTest, its questions through the recording notifier.
#include "forest/forms/TFDtbVyb.h"
#include "forest/model/ForestPackage.h"

#include "NotifierQuestions.h"
#include "testsupport/forest/ServerSchema.h"
#include "testsupport/PostgresSuite.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using forest_sources::PresunCasti;
using platform::db::PgConnection;
using platform::db::PgValues;

namespace {

/** Source unit 123/1 and target unit 200/1 in one server database per test. */
class TFDtbVyb : public testsupport::PostgresSuite
{
protected:
    // Google Test runs this once for each suite, so SelectionWindowLock, which inherits it, goes
    // through it again. It hides the base's static function of the same name, so the base must be
    // called by hand or no cluster would be started.
    static void SetUpTestSuite()
    {
        Forest_Initialize();
        PostgresSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        PostgresSuite::SetUp();
        // A skip in the base SetUp leaves only that function, so the flag is checked here before
        // s_cluster is used.
        if (IsSkipped())
            return;
        m_name = NewDatabaseName("vyber");
        s_cluster->CreateDatabase(m_name, "LHP");
        // The test's own connection fills the tables; the window opens another one, so it sees
        // these rows only because they are committed at once.
        m_db = std::make_unique<PgConnection>(s_cluster->Address(m_name, "LHP"), "");
        CreateServerTables(*m_db);
        // Both units have variant 1. The name 'Cíl' comes back later in the title of the check
        // window, "Kontrola 200-1 Cíl".
        m_db->Execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) values (123, 1, 'Zdroj'), (200, 1, 'Cíl')");
    }

    /// A stand with one group, a storey and a tree in unit kod/1.
    void Stand(int kod, int odd, int oddId, const char* dil, const char* por, bool withGroup = true)
    {
        // One parameter list serves all four inserts as $1 to $6; the variant is fixed at 1, and
        // the group, storey and tree codes are literals in the statements.
        const PgValues key{kod, 1, odd, oddId, dil, por};
        const std::string k = "LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR";
        m_db->Execute("insert into POROST (" + k + ") values ($1,$2,$3,$4,$5,$6)", key);
        // A bare stand has a row in POROST alone, so a count of 2 in POROST_SKUP, ETAZ or DREVINA
        // can only come from copied stands.
        if (!withGroup)
            return;
        m_db->Execute("insert into POROST_SKUP (" + k + ", PSK) values ($1,$2,$3,$4,$5,$6,'1')", key);
        m_db->Execute("insert into ETAZ (" + k + ", PSK, ETAZ) values ($1,$2,$3,$4,$5,$6,'1','1')", key);
        m_db->Execute("insert into DREVINA (" + k + ", PSK, ETAZ, DR_ZKR) values ($1,$2,$3,$4,$5,$6,'1','1','SM')", key);
    }

    // Gives null when the unit cannot be opened, for instance while another window holds it; hence
    // the ASSERT_TRUE after most calls.
    std::unique_ptr<forest_forms::TFDtbVyb> Window()
    {
        return forest_forms::TFDtbVyb::Otevri(s_cluster->Address(m_name, "LHP"), "", "123", "1", "Zdroj");
    }

    /// Rows of a table as another session sees them (committed only).
    long long Committed(const std::string& sql, PgValues values = {})
    {
        // A new connection for each call is outside the window's transaction, so PostgreSQL shows
        // it nothing the window has not committed. The query must name its count "n".
        PgConnection other(s_cluster->Address(m_name, "LHP"), "");
        return other.Query(sql, values).AsInteger("n");
    }

    // The row number counts within the list of the kind chosen by Vyber, so Vyber has to come
    // first.
    static void SelectRow(forest_forms::TFDtbVyb& window, int row) { window.DBVyber()->setCurrentCell(row, 0); }

    // Has to be called before the action that opens the question, because that action does not
    // return until the dialog has been answered.
    static void AnswerEndOfTransaction(bool yes)
    {
        testsupport::WhenModalOpens([yes](QWidget* modal) {
            ASSERT_EQ(modal->windowTitle(), "Ukončení transakce");
            // The buttons are found by object name, "Ano" to commit and "Ne" to roll back.
            QTest::mouseClick(modal->findChild<QPushButton*>(yes ? "Ano" : "Ne"), Qt::LeftButton);
        });
    }

    std::string m_name;
    std::unique_ptr<PgConnection> m_db;
};

// Source compartment 5/1 has stands a/1 and a/2, while the target already has 5/1 and 5/2. The
// copy must therefore ask for an ODD_ID, and the entered 3 must be applied in all four tables.
TEST_F(TFDtbVyb, ACompartmentPresentInTheTargetGetsTheOdd_IdTheUserEnters)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    Stand(123, 5, 1, "a", "2");
    // The target's stands lie in part 'b' and the source's in part 'a', so a row of part 'a' under
    // ODD_ID 1 in the target would mean the entered number was ignored.
    Stand(200, 5, 1, "b", "1", false);
    Stand(200, 5, 2, "b", "2", false);
    auto window = Window();
    ASSERT_TRUE(window);
    // With the target set here, the copy skips its "Zadej LHC" dialog and the ODD_ID dialog is the
    // first to open.
    ASSERT_TRUE(window->Presun_().NastavCil("200", "1"));
    window->Vyber(PresunCasti::DruhVyberu::ODD);
    SelectRow(*window, 0);
    std::string proposed;
    testsupport::WhenModalOpens([&proposed](QWidget* modal) {
        ASSERT_EQ(modal->windowTitle(), "Výběr ODD_ID");
        auto* edit = modal->findChild<QLineEdit*>("EODD_IDNove");
        // Read before the field is overwritten, to prove that the source's own ODD_ID 1 is offered
        // as the default.
        proposed = edit->text().toStdString();
        edit->setText("3");
        QTest::mouseClick(modal->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    EXPECT_TRUE(window->Kopiruj());
    EXPECT_EQ(proposed, "1");
    EXPECT_EQ(window->InfoEdit()->text(), "Hotovo - Kopírování oddělění proběhlo.");
    // The copied rows are not committed yet, so they can be counted only over the window's own
    // connection.
    PgConnection& db = window->Spojeni();
    for (const char* table : {"POROST", "POROST_SKUP", "ETAZ", "DREVINA"})
    {
        // Two stands with one group, one storey and one tree each give 2 rows in every one of the
        // four tables.
        EXPECT_EQ(db.Query(std::string("select count(*) as n from ") + table +
                           " where LHC_KOD = 200 and ODD = 5 and ODD_ID = 3")
                      .AsInteger("n"),
                  2)
            << table;
        EXPECT_EQ(db.Query(std::string("select count(*) as n from ") + table +
                           " where LHC_KOD = 200 and ODD = 5 and ODD_ID = 1 and DIL = 'a'")
                      .AsInteger("n"),
                  0)
            << table;
    }
    // The same condition finds 2 rows in the window's session and 0 from outside, which shows that
    // the copy stays in an open transaction.
    EXPECT_EQ(Committed("select count(*) as n from POROST where LHC_KOD = 200 and ODD_ID = 3"), 0)
        << "nothing is committed before the user ends the transaction";
    AnswerEndOfTransaction(true);
    window->UkonciTransakci();
    EXPECT_EQ(Committed("select count(*) as n from POROST where LHC_KOD = 200 and ODD_ID = 3"), 2);
}

// Only the group is selected, yet the target has no POROST row to hang it on. The copy has to
// create the stand as well, so each of the four tables ends with exactly 1 row.
TEST_F(TFDtbVyb, AGroupWhoseStandIsMissingInTheTargetBringsItsStandFirst)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    auto window = Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Presun_().NastavCil("200", "1"));
    window->Vyber(PresunCasti::DruhVyberu::PSK);
    SelectRow(*window, 0);
    // No dialog answer is prepared: the target has no compartment 5, so the copy is expected to
    // run without asking for an ODD_ID.
    EXPECT_TRUE(window->Kopiruj());
    EXPECT_EQ(window->InfoEdit()->text(), "Hotovo - Kopírování porostní skupiny proběhlo.");
    PgConnection& db = window->Spojeni();
    for (const char* table : {"POROST", "POROST_SKUP", "ETAZ", "DREVINA"})
        EXPECT_EQ(db.Query(std::string("select count(*) as n from ") + table + " where LHC_KOD = 200").AsInteger("n"), 1)
            << table;
}

// A move is a copy followed by a deletion in the source. When the copy is refused the deletion
// must not happen, or the stand would be lost.
TEST_F(TFDtbVyb, MovingAStandTheTargetHasIsRefusedAndTheSourceKept)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    Stand(200, 5, 1, "a", "1", false);
    auto window = Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Presun_().NastavCil("200", "1"));
    window->Vyber(PresunCasti::DruhVyberu::POR);
    SelectRow(*window, 0);
    // Accepting the offered ODD_ID unchanged keeps the key 5/1/a/1, which the target already has,
    // and so brings about the refusal.
    testsupport::WhenModalOpens([](QWidget* modal) {
        ASSERT_EQ(modal->windowTitle(), "Výběr ODD_ID");
        QTest::mouseClick(modal->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    window->Presun();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Nelze kopírovat, porost už existuje."});
    EXPECT_EQ(window->Spojeni().Query("select count(*) as n from POROST where LHC_KOD = 123").AsInteger("n"), 1);
    // The window is never shown, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the label would appear together with its window.
    EXPECT_FALSE(window->LMazano()->isVisibleTo(window.get()));
}

TEST_F(TFDtbVyb, AnsweringNoAtTheEndOfTheTransactionRestoresADeletedStand)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    auto window = Window();
    ASSERT_TRUE(window);
    window->Vyber(PresunCasti::DruhVyberu::POR);
    SelectRow(*window, 0);
    // With true the deletion takes the whole selection; with false, as in the test of BEZLESI
    // below, it is limited to forest land.
    window->Smaz(true);
    EXPECT_EQ(window->InfoEdit()->text(), "Hotovo - Mazání porostu proběhlo.");
    EXPECT_TRUE(window->LMazano()->isVisibleTo(window.get()));
    // The list follows the uncommitted state: the only stand leaves it at once, although other
    // sessions still see it.
    EXPECT_EQ(window->DBVyber()->rowCount(), 0);
    AnswerEndOfTransaction(false);
    window->UkonciTransakci();
    EXPECT_EQ(window->InfoEdit()->text(), "Změny z poslední transakce byly opět smazány.");
    EXPECT_EQ(Committed("select count(*) as n from POROST where LHC_KOD = 123"), 1);
    // The tree lies three levels below the stand, so finding it proves that the rollback covers
    // the dependent tables too.
    EXPECT_EQ(Committed("select count(*) as n from DREVINA where LHC_KOD = 123"), 1);
    // The list is read again after the rollback; otherwise it would stay empty beside a restored
    // stand.
    EXPECT_EQ(window->DBVyber()->rowCount(), 1);
}

// Deleting a stand's last group leaves the stand empty, and the window then offers to delete it
// too. Each stand here has one group, so both deletions lead to the question.
TEST_F(TFDtbVyb, TheEmptyStandOfferKeepsTheStandWhenDeclinedAndDropsItWhenAccepted)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    NotifierQuestions questions;
    Stand(123, 5, 1, "a", "1");
    Stand(123, 5, 1, "a", "2");
    auto window = Window();
    ASSERT_TRUE(window);
    window->Vyber(PresunCasti::DruhVyberu::PSK);
    // Answers are used up in order: No belongs to the first deletion and keeps stand 1, Yes to the
    // second and drops stand 2.
    notifier->ScriptAnswer(platform::Answer::No);
    notifier->ScriptAnswer(platform::Answer::Yes);
    SelectRow(*window, 0);
    window->Smaz(true);
    // The first deletion took its group out of the list, so row 0 is now the group of stand 2.
    SelectRow(*window, 0);
    window->Smaz(true);
    const std::vector<std::string> texts = notifier->Texts();
    // Exactly two texts means one question per deletion and no other message; the assertion also
    // guards the access to texts[0].
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Mám jej smazat ?"), std::string::npos) << texts[0];
    PgConnection& db = window->Spojeni();
    EXPECT_EQ(db.Query("select count(*) as n from POROST where LHC_KOD = 123 and POR = '1'").AsInteger("n"), 1);
    EXPECT_EQ(db.Query("select count(*) as n from POROST where LHC_KOD = 123 and POR = '2'").AsInteger("n"), 0);
}

TEST_F(TFDtbVyb, DeletingForestLandOnlyRefusesNonForestSelections)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    // The BEZLESI row belongs to the stand inserted above, with the same key 5/1/a/1.
    m_db->Execute("insert into BEZLESI (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, BZL, BZL_ID) values "
                  "(123, 1, 5, 1, 'a', '1', '2', 1)");
    auto window = Window();
    ASSERT_TRUE(window);
    window->Vyber(PresunCasti::DruhVyberu::BZL);
    SelectRow(*window, 0);
    window->Smaz(false);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Bezlesí není porostní půda."});
    // A refusal must not leave the deletion flag set, since nothing was removed.
    EXPECT_FALSE(window->Presun_().Mazano());
    EXPECT_EQ(window->Spojeni().Query("select count(*) as n from BEZLESI").AsInteger("n"), 1);
}

TEST_F(TFDtbVyb, TheCheckWindowShowsTheTargetWithTheChangesNotYetCommitted)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    auto window = Window();
    ASSERT_TRUE(window);
    window->Vyber(PresunCasti::DruhVyberu::ODD);
    SelectRow(*window, 0);
    // No target yet: the copy asks for one; an unknown unit is refused and asked again.
    testsupport::WhenModalOpens([](QWidget* modal) {
        // Only LHC_KOD is typed; the message expected below names LHC_KOD_ID "1", so that field
        // already holds 1 when the dialog opens.
        ASSERT_EQ(modal->windowTitle(), "Zadej LHC");
        modal->findChild<QLineEdit*>("ELHC_KOD")->setText("201");
        // The second handler is set up before OK is clicked, because that click leads to the
        // refusal and to the dialog opening again. Set up later, it would find the test blocked in
        // an unanswered dialog.
        testsupport::WhenModalOpens([](QWidget* again) {
            again->findChild<QLineEdit*>("ELHC_KOD")->setText("200");
            QTest::mouseClick(again->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
        QTest::mouseClick(modal->findChild<QPushButton*>("OK"), Qt::LeftButton);
    });
    ASSERT_TRUE(window->Kopiruj());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{
                                     "Nelze zkopírovat. LHC_KOD \"201\", LHC_KOD_ID \"1\" neexistuje. Zadej znovu."});
    forest_forms::TFDtbVyb* kontrola = window->Kontrola();
    ASSERT_NE(kontrola, nullptr);
    EXPECT_EQ(kontrola->windowTitle(), "Kontrola 200-1 Cíl");
    // Uncommitted rows are visible only inside their own transaction, so this count of 1 shows
    // that the check window reads through the main window's session.
    EXPECT_EQ(kontrola->DBVyber()->rowCount(), 1) << "the copied compartment, not committed yet";
    EXPECT_EQ(kontrola->findChild<QPushButton*>("UkonciTransakci"), nullptr);
    EXPECT_EQ(window->Kontrola(), kontrola) << "an open check window is raised";
    AnswerEndOfTransaction(false);
    window->UkonciTransakci();
    // Ending the transaction also does away with the check window, so kontrola must not be used
    // after this point.
    EXPECT_EQ(window->KontrolniOkno(), nullptr);
    EXPECT_EQ(Committed("select count(*) as n from POROST where LHC_KOD = 200"), 0);
}

TEST_F(TFDtbVyb, ASecondWindowOnTheSameUnitIsRefused)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    // The first window has to stay alive through the test, as it is what keeps unit 123/1 taken.
    auto first = Window();
    ASSERT_TRUE(first);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{
                                     "Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC."});
    EXPECT_TRUE(forest_forms::TFDtbVyb::Otevri(s_cluster->Address(m_name, "LHP"), "", "200", "1", "Cíl")) << "another unit opens";
}

// --- Closing the window and reading the check window again ---

class SelectionWindowLock : public TFDtbVyb
{
protected:
    /// The advisory locks of the test's database as another session sees them.
    long long AdvisoryLocks()
    {
        // The view pg_locks covers the whole cluster, so the count is narrowed to the current
        // database; locks held in other databases would otherwise be included.
        return Committed("select count(*) as n from pg_locks where locktype = 'advisory' and "
                         "database = (select oid from pg_database where datname = current_database())");
    }
};

TEST_F(SelectionWindowLock, ClosingTheWindowEndsItsTransactionAsAnsweredAndFreesTheUnit)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    auto window = Window();
    ASSERT_TRUE(window);
    window->show();
    // The lock is taken on opening, before any change, and is what keeps a second window off the
    // unit.
    EXPECT_EQ(AdvisoryLocks(), 1);
    window->Vyber(PresunCasti::DruhVyberu::POR);
    SelectRow(*window, 0);
    window->Smaz(true);
    // Closed by its title bar with a deletion pending: the question comes, and "Ne" keeps the stand.
    AnswerEndOfTransaction(false);
    window->close();
    // The object still exists after close(), but its connection is gone; the calls below must cope
    // with that and do nothing.
    EXPECT_TRUE(window->Odpojeno());
    EXPECT_EQ(AdvisoryLocks(), 0) << "no lock is left once the window is closed";
    EXPECT_EQ(Committed("select count(*) as n from POROST where LHC_KOD = 123"), 1);
    // A closed window does nothing more.
    window->Vyber(PresunCasti::DruhVyberu::ODD);
    EXPECT_FALSE(window->Kopiruj());
    EXPECT_EQ(window->Kontrola(), nullptr);

    // The old window object is still alive here, so it is closing, not destruction, that frees the
    // unit.
    auto again = Window();
    ASSERT_TRUE(again) << "the same unit opens again";
    EXPECT_EQ(again->DBVyber()->rowCount(), 1);
    EXPECT_TRUE(notifier->Texts().empty());
    window.reset();
    // Of the two windows only the new one holds a lock, so the count must remain 1 when the old
    // object is destroyed.
    EXPECT_EQ(AdvisoryLocks(), 1) << "the old window going takes nothing from the new one";
}

TEST_F(SelectionWindowLock, EscapeClosesLikeTheTitleBar)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    auto window = Window();
    ASSERT_TRUE(window);
    window->show();
    // Nothing has been changed, so no end-of-transaction question is expected and none is
    // prepared; the lock must be released all the same.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Odpojeno());
    EXPECT_EQ(AdvisoryLocks(), 0);
}

TEST_F(SelectionWindowLock, TheCheckWindowReadsTheTargetAgainWhenItIsRaised)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Stand(123, 5, 1, "a", "1");
    // A second compartment, 6/1, gives the list a row 1 that can be copied after the check window
    // has been opened.
    Stand(123, 6, 1, "a", "1");
    auto window = Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Presun_().NastavCil("200", "1"));
    window->Vyber(PresunCasti::DruhVyberu::ODD);
    SelectRow(*window, 0);
    ASSERT_TRUE(window->Kopiruj());
    forest_forms::TFDtbVyb* kontrola = window->Kontrola();
    ASSERT_NE(kontrola, nullptr);
    EXPECT_EQ(kontrola->DBVyber()->rowCount(), 1);

    // A second compartment copied while the check window stays open: raising it shows both.
    SelectRow(*window, 1);
    ASSERT_TRUE(window->Kopiruj());
    // The same pointer proves that the open window was reused, so the 2 rows below come from a
    // fresh reading and not from a new window.
    EXPECT_EQ(window->Kontrola(), kontrola);
    EXPECT_EQ(kontrola->DBVyber()->rowCount(), 2);
    // Rolling back here leaves no change pending, so destroying the window has nothing to ask
    // about.
    AnswerEndOfTransaction(false);
    window->UkonciTransakci();
}

} // namespace
