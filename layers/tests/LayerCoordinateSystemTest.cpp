// The coordinate system of a shapefile, as its .prj names it: S-JTSK in every usual form is the map's own, WGS 84
// is converted by the program's own conversion (checked against GDAL's reprojection of the same file), and any
// other system is refused with its name instead of being placed as if its numbers were the map's metres.
#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"

#include "layers/ShapefileProjection.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace layerstest;

namespace {

using lumaro::ShapefileSystem;

TEST(LayerCoordinateSystem, EachFormOfADefinitionGivesItsSystemAndName)
{
    if (!HasProgram("gdalsrsinfo"))
        GTEST_SKIP() << "no gdalsrsinfo";
    struct Row
    {
        const char* code;
        ShapefileSystem system;
    };
    const Row rows[] = {{"EPSG:5514", ShapefileSystem::SJtsk},          {"EPSG:5513", ShapefileSystem::SJtskSouthWest},
                        {"EPSG:2065", ShapefileSystem::SJtskSouthWest}, {"EPSG:4326", ShapefileSystem::Wgs84},
                        {"EPSG:32633", ShapefileSystem::Other},         {"EPSG:4258", ShapefileSystem::Other},
                        {"EPSG:3035", ShapefileSystem::Other},          {"EPSG:4156", ShapefileSystem::Other}};
    // ESRI's form is what shapefiles mostly carry; GDAL's WKT 1 and 2 are what other programs write.
    for (const char* form : {"wkt_esri", "wkt1", "wkt2"})
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(form) + " " + row.code);
            const auto wkt = RunProgram({"gdalsrsinfo", "-o", form, row.code});
            ASSERT_TRUE(wkt.has_value());
            const lumaro::ShapefileProjection projection = lumaro::ParseProjection(*wkt);
            EXPECT_EQ(projection.system, row.system) << *wkt;
            EXPECT_FALSE(projection.name.empty());
            EXPECT_NE(wkt->find("\"" + projection.name + "\""), std::string::npos) << projection.name;
        }
}

TEST(LayerCoordinateSystem, TextsThatAreNoDefinitionAreRefused)
{
    const char* texts[] = {"", "   ", "\xEF\xBB\xBF", "EPSG:5514", "[\"S-JTSK_Krovak_East_North\"]",
                           "PROJCS", "PROJCS[\"S-JTSK_Krovak_East_North", "GEOGCS[\"GCS_WGS_1984\"]"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(lumaro::ParseProjection(text).system, ShapefileSystem::Other);
    }
    // An editor's byte-order mark and spaces before the definition are no reason to refuse it.
    EXPECT_EQ(lumaro::ParseProjection("\xEF\xBB\xBF  PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\"]]").system,
              ShapefileSystem::SJtsk);
}

/// A shapefile written by ogr2ogr from GeoJSON in `srs` (without a .prj for an empty text); empty on failure.
std::string Write(const ImportWorld& world, const std::string& name, const std::string& srs,
                  const std::string& features)
{
    const std::string source = world.File(name + ".geojson");
    std::ofstream(source) << R"({"type": "FeatureCollection", "features": [)" << features << "]}";
    const std::string target = world.File(name + ".shp");
    std::vector<std::string> args{"ogr2ogr", "-f", "ESRI Shapefile"};
    if (!srs.empty())
        args.insert(args.end(), {"-a_srs", srs});
    args.insert(args.end(), {target, source});
    if (!RunProgram(args))
        return {};
    // GeoJSON is WGS 84 to GDAL, which writes that .prj when told no other system.
    if (srs.empty())
        std::filesystem::remove(world.File(name + ".prj"));
    return target;
}

std::string PointFeature(int id, double x, double y)
{
    return R"({"type": "Feature", "properties": {"ID": )" + std::to_string(id) +
           R"(}, "geometry": {"type": "Point", "coordinates": [)" + std::to_string(x) + "," + std::to_string(y) +
           "]}}";
}

/// The points of a shapefile as GDAL reads them, reprojected to S-JTSK East North.
std::vector<std::pair<double, double>> GdalInSJtsk(const ImportWorld& world, const std::string& shp)
{
    const std::string csv = world.File("gdal.csv");
    if (!RunProgram({"ogr2ogr", "-f", "CSV", "-t_srs", "EPSG:5514", "-lco", "GEOMETRY=AS_XY", csv, shp}))
        return {};
    std::vector<std::pair<double, double>> points;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line); // X,Y,ID
    while (std::getline(in, line))
    {
        const std::size_t comma = line.find(',');
        points.emplace_back(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
    }
    std::filesystem::remove(csv);
    return points;
}

TEST(LayerCoordinateSystem, Wgs84PointsAreConvertedAsGdalReprojectsThem)
{
    if (!HasProgram("ogr2ogr"))
        GTEST_SKIP() << "no ogr2ogr";
    ImportWorld world;
    // Across the country, and one point far outside what the conversion covers.
    const std::string path = Write(world, "gps", "EPSG:4326",
                                   PointFeature(1, 15.0, 49.8) + "," + PointFeature(2, 12.5, 50.2) + "," +
                                       PointFeature(3, 18.7, 49.6) + "," + PointFeature(4, 100.0, 10.0));
    ASSERT_FALSE(path.empty());
    const auto expected = GdalInSJtsk(world, path);
    ASSERT_EQ(expected.size(), 4u);
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    kernel::ElementPtr<TPointCollection> points(import->ReadPoints());
    ASSERT_TRUE(points);
    ASSERT_EQ(points->ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        auto* geometry = dynamic_cast<TGeometryElement*>(points->Get(i))->GetGeometry();
        // The program's seven-parameter shift and GDAL's grid differ by a metre or so, not by kilometres.
        EXPECT_NEAR(geometry->GetRefX(), expected[std::size_t(i)].first, 2.0);
        EXPECT_NEAR(geometry->GetRefY(), expected[std::size_t(i)].second, 2.0);
    }
    // The status line hears of the conversion and of the point left out.
    EXPECT_EQ(import->GetNotes(), "vrstva " + path +
                                      " převedena z WGS 84 do S-JTSK; ze souboru gps.shp nebylo načteno "
                                      "vše (záznamy mimo oblast převodu WGS 84 → S-JTSK vynechány: 1)");
    EXPECT_EQ(world.Boxes(), (std::vector<std::string>{"Ze souboru " + path +
                                                       " nebylo načteno vše: záznamy mimo oblast převodu WGS 84 → "
                                                       "S-JTSK vynechány: 1"}));
}

TEST(LayerCoordinateSystem, SJtskAndNoPrjAreTakenAsTheyAreAndOtherSystemsAreRefusedByName)
{
    if (!HasProgram("ogr2ogr"))
        GTEST_SKIP() << "no ogr2ogr";
    struct Row
    {
        const char* name;
        const char* srs;
        int read;
        std::string box; ///< the refusal names the system
    };
    const Row rows[] = {{"krovak", "EPSG:5514", 1, ""},
                        {"bez_prj", "", 1, ""},
                        {"utm", "EPSG:32633", 0, "„WGS_1984_UTM_Zone_33N“"},
                        {"etrs", "EPSG:4258", 0, "„GCS_ETRS_1989“"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        const std::string path = Write(world, row.name, row.srs, PointFeature(1, -745000.5, -1045000.25));
        ASSERT_FALSE(path.empty());
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(path);
        kernel::ElementPtr<TPointCollection> points(import->ReadPoints());
        ASSERT_TRUE(points);
        ASSERT_EQ(points->ElementsCount(), row.read);
        EXPECT_TRUE(import->GetNotes().empty());
        if (row.read == 1)
        {
            auto* geometry = dynamic_cast<TGeometryElement*>(points->Get(0))->GetGeometry();
            EXPECT_EQ(geometry->GetRefX(), -745000.5);
            EXPECT_EQ(geometry->GetRefY(), -1045000.25);
            EXPECT_TRUE(world.Boxes().empty());
        }
        else
        {
            ASSERT_EQ(world.Boxes().size(), 1u);
            EXPECT_NE(world.Boxes()[0].find(row.box), std::string::npos) << world.Boxes()[0];
            EXPECT_NE(world.Boxes()[0].find(path), std::string::npos) << world.Boxes()[0];
        }
    }
}

} // namespace
