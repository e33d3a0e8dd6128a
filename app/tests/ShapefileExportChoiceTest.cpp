// Katastr → Export SHP in the window on a copy of the demo root: the user checks which of the project's map layers
// go out (all of them at first), layers the import read and the drawing layer among them, and chooses the folder;
// GDAL's ogrinfo reads the sets written, a drawing of lines and areas as one set per shape, the colour as a
// palette number.
#include "ProgramOnDemo.h"

#include "dunel/TDunelElement.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "graphics/TRectEntity.h"
#include "shell/TF_layimpForm.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::Answer;

/// The layer import form: the folder, the files double-clicked into its grid, OK.
Answer ImportFiles(std::string folder, std::vector<std::string> files)
{
    return [=](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        form->SetFolder(folder);
        form->InFilter()->setCurrentIndex(form->InFilter()->findText("Soubory Shape (ArcView)"));
        auto* list = modal->findChild<QListWidget*>("InFile");
        ASSERT_NE(list, nullptr);
        for (const std::string& file : files)
        {
            const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(file), Qt::MatchFixedString);
            ASSERT_EQ(found.size(), 1) << file;
            list->setCurrentItem(found.front());
            emit list->itemDoubleClicked(found.front());
        }
        QTest::mouseClick(modal->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    };
}

/// The layer choice: the layers offered and whether each was checked kept, `leaveOut` unchecked, OK.
Answer ChooseLayers(std::vector<std::pair<std::string, bool>>* offered, std::vector<std::string> leaveOut)
{
    return [=](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr) << modal->windowTitle().toStdString();
        for (int row = 0; row < list->count(); ++row)
        {
            QListWidgetItem* item = list->item(row);
            const std::string name = item->text().toStdString();
            offered->emplace_back(name, item->checkState() == Qt::Checked);
            if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end())
                item->setCheckState(Qt::Unchecked);
        }
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    };
}

class ShapefileExportChoice : public app_tests::ProgramOnDemoCopy
{
protected:
    void SetUp() override
    {
        ProgramOnDemoCopy::SetUp();
        if (testsupport::CommandOutput("command -v ogr2ogr").empty() ||
            testsupport::CommandOutput("command -v ogrinfo").empty())
            GTEST_SKIP() << "ogr2ogr and ogrinfo (gdal-bin) are not installed";
        auto* data = dynamic_cast<TRectEntity*>(Data());
        ASSERT_NE(data, nullptr);
        x0 = data->GetMaxX() + 200;
        y0 = (data->GetMinY() + data->GetMaxY()) / 2;
    }

    /// A forester's polygon file written by ogr2ogr and read by Data → Import vrstev.
    void ImportAPolygonFile()
    {
        const std::string folder = scene.temp / "vrstvy";
        fs::create_directories(folder);
        const std::string ring = "[[" + Point(0, 0) + "," + Point(0, 200) + "," + Point(200, 200) + "," +
                                 Point(200, 0) + "," + Point(0, 0) + "]]";
        testsupport::WriteBytes(folder + "/plochy.geojson",
                                R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":)"
                                R"({"NAZEV":"Les"},"geometry":{"type":"Polygon","coordinates":)" +
                                    ring + "}}]}");
        testsupport::CommandOutput("ogr2ogr -f 'ESRI Shapefile' -a_srs EPSG:5514 '" + folder + "/plochy.shp' '" + folder +
                                   "/plochy.geojson'");
        ASSERT_TRUE(fs::exists(folder + "/plochy.shp"));
        fs::remove(folder + "/plochy.geojson");
        program->answers.Then(ImportFiles(folder, {"plochy.shp"}));
        program->Run("Data", "Import vrstev");
        ASSERT_NE(Layer("plochy.shp"), nullptr);
    }

    /// The drawing layer Kresba as the user's drawing leaves it: a line in palette colour 9 and an area whose
    /// colour is a packed code of pure red.
    void Draw()
    {
        auto* drawing = kernel::NewElement<TRectEntity>();
        drawing->SetName("Kresba");
        Data()->AddElement(drawing);
        auto* course = kernel::NewElement<TPolyLineElement>();
        course->AddXY(x0, y0 - 100);
        course->AddXY(x0 + 200, y0 - 100);
        course->RecalculateRect();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(course);
        line->SetBarva(9);
        drawing->AddElement(line);
        auto* outline = kernel::NewElement<TAreaElement>();
        for (const auto& [dx, dy] : {std::pair{0.0, -300.0}, {0.0, -200.0}, {100.0, -200.0}, {100.0, -300.0}})
            outline->AddXY(x0 + dx, y0 + dy);
        outline->RecalculateRect();
        auto* area = kernel::NewElement<TDunelAreaElement>();
        area->SetGeometry(outline);
        area->SetBarva(WinColorToDunelW(graphics::RgbColor(255, 0, 0)));
        drawing->AddElement(area);
    }

    std::string Point(double dx, double dy) const
    {
        return "[" + std::to_string(x0 + dx) + "," + std::to_string(y0 + dy) + "]";
    }

    /// ogrinfo's reading of a set: each feature's fields and geometry as its text lines.
    static std::string Ogr(const std::string& shp)
    {
        return testsupport::CommandOutput("ogrinfo -ro -al '" + shp + "' 2>&1");
    }

    double x0 = 0, y0 = 0;
};

TEST_F(ShapefileExportChoice, TheUserChecksTheLayersAndImportedAndDrawnLayersGoOutToTheChosenFolder)
{
    ImportAPolygonFile();
    Draw();
    const std::string folder = scene.temp / "export";
    std::vector<std::pair<std::string, bool>> offered;
    program->answers.Then(ChooseLayers(&offered, {"Parcely"}));
    program->answers.Then(app_tests::ChooseFolder(folder));
    program->Run("Katastr", "Export SHP");

    // Every map layer offered once and checked; the project's other data are no layers of the map.
    std::vector<std::string> names;
    for (const auto& [name, checked] : offered)
    {
        names.push_back(name);
        EXPECT_TRUE(checked) << name;
    }
    for (const char* layer : {"plochy.shp", "Kresba", "Parcely"})
        EXPECT_EQ(std::count(names.begin(), names.end(), layer), 1) << layer;

    // The imported layer under its file's name, the drawing as one set per shape, the unchecked layer not at all.
    EXPECT_TRUE(fs::exists(folder + "/plochy.shp"));
    EXPECT_FALSE(fs::exists(folder + "/Parcely.shp")) << "left unchecked";
    const std::string imported = Ogr(folder + "/plochy.shp");
    EXPECT_NE(imported.find("Geometry: Polygon"), std::string::npos) << imported;
    EXPECT_NE(imported.find("Feature Count: 1"), std::string::npos) << imported;
    EXPECT_NE(imported.find("ID[\"EPSG\",5514]"), std::string::npos) << imported;

    const std::string lines = Ogr(folder + "/Kresba_linie.shp");
    EXPECT_NE(lines.find("Geometry: Line String"), std::string::npos) << lines;
    EXPECT_NE(lines.find("BARVA (Integer) = 9"), std::string::npos) << lines;
    const std::string areas = Ogr(folder + "/Kresba_plochy.shp");
    EXPECT_NE(areas.find("Geometry: Polygon"), std::string::npos) << areas;
    // The packed red as the palette's red entry.
    int red = -1;
    for (int i = 0; SystemColorPalette && i < SystemColorPalette->ElementsCount() && red < 0; ++i)
        if (SystemColorPalette->ColorAt(i) && SystemColorPalette->GetColor(i) == graphics::RgbColor(255, 0, 0))
            red = i;
    ASSERT_GE(red, 0) << "the palette has a pure red";
    EXPECT_NE(areas.find("BARVA (Integer) = " + std::to_string(red) + "\n"), std::string::npos) << areas;
    EXPECT_FALSE(fs::exists(folder + "/Kresba.shp")) << "the shapes apart, not the first shape's set alone";
}

TEST_F(ShapefileExportChoice, StornoInTheLayerChoiceWritesNothing)
{
    const std::string folder = scene.temp / "export";
    program->answers.Then([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>("b_Storno"), Qt::LeftButton);
    });
    program->Run("Katastr", "Export SHP");
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
