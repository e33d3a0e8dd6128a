// Every shape type a shapefile can hold, written by ogr2ogr, through Data → Import vrstev and the shipped export:
// what the map holds comes back as GDAL read it (a multipolygon of two polygons with holes as one record), and what
// it cannot hold (heights, measures, records without a shape, multipoints, multipatches) is told in Czech with its
// count, the rest of the layer still read and written.
#include "ImportedShapefiles.h"

#include "testsupport/CommandOutput.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row
{
    const char* name;
    std::vector<std::string> wkts; ///< one feature each; "" for a record without a shape
    std::string loss;              ///< what the warning after the import says was not carried; "" for nothing
    std::string refused;           ///< the type named when the file gives the map nothing; "" when it is read
    const char* creation = "";     ///< ogr2ogr's layer options
};

class ShapeTypesRoundTrip : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        if (!app_tests::HaveOgr2Ogr())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        folder = scene.temp / "vlastni";
        expected = scene.temp / "ocekavane";
        fs::create_directories(folder);
        fs::create_directories(expected);
    }

    /// The shapefile `name` in `into` of one feature per geometry, each with a Czech name and a number; `extra`
    /// adds ogr2ogr's options. Records without a shape are left out with `withoutEmpty`.
    static void Write(const std::string& into, const Row& row, const std::string& extra, bool withoutEmpty = false)
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < row.wkts.size(); ++i)
            if (!(withoutEmpty && row.wkts[i].empty()))
                lines.push_back('"' + row.wkts[i] + "\",Lesní úsek č. " + std::to_string(i + 1) + "," +
                                std::to_string((i + 1) * 10));
        app_tests::WriteShapefileFromCsv(into, row.name, "WKT,NAZEV,KOD", "", lines,
                                         "-lco ENCODING=UTF-8 " + std::string(row.creation) + " " + extra);
    }

    std::string folder;
    std::string expected;
};

TEST_F(ShapeTypesRoundTrip, EveryShapeTypeComesBackOrIsToldWithItsCount)
{
    const std::string ring = "(-745000 -1045000,-744800 -1045000,-744800 -1044800,-745000 -1044800,-745000 -1045000)";
    const std::string hole = "(-744950 -1044950,-744900 -1044950,-744900 -1044900,-744950 -1044900,-744950 -1044950)";
    const std::string ring2 = "(-744600 -1045000,-744400 -1045000,-744400 -1044800,-744600 -1044800,-744600 -1045000)";
    const std::string hole2 = "(-744550 -1044950,-744500 -1044950,-744500 -1044900,-744550 -1044900,-744550 -1044950)";
    const std::string ringZ =
        "(-745000 -1045000 410,-744800 -1045000 412,-744800 -1044800 415,-745000 -1044800 411,-745000 -1045000 410)";
    const std::string ringM =
        "(-745000 -1045000 1,-744800 -1045000 2,-744800 -1044800 3,-745000 -1044800 4,-745000 -1045000 5)";
    const std::string ringZM = "(-745000 -1045000 410 1,-744800 -1045000 412 2,-744800 -1044800 415 3,"
                               "-745000 -1044800 411 4,-745000 -1045000 410 5)";
    const std::string bothDropped = [](int n) {
        return "souřadnice Z vynechány u záznamů: " + std::to_string(n) + "; míry M vynechány u záznamů: " +
               std::to_string(n);
    }(1);
    const std::vector<Row> rows = {
        {"body", {"POINT (-744950 -1045400)", "POINT (-744850.25 -1045450.75)"}, "", ""},
        {"body_z", {"POINT Z (-744950 -1045400 420.5)", "POINT Z (-744850 -1045450 431)"},
         "souřadnice Z vynechány u záznamů: 2", ""},
        {"body_m", {"POINT M (-744950 -1045400 7)", "POINT M (-744850 -1045450 8)"}, "míry M vynechány u záznamů: 2",
         ""},
        {"linie", {"LINESTRING (-745000 -1045300,-744900 -1045350,-744800 -1045300)",
                   "MULTILINESTRING ((-745000 -1045200,-744900 -1045200),(-744850 -1045200,-744800 -1045250))"},
         "", ""},
        {"linie_z", {"LINESTRING Z (-745000 -1045300 400,-744900 -1045350 401)",
                     "MULTILINESTRING Z ((-745000 -1045200 1,-744900 -1045200 2),(-744850 -1045200 3,-744800 -1045250 4))"},
         "souřadnice Z vynechány u záznamů: 2", ""},
        {"linie_m", {"LINESTRING M (-745000 -1045300 0,-744900 -1045350 111.8)"}, "míry M vynechány u záznamů: 1", ""},
        {"plochy", {"POLYGON (" + ring + "," + hole + ")", "MULTIPOLYGON ((" + ring + "," + hole + "),(" + ring2 + "," +
                                                             hole2 + "))"},
         "", ""},
        {"plochy_z", {"POLYGON Z (" + ringZ + ")"}, "souřadnice Z vynechány u záznamů: 1", ""},
        {"plochy_m", {"POLYGON M (" + ringM + ")"}, "míry M vynechány u záznamů: 1", ""},
        {"plochy_null", {"POLYGON (" + ring + ")", "", "POLYGON (" + ring2 + ")"},
         "záznamy bez tvaru (Null) vynechány i s atributy: 1", ""},
        // Heights and measures together (ogr2ogr's PointZ, PolyLineZ and PolygonZ with their M): both are told.
        {"body_zm", {"POINT ZM (-744950 -1045400 420.5 7)"}, bothDropped, ""},
        {"linie_zm", {"LINESTRING ZM (-745000 -1045300 400 0,-744900 -1045350 401 111.8)"}, bothDropped, ""},
        {"plochy_zm", {"POLYGON ZM (" + ringZM + ")"}, bothDropped, ""},
        // Records without a shape in files of points and of lines, and a file of nothing else.
        {"body_null", {"POINT (-744950 -1045400)", "", "POINT (-744850 -1045450)"},
         "záznamy bez tvaru (Null) vynechány i s atributy: 1", ""},
        {"linie_null", {"", "LINESTRING (-745000 -1045300,-744900 -1045350)"},
         "záznamy bez tvaru (Null) vynechány i s atributy: 1", "", "-nlt LINESTRING"},
        {"jen_null", {"", ""}, "", "Null (0)", "-nlt POINT"},
        {"multibody", {"MULTIPOINT ((-744950 -1045400),(-744850 -1045450))"}, "", "MultiPoint (8)"},
        {"multibody_z", {"MULTIPOINT Z ((-744950 -1045400 1),(-744850 -1045450 2))"}, "", "MultiPointZ (18)"},
        {"multibody_m", {"MULTIPOINT M ((-744950 -1045400 1),(-744850 -1045450 2))"}, "", "MultiPointM (28)"},
        {"multipatch", {"POLYGON Z (" + ringZ + ")"}, "", "MultiPatch (31)", "-lco SHPT=MULTIPATCH"},
    };
    std::vector<std::string> files;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Write(folder, row, "");
        // What the map can carry of the file: its X and Y, its records with a shape.
        if (row.refused.empty())
            Write(expected, row, "-dim XY", true);
        files.push_back(std::string(row.name) + ".shp");
    }

    program->answers.Then(app_tests::ImportFiles(folder, files));
    app_tests::TriggerTaskTool(program->Window(), "Data", "Import vrstev");
    app_tests::ProgramStart::Pump();
    EXPECT_TRUE(program->answers.AllGiven());
    std::vector<std::string> shown;
    for (const auto& box : scene.notifier->GetShown())
        shown.push_back(box.text);
    const auto told = [&](const std::string& file, const std::string& words) {
        int count = 0;
        for (const std::string& text : shown)
            count += text.find("/" + file) != std::string::npos && text.find(words) != std::string::npos;
        return count;
    };
    std::string exported;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string file = std::string(row.name) + ".shp";
        if (!row.refused.empty())
        {
            EXPECT_EQ(Layer(file.c_str()), nullptr);
            EXPECT_EQ(told(file, "nebyl načten žádný prvek"), 1) << ::testing::PrintToString(shown);
            EXPECT_EQ(told(file, row.refused), 1) << ::testing::PrintToString(shown);
            continue;
        }
        ASSERT_NE(Layer(file.c_str()), nullptr);
        if (row.loss.empty())
            EXPECT_EQ(told(file, ""), 0) << ::testing::PrintToString(shown);
        else
            EXPECT_EQ(told(file, "nebylo načteno vše: " + row.loss), 1) << ::testing::PrintToString(shown);
        exported += (exported.empty() ? "\"" : ", \"") + file + "\"";
    }
    scene.notifier->Clear();

    const std::string out = scene.temp / "export";
    const std::string script = scene.root + "export_shp.zarvo";
    std::ofstream(script, std::ios::binary) << "local lesnik = require(\"Lesnik\")\n"
                                               "assert(lesnik.ExportSHP([[" + out + "]], {" + exported + "}) == 15)\n";
    program->tool->ExecuteScript(script);
    app_tests::ProgramStart::Pump();
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});

    for (const Row& row : rows)
    {
        if (!row.refused.empty())
            continue;
        SCOPED_TRACE(row.name);
        const std::string file = std::string(row.name) + ".shp";
        ASSERT_TRUE(fs::exists(out + "/" + file));
        EXPECT_EQ(app_tests::AsGdalReadsIt(out + "/" + file), app_tests::AsGdalReadsIt(expected + "/" + file));
    }
}

} // namespace
