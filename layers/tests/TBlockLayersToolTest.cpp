/*
 * Runs two tools over a small model whose layers carry their type and block folder in their names:
 * one files the layers into output groups named by short block name and layer type, the other
 * picks layers by the same two keys. Both take an input and an output and do their work in DoIt,
 * looking also inside interpret layers. Grouped layers stay in the model as well. Class
 * registration has to come first: MakeModel initializes the layer package, and rasters are grouped
 * only once their own package is registered. The last test goes the whole way from a block on disk
 * through a script and a built model to drawn pixels.
 */
#include "layers/TBlockLayersTool.h"

#include "testsupport/layers/ShpImportFixture.h"

#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "dunel/TDunelElement.h"
#include "dunel/TInterpretDunel.h"
#include "testsupport/dunel/DunelBlockBuilder.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "graphics/TColorPalette.h"
#include "graphics/TRectEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "layers/LumaroPackage.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"
#include "outside/interpret/TInterpretLayer.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/TRaster.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;
using layerstest::ImportWorld;

namespace {

/// A collection as the block reader names it: layer type, blank, block folder.
TGeometryElementCollection* BlockLayer(const std::string& type, const std::string& folder, double x)
{
    // The tools learn the type and the block from this name alone, so the single blank between
    // them matters. The element is returned as a raw pointer and callers pass it straight to
    // AddElement.
    auto* collection = NewElement<TGeometryElementCollection>();
    collection->SetName(type + " " + folder);
    // A box 10 wide starting at x; the different x values in MakeModel let the bounds of an output
    // show which layers reached it.
    collection->SetByDoubleRect({x, 0, x + 10, 10});
    return collection;
}

// Keeps the order of the children, so comparing the result checks the order as well as the names.
std::vector<std::string> ChildNames(const TEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}

/// A model as a model script builds it: X12's areas and X13's lines sit in one interpret layer, as one layer
/// script groups them; then loose layers and an element that is neither a layer nor a raster.
kernel::ElementPtr<TOwnerEntity> MakeModel()
{
    // Registers the package before elements are made. It runs for each model, so several times in
    // one process.
    Lumaro_Initialize();
    auto model = MakeElement<TOwnerEntity>();
    auto* group = NewElement<TInterpretLayer>();
    group->AddElement(BlockLayer("ARE", "/data/X12.BLK", 0));
    group->AddElement(BlockLayer("LIN", "/data/X13.BLK", 100));
    model->AddElement(group);
    // The same block X12 as the first layer, but written with backslashes: both spellings have to
    // end under one short name.
    model->AddElement(BlockLayer("LIN", "C:\\data\\X12.BLK", 20));
    model->AddElement(BlockLayer("ARE", "/data/X13.BLK", 200));
    // A folder without an extension has an empty short name, so this layer's group is "_PNT".
    model->AddElement(BlockLayer("PNT", "/data/BEZTECKY", 300));
    model->AddElement(NewElement<TOwnerEntity>());
    return model;
}

} // namespace

TEST(TBlockLayersTool, ShortBlockNames)
{
    // The short name is the last part of the path up to its first dot, so "/a.b/x13.old.blk" gives
    // "x13" and the dot in the parent folder plays no part. A closing slash is ignored, and a last
    // part without a dot gives an empty name.
    const struct
    {
        const char* blockName;
        const char* shortName;
    } rows[] = {{"C:\\data\\X12.BLK", "X12"}, {"/data/X12.BLK", "X12"}, {"/data/X12.BLK/", "X12"},
                {"/a.b/x13.old.blk", "x13"},  {"/data/BEZTECKY", ""},   {"", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(lumaro::ShortBlockName(row.blockName), row.shortName) << row.blockName;
}

TEST(TBlockLayersTool, GroupsInTheOrderFirstMetAndASecondRunAddsToThem)
{
    auto model = MakeModel();
    auto output = MakeElement<TRectEntity>();
    auto tool = MakeElement<TBlockLayersTool>();
    tool->SetInput(model.get());
    tool->SetOutput(output.get());
    tool->DoIt();
    // The first two names come from the layers inside the interpret layer, the next three from the
    // loose ones. The plain entity at the end of the model adds no group.
    const std::vector<std::string> groups = {"X12_ARE", "X13_LIN", "X12_LIN", "X13_ARE", "_PNT"};
    EXPECT_EQ(ChildNames(*output), groups);
    // Asked in lower case on purpose: the lookup has to find "X12_ARE" regardless of case.
    auto* x12 = static_cast<TRectEntity*>(output->FindElementName("x12_are"));
    ASSERT_NE(x12, nullptr);
    EXPECT_EQ(x12->ElementsCount(), 1);
    // The rightmost layer starts at 300 and is 10 wide, so the output's bounds have to grow with
    // the groups up to 310.
    EXPECT_DOUBLE_EQ(output->GetMaxX(), 310);

    // The second run finds the groups by name and does not make new ones, but it does not look for
    // layers already there, so X12_ARE then holds the same layer twice.
    tool->DoIt();
    EXPECT_EQ(ChildNames(*output), groups);
    EXPECT_EQ(x12->ElementsCount(), 2);
    // The layers stay where they were in the model.
    EXPECT_EQ(model->ElementsCount(), 5);
}

TEST(TBlockLayersTool, RastersGoIntoOneGroupOnceTheirClassIsRegistered)
{
    auto model = MakeModel();
    model->AddElement(NewElement<TRaster>());
    model->AddElement(NewElement<TRaster>());
    auto output = MakeElement<TOwnerEntity>();
    auto tool = MakeElement<TBlockLayersTool>();
    tool->SetInput(model.get());
    tool->SetOutput(output.get());
    // Until the raster package registers its element (once per process), rasters are nothing to group.
    if (!GetMevraClass("TRaster"))
    {
        // Runs only if nothing earlier in this process has registered the raster class, so whether
        // it is exercised depends on the order of the tests.
        tool->DoIt();
        EXPECT_EQ(output->FindElementName("RAS_RAK"), nullptr);
    }

    // The tool was made before this call, so the question whether the class exists has to be asked
    // in DoIt.
    Raster_Initialize();
    // A new output, so the count of 2 below comes from this run alone.
    auto second = MakeElement<TOwnerEntity>();
    tool->SetOutput(second.get());
    tool->DoIt();
    auto* rasters = dynamic_cast<TEntity*>(second->FindElementName("RAS_RAK"));
    ASSERT_NE(rasters, nullptr);
    EXPECT_EQ(rasters->ElementsCount(), 2);
}

TEST(TBlockLayersTool, AGroupNameTakenByAnotherElementIsLeftAlone)
{
    auto model = MakeModel();
    auto output = MakeElement<TOwnerEntity>();
    auto* taken = NewElement<TOwnerEntity>();
    taken->SetName("X12_ARE");
    output->AddElement(taken);
    auto tool = MakeElement<TBlockLayersTool>();
    tool->AddLayer(output.get(), model->Get(1));
    EXPECT_EQ(taken->ElementsCount(), 0);
    EXPECT_EQ(output->ElementsCount(), 2);
}

// An empty key matches every layer, and both keys ignore case. "x12" alone finds the areas inside
// the interpret layer and the loose lines, in the model's order; "lin" alone finds the lines of
// both blocks; an unknown block leaves the output empty.
TEST(TFindBlockLayer, ByShortBlockNameAndType)
{
    auto model = MakeModel();
    const struct
    {
        const char* name;
        const char* type;
        std::vector<std::string> found;
    } rows[] = {
        {"x12", "", {"ARE /data/X12.BLK", "LIN C:\\data\\X12.BLK"}},
        {"", "lin", {"LIN /data/X13.BLK", "LIN C:\\data\\X12.BLK"}},
        {"X13", "ARE", {"ARE /data/X13.BLK"}},
        {"X14", "", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name + std::string("/") + row.type);
        auto output = MakeElement<TOwnerEntity>();
        auto tool = MakeElement<TFindBlockLayer>();
        // LayerName is compared with the short block name, not with the element's whole name,
        // which also holds the type and the path.
        tool->SetPropertyStringByName("LayerName", row.name);
        tool->SetPropertyStringByName("LayerType", row.type);
        tool->SetInput(model.get());
        tool->SetOutput(output.get());
        tool->DoIt();
        EXPECT_EQ(ChildNames(*output), row.found);
    }
    // Without entities nothing happens.
    auto tool = MakeElement<TFindBlockLayer>();
    // Only the input is set here, so DoIt has to return without reaching for the missing output.
    tool->SetInput(model.get());
    tool->DoIt();
}

TEST(TBlockLayersTool, AnImportedBlockIsGroupedDrawnAndReadsItsAttributes)
{
    ImportWorld world;
    // The colour number of the point is resolved through the system palette, so it has to exist
    // before drawing; the last line of the test frees it.
    InitSystemColorPalette();
    const std::string folder = world.File("X12.BLK");
    // The folder must be there before the block and its table are written into it.
    std::filesystem::create_directory(folder);
    dunel::test::BlockBuilder block;
    block.AddPoint({100, 200}, 1, 11);
    block.Write(folder);
    int status = 0;
    // The two commands are joined by &&, so a failure of either gives a status other than 0. They
    // make a table with a number and a name, and one record: 1, "Dub".
    dunel::test::RunCommand(
        "dbfcreate '" + folder + "/B0001' -n CISLO 8 0 -s NAZEV 20 && dbfadd '" + folder + "/B0001' 1 Dub", status);
    ASSERT_EQ(status, 0);

    auto script = MakeElement<TModelScript>();
    script->AddLayerOrParameter("PNT", "*.BLK");
    // Expands "*.BLK" against the test's folder, which holds just X12.BLK; the creator below needs
    // real names.
    script->FillWildNames(world.Folder().Path());
    auto creator = MakeElement<TModelByScriptCreator>();
    creator->SetInput(script.get());
    creator->DoIt();
    kernel::ElementPtr<TElement> model(creator->GetOutput());
    ASSERT_TRUE(model && model->Is<TEntity>());

    auto groups = MakeElement<TRectEntity>();
    auto tool = MakeElement<TBlockLayersTool>();
    tool->SetInput(model.get());
    tool->SetOutput(groups.get());
    tool->DoIt();
    auto* group = dynamic_cast<TEntity*>(groups->FindElementName("X12_PNT"));
    ASSERT_NE(group, nullptr);
    auto* points = dynamic_cast<TEntity*>(group->Get(0));
    ASSERT_TRUE(points && points->ElementsCount() == 1);
    auto* point = dynamic_cast<TDunelPointElement*>(points->Get(0));
    ASSERT_NE(point, nullptr);

    // The attribute comes from the kind table B0001.DBF through the block register.
    EXPECT_EQ(point->GetPropertyStringByName("NAZEV"), "Dub");

    // Drawn into an image: the cross of palette colour 11 (red) around the point.
    device::Bitmap bitmap(40, 40);
    auto device = MakeElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    // Puts the point at the middle of the 40 by 40 image, which leaves room for the pixels read
    // three steps away.
    device->GetProjection()->ChangeProjection({point->GetGeometry()->GetRefX(), point->GetGeometry()->GetRefY()},
                                              1000.0, device->GetPage());
    device->GetPage()->SetColor(graphics::clWhite);
    device->Reset();
    auto interpret = MakeElement<TInterpretDunelBodu>();
    interpret->SetDevice(device.get());
    interpret->SetInput(group);
    interpret->DoIt();
    // The pixel is asked of the projection and not assumed to be (20, 20), so rounding in the
    // device cannot upset the check.
    const TPoint centre =
        device->GetProjection()->GetPagePixel(point->GetGeometry()->GetRefX(), point->GetGeometry()->GetRefY());
    // Three pixels to the right lies on the horizontal arm, three right and three down lies
    // between the arms. Red on the first and page white on the second rule out both a filled
    // square and a diagonal cross. Colours here keep red in the lowest byte, so 0x0000FF is red.
    EXPECT_EQ(device::FromQRgb(bitmap.GetImage().pixel(centre.X + 3, centre.Y)), 0x0000FF);
    EXPECT_EQ(device::FromQRgb(bitmap.GetImage().pixel(centre.X + 3, centre.Y + 3)), graphics::clWhite);
    device->SetBitmap(nullptr);
    kernel::Free(SystemColorPalette);
}
