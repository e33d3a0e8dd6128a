// The demo root's FST folder holds the demo forest unit as its Rur98 set holds it: both opened as the program opens
// them and written as the forest-plan XML give the same stands, storeys, species, proposals, damage and owners'
// names, but for what the exchange files have no place for.
#include "app/AllPackages.h"

#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/PathHelpers.h"
#include "persistence/TDTDModel.h"
#include "testsupport/shell/StartScene.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

/** The generator's demo data written afresh into a temporary root, which the program then runs from. */
class DemoFstData : public ::testing::Test
{
protected:
    DemoFstData() { app::InitializeAllPackages(); }

    /// The unit of a folder of the root as the window's Data menu opens it, written as XML; the XML's text.
    std::string UnitAsXml(const std::string& source, const std::string& xml)
    {
        const std::string previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = made + "/";
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory(made + "/" + source);
        tool->DoIt();
        kernel::ElementPtr<TLesniCelek> unit(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
        std::string text;
        if (unit)
        {
            auto writer = kernel::MakeElement<TExportLHCtoXML>();
            writer->SetFileName(folder / xml);
            writer->GetDTD()->SetTemplateDTDFileName(std::string(QUORDA_SOURCE_DIR) + "/demo/ForestPlan.dtd");
            writer->SetISLH_version("2.0");
            writer->SetLesniCelek(unit.get());
            writer->SetRUR(true);
            writer->DoIt();
            EXPECT_EQ(writer->GetError(), 0) << source;
            text = Bytes(folder / xml);
        }
        kernel::RootDirectory = previousRoot;
        return text;
    }

    testsupport::TempFolder folder;
    const std::string made = folder / "koren";
    demodata::DemoForest forest = demodata::WriteDemoForest(made);
    starttest::ScopedEnvironment config{"XDG_CONFIG_HOME", folder / "nastaveni"};
    starttest::ScopedEnvironment data{"XDG_DATA_HOME", folder / "data"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;
};

TEST_F(DemoFstData, TheFstFolderGivesTheRur98UnitsXmlButWhatTheFilesHaveNoPlaceFor)
{
    const std::string tables = testsupport::WhatFstFilesCarry(UnitAsXml(demodata::kRur98Folder, "rur98.xml"));
    const std::string fst = testsupport::WhatFstFilesCarry(UnitAsXml(demodata::kFstFolder, "fst.xml"));
    ASSERT_FALSE(tables.empty());
    EXPECT_EQ(Count(fst, "<ODD "), forest.compartments);
    EXPECT_EQ(Count(fst, "<PSK "), forest.standGroups);
    EXPECT_EQ(Count(fst, "<DRV "), forest.rows.at("DREVINA"));
    const std::size_t differ =
        std::mismatch(tables.begin(), tables.end(), fst.begin(), fst.end()).first - tables.begin();
    EXPECT_TRUE(fst == tables) << "first difference:\n"
                               << tables.substr(differ < 200 ? 0 : differ - 200, 400) << "\n--- from FST ---\n"
                               << fst.substr(differ < 200 ? 0 : differ - 200, 400);
    // What the demo's FST unit used to write for every stand: an owner looked up in no code list, category 10.
    EXPECT_EQ(fst.find("*zz1*"), std::string::npos);
    EXPECT_EQ(Count(fst, "KATEGORIE=\"10\""), 0);
    EXPECT_EQ(Count(fst, "<KAT "), forest.rows.at("PREKRYV"));
    EXPECT_EQ(Count(fst, "<POS "), forest.rows.at("POSKOZ"));
}

} // namespace
