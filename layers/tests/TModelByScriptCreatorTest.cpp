/*
 * Checks how rows of a model script become a model of layers, collections and single elements. The
 * tests write small blocks, shapefiles and rasters into a temporary world, turn name=value rows
 * into a script whose paths are expanded against that folder, run the creator over it and look at
 * the tree it answers. The rows' order matters, since a setting row belongs to the layer row
 * before it. The raster switch is global state, so the tests that need it hold it on only for
 * their own scope. The last test hands such a model on to the block layers tool.
 */
#include "layers/TModelByScriptCreator.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "testsupport/dunel/DunelBlockBuilder.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TFileElement.h"
#include "kernel/TStringElement.h"
#include "layers/TBlockLayersTool.h"
#include "layers/TModelScript.h"
#include "outside/interpret/TInterpretLayer.h"
#include "outside/raster/CitCodec.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/RasterSwitches.h"
#include "outside/raster/TRaster.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace layerstest;
using kernel::MakeElement;

namespace {

/// A block folder "<name>.BLK" with one point per file value given, and INFO.TXT naming its rectangle when given.
std::string WriteBlock(const ImportWorld& world, const std::string& name,
                       const std::vector<dunel::test::FilePoint>& points, const std::string& rectangle = {})
{
    // The folder itself is the block, so its path can stand in a script like a file name. Without
    // a rectangle no INFO.TXT text is set.
    const std::string folder = world.File(name + ".BLK");
    std::filesystem::create_directory(folder);
    dunel::test::BlockBuilder block;
    for (const auto& point : points)
        block.AddPoint(point);
    if (!rectangle.empty())
        block.SetInfo("OPSANYOBDELNIKBLOKU=" + rectangle + "\r\n");
    block.Write(folder);
    return folder;
}

/// A script of name=value lines, expanded against the world's folder.
kernel::ElementPtr<TModelScript> Script(const ImportWorld& world,
                                        const std::vector<std::pair<std::string, std::string>>& lines)
{
    auto script = MakeElement<TModelScript>();
    // TAB and FILE rows are added explicitly as layers; the other rows leave it to the script to
    // tell a layer from a parameter. A row starting with "@" therefore has to follow the layer it
    // is meant for.
    for (const auto& [name, value] : lines)
        if (name == "TAB" || name == "FILE")
            script->AddLayerScript(name, value);
        else
            script->AddLayerOrParameter(name, value);
    // This comes after the loop so that the rows' paths are all there to be expanded. A script
    // that skips this step has no files to read, as the test of a script without paths shows.
    script->FillWildNames(world.Folder().Path());
    return script;
}

/// Runs a creator over the script; the result is the model it answers (owned by the test).
kernel::ElementPtr<TRectEntity> Build(TModelByScriptCreator& creator, TModelScript& script)
{
    creator.SetInput(&script);
    creator.DoIt();
    TElement* output = creator.GetOutput();
    // This is an EXPECT because the ASSERT macros return without a value, which a function with a
    // result cannot do. A null output is thus reported and passed on as a null pointer.
    EXPECT_TRUE(output && output->Is<TRectEntity>());
    return kernel::ElementPtr<TRectEntity>(static_cast<TRectEntity*>(output));
}

std::vector<TElement*> Children(const TEntity& entity)
{
    std::vector<TElement*> children;
    // The pointers are borrowed: they stay valid only as long as the entity keeps its children.
    for (int i = 0; i < entity.ElementsCount(); ++i)
        children.push_back(entity.Get(i));
    return children;
}

TInterpretLayer* AsLayer(TElement* element)
{
    return element && element->Is<TInterpretLayer>() ? static_cast<TInterpretLayer*>(element) : nullptr;
}

/// Every raster element below `entity`, depth first.
void CollectRasters(const TEntity& entity, std::vector<TRaster*>& rasters)
{
    for (TElement* child : Children(entity))
        if (auto* raster = dynamic_cast<TRaster*>(child))
            rasters.push_back(raster);
        else if (auto* inner = dynamic_cast<TEntity*>(child))
            CollectRasters(*inner, rasters);
}

/// Switches rasters on for one test, as the program's setting does, and off again after it.
struct RastersOn
{
    RastersOn()
    {
        Raster_Initialize();
        raster::UseRasters = true;
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the switch
    // does not stay on for tests that count on it being off. It sets false and does not restore an
    // earlier value, so two of these objects must not be nested.
    ~RastersOn() { raster::UseRasters = false; }
};

/// A model script with three "RAS" rows (a placed CIT with its colour, a missing file, a cut one), built.
kernel::ElementPtr<TRectEntity> RasterModel(const ImportWorld& world, bool compatibility30)
{
    std::string bytes, error;
    // The picture is 16 by 8 pixels at one bit each, two bytes a row, hence 16 bytes. The
    // placement gives a pixel size of 5 by 5 and the centre of the corner pixel, not its outer
    // edge.
    EXPECT_TRUE(raster::EncodeCit(16, 8, std::vector<std::uint8_t>(16, 0xF0),
                                  raster::PixelPlacement{5, 5, -600002.5, -1100002.5}, bytes, error));
    layerstest::WriteFileBytes(world.File("sheet.cit"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // The cut file is the first 600 bytes of the whole one, so the encoded picture must be at
    // least that long for the iterator range to be valid.
    layerstest::WriteFileBytes(world.File("cut.cit"), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 600));
    auto script = Script(world, {{"RAS", "sheet.cit"}, {"@COLOR", "255"}, {"RAS", "missing.cit"}, {"RAS", "cut.cit"}});
    auto creator = MakeElement<TModelByScriptCreator>();
    creator->SetCompatibility30(compatibility30);
    return Build(*creator, *script);
}

} // namespace

TEST(TModelByScriptCreator, ExtentPropertiesAndTheirOrder)
{
    Lumaro_Initialize();
    auto creator = MakeElement<TModelByScriptCreator>();
    creator->SetMinX(1000), creator->SetMaxX(2000), creator->SetMinY(10), creator->SetMaxY(20);
    // A delta moves both edges, so 1000..2000 becomes 1100..2100. Width then keeps the lower edge
    // and resets the upper one: 1100 + 50 = 1150.
    SetPropStringByName(creator.get(), "DeltaX", "100");
    EXPECT_EQ(creator->GetMinX(), 1100);
    EXPECT_EQ(creator->GetMaxX(), 2100);
    SetPropStringByName(creator.get(), "Width", "50");
    EXPECT_EQ(creator->GetMaxX(), 1150);
    // The same on the other axis: -5 moves 10..20 to 5..15, and a height of 30 makes that 5..35,
    // whose centre is 20.
    SetPropStringByName(creator.get(), "DeltaY", "-5");
    SetPropStringByName(creator.get(), "Height", "30");
    EXPECT_EQ(creator->GetMinY(), 5);
    EXPECT_EQ(creator->GetMaxY(), 35);
    EXPECT_EQ(GetPropStringByName(creator.get(), "CenterY"), "20");
    EXPECT_TRUE(creator->ExtentIsSet());
    // An edge of exactly 0 counts as not given, so a single zero is enough to unset the whole
    // extent.
    creator->SetMinX(0);
    EXPECT_FALSE(creator->ExtentIsSet());

    const char* names[] = {"MinX",  "MinY",   "MaxX",    "MaxY",    "DeltaX",   "DeltaY",
                           "Width", "Height", "CenterX", "CenterY", "CutLayer", "Compatibility30"};
    // The names must follow one another without a gap from MinX on, so a property inserted between
    // them or moved breaks the loop.
    const int first = GetPropIndex(creator.get(), "MinX");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(GetPropName(creator.get(), first + i), names[i]);
    // The callback can be set only from code; it has no published name.
    EXPECT_LT(GetPropIndex(creator.get(), "OnNewObject"), 0);
}

TEST(TModelByScriptCreator, OneInterpretLayerPerLayerScript)
{
    ImportWorld world;
    WriteBlock(world, "B1", {{100, 200}, {110, 210}});
    world.WriteShp("roads.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {{{0, 0}, {5, 5}}})}));
    auto script = Script(world, {{"PNT", "*.BLK"},
                                 {"@COLOR", "12"},
                                 {"!DRUH", "1"},
                                 {"LIN", "roads.shp"},
                                 {"@TRANSPARENCY", "30"},
                                 {"PNT", "nothing.blk"}});
    auto creator = MakeElement<TModelByScriptCreator>();
    std::vector<TElement*> created;
    // The callback collects bare pointers and takes over nothing. They are only counted
    // afterwards, never followed.
    creator->SetOnNewObject([&created](TElement* element) { created.push_back(element); });
    auto model = Build(*creator, *script);
    const auto layers = Children(*model);
    ASSERT_EQ(layers.size(), 3u);

    TInterpretLayer* points = AsLayer(layers[0]);
    ASSERT_NE(points, nullptr);
    // The layer keeps the pattern as it was written in the script, not the path of the block that
    // matched it.
    EXPECT_EQ(points->GetName(), "*.BLK");
    EXPECT_EQ(points->GetSource(), "*.BLK");
    EXPECT_EQ(points->GetLayerType(), "PNT");
    EXPECT_EQ(points->GetColor(), 12);
    // The "@TRANSPARENCY" row stands behind roads.shp, so the point layer before it keeps 0.
    EXPECT_EQ(points->GetTransparency(), 0);
    ASSERT_EQ(points->ElementsCount(), 1);
    ASSERT_TRUE(points->Get(0)->Is<TPointCollection>());
    auto* pointCollection = static_cast<TPointCollection*>(points->Get(0));
    EXPECT_EQ(pointCollection->ElementsCount(), 2);
    EXPECT_EQ(pointCollection->GetColor(), 12); // "@COLOR" reaches the collection as well
    // Two calls for three layers: the number matches the two collections that were read, and the
    // empty layer adds none.
    EXPECT_EQ(created.size(), 2u);

    TInterpretLayer* roads = AsLayer(layers[1]);
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->GetName(), "roads.shp");
    EXPECT_EQ(roads->GetLayerType(), "LIN");
    EXPECT_EQ(roads->GetTransparency(), 30);
    ASSERT_EQ(roads->ElementsCount(), 1);
    EXPECT_TRUE(roads->Get(0)->Is<TPolyLineCollection>());
    EXPECT_EQ(static_cast<TEntity*>(roads->Get(0))->ElementsCount(), 1);

    // A path that names nothing readable still gives its layer, empty.
    TInterpretLayer* nothing = AsLayer(layers[2]);
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->ElementsCount(), 0);
    // The model reaches as far as the farther of the two filled layers; the empty one must not
    // widen it.
    EXPECT_EQ(model->GetMaxX(), roads->GetMaxX() > points->GetMaxX() ? roads->GetMaxX() : points->GetMaxX());
    // A path that finds nothing is not written to the protocol either.
    EXPECT_TRUE(world.Protocol().empty());
}

TEST(TModelByScriptCreator, Compatibility30PutsCollectionsStraightIntoTheModel)
{
    ImportWorld world;
    WriteBlock(world, "B1", {{100, 200}});
    world.WriteShp("roads.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {{{0, 0}, {5, 5}}})}));
    auto script = Script(
        world,
        {{"PNT", "B1.BLK"}, {"ARE", "roads.shp"}, {"LIN", "roads.shp"}, {"@TRANSPARENCY", "50"}, {"TXT", "roads.shp"}});
    auto creator = MakeElement<TModelByScriptCreator>();
    // In this mode the wrapping layer is left out, except where the row has a transparency: that
    // value is kept on a TInterpretLayer, so the LIN row still gets one. Four layer rows give
    // three children, as the TXT row adds nothing.
    creator->SetCompatibility30(true);
    auto model = Build(*creator, *script);
    const auto children = Children(*model);
    // The block's points, the shapefile as areas (no polygons: an empty collection), the transparent layer; a
    // shapefile under TXT reads nothing.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_TRUE(children[0]->Is<TPointCollection>());
    EXPECT_TRUE(children[1]->Is<TAreaCollection>());
    EXPECT_EQ(static_cast<TEntity*>(children[1])->ElementsCount(), 0);
    TInterpretLayer* transparent = AsLayer(children[2]);
    ASSERT_NE(transparent, nullptr);
    EXPECT_EQ(transparent->GetTransparency(), 50);
    EXPECT_EQ(transparent->ElementsCount(), 1);
}

TEST(TModelByScriptCreator, ExtentSkipsBlocksOutsideAndCutsOnlyWhenSet)
{
    // S-JTSK file values become negative model coordinates: the block "IN" covers -610000..-600000 in X and
    // -1110000..-1100000 in Y, its points lie at X -605000 and -609000.
    const std::string inside = "600000 1100000 610000 1110000";
    struct Row
    {
        const char* name;
        double minX;
        bool cut;
        int collections;
        int points;
    };
    // With MinX -606000 the point at -605000 stays and the one at -609000 is cut off, but only
    // when cutting is on. The block OUT lies wholly outside and is skipped in both cases. With
    // MinX 0 there is no extent, so both blocks are read and nothing is cut, although the cut flag
    // is set.
    const Row rows[] = {
        {"extent_cuts", -606000, true, 1, 1},
        {"extent_without_cut", -606000, false, 1, 2},
        {"zero_min_x_is_no_extent", 0, true, 2, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row gets a world of its own, so the blocks of one pass are not found by the next.
        ImportWorld world;
        WriteBlock(world, "IN", {{605000, 1105000}, {609000, 1105000}}, inside);
        WriteBlock(world, "OUT", {{5, 5}}, "0 0 10 10");
        auto script = Script(world, {{"PNT", "*.BLK"}});
        auto creator = MakeElement<TModelByScriptCreator>();
        creator->SetMinX(row.minX), creator->SetMaxX(-600000);
        creator->SetMinY(-1110000), creator->SetMaxY(-1100000);
        creator->SetCutLayer(row.cut);
        auto model = Build(*creator, *script);
        ASSERT_EQ(model->ElementsCount(), 1);
        TInterpretLayer* layer = AsLayer(model->Get(0));
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->ElementsCount(), row.collections);
        // Only the collection of the block IN is counted, found by name and not by position, so
        // the single point of OUT does not add to the number. If no name matches, the count stays
        // 0 and the check fails.
        int points = 0;
        for (TElement* collection : Children(*layer))
            if (collection->GetName().find("IN.BLK") != std::string::npos)
                points = static_cast<TEntity*>(collection)->ElementsCount();
        EXPECT_EQ(points, row.points);
    }
}

TEST(TModelByScriptCreator, WhatOtherKeywordsYield)
{
    ImportWorld world;
    testsupport::ScopedRecordingNotifier boxes;
    layerstest::WriteFileBytes(world.File("photo.tif"), Bytes(10, 0));
    layerstest::WriteFileBytes(world.File("notes.txt"), Bytes(3, 'a'));
    // The "@" rows at the end belong to the TLayerScript element before them and are tried as its
    // properties. Description is set, GoIntoDirs cannot be used and is reported, and the unknown
    // name passes without a line. The two TAB rows share one protocol line, which makes two lines
    // in all.
    auto script = Script(world, {{"RAS", "photo.tif"},
                                 {"TAB", "a.dbf"},
                                 {"TAB", "b.dbf"},
                                 {"FILE", "notes.txt"},
                                 {"ELEMENT", "TNoSuchElement"},
                                 {"ELEMENT", "TLayerScript"},
                                 {"@Description", "set from the script"},
                                 {"@GoIntoDirs", "True"},
                                 {"@Unknown", "ignored"}});
    // The RAS row reads nothing only while this switch is off, so a test that left it on would
    // change the result below.
    ASSERT_FALSE(raster::UseRasters);
    auto creator = MakeElement<TModelByScriptCreator>();
    creator->SetCompatibility30(true);
    auto model = Build(*creator, *script);
    const auto children = Children(*model);
    // RAS with the raster switch off and TAB without a table class read nothing; the unknown class shows the
    // registry's box.
    ASSERT_EQ(children.size(), 2u);
    ASSERT_TRUE(children[0]->Is<TFileElement>());
    EXPECT_EQ(static_cast<TFileElement*>(children[0])->GetFileName(), world.File("notes.txt"));
    ASSERT_TRUE(children[1]->Is<TLayerScript>());
    EXPECT_EQ(static_cast<TLayerScript*>(children[1])->GetDescription(), "set from the script");
    EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Neregistrovaný element: TTNoSuchElement"});
    const auto protocol = world.Protocol();
    ASSERT_EQ(protocol.size(), 2u);
    EXPECT_NE(protocol[0].find("TAB"), std::string::npos) << protocol[0];
    EXPECT_EQ(protocol[1], "Nastavení vrstvy @GoIntoDirs=True nelze použít");
}

TEST(TModelByScriptCreator, ScriptWithoutPathsGivesAnEmptyModel)
{
    ImportWorld world;
    auto script = MakeElement<TModelScript>();
    // The paths are never expanded here, so this row gives no layer at all, unlike an expanded
    // path that finds nothing, which gives an empty one. An ELEMENT row needs only a class name
    // and still works.
    script->AddLayerOrParameter("PNT", "*.BLK");
    script->AddLayerOrParameter("ELEMENT", "TStringElement");
    auto creator = MakeElement<TModelByScriptCreator>();
    auto model = Build(*creator, *script);
    ASSERT_EQ(model->ElementsCount(), 1);
    EXPECT_TRUE(model->Get(0)->Is<TStringElement>());

    auto other = MakeElement<TStringElement>();
    creator->SetInput(other.get());
    // The creator still points at the model of the first run. Clearing it makes the null below
    // prove that an input which is no model script produces no output.
    creator->SetOutput(nullptr);
    creator->DoIt();
    EXPECT_EQ(creator->GetOutput(), nullptr);
}

TEST(TModelByScriptCreator, AShapefileReadOnlyInPartFailsTheModelWithoutASecondBox)
{
    ImportWorld world;
    Bytes cut = MainFile(lumaro::shpPoint, {PointRecord(1, 1, 1), PointRecord(2, 2, 2), PointRecord(3, 3, 3)});
    // Record 2 claims 1000 words, far past the end of the file.
    cut[100 + 28 + 4] = 0;
    cut[100 + 28 + 5] = 0;
    cut[100 + 28 + 6] = 0x03;
    cut[100 + 28 + 7] = 0xE8;
    world.WriteShp("cut.shp", cut);
    world.WriteShp("whole.shp", MainFile(lumaro::shpPoint, {PointRecord(1, 5, 5), PointRecord(2, 6, 6)}));
    world.WriteTextTable("cut.dbf", "NAZEV", {"1", "2", "3"});
    world.WriteTextTable("whole.dbf", "NAZEV", {"1", "2"});
    const auto pointsOf = [](TElement* layer) {
        TInterpretLayer* group = AsLayer(layer);
        // The -1 stands for a missing layer or one without exactly one collection, so that a wrong
        // structure cannot pass for an empty collection.
        return group && group->ElementsCount() == 1 ? static_cast<TEntity*>(group->Get(0))->ElementsCount() : -1;
    };

    auto script = Script(world, {{"PNT", "cut.shp"}, {"PNT", "whole.shp"}});
    auto creator = MakeElement<TModelByScriptCreator>();
    auto model = Build(*creator, *script);
    EXPECT_EQ(creator->GetError(), TModelByScriptCreator::kLayerNotReadWhole);
    ASSERT_EQ(model->ElementsCount(), 2) << "the layers after the failed one are read";
    // Record 3 is intact but lies behind the broken one, and it is not read: the count is 1, not
    // 2.
    EXPECT_EQ(pointsOf(model->Get(0)), 1) << "what the import read before the broken record stays";
    EXPECT_EQ(pointsOf(model->Get(1)), 2);
    ASSERT_EQ(world.Boxes().size(), 1u) << "only the import's own box";
    EXPECT_NE(world.Boxes()[0].find("Vrstva je neúplná"), std::string::npos) << world.Boxes()[0];

    // The next run over whole files starts again at 0.
    auto whole = Script(world, {{"PNT", "whole.shp"}});
    // The creator still holds the first model, which `model` owns. Clearing the output lets the
    // second run answer a new one for `again` to own.
    creator->SetOutput(nullptr);
    auto again = Build(*creator, *whole);
    // The error belongs to a single run, so the failure of the first does not stick to the
    // creator.
    EXPECT_EQ(creator->GetError(), 0);
    EXPECT_EQ(pointsOf(again->Get(0)), 2);
}

TEST(TModelByScriptCreator, ARasRowReadsItsRasterWithItsColourWhileRastersAreSwitchedOn)
{
    ImportWorld world;
    RastersOn on;
    // The rasters lie at different depths in the two modes, which is why they are collected from
    // the whole tree and not taken by index.
    for (const bool compatibility30 : {false, true})
    {
        auto model = RasterModel(world, compatibility30);
        std::vector<TRaster*> rasters;
        CollectRasters(*model, rasters);
        // The missing file reads nothing; the cut one is read and refused, so it is never drawn.
        ASSERT_EQ(rasters.size(), 2u) << compatibility30;
        EXPECT_EQ(rasters[0]->GetFileName(), world.File("sheet.cit"));
        EXPECT_TRUE(rasters[0]->GetActive());
        EXPECT_EQ(rasters[0]->GetColor(), 255);
        EXPECT_TRUE(rasters[0]->IsDrawable()) << rasters[0]->GetErrorText();
        // The placement names a pixel centre, so the edges lie half a pixel of 2.5 further out:
        // -600002.5 - 2.5 = -600005 and -1100002.5 + 2.5 = -1100000. Sixteen pixels of 5 put the
        // right edge at -599925.
        EXPECT_DOUBLE_EQ(rasters[0]->GetMinX(), -600005);
        EXPECT_DOUBLE_EQ(rasters[0]->GetMaxY(), -1100000);
        EXPECT_DOUBLE_EQ(rasters[0]->GetMaxX(), -600005 + 16 * 5);
        EXPECT_EQ(rasters[1]->GetFileName(), world.File("cut.cit"));
        // A refused raster stays in the model with its file name and status; only drawing is ruled
        // out.
        EXPECT_EQ(rasters[1]->GetStatus(), 2);
        EXPECT_FALSE(rasters[1]->IsDrawable());
    }
}

TEST(TBlockLayersTool, RastersAModelScriptReadGoIntoTheRasRakGroup)
{
    ImportWorld world;
    RastersOn on;
    auto model = RasterModel(world, true);
    auto output = MakeElement<TRectEntity>();
    auto tool = MakeElement<TBlockLayersTool>();
    tool->SetInput(model.get());
    tool->SetOutput(output.get());
    tool->DoIt();
    // A group that is not found, or is no entity, ends up as null here and stops the test before
    // it is searched.
    auto* group = dynamic_cast<TEntity*>(output->FindElementName("RAS_RAK"));
    ASSERT_NE(group, nullptr);
    std::vector<TRaster*> grouped;
    CollectRasters(*group, grouped);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0]->GetFileName(), world.File("sheet.cit"));
    // The cut raster is grouped too, behind the whole one, although it cannot be drawn: the tool
    // keeps the order of the script's rows.
    EXPECT_EQ(grouped[1]->GetFileName(), world.File("cut.cit"));
}
