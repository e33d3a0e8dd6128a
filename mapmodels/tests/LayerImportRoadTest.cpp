/*
 * Runs a layer import from the lines of the import grid to finished layers, with a generated block
 * directory and a sample shapefile as sources. The grid's rows become name=value items that feed
 * two separate consumers: the script creator followed by the model builder, and the tool that
 * moves lines into one target layer. The first consumer yields the line count that the second is
 * checked against, so their order in the test matters.
 */
#include "mapmodels/TCreateModelFromLayer.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"

#include "dunel/TDunelElement.h"
#include "kernel/TStringListElement.h"
#include "layers/LayerImportGrid.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"
#include "layers/TModelScriptCreator.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/interpret/TInterpretLayer.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using kernel::MakeElement;

namespace {

const std::string kBlockScript = std::string(QUORDA_SOURCE_DIR) + "/dunel/tests/dunel_block.py";

/// The grid's rows as the import dialog hands them on after OK: name=value items.
kernel::ElementPtr<TStringListElement> LinesOf(const lumaro::LayerImportGrid& grid)
{
    auto lines = MakeElement<TStringListElement>();
    for (const std::string& row : grid.Rows())
        if (!row.empty())
            lines->AddNameIsValue(row);
    return lines;
}

} // namespace

TEST(TCreateModelFromLayer, TheLayerImportRoadFromDialogLinesToATargetLayer)
{
    const std::filesystem::path samples = std::filesystem::path(layerstest::TestDataFolder()) / "shapefiles";
    if (!std::filesystem::exists(samples / "pline.shp") || !layerstest::HasProgram("python3"))
        GTEST_SKIP() << "no sample shapefiles or no python3";
    MapModels_Initialize();
    layerstest::ImportWorld world;
    // A shapefile is a set of files sharing one base name: geometry, index and attribute table.
    // All three are copied so that the import finds them side by side in the test folder.
    for (const char* extension : {".shp", ".shx", ".dbf"})
        std::filesystem::copy_file(samples / (std::string("pline") + extension), world.File("pline") + extension);
    // The block is a directory, not a file, and it is created before the script is told to fill
    // it.
    const std::string block = world.File("X.BLK");
    std::filesystem::create_directory(block);
    ASSERT_TRUE(layerstest::RunProgram({"python3", kBlockScript, "islands", block}));

    // The dialog's grid: a double click on the block's line file and on the shapefile, read as lines.
    lumaro::LayerImportGrid grid;
    grid.AddFileLine(block + "/TN.LIN");
    // AddFileLine returns the row it made. Making that row current directs the LIN parameter to
    // the shapefile; the block's row has its LIN already from its file name.
    grid.SetCurrentRow(grid.AddFileLine(world.File("pline.shp")));
    grid.SetActualParam("LIN");
    // For a block the layer names the directory, so "/TN.LIN" is gone from the path, while a
    // shapefile keeps its full file name.
    ASSERT_EQ(grid.GetLayer(0), "LIN=" + block);
    ASSERT_EQ(grid.GetLayer(1), "LIN=" + world.File("pline.shp"));
    auto lines = LinesOf(grid);

    // The main window's road: script creator, then the model builder.
    auto creator = MakeElement<TModelScriptCreator>();
    creator->SetInput(lines.get());
    creator->SetDataDirectory(world.Folder().Path());
    creator->DoIt();
    auto builder = MakeElement<TModelByScriptCreator>();
    builder->SetInput(creator->GetOutput());
    builder->DoIt();
    auto* model = world.Keep(dynamic_cast<TRectEntity*>(builder->GetOutput()));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->ElementsCount(), 2) << "one interpret layer per layer line";
    for (int i = 0; i < 2; ++i)
    {
        auto* layer = dynamic_cast<TInterpretLayer*>(model->Get(i));
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->ElementsCount(), 1);
        EXPECT_TRUE(layer->Get(0)->Is<TPolyLineCollection>());
        EXPECT_GT(static_cast<TEntity*>(layer->Get(0))->ElementsCount(), 0);
    }
    // Row 0 of the grid was the block, so model layer 0 holds the block's lines. Their number is
    // the expected size of the target layer below.
    const int blockLines = static_cast<TEntity*>(static_cast<TEntity*>(model->Get(0))->Get(0))->ElementsCount();

    // The builder moves the first line layer through a two-item transfer model.
    auto target = MakeElement<TRectEntity>();
    auto tool = MakeElement<TCreateModelFromLayer>();
    tool->SetDataModel(lines.get());
    tool->SetDirectory(world.Folder().Path());
    tool->SetLinesLayer(target.get());
    // Each item reads source=destination. The first copies one field of the line into another; the
    // second writes the number into a dynamic property named PuvodniCislo. Both must be in place
    // before DoIt.
    tool->GetLineTransferModel()->AddNameIsValue("Druh=Barva");
    tool->GetLineTransferModel()->AddNameIsValue("@Cislo=PuvodniCislo");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // The list also names the shapefile, but only the block's lines may arrive, so the count must
    // equal blockLines exactly.
    ASSERT_EQ(target->ElementsCount(), blockLines);
    for (int i = 0; i < target->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TDunelElement*>(target->Get(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetBarva(), line->GetDruh());
        ASSERT_NE(line->GetProperties(), nullptr);
        // The property is read as text, hence the number is converted before comparing.
        EXPECT_EQ(line->GetProperties()->GetPropertyStringByName("PuvodniCislo"), std::to_string(line->GetCislo()));
    }
}
