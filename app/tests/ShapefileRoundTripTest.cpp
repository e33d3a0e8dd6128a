// A forester's shapefiles, written by ogr2ogr with Czech attributes in Windows-1250 and in UTF-8, read with
// Data → Import vrstev and written again by the shipped shapefile export: GDAL reads the same geometries, the same
// fields (names, types, widths) and the same values from both, and the texts stay in the code page the user's .cpg
// named.
#include "ProgramOnDemo.h"

#include "shell/TF_layimpForm.h"
#include "testsupport/CommandOutput.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::Answer;

/// The layer import form: the folder set, each file double-clicked into the grid, and OK.
Answer ImportFiles(std::string folder, std::vector<std::string> files)
{
    // The copies taken by [=] matter: the lambda runs only once the form is open, long after this
    // function's parameters are gone. A failed ASSERT inside it leaves the lambda alone, not the
    // test that queued it.
    return [=](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        form->SetFolder(folder);
        // Folder and filter are set before the search below, which expects the file names to be in
        // the list already.
        form->InFilter()->setCurrentIndex(form->InFilter()->findText("Soubory Shape (ArcView)"));
        auto* list = modal->findChild<QListWidget*>("InFile");
        ASSERT_NE(list, nullptr);
        for (const std::string& file : files)
        {
            // MatchFixedString compares the whole text without regard to case, so a name that is
            // part of a longer one does not match. Demanding exactly one hit also guards the
            // front() calls.
            const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(file), Qt::MatchFixedString);
            ASSERT_EQ(found.size(), 1) << file;
            list->setCurrentItem(found.front());
            // The signal is emitted directly, so the row need not be scrolled into view for a real
            // double click.
            emit list->itemDoubleClicked(found.front());
        }
        auto* ok = modal->findChild<QPushButton*>("BitBtn1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

/// What GDAL reads of a shapefile: its fields as the summary lists them (name, type, width) and every feature with
/// its values and geometry.
std::string AsGdalReadsIt(const std::string& shp)
{
    std::string fields;
    // The summary also names the path of the file opened, which differs between source and export,
    // so only the lines that must agree are kept: field lines such as "NAZEV: String (80.0)", the
    // geometry type and the feature count.
    std::istringstream summary(testsupport::CommandOutput("ogrinfo -ro -al -so '" + shp + "'"));
    const std::regex field(R"(^[A-Za-z_0-9]+: [A-Za-z0-9]+ \(\d+\.\d+\)$)");
    for (std::string line; std::getline(summary, line);)
        if (std::regex_match(line, field) || line.rfind("Geometry: ", 0) == 0 || line.rfind("Feature Count: ", 0) == 0)
            fields += line + "\n";
    return fields + testsupport::CommandOutput("ogrinfo -ro -al -q '" + shp + "'");
}

class ShapefileRoundTrip : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        // The shell's "command -v" prints nothing for a tool it cannot find, so empty output means
        // missing. The skip leaves SetUp, and the test body is then not run.
        if (testsupport::CommandOutput("command -v ogr2ogr").empty())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        folder = scene.temp / "vlastni";
        fs::create_directories(folder);
    }

    /// A shapefile written by ogr2ogr from GeoJSON features, its texts in `encoding`.
    void Write(const std::string& name, const std::string& features, const std::string& encoding)
    {
        const std::string source = folder + "/" + name + ".geojson";
        testsupport::WriteBytes(source, R"({"type":"FeatureCollection","features":[)" + features + "]}");
        // With -a_srs the coordinates are only labelled as EPSG:5514 and not reprojected, so the
        // numbers in the GeoJSON reach the shapefile as they stand. Error output is joined in so
        // that the assertion below can show why no file came out.
        const std::string out = testsupport::CommandOutput("ogr2ogr -f 'ESRI Shapefile' -a_srs EPSG:5514 -lco ENCODING=" +
                                                           encoding + " '" + folder + "/" + name + ".shp' '" + source +
                                                           "' 2>&1");
        ASSERT_TRUE(fs::exists(folder + "/" + name + ".shp")) << out;
        fs::remove(source);
    }

    // The properties come without their outer braces, the geometry as a complete JSON object.
    static std::string Feature(const std::string& properties, const std::string& geometry)
    {
        return R"({"type":"Feature","properties":{)" + properties + R"(},"geometry":)" + geometry + "}";
    }

    // Holds the source files, apart from the export folder, so both sets can keep the same names
    // and be compared file by file.
    std::string folder;
};

TEST_F(ShapefileRoundTrip, ImportedLayersGoOutWithTheirGeometriesFieldsValuesAndCodePage)
{
    std::vector<std::string> files;
    // Naming the type std::string makes the comparison below one of text; with auto the elements
    // would be plain character pointers.
    for (const std::string encoding : {"CP1250", "UTF-8"})
    {
        const std::string suffix = encoding == "CP1250" ? "_1250" : "_utf8";
        // The first polygon has a hole; the second record has a null number and an empty text,
        // which must survive the round trip too.
        Write("plochy" + suffix,
              Feature(R"("NAZEV":"Žďárský les","KOD":12,"CISLO":"7a","VYMERA":1234.56)",
                      R"({"type":"Polygon","coordinates":[[[-745000,-1045000],[-744800,-1045000],[-744800,-1044800],)"
                      R"([-745000,-1044800],[-745000,-1045000]],[[-744950,-1044950],[-744900,-1044950],)"
                      R"([-744900,-1044900],[-744950,-1044900],[-744950,-1044950]]]})") +
                  "," +
                  Feature(R"("NAZEV":"Paseka u Řečice","KOD":null,"CISLO":"","VYMERA":0.5)",
                          R"({"type":"Polygon","coordinates":[[[-744700,-1045000],[-744600,-1045000],)"
                          R"([-744600,-1044900],[-744700,-1045000]]]})"),
              encoding);
        // A line of one part and a line of two parts share one layer, since a shapefile's polyline
        // type holds both.
        Write("cesty" + suffix,
              Feature(R"("NAZEV":"Lesní cesta","KOD":3,"CISLO":"1L","VYMERA":12.25)",
                      R"({"type":"LineString","coordinates":[[-745000,-1045300],[-744900,-1045350],[-744800,-1045300]]})") +
                  "," +
                  Feature(R"("NAZEV":"Svážnice ěščřžýáíéůú","KOD":4,"CISLO":"2","VYMERA":3)",
                          R"({"type":"MultiLineString","coordinates":[[[-745000,-1045200],[-744900,-1045200]],)"
                          R"([[-744850,-1045200],[-744800,-1045250]]]})"),
              encoding);
        Write("body" + suffix,
              Feature(R"("NAZEV":"Studánka Žofie","KOD":1,"CISLO":"S1","VYMERA":0)",
                      R"({"type":"Point","coordinates":[-744950,-1045400]})") +
                  "," +
                  Feature(R"("NAZEV":"Hájovna","KOD":2,"CISLO":"H","VYMERA":-1.5)",
                          R"({"type":"Point","coordinates":[-744850.25,-1045450.75]})"),
              encoding);
        for (const char* name : {"plochy", "cesty", "body"})
            files.push_back(name + suffix + ".shp");
    }

    // The answer is queued before the menu command because the form it fills opens modally while
    // that command runs.
    program->answers.Then(ImportFiles(folder, files));
    program->Run("Data", "Import vrstev");
    for (const std::string& file : files)
        ASSERT_NE(Layer(file.c_str()), nullptr) << file;

    const std::string out = scene.temp / "export";
    std::string names;
    for (const std::string& file : files)
        names += (names.empty() ? "\"" : ", \"") + file + "\"";
    const std::string script = scene.root + "export_shp.zarvo";
    // Lua's long brackets take the folder path without escaping. The count of 6 is three layers in
    // each of two encodings. The unnamed stream closes at the end of the statement, so the script
    // is complete on disk before it is executed.
    std::ofstream(script, std::ios::binary) << "local lesnik = require(\"Lesnik\")\n"
                                               "assert(lesnik.ExportSHP([[" +
                                                   out + "]], {" + names + "}) == 6)\n";
    program->tool->ExecuteScript(script);
    app_tests::ProgramStart::Pump();
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});

    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        const std::string written = out + "/" + file;
        ASSERT_TRUE(fs::exists(written));
        const std::string expected = AsGdalReadsIt(folder + "/" + file);
        // Without this check two failed ogrinfo calls would give two empty texts, and the
        // comparison below would pass.
        ASSERT_NE(expected.find("NAZEV: String"), std::string::npos) << expected;
        EXPECT_EQ(AsGdalReadsIt(written), expected);
        // The user's code-page file goes along, and the table holds its texts in that code page.
        const std::string cpg = fs::path(file).replace_extension(".cpg").string();
        EXPECT_EQ(testsupport::ReadBytes(out + "/" + cpg), testsupport::ReadBytes(folder + "/" + cpg));
        const std::string dbf = testsupport::ReadBytes(fs::path(written).replace_extension(".dbf").string());
        const bool utf8 = file.find("_utf8") != std::string::npos;
        // The same letter differs in bytes: í is the single byte ED in Windows-1250 but the pair
        // C3 AD in UTF-8. A hex escape swallows every hex digit after it, so the letter following
        // one here must not be a to f.
        const std::string lesni = utf8 ? "Lesn\xC3\xAD" : "Lesn\xED";
        const std::string hajovna = utf8 ? "H\xC3\xA1jovna" : "H\xE1jovna";
        const std::string zdar = utf8 ? "\xC5\xBD\xC4\x8F\xC3\xA1r" : "\x8E\xEF\xE1r";
        // Each table holds just one of the three words: cesty has "Lesní", body has "Hájovna" and
        // plochy has "Žďár" within "Žďárský", hence the alternatives.
        EXPECT_TRUE(dbf.find(lesni) != std::string::npos || dbf.find(hajovna) != std::string::npos ||
                    dbf.find(zdar) != std::string::npos);
    }
}

} // namespace
