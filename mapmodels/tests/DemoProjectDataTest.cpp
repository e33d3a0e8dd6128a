#include "ModelStreamSupport.h"
#include "TableSyncSupport.h"

#include "kernel/TElement.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ParcelTableSync.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/TempFolder.h"
#include "testsupport/demo/DemoMapData.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace demo_project_data {

namespace {

const std::string kDemoProject = std::string(QUORDA_SOURCE_DIR) + "/demo/Projekty/Demo/";

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class T> T* First(TEntity& data)
{
    for (int i = 0; i < data.ElementsCount(); ++i)
        if (auto* found = dynamic_cast<T*>(data.Get(i)))
            return found;
    return nullptr;
}

/** The demo project's data file read back, as the program opens it. */
class DemoProjectData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapModels_Initialize();
        Persistence_Initialize();
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(kDemoProject + "Demo.mev");
        loader->DoIt();
        data.reset(dynamic_cast<TRectEntity*>(loader->GetOutput()));
        ASSERT_NE(data, nullptr);
    }

    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TRectEntity> data;
};

} // namespace

TEST_F(DemoProjectData, TheShippedFilesAreWhatTheGeneratorWrites)
{
    testsupport::TempFolder folder;
    kernel::ElementPtr<TRectEntity> made(demodata::MakeDemoData());
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(made.get());
    saver->SetFileName(folder.Path() + "/Demo.mev");
    saver->DoIt();
    demodata::WriteDemoParcelTable(folder.Path());
    EXPECT_EQ(mapmodels_tests::FirstDifference(mapmodels_tests::Dump(made.get()), mapmodels_tests::Dump(data.get())),
              "");
    EXPECT_EQ(Bytes(folder.Path() + "/Demo.mev"), Bytes(kDemoProject + "Demo.mev"))
        << "run make_demo_data demo/Projekty/Demo after changing the generator";
    EXPECT_EQ(Bytes(folder.Path() + "/Parcely.DBF"), Bytes(kDemoProject + "Parcely.DBF"));
}

TEST_F(DemoProjectData, TheModelsLieInSJtskAndTheSelectorsFindTheirUnits)
{
    EXPECT_NE(data->FindElementName("Version"), nullptr);
    // The map window enters rectangle entities only and fits its view to the extent of "DATA".
    auto* stands = dynamic_cast<TRectEntity*>(data->FindElementName("Porosty"));
    auto* parts = dynamic_cast<TRectEntity*>(data->FindElementName("Parcely"));
    ASSERT_NE(stands, nullptr);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(stands->ElementsCount(), 18);
    EXPECT_EQ(parts->ElementsCount(), 21);
    EXPECT_DOUBLE_EQ(data->GetRect()->GetMinX(), demodata::kForestMinX - 125);
    EXPECT_DOUBLE_EQ(data->GetRect()->GetMaxY(), demodata::kForestMinY - 125 + 1000);
    auto* forest = First<Tgis_ForestModel>(*data);
    auto* parcels = First<Tgis_ParcelModel>(*data);
    ASSERT_NE(forest, nullptr);
    ASSERT_NE(parcels, nullptr);
    const TRectangle* box = forest->GetRect();
    EXPECT_DOUBLE_EQ(box->GetMinX(), demodata::kForestMinX);
    EXPECT_DOUBLE_EQ(box->GetMinY(), demodata::kForestMinY);
    EXPECT_DOUBLE_EQ(box->GetMaxX(), demodata::kForestMinX + demodata::kForestWidth);
    EXPECT_DOUBLE_EQ(box->GetMaxY(), demodata::kForestMinY + demodata::kForestHeight);
    EXPECT_LT(parcels->GetRect()->GetMinX(), box->GetMinX()) << "the parcels reach beyond the forest";
    EXPECT_GT(parcels->GetRect()->GetMaxY(), box->GetMaxY());

    // Stand group 2/B/1/3: compartment 2 is the middle column, "B" its south half, group 3 its east strip.
    auto forestSelector = kernel::MakeElement<TForestModelSelector>();
    forestSelector->SetForestModel(forest);
    forestSelector->SetFrameClassName("Tgis_PorostniSkupina");
    forestSelector->SetX(demodata::kForestMinX + 550);
    forestSelector->SetY(demodata::kForestMinY + 150);
    forestSelector->DoIt();
    auto* group = dynamic_cast<Tgis_PorostniSkupina*>(forestSelector->GetActualFrame());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "3");
    EXPECT_EQ(group->Get_Oddeleni()->GetCislo(), 2);
    EXPECT_EQ(group->Get_Dilec()->GetName(), "B");
    EXPECT_NEAR(group->GetGeometry()->GetArea(), 30000, 1e-6);

    // Parcel 109 is split: its east part lies right of the parcel's middle.
    auto parcelSelector = kernel::MakeElement<TParcelModelSelector>();
    parcelSelector->SetParcelModel(parcels);
    parcelSelector->SetX(demodata::kForestMinX - 125 + 3 * 250 + 200);
    parcelSelector->SetY(demodata::kForestMinY - 125 + 250 + 100);
    parcelSelector->DoIt();
    ASSERT_NE(parcelSelector->GetActualParcela(), nullptr);
    EXPECT_EQ(parcelSelector->GetActualParcela()->GetCislo(), 109);
    EXPECT_EQ(parcelSelector->GetActualParcela()->ElementsCount(), 2);
}

TEST_F(DemoProjectData, TheParcelTableComparedWithTheModelReportsItsDifferences)
{
    auto* parcels = First<Tgis_ParcelModel>(*data);
    ASSERT_NE(parcels, nullptr);
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(kDemoProject + "Parcely.DBF"));
    EXPECT_EQ(rows.RecordCount(), 21);
    mapmodels::sync::ParcelSyncOptions options;
    options.tableName = "Parcely.DBF";
    options.compare = true;
    options.katastr = "KU_KOD";
    options.parcis = "PARCIS";
    options.parpod = "PARPOD";
    options.vymera = "VYMERA";
    options.kultura = "KULTURA";
    options.lv = "LV";
    mapmodels_tests::RecordingSink sink;
    EXPECT_EQ(mapmodels::sync::SynchronizeParcels(*parcels, First<Tgis_Majitele>(*data), rows, options, sink),
              std::nullopt);
    std::string protocol;
    for (const std::string& line : sink.lines)
        protocol += line + "\n";
    for (const char* expected : {"105", "107", "121"})
        EXPECT_NE(protocol.find(expected), std::string::npos) << expected << " in\n" << protocol;
    EXPECT_EQ(protocol.find("103"), std::string::npos) << protocol;
}

} // namespace demo_project_data
