// The forest-plan server database: login, the unit list of the window "Seznam LHC" and loading a unit, against a
// PostgreSQL cluster of the test's own.
#include "forest/forms/TFU_DTB_LES.h"
#include "forest/forms/TFVybBase.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestPackage.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/ServerLoader.h"
#include "forest/sources/ServerUnitSource.h"
#include "forest/sources/SourceServices.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/db/Session.h"

#include "testsupport/forest/ServerSchema.h"
#include "testsupport/PostgresSuite.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using platform::db::PgConnection;
using platform::db::PgValues;

namespace {

// Reads a published property as text, which is why numbers are compared with strings such as "150"
// in these tests.
std::string Prop(TElement* element, const char* name)
{
    return GetPropStringByName(element, name);
}

/** A cluster for the suite, a fresh server database "lhp" of user "LHP" per test, the alias "LHP" pointing at it. */
class TFU_DTB_LES : public testsupport::PostgresSuite
{
protected:
    // The forest package is initialised before any test creates elements such as TLHC or
    // TLesniCelek; the base call then prepares the cluster.
    static void SetUpTestSuite()
    {
        Forest_Initialize();
        PostgresSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        PostgresSuite::SetUp();
        // Returning here also leaves m_settings unfilled, which matters to TearDown.
        if (IsSkipped())
            return;
        const std::string name = NewDatabaseName("lhp");
        s_cluster->CreateDatabase(name, "LHP");
        m_settings = platform::db::Settings();
        // The changes go into a copy, so the other settings stay as they were and m_settings keeps
        // the state to be restored.
        platform::db::DataSettings settings = m_settings;
        settings.serverAliases["LHP"].address = s_cluster->Address(name, "LHP");
        // The settings are global to the process. They have to be in place before a window looks
        // up the alias "LHP", and put back afterwards so that later tests do not reach this
        // database.
        platform::db::SetSettings(settings);
        m_db = std::make_unique<PgConnection>(s_cluster->Address(name, "LHP"), "");
        CreateServerTables(*m_db);
    }
    void TearDown() override
    {
        // Without a cluster SetUp saved nothing, and restoring would replace the real settings
        // with an empty set.
        if (s_cluster)
            platform::db::SetSettings(m_settings);
    }

    void Lhc(int kod, int varianta, const std::string& nazev, int etatTo = 0, int etatTc = 0)
    {
        // Values are bound as parameters, so a name with an apostrophe such as "Lesy u Jana's"
        // needs no escaping.
        m_db->Execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) values "
                      "($1, $2, $3, '2011', '2020', $4, $5)",
                      {kod, varianta, nazev, etatTo, etatTc});
    }
    // Adds a stand to unit 123/1, the unit Nacti reads. A default-made value stands for SQL NULL,
    // so text and levels are missing unless given; urovne must hold three values, as all three are
    // read.
    void Porost(int odd, int oddId, const char* dil, const char* por, const char* text = nullptr,
                PgValues urovne = {PgValues::value_type(), PgValues::value_type(), PgValues::value_type()})
    {
        m_db->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD, POR_TEXT, "
                      "OR_UR1_KOD, OR_UR2_KOD, OR_UR3_KOD) values (123, 1, $1, $2, $3, $4, '7', $5, $6, $7, $8)",
                      {odd, oddId, dil, por, text ? PgValues::value_type(text) : PgValues::value_type(), urovne[0],
                       urovne[1], urovne[2]});
    }

    /// The unit's compartments in load order, each with its stands' full designations.
    std::unique_ptr<TOddeleni, kernel::ElementDeleter> Nacti(platform::db::PgResult& porosty)
    {
        // The result set works as a cursor: each call reads one compartment from the current row
        // on and leaves the cursor at the next, giving null at the end. The raw pointer returned
        // belongs to the caller, hence the ElementDeleter.
        return std::unique_ptr<TOddeleni, kernel::ElementDeleter>(
            forest_sources::NactiOddeleni_DtbLHP(*m_db, porosty, {}, "123", "1"));
    }

    static int Stands(TOddeleni& odd)
    {
        int count = 0;
        TDilecMN* dilce = odd.GetDilecMN();
        // Stands hang below the parts of a compartment, so the total is summed over the parts; an
        // element that is not a TDilec is passed over.
        for (int i = 0; i < dilce->ElementsCount(); ++i)
            if (auto* dilec = dynamic_cast<TDilec*>(dilce->Get(i)))
                count += dilec->GetPorostMN()->GetPocetPrvku();
        return count;
    }

    // The settings as they were before the test, restored in TearDown.
    platform::db::DataSettings m_settings;
    std::unique_ptr<PgConnection> m_db;
};

// The thinning felling is not stored but computed: a total of 250 less the other felling of 100
// gives 150.
TEST_F(TFU_DTB_LES, TheHeaderGetsItsThinningFellingFromTheTotalLessTheOtherFelling)
{
    Lhc(123, 1, "Lesy u Jana's", 100, 250);
    // A second variant of the same unit with other figures; reading it by mistake would give 2 - 1
    // = 1 in place of 150.
    Lhc(123, 2, "Jiná varianta", 1, 2);
    auto header = kernel::MakeElement<TLHC>();
    ASSERT_TRUE(forest_sources::NactiLHC_DtbLHP(*header, *m_db, "123", "1"));
    EXPECT_EQ(Prop(header.get(), "ETAT_TV"), "150");
    EXPECT_EQ(Prop(header.get(), "ETAT_TO"), "100");
    EXPECT_EQ(Prop(header.get(), "LHC_NAZ"), "Lesy u Jana's");
    EXPECT_EQ(Prop(header.get(), "LHC_KOD_ID"), "1");
    // Variant 9 does not exist, so the loader reports false.
    EXPECT_FALSE(forest_sources::NactiLHC_DtbLHP(*header, *m_db, "123", "9"));
}

// The rows go in out of order, and the loader must still return 0/1, 5/1, 5/2 and 7/1. A
// compartment ends where either ODD or ODD_ID changes.
TEST_F(TFU_DTB_LES, CompartmentsTakeTheirOwnStandsWhateverTheServerOrder)
{
    Porost(7, 1, "a", "1");
    Porost(5, 1, "b", "1");
    // Compartment 0 is a real one here; code that took 0 for "no compartment yet" would mix in the
    // stands of the next.
    Porost(0, 1, "a", "9");
    Porost(5, 2, "a", "1"); // another variant of compartment 5
    Porost(5, 1, "a", "1");

    platform::db::PgResult porosty = forest_sources::DotazPorostu(*m_db, "123", "1");
    auto nula = Nacti(porosty);
    ASSERT_TRUE(nula);
    EXPECT_EQ(nula->GetODD(), 0);
    EXPECT_EQ(Stands(*nula), 1) << "compartment 0 takes only its own stands";
    auto pet = Nacti(porosty);
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->GetODD(), 5);
    EXPECT_EQ(Prop(pet.get(), "RId"), "1");
    // Parts 'a' and 'b' of 5/1 have one stand each; a third would have come from 5/2.
    EXPECT_EQ(Stands(*pet), 2);
    // The loader finds the end of a compartment only by meeting the next one's row. That row must
    // stay unread, or 5/2 would lose its first stand.
    EXPECT_EQ(porosty.AsInteger("ODD_ID"), 2) << "the next compartment's row stays current";
    auto petDva = Nacti(porosty);
    EXPECT_EQ(Prop(petDva.get(), "RId"), "2");
    auto sedm = Nacti(porosty);
    ASSERT_TRUE(sedm);
    EXPECT_EQ(sedm->GetODD(), 7);
    EXPECT_TRUE(porosty.Eof());
    // Calling again after the last row gives null and no empty compartment, so a caller can loop
    // until null.
    EXPECT_EQ(Nacti(porosty), nullptr);
}

// Two rows with the same key are one stand. Its text gains a line per row, while its levels stay
// as the first row set them.
TEST_F(TFU_DTB_LES, ASecondRowOfAStandRefillsItAndAddsATextLine)
{
    // Level 5 is given twice on purpose, to show that equal levels are not merged.
    Porost(5, 1, "a", "1", "první řádek", {PgValues::value_type(5), 5, 7});
    Porost(5, 1, "a", "1", "druhý řádek", {PgValues::value_type(1), 2, 3});
    platform::db::PgResult porosty = forest_sources::DotazPorostu(*m_db, "123", "1");
    auto odd = Nacti(porosty);
    ASSERT_TRUE(odd);
    ASSERT_EQ(Stands(*odd), 1);
    auto* dilec = dynamic_cast<TDilec*>(odd->GetDilecMN()->NajdiPodleJmena("a"));
    ASSERT_NE(dilec, nullptr);
    auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->NajdiPodleJmena("1"));
    ASSERT_NE(porost, nullptr);
    // The lines keep the order of the rows, so index 1 is the text of the second one.
    ASSERT_EQ(porost->GetPOR_TEXT()->Count(), 2);
    EXPECT_EQ(porost->GetPOR_TEXT()->GetString(1), "druhý řádek");
    // Levels 5, 5, 7 each keep their place; the later row finds the levels filled.
    TOrg_UrovenMN* urovne = porost->GetOrg_UrovenMN();
    // Three levels and not six: the 1, 2, 3 of the later row are neither added nor written over 5,
    // 5, 7.
    ASSERT_EQ(urovne->GetPocetPrvku(), 3);
    EXPECT_EQ(Prop(urovne->Get(0), "ORG_UROVEN"), "5");
    EXPECT_EQ(Prop(urovne->Get(1), "ORG_UROVEN"), "5");
    EXPECT_EQ(Prop(urovne->Get(2), "ORG_UROVEN"), "7");
}

TEST_F(TFU_DTB_LES, AStandBringsItsGroupsStoreysTreesDamageAfforestationAndLand)
{
    Porost(5, 1, "a", "1");
    // These four values fill $1 to $4 in every insert below; the unit 123/1 is written directly
    // into the value list.
    const PgValues key{5, 1, "a", "1"};
    const std::string k = "LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR";
    const std::string v = "123, 1, $1, $2, $3, $4";
    m_db->Execute("insert into POROST_SKUP (" + k + ", PSK, PSK_P, LT) values (" + v + ", '1a', 2.35, '3K')", key);
    for (const char* etaz : {"1", "2"})
    {
        // A copy for each storey, so that key keeps its four values and the storey code is always
        // $5.
        PgValues values = key;
        values.push_back(etaz);
        m_db->Execute("insert into ETAZ (" + k + ", PSK, ETAZ, VEK, ETAZ_PP) values (" + v + ", '1a', $5, 40, 1.5)",
                      values);
        m_db->Execute("insert into DREVINA (" + k + ", PSK, ETAZ, DR_ZKR, ZAST) values (" + v + ", '1a', $5, 'SM', 80)",
                      values);
    }
    // Two damage rows for the same tree, differing only in POSKOZ_D; both must end up under that
    // one tree of storey 1.
    for (const char* skoda : {"1", "3"})
        m_db->Execute("insert into SKODY (" + k + ", PSK, ETAZ, DR_ZKR, POSKOZ_D, POSKOZ_R) values (" + v +
                          ", '1a', '1', 'SM', $5, '2')",
                      {5, 1, "a", "1", skoda});
    m_db->Execute("insert into DREV_ZALES (" + k + ", PSK, ETAZ, ZAL_DR, ZAL_P) values (" + v + ", '1a', '1', 'BK', 0.5)",
                  key);
    m_db->Execute("insert into PREKRYV (" + k + ", KATEGORIE) values (" + v + ", '10a')", key);
    m_db->Execute("insert into BEZLESI (" + k + ", BZL, BZL_P) values (" + v + ", '1', 0.25)", key);
    m_db->Execute("insert into JINE_POZ (" + k + ", JP, JP_P) values (" + v + ", '2', 0.75)", key);

    // The query for the stands comes after all the inserts, so the whole tree is in the database
    // before loading starts.
    platform::db::PgResult porosty = forest_sources::DotazPorostu(*m_db, "123", "1");
    auto odd = Nacti(porosty);
    ASSERT_TRUE(odd);
    auto* porost = dynamic_cast<TPorost*>(
        dynamic_cast<TDilec*>(odd->GetDilecMN()->NajdiPodleJmena("a"))->GetPorostMN()->NajdiPodleJmena("1"));
    ASSERT_NE(porost, nullptr);
    auto* skupina = dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(0));
    ASSERT_NE(skupina, nullptr);
    EXPECT_EQ(Prop(skupina, "LT"), "3K");
    // The area is a floating-point number, so it is compared with a tolerance.
    EXPECT_NEAR(skupina->GetPlocha(), 2.35, 1e-9);
    ASSERT_EQ(skupina->GetEtazMN()->GetPocetPrvku(), 2);
    auto* etaz = dynamic_cast<TEtaz*>(skupina->GetEtazMN()->Get(0));
    EXPECT_EQ(Prop(etaz, "VEK"), "40");
    // Each storey got one tree; 2 here would mean that the trees of both storeys had been put
    // together.
    ASSERT_EQ(etaz->GetDrevinaMN()->GetPocetPrvku(), 1);
    auto* drevina = dynamic_cast<TDrevina*>(etaz->GetDrevinaMN()->Get(0));
    EXPECT_EQ(Prop(drevina, "ZAST"), "80");
    // Both damage rows reach the tree of the first storey, matched by group, storey and species.
    EXPECT_EQ(drevina->GetPoskozeniMN()->GetPocetPrvku(), 2);
    EXPECT_EQ(etaz->GetZalesneniMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(porost->GetKategorie1MN()->GetPocetPrvku(), 1);
    EXPECT_EQ(porost->GetBezlesiMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(porost->GetJinyPozemekMN()->GetPocetPrvku(), 1);
}

TEST_F(TFU_DTB_LES, TheWindowLogsInOnceAndListsTheUnits)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    // Inserted out of order; the list shows 123/1, 123/2, 124/1, which makes row 1 the unit 123/2.
    Lhc(124, 1, "Druhý");
    Lhc(123, 2, "První B");
    Lhc(123, 1, "První A");
    int logins = 0;
    // Prepares the answer to a single login dialog and counts it, so each expected login needs its
    // own call.
    const auto login = [&logins] {
        testsupport::WhenModalOpens([&logins](QWidget* modal) {
            ++logins;
            auto* dialog = dynamic_cast<forest_forms::TFVybBase*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Alias and user name are already filled in with "LHP"; only the password is left to
            // type.
            EXPECT_EQ(dialog->EAlias()->text(), "LHP");
            EXPECT_EQ(dialog->EUserName()->text(), "LHP");
            // No password was required for user "LHP", so whatever is typed is accepted.
            QTest::keyClicks(dialog->EPassword(), "cokoli");
            QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
    };
    {
        forest_forms::TFU_DTB_LES window;
        login();
        ASSERT_TRUE(window.OtevriDatabazi());
        EXPECT_EQ(logins, 1);
        EXPECT_EQ(window.Edit1()->text(), "Tabulka LHC nastavena.");
        ASSERT_EQ(window.Grid()->rowCount(), 3);
        window.Grid()->setCurrentCell(1, 0);
        EXPECT_EQ(window.VybranyLHC(), std::make_pair(std::string("123"), std::string("2")));
        // Connected already: the list opens again at its row without another login.
        ASSERT_TRUE(window.OtevriDatabazi());
        EXPECT_EQ(logins, 1);
        EXPECT_EQ(window.VybranyLHC(), std::make_pair(std::string("123"), std::string("2")));
        // The window keeps a transaction open while it lists the units; it ends when the window
        // goes.
        EXPECT_TRUE(window.Spojeni()->InTransaction());
    }
    // Checked after the window is destroyed, so a message raised while closing would be caught as
    // well.
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(TFU_DTB_LES, AWrongPasswordIsAskedAgainAndNeverShown)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    // From here on the server checks the password of "lesnik"; the other user is not affected.
    s_cluster->RequirePassword("lesnik", "spravne");
    forest_forms::TFU_DTB_LES window;
    int logins = 0;
    // A std::function declared before its value lets the handler prepare itself again from inside;
    // as it captures by reference, it must outlive the dialogs.
    std::function<void()> answer;
    answer = [&] {
        testsupport::WhenModalOpens([&](QWidget* modal) {
            auto* dialog = dynamic_cast<forest_forms::TFVybBase*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (++logins == 1)
            {
                dialog->EUserName()->setText("lesnik");
                QTest::keyClicks(dialog->EPassword(), "spatne-heslo");
                // Prepared before the click, because OK leads to the failed login and straight on
                // to the next dialog.
                answer();
                QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
            }
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>("Storno"), Qt::LeftButton);
        });
    };
    answer();
    EXPECT_FALSE(window.OtevriDatabazi());
    EXPECT_EQ(logins, 2);
    const std::vector<std::string> texts = notifier->Texts();
    // Three messages in order: the connection error naming the user, the invitation to try again,
    // and the notice after "Storno" that the database will not be opened.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("lesnik"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "Databázi nelze připojit. Zkuste to znovu.");
    EXPECT_EQ(texts[2], "Databáze LHC nebude otevřena.");
    // Every message is searched for the typed password, including the first, whose wording is
    // otherwise checked only for the user name.
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("spatne-heslo"), std::string::npos) << text;
    // A login given up leaves no half-open connection behind.
    EXPECT_EQ(window.Spojeni(), nullptr);
}

TEST_F(TFU_DTB_LES, ClosingTheWindowCommitsItsTransaction)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    {
        forest_forms::TFU_DTB_LES window;
        // The login is confirmed just as it is offered, with an empty password.
        testsupport::WhenModalOpens([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
        ASSERT_TRUE(window.OtevriDatabazi());
        window.Spojeni()->Execute("insert into LHC (LHC_KOD, LHC_KOD_ID) values (9, 1)");
        // The count of 0 over the test's own connection shows that the insert is still inside the
        // window's transaction.
        EXPECT_EQ(m_db->Query("select * from LHC").RecordCount(), 0) << "not yet committed";
    }
    // The block above has destroyed the window, and that alone committed the row; nobody was
    // asked.
    EXPECT_EQ(m_db->Query("select * from LHC").RecordCount(), 1);
}

// Goes the whole way from a unit opened on "ALIAS": login, choice in the list, header, then the
// first compartment.
TEST_F(TFU_DTB_LES, AUnitOpenedOnAliasIsPickedInTheListAndLoadsItsFirstCompartment)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    Lhc(122, 1, "Jiný celek");
    Lhc(123, 1, "Lesy u Brodu", 100, 250);
    Porost(5, 1, "a", "1");
    Porost(7, 1, "a", "1");
    auto previousServices = forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>());
    // The loader gets its list window from this factory, so the real TFU_DTB_LES opens when a unit
    // has to be chosen.
    auto previousList = forest_sources::InstallSeznamLHC([] { return std::make_unique<forest_forms::TFU_DTB_LES>(); });
    {
        auto unit = kernel::MakeElement<TLesniCelek>();
        // Opening on "ALIAS" selects the server database as the source, and that is what makes
        // NactiCelek log in and show the list.
        unit->UrciZdroj(false, "ALIAS");
        ASSERT_EQ(unit->GetZdroj(), static_cast<std::uint8_t>(TLesniCelek::kServerLHP));
        testsupport::WhenModalOpens([](QWidget* login) {
            ASSERT_EQ(login->windowTitle(), QString::fromUtf8("Výběr databáze LHP"));
            // The answer to the list is prepared inside the login handler, before OK, because the
            // list opens as soon as the login succeeds.
            testsupport::WhenModalOpens([](QWidget* list) {
                auto* window = dynamic_cast<forest_forms::TFU_DTB_LES*>(list);
                ASSERT_NE(window, nullptr) << list->windowTitle().toStdString();
                // Row 0 is unit 122/1, so the choice of 123/1 at row 1 shows that the picked row
                // is loaded and not simply the first.
                window->Grid()->setCurrentCell(1, 0);
                window->accept();
            });
            QTest::mouseClick(login->findChild<QPushButton*>("OK"), Qt::LeftButton);
        });
        // Runs both dialogs and returns only when they are done; the handlers above act from
        // inside this call.
        unit->NactiCelek();
        TLHC* header = unit->GetLHC();
        EXPECT_EQ(Prop(header, "LHC_NAZ"), "Lesy u Brodu");
        EXPECT_EQ(Prop(header, "ETAT_TV"), "150");
        ASSERT_NE(header->AktualniOddeleniKdyzJe(), nullptr);
        EXPECT_EQ(header->AktualniOddeleniKdyzJe()->GetODD(), 5);
        // The compartment numbers are padded with blanks to three places, and 7 is listed although
        // only 5 is the current compartment.
        EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  5", "  7"}));
    }
    // The previous list and services are put back in reverse order, after the unit that used them
    // has been destroyed.
    forest_sources::InstallSeznamLHC(std::move(previousList));
    forest::InstallZdroje(std::move(previousServices));
    // The message is built only when the check fails, that is when there is a text, so front() is
    // never called on an empty list.
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
}

} // namespace
