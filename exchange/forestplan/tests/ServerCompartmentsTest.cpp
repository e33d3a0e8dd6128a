// Compartments of a forest unit of the server database opened through the window's path: a compartment held in two
// variants, a source with a compartment more than its list, and a compartment whose rows cannot be read, against a
// PostgreSQL cluster of the test's own.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/forms/TFU_DTB_LES.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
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
#include "testsupport/forest/ServerSchema.h"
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
#include <utility>
#include <vector>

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
 * A cluster for the suite and a fresh server database per test holding unit 123/1: compartment 5 in variant 1 (two
 * stands of spruce) and variant 2 (three stands of beech), and compartment 7 in variant 1 (one stand of fir); each
 * stand with one group, storey and species. The alias "LHP" points at it, and the list window is the program's.
 */
class ServerCompartments : public testsupport::PostgresSuite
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
        const std::string name = NewDatabaseName("variants");
        s_cluster->CreateDatabase(name, "LHP");
        m_settings = platform::db::Settings();
        platform::db::DataSettings settings = m_settings;
        settings.serverAliases["LHP"].address = s_cluster->Address(name, "LHP");
        platform::db::SetSettings(settings);
        m_db = std::make_unique<PgConnection>(s_cluster->Address(name, "LHP"), "");
        CreateServerTables(*m_db);
        m_db->Execute("insert into LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) values "
                      "(123, 1, 'Lesy u Brodu', '2011', '2020', 100, 250)");
        AddCompartment(5, 1, 2, "SM");
        AddCompartment(5, 2, 3, "BK");
        AddCompartment(7, 1, 1, "JD");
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

    /// A compartment variant of unit 123/1: `stands` stands in sub-compartment a, each of one species.
    void AddCompartment(int odd, int oddId, int stands, const std::string& species)
    {
        const std::string key = "123, 1, " + std::to_string(odd) + ", " + std::to_string(oddId) + ", 'a', por::text";
        const std::string rows = " from generate_series(1, " + std::to_string(stands) + ") por";
        m_db->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) select " + key +
                      ", '7'" + rows);
        m_db->Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P0) select " +
                      key + ", '1', 1.5" + rows);
        m_db->Execute("insert into ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, VEK, ZAKM) select " +
                      key + ", '1', '1', 40, 9" + rows);
        m_db->Execute("insert into DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, ZAST) "
                      "select " +
                      key + ", '1', '1', '" + species + "', 100" + rows);
    }

    /// Data → Databáze LHP: the "ALIAS" folder, the login and the list's row of unit 123/1. The tool's output.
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

using ServerCompartmentVariants = ServerCompartments;
using ServerCompartmentUnread = ServerCompartments;

TEST_F(ServerCompartmentVariants, TheListAndTheWalkHoldEachVariantOnce)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  5", "  5", "  7"}));

    // The walk: compartment 5 in its two variants, then 7, and the source ends there.
    std::vector<std::pair<int, int>> walked;
    std::vector<int> stands;
    for (std::size_t i = 0; i < unit->GetSeznamOddeleni().size(); ++i)
    {
        if (i > 0)
            unit->NactiDalsiOddeleni(false);
        TOddeleni* compartment = unit->GetLHC()->GetOddeleni();
        ASSERT_NE(compartment, nullptr);
        walked.emplace_back(compartment->GetODD(), compartment->GetRId());
        int count = 0;
        for (int d = 0; d < compartment->GetDilecMN()->ElementsCount(); ++d)
            count += static_cast<TDilec*>(compartment->GetDilecMN()->Get(d))->GetPorostMN()->ElementsCount();
        stands.push_back(count);
    }
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{5, 1}, {5, 2}, {7, 1}}));
    EXPECT_EQ(stands, (std::vector<int>{2, 3, 1})) << "each variant with its own stands only";
    EXPECT_TRUE(unit->JeKonecZdroje());

    const std::string path = folder / "varianty.xml";
    ASSERT_EQ(Export(*unit, path), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
    const std::string text = ReadAll(path);
    EXPECT_EQ(Count(text, "<ODD ODD=\"5\""), 2);
    EXPECT_EQ(Count(text, "<ODD ODD=\"7\""), 1);
    EXPECT_EQ(Count(text, "<ODD "), 3);
    EXPECT_EQ(Count(text, "DR_ZKR=\"SM\""), 2);
    EXPECT_EQ(Count(text, "DR_ZKR=\"BK\""), 3);
    EXPECT_EQ(Count(text, "DR_ZKR=\"JD\""), 1);
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                         path + "'"),
              "");
    unit.reset();
    mainTool.Pump();
}

TEST_F(ServerCompartmentVariants, ASourceWithACompartmentMoreThanItsListEndsTheExportWithAnError)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetSeznamOddeleni().size(), 3U);
    ASSERT_EQ(Export(*unit, folder / "prvni.xml"), 0);
    // Another user adds compartment 9 after the unit was opened: the next export's walk reads the source afresh.
    AddCompartment(9, 1, 1, "DB");
    const std::string path = folder / "navic.xml";
    std::ofstream(path) << "předchozí soubor";
    notifier->Clear();
    EXPECT_EQ(Export(*unit, path), lhc_WalkMismatch);
    EXPECT_EQ(ReadAll(path), "předchozí soubor") << "the file that was there stays";
    ASSERT_FALSE(notifier->Texts().empty());
    EXPECT_NE(notifier->Texts().back().find("po oddělení 7 zbylo další"), std::string::npos)
        << notifier->Texts().back();
    unit.reset();
    mainTool.Pump();
}

TEST_F(ServerCompartmentUnread, AFailingCompartmentIsNamedAndNoUnitIsLeftOpen)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    // Reading the first compartment's stand groups fails on the server.
    m_db->Execute("drop table POROST_SKUP");
    auto unit = OpenThroughTheWindow();
    EXPECT_FALSE(unit) << "no half-opened unit";
    ASSERT_FALSE(notifier->Texts().empty());
    const std::string message = notifier->Texts().back();
    EXPECT_NE(message.find("Oddělení 5 (ODD_ID 1)"), std::string::npos) << message;
    EXPECT_NE(message.find("nelze ze serveru načíst"), std::string::npos) << message;
    EXPECT_NE(message.find("porost_skup"), std::string::npos) << "the server's own text: " << message;
    mainTool.Pump();
}

} // namespace
