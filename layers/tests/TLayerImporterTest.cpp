// The one road of the layer import, as the menu's script and the main tool's command take it: the dialog's lines
// read into a project's data.
#include "layers/TLayerImporter.h"

#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/KernelSwitches.h"
#include "kernel/TStringListElement.h"
#include "kernel/TTypeElement.h"
#include "outside/interpret/TInterpretLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace layerstest;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// The dialog's lines: a line layer of one road, then a point layer whose path names nothing.
kernel::ElementPtr<TStringListElement> RoadAndNothing(const ImportWorld& world)
{
    // Only the first of the two named files is written, so one layer has something to read and the
    // other has nothing. The polyline has one part, from (0, 0) to (5, 5), and counts as one
    // object.
    world.WriteShp("roads.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {{{0, 0}, {5, 5}}})}));
    auto lines = MakeElement<TStringListElement>();
    lines->AddNameIsValue("LIN=roads.shp");
    lines->AddNameIsValue("PNT=nothing.blk");
    return lines;
}

/// The first object of a layer's first collection.
TElement* FirstObject(TElement* layer)
{
    // Each step falls back to null: a layer that is no entity or has no children, a first child
    // that is no entity, an empty collection. The caller has to check the result before using it.
    auto* entity = dynamic_cast<TEntity*>(layer);
    auto* collection = entity && entity->ElementsCount() > 0 ? dynamic_cast<TEntity*>(entity->Get(0)) : nullptr;
    return collection && collection->ElementsCount() > 0 ? collection->Get(0) : nullptr;
}

} // namespace

TEST(TLayerImporter, ShapefilesComeAsDunelObjectsIntoTheDataAndEmptyLayersGo)
{
    ImportWorld world;
    auto lines = RoadAndNothing(world);
    auto data = MakeElement<TRectEntity>();
    auto* earlier = NewElement<TRectEntity>();
    earlier->SetName("dřívější");
    data->AddElement(earlier);
    // With the switch off beforehand, the TDunelLineElement found below shows that the importer
    // asks for Dunel objects without it.
    ASSERT_FALSE(kernel::SHPasDunel) << "the options' switch is off";

    auto importer = MakeElement<TLayerImporter>();
    importer->SetInput(lines.get());
    importer->SetDataDirectory(world.Folder().Path());
    importer->SetOutput(data.get());
    importer->DoIt();

    EXPECT_EQ(importer->GetNewLayersCount(), 1);
    // One element was there before and one of the two layers stays, so 1 + 1 = 2, with the new
    // layer behind the earlier element.
    ASSERT_EQ(data->ElementsCount(), 2) << "the empty point layer is gone";
    EXPECT_EQ(data->Get(0), earlier);
    auto* roads = dynamic_cast<TInterpretLayer*>(data->Get(1));
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->GetLayerType(), "LIN");
    EXPECT_EQ(TLayerImporter::ObjectCount(roads), 1);
    TElement* road = FirstObject(roads);
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->Is<TDunelLineElement>()) << road->ClassName();
    EXPECT_FALSE(kernel::SHPasDunel) << "the run leaves the options' switch alone";
    EXPECT_EQ(importer->GetOutput(), data.get());
}

TEST(TLayerImporter, WithoutDataTheReadModelIsTheOutputAndNothingReadLeavesItEmpty)
{
    ImportWorld world;
    auto lines = RoadAndNothing(world);
    auto importer = MakeElement<TLayerImporter>();
    importer->SetInput(lines.get());
    importer->SetDataDirectory(world.Folder().Path());
    importer->DoIt();
    // No output was set, so the importer answers a model of its own and the test takes it over. In
    // the runs with data, the output is an element the test already owns.
    kernel::ElementPtr<TElement> model(importer->GetOutput());
    ASSERT_TRUE(model && model->Is<TRectEntity>());
    EXPECT_EQ(importer->GetNewLayersCount(), 1);
    EXPECT_EQ(static_cast<TRectEntity*>(model.get())->ElementsCount(), 1);

    // Lines naming only files that give nothing add no layer at all.
    auto nothing = MakeElement<TStringListElement>();
    nothing->AddNameIsValue("PNT=nothing.blk");
    auto data = MakeElement<TRectEntity>();
    // A fresh importer keeps the count of 1 from the first run out of the check for 0.
    auto again = MakeElement<TLayerImporter>();
    again->SetInput(nothing.get());
    again->SetDataDirectory(world.Folder().Path());
    again->SetOutput(data.get());
    again->DoIt();
    EXPECT_EQ(again->GetNewLayersCount(), 0);
    EXPECT_EQ(data->ElementsCount(), 0);
}

TEST(TLayerImporter, ALayerReadOnlyInPartIsAnsweredAsAnErrorAndWhatWasReadStays)
{
    ImportWorld world;
    Bytes cut = MainFile(lumaro::shpPoint, {PointRecord(1, 1, 1), PointRecord(2, 2, 2)});
    // Record 1 takes 8 header bytes and 20 of content after the 100-byte file header, so record 2
    // starts at 128 and its big-endian length at 132. Changing byte 134 turns 10 words (0x000A)
    // into 778 (0x030A), or 1556 bytes, in a file of 156.
    cut[100 + 28 + 6] = 0x03; // record 2 claims far more words than the file holds
    world.WriteShp("cut.shp", cut);
    world.WriteTextTable("cut.dbf", "NAZEV", {"1", "2"});
    auto lines = MakeElement<TStringListElement>();
    lines->AddNameIsValue("PNT=cut.shp");
    auto data = MakeElement<TRectEntity>();
    auto importer = MakeElement<TLayerImporter>();
    importer->SetInput(lines.get());
    importer->SetDataDirectory(world.Folder().Path());
    importer->SetOutput(data.get());
    importer->DoIt();
    // A partial read sets the error but does not take the layer back: the point of record 1 stays
    // in the data.
    EXPECT_NE(importer->GetError(), 0);
    ASSERT_EQ(importer->GetNewLayersCount(), 1);
    EXPECT_EQ(TLayerImporter::ObjectCount(data->Get(0)), 1);
    EXPECT_EQ(world.Boxes().size(), 1u) << ::testing::PrintToString(world.Boxes());
}

TEST(TLayerImporter, ObjectCountCountsCollectionsObjectsAndOtherChildrenAsOne)
{
    auto layer = MakeElement<TRectEntity>();
    EXPECT_EQ(TLayerImporter::ObjectCount(layer.get()), 0);
    auto* collection = NewElement<TRectEntity>();
    collection->AddElement(NewElement<TRectEntity>());
    collection->AddElement(NewElement<TRectEntity>());
    layer->AddElement(collection);
    layer->AddElement(NewElement<TEntity>()); // an empty collection
    // A child that is no entity counts as one object, while an entity child counts by its own
    // children: two for the filled collection, none for the empty one, so the sum is 3.
    layer->AddElement(NewElement<TIntegerElement>(std::string("tabulka"), 1)); // a table or raster: no children
    EXPECT_EQ(TLayerImporter::ObjectCount(layer.get()), 2 + 0 + 1);
}
