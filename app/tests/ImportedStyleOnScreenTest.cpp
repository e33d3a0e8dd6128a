// Data → Import vrstev as a forester sees it, in the window the program starts with: shapefiles of areas, lines and
// points GDAL wrote beside the demo's map, outside the view, come into view at once, their lines and points drawn
// in their own colours on the map's black page; the check dialogs and every thematic map offer the new layers.
#include "ImportedShapefiles.h"
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TRectEntity.h"
#include "layers/ImportedLayerStyle.h"
#include "mapdoc/thematic/TThematicMaps.h"

#include "MapWindowProbe.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ImportFiles;
using lumaro::ImportedShape;

const std::vector<std::string> kFiles = {"plochy.shp", "linie.shp", "body.shp"};

struct Screen
{
    const char* name;
    QSize size;
    bool zoomedIn; ///< the view zoomed in until the imported data is larger than it
};

const Screen kScreens[] = {
    {"Full_HD", QSize(1920, 1080), false},
    {"XGA", QSize(1024, 768), false},
    {"XGA_zoomed_in", QSize(1024, 768), true},
};

QRgb ColourOf(ImportedShape shape)
{
    return device::ToQColor(DejBarvicku(lumaro::DefaultImportedStyle(shape).barva)).rgb();
}

class ImportedStyleOnScreen : public ::testing::TestWithParam<Screen>
{
protected:
    void SetUp() override
    {
        if (!app_tests::HaveOgr2Ogr())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        app_tests::CopyDemoRoot(scene.root);
        program = std::make_unique<app_tests::ProgramStart>(scene, GetParam().size);
        // East of the demo's data and of the view the program starts with.
        auto* data = dynamic_cast<TRectEntity*>(Data());
        ASSERT_NE(data, nullptr);
        x0 = std::max(data->GetMaxX(), View().MaxX) + 500;
        y0 = (data->GetMinY() + data->GetMaxY()) / 2;
        folder = scene.temp / "vrstvy";
        fs::create_directories(folder);
        const auto at = [&](double dx, double dy) { return app_tests::Position(x0, y0, dx, dy); };
        app_tests::WriteShapefile(folder, "plochy", R"("NAZEV":"Žďárský les")",
                                  R"({"type":"Polygon","coordinates":[[)" + at(0, 0) + "," + at(0, 200) + "," +
                                      at(200, 200) + "," + at(200, 0) + "," + at(0, 0) + "]]}");
        app_tests::WriteShapefile(folder, "linie", R"("NAZEV":"Lesní cesta")",
                                  R"({"type":"LineString","coordinates":[)" + at(0, -100) + "," + at(300, -100) + "]}");
        std::vector<std::string> points;
        for (double east : {50.0, 150.0, 250.0})
            points.push_back(R"({"type":"Point","coordinates":)" + at(east, -200) + "}");
        app_tests::WriteShapefile(folder, "body", R"("NAZEV":"Studánka")", points);
        if (GetParam().zoomedIn)
            for (int step = 0; step < 30 && View().MaxX - View().MinX > 150; ++step)
            {
                program->Window()->SetZoom("IN");
                program->Pump();
            }
        ASSERT_FALSE(Holds(View())) << "the data lies outside the view before the import";
    }

    void TearDown() override { program.reset(); }

    static TEntity* Data()
    {
        return World && World->GetObjectModel()
                   ? dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"))
                   : nullptr;
    }

    TDoubleRect View() const { return program->Window()->GetProjection()->GetModelView(); }

    /// Whether the view holds the whole of the imported data.
    bool Holds(const TDoubleRect& view) const
    {
        return view.MinX <= x0 && view.MaxX >= x0 + 300 && view.MinY <= y0 - 200 && view.MaxY >= y0 + 200;
    }

    /// The pixel of a point `dx`, `dy` metres from the data's corner in the window's current view.
    QPoint Pixel(double dx, double dy) const
    {
        return app_tests::PixelOfPoint(program->Window()->GetProjection(), x0 + dx, y0 + dy);
    }

    /// The map window's picture as the screen shows it, once it drew its current view.
    QImage Grab() const
    {
        program->Picture();
        return program->Window()->GetGraphicForm()->GetImage()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void Import()
    {
        program->answers.Then(ImportFiles(folder, kFiles));
        program->Run("Data", "Import vrstev");
    }

    starttest::StartScene scene;
    std::unique_ptr<app_tests::ProgramStart> program;
    std::string folder;
    double x0 = 0, y0 = 0;
};

/// Whether a pixel within two of `at` has that colour.
bool InkNear(const QImage& picture, QPoint at, QRgb colour)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (picture.rect().contains(at + QPoint(dx, dy)) && picture.pixel(at + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

TEST_P(ImportedStyleOnScreen, LinesAndPointsAreDrawnInTheirColoursWhereTheViewMovedToThem)
{
    const double scaleBefore = program->Window()->GetProjection()->GetScale();
    Import();
    ASSERT_TRUE(Holds(View())) << "the view moved to the imported data without Celá mapa";
    if (!GetParam().zoomedIn)
        EXPECT_NEAR(program->Window()->GetProjection()->GetScale(), scaleBefore, scaleBefore * 0.01)
            << "data that fits in the view is shown at the scale the user had";

    const QImage picture = Grab();
    const QRgb page = picture.pixel(Pixel(260, 100));
    EXPECT_EQ(page, device::ToQColor(program->Window()->GetPageColor()).rgb()) << "nothing drawn east of the area";
    const QRgb line = ColourOf(ImportedShape::Line);
    const QRgb point = ColourOf(ImportedShape::Point);
    EXPECT_NE(line, page);
    EXPECT_NE(point, page);
    EXPECT_NE(line, point);
    for (double along : {30.0, 150.0, 270.0})
        EXPECT_TRUE(InkNear(picture, Pixel(along, -100), line)) << "on the line at " << along << " m";
    for (double east : {50.0, 150.0, 250.0})
        EXPECT_TRUE(InkNear(picture, Pixel(east, -200), point)) << "at the point " << east << " m east";
    EXPECT_EQ(picture.pixel(Pixel(100, 100)), ColourOf(ImportedShape::Area)) << "inside the area";
}

TEST_P(ImportedStyleOnScreen, TheCheckDialogsAndEveryThematicMapOfferTheImportedLayers)
{
    Import();

    // Kontroly → Délky offers the three layers; on the line layer it finds the line's one segment, 300 m long,
    // shorter than 500 m.
    std::vector<std::string> offered;
    program->answers.Then([&](QWidget* modal) {
        auto* layers = modal->findChild<QComboBox*>();
        ASSERT_NE(layers, nullptr) << modal->windowTitle().toStdString();
        for (int i = 0; i < layers->count(); ++i)
            offered.push_back(layers->itemText(i).toStdString());
        layers->setCurrentText("linie.shp");
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->parent() != layers)
                edit->setText("500");
        auto* ok = modal->findChild<QPushButton*>("b_OK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    program->Run("Kontroly", "Délky");
    for (const std::string& file : kFiles)
        EXPECT_NE(std::find(offered.begin(), offered.end(), file), offered.end()) << file;
    EXPECT_EQ(program->tool->GetText(), "Kontrola délek úseků (linie.shp): 1 chyba");

    // Every map of the project lists them, so that another map shows them when it is chosen.
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    ASSERT_NE(maps, nullptr);
    int listed = 0;
    for (int i = 0; i < maps->ElementsCount(); ++i)
        if (auto* map = dynamic_cast<TThematicMap*>(maps->Get(i)); map && !map->GetUserMap())
        {
            ++listed;
            for (const std::string& file : kFiles)
                EXPECT_NE(map->FindElementName(file), nullptr) << file << " in the map " << map->GetName();
        }
    EXPECT_GT(listed, 0);
}

INSTANTIATE_TEST_SUITE_P(, ImportedStyleOnScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
