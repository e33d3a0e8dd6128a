// Data → Import vrstev of a forester's own shapefiles (polygons, lines and points GDAL wrote, their attributes in
// Windows-1250) beside the demo's stand map: each row reads its file as the file's shape type, every layer read is
// drawn in the current map in its default style and held by the whole-map view, a file that gives nothing leaves no
// layer, and Vlastnosti on an imported object shows its attribute table's values.
#include "ImportedShapefiles.h"
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TRectEntity.h"
#include "layers/ImportedLayerStyle.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "shell/TMevraProject.h"

#include "MapWindowProbe.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ImportFiles;

class ImportedLayersShow : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        if (!app_tests::HaveOgr2Ogr())
            GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
        // East of the demo's data, so that the whole-map view has to grow to hold them.
        auto* data = dynamic_cast<TRectEntity*>(Data());
        ASSERT_NE(data, nullptr);
        x0 = data->GetMaxX() + 200;
        y0 = (data->GetMinY() + data->GetMaxY()) / 2;
        folder = scene.temp / "vrstvy";
        fs::create_directories(folder);
        const auto at = [&](double dx, double dy) { return app_tests::Position(x0, y0, dx, dy); };
        Write("plochy", R"("NAZEV":"Žďárský les","CISLO":12)",
              R"({"type":"Polygon","coordinates":[[)" + at(0, 0) + "," + at(0, 200) + "," + at(200, 200) + "," +
                  at(200, 0) + "," + at(0, 0) + "]]}");
        Write("cesty", R"("NAZEV":"Lesní cesta","TRIDA":"1L")",
              R"({"type":"LineString","coordinates":[)" + at(0, -100) + "," + at(200, -100) + "]}");
        Write("body", R"("NAZEV":"Studánka","CISLO":3)", R"({"type":"Point","coordinates":)" + at(100, -200) + "}");
    }

    void Write(const std::string& name, const std::string& properties, const std::string& geometry)
    {
        app_tests::WriteShapefile(folder, name, properties, geometry);
    }

    /// The layers of DATA named after the files.
    std::vector<TEntity*> ImportedLayers(const std::vector<std::string>& files) const
    {
        std::vector<TEntity*> layers;
        for (const std::string& file : files)
            if (TEntity* layer = Layer(file.c_str()))
                layers.push_back(layer);
        return layers;
    }

    /// The pixel of a model point in the window's current view.
    QPoint Pixel(double dx, double dy) const
    {
        return app_tests::PixelOfPoint(program->Window()->GetProjection(), x0 + dx, y0 + dy);
    }

    std::string folder;
    double x0 = 0, y0 = 0;
};

TEST_F(ImportedLayersShow, EachFileIsReadAsItsShapeTypeAndDrawnInTheCurrentMapInsideTheWholeView)
{
    std::vector<std::string> offered;
    std::string openedIn;
    program->answers.Then(ImportFiles(folder, {"plochy.shp", "cesty.shp", "body.shp"}, &offered, &openedIn));
    program->Run("Data", "Import vrstev");
    EXPECT_EQ(offered, (std::vector<std::string>{"ARE=" + folder + "/plochy.shp", "LIN=" + folder + "/cesty.shp",
                                                 "PNT=" + folder + "/body.shp"}));
    EXPECT_EQ(openedIn, program->tool->GetProject()->GetDataDirectory()) << "the dialog opens in the project's data";

    const std::vector<TEntity*> layers = ImportedLayers({"plochy.shp", "cesty.shp", "body.shp"});
    ASSERT_EQ(layers.size(), 3u) << "each file is a layer of the project's data";
    const std::string status = program->tool->GetText();
    EXPECT_EQ(status.rfind("Import vrstev: načteno vrstev 3", 0), 0u) << status;

    // The current thematic map draws them, and the whole map holds them.
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    ASSERT_NE(maps, nullptr);
    TThematicMap* map = maps->GetActualMap();
    ASSERT_NE(map, nullptr);
    for (const char* name : {"plochy.shp", "cesty.shp", "body.shp"})
        EXPECT_NE(map->FindElementName(name), nullptr) << name << " in the map " << map->GetName();
    program->Run("Prohlížení", "Celá mapa");
    const TDoubleRect view = program->Window()->GetProjection()->GetModelView();
    EXPECT_TRUE(view.MinX <= x0 && view.MaxX >= x0 + 200 && view.MinY <= y0 - 200 && view.MaxY >= y0 + 200)
        << "the whole-map view holds the imported layers";

    // Each drawn in its default style at its place: the area filled, the line and the point's cross drawn.
    const QImage picture = program->Picture();
    const auto colourOf = [](lumaro::ImportedShape shape) {
        return device::ToQColor(DejBarvicku(lumaro::DefaultImportedStyle(shape).barva)).rgb();
    };
    const QRgb areaColour = colourOf(lumaro::ImportedShape::Area);
    const QRgb lineColour = colourOf(lumaro::ImportedShape::Line);
    const QRgb pointColour = colourOf(lumaro::ImportedShape::Point);
    EXPECT_EQ(picture.pixel(Pixel(100, 100)), areaColour) << "inside the area";
    const auto inkNear = [&](QPoint at, QRgb colour) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.rect().contains(at + QPoint(dx, dy)) && picture.pixel(at + QPoint(dx, dy)) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkNear(Pixel(100, -100), lineColour)) << "on the line";
    EXPECT_TRUE(inkNear(Pixel(100, -200), pointColour)) << "at the point";
}

TEST_F(ImportedLayersShow, AFileThatGivesNothingLeavesNoLayer)
{
    // The line file's row mended to areas: the import reads nothing of it and says so.
    program->answers.Then(ImportFiles(folder, {"cesty.shp"}, nullptr, nullptr, [this](QTableWidget& grid) {
        grid.item(0, 0)->setText(QString::fromStdString("ARE=" + folder + "/cesty.shp"));
    }));
    const int before = Data()->ElementsCount();
    program->Run("Data", "Import vrstev");
    EXPECT_EQ(Data()->ElementsCount(), before);
    EXPECT_EQ(Layer("cesty.shp"), nullptr);
    EXPECT_EQ(program->tool->GetText(), "Import vrstev: nebyla načtena žádná vrstva");
}

TEST_F(ImportedLayersShow, PropertiesOnAnImportedObjectShowItsAttributeTable)
{
    program->answers.Then(ImportFiles(folder, {"plochy.shp"}, nullptr, nullptr));
    program->Run("Data", "Import vrstev");
    program->Run("Prohlížení", "Celá mapa");
    program->Run("Prohlížení", "Vlastnosti");

    std::string caption;
    std::vector<std::string> labels, values;
    program->answers.Then([&](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        for (QLabel* label : modal->findChildren<QLabel*>())
            labels.push_back(label->text().toStdString());
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            values.push_back(edit->text().toStdString());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    TGraphic_Form* form = program->Window()->GetGraphicForm();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, Pixel(100, 100));
    app_tests::ProgramStart::Pump();
    EXPECT_TRUE(program->answers.AllGiven()) << "the click opens the attribute window";
    EXPECT_EQ(caption, "Atributy prvku vrstvy plochy.shp");
    for (const char* expected : {"Položka", "Hodnota", "NAZEV", "CISLO"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
    EXPECT_NE(std::find(values.begin(), values.end(), "Žďárský les"), values.end()) << "the value read from CP1250";
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
}

} // namespace
