// The shipped root, the processing task: area reconstruction, the terrain, merges, spatial filters, conversions and
// line selections.
#include "ShippedRoot.h"

#include "dunel/TDunelElement.h"
#include "editing/TMeasureMonitorFrame.h"
#include "editing/TSimpleGraphicEditor.h"
#include "editing/TSluckovani.h"
#include "forest/model/TLesniCelek.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "processing/TTerrainGeometryElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/demo/DemoFaults.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <tuple>

using namespace app_tests;

namespace fs = std::filesystem;

TEST_F(ShippedRoot, TheAreaReconstructionRebuildsTheStandsFromTheirLinesAndKeepsTheObjectCutOff)
{
    // Two stands sharing a line, as digitised lines and an area layer of their own plain outlines.
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie");
    data->AddElement(lines);
    const double x = -700000, y = -1100000;
    TDunelLineElement* divider = nullptr;
    for (const std::vector<std::pair<double, double>>& points :
         {std::vector<std::pair<double, double>>{{x + 100, y}, {x, y}, {x, y + 100}, {x + 100, y + 100}},
          std::vector<std::pair<double, double>>{{x + 100, y + 100}, {x + 200, y + 100}, {x + 200, y}, {x + 100, y}},
          std::vector<std::pair<double, double>>{{x + 100, y}, {x + 100, y + 100}}})
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& [px, py] : points)
            line->AddXY(px, py);
        line->RecalculateRect();
        divider = kernel::NewElement<TDunelLineElement>();
        divider->SetGeometry(line);
        lines->AddAndUpdateRect(divider);
    }
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy");
    data->AddElement(areas);
    std::vector<TGeometryElement*> stands;
    for (double left : {x, x + 100})
    {
        auto* area = kernel::NewElement<TAreaElement>();
        for (const auto& [px, py] :
             std::vector<std::pair<double, double>>{{left, y}, {left, y + 100}, {left + 100, y + 100}, {left + 100, y}})
            area->AddXY(px, py);
        area->RecalculateRect();
        area->SetAbsRefX(left + 50);
        area->SetAbsRefY(y + 50);
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(left == x ? "1a" : "1b");
        stand->SetGeometry(area);
        areas->AddAndUpdateRect(stand);
        stands.push_back(stand);
    }

    // Zpracování → Rekonstrukce ploch after the line between the stands was deleted.
    kernel::Free(divider);
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.RekonstrukcePloch(lesnik.Data():FindElementByName(\"Plochy\"), \"Linie\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Rekonstrukce ploch (Plochy): hotovo");
    auto* merged = dynamic_cast<TAreaElement*>(stands[0]->GetGeometry());
    ASSERT_NE(merged, nullptr);
    EXPECT_NEAR(std::abs(merged->GetArea()), 20000, 1e-6);
    EXPECT_EQ(merged->GetRefX(), x + 50) << "the label point stays";
    auto* kept = dynamic_cast<TAreaElement*>(stands[1]->GetGeometry());
    ASSERT_NE(kept, nullptr) << "the second stand keeps its old area";
    EXPECT_NEAR(std::abs(kept->GetArea()), 10000, 1e-6);

    // From a line layer with nothing in it the tool refuses: its box says why, and the status line must not keep
    // the last run's "hotovo".
    auto* noLines = kernel::NewElement<TPolyLineCollection>();
    noLines->SetName("Prázdné linie");
    data->AddElement(noLines);
    scene.notifier->Clear();
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.RekonstrukcePloch(lesnik.Data():FindElementByName(\"Plochy\"), \"Prázdné linie\")\n");
    EXPECT_EQ(tool->GetText(), "Rekonstrukce ploch (Plochy) neproběhla celá (chyba 1)");
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Rekonstrukce ploch vyžaduje funkčni vrstvu linií"});
    scene.notifier->Clear();

    // Zpracování → Duplicity and Čištění vrstvy run over the same layers.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.OdstraneniDuplicit(lesnik.Data():FindElementByName(\"Plochy\"), \"\")\n"
              "lesnik.CisteniVrstvy(lesnik.Data():FindElementByName(\"Linie\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Čištění vrstvy (Linie): odstraněno 0 objektů");
    EXPECT_EQ(areas->ElementsCount(), 1) << "the old area of 1b lies inside the merged area of 1a: a duplicate";

    // Zpracování → Překryv vrstev of the stands with a second layer; a second run leaves the first one's layer.
    auto* parcelLines = kernel::NewElement<TPolyLineCollection>();
    parcelLines->SetName("Hranice");
    data->AddElement(parcelLines);
    auto* parcels = kernel::NewElement<TGeometryElementCollection>();
    parcels->SetName("Pozemky");
    data->AddElement(parcels);
    {
        auto* ring = kernel::NewElement<TPolyLineElement>();
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{
                 {x + 150, y + 20}, {x + 150, y + 60}, {x + 250, y + 60}, {x + 250, y + 20}, {x + 150, y + 20}})
            ring->AddXY(px, py);
        ring->RecalculateRect();
        auto* ringObject = kernel::NewElement<TDunelLineElement>();
        ringObject->SetGeometry(ring);
        parcelLines->AddAndUpdateRect(ringObject);
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        area->AddPolyLine(ring, true);
        area->RecalculateRect();
        auto* parcel = kernel::NewElement<TGeometryElement>();
        parcel->SetName("P1");
        parcel->SetGeometry(area);
        parcels->AddAndUpdateRect(parcel);
    }
    const std::string overlay = "local lesnik = require(\"Lesnik\")\n"
                                "local data = lesnik.Data()\n"
                                "local pocet = lesnik.PrekryvVrstev(data:FindElementByName(\"Plochy\"), \"Linie\", "
                                "\"Pozemky\", \"Hranice\")\n";
    RunScript(overlay + "assert(pocet == 3)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Překryv vrstev (Plochy, Pozemky): 3 ploch");
    RunScript(overlay + "assert(pocet == nil)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    int overlays = 0;
    for (int i = 0; i < data->ElementsCount(); ++i)
        overlays += data->Get(i)->GetName() == "Překryv";
    EXPECT_EQ(overlays, 1);
}

TEST_F(ShippedRoot, TheTerrainTaskTriangulatesTheContoursOfAHillIntoTerrainTriangles)
{
    TMevraAction* processing = ActionCaptioned(Window()->GetTasks()->Actions(), "Zpracování");
    ASSERT_NE(processing, nullptr);
    Trigger(processing);
    ASSERT_NE(ActionCaptioned(Window()->GetTaskTools()->Actions(), "Trojúhelníková síť"), nullptr);

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    // A hill of three contour rings around its summit, a spot height on the summit.
    const double cx = -700500, cy = -1100500;
    auto withHeight = [](TGeometry* geometry, const std::string& height) {
        auto* object = kernel::NewElement<TPropertyGeometryElement>();
        object->SetProperties(kernel::NewElement<TDynamicProperties>());
        object->SetPropertyStringByName("VYSKA", height);
        object->SetGeometry(geometry);
        return object;
    };
    auto* contours = kernel::NewElement<TPolyLineCollection>();
    contours->SetName("Vrstevnice");
    data->AddElement(contours);
    for (int ring = 1; ring <= 3; ++ring)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        const int n = 6 + 2 * ring;
        for (int k = 0; k <= n; ++k)
        {
            const double angle = 2 * std::numbers::pi * (k % n) / n + 0.3 * ring;
            line->AddXY(cx + 30.0 * ring * std::cos(angle), cy + 30.0 * ring * std::sin(angle));
        }
        line->RecalculateRect();
        contours->AddAndUpdateRect(withHeight(line, std::to_string(400 - 10 * ring)));
    }
    auto* spots = kernel::NewElement<TPointCollection>();
    spots->SetName("Koty");
    data->AddElement(spots);
    auto* summit = kernel::NewElement<TPointElement>();
    summit->SetMinX(cx + 2);
    summit->SetMinY(cy + 3);
    spots->AddAndUpdateRect(withHeight(summit, "395,5"));

    RunScript("local lesnik = require(\"Lesnik\")\n"
              "local data = lesnik.Data()\n"
              "local pocet = lesnik.TrojuhelnikovaSit(data:FindElementByName(\"Vrstevnice\"), \"VYSKA\", "
              "\"Koty\", \"VYSKA\", \"60\")\n"
              "assert(pocet and pocet > 0, \"síť nevznikla\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* terrain = dynamic_cast<TEntity*>(data->FindElementName("Terén"));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(tool->GetText(), "Trojúhelníková síť (Vrstevnice): " + std::to_string(terrain->ElementsCount()) +
                                   " trojúhelníků");
    // Every triangle falls away from the summit: its slope and orientation are those of its plane.
    using Triangle = std::vector<double>; // the corners' x, y, z, then slope and orientation
    std::vector<Triangle> before;
    double area = 0;
    for (int i = 0; i < terrain->ElementsCount(); ++i)
    {
        auto* triangle = dynamic_cast<TTerrainGeometryElement*>(terrain->Get(i));
        ASSERT_NE(triangle, nullptr);
        auto* ring = dynamic_cast<TAreaElement*>(triangle->GetGeometry());
        ASSERT_NE(ring, nullptr);
        double x[3], y[3], z[3];
        for (int k = 0; k < 3; ++k)
        {
            x[k] = ring->GetX(k);
            y[k] = ring->GetY(k);
            z[k] = ring->GetCoordElement(k)->GetZ();
        }
        area += std::abs(ring->GetArea());
        before.push_back({x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], triangle->GetSlope(),
                          triangle->GetOrientation()});
        // The plane's normal; the steepest descent runs against its gradient.
        const double nx = (y[1] - y[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (y[2] - y[0]);
        const double ny = (z[1] - z[0]) * (x[2] - x[0]) - (x[1] - x[0]) * (z[2] - z[0]);
        const double nz = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        const double gx = -nx / nz, gy = -ny / nz;
        if (std::hypot(gx, gy) < 1e-9)
            continue; // a flat triangle between two points of one contour
        EXPECT_NEAR(triangle->GetSlope(), std::atan(std::hypot(gx, gy)), 1e-9);
        double downhill = std::atan2(-gy, -gx);
        if (downhill < 0)
            downhill += 2 * std::numbers::pi;
        EXPECT_NEAR(triangle->GetOrientation(), downhill, 1e-9);
        EXPECT_GE(triangle->GetMaxZ(), triangle->GetMinZ());
    }
    // The triangles tile the outermost ring without overlapping: their areas add up to the ring's.
    auto* outer = dynamic_cast<TPolyElement*>(dynamic_cast<TGeometryElement*>(contours->Get(2))->GetGeometry());
    double ringArea = 0;
    for (int k = 0; k + 1 < outer->GetCoordsCount(); ++k)
        ringArea += outer->GetX(k) * outer->GetY(k + 1) - outer->GetX(k + 1) * outer->GetY(k);
    EXPECT_NEAR(area, std::abs(ringArea) / 2, 1e-6);

    // Saved and loaded again, the project gives the same triangles with the same slopes and orientations.
    tool->SaveProjectData();
    // A change after the save that the reload must undo: it shows the triangles come from the file.
    dynamic_cast<TTerrainGeometryElement*>(terrain->Get(0))->SetSlope(99);
    tool->SetReloadProjectDATA(true);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    terrain = dynamic_cast<TEntity*>(data->FindElementName("Terén"));
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->ElementsCount(), static_cast<int>(before.size()));
    for (int i = 0; i < terrain->ElementsCount(); ++i)
    {
        auto* triangle = dynamic_cast<TTerrainGeometryElement*>(terrain->Get(i));
        ASSERT_NE(triangle, nullptr);
        auto* ring = dynamic_cast<TAreaElement*>(triangle->GetGeometry());
        ASSERT_NE(ring, nullptr);
        Triangle after;
        for (int k = 0; k < 3; ++k)
            after.insert(after.end(), {ring->GetX(k), ring->GetY(k), ring->GetCoordElement(k)->GetZ()});
        after.insert(after.end(), {triangle->GetSlope(), triangle->GetOrientation()});
        for (std::size_t k = 0; k < after.size(); ++k)
            EXPECT_NEAR(after[k], before[static_cast<std::size_t>(i)][k], 1e-9) << "triangle " << i << " value " << k;
    }
}

TEST_F(ShippedRoot, TheProcessingTaskMergesAreaLayersBuildsAreasAtPointsAndSaysWhatTheHatchingToolsLack)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    const double x = -700000, y = -1100000;
    const auto square = [&](double left, double bottom) {
        auto* ring = kernel::NewElement<TPolyLineElement>();
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{
                 {left, bottom}, {left, bottom + 100}, {left + 100, bottom + 100}, {left + 100, bottom}, {left, bottom}})
            ring->AddXY(x + px, y + py);
        ring->RecalculateRect();
        return ring;
    };
    // Two area layers of one square each, overlapping by half.
    for (auto [name, left] : {std::pair{"Porosty A", 0.0}, std::pair{"Porosty B", 50.0}})
    {
        auto* layer = kernel::NewElement<TGeometryElementCollection>();
        layer->SetName(name);
        data->AddElement(layer);
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        area->AddPolyLine(square(left, 0), true);
        area->RecalculateRect();
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName(name);
        object->SetGeometry(area);
        layer->AddAndUpdateRect(object);
    }

    // Zpracování → Sloučení vrstev ploch: the part of A only, the overlap and the part of B only; a second run
    // leaves the first one's layer.
    const std::string merge = "local lesnik = require(\"Lesnik\")\n"
                              "local pocet = lesnik.SlouceniVrstevPloch(lesnik.Data():FindElementByName(\"Porosty A\"), "
                              "\"Porosty B\")\n";
    RunScript(merge + "assert(pocet == 3, tostring(pocet))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Sloučení vrstev ploch (Porosty A, Porosty B): 3 ploch");
    RunScript(merge + "assert(pocet == nil)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    scene.notifier->Clear();

    // Zpracování → Plochy z linií a bodů: of two squares side by side only the one holding a point becomes an
    // object, with the point as its label point.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie");
    data->AddElement(lines);
    for (double left : {200.0, 300.0})
    {
        auto* line = kernel::NewElement<TGeometryElement>();
        line->SetGeometry(square(left, 0));
        lines->AddAndUpdateRect(line);
    }
    auto* points = kernel::NewElement<TPointCollection>();
    points->SetName("Značky");
    data->AddElement(points);
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x + 250);
    point->SetMinY(y + 40);
    auto* label = kernel::NewElement<TDunelPointElement>();
    label->SetGeometry(point);
    points->AddAndUpdateRect(label);
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "local pocet = lesnik.PlochyZLiniiABodu(lesnik.Data():FindElementByName(\"Linie\"), \"Značky\")\n"
              "assert(pocet == 1, tostring(pocet))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* built = dynamic_cast<TEntity*>(data->FindElementName("Plochy z bodů"));
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->ElementsCount(), 1);
    auto* area = dynamic_cast<TAreaElement*>(dynamic_cast<TGeometryElement*>(built->Get(0))->GetGeometry());
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(std::abs(area->GetArea()), 10000, 1e-6);
    EXPECT_EQ(area->GetRefX(), x + 250);

    // The demo has no hatching layer: the hatching repair and the first-storey layer say so and change nothing.
    const int layers = data->ElementsCount();
    for (const char* call : {"OpravaSraf(nil, \"0.1\")", "Vrstva1Etaze()"})
    {
        SCOPED_TRACE(call);
        scene.notifier->Clear();
        RunScript(std::string("require(\"Lesnik\").") + call + "\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
        EXPECT_NE(scene.notifier->GetShown()[0].text.find("šraf"), std::string::npos);
    }
    EXPECT_EQ(data->ElementsCount(), layers);
}

namespace {

/// The dialog of a processing action: the layer chosen in its list, its edits filled in order, and OK.
std::function<void(QWidget*)> AnswerLayerDialog(std::string layer, std::vector<std::string> texts = {})
{
    return [layer, texts](QWidget* modal) {
        auto* layers = modal->findChild<QComboBox*>();
        ASSERT_NE(layers, nullptr) << modal->windowTitle().toStdString();
        layers->setCurrentText(QString::fromStdString(layer));
        std::size_t next = 0;
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->parent() != layers && next < texts.size())
                edit->setText(QString::fromStdString(texts[next++]));
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    };
}

/// The children of an entity, in order.
std::vector<TElement*> ChildrenOf(const TEntity& entity)
{
    std::vector<TElement*> children;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        children.push_back(entity.Get(i));
    return children;
}

} // namespace

TEST_F(ShippedRoot, TheSpatialFiltersChooseTheParcelsInTheStandsAndUnderAClickedRectangle)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* parcels = dynamic_cast<TEntity*>(data->FindElementName("Parcely"));
    auto* stands = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_TRUE(parcels && stands);
    canceller.Stop();

    // Zpracování → Filtr podle ploch, by label points: the parcel parts whose label point lies in a stand, and
    // they stay in their layer.
    const int parcelCount = parcels->ElementsCount();
    testsupport::WhenModalOpens(AnswerLayerDialog("Parcely", {"Porosty", "ano"}));
    ASSERT_NE(TriggerActionWithIcon("Zpracování", "Filtr podle ploch"), nullptr);
    auto* selection = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("Vyber"));
    ASSERT_NE(selection, nullptr);
    std::vector<TElement*> inStands;
    for (TElement* element : ChildrenOf(*parcels))
    {
        auto* part = dynamic_cast<TGeometryElement*>(element);
        const TGeometry* geometry = part ? part->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        for (TElement* stand : ChildrenOf(*stands))
        {
            auto* standObject = dynamic_cast<TGeometryElement*>(stand);
            auto* area = standObject ? dynamic_cast<TAreaElement*>(standObject->GetGeometry()) : nullptr;
            if (area && area->IsHitByXY(geometry->GetRefX(), geometry->GetRefY(), 0))
            {
                inStands.push_back(element);
                break;
            }
        }
    }
    ASSERT_GT(inStands.size(), 0u);
    ASSERT_LT(inStands.size(), static_cast<std::size_t>(parcelCount)) << "the parcels reach beyond the forest";
    EXPECT_EQ(ChildrenOf(*selection), inStands);
    EXPECT_EQ(parcels->ElementsCount(), parcelCount);
    EXPECT_EQ(tool->GetText(), "Filtr podle ploch (Parcely podle Porosty): vybráno " +
                                   std::to_string(inStands.size()) + " objektů");

    // Zpracování → Filtr obdélníkem: a rectangle clicked corner by corner over the middle of the map window chooses
    // the parcel parts whose extent it meets, in place of the selection before.
    ASSERT_NE(ChooseTool<TSimpleGraphicEditor>("Zpracování", "Filtr obdélníkem"), nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // A window still laying itself out may fit its view again between the clicks (seen on a loaded machine): wait
    // until the view holds, and take each corner through the view at the moment of its click, as the tool does.
    const auto modelAt = [&](double fx, double fy) {
        return window->GetProjection()->GetModelPoint(static_cast<int>(form->GetImageWidth() * fx),
                                                      static_cast<int>(form->GetImageHeight() * fy));
    };
    for (int settled = 0, round = 0; settled < 3 && round < 50; ++round)
    {
        const TDoubleCoord before = modelAt(0.4, 0.4);
        QCoreApplication::processEvents();
        Pump();
        const TDoubleCoord after = modelAt(0.4, 0.4);
        settled = before.X == after.X && before.Y == after.Y ? settled + 1 : 0;
    }
    testsupport::WhenModalOpens(AnswerLayerDialog("Parcely"));
    const QPoint from(form->GetImageWidth() * 2 / 5, form->GetImageHeight() * 2 / 5);
    const TDoubleCoord corner1 = window->GetProjection()->GetModelPoint(from.x(), from.y());
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, from);
    Pump();
    EXPECT_EQ(tool->GetText(), "Filtr obdélníkem: klepněte na protější roh obdélníku.");
    const QPoint to(form->GetImageWidth() * 3 / 5, form->GetImageHeight() * 3 / 5);
    const TDoubleCoord corner2 = window->GetProjection()->GetModelPoint(to.x(), to.y());
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    std::vector<TElement*> underRect;
    for (TElement* element : ChildrenOf(*parcels))
        if (auto* part = dynamic_cast<TRectEntity*>(element);
            part && part->IsOverRegion(std::min(corner1.X, corner2.X), std::min(corner1.Y, corner2.Y),
                                       std::max(corner1.X, corner2.X), std::max(corner1.Y, corner2.Y)))
            underRect.push_back(element);
    ASSERT_GT(underRect.size(), 0u);
    ASSERT_LT(underRect.size(), static_cast<std::size_t>(parcelCount));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(ChildrenOf(*selection), underRect);
    EXPECT_EQ(tool->GetText(), "Filtr obdélníkem (Parcely): vybráno " + std::to_string(underRect.size()) + " objektů");
}

TEST_F(ShippedRoot, TheConversionsTurnLineSymbolsIntoPointsAndDrawnLinesIntoPlainLines)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    canceller.Stop();

    // Zpracování → Značky linií na body: of two drawn lines only the one with a line symbol gives a point, of its
    // symbol and colour, at its label point and turned across it.
    RunScript("assert(require(\"Lesnik\").VrstvaKresby())\n");
    auto* drawing = dynamic_cast<TEntity*>(data->FindElementName("Kresba"));
    ASSERT_NE(drawing, nullptr);
    TDunelLineElement* marked = nullptr;
    for (int symbol : {0, 12})
    {
        auto* polyline = kernel::NewElement<TPolyLineElement>();
        polyline->AddXY(-700400, -1100200 + symbol);
        polyline->AddXY(-700300, -1100100 + symbol);
        polyline->RecalculateRect();
        polyline->SetAngle(std::numbers::pi / 4);
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(polyline);
        line->SetSymbol(symbol);
        line->SetBarva(5);
        drawing->AddElement(line);
        marked = line;
    }
    testsupport::WhenModalOpens(AnswerLayerDialog("Kresba"));
    ASSERT_NE(TriggerActionWithIcon("Zpracování", "Značky linií na body"), nullptr);
    auto* points = dynamic_cast<TEntity*>(data->FindElementName("Značky linií"));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->ElementsCount(), 1);
    auto* point = dynamic_cast<TDunelPointElement*>(points->Get(0));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetZnacka(), 12);
    EXPECT_EQ(point->GetBarva(), 5);
    ASSERT_NE(point->GetGeometry(), nullptr);
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinX(), marked->GetRefX());
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinY(), marked->GetRefY());
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetAngle(), 3 * std::numbers::pi / 4);
    EXPECT_EQ(tool->GetText(), "Značky linií na body (Kresba): 1 bodů");

    // Zpracování → Objekty na linie: the drawn lines, as the map draws them, become plain Dunel lines of kind 1,
    // colour 13 and no symbol over the same ground; the drawn lines stay.
    testsupport::WhenModalOpens(AnswerLayerDialog("Kresba"));
    ASSERT_NE(TriggerActionWithIcon("Zpracování", "Objekty na linie"), nullptr);
    auto* lines = dynamic_cast<TRectEntity*>(data->FindElementName("Jednoduché linie"));
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->ElementsCount(), 2);
    for (TElement* element : ChildrenOf(*lines))
    {
        auto* line = dynamic_cast<TDunelLineElement*>(element);
        ASSERT_NE(line, nullptr);
        auto* polyline = dynamic_cast<TPolyElement*>(line->GetGeometry());
        ASSERT_NE(polyline, nullptr);
        EXPECT_EQ(std::make_tuple(line->GetDruh(), line->GetBarva(), line->GetZnacka()), std::make_tuple(1, 13, 0));
        for (int i = 0; i < polyline->GetCoordsCount(); ++i)
        {
            EXPECT_NEAR(polyline->GetX(i), -700350, 60.0) << "over the drawn lines";
            EXPECT_NEAR(polyline->GetY(i), -1100144, 66.0) << "over the drawn lines";
        }
    }
    EXPECT_EQ(drawing->ElementsCount(), 2);
}

TEST_F(ShippedRoot, TheLineSelectionsChooseTheOuterBorderAndTheCompartmentBordersAndTheSelectionMoves)
{
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("LIN_DET"));
    auto* groups = dynamic_cast<TRectEntity*>(data->FindElementName("Porostni_skupiny"));
    auto* compartmentBorders = dynamic_cast<TEntity*>(data->FindElementName("Hranice_Oddeleni"));
    ASSERT_TRUE(lines && groups && compartmentBorders);
    const int lineCount = lines->ElementsCount();
    ASSERT_GT(lineCount, 0);
    canceller.Stop();

    // Zpracování → Hranice ploch, the outer border only: every stand line lying on the outline of the stand map is
    // chosen, and of the lines inside it no more than those beside the planted areas without a stand group.
    const auto onOutline = [groups](const TPolyElement& line) {
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        bool west = true, east = true, south = true, north = true;
        for (int i = 0; i < line.GetCoordsCount(); ++i)
        {
            west = west && near(line.GetX(i), groups->GetMinX());
            east = east && near(line.GetX(i), groups->GetMaxX());
            south = south && near(line.GetY(i), groups->GetMinY());
            north = north && near(line.GetY(i), groups->GetMaxY());
        }
        return west || east || south || north;
    };
    std::set<TElement*> outline;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element))
            if (auto* polyline = dynamic_cast<TPolyElement*>(line->GetGeometry()); polyline && onOutline(*polyline))
                outline.insert(element);
    ASSERT_GT(outline.size(), 0u);
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Porostni_skupiny", "ano"}));
    TMevraAction* borders = TriggerActionWithIcon("Zpracování", "Hranice ploch");
    ASSERT_NE(borders, nullptr);
    auto* selection = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("Vyber"));
    ASSERT_NE(selection, nullptr);
    const std::vector<TElement*> chosen = ChildrenOf(*selection);
    const std::set<TElement*> chosenSet(chosen.begin(), chosen.end());
    for (TElement* line : outline)
        EXPECT_EQ(chosenSet.count(line), 1u);
    // The hectare that the misplaced label point of 28a3 leaves without a stand group, and the sliver.
    const auto besideAFault = [](const TPolyElement& line) {
        const int last = line.GetCoordsCount() - 1;
        const double x = (line.GetX(0) + line.GetX(last)) / 2, y = (line.GetY(0) + line.GetY(last)) / 2;
        return std::hypot(x - demodata::kMisplacedLabelArea.x, y - demodata::kMisplacedLabelArea.y) < 60 ||
               std::hypot(x - demodata::kSliverBend.x, y - demodata::kSliverBend.y) < 1;
    };
    for (TElement* element : chosen)
        if (!outline.count(element))
        {
            auto* line = dynamic_cast<TGeometryElement*>(element);
            auto* polyline = line ? dynamic_cast<TPolyElement*>(line->GetGeometry()) : nullptr;
            ASSERT_NE(polyline, nullptr);
            EXPECT_TRUE(besideAFault(*polyline)) << "an inner line borders one stand group only beside a planted "
                                                    "area without a stand group, not at "
                                                 << polyline->GetX(0) << " " << polyline->GetY(0);
        }

    // Zpracování → Linie podle vrstev: the stand lines whose line the compartments' borders share, in place of the
    // selection before.
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Hranice_Oddeleni", ""}));
    ASSERT_NE(TriggerActionWithIcon("Zpracování", "Linie podle vrstev"), nullptr);
    std::set<const TGeometry*> compartmentLines;
    for (TElement* element : ChildrenOf(*compartmentBorders))
        if (auto* border = dynamic_cast<TGeometryElement*>(element))
            compartmentLines.insert(border->GetGeometry());
    std::vector<TElement*> shared;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element); line && compartmentLines.count(line->GetGeometry()))
            shared.push_back(element);
    ASSERT_GT(shared.size(), 0u);
    ASSERT_LT(shared.size(), static_cast<std::size_t>(lineCount));
    EXPECT_EQ(ChildrenOf(*selection), shared);

    // Zpracování → Pseudohranice: the demo's stand map has no line with one stand group on both sides. Once a stand
    // group takes in the area of its neighbour (which leaves the layer), the lines between the two are such lines.
    const std::vector<std::string> pseudoAnswers{"Porostni_skupiny", "Tgis_PorostniSkupina"};
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", pseudoAnswers));
    ASSERT_NE(TriggerActionWithIcon("Zpracování", "Pseudohranice"), nullptr);
    EXPECT_EQ(selection->ElementsCount(), 0);
    const auto groupAreas = [](const TGeometry& line) {
        std::vector<std::pair<TAreaElement*, Tgis_PorostniSkupina*>> sides;
        for (int i = 0; i < line.GetOwnersCount(); ++i)
            if (auto* area = dynamic_cast<TAreaElement*>(line.GetOwnerEntity(i)))
                for (int j = 0; j < area->GetOwnersCount(); ++j)
                    if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(area->GetOwnerEntity(j)))
                        sides.emplace_back(area, group);
        return sides;
    };
    std::vector<std::pair<TAreaElement*, Tgis_PorostniSkupina*>> pair;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element); line && line->GetGeometry() && pair.empty())
            if (auto sides = groupAreas(*line->GetGeometry()); sides.size() == 2 && sides[0].second != sides[1].second)
                pair = sides;
    ASSERT_EQ(pair.size(), 2u);
    auto [keptArea, kept] = pair[0];
    auto [takenArea, taken] = pair[1];
    kept->AddElement(takenArea);
    groups->RemoveElement(taken);
    std::vector<TElement*> between;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element); line && line->GetGeometry())
        {
            const auto sides = groupAreas(*line->GetGeometry());
            const auto has = [&sides](const TAreaElement* area) {
                return std::any_of(sides.begin(), sides.end(), [area](const auto& side) { return side.first == area; });
            };
            if (has(keptArea) && has(takenArea))
                between.push_back(element);
        }
    ASSERT_GT(between.size(), 0u);
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", pseudoAnswers));
    TriggerAction("Zpracování", "Pseudohranice");
    EXPECT_EQ(ChildrenOf(*selection), between);

    // Zpracování → Linie podle vrstev once more, for the move below.
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Hranice_Oddeleni", ""}));
    TriggerAction("Zpracování", "Linie podle vrstev");
    ASSERT_EQ(ChildrenOf(*selection), shared);

    // Zpracování → Přenos výběru: the chosen lines, and only they, move into a new line layer.
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Hranice oddělení", ""}));
    ASSERT_NE(TriggerActionWithIcon("Zpracování", "Přenos výběru"), nullptr);
    auto* moved = dynamic_cast<TEntity*>(data->FindElementName("Hranice oddělení"));
    ASSERT_NE(moved, nullptr);
    const std::vector<TElement*> movedLines = ChildrenOf(*moved);
    EXPECT_EQ(std::set<TElement*>(movedLines.begin(), movedLines.end()), std::set<TElement*>(shared.begin(), shared.end()));
    EXPECT_EQ(movedLines.size(), shared.size());
    EXPECT_EQ(lines->ElementsCount(), lineCount - static_cast<int>(shared.size()));
    for (TElement* line : shared)
        EXPECT_LT(lines->IndexOf(line), 0);
}
