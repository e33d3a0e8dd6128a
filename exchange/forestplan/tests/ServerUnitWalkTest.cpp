// A forest unit of the forest-plan server database opened through the window's path (login, "Seznam LHC", OK) and
// written as the forest-plan XML: the export walks every compartment of the unit, against a PostgreSQL cluster of
// the test's own.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/forms/TFU_DTB_LES.h"
#include "testsupport/forest/ServerSchema.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/ServerUnitSource.h"
#include "forest/sources/SourceServices.h"
#include "persistence/TDTDModel.h"
#include "platform/db/Session.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/PostgresSuite.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using platform::db::PgConnection;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

/**
 * A cluster for the suite and a fresh server database per test holding unit 123/1 of 30 compartments with ten
 * stands each (one group, storey and species a stand), the alias "LHP" pointing at it, and the list window as the
 * program installs it.
 */
class ServerUnitWalk : public testsupport::PostgresSuite
{
protected:
    static void SetUpTestSuite()
    {
        ForestPlan_Initialize();
        PostgresSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        PostgresSuite::SetUp();
        if (IsSkipped())
            return;
        const std::string name = NewDatabaseName("walk");
        s_cluster->CreateDatabase(name, "LHP");
        m_settings = platform::db::Settings();
        platform::db::DataSettings settings = m_settings;
        settings.serverAliases["LHP"].address = s_cluster->Address(name, "LHP");
        platform::db::SetSettings(settings);
        m_db = std::make_unique<PgConnection>(s_cluster->Address(name, "LHP"), "");
        CreateServerTables(*m_db);
        m_db->Execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) values "
                      "(123, 1, 'Lesy u Brodu', '2011', '2020', 100, 250)");
        const std::string stands = "from generate_series(1, 30) odd, generate_series(1, 10) por";
        m_db->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) "
                      "select 123, 1, odd, 1, 'a', por::text, '7' " + stands);
        m_db->Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P0) "
                      "select 123, 1, odd, 1, 'a', por::text, '1', 1.5 " + stands);
        m_db->Execute("insert into ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, VEK, ZAKM) "
                      "select 123, 1, odd, 1, 'a', por::text, '1', '1', 40, 9 " + stands);
        m_db->Execute("insert into DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, ZAST) "
                      "select 123, 1, odd, 1, 'a', por::text, '1', '1', 'SM', 100 " + stands);
        m_previousServices = forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>());
        m_previousList =
            forest_sources::InstallSeznamLHC([] { return std::make_unique<forest_forms::TFU_DTB_LES>(); });
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        if (!s_cluster)
            return;
        forest_sources::InstallSeznamLHC(std::move(m_previousList));
        forest::InstallZdroje(std::move(m_previousServices));
        platform::db::SetSettings(m_settings);
        forestplan::RozvinoutMZD() = false;
    }

    /// The unit opened as Data → Databáze LHP does: the "ALIAS" folder, the login, the list's row of unit 123/1.
    kernel::ElementPtr<TLesniCelek> OpenThroughTheWindow()
    {
        testsupport::WhenModalOpens([](QWidget* login) {
            testsupport::WhenModalOpens([](QWidget* list) {
                auto* window = dynamic_cast<forest_forms::TFU_DTB_LES*>(list);
                ASSERT_NE(window, nullptr) << list->windowTitle().toStdString();
                window->Grid()->setCurrentCell(0, 0);
                window->accept();
            });
            auto* ok = login->findChild<QPushButton*>("OK");
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory("ALIAS");
        tool->DoIt();
        return kernel::ElementPtr<TLesniCelek>(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    }

    int Export(TLesniCelek& unit, const std::string& path)
    {
        auto writer = kernel::MakeElement<TExportLHCtoXML>();
        writer->SetFileName(path);
        writer->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
        writer->SetISLH_version("2.0");
        writer->SetLesniCelek(&unit);
        writer->SetRUR(true);
        writer->DoIt();
        return writer->GetError();
    }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    std::unique_ptr<PgConnection> m_db;

private:
    platform::db::DataSettings m_settings;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
    forest_sources::VyrobceSeznamuLHC m_previousList;
};

TEST_F(ServerUnitWalk, TheExportWalksEveryCompartmentOfTheServerUnitTwice)
{
    testsupport::ScopedQtApplication application;
    // The tools' messages go to a queue of the test's own, drained before the application ends.
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kServerLHP);
    ASSERT_EQ(unit->GetSeznamOddeleni().size(), 30U);

    const std::string first = folder / "server.xml";
    ASSERT_EQ(Export(*unit, first), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
    const std::string text = ReadAll(first);
    EXPECT_EQ(Count(text, "<ODD "), 30);
    EXPECT_EQ(Count(text, "<POR "), 300);
    EXPECT_EQ(Count(text, "<DRV "), 300);
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) +
                                         "' '" + first + "'"),
              "");
    EXPECT_TRUE(unit->JeKonecZdroje());

    const std::string second = folder / "znovu.xml";
    ASSERT_EQ(Export(*unit, second), 0);
    // The files differ only in the name of the DTD beside each.
    const auto content = [](const std::string& file) { return file.substr(file.find("<DATAISLH>")); };
    EXPECT_TRUE(content(ReadAll(second)) == content(text))
        << "a second export goes through the unit again from its first compartment";
    unit.reset();
    mainTool.Pump();
}

TEST_F(ServerUnitWalk, AServerThatFailsMidWalkLeavesNoFileThatLooksDelivered)
{
    testsupport::ScopedQtApplication application;
    // The tools' messages go to a queue of the test's own, drained before the application ends.
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetSeznamOddeleni().size(), 30U);
    // The first compartment is in memory; the server then drops the window's connection.
    m_db->Execute("select pg_terminate_backend(pid) from pg_stat_activity where pid <> pg_backend_pid() and "
                  "datname = current_database()");
    const std::string path = folder / "server.xml";
    bool failed = false;
    try
    {
        failed = Export(*unit, path) != 0;
    }
    catch (const std::exception&)
    {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(std::filesystem::exists(path)) << "no file of part of the unit";
    unit.reset();
    mainTool.Pump();
}

} // namespace
