// A table or code list that the forest data lack is said once for the run, in the protocol, naming what and where;
// reading a whole unit never shows a box per element.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

/// Reads every published property of the element and of everything below it, each element once.
void ReadEveryProperty(TElement* element, std::set<TElement*>& seen)
{
    if (!element || !seen.insert(element).second)
        return;
    for (int i = 0; i < GetPropCount(element); ++i)
        (void)GetPropString(element, i);
    if (auto* entity = dynamic_cast<TEntity*>(element))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            ReadEveryProperty(entity->Get(i), seen);
}

/**
 * The demo root's forest data written afresh, the data sources' services reading the code lists of that root,
 * while the running program's folder (the root) is an empty one: a tool that runs the libraries outside the root.
 */
class QuietMissingTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        forest::ZapomenOznameniChybejicichDat();
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        demodata::WriteDemoForest(root);
        m_previousServices = forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>(root));
        std::filesystem::create_directories(folder / "jinde");
        m_previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = folder / "jinde/";
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        kernel::RootDirectory = m_previousRoot;
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        forestplan::RozvinoutMZD() = false;
        forest::ZapomenOznameniChybejicichDat();
    }

    kernel::ElementPtr<TLesniCelek> OpenDemoUnit()
    {
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory(root + "/" + demodata::kRur98Folder);
        tool->DoIt();
        return kernel::ElementPtr<TLesniCelek>(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    }

    /// The protocol lines so far, each with how many times it came.
    std::map<std::string, int> ProtocolLines()
    {
        mainTool.Pump();
        std::map<std::string, int> lines;
        for (const std::string& line : mainTool->Protocol())
            ++lines[line];
        return lines;
    }

    testsupport::TempFolder folder;
    const std::string root = folder / "koren";
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::string m_previousRoot;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

TEST_F(QuietMissingTables, TheDecisionTypesComeFromTheCodeListsTheSourcesWereGiven)
{
    auto unit = OpenDemoUnit();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetCiselMevra()->GetTypRozhodnuti()->ElementsCount(), 4);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
    for (const auto& [line, count] : ProtocolLines())
        EXPECT_EQ(line.find("CisDokum.DB"), std::string::npos) << line;
}

TEST_F(QuietMissingTables, AMissingDecisionTableIsSaidOnceNamingWhereItWasLookedFor)
{
    std::filesystem::remove(forest::Zdroje().AdresarCiselniku() + "/CisDokum.DB");
    for (int i = 0; i < 3; ++i)
    {
        auto unit = OpenDemoUnit();
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetCiselMevra()->GetTypRozhodnuti()->ElementsCount(), 0);
    }
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{}) << "no box";
    int said = 0;
    for (const auto& [line, count] : ProtocolLines())
        if (line.find("CisDokum.DB") != std::string::npos)
        {
            ++said;
            EXPECT_EQ(count, 1) << line;
            EXPECT_NE(line.find(forest::Zdroje().AdresarCiselniku()), std::string::npos) << line;
        }
    EXPECT_EQ(said, 1);
}

TEST_F(QuietMissingTables, ReadingEveryPropertyOfTheDemoUnitTwiceShowsNoBox)
{
    auto unit = OpenDemoUnit();
    ASSERT_TRUE(unit);
    std::set<TElement*> seen;
    ReadEveryProperty(unit->GetLHC(), seen);
    // Two more compartments: whatever is missing was said with the first.
    for (int i = 0; i < 2; ++i)
    {
        unit->NactiDalsiOddeleni(false);
        seen.clear();
        ReadEveryProperty(unit->GetLHC()->GetOddeleni(), seen);
    }
    // The demo's plan folder lacks the Kalvo tables and the export item list of its ini file: each said once, in the
    // protocol, also when the unit is opened again; the ini file is named as it is on this system.
    const std::string plan = unit->GetPHSNazev();
    unit.reset();
    ASSERT_TRUE(OpenDemoUnit()->GetSeznamExportStandard());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{}) << "no box";
    const std::string ini = "Chybí soubor \"" +
                            (std::filesystem::path(forest::CestaNaDisku(plan)) / "PHS.INI").string() +
                            "\" nebo v něm sekce \"PolozkyStandardu_ExportDoStandardu\".";
    EXPECT_EQ(ini.find('\\'), std::string::npos) << ini;
    EXPECT_EQ(ProtocolLines()[ini], 1) << ini;
    for (const auto& [line, count] : ProtocolLines())
        EXPECT_EQ(count, 1) << "said once per run: " << line;
}

} // namespace
