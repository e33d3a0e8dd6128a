// A layer of objects from two users' shapefiles and one the forester drew into it, written by the shipped export:
// the fields of both files and the program's own go out, each object with its own values (each file's row, in the
// file's own digits; the drawn object's number and name), none left empty without a word.
#include "ImportedShapefiles.h"

#include "dunel/TDunelElement.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MixedLayerExport : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        if (!app_tests::HaveOgr2Ogr())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        folder = scene.temp / "smes";
        fs::create_directories(folder);
    }

    std::string folder;
};

TEST_F(MixedLayerExport, EveryObjectGoesOutWithItsOwnValues)
{
    app_tests::WriteShapefileFromCsv(folder, "smes_a", "WKT,NAZEV,KOD,VYSKA", "WKT,String(40),Integer(6),Real(19.8)",
                                     {"\"POINT (-745000 -1045000)\",Žďárský buk,12,1234567890.12345672"},
                                     "-lco ENCODING=UTF-8");
    app_tests::WriteShapefileFromCsv(folder, "smes_b", "WKT,NAZEV,DRUHSTROMU", "WKT,String(20),String(10)",
                                     {"\"POINT (-745100 -1045100)\",Paseka u Řečice,smrk"}, "-lco ENCODING=CP1250");
    program->answers.Then(app_tests::ImportFiles(folder, {"smes_a.shp"}));
    program->Run("Data", "Import vrstev");
    auto* layer = Layer("smes_a.shp");
    ASSERT_NE(layer, nullptr);
    // The second file read into the same layer, as the import does for a layer line whose path names two files.
    auto second = kernel::MakeElement<TShapeFileImport>();
    second->SetAsDunel(true);
    second->SetFileName(folder + "/smes_b.shp");
    TPointCollection* points = second->ReadPoints();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->ElementsCount(), 1);
    layer->AddElement(points);
    ASSERT_EQ(layer->ElementsCount(), 2);
    const std::string layerName = layer->GetName();

    // The forester draws a spring into the layer.
    auto* collection = dynamic_cast<TGeometryElementCollection*>(layer->Get(0));
    ASSERT_NE(collection, nullptr);
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(-745200);
    point->SetMinY(-1045200);
    auto* drawn = kernel::NewElement<TDunelPointElement>();
    drawn->SetGeometry(point);
    drawn->SetCislo(77);
    drawn->SetName("Nová studánka");
    collection->AddAndUpdateRect(drawn);

    const std::string out = scene.temp / "export";
    const std::string script = scene.root + "export_shp.zarvo";
    std::ofstream(script, std::ios::binary) << "local lesnik = require(\"Lesnik\")\n"
                                               "assert(lesnik.ExportSHP([[" + out + "]], {[[" + layerName +
                                                   "]]}) == 1)\n";
    program->tool->ExecuteScript(script);
    app_tests::ProgramStart::Pump();
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});

    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".shp")
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    const std::string gdal = testsupport::CommandOutput("ogrinfo -ro -al -q '" + written[0].string() + "'");
    const auto has = [&](const std::string& text) { return gdal.find(text) != std::string::npos; };
    // The first file's object with its row, its number in the file's digits.
    EXPECT_TRUE(has("NAZEV (String) = Žďárský buk")) << gdal;
    EXPECT_TRUE(has("KOD (Integer) = 12")) << gdal;
    EXPECT_TRUE(has("VYSKA (Real) = 1234567890.12345672")) << gdal;
    // The second file's object with its own file's fields.
    EXPECT_TRUE(has("NAZEV (String) = Paseka u Řečice")) << gdal;
    EXPECT_TRUE(has("DRUHSTROMU (String) = smrk")) << gdal;
    // The drawn object with the program's number and name.
    EXPECT_TRUE(has("NAZEV (String) = Nová studánka")) << gdal;
    EXPECT_TRUE(has("CISLO (Integer) = 77") || has("CISLO (Integer64) = 77")) << gdal;
    // Two code pages in one layer: the table holds both in UTF-8 and says so.
    EXPECT_EQ(testsupport::ReadBytes(fs::path(written[0]).replace_extension(".cpg").string()), "UTF-8");
}

} // namespace
