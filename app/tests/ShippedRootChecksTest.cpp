// The shipped root, the check task: each check marks its faults in the map and a repair mends them.
#include "ShippedRoot.h"

#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "editing/TGraphicSelector.h"
#include "editing/TMeasureMonitorFrame.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/AreasFromLines.h"
#include "processing/TErrorGeometryElement.h"
#include "processing/TGeometryListForm.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/demo/DemoFaults.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

using namespace app_tests;

namespace fs = std::filesystem;

namespace {

/// The error elements of the project's layer "Chyby" (its collections' children).
std::vector<TErrorGeometryElement*> ShownErrors()
{
    std::vector<TErrorGeometryElement*> errors;
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    auto* layer = data ? dynamic_cast<TEntity*>(data->FindElementName("Chyby")) : nullptr;
    for (int i = 0; layer && i < layer->ElementsCount(); ++i)
        if (auto* collection = dynamic_cast<TEntity*>(layer->Get(i)))
            for (int j = 0; j < collection->ElementsCount(); ++j)
                if (auto* error = dynamic_cast<TErrorGeometryElement*>(collection->Get(j)))
                    errors.push_back(error);
    return errors;
}

/// The pure red pixels of the map window's image: the error interpret draws its boxes in them.
int RedPixels(TGraphicForm& window)
{
    const QImage& image = window.GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return red;
}

constexpr const char* kConditionCheck = "local lesnik = require(\"Lesnik\")\n"
                                        "lesnik.KontrolaPodminkou(lesnik.Data():FindElementByName(\"Porosty\"), "
                                        "\"Skupina <> '2'\", \"Skupina\")\n";

} // namespace

TEST_F(ShippedRoot, TheConditionCheckMarksTheFaultyStandsInTheMapAndTheNextRunDropsARepairedOne)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    const int redBefore = RedPixels(*window);
    RunScript(kConditionCheck);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    std::vector<TErrorGeometryElement*> errors = ShownErrors();
    ASSERT_EQ(errors.size(), 6u) << "the stand groups named 2";
    EXPECT_EQ(errors.front()->GetName(), ": 2");
    EXPECT_GT(RedPixels(*window), redBefore) << "the map window draws the faults' red boxes";

    // The forester repairs one group; the next run keeps the other faults and drops that one.
    TGeometry* repaired = errors.front()->GetGeometry();
    for (int i = 0; i < repaired->GetOwnersCount(); ++i)
        if (auto* group = dynamic_cast<TGeometryElement*>(repaired->GetOwnerEntity(i));
            group && !dynamic_cast<TErrorGeometryElement*>(group))
            group->SetPropertyStringByName("Skupina", "3");
    RunScript(kConditionCheck);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    errors = ShownErrors();
    EXPECT_EQ(errors.size(), 5u);
    for (const TErrorGeometryElement* error : errors)
        EXPECT_NE(error->GetGeometry(), repaired);

    // Kontroly → Chyby lists what is left in the property editor.
    RunScript("require(\"Lesnik\").ZobrazitChyby()\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheAngleCheckRunsOnTheStandsAndTheCloseVertexRepairLeavesNoShortSegment)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // Kontroly → Úhly over the stand groups of the demo project, with the right angles of the plan as faults.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaUhlu(lesnik.Data():FindElementByName(\"Porosty\"), \"91\", \"180\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText().rfind("Kontrola úhlů (Porosty): ", 0), 0u) << tool->GetText();
    const std::vector<TErrorGeometryElement*> corners = ShownErrors();
    ASSERT_FALSE(corners.empty()) << "stand groups have corners sharper than 91°";
    for (const TErrorGeometryElement* corner : corners)
        EXPECT_TRUE(corner->HasPosition()) << "each sharp corner is marked at its vertex";

    // Kontroly → Seznam chyb lists the corners under their check in a window beside the map; choosing one brings
    // the map to it.
    TMevraAction* list = TriggerAction("Kontroly", "Seznam chyb");
    ASSERT_NE(list, nullptr);
    TGeometryListForm* lister = nullptr;
    for (int i = 0; i < tool->ToolsCount(); ++i)
        if (auto* candidate = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
            lister = candidate;
    ASSERT_NE(lister, nullptr);
    TGeometryList_Form* listForm = lister->GetListForm();
    ASSERT_NE(listForm, nullptr);
    EXPECT_TRUE(listForm->isVisible());
    ASSERT_EQ(listForm->List->count(), static_cast<int>(corners.size()) + 1);
    EXPECT_EQ(listForm->List->item(0)->text().toStdString(),
              "Kontrola úhlů (" + std::to_string(corners.size()) + ")");
    EXPECT_EQ(listForm->List->item(1)->text().toStdString().rfind("1. ", 0), 0u);
    const TDoubleRect whole = window->GetProjection()->GetModelView();
    listForm->List->setCurrentRow(1);
    Pump();
    const TDoubleRect view = window->GetProjection()->GetModelView();
    const TElement* first = listForm->ElementAt(1);
    auto* marked = dynamic_cast<const TErrorGeometryElement*>(first);
    ASSERT_NE(marked, nullptr);
    const TDoubleRect extent = marked->GetRect()->GetDoubleRect();
    EXPECT_LE(view.MinX, extent.MinX);
    EXPECT_GE(view.MaxX, extent.MaxX);
    // The fault shares its stand's geometry: the view fits that stand, closer than the project's view. How much
    // closer depends on the window's shape, which the layout may still be settling.
    EXPECT_LT(view.MaxX - view.MinX, 0.9 * (whole.MaxX - whole.MinX)) << "the view comes close to the fault";
    listForm->close();
    Pump();

    // A layer of lines with two vertices 5 cm apart, as a digitizer leaves them.
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie");
    data->AddElement(lines);
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {-700000, -1100000}, {-700010, -1100000}, {-700010.05, -1100000}, {-700020, -1100010}})
        line->AddXY(x, y);
    line->RecalculateRect();
    auto* object = kernel::NewElement<TGeometryElement>();
    object->SetGeometry(line);
    lines->AddAndUpdateRect(object);

    // Kontroly → Blízké vrcholy: the short segment is found, repaired, and the check run again finds nothing.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.OpravaBlizkychVrcholu(lesnik.Data():FindElementByName(\"Linie\"), \"0,1\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(line->GetCoordsCount(), 3);
    EXPECT_EQ(line->GetX(1), -700010.05);
    EXPECT_EQ(tool->GetText(), "Blízké vrcholy (Linie): opraveno 1, po kontrole 0 chyb") << "what was repaired is said";
    for (const TErrorGeometryElement* error : ShownErrors())
        EXPECT_NE(error->GetGeometry(), line);

    // Kontroly → Krátké linie: a line of 30 cm between two others goes, and the line at its start now ends where
    // it ended.
    const auto addLine = [&](double x0, double x1) {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x0, -1100100);
        geometry->AddXY(x1, -1100100);
        geometry->RecalculateRect();
        auto* lineObject = kernel::NewElement<TGeometryElement>();
        lineObject->SetGeometry(geometry);
        lines->AddAndUpdateRect(lineObject);
        return geometry;
    };
    TPolyLineElement* west = addLine(-700100, -700110);
    addLine(-700100, -700099.7);
    addLine(-700099.7, -700090);
    ASSERT_EQ(lines->ElementsCount(), 4);
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.OpravaKratkychLinii(lesnik.Data():FindElementByName(\"Linie\"), \"1\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(lines->ElementsCount(), 3);
    EXPECT_EQ(west->GetX(0), -700099.7);
    EXPECT_EQ(tool->GetText(), "Krátké linie (Linie): opraveno 1, po kontrole 0 chyb");

    // Kontroly → Překryvy: a line laid over part of the east line is the one fault, also when checked again (each
    // run compares the lines afresh).
    addLine(-700095, -700085);
    for (int run = 0; run < 2; ++run)
    {
        RunScript("local lesnik = require(\"Lesnik\")\n"
                  "lesnik.KontrolaPrekryvu(lesnik.Data():FindElementByName(\"Linie\"), \"0,01\")\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(tool->GetText(), "Kontrola překryvů linií (Linie): 1 chyba") << "run " << run;
    }
}

TEST_F(ShippedRoot, TheLayerChecksFindABorderWithoutItsLineANearMissAndNoSharpNode)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    // A stand map of 2 × 2 stands kept as border lines and as the areas built from them.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Hranice porostů");
    data->AddElement(lines);
    const double x0 = -700000, y0 = -1100000;
    const auto addLine = [&](double xa, double ya, double xb, double yb) {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x0 + xa, y0 + ya);
        geometry->AddXY(x0 + xb, y0 + yb);
        geometry->RecalculateRect();
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(geometry);
        lines->AddAndUpdateRect(object);
        return object;
    };
    TGeometryElement* border = nullptr;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            addLine(j * 100, i * 100, (j + 1) * 100, i * 100);
            TGeometryElement* vertical = addLine(i * 100, j * 100, i * 100, (j + 1) * 100);
            if (i == 1 && j == 0)
                border = vertical;
        }
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy porostů");
    data->AddElement(areas);
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines);
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* list = dynamic_cast<TEntity*>(built.get());
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->ElementsCount(); ++i)
        {
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(dynamic_cast<TGeometry*>(list->Get(i)));
            areas->AddAndUpdateRect(object);
        }
    }
    ASSERT_EQ(areas->ElementsCount(), 4);
    // The border between the two lower stands loses its line; a new line ends 20 cm short of another.
    border->SetGeometry(nullptr);
    addLine(150, 20, 150, 99.8);

    // Kontroly → Linie a plochy: the border without its line, and the area the lines now enclose, which the area
    // layer lacks.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaLiniiPloch(lesnik.Data():FindElementByName(\"Plochy porostů\"), "
              "lesnik.Data():FindElementByName(\"Hranice porostů\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola linií a ploch (Plochy porostů): 2 chyby");
    std::vector<std::string> found;
    for (const TErrorGeometryElement* error : ShownErrors())
        found.push_back(error->GetOwnerEntity(0)->GetName() + ": " + error->GetName());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{"Chybějící plochy: Chybějící plocha 20000,00 m²", "Hranice bez linií: TErrorGeometryElement"}));

    // Kontroly → Přiblížení linií: the near miss, on both lines, also when checked again.
    for (int run = 0; run < 2; ++run)
    {
        RunScript("local lesnik = require(\"Lesnik\")\n"
                  "lesnik.KontrolaPriblizeni(lesnik.Data():FindElementByName(\"Hranice porostů\"), \"0,5\")\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(tool->GetText(), "Kontrola přiblížení linií (Hranice porostů): 2 chyby") << "run " << run;
    }

    // Kontroly → Úhly v uzlech: the corners of the plan are right angles.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaUhluVUzlech(lesnik.Data():FindElementByName(\"Hranice porostů\"), \"5\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola úhlů v uzlech (Hranice porostů): 0 chyb");
}

TEST_F(ShippedRoot, TheKindPairOverlapAndParcelChecksMarkTheirFaultsAndTheKindRepairMendsAKind)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    const double x = -700000, y = -1100000;
    // Two Dunel lines: a road drawn as a road, and a road drawn in the colour and symbol of a brook.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie Dunelu");
    data->AddElement(lines);
    std::vector<TDunelLineElement*> drawn;
    for (auto [offset, colour, symbol] : {std::tuple{0.0, 4, 103}, std::tuple{50.0, 9, 105}})
    {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x, y + offset);
        geometry->AddXY(x + 100, y + offset);
        geometry->RecalculateRect();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(geometry);
        line->SetDruh(3);
        line->SetBarva(colour);
        line->SetZnacka(symbol);
        lines->AddAndUpdateRect(line);
        drawn.push_back(line);
    }
    const std::string kinds = "local lesnik = require(\"Lesnik\")\n"
                              "lesnik.KontrolaDruhu(lesnik.Data():FindElementByName(\"Linie Dunelu\"))\n";

    // Without a kind catalogue (the root's taken away) the check says what it needs.
    World->GetObjectModel()->FreeElement(World->GetObjectModel()->FindElementClass(TDunelDruhy::StaticClass()));
    RunScript(kinds);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
    EXPECT_NE(scene.notifier->GetShown()[0].text.find("katalog druhů"), std::string::npos);
    scene.notifier->Clear();

    // Kontroly → Druhy Dunelu with the catalogue finds the brook-coloured road; Oprava druhů makes it a brook.
    auto* catalogue = kernel::NewElement<TDunelDruhy>();
    World->GetObjectModel()->AddElement(catalogue);
    for (auto [code, name, colour, symbol] : {std::tuple{3, "Cesta", 4, 103}, std::tuple{5, "Potok", 9, 105}})
    {
        auto* kind = kernel::NewElement<TDunelDruh>();
        kind->SetName(name);
        kind->SetKOD(code);
        kind->SetBarva(colour);
        kind->SetZnacka(symbol);
        catalogue->GetL()->AddElement(kind);
    }
    RunScript(kinds);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola druhů (Linie Dunelu): 1 chyba");
    RunScript("require(\"Lesnik\").OpravaDruhu()\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Oprava druhů (Linie Dunelu): zbývá 0 chyb");
    EXPECT_EQ(drawn[0]->GetDruh(), 3);
    EXPECT_EQ(drawn[1]->GetDruh(), 5);
    RunScript(kinds);
    EXPECT_EQ(tool->GetText(), "Kontrola druhů (Linie Dunelu): 0 chyb");

    // Kontroly → Páry spojek: an opening connector mark without its closing partner; marks of another kind are
    // not looked at.
    auto* marks = kernel::NewElement<TPointCollection>();
    marks->SetName("Spojky");
    data->AddElement(marks);
    for (auto [druh, presnost] : {std::pair{7, 10}, std::pair{8, 10}, std::pair{8, 11}})
    {
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(x + 10 * druh);
        point->SetMinY(y + presnost);
        auto* mark = kernel::NewElement<TDunelPointElement>();
        mark->SetGeometry(point);
        mark->SetDruh(druh);
        mark->SetPresnost(presnost);
        marks->AddAndUpdateRect(mark);
    }
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaParuSpojek(lesnik.Data():FindElementByName(\"Spojky\"), \"7\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola párů spojek (Spojky): 1 chyba");

    // Kontroly → Překryvy ploch: the second of two overlapping stands is marked once.
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy");
    data->AddElement(areas);
    for (double left : {0.0, 50.0})
    {
        auto* area = kernel::NewElement<TAreaElement>();
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{
                 {x + left, y}, {x + left, y + 100}, {x + left + 100, y + 100}, {x + left + 100, y}})
            area->AddXY(px, py);
        area->RecalculateRect();
        area->SetAbsRefX(x + left + 60);
        area->SetAbsRefY(y + 50);
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(left == 0 ? "1a" : "1b");
        stand->SetGeometry(area);
        areas->AddAndUpdateRect(stand);
    }
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaPrekryvuPloch(lesnik.Data():FindElementByName(\"Plochy\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola překryvů ploch (Plochy): 1 chyba");

    // Kontroly → Parcely ve skupinách over the demo's parcels, each parcel in one group.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaParcel(lesnik.Data():FindElementByName(\"Parcely\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola parcel (Parcely): 0 chyb");
}

namespace {

/// The places the error elements of the layer "Chyby" mark, by the name of their collection: an element's fault
/// position where it has one, else the middle of its geometry.
std::map<std::string, std::vector<TDoubleRect>> ErrorPlaces(TEntity* data)
{
    std::map<std::string, std::vector<TDoubleRect>> places;
    auto* layer = data ? dynamic_cast<TEntity*>(data->FindElementName("Chyby")) : nullptr;
    for (int c = 0; layer && c < layer->ElementsCount(); ++c)
    {
        auto* collection = dynamic_cast<TEntity*>(layer->Get(c));
        for (int i = 0; collection && i < collection->ElementsCount(); ++i)
        {
            auto* error = dynamic_cast<TErrorGeometryElement*>(collection->Get(i));
            if (!error)
                continue;
            TDoubleRect at{error->GetErrX(), error->GetErrY(), error->GetErrX(), error->GetErrY()};
            if (auto* geometry = dynamic_cast<TRectEntity*>(error->GetGeometry()))
                at = {geometry->GetMinX(), geometry->GetMinY(), geometry->GetMaxX(), geometry->GetMaxY()};
            places[collection->GetName()].push_back(at);
        }
    }
    return places;
}

} // namespace

TEST_F(ShippedRoot, TheChecksFindEachFaultPlantedInTheDemosStandMapAtItsPlaceAndNothingElse)
{
    using demodata::MapPlace;
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n");
    ASSERT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* groups = dynamic_cast<TEntity*>(data->FindElementName("Porostni_skupiny"));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->ElementsCount(), 300) << "no planted fault costs a stand group";

    // The checks of the task Kontroly with the values their dialogs offer, over the stand lines and areas.
    const std::string layers = "local lesnik = require(\"Lesnik\")\n"
                               "local linie = lesnik.Data():FindElementByName(\"Porostni_linie\")\n"
                               "local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")\n";
    for (const char* run : {"lesnik.KontrolaLiniiPloch(plochy, linie)", "lesnik.KontrolaPrekryvu(linie, \"0,01\")",
                            "lesnik.KontrolaPriblizeni(linie, \"0,5\")", "lesnik.KontrolaUhluVUzlech(linie, \"5\")",
                            "lesnik.KontrolaDelek(linie, \"0,5\")", "lesnik.KontrolaBoduPloch(plochy)"})
    {
        SCOPED_TRACE(run);
        RunScript(layers + run + "\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        scene.notifier->Clear();
    }
    const auto middle = [](MapPlace a, MapPlace b) { return MapPlace{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    struct Expected
    {
        const char* collection; // the check's error collection (the button of Kontroly in brackets)
        MapPlace place;
    };
    const Expected expected[] = {
        {"Linie mimo plochy" /* Linie a plochy */, middle(demodata::kDanglingLineStart, demodata::kDanglingLineEnd)},
        {"Kontrola překryvů linií" /* Překryvy */, middle(demodata::kOverlapStart, demodata::kOverlapEnd)},
        {"Chybějící plochy" /* Linie a plochy */, {demodata::kSliverBend.x, demodata::kSliverBend.y - 0.1}},
        {"Přiblížení linií" /* Přiblížení linií */, demodata::kSliverBend},
        {"Úhly v uzlech" /* Úhly v uzlech */, demodata::kSliverStart},
        {"Chybějící plochy" /* Linie a plochy */, demodata::kMisplacedLabelArea},
        {"Přiblížení linií" /* Přiblížení linií */, demodata::kStripBend},
    };
    const std::map<std::string, std::vector<TDoubleRect>> found = ErrorPlaces(data);
    // An error element marks a fault where its extent, widened by a metre, holds the fault's place.
    const auto marks = [](const TDoubleRect& at, MapPlace place) {
        return place.x >= at.MinX - 1 && place.x <= at.MaxX + 1 && place.y >= at.MinY - 1 && place.y <= at.MaxY + 1;
    };
    for (const Expected& fault : expected)
    {
        SCOPED_TRACE(std::string(fault.collection) + " at " + std::to_string(fault.place.x) + ", " +
                     std::to_string(fault.place.y));
        const auto places = found.find(fault.collection);
        ASSERT_NE(places, found.end());
        EXPECT_TRUE(std::any_of(places->second.begin(), places->second.end(),
                                [&](const TDoubleRect& at) { return marks(at, fault.place); }));
    }
    // Elsewhere the map is clean: every error element marks one of the planted faults.
    for (const auto& [collection, places] : found)
        for (const TDoubleRect& at : places)
            EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                    [&](const Expected& fault) { return marks(at, fault.place); }))
                << collection << " at " << at.MinX << ", " << at.MinY << " - " << at.MaxX << ", " << at.MaxY;
}
