// The demo root's forest data: the Rur98 set of the demo forest unit, the program's code lists, the unit's stand
// map and the forest-plan DTD are what the generator writes, and the program opens the unit from them as a
// forester would, without a message.
#include "app/AllPackages.h"

#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/codelists/SiteClass.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/model/TOddeleni.h"
#include "kernel/PathHelpers.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/shell/StartScene.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/demo/DemoCadastre.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/demo/DemoKindTable.h"
#include "testsupport/demo/DemoRaster.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kDemoRoot = std::string(QUORDA_SOURCE_DIR) + "/demo";

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What a file holds for the comparison with the generator's: a Paradox table as pxlib reads it (its header
/// carries times of its own making), a dBase table without the date of its last update, anything else its bytes;
/// a Paradox index is checked as its table's.
std::string Content(const std::string& path)
{
    const std::string extension = fs::path(path).extension().string();
    if (extension == ".DB" || extension == ".db")
    {
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(path);
        std::string text = view.opened ? "" : "unreadable\n";
        for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
            text += view.fieldNames[i] + ":" + std::to_string(int(view.fieldTypes[i])) + ":" +
                    std::to_string(view.fieldLengths[i]) + "\n";
        for (const std::vector<std::string>& record : view.records)
            for (const std::string& value : record)
                text += value + "|";
        return text;
    }
    if (extension == ".PX" || extension == ".px")
        return {};
    std::string bytes = Bytes(path);
    if (extension == ".dbf" && bytes.size() >= 4)
        bytes.replace(1, 3, 3, '\0');
    return bytes;
}

/** The generator's data written afresh into a temporary root. */
class DemoProjectData : public ::testing::Test
{
protected:
    DemoProjectData()
    {
        app::InitializeAllPackages();
        // The kind catalogue shares the code list folder with the forest unit's lists, as in make_demo_data.
        demodata::WriteDemoKindTable(made + "/CISELNIK");
    }

    testsupport::TempFolder folder;
    const std::string made = folder / "koren";
    demodata::DemoForest forest = demodata::WriteDemoForest(made);
};

} // namespace

TEST_F(DemoProjectData, TheRootsForestDataAreWhatTheGeneratorWrites)
{
    const std::vector<std::string> files = demodata::DemoForestFiles(made);
    EXPECT_EQ(demodata::DemoForestFiles(kDemoRoot), files)
        << "run make_demo_data demo after changing the generator";
    for (const std::string& file : files)
        EXPECT_TRUE(Content(made + "/" + file) == Content(kDemoRoot + "/" + file)) << file;
    EXPECT_EQ(forest.compartments, 30);
    EXPECT_EQ(forest.standGroups, 300);
    EXPECT_EQ(forest.rows.at("POROST"), 300);
    EXPECT_EQ(forest.rows.at("DILEC"), 60);
}

TEST_F(DemoProjectData, TheBackgroundRasterAndItsWorldFileAreWhatTheGeneratorWrites)
{
    demodata::WriteDemoRaster(made);
    for (const char* file : {"Podklad.tif", "Podklad.tfw"})
    {
        const std::string name = std::string(demodata::kRasterFolder) + "/" + file;
        EXPECT_EQ(Bytes(made + "/" + name), Bytes(kDemoRoot + "/" + name)) << name;
    }
}

TEST_F(DemoProjectData, TheLandRegisterOfTheCadastralAreaIsWhatTheGeneratorWrites)
{
    EXPECT_TRUE(Bytes(kDemoRoot + "/" + demodata::kCadastreFile) == demodata::DemoCadastreVfk())
        << "run make_demo_data demo after changing the generator";
}

TEST_F(DemoProjectData, TheShippedKindCatalogueHoldsTheRoadKindsInPairsAsGdalReadsIt)
{
    // Its content against the generator's is checked with the other code lists.
    const std::string name = "CISELNIK/znacky.dbf";
    ASSERT_TRUE(fs::exists(kDemoRoot + "/" + name)) << "run make_demo_data demo after changing the generator";
    if (testsupport::CommandOutput("command -v ogrinfo").empty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    // The road dialog pairs its two lists by position: axis 21 with edge 22, forest road 23 with edge 24.
    const std::string lines = testsupport::CommandOutput(
        "ogrinfo -ro -q -dialect SQLite -sql \"SELECT group_concat(KOD_OBJEKT) AS K FROM znacky WHERE "
        "TYP_OBJEKT = 'L'\" '" +
        kDemoRoot + "/" + name + "'");
    EXPECT_NE(lines.find("K (String) = 0,21,22,23,24"), std::string::npos) << lines;
}

TEST_F(DemoProjectData, TheUnitOpensFromItsRur98FolderWithTheRootsCodeListsAndSavesBackWithoutAMessage)
{
    starttest::ScopedEnvironment config("XDG_CONFIG_HOME", folder / "nastaveni");
    starttest::ScopedEnvironment data("XDG_DATA_HOME", folder / "data");
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = made + "/";
    auto tool = kernel::MakeElement<TCreateLesniCelek>();
    tool->SetDirectory(made + "/" + demodata::kRur98Folder);
    tool->DoIt();
    kernel::ElementPtr<TLesniCelek> unit(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    kernel::RootDirectory = previousRoot;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{}) << "no box, also none about CisDokum.DB";
    EXPECT_EQ(unit->GetZdroj(), TLesniCelek::kRur98);
    EXPECT_EQ(std::to_string(unit->GetLHC()->GetLHC_KOD()), forest.lhcKod);
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 30u);
    ASSERT_NE(unit->GetLHC()->AktualniOddeleniVzdy(), nullptr);
    EXPECT_EQ(unit->GetLHC()->AktualniOddeleniVzdy()->GetODD(), 1);
    EXPECT_EQ(unit->GetCiselMevra()->GetTypRozhodnuti()->ElementsCount(), 4) << "the decision types of CisDokum.DB";
    // The growth table the species' increments are read from, as the unit's code lists hold it.
    platform::db::Table* growth = unit->GetCiselnik()->GetTable("Tb_RustTab");
    ASSERT_NE(growth, nullptr);
    const forest::BeznyPrirustek increment = forest::NactiBeznyPrirustek(growth, "SM", 50, 2, 100, false);
    EXPECT_GT(increment.bezny, 0);
    // Saved back into its own set, the compartment's species rows are written without a message.
    auto* source = dynamic_cast<forest_sources::Rur98Source*>(unit->ZdrojDruhu(TLesniCelek::kRur98));
    ASSERT_NE(source, nullptr);
    forest_sources::UlozOddeleni_DB98(*unit->GetLHC()->AktualniOddeleniVzdy(), source->Modul());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
}

TEST_F(DemoProjectData, TheSpeciesListHoldsTheNationalSpeciesCodes)
{
    const dbtest::PxlibView species = dbtest::ReadWithPxlib(made + "/" + demodata::kCodeListFolder + "/CIS_DREV.DB");
    ASSERT_TRUE(species.opened) << species.warnings;
    std::vector<std::string> codes;
    for (const std::vector<std::string>& record : species.records)
        codes.push_back(record.at(0));
    for (const char* code : {"SM", "JD", "BO", "MD", "DB", "BK", "BR", "LP"})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    const dbtest::PxlibView growth = dbtest::ReadWithPxlib(made + "/" + demodata::kCodeListFolder + "/RustTab.DB",
                                                           made + "/" + demodata::kCodeListFolder + "/RustTab.PX");
    EXPECT_TRUE(growth.indexAccepted) << "the growth table is keyed";
    EXPECT_GT(growth.recordCount, 0);
}

TEST_F(DemoProjectData, TheStandMapHasALabelPointPerStandGroupAndTheBorderLines)
{
    if (testsupport::CommandOutput("command -v ogrinfo").empty())
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    const auto featureCount = [this](const char* file) {
        const std::string info = testsupport::CommandOutput("ogrinfo -ro -so -al '" + made + "/" + file + "'");
        const std::size_t at = info.find("Feature Count: ");
        return at == std::string::npos ? -1 : std::stoi(info.substr(at + 15));
    };
    EXPECT_EQ(featureCount(demodata::kStandPointsFile), 300);
    EXPECT_EQ(featureCount(demodata::kStandLinesFile), forest.mapLines);
    // Each label point carries the keys of its stand group, and no two points the same keys.
    const std::string points = testsupport::CommandOutput(
        "ogrinfo -ro -q -dialect SQLite -sql \"SELECT COUNT(DISTINCT ODD || DIL || POR || '-' || PSK) AS N FROM "
        "Porosty_body\" '" +
        made + "/" + demodata::kStandPointsFile + "'");
    EXPECT_NE(points.find("N (Integer) = 300"), std::string::npos) << points;
}
