/*
 * Checks a model that keeps one script per data folder and, while active, answers a request for a
 * child with the model built from that script. Line shapefiles are written to disk, a script
 * creator collects them, a splitter turns the script into the dynamic model, and asking for an
 * index builds that one and drops the one before. Attribute tables are shared through the register
 * of the world's object model under the shapefile's path. The tests follow that register to see
 * when a table leaves and when another holder keeps it.
 */
#include "layers/TDynamicModel.h"

#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"
#include "layers/TModelScriptCreator.h"
#include "outside/interpret/TInterpretLayer.h"
#include "space/TGeometryElementCollection.h"
#include "space/TRegister.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace layerstest;
using kernel::MakeElement;

namespace {

/// A line shapefile "<folder>/<name>.shp" with a table whose NAZEV reads "<name> <record>".
std::string WriteNamedLines(const ImportWorld& world, const std::string& folder, const std::string& name, int count)
{
    // Neither the table nor the shapefile can be written before its folder exists.
    std::filesystem::create_directories(world.File(folder));
    std::vector<Bytes> records;
    std::vector<std::string> names;
    // Counts from 1 as shapefile records do, and fills names and shapes in step, so the n-th table
    // row belongs to the n-th line. Child index 1 therefore reads "roads 2".
    for (int i = 1; i <= count; ++i)
    {
        names.push_back(name + " " + std::to_string(i));
        records.push_back(PolyRecord(i, lumaro::shpPolyLine, {{{0, 0}, {double(i), double(i)}}}));
    }
    // The table has the same base name as the .shp, which is how the two are matched. The returned
    // .shp path also serves the tests as the key into the attribute register.
    world.WriteTextTable(folder + "/" + name + ".dbf", "NAZEV", names);
    return world.WriteShp(folder + "/" + name + ".shp", MainFile(lumaro::shpPolyLine, records));
}

/// The first collection of a built model: the model holds one interpret layer per layer script.
TGeometryElementCollection* FirstCollection(TElement* model)
{
    // A null model gives null here too, so callers need only the one check on the result.
    auto* entity = dynamic_cast<TEntity*>(model);
    if (!entity || entity->ElementsCount() == 0)
        return nullptr;
    auto* layer = dynamic_cast<TInterpretLayer*>(entity->Get(0));
    return layer && layer->ElementsCount() > 0 ? dynamic_cast<TGeometryElementCollection*>(layer->Get(0)) : nullptr;
}

TRegister* AttributeRegister()
{
    // Looked up anew on each call, so no pointer is kept across the switches that change the
    // register.
    return World->GetObjectModel()->FindElementClass<TRegister>();
}

/// A dynamic model over the lines of the two folders A and B, built through the script tools.
kernel::ElementPtr<TDynamicModel> DynamicModelOf(const ImportWorld& world)
{
    auto creator = MakeElement<TModelScriptCreator>();
    // The patterns below are relative to this directory, so it decides where A and B are looked
    // for.
    creator->SetDataDirectory(world.Folder().Path());
    creator->AddLayerItem("LIN=A/*.shp");
    creator->AddLayerItem("LIN=B/*.shp");
    creator->DoIt();
    // Splits the one script by folder: the two items become two children, index 0 for A and index
    // 1 for B.
    auto splitter = MakeElement<TModelScriptToDynamicModel>();
    splitter->SetInput(creator->GetScript());
    splitter->DoIt();
    return kernel::ElementPtr<TDynamicModel>(static_cast<TDynamicModel*>(splitter->GetOutput()));
}

} // namespace

TEST(TDynamicModel, StartsInactiveAtIndexMinusOneAndAnswersItsScripts)
{
    // The class has to be registered before it can be created by name on the next line.
    Lumaro_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TDynamicModel"));
    auto* dynamicModel = dynamic_cast<TDynamicModel*>(created.get());
    ASSERT_NE(dynamicModel, nullptr);
    // -1 stands for no model built yet, which agrees with the null actual model below.
    EXPECT_EQ(GetPropStringByName(dynamicModel, "ActualIndex"), "-1");
    EXPECT_EQ(GetPropStringByName(dynamicModel, "Active"), "False");
    EXPECT_EQ(dynamicModel->GetActualModel(), nullptr);
    // The first call adds a script and the second has to find it, although the folder is written
    // in other case. While inactive, Get(0) gives that same script and builds nothing.
    TModelScript* script = dynamicModel->FindOrAddScript("/data/");
    EXPECT_EQ(dynamicModel->FindOrAddScript("/DATA/"), script);
    EXPECT_EQ(dynamicModel->Get(0), script);
}

TEST(TDynamicModel, BuildsEachIndexOnceAndASwitchReleasesOnlyWhatNoOneElseHolds)
{
    ImportWorld world;
    const std::string roads = WriteNamedLines(world, "A", "roads", 3);
    const std::string paths = WriteNamedLines(world, "B", "paths", 2);

    // The project's "DATA" holds the roads of folder A, read beside the dynamic model.
    auto dataScript = MakeElement<TModelScript>();
    dataScript->AddLayerScript("LIN", roads);
    dataScript->FillWildNames(world.Folder().Path());
    auto builder = MakeElement<TModelByScriptCreator>();
    builder->SetInput(dataScript.get());
    builder->DoIt();
    auto* data = world.Keep(builder->GetOutput());
    TGeometryElementCollection* dataRoads = FirstCollection(data);
    ASSERT_NE(dataRoads, nullptr);
    ASSERT_EQ(dataRoads->ElementsCount(), 3);
    // Index 1 is the second record, "roads 2". DATA keeps this object alive through all the
    // switches below, so it shows whether its table survives them.
    TElement* heldRoad = dataRoads->Get(1);

    auto dynamicModel = DynamicModelOf(world);
    ASSERT_EQ(dynamicModel->ElementsCount(), 2);
    EXPECT_EQ(dynamicModel->Get(0)->GetName(), world.File("A/"));
    dynamicModel->SetActive(true);

    // Asking for a child is what builds it and moves the actual index; there is no separate build
    // call.
    TElement* modelB = dynamicModel->Get(1);
    ASSERT_NE(modelB, nullptr);
    EXPECT_EQ(dynamicModel->Get(1), modelB) << "index 1 asked twice builds once";
    EXPECT_EQ(dynamicModel->GetActualIndex(), 1);
    TGeometryElementCollection* pathLines = FirstCollection(modelB);
    ASSERT_NE(pathLines, nullptr);
    EXPECT_EQ(pathLines->Get(0)->GetPropertyStringByName("NAZEV"), "paths 1");
    ASSERT_NE(AttributeRegister()->GetBlockRegister(paths), nullptr);

    // Asking for the other index frees model B with its lines, so modelB and pathLines must not be
    // used from here on.
    TElement* modelA = dynamicModel->Get(0);
    ASSERT_NE(modelA, nullptr);
    EXPECT_EQ(dynamicModel->GetActualModel(), modelA);
    EXPECT_EQ(AttributeRegister()->GetBlockRegister(paths), nullptr) << "the dropped model's objects left";
    ASSERT_NE(FirstCollection(modelA), nullptr);
    EXPECT_EQ(FirstCollection(modelA)->Get(1)->GetPropertyStringByName("NAZEV"), "roads 2");

    // Switching away from A again: the roads DATA holds keep their slots and their table.
    dynamicModel->Get(1);
    // Model A has just been dropped, yet its table is the same one DATA reads under the same path.
    // Were it removed with the model, heldRoad would lose its attributes.
    ASSERT_NE(AttributeRegister()->GetBlockRegister(roads), nullptr);
    EXPECT_EQ(heldRoad->GetPropertyStringByName("NAZEV"), "roads 2");
    EXPECT_EQ(dataRoads->Get(2)->GetPropertyStringByName("NAZEV"), "roads 3");

    // Inactive, the children are the scripts again; the model is freed with the dynamic model.
    dynamicModel->SetActive(false);
    // Get changes its meaning with the active state, so the type is checked here and the result is
    // not used as a model.
    EXPECT_TRUE(dynamicModel->Get(1)->Is<TModelScript>());
    dynamicModel.reset();
    // The paths had no holder but the dynamic model, so their table goes with it, while the roads
    // still answer on the next line.
    EXPECT_EQ(AttributeRegister()->GetBlockRegister(paths), nullptr);
    EXPECT_EQ(heldRoad->GetPropertyStringByName("NAZEV"), "roads 2");
}
