// A save into a Rur98 set whose species cannot be written, because the program's growth table RustTab.DB has no
// primary index (RustTab.PX missing): the conversion, the XML import and the data-entry save each fail whole, every
// time, leave the target set byte for byte as it was and name the table and the code list in Czech.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/StandEntryWindow.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TOvr98.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "platform/db/FieldDef.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Every file under a folder with its bytes.
std::map<std::string, std::string> Files(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return files;
}

/// The records of every Paradox table of the set's data and PHS folders as pxlib reads them.
std::map<std::string, std::vector<std::vector<std::string>>> PxlibRecords(const testsupport::Rur98SetBuilder& set)
{
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const std::string& folder : {set.Data(), set.Phs()})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".DB")
            {
                const dbtest::PxlibView view = dbtest::ReadWithPxlib(entry.path().string());
                EXPECT_TRUE(view.opened) << entry.path();
                tables[entry.path().string()] = view.records;
            }
    return tables;
}

/**
 * A target set holding a generated unit of two compartments, a source set with another generated unit, and the
 * program folder of the source as the program's: its CISELNIK holds RustTab.DB without its key and so without
 * RustTab.PX. The configuration and per-user data in folders of the test's own.
 */
class SpeciesSaveFails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        kernel::InstallElementDispatcher(application.Queue());
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        auto recording = std::make_unique<testsupport::RecordingForestDialogs>();
        dialogs = recording.get();
        m_previousDialogs = forest::InstallDialogs(std::move(recording));
        m_previousServices =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(source.Program()));
        m_previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = source.Program();
        forest::ObnovPrepinace();

        testsupport::Rur98UnitSize size;
        size.stands = 2;
        size.groupsPerStand = 1;
        size.storeysPerGroup = 1;
        size.speciesPerStorey = 2;
        size.textLength = 10;
        testsupport::GenerateRur98Unit(source, size);
        source.Write();
        // The program's growth table made again without its key, which takes its RustTab.PX away.
        using platform::db::FieldType;
        testsupport::MakeParadoxTable(source.Ciselnik() + "/RustTab.DB",
                                      {{"DREVINA", FieldType::ftString, 3},
                                       {"BONITA", FieldType::ftInteger},
                                       {"VEK_OD", FieldType::ftInteger},
                                       {"VEK_DO", FieldType::ftInteger},
                                       {"BEZNPRIR", FieldType::ftFloat}},
                                      {{{"DREVINA", "SM"}, {"BONITA", "30"}, {"VEK_OD", "40"}, {"VEK_DO", "100"}}});
        size.seed = 71;
        testsupport::GenerateRur98Unit(target, size);
        target.Write();
        ASSERT_TRUE(fs::exists(source.Ciselnik() + "/RustTab.DB"));
        ASSERT_FALSE(fs::exists(source.Ciselnik() + "/RustTab.PX"));
        {
            // The program's first opening of a set brings its tables up to date where it lies; the saves are
            // measured against the set as that opening leaves it.
            forest_sources::TOvr98 module(target.Umisteni());
            module.FormCreate();
        }
        before = Files(target.Data() + "/..");
        beforePxlib = PxlibRecords(target);
        notifier->Clear();
    }
    void TearDown() override
    {
        application.Queue().ProcessMessages();
        mainTool.Pump();
        kernel::RootDirectory = m_previousRoot;
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        forestplan::RozvinoutMZD() = false;
    }

    /// The target set as it was before the test: every file's bytes, and every table's records for pxlib.
    void ExpectTargetAsItWas()
    {
        EXPECT_TRUE(Files(target.Data() + "/..") == before) << "a file of the target set changed";
        EXPECT_EQ(PxlibRecords(target), beforePxlib);
    }

    /// The last message names the species table, the growth table and its code-list folder, in Czech.
    void ExpectMessageNamesTheTables()
    {
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().back();
        EXPECT_NE(message.find("tabulky DREVINA"), std::string::npos) << message;
        EXPECT_NE(message.find("Číselník RustTab.DB v adresáři \"" + source.Ciselnik() + "\""), std::string::npos)
            << message;
        EXPECT_NE(message.find("RustTab.PX"), std::string::npos) << message;
        EXPECT_NE(message.find("Sada zůstala beze změny."), std::string::npos) << message;
        EXPECT_EQ(message.find("does not match"), std::string::npos) << "no words of the engine: " << message;
    }

    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder source{folder / "zdroj"};
    testsupport::Rur98SetBuilder target{folder / "cil"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::RecordingForestDialogs* dialogs = nullptr;
    std::map<std::string, std::string> before;
    std::map<std::string, std::vector<std::vector<std::string>>> beforePxlib;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
    std::string m_previousRoot;
};

TEST_F(SpeciesSaveFails, TheConversionFailsWholeEveryTime)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first conversion" : "second conversion");
        notifier->Clear();
        auto tool = kernel::MakeElement<::TConvertLesniCelek>();
        tool->SetRURDirectory(source.Data());
        tool->SetRUROutputDirectory(target.Data());
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 1);
        ExpectMessageNamesTheTables();
        ExpectTargetAsItWas();
    }
}

TEST_F(SpeciesSaveFails, TheXmlImportFailsWholeEveryTime)
{
    // Species with a stock: their current increment is read from the growth table when they are saved.
    const std::string xml = folder / "celek.xml";
    std::ofstream(xml, std::ios::binary)
        << "<DATAISLH><LHC LHC_KOD=\"7\" LHC_NAZ=\"Les\"><ODD ODD=\"1\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\">"
           "<ETZ ETAZ=\"1\" VEK=\"40\"><DRV DR_ZKR=\"SM\" ZAST=\"100\" BON_A=\"28\" DR_ZAS_HA=\"200\" DR_ZAS_CEL=\"120\"/></ETZ></PSK></POR></DIL></ODD>"
           "<ODD ODD=\"2\"><DIL DIL=\"a\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\" VEK=\"60\">"
           "<DRV DR_ZKR=\"BK\" ZAST=\"100\" BON_A=\"26\" DR_ZAS_HA=\"300\" DR_ZAS_CEL=\"90\"/></ETZ></PSK></POR></DIL></ODD></LHC></DATAISLH>";
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first import" : "second import");
        notifier->Clear();
        auto model = kernel::MakeElement<Tgis_ForestModel>();
        auto layers = kernel::MakeElement<TOwnerEntity>();
        auto reader = kernel::MakeElement<::TLHC_XMLLoader>();
        reader->SetProgramFolder(source.Program());
        reader->SetLHCModel(model.get());
        reader->SetLayers(layers.get());
        // The user agrees to empty the set: that happens in the save's copies, which the failure drops.
        dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
        reader->SetPripravLesniCelekZAdresare(target.Data());
        ASSERT_NE(reader->GetLesniCelek(), nullptr) << ::testing::PrintToString(notifier->Texts());
        reader->SetFileName(xml);
        reader->DoIt();
        reader->SetUkonciLesniCelek(true);
        EXPECT_EQ(reader->GetError(), 1);
        ExpectMessageNamesTheTables();
        reader.reset();
        ExpectTargetAsItWas();
    }
}

TEST_F(SpeciesSaveFails, TheDataEntrySaveFailsWholeEveryTime)
{
    kernel::ElementPtr<TLesniCelek> unit(kernel::MakeElement<TLesniCelek>());
    unit->UrciZdroj(false, target.Data());
    unit->NactiCelek();
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kRur98);
    before = Files(target.Data() + "/..");
    beforePxlib = PxlibRecords(target);
    {
        forest_forms::StandEntryWindow window(*unit);
        for (int run = 0; run < 2; ++run)
        {
            SCOPED_TRACE(run == 0 ? "first save" : "second save");
            notifier->Clear();
            EXPECT_FALSE(window.Uloz());
            ExpectMessageNamesTheTables();
            EXPECT_EQ(window.Stav(), notifier->Texts().back()) << "the window's status line says it too";
            ExpectTargetAsItWas();
        }
        window.close();
    }
    unit.reset();
}

} // namespace
