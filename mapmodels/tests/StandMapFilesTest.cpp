#include "mapmodels/TCreateForestModel.h"

#include "StandMapFixture.h"
#include "layers/tests/LayersTestSupport.h"
#include "layers/tests/ShpImportFixture.h"

#include "graphics/TRectEntity.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The stand map of the lines-and-points test, read from files made at test time by independent tools.

using kernel::MakeElement;
using mapmodelstest::ExpectGEOSAreasAndOneTree;
using mapmodelstest::StandMap;

namespace {

/// Coordinates as WKT writes them, exact to the last bit so the files hold the very lines GEOS is given.
std::string WktXY(double x, double y)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g %.17g", x, y);
    return text;
}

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
    std::string lines, points, areas;

    StandMapShapefiles(const StandMap& map, const layerstest::ImportWorld& world)
        : lines(world.File("lines.shp")), points(world.File("points.shp")), areas(world.File("areas.shp"))
    {
        const std::string header = "WKT,LHC,LS,ODD,DIL,POR,PSK\n";
        // The CSV reader takes no table of one column: each line carries its number too.
        std::string lineTable = "ID,WKT\n";
        for (std::size_t k = 0; k < map.lines.size(); ++k)
        {
            std::string wkt;
            for (const auto& p : map.lines[k])
                wkt += (wkt.empty() ? "" : ", ") + WktXY(p.x, p.y);
            lineTable += std::to_string(k + 1) + ",\"LINESTRING (" + wkt + ")\"\n";
        }
        std::string pointTable = header, areaTable = header;
        for (int i = 0; i < StandMap::kCells; ++i)
            for (int j = 0; j < StandMap::kRows; ++j)
            {
                const double x = 10.0 * i + 5, y = 10.0 * j + 5;
                pointTable += "\"POINT (" + WktXY(x, y) + ")\"" + KeyColumns(i, j) + "\n";
                kernel::ElementPtr<TAreaElement> area(map.AreaOf(map.PolygonAt(x, y)));
                std::string ring;
                for (int k = 0; k < area->GetCoordsCount(); ++k)
                    ring += (ring.empty() ? "" : ", ") + WktXY(area->GetX(k), area->GetY(k));
                areaTable += "\"POLYGON ((" + ring + "))\"" + KeyColumns(i, j) + "\n";
            }
        Convert(world, lineTable, "lines", "LINESTRING");
        Convert(world, pointTable, "points", "POINT");
        Convert(world, areaTable, "areas", "POLYGON");
    }

    static void Convert(const layerstest::ImportWorld& world, const std::string& table, const std::string& name,
                        const char* type)
    {
        const std::string csv = world.File(name + ".csv");
        layerstest::WriteFileBytes(csv, std::vector<std::uint8_t>(table.begin(), table.end()));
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

/// A forest builder reading the layer list, keys under the names the files carry; a shapefile object is of group
/// -1, so that is the stand group's.
kernel::ElementPtr<TCreateForestModel> FileBuilder(TStringListElement& layers, const std::string& folder,
                                                   Tgis_ForestModel& model, TEntity& linesLayer, TEntity& areasLayer)
{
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
    tool->SetPorostGroup(1);
    tool->SetSkupinaGroup(-1);
    return tool;
}

} // namespace

TEST(TCreateForestModel, TheStandMapAsShapefilesOfLinesAndKeyPointsAndAsAreasGivesGEOSsAreasAndOneTree)
{
    if (!layerstest::HasProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    StandMap map;
    MapModels_Initialize();
    layerstest::ImportWorld world;
    const StandMapShapefiles files(map, world);
    if (HasFatalFailure())
        return;
    const std::string folder = world.Folder().Path();

    // The lines-and-points mode builds from the lines layer as it stands: the layer transfer fills it first.
    auto linesLayer = MakeElement<TPolyLineString>();
    auto builtModel = MakeElement<Tgis_ForestModel>();
    auto builtAreas = MakeElement<TRectEntity>();
    auto lineList = LayerList({"LIN=" + files.lines});
    auto transfer = MakeElement<TCreateModelFromLayer>();
    transfer->SetDataModel(lineList.get());
    transfer->SetDirectory(folder);
    transfer->SetLinesLayer(linesLayer.get());
    transfer->DoIt();
    ASSERT_EQ(transfer->GetError(), 0);
    ASSERT_EQ(linesLayer->ElementsCount(), static_cast<int>(map.lines.size()));
    auto pointList = LayerList({"PNT=" + files.points});
    auto byLines = FileBuilder(*pointList, folder, *builtModel, *linesLayer, *builtAreas);
    byLines->SetCreateByLinesAndPoints(true);
    byLines->DoIt();
    ASSERT_EQ(byLines->GetError(), 0);
    EXPECT_TRUE(world.Protocol().empty()) << "every cell is named by its point";

    auto drawnModel = MakeElement<Tgis_ForestModel>();
    auto drawnLines = MakeElement<TPolyLineString>();
    auto drawnAreas = MakeElement<TRectEntity>();
    auto areaList = LayerList({"LIN=" + files.lines, "ARE=" + files.areas});
    auto byAreas = FileBuilder(*areaList, folder, *drawnModel, *drawnLines, *drawnAreas);
    byAreas->DoIt();
    ASSERT_EQ(byAreas->GetError(), 0);

    ExpectGEOSAreasAndOneTree(map, *builtModel, *drawnModel);
}
