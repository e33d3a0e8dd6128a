#pragma once

// A forest unit of the forest-plan server database, opened through the window's path and written as the forest-plan
// XML, for the suites that read a unit from a PostgreSQL cluster of their own.

#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/forms/TFU_DTB_LES.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/ServerUnitSource.h"
#include "forest/sources/SourceServices.h"
#include "persistence/TDTDModel.h"
#include "platform/db/PgConnection.h"
#include "platform/db/Session.h"
#include "testsupport/PostgresSuite.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/ServerSchema.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace forestplan_tests {

/// How often `what` occurs in `text`, counting occurrences that do not overlap.
inline int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

/**
 * A cluster for the suite and a fresh server database per test holding the server's tables and the header of unit
 * 123/1 ("Lesy u Brodu"), without compartments: a derived SetUp calls this one, returns when IsSkipped() and adds
 * the rows it needs through m_db. The alias "LHP" points at the database, the data sources are the table sets' and
 * the list window is the program's; TearDown puts back what was there.
 */
class ServerUnitSuite : public testsupport::PostgresSuite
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
        const std::string name = NewDatabaseName("unit");
        s_cluster->CreateDatabase(name, "LHP");
        m_settings = platform::db::Settings();
        platform::db::DataSettings settings = m_settings;
        settings.serverAliases["LHP"].address = s_cluster->Address(name, "LHP");
        platform::db::SetSettings(settings);
        m_db = std::make_unique<platform::db::PgConnection>(s_cluster->Address(name, "LHP"), "");
        CreateServerTables(*m_db);
        m_db->Execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) values "
                      "(123, 1, 'Lesy u Brodu', '2011', '2020', 100, 250)");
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

    /// The login and the list's row of unit 123/1 answered as soon as the windows open: a unit of the "ALIAS"
    /// folder opened next is unit 123/1.
    static void PickTheUnitWhenAsked()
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
    }

    /// Data → Databáze LHP: the "ALIAS" folder, the login and the list's row of unit 123/1. The tool's output.
    kernel::ElementPtr<TLesniCelek> OpenThroughTheWindow()
    {
        PickTheUnitWhenAsked();
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory("ALIAS");
        tool->DoIt();
        return kernel::ElementPtr<TLesniCelek>(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    }

    /// The unit written as the forest-plan XML of version 2.0 against the shipped DTD; the writer's error code.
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
    std::unique_ptr<platform::db::PgConnection> m_db;

private:
    platform::db::DataSettings m_settings;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
    forest_sources::VyrobceSeznamuLHC m_previousList;
};

} // namespace forestplan_tests
