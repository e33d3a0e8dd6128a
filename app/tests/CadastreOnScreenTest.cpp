// Katastr → Import VFK of the demo's land register as a forester sees it: the parcels are drawn by their boundaries,
// so what lies under them stays on the window's picture; each parcel carries its number where the register writes
// it, readable at the forest map's usual scales and inside its parcel; and the legend strip lists the cadastre under
// its Czech name in the colour its boundaries are drawn in.
#include "ProgramOnDemo.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "editing/GeometryAnnotation.h"
#include "graphics/ColorNumbers.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "space/TGeometry.h"
#include "editing/ViewMonitors.h"
#include "testsupport/demo/DemoCadastre.h"

#include "MapWindowProbe.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// The layer of the parcel numbers and the legend's name of the parcels' boundaries.
const char* const kNumbersLayer = "Čísla parcel KN";
const char* const kBoundariesRow = "Hranice parcel katastru";

class CadastreOnScreen : public app_tests::ProgramOnDemoCopy
{
protected:
    /// The map window's picture as the screen shows it, once it drew its current view.
    QImage Grab() const
    {
        program->Picture();
        return program->Window()->GetGraphicForm()->GetImage()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    }
};

TEST_F(CadastreOnScreen, ParcelsAreDrawnByTheirBoundariesAndCoverNothing)
{
    const std::string file = scene.root + demodata::kCadastreFile;
    program->tool->SetOnSelectFileEvent(
        [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
            chosen = file;
            return true;
        });
    program->Run("Katastr", "Import VFK");
    program->tool->SetOnSelectFileEvent(nullptr);
    // The window keeps the view of the project's own small forest it started with; the register's parcels lie
    // beside it, over the stand map, and whether they fall inside depends on the window's shape. The view is put on
    // the parcels, as a forester zooms to what he imported.
    TEntity* parcels = Layer("Parcely KN");
    ASSERT_NE(parcels, nullptr);
    ASSERT_EQ(parcels->ElementsCount(), demodata::kCadastralParcels);
    program->Window()->SetElementForProjection(parcels);
    program->Run("Prohlížení", "Překreslit");
    const QImage shown = Grab();
    ASSERT_FALSE(shown.isNull());

    // The same view with the parcels filled, as they were drawn before: what differs is the ground the fill would
    // cover, which the parcels as drawn leave to the layers under them.
    for (int i = 0; i < parcels->ElementsCount(); ++i)
        parcels->Get(i)->SetPropertyLongIntByName("Znacka", 1);
    program->Run("Prohlížení", "Překreslit");
    const QImage filled = Grab();
    ASSERT_EQ(filled.size(), shown.size());
    long long hidden = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            hidden += shown.pixel(x, y) != filled.pixel(x, y);
    const long long all = static_cast<long long>(shown.width()) * shown.height();
    EXPECT_GT(hidden * 100, all) << hidden << " of " << all << " pixels differ from the filled parcels";
}

/**
 * The program started as a forester starts it with a start script of his (named in the options): the script makes
 * the editor's data script one that reads the demo's land register once the project is open and the map window on,
 * as Katastr → Import VFK does. Pictures are of the whole main window, legend strip and all.
 */
class CadastreImportedByAStartScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app_tests::CopyDemoRoot(scene.root);
        const std::string start = scene.temp / "start.zarvo";
        const std::string road = scene.temp / "katastr.zarvo";
        std::ofstream(start, std::ios::binary) << "MainTool.Options.EditorDataScript = [[" << road << "]]\n";
        std::ofstream(road, std::ios::binary)
            << "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
               "local lesnik = require(\"Lesnik\")\n"
               "local soubor = lesnik.Cesta(\"Data\\\\Katastr\\\\Podlesi.vfk\")\n"
               "lesnik.OznamitImportKatastru(\"Import VFK\", soubor, lesnik.ImportVFK(soubor))\n";
        // The forester's start script is the one the options name.
        const std::string options = scene.root + "quorda.INI";
        std::string text;
        {
            std::ifstream in(options, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::size_t key = text.find("\nStartScript=");
        ASSERT_NE(key, std::string::npos);
        text.insert(key + std::string("\nStartScript=").size(), start);
        std::ofstream(options, std::ios::binary | std::ios::trunc) << text;
        program = std::make_unique<app_tests::ProgramStart>(scene, QSize(1280, 900));
        ASSERT_NE(program->Window(), nullptr);
        ASSERT_EQ(program->Failures(), std::vector<std::string>{});
        TEntity* parcels = Layer("Parcely KN");
        ASSERT_NE(parcels, nullptr) << "the start script read the land register";
        ASSERT_EQ(parcels->ElementsCount(), demodata::kCadastralParcels);
        // The forester looks at the cadastral area: the view shows the parcels' layer whole.
        app_tests::RunScriptLines(*program->tool, scene.root,
                                  "local lesnik = require(\"Lesnik\")\n"
                                  "lesnik.Okno().ElementForProjection = lesnik.Data():FindElementByName(\"Parcely KN\")\n");
        program->Picture();
    }

    void TearDown() override { program.reset(); }

    static TEntity* Layer(const char* name)
    {
        auto* data = World && World->GetObjectModel()
                         ? dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"))
                         : nullptr;
        return data ? dynamic_cast<TEntity*>(data->FindElementName(name)) : nullptr;
    }

    static TThematicMap* ShownMap()
    {
        auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
        return maps ? maps->GetActualMap() : nullptr;
    }

    /// The main window's picture, once the map drew its current view.
    QImage Grab() const
    {
        program->Picture();
        return program->tool->GetMainForm()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    /// The pixel of a model point on the main window's picture.
    QPoint Pixel(double x, double y) const
    {
        QWidget* image = program->Window()->GetGraphicForm()->GetImage();
        return image->mapTo(program->tool->GetMainForm(),
                            app_tests::PixelOfPoint(program->Window()->GetProjection(), x, y));
    }

    /// The map window's area on the main window's picture.
    QRect MapArea() const
    {
        QWidget* image = program->Window()->GetGraphicForm()->GetImage();
        return QRect(image->mapTo(program->tool->GetMainForm(), QPoint(0, 0)), image->size());
    }

    /// Each parcel number label with its parcel part.
    struct Numbered
    {
        TGeometryTextAnnotation* label;
        Tgis_ParcelaCast* part;
    };
    static std::vector<Numbered> Numbers()
    {
        std::vector<Numbered> numbers;
        TEntity* layer = Layer(kNumbersLayer);
        for (int i = 0; layer && i < layer->ElementsCount(); ++i)
            if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i)))
                numbers.push_back({label, dynamic_cast<Tgis_ParcelaCast*>(label->GetAnnotatedElement())});
        return numbers;
    }

    /// Draws the map again with the number layer switched on or off.
    void ShowNumbers(bool shown) const
    {
        TThematicMap* map = ShownMap();
        ASSERT_NE(map, nullptr);
        auto* layer = dynamic_cast<TThematicLayer*>(map->FindElementName(kNumbersLayer));
        ASSERT_NE(layer, nullptr) << "the map shows the parcel numbers";
        layer->SetSwitchedOff(!shown);
        program->Run("Prohlížení", "Překreslit");
    }

    /// The box of the pixels within `area` that differ between `with` and `without`: the letters (and their halo)
    /// of a label layer drawn only in `with`. Empty when there are none.
    static QRect Letters(const QImage& with, const QImage& without, const QRect& area)
    {
        QRect letters;
        const QRect inside = area.intersected(with.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    letters |= QRect(x, y, 1, 1);
        return letters;
    }

    /// Types a scale into the map window's scale box and confirms it, as the forester does.
    void SetScale(int scale) const
    {
        TScaleMonitor_Frame* monitor = nullptr;
        for (QWidget* frame : program->Window()->GetGraphicForm()->findChildren<QWidget*>("ScaleMonitor_Frame"))
            if (auto* box = dynamic_cast<TScaleMonitor_Frame*>(frame); box && box->isVisible())
                monitor = box;
        ASSERT_NE(monitor, nullptr);
        QLineEdit* edit = monitor->ed_Scale->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(scale));
        QTest::keyClick(edit, Qt::Key_Return);
        program->Picture();
        ASSERT_DOUBLE_EQ(program->Window()->GetProjection()->GetScale(), scale);
    }

    starttest::StartScene scene;
    std::unique_ptr<app_tests::ProgramStart> program;
};

TEST_F(CadastreImportedByAStartScript, EveryParcelShowsItsNumberInsideItWhereTheRegisterWritesIt)
{
    const std::vector<Numbered> numbers = Numbers();
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(demodata::kCadastralParcels));
    std::vector<std::string> texts;
    for (const Numbered& number : numbers)
    {
        ASSERT_NE(number.part, nullptr);
        const std::string text = number.label->GetText();
        texts.push_back(text);
        EXPECT_EQ(text, number.part->GetParName());
        EXPECT_TRUE(number.label->GetVisible()) << text;
        // The label's box lies in its parcel, around the point the register gives the number.
        const TGeometry* parcel = number.part->GetGeometry();
        ASSERT_NE(parcel, nullptr) << text;
        EXPECT_GT(number.label->GetMinX(), parcel->GetMinX()) << text;
        EXPECT_LT(number.label->GetMaxX(), parcel->GetMaxX()) << text;
        EXPECT_GT(number.label->GetMinY(), parcel->GetMinY()) << text;
        EXPECT_LT(number.label->GetMaxY(), parcel->GetMaxY()) << text;
        EXPECT_NEAR(number.label->GetCenterX(), parcel->GetRefX(), parcel->GetWidth() / 8) << text;
        EXPECT_NEAR(number.label->GetCenterY(), parcel->GetRefY(), parcel->GetHeight() / 8) << text;
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts.front(), std::to_string(demodata::kFirstCadastralParcel));
    EXPECT_EQ(texts.back(), std::to_string(demodata::kFirstCadastralParcel + demodata::kCadastralParcels - 1));

    // On the window's picture: letters near the centre of every parcel whose centre is in view, which the same
    // view without the number layer lacks.
    const QImage with = Grab();
    ShowNumbers(false);
    const QImage without = Grab();
    ShowNumbers(true);
    ASSERT_EQ(with.size(), without.size());
    const QRect map = MapArea();
    int inView = 0;
    for (const Numbered& number : numbers)
    {
        const TGeometry* parcel = number.part->GetGeometry();
        const QPoint centre = Pixel(parcel->GetCenterX(), parcel->GetCenterY());
        if (!map.adjusted(20, 20, -20, -20).contains(centre))
            continue;
        ++inView;
        const QPoint corner = Pixel(parcel->GetMinX(), parcel->GetMinY());
        const int reach = std::max(4, std::abs(centre.x() - corner.x()) / 3);
        const QRect letters = Letters(with, without, QRect(centre - QPoint(reach, reach), QSize(2 * reach, 2 * reach)));
        EXPECT_FALSE(letters.isEmpty()) << number.label->GetText() << " near " << centre.x() << "," << centre.y();
    }
    EXPECT_GE(inView, 8) << "the window starts with most of the cadastral area in view";
}

TEST_F(CadastreImportedByAStartScript, NumbersReadAtTheForestMapsScalesAndKeepApart)
{
    const std::vector<Numbered> numbers = Numbers();
    ASSERT_FALSE(numbers.empty());
    // No number lies over another, at any scale: the labels keep their size on the map.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        for (std::size_t j = i + 1; j < numbers.size(); ++j)
        {
            const TGeometryTextAnnotation& a = *numbers[i].label;
            const TGeometryTextAnnotation& b = *numbers[j].label;
            EXPECT_TRUE(a.GetMaxX() < b.GetMinX() || b.GetMaxX() < a.GetMinX() || a.GetMaxY() < b.GetMinY() ||
                        b.GetMaxY() < a.GetMinY())
                << a.GetText() << " and " << b.GetText() << " overlap";
        }

    // At the usual scales of a forest map a number in view stands at least 9 pixels high with its halo.
    for (const int scale : {10000, 5000})
    {
        SCOPED_TRACE(scale);
        SetScale(scale);
        const QImage with = Grab();
        ShowNumbers(false);
        const QImage without = Grab();
        ShowNumbers(true);
        const QRect map = MapArea();
        int measured = 0;
        for (const Numbered& number : numbers)
        {
            const QPoint low = Pixel(number.label->GetMinX(), number.label->GetMinY());
            const QPoint high = Pixel(number.label->GetMaxX(), number.label->GetMaxY());
            const QRect box = QRect(low, high).normalized().adjusted(-2, -2, 2, 2);
            if (!map.contains(box))
                continue;
            ++measured;
            const QRect letters = Letters(with, without, box);
            EXPECT_GE(letters.height(), 9) << number.label->GetText();
        }
        EXPECT_GT(measured, 0) << "a number is in view";
    }
}

TEST_F(CadastreImportedByAStartScript, TheLegendStripListsTheCadastreInItsBoundariesColour)
{
    const QImage picture = Grab();
    auto* rows = program->tool->GetMainForm()->findChild<QListWidget*>("TridyMapy");
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(rows->isVisible());
    std::vector<std::string> captions;
    QListWidgetItem* cadastre = nullptr;
    for (int i = 0; i < rows->count(); ++i)
    {
        captions.push_back(rows->item(i)->text().toStdString());
        if (captions.back() == kBoundariesRow)
            cadastre = rows->item(i);
    }
    ASSERT_NE(cadastre, nullptr) << ::testing::PrintToString(captions);
    // The parcels' own colour is not drawn (they are not filled), so it has no row; nor have the labels.
    for (const std::string& caption : captions)
    {
        EXPECT_EQ(caption.find("Parcely"), std::string::npos) << caption;
        EXPECT_EQ(caption.find("Čísla"), std::string::npos) << caption;
        EXPECT_EQ(caption.find(" KN"), std::string::npos) << "a layer's internal name: " << caption;
    }

    // The row is on the picture whole: its sample in the boundaries' colour, which the map draws, and its text.
    const QRect row = rows->visualItemRect(cadastre);
    ASSERT_TRUE(rows->viewport()->rect().contains(row)) << "the row is in sight without scrolling";
    const QRect onPicture(rows->viewport()->mapTo(program->tool->GetMainForm(), row.topLeft()), row.size());
    ASSERT_TRUE(picture.rect().contains(onPicture));
    auto* boundaries = Layer("Hranice parcel KN");
    ASSERT_NE(boundaries, nullptr);
    ASSERT_GT(boundaries->ElementsCount(), 0);
    const QRgb colour =
        device::ToQColor(DejBarvicku(boundaries->Get(0)->GetPropertyLongIntByName("Barva")))
            .rgb() & 0xFFFFFF;
    int sample = 0, map = 0, text = 0;
    const QRgb background = picture.pixel(onPicture.right() - 1, onPicture.center().y()) & 0xFFFFFF;
    const int textFrom = onPicture.left() + rows->iconSize().width() + 6;
    for (int y = onPicture.top(); y <= onPicture.bottom(); ++y)
        for (int x = onPicture.left(); x <= onPicture.right(); ++x)
        {
            const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
            sample += x < textFrom && pixel == colour;
            text += x >= textFrom && pixel != background;
        }
    const QRect mapArea = MapArea();
    for (int y = mapArea.top(); y <= mapArea.bottom(); ++y)
        for (int x = mapArea.left(); x <= mapArea.right(); ++x)
            map += (picture.pixel(x, y) & 0xFFFFFF) == colour;
    EXPECT_GT(sample, rows->iconSize().width() * rows->iconSize().height() / 2) << "the sample in the lines' colour";
    EXPECT_GT(map, 100) << "the map draws the parcels' boundaries in that colour";
    EXPECT_GT(text, 20) << "the row's caption is drawn";
}

} // namespace
