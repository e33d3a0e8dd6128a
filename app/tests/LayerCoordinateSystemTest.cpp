// A forester's GPS layer in WGS 84 through Data → Import vrstev: placed where GDAL's reprojection to S-JTSK places
// it, the status line saying it was converted, and written again by the shipped export with the .prj of S-JTSK it
// now is in; a layer in a system the program cannot convert is refused by the system's name.
#include "ImportedShapefiles.h"

#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The points of a shapefile as GDAL reads them in S-JTSK East North (reprojected when it is in another system).
std::vector<std::pair<double, double>> PointsInSJtsk(const std::string& shp)
{
    std::istringstream csv(testsupport::CommandOutput("ogr2ogr -f CSV -t_srs EPSG:5514 -lco GEOMETRY=AS_XY /vsistdout/ '" +
                                                      shp + "'"));
    std::vector<std::pair<double, double>> points;
    std::string line;
    std::getline(csv, line);
    while (std::getline(csv, line))
    {
        const std::size_t comma = line.find(',');
        points.emplace_back(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
    }
    return points;
}

class LayerCoordinateSystem : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        if (!app_tests::HaveOgr2Ogr())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        folder = scene.temp / "gps";
        fs::create_directories(folder);
    }

    void Write(const std::string& name, const std::string& srs, const std::string& points)
    {
        const std::string source = folder + "/" + name + ".geojson";
        testsupport::WriteBytes(source, R"({"type":"FeatureCollection","features":[)" + points + "]}");
        const std::string said = testsupport::CommandOutput("ogr2ogr -f 'ESRI Shapefile' -a_srs " + srs + " '" +
                                                            folder + "/" + name + ".shp' '" + source + "' 2>&1");
        ASSERT_TRUE(fs::exists(folder + "/" + name + ".shp")) << said;
        fs::remove(source);
    }

    static std::string Point(const char* name, double x, double y)
    {
        std::ostringstream feature;
        feature.precision(12);
        feature << R"({"type":"Feature","properties":{"NAZEV":")" << name
                << R"("},"geometry":{"type":"Point","coordinates":[)" << x << "," << y << "]}}";
        return feature.str();
    }

    std::string folder;
};

TEST_F(LayerCoordinateSystem, AWgs84LayerIsConvertedSaidAndExportedAsSJtsk)
{
    Write("studanky", "EPSG:4326", Point("U buku", 15.0, 49.8) + "," + Point("Pod skálou", 15.002, 49.801));
    program->answers.Then(app_tests::ImportFiles(folder, {"studanky.shp"}));
    program->Run("Data", "Import vrstev");
    ASSERT_NE(Layer("studanky.shp"), nullptr);
    const std::string status = program->tool->GetText();
    EXPECT_NE(status.find("studanky.shp převedena z WGS 84 do S-JTSK"), std::string::npos) << status;

    const std::string out = scene.temp / "export";
    const std::string script = scene.root + "export_shp.zarvo";
    std::ofstream(script, std::ios::binary) << "local lesnik = require(\"Lesnik\")\n"
                                               "assert(lesnik.ExportSHP([[" + out + "]], {\"studanky.shp\"}) == 1)\n";
    program->tool->ExecuteScript(script);
    app_tests::ProgramStart::Pump();
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});

    const std::string written = out + "/studanky.shp";
    ASSERT_TRUE(fs::exists(written));
    const std::string summary = testsupport::CommandOutput("ogrinfo -ro -so -al '" + written + "'");
    EXPECT_NE(summary.find("Krovak"), std::string::npos) << summary;
    const auto expected = PointsInSJtsk(folder + "/studanky.shp");
    const auto got = PointsInSJtsk(written);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        // The program's own conversion and GDAL's differ by a metre or so, not by the 1,300 km of degrees as metres.
        EXPECT_NEAR(got[i].first, expected[i].first, 2.0);
        EXPECT_NEAR(got[i].second, expected[i].second, 2.0);
    }
}

TEST_F(LayerCoordinateSystem, ALayerInAnotherSystemIsRefusedByItsName)
{
    Write("utm", "EPSG:32633", Point("Hájovna", 500000, 5516000));
    program->answers.Then(app_tests::ImportFiles(folder, {"utm.shp"}));
    app_tests::TriggerTaskTool(program->Window(), "Data", "Import vrstev");
    app_tests::ProgramStart::Pump();
    EXPECT_EQ(Layer("utm.shp"), nullptr);
    const std::vector<std::string> failures = program->Failures();
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    EXPECT_NE(failures[0].find("„WGS_1984_UTM_Zone_33N“"), std::string::npos) << failures[0];
    EXPECT_NE(program->tool->GetText().find("nebyla načtena žádná vrstva"), std::string::npos)
        << program->tool->GetText();
}

} // namespace
