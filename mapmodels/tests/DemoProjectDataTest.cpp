/*
 * Guards the demo project stored in the source tree: its files must equal what the generator
 * writes, its models must lie where the generator's constants put them, and its parcel table must
 * differ from the model in known places. The fixture loads the data file anew for each test, so
 * parcels changed by the synchronisation in one test do not reach another. In that test comparing
 * has to come before writing, because writing removes the differences that the comparison reports.
 */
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
#include "shell/ShellPackage.h"
#include "space/TAreaElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/demo/DemoMapData.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace demo_project_data {

namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kDemoProject = std::string(QUORDA_SOURCE_DIR) + "/demo/Projekty/Demo/";

// Binary mode keeps line ends untranslated, which a comparison byte for byte needs. A file that
// cannot be opened reads as an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A dBASE table's bytes without the date of its last update (header bytes 1-3), which a writer stamps with the
/// day it runs.
std::string TableBytesWithoutDate(const std::string& path)
{
    std::string bytes = Bytes(path);
    // The three date bytes are overwritten, not removed, so the length and all later offsets stay
    // comparable. Shorter content has no complete date and is returned as read; on an empty
    // string, replace at position 1 would throw.
    if (bytes.size() >= 4)
        bytes.replace(1, 3, 3, '\0');
    return bytes;
}

// Looks through direct children only, in their order, and gives null if none is of the class. The
// element still belongs to the data.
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
        // The packages are initialised before the load, which has to create elements of their
        // classes.
        Shell_Initialize();
        MapModels_Initialize();
        Persistence_Initialize();
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(kDemoProject + "Demo.mev");
        loader->DoIt();
        // The data is held by the fixture because the loader is gone when SetUp returns. Output of
        // another class becomes null here, and the fatal assertion then keeps the test body from
        // running.
        data.reset(dynamic_cast<TRectEntity*>(loader->GetOutput()));
        ASSERT_NE(data, nullptr);
    }

    // Declared before the data, so it outlives it when the fixture is torn down.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TRectEntity> data;
};

} // namespace

// The data file is compared whole, so anything in it that varied from run to run would fail here.
// Only the table has bytes masked, for its date.
TEST_F(DemoProjectData, TheShippedFilesAreWhatTheGeneratorWrites)
{
    testsupport::TempFolder folder;
    kernel::ElementPtr<TRectEntity> made(demodata::MakeDemoData());
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(made.get());
    saver->SetFileName(folder.Path() + "/Demo.mev");
    saver->DoIt();
    demodata::WriteDemoParcelTable(folder.Path());
    EXPECT_EQ(Bytes(folder.Path() + "/Demo.mev"), Bytes(kDemoProject + "Demo.mev"))
        << "run make_demo_data demo/Projekty/Demo after changing the generator";
    EXPECT_EQ(TableBytesWithoutDate(folder.Path() + "/Parcely.DBF"),
              TableBytesWithoutDate(kDemoProject + "Parcely.DBF"));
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
    // The parcels start 125 west and south of the forest, and they, not the forest, set the extent
    // of the whole data.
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
    auto* outline = dynamic_cast<TAreaElement*>(group->GetGeometry());
    ASSERT_NE(outline, nullptr);
    // Compared with a tolerance because the area is computed from large map coordinates, where
    // rounding shows.
    EXPECT_NEAR(outline->GetArea(), 30000, 1e-6);

    // Parcel 109 is split: its east part lies right of the parcel's middle.
    auto parcelSelector = kernel::MakeElement<TParcelModelSelector>();
    parcelSelector->SetParcelModel(parcels);
    // The parcels are laid out in steps of 250. Three steps and 200 more reach the fourth column,
    // past its middle at 125, so the point falls in the east part. One step and 100 more upwards
    // is the second row.
    parcelSelector->SetX(demodata::kForestMinX - 125 + 3 * 250 + 200);
    parcelSelector->SetY(demodata::kForestMinY - 125 + 250 + 100);
    parcelSelector->DoIt();
    ASSERT_NE(parcelSelector->GetActualParcela(), nullptr);
    EXPECT_EQ(parcelSelector->GetActualParcela()->GetCislo(), 109);
    EXPECT_EQ(parcelSelector->GetActualParcela()->ElementsCount(), 2);
    ASSERT_NE(parcelSelector->GetActualParCast(), nullptr);
    EXPECT_EQ(parcelSelector->GetActualParCast()->GetVlastnik(), "1") << "forest land of the municipality";
}

// The same rows and options serve both passes; only the compare flag changes between them.
TEST_F(DemoProjectData, TheParcelTableComparedThenWrittenReportsItsDifferencesAndChangesThem)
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
    // Each changed parcel has a heading with cadastral area and parcel number, followed by a line
    // for each differing field. The value after "P DB" is the table's and the one after "RYX" the
    // model's: for parcel 105, LV is 10001 in the table and 10002 in the model. Parcel 121 has a
    // row but no parcel in the model. Order, leading spaces and the decimal comma all count, as
    // the lines are compared exactly.
    const std::vector<std::string> differences = {
        " Vlastnosti: 600016,105/0",   "   LV: P DB 10001 RYX 10002", "   Kultura: P DB 10 RYX 2",
        " Vlastnosti: 600016,107/0",   "   Vymera: P DB 6,3125 RYX 6,25", " chybí v RYXu: 600016,121/0",
    };
    std::vector<std::string> expected = {"Synchronizace parcel s tabulkou: Parcely.DBF", "START****"};
    expected.insert(expected.end(), differences.begin(), differences.end());
    expected.insert(expected.end(), {"    ****", "END ****", "konec Synchronizace parcel"});
    mapmodels_tests::RecordingSink compared;
    EXPECT_EQ(mapmodels::sync::SynchronizeParcels(*parcels, First<Tgis_Majitele>(*data), rows, options, compared),
              std::nullopt);
    EXPECT_EQ(compared.lines, expected);
    Tgis_Katastr* area = parcels->FindKatastr(600016);
    ASSERT_NE(area, nullptr);
    // Number 105 and 0 are the "105/0" of the expected heading, and 600016 above is its area.
    Tgis_Parcela* field = area->FindParcela(105, 0, -1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetLV(), 10002) << "comparing writes nothing";

    options.compare = false;
    mapmodels_tests::RecordingSink written;
    EXPECT_EQ(mapmodels::sync::SynchronizeParcels(*parcels, First<Tgis_Majitele>(*data), rows, options, written),
              std::nullopt);
    // The pointer taken before the writing pass is used again: the parcel is changed in place, not
    // replaced. LV, Kultura and Vymera now hold the table's values from the expected lines.
    EXPECT_EQ(field->GetLV(), 10001);
    EXPECT_EQ(field->GetKultura(), 10);
    EXPECT_DOUBLE_EQ(area->FindParcela(107, 0, -1)->GetVymera(), 6.3125);
}

} // namespace demo_project_data
