// The shipped root, the cadastral task: VFK and DXF read, shapefiles written, the parcel lists and the
// synchronisations.
#include "ShippedRoot.h"

#include "dunel/TDunelElement.h"
#include "editing/TMeasureMonitorFrame.h"
#include "testsupport/cadastral/CadastralFiles.h"
#include "testsupport/cadastral/DxfFiles.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "layers/ShpReader.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "persistence/Workbook.h"
#include "testsupport/RecordingProcesses.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace app_tests;

namespace fs = std::filesystem;

// Feeds the cadastral task with small files made on the spot and checks what arrives in the
// project, on the disk or on the screen. Most steps run as Lua lines through RunScript, with their
// own asserts inside, and each is followed by a look at Failures(), where a script that failed is
// expected to show. Exported files are read back with the program's own readers and, where it is
// installed, with GDAL's ogrinfo. Inputs and outputs lie in the fixture's copy of the demo root,
// and the notifier is cleared between steps whose messages must not mix.
TEST_F(ShippedRoot, TheCadastralTaskReadsAVfkFileIntoTheProjectsParcelModel)
{
    const std::string file = scene.root + "katastr.vfk";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script opens it. Binary mode keeps the bytes exactly as the writer made them.
    std::ofstream(file, std::ios::binary) << cadastraltest::VfkWriter::TwoParcels().Bytes();
    // The path goes between Lua's long brackets, where backslashes are not escapes, so it arrives
    // unchanged. ImportVFK answers 0 for success, which is why the result is compared and not just
    // tested: in Lua 0 counts as true.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportVFK([[" +
              file + "]]) == 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* parts = dynamic_cast<TEntity*>(data->FindElementName("Parcely KN"));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->ElementsCount(), 2);
    auto* model = dynamic_cast<Tgis_ParcelModel*>(data->FindElementName("Model parcel KN"));
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->FindKatastr(600001), nullptr);
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("Hranice parcel KN"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->ElementsCount(), 7);

    // What was read is shown: the project's extent takes the parcels in and the current map draws their layers.
    auto* dataEntity = dynamic_cast<TRectEntity*>(data);
    auto* partsEntity = dynamic_cast<TRectEntity*>(parts);
    ASSERT_TRUE(dataEntity && partsEntity);
    const TRectangle* extent = dataEntity->GetRect();
    const TRectangle* parcels = partsEntity->GetRect();
    // The project's rectangle has to contain the parcels' one, so its minimum may not be larger
    // and its maximum not smaller. Equality is allowed, for parcels may form the very edge of the
    // project.
    EXPECT_LE(extent->GetMinX(), parcels->GetMinX());
    EXPECT_LE(extent->GetMinY(), parcels->GetMinY());
    EXPECT_GE(extent->GetMaxX(), parcels->GetMaxX());
    EXPECT_GE(extent->GetMaxY(), parcels->GetMaxY());
    // The "and" gives nil when there is no MAPS element, so the script stops at the assert with
    // its own message instead of at an index of nil.
    RunScript("local mapy = World.ObjectModel:FindElementByName(\"MAPS\")\n"
              "local mapa = mapy and mapy.ActualMap\n"
              "assert(mapa, \"no current map\")\n"
              "assert(mapa:FindElementByName(\"Parcely KN\"), \"parcels not in the map\")\n"
              "assert(mapa:FindElementByName(\"Hranice parcel KN\"), \"borders not in the map\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Follows two drawn entities, an open line and a closed polyline, through import and export. The
// written shapefile is checked twice, by the program's own reader and then by GDAL, so a mistake
// shared by the program's writer and reader would still show.
TEST_F(ShippedRoot, TheCadastralTaskReadsADxfDrawingAndWritesTheLayersAsShapefiles)
{
    cadastraltest::DxfWriter drawing;
    drawing.Section("ENTITIES").Line(-700100, -1100100, -700000, -1100000);
    // Only three vertices are given, and the flag closes the figure. The closing point is
    // therefore not in the drawing's list and has to be added on the way to the shapefile.
    drawing.Polyline({{-700100, -1100000}, {-700000, -1100000}, {-700000, -1100100}}, true).EndSection();
    const std::string file = scene.root + "vykres.dxf";
    std::ofstream(file, std::ios::binary) << drawing.Finished();
    const std::string folder = scene.root + "shp";
    // ImportDXF answers the number of entities read, here the line and the polyline. ExportSHP
    // need only give a positive number, since the project has other layers to write as well.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportDXF([[" +
              file +
              "]]) == 2)\n"
              "assert(lesnik.ExportSHP([[" +
              folder + "]]) > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const std::string shp = folder + "/Linie DXF.shp";
    ASSERT_TRUE(std::filesystem::exists(shp));
    std::ifstream in(shp, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function and not a string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader gets a view of the bytes and no copy, so the string has to live and stay
    // unchanged as long as records are read.
    lumaro::ShpReader reader(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // In the shapefile format 3 is the type of a polyline.
    EXPECT_EQ(reader.Header().GetShapeType(), 3);
    std::vector<std::size_t> points;
    lumaro::ShpRecord record;
    while (reader.Next(record))
        points.push_back(lumaro::ReadPolyContent(record.content).points.size());
    // The open line keeps its 2 points. The closed polyline has 3 vertices and the first one again
    // at the end, which makes 4. The order of the records is that of the drawing.
    EXPECT_EQ(points, (std::vector<std::size_t>{2, 4}));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Linie DXF.dbf"));
    // GDAL reads the drawing's vertices from the shapefile, the closed polyline with its first vertex again.
    FILE* pipe = ::popen(("ogrinfo -ro -al -q '" + shp + "' 2>/dev/null").c_str(), "r");
    std::string ogr;
    char buffer[256];
    // A line longer than the buffer comes in pieces, which are simply joined. When the pipe could
    // not be opened, the loop is skipped and the text stays empty.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        ogr += buffer;
    if (pipe)
        ::pclose(pipe);
    // Error output is thrown away in the command, so a machine without the tool yields no text at
    // all. The checks with the program's own reader have already run by then and only GDAL's part
    // is skipped.
    if (ogr.empty())
        GTEST_SKIP() << "ogrinfo is not installed";
    EXPECT_NE(ogr.find("LINESTRING (-700100 -1100100,-700000 -1100000)"), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("LINESTRING (-700100 -1100000,-700000 -1100000,-700000 -1100100,-700100 -1100000)"),
              std::string::npos)
        << ogr;
}

/// The shipped Katastr → Export SHP over the demo project, read back with GDAL's ogrinfo.
class ShippedShapefileExport : public ShippedRoot
{
protected:
    /// Each record's values of the fields, and GDAL's area of its polygon as "GEOS", by ogrinfo's SQL.
    static std::vector<std::map<std::string, std::string>> Records(const std::string& shp, const std::string& fields)
    {
        // GDAL names the layer of a shapefile by the file's name without its extension. The name
        // is quoted in the SQL because it may contain spaces, and those quotes are escaped once
        // more for the shell.
        const std::string layer = fs::path(shp).stem().string();
        FILE* pipe = ::popen(("ogrinfo -ro -q -sql \"SELECT " + fields + ", OGR_GEOM_AREA AS GEOS FROM \\\"" + layer +
                              "\\\"\" '" + shp + "' 2>&1")
                                 .c_str(),
                             "r");
        std::vector<std::map<std::string, std::string>> records;
        // Lines are taken apart one by one here, not joined, so a whole line of the output has to
        // fit into the buffer.
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        {
            const std::string line(buffer);
            // A line beginning with OGRFeature opens a new record, and the field lines after it
            // belong to that record until the next such line.
            if (line.rfind("OGRFeature", 0) == 0)
                records.emplace_back();
            // The line "  LHC (Integer) = 12" has " (" at position 5, so the name is the 3
            // characters from position 2, "LHC". The value starts 4 characters past the start of
            // ") = ", which gives "12".
            const std::size_t type = line.find(" (");
            const std::size_t equals = line.find(") = ");
            // Field lines are indented by two spaces. Other output, error messages included, fails
            // one of these conditions and is passed over, and nothing is stored before the first
            // record has been opened.
            if (!records.empty() && line.rfind("  ", 0) == 0 && type != std::string::npos && equals != std::string::npos)
            {
                std::string value = line.substr(equals + 4);
                while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                    value.pop_back();
                records.back()[line.substr(2, type - 2)] = value;
            }
        }
        if (pipe)
            ::pclose(pipe);
        return records;
    }
};

// Exports the demo's own layers and compares the written area attribute of each record with the
// area GDAL computes from its polygon. Both layers must give at least one record, or the loops
// would pass without checking anything.
TEST_F(ShippedShapefileExport, StandGroupsAndParcelsCarryTheirKeysPositiveAreasAndSJtsk)
{
    // Asked at the start, because nearly all the checks below depend on the tool. A result of 0
    // from the shell means that the command was found.
    if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ogrinfo is not installed";
    // The stand map has to be made before the export, since the stand group layer is one of those
    // to be written. Its element name is also the name of the shapefile looked for below.
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    const std::string folder = scene.root + "shp";
    RunScript("local lesnik = require(\"Lesnik\")\nassert(lesnik.ExportSHP([[" + folder + "]]) > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    const std::string standShp = folder + "/" + groups->GetName() + ".shp";
    ASSERT_TRUE(fs::exists(standShp)) << standShp;
    const auto stands = Records(standShp, "LHC, ODD, DIL, PSK, PLOCHA");
    ASSERT_GT(stands.size(), 0u);
    for (const auto& record : stands)
    {
        // Values are compared as the text ogrinfo prints, where an unset field reads "(null)". A
        // field that is absent altogether makes at() throw, so it cannot pass for a filled one.
        EXPECT_NE(record.at("LHC"), "(null)");
        EXPECT_NE(record.at("ODD"), "(null)");
        EXPECT_NE(record.at("PSK"), "(null)");
        const double area = std::stod(record.at("PLOCHA"));
        EXPECT_GT(area, 0);
        // The attribute was written by the program and GEOS is computed by GDAL from the polygon,
        // so agreement within 0.01 shows that the number belongs to that shape.
        EXPECT_NEAR(area, std::stod(record.at("GEOS")), 0.01);
    }

    const std::string parcelShp = folder + "/Parcely.shp";
    ASSERT_TRUE(fs::exists(parcelShp));
    const auto parcels = Records(parcelShp, "PARCELA, KU_KOD, PLOCHA");
    ASSERT_GT(parcels.size(), 0u);
    for (const auto& record : parcels)
    {
        EXPECT_NE(record.at("PARCELA"), "(null)");
        EXPECT_NE(record.at("KU_KOD"), "0");
        EXPECT_GT(std::stod(record.at("PLOCHA")), 0);
        EXPECT_NEAR(std::stod(record.at("PLOCHA")), std::stod(record.at("GEOS")), 0.01);
    }

    FILE* pipe = ::popen(("ogrinfo -ro -so -al '" + parcelShp + "' 2>&1").c_str(), "r");
    std::string info;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        info += buffer;
    if (pipe)
        ::pclose(pipe);
    // EPSG 5514 is S-JTSK / Krovak East North. The text searched for is the form used by the newer
    // WKT notation, so the check relies on ogrinfo printing the coordinate system that way.
    EXPECT_NE(info.find("ID[\"EPSG\",5514]"), std::string::npos) << info;
}

// Asks for the same list twice in one project, first without the stand map and then with it, so
// that the refusal and the finished workbook are seen under otherwise equal conditions.
TEST_F(ShippedRoot, TheCadastralTaskListsTheParcelsAgainstTheStandMapInAnOpenedWorkbook)
{
    // Has to stand before the first script, as it collects the processes the program starts. The
    // end of the test reads from it which file was to be opened.
    testsupport::ScopedRecordingProcesses processes;
    const std::string file = scene.root + "katastr.vfk";
    std::ofstream(file, std::ios::binary) << cadastraltest::VfkWriter::TwoParcels().Bytes();
    const std::string workbook = scene.root + "soupis_parcel.xlsx";
    // Without the stand map the list names the missing detail lines and writes nothing.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportVFK([[" +
              file +
              "]]) == 0)\n"
              "lesnik.SoupisParcel([[" +
              workbook + "]])\n");
    // The message is compared whole and must be the only one. It is cleared afterwards, otherwise
    // it would count as a failure of the second run.
    EXPECT_EQ(Failures(), std::vector<std::string>{"Vrstva Linií DETailu není definována nebo je prázdná!"});
    scene.notifier->Clear();
    EXPECT_FALSE(std::filesystem::exists(workbook));

    // The parcels imported by the first script are still in the project, so only the stand map is
    // added. The module is required again because a local variable ends with its script. The four
    // backslashes become two in the Lua text and one in the path.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n"
              "assert(lesnik.SoupisParcel([[" +
              workbook + "]]))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_TRUE(std::filesystem::exists(workbook));
    const persistence::Workbook book = persistence::ReadWorkbook(workbook);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "Soupis parcel");
    // Exactly one process over both runs, which also shows that the refused list opened nothing.
    ASSERT_EQ(processes->GetStarted().size(), 1u);
    EXPECT_EQ(processes->GetStarted()[0].arguments.back(), workbook) << "the written workbook is opened";
}

// Leaves the canceller running and uses the titles it keeps as proof of which dialogs opened.
// Failures, plain messages and the text of the main tool are told apart, since each outcome is
// reported in a different place.
TEST_F(ShippedRoot, TheCadastralTaskOpensTheSynchronisationsAndTheParcelDialogAndNamesTheMissingTypologyMap)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    // Katastr → Synchronizace parcel and vlastníků, Lesní mapa → Synchronizace porostů: each opens its dialog on
    // the demo's models (cancelled here).
    for (const char* kind : {"parcely", "vlastnici", "porosty"})
    {
        SCOPED_TRACE(kind);
        // Emptied in each round, so the count of one below speaks for this kind alone.
        canceller.titles.clear();
        RunScript(std::string("assert(require(\"Lesnik\").SynchronizaceTabulky(\"") + kind + "\"))\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(canceller.titles.size(), 1u);
    }

    // Katastr → Parcela: a click inside a demo parcel opens its dialog, a click beside the map none.
    auto* parcels = dynamic_cast<TEntity*>(data->FindElementName("Parcely"));
    ASSERT_NE(parcels, nullptr);
    ASSERT_GT(parcels->ElementsCount(), 0);
    auto* part = dynamic_cast<TGeometryElement*>(parcels->Get(0));
    ASSERT_NE(part, nullptr);
    const TRectangle* extent = part->GetGeometry()->GetRect();
    ASSERT_NE(extent, nullptr);
    canceller.titles.clear();
    // The middle of the parcel's rectangle serves as the clicked point: with X from 100 to 300 it
    // is 200. The check needs that point to fall inside a parcel, which an L-shaped one would not
    // ensure.
    RunScript("require(\"Lesnik\").DialogParcely(" + std::to_string((extent->GetMinX() + extent->GetMaxX()) / 2) + ", " +
              std::to_string((extent->GetMinY() + extent->GetMaxY()) / 2) + ")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(canceller.titles.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the title begins with "Parcela ". What follows differs from parcel to parcel.
    EXPECT_EQ(canceller.titles[0].rfind("Parcela ", 0), 0u) << canceller.titles[0];
    canceller.titles.clear();
    RunScript("require(\"Lesnik\").DialogParcely(0, 0)\n");
    EXPECT_EQ(canceller.titles, std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Na tomto místě není žádná parcela.");

    // Katastr → Soupis typologie: the demo has no typology map, and nothing is written.
    scene.notifier->Clear();
    RunScript("assert(not require(\"Lesnik\").SoupisTypologie([[" + scene.root + "typ.xlsx]]))\n");
    // The missing map is told in a message that does not count as a failure, so Failures() stays
    // empty while the notifier holds exactly one text.
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
    EXPECT_NE(scene.notifier->GetShown()[0].text.find("typologickou mapu"), std::string::npos);
    EXPECT_FALSE(fs::exists(scene.root + "typ.xlsx"));
}

// --- Katastr → Soupis parcel: the kinds of the list through its dialog ---

namespace {
// Adds nothing to the fixture and only gives the test a suite name of its own.
class ParcelListKinds : public ShippedRoot
{
};
} // namespace

// Goes through the task's button and both dialogs for each kind of list, on a project prepared
// once. The dialogs are answered by a handler that registers the next one, and each written file
// is then opened and checked by its content.
TEST_F(ParcelListKinds, EachKindChosenInTheDialogWritesItsListIntoTheChosenFolder)
{
    testsupport::ScopedRecordingProcesses processes;
    const std::string file = scene.root + "katastr.vfk";
    std::ofstream(file, std::ios::binary) << cadastraltest::VfkWriter::TwoParcels().Bytes();
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportVFK([[" +
              file +
              "]]) == 0)\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n");
    // A hard stop, since every list below needs both the parcels and the stand map.
    ASSERT_EQ(Failures(), std::vector<std::string>{});
    struct Kind
    {
        const char* caption;
        const char* file;
        std::vector<std::string> sheets; ///< empty for the HTML page
    };
    // The caption selects the entry in the dialog, the file is the name the program gives the list
    // by itself, and the sheets are expected in exactly this order.
    const Kind kinds[] = {
        {"Podle parcel", "soupis_parcel.xlsx", {"Soupis parcel"}},
        {"Podle parcel jako stránka HTML", "soupis_parcel.htm", {}},
        {"Podle skupin parcel", "soupis_skupin_parcel.xlsx", {"Soupis parcel"}},
        {"Podle porostů", "soupis_porostu.xlsx", {"Soupis parcel"}},
        {"Listy změn kultur", "zmeny_kultur.xlsx", {"Ostatní pozemky", "Převod do kultury 10", "Převod z kultury 10"}},
    };
    canceller.Stop();
    int folderNumber = 0;
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.caption);
        // Each kind gets a folder of its own, soupis1 to soupis5, so a file found there can only
        // come from this round.
        const std::string folder = scene.root + "soupis" + std::to_string(++folderNumber);
        fs::create_directories(folder);
        std::vector<std::string> offered;
        testsupport::WhenModalOpens([&offered, &kind, folder](QWidget* modal) {
            ASSERT_EQ(modal->windowTitle(), "Soupis parcel");
            auto* box = modal->findChild<QComboBox*>();
            ASSERT_NE(box, nullptr);
            for (int i = 0; i < box->count(); ++i)
                offered.push_back(box->itemText(i).toStdString());
            box->setCurrentIndex(box->findText(QString::fromUtf8(kind.caption)));
            // Pressing OK in the first dialog brings up the choice of folder, so the answer to
            // that one has to be registered before the click below.
            testsupport::WhenModalOpens([folder](QWidget* next) {
                auto* dialog = dynamic_cast<Tf_SelectDir*>(next);
                ASSERT_NE(dialog, nullptr) << next->windowTitle().toStdString();
                dialog->SetDirectory(folder);
                QTest::mouseClick(next->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
            });
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
        // TriggerAction looks at the failures after each step and clears the notifier itself, so
        // the check that follows covers only what is left after that.
        TriggerAction("Katastr", "Soupis parcel");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        scene.notifier->Clear();
        EXPECT_EQ(offered, (std::vector<std::string>{"Podle parcel", "Podle parcel jako stránka HTML",
                                                     "Podle skupin parcel", "Podle porostů", "Listy změn kultur"}));
        const std::string written = folder + "/" + kind.file;
        ASSERT_TRUE(fs::exists(written)) << written;
        if (kind.sheets.empty())
        {
            std::ifstream in(written, std::ios::binary);
            const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(page.find("<title>Soupis parcel</title>"), std::string::npos);
        }
        else
        {
            const persistence::Workbook book = persistence::ReadWorkbook(written);
            std::vector<std::string> names;
            for (const auto& sheet : book.sheets)
                names.push_back(sheet.name);
            EXPECT_EQ(names, kind.sheets);
        }
        ASSERT_FALSE(processes->GetStarted().empty());
        // The recorder gathers processes over the whole loop, so only the last entry belongs to
        // this kind. Its last argument must be the file just checked.
        EXPECT_EQ(processes->GetStarted().back().arguments.back(), written) << "the written list is opened";
    }
}
