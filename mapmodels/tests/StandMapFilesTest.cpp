/*
 * Writes one StandMap to files, has TCreateForestModel read them back, and compares the forest
 * model with GEOS's polygons of the same lines. The map's lines, key points and keys go out as
 * text, which outside programs turn into shapefiles in one test and into a block in the other.
 * Both tests then run LinesAndPointsBuild, and the shapefile test adds a second build from
 * ready-made areas. Steps depend on the files and elements of earlier ones, so a test checks
 * HasFatalFailure after each helper that contains ASSERTs.
 */
#include "mapmodels/TCreateForestModel.h"

#include "StandMapFixture.h"
#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"

#include "graphics/TRectEntity.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The stand map of the lines-and-points test, read from files made at test time by independent tools.

using kernel::MakeElement;
using mapmodelstest::ExpectGEOSAreas;
using mapmodelstest::ExpectTheMapsTree;
using mapmodelstest::StandMap;

namespace {

/// Coordinates as WKT writes them, exact to the last bit so the files hold the very lines GEOS is given.
std::string WktXY(double x, double y)
{
    // A double in %.17g takes at most 24 characters (sign, 17 digits, point, four- or
    // five-character exponent), so two with a space and the closing zero need 50 of the 64.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g %.17g", x, y);
    return text;
}

// The keys of cell (i, j) as the tail of a CSV row. Each value brings its own leading comma, so
// the result goes straight after the quoted geometry: cell (1, 2) gives ",5,2,11,C,1,1". The order
// of the names must stay that of the table header; at() throws for a name KeysOf does not have.
std::string KeyColumns(int i, int j)
{
    std::string row;
    for (const char* name : {"LHC_KOD", "LS", "ODD", "DIL", "POR", "PSK"})
        row += "," + StandMap::KeysOf(i, j).at(name);
    return row;
}

/// The map as three CSV tables of WKT (lines; key points and areas with the keys) converted to shapefiles.
struct StandMapShapefiles
{
    // Full paths of the three .shp files. They are set before the files exist; Convert makes each
    // one under the same base name.
    std::string lines, points, areas;

    StandMapShapefiles(const StandMap& map, const layerstest::ImportWorld& world)
        : lines(world.File("lines.shp")), points(world.File("points.shp")), areas(world.File("areas.shp"))
    {
        // The column names become the attribute names in the shapefiles, and FileBuilder passes
        // the same six to the builder. The first is LHC here, though KeysOf calls it LHC_KOD.
        const std::string header = "WKT,LHC,LS,ODD,DIL,POR,PSK\n";
        // The CSV reader takes no table of one column: each line carries its number too.
        std::string lineTable = "ID,WKT\n";
        for (std::size_t k = 0; k < map.lines.size(); ++k)
        {
            std::string wkt;
            for (const auto& p : map.lines[k])
                wkt += (wkt.empty() ? "" : ", ") + WktXY(p.x, p.y);
            // The quotes keep the commas between vertices inside one CSV field.
            lineTable += std::to_string(k + 1) + ",\"LINESTRING (" + wkt + ")\"\n";
        }
        std::string pointTable = header, areaTable = header;
        for (int i = 0; i < StandMap::kCells; ++i)
            for (int j = 0; j < StandMap::kRows; ++j)
            {
                // Cells are ten units wide, so this is the middle of the cell: cell (1, 2) has its
                // key point at (15, 25).
                const double x = 10.0 * i + 5, y = 10.0 * j + 5;
                pointTable += "\"POINT (" + WktXY(x, y) + ")\"" + KeyColumns(i, j) + "\n";
                // AreaOf returns a new element, which the pointer frees at the end of each pass.
                // It does not test its argument, so every key point must lie in a polygon.
                kernel::ElementPtr<TAreaElement> area(map.AreaOf(map.PolygonAt(x, y)));
                std::string ring;
                // GEOS's exterior ring repeats its first point at the end and AreaOf copies every
                // point, which gives the closed ring WKT asks of a polygon.
                for (int k = 0; k < area->GetCoordsCount(); ++k)
                    ring += (ring.empty() ? "" : ", ") + WktXY(area->GetX(k), area->GetY(k));
                areaTable += "\"POLYGON ((" + ring + "))\"" + KeyColumns(i, j) + "\n";
            }
        Convert(world, lineTable, "lines", "LINESTRING");
        Convert(world, pointTable, "points", "POINT");
        Convert(world, areaTable, "areas", "POLYGON");
    }

    // A static void function, because ASSERT_TRUE returns without a value and so cannot stand in a
    // constructor. A failure leaves only this call: the constructor goes on to the next table, and
    // the test has to check HasFatalFailure.
    static void Convert(const layerstest::ImportWorld& world, const std::string& table, const std::string& name,
                        const char* type)
    {
        const std::string csv = world.File(name + ".csv");
        layerstest::WriteFileBytes(csv, std::vector<std::uint8_t>(table.begin(), table.end()));
        // KEEP_GEOM_COLUMNS=NO keeps the WKT text from also becoming an attribute column.
        ASSERT_TRUE(layerstest::RunProgram({"ogr2ogr", "-q", "-f", "ESRI Shapefile", "-nlt", type, "-oo",
                                            "KEEP_GEOM_COLUMNS=NO", world.File(name + ".shp"), csv}))
            << "ogr2ogr could not convert " << name;
    }
};

kernel::ElementPtr<TStringListElement> LayerList(const std::vector<std::string>& lines)
{
    auto list = MakeElement<TStringListElement>();
    for (const std::string& line : lines)
        list->AddNameIsValue(line);
    return list;
}

/// A forest builder reading the layer list, keys under the names the files carry.
kernel::ElementPtr<TCreateForestModel> FileBuilder(TStringListElement& layers, const std::string& folder,
                                                   std::int32_t standGroup, Tgis_ForestModel& model,
                                                   TEntity& linesLayer, TEntity& areasLayer)
{
    // The builder is handed plain addresses, so the caller keeps the list, the model and both
    // layers alive while it runs.
    auto tool = MakeElement<TCreateForestModel>();
    tool->SetDataModel(&layers);
    tool->SetDirectory(folder);
    tool->SetForestModel(&model);
    tool->SetComment("Test");
    tool->SetLinesLayer(&linesLayer);
    tool->SetAreasLayer(&areasLayer);
    tool->SetLHCPropertyName("LHC");
    tool->SetLSPropertyName("LS");
    tool->SetOddeleniPropertyName("ODD");
    tool->SetDilecPropertyName("DIL");
    tool->SetPorostPropertyName("POR");
    tool->SetSkupinaPropertyName("PSK");
    // The two groups always differ: a standGroup of -1 gives 0 for Porost and -1 for Skupina, and
    // 2 gives 3 and 2.
    tool->SetPorostGroup(standGroup + 1);
    tool->SetSkupinaGroup(standGroup);
    return tool;
}

/// The lines-and-points build of one form of the map. The mode builds from the lines layer as it stands, so the
/// layer transfer fills it from the line layer first; the builder then reads the point layer.
struct LinesAndPointsBuild
{
    // Members are destroyed in reverse order, so the builder and the transfer go before the lists,
    // layers and model whose addresses they were given.
    kernel::ElementPtr<TPolyLineString> lines = MakeElement<TPolyLineString>();
    kernel::ElementPtr<Tgis_ForestModel> model = MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TRectEntity> areas = MakeElement<TRectEntity>();
    kernel::ElementPtr<TStringListElement> lineList;
    kernel::ElementPtr<TStringListElement> pointList;
    kernel::ElementPtr<TCreateModelFromLayer> transfer = MakeElement<TCreateModelFromLayer>();
    kernel::ElementPtr<TCreateForestModel> builder;

    void Run(const std::string& lineLayer, const std::string& pointLayer, const std::string& folder,
             std::int32_t standGroup, const StandMap& map)
    {
        lineList = LayerList({lineLayer});
        transfer->SetDataModel(lineList.get());
        transfer->SetDirectory(folder);
        transfer->SetLinesLayer(lines.get());
        transfer->DoIt();
        ASSERT_EQ(transfer->GetError(), 0);
        // One element per map line: a line lost or split in reading stops the run here, before the
        // builder could make wrong areas of it.
        ASSERT_EQ(lines->ElementsCount(), static_cast<int>(map.lines.size()));
        pointList = LayerList({pointLayer});
        builder = FileBuilder(*pointList, folder, standGroup, *model, *lines, *areas);
        builder->SetCreateByLinesAndPoints(true);
        builder->DoIt();
        ASSERT_EQ(builder->GetError(), 0);
    }
};

const std::string kBlockScript = std::string(QUORDA_SOURCE_DIR) + "/dunel/tests/dunel_block.py";

/// The block keeps its coordinates negated and takes no negative file value: the map moves below the origin.
constexpr double kBlockShift = -100;

} // namespace

TEST(TCreateForestModel, TheStandMapAsShapefilesOfLinesAndKeyPointsAndAsAreasGivesGEOSsAreasAndOneTree)
{
    if (!layerstest::HasProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    StandMap map;
    MapModels_Initialize();
    layerstest::ImportWorld world;
    const StandMapShapefiles files(map, world);
    // A failed conversion ends only Convert, so without this check the builds would run on missing
    // files.
    if (HasFatalFailure())
        return;
    const std::string folder = world.Folder().Path();

    // A shapefile object is of group -1: that is the stand group's.
    LinesAndPointsBuild byLines;
    byLines.Run("LIN=" + files.lines, "PNT=" + files.points, folder, -1, map);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(world.Protocol().empty()) << "every cell is named by its point";

    // The second build gets its own model and layers, so nothing from the first can make its
    // checks pass. It needs no transfer beforehand, as the lines-and-points mode is not switched
    // on.
    auto drawnModel = MakeElement<Tgis_ForestModel>();
    auto drawnLines = MakeElement<TPolyLineString>();
    auto drawnAreas = MakeElement<TRectEntity>();
    auto areaList = LayerList({"LIN=" + files.lines, "ARE=" + files.areas});
    auto byAreas = FileBuilder(*areaList, folder, -1, *drawnModel, *drawnLines, *drawnAreas);
    byAreas->DoIt();
    ASSERT_EQ(byAreas->GetError(), 0);

    ExpectGEOSAreas(map, *byLines.model, true);
    // Only the sizes of the areas are compared here, not where their label points lie.
    ExpectGEOSAreas(map, *drawnModel, false);
    ExpectTheMapsTree(*byLines.model);
    ExpectTheMapsTree(*drawnModel);
}

TEST(TCreateForestModel, TheStandMapAsABlockOfLinesAndKeyPointsGivesGEOSsAreas)
{
    for (const char* program : {"python3", "dbfcreate", "dbfadd"})
        if (!layerstest::HasProgram(program))
            GTEST_SKIP() << program << " is not installed";
    StandMap map;
    MapModels_Initialize();
    layerstest::ImportWorld world;
    const std::string block = world.File("LES.BLK");
    std::filesystem::create_directory(block);

    // The block's points are of kind 2 and carry their keys in the kind's point table, found by number.
    std::string input;
    for (const auto& line : map.lines)
    {
        input += "L";
        for (const auto& p : line)
            input += " " + WktXY(p.x + kBlockShift, p.y + kBlockShift);
        input += "\n";
    }
    // The 2 in the table's name is the kind written in each B line below and the stand group given
    // to Run.
    const std::string table = block + "/B0002.DBF";
    // CISLO comes first and the keys follow; dbfadd fills the fields by position, so its arguments
    // below must keep this order.
    ASSERT_TRUE(
        layerstest::RunProgram({"dbfcreate", table, "-n", "CISLO", "8",   "0",  "-s", "LHC", "10", "-s", "LS",  "10",
                                "-s",        "ODD", "10", "-s",    "DIL", "10", "-s", "POR", "10", "-s", "PSK", "10"}));
    int number = 0;
    for (int i = 0; i < StandMap::kCells; ++i)
        for (int j = 0; j < StandMap::kRows; ++j)
        {
            // Numbers run from 1 through the rows of each column, 3i + j + 1: cell (1, 2) is
            // number 6, and its line reads "B 6 2 -85 -75". The same number goes into the table
            // record, which ties the point to its keys.
            ++number;
            input += "B " + std::to_string(number) + " 2 " +
                     WktXY(10.0 * i + 5 + kBlockShift, 10.0 * j + 5 + kBlockShift) + "\n";
            const auto keys = StandMap::KeysOf(i, j);
            ASSERT_TRUE(
                layerstest::RunProgram({"dbfadd", table, std::to_string(number), keys.at("LHC_KOD"), keys.at("LS"),
                                        keys.at("ODD"), keys.at("DIL"), keys.at("POR"), keys.at("PSK")}));
        }
    ASSERT_TRUE(layerstest::RunProgram({"python3", kBlockScript, "map", block}, input));

    LinesAndPointsBuild byLines;
    // One block serves as both the line layer and the point layer.
    byLines.Run("LIN=" + block, "PNT=" + block, world.Folder().Path(), 2, map);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(world.Protocol().empty()) << "every cell is named by its point";
    // The shift is taken off each label point before GEOS is asked: a label at x = -85 is looked
    // up at -85 - (-100) = 15. Sizes need no correction, since moving the map does not change
    // them.
    ExpectGEOSAreas(map, *byLines.model, true, kBlockShift);
    ExpectTheMapsTree(*byLines.model);
}
