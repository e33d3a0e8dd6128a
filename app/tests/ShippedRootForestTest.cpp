// The shipped root, the stand map and its labels: the built stand map in view and in the thematic map, the labels and
// their editor, the unit finder.
#include "ShippedRoot.h"

#include "device/QtDrawing.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/GeometryAnnotation.h"
#include "editing/TGeometryTextAnnotationEditor.h"
#include "editing/TMeasureMonitorFrame.h"
#include "editing/ViewTools.h"
#include "forest/model/TLesniCelek.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/TTechnology.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/TLHCFinderFrame.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/UnitFinder.h"
#include "space/TGeometry.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "space/TQTree.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

using namespace app_tests;

namespace fs = std::filesystem;

// Runs the stand map's actions the way a forester does and checks the result in the project's
// data, in the window's pixels and in the status text. The tests get the window, the World and the
// main tool from the fixture, then trigger a task's action followed by an action of that task. The
// order matters, because the layers they look up under DATA are made by those actions. Pictures
// are taken before and after an action and compared pixel by pixel, with GetPagePoint and
// GetModelPoint translating between map and window. Labels are followed by pointer, so a replaced
// label counts as a failure.
TEST_F(ShippedRoot, TheLabelsTaskLabelsEveryStandGroupAndARefreshKeepsAMovedLabel)
{
    TGraphicForm* window = Window();
    // ASSERT rather than EXPECT where the pointer is dereferenced below: it leaves the test at
    // once, while EXPECT would carry on into a null pointer.
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* stands = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_NE(stands, nullptr);

    // A deep copy, because the window goes on drawing into its own bitmap; without copy() the
    // later comparison could not count on an untouched picture.
    const QImage before = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage().copy();

    // Popisy → Popisy porostů: every stand group gets a label that reads its designation, at its label point: its
    // compartment, sub-compartment and stand, and its own number after them (the demo's stands have three groups).
    TMevraAction* create = TriggerAction("Popisy", "Popisy porostů");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy"));
    ASSERT_NE(layer, nullptr);
    // At least as many labels as entries in Porosty, not exactly as many, because a stand can have
    // several groups and a label belongs to a group.
    ASSERT_GE(layer->ElementsCount(), stands->ElementsCount());
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i));
        ASSERT_NE(label, nullptr);
        auto* stand = dynamic_cast<Tgis_PorostniSkupina*>(label->GetAnnotatedElement());
        ASSERT_NE(stand, nullptr);
        // The expected text is put together from the group's own parents: compartment 28,
        // sub-compartment a, stand 3 and group 1 would read "28a3/1".
        EXPECT_EQ(label->GetText(), std::to_string(stand->GetOddeleni()) + stand->Get_Dilec()->GetName() +
                                        stand->Get_Porost()->GetName() + "/" + stand->GetName());
        EXPECT_FALSE(label->GetText().empty());
        // Centred on the stand group's label point (which the demo project keeps at a corner of each area).
        TGeometry* area = label->MainGeometry();
        // The middle of the label may miss the label point by up to one label width, and below by
        // one label height, so the check ties the label to its area without fixing how the text is
        // aligned.
        EXPECT_NEAR(label->GetCenterX(), area->GetRefX(), label->GetWidth());
        EXPECT_NEAR(label->GetCenterY(), area->GetRefY(), label->GetHeight());
    }
    EXPECT_EQ(tool->GetText(), "Popisy porostů: " + std::to_string(layer->ElementsCount()) + " popisů");

    // The map window draws the labels: the pixels inside a label's box changed to the colour of its style, black.
    Pump();
    const QImage& after = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    // The loop below reads both pictures at the same x and y, so a picture of another size would
    // make the comparison meaningless.
    ASSERT_EQ(after.size(), before.size());
    int lettered = 0;
    // The static_cast relies on the loop above, which has already checked the type of each element
    // in the layer.
    const auto* shown = static_cast<TGeometryTextAnnotation*>(layer->Get(layer->GetLastIndex()));
    // Model Y grows upwards and page Y downwards, so the smallest X with the largest Y gives the
    // upper left pixel of the label, and the opposite pair gives the lower right one.
    const TPoint corner = window->GetProjection()->GetPagePoint(shown->GetMinX(), shown->GetMaxY());
    const TPoint far = window->GetProjection()->GetPagePoint(shown->GetMaxX(), shown->GetMinY());
    // The box is cut to the picture, since a label may reach beyond the view and pixel() must not
    // be asked for a point outside. A pixel counts when it both changed and now has colour 13, so
    // black that was there before the labels is not taken for lettering.
    for (int y = std::max(0, corner.Y); y <= std::min(after.height() - 1, far.Y); ++y)
        for (int x = std::max(0, corner.X); x <= std::min(after.width() - 1, far.X); ++x)
            lettered +=
                after.pixel(x, y) != before.pixel(x, y) && device::FromQRgb(after.pixel(x, y)) == DejBarvicku(13);
    EXPECT_GT(lettered, 0) << "label " << shown->GetText() << " at pixels " << corner.X << "," << corner.Y << " - "
                           << far.X << "," << far.Y;

    // The forester moves a label off its stand; the refresh keeps it there and draws its leader line.
    auto* moved = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(0));
    moved->Move(0, 2000);
    // Read after the move, so the check below compares with the place the forester chose and not
    // with the original one.
    const double refY = moved->GetRefY();
    const int count = layer->ElementsCount();
    Trigger(create);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(layer->ElementsCount(), count);
    // The same object must still be first in the layer: the refresh has to update labels in place,
    // as a new label at the old index would lose the move.
    EXPECT_EQ(layer->Get(0), moved);
    EXPECT_DOUBLE_EQ(moved->GetRefY(), refY);
    // The leader line is a child element of the label itself, so it is looked for in the label and
    // not in the layer.
    EXPECT_NE(moved->FindElementClass<TAnnotationAbscissa>(), nullptr);

    // Popisy → Popisy do Dunelu: one Dunel text a label and the moved label's leader as a line; then Texty na
    // linie vectorises those texts.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.PopisyDoDunelu() == " +
              std::to_string(count) +
              ")\n"
              "assert(lesnik.TextyNaLinie(lesnik.Data():FindElementByName(\"Texty popisů\")) > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* leaders = dynamic_cast<TEntity*>(data->FindElementName("Linie popisů"));
    ASSERT_NE(leaders, nullptr);
    // Label 0 is the one that was moved off its stand, so one leader line is expected however many
    // labels there are.
    EXPECT_EQ(leaders->ElementsCount(), 1);
    auto* strokes = dynamic_cast<TEntity*>(data->FindElementName("Texty v liniích"));
    ASSERT_NE(strokes, nullptr);
    EXPECT_GE(strokes->ElementsCount(), count) << "a ring or more a label";
}

// Builds the stand map and checks two things: that the projection's model view encloses the stand
// lines, and that dark line pixels are found in most pixel columns of the map. If a layer of areas
// were drawn after the lines, its fill would cover them and the columns would come out light.
TEST_F(ShippedRoot, TheBuiltStandMapComesIntoViewWithItsLinesOverItsAreas)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = dynamic_cast<TRectEntity*>(data->FindElementName("Porostni_linie"));
    ASSERT_NE(lines, nullptr);
    ASSERT_GT(lines->ElementsCount(), 0);

    // The demo's stand map lies beside its parcels and stands: the whole view takes it in.
    const TDoubleRect view = window->GetProjection()->GetModelView();
    // The view has to enclose the lines on all four sides; checking a centre or a single edge
    // would pass with part of the map cut off.
    EXPECT_LE(view.MinX, lines->GetMinX());
    EXPECT_LE(view.MinY, lines->GetMinY());
    EXPECT_GE(view.MaxX, lines->GetMaxX());
    EXPECT_GE(view.MaxY, lines->GetMaxY());

    // Every layer of areas lies under the stand lines: inside the stand map the white fill is crossed by the
    // lines' dark pixels, each of the ten rows of stand groups at least once per column of pixels.
    const QImage& image = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    const TPoint low = window->GetProjection()->GetPagePoint(lines->GetMinX(), lines->GetMinY());
    const TPoint high = window->GetProjection()->GetPagePoint(lines->GetMaxX(), lines->GetMaxY());
    // The two corners may come back in either order, as Y is flipped on the page, hence min and
    // max. The inset of 3 pixels keeps the map's outer edge out of the count, so that the dark
    // pixels come from inside the map.
    const int left = std::min(low.X, high.X) + 3, right = std::max(low.X, high.X) - 3;
    const int top = std::min(low.Y, high.Y) + 3, bottom = std::max(low.Y, high.Y) - 3;
    // With the inset on both sides, a map 6 pixels wide or narrower would leave nothing to scan.
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    int crossedColumns = 0;
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
    {
        int dark = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            dark += qGray(image.pixel(x, y)) < 64;
        // A column passes with 8 dark pixels where the ten rows should give at least 10, which
        // leaves room for a line or two drawn too faintly for the grey limit of 64.
        crossedColumns += dark >= 8;
    }
    // More than half of the map's columns must pass: with left at 100 and right at 500, at least
    // 201. The width is not cut to the picture here, so columns outside the picture count as not
    // crossed.
    EXPECT_GT(crossedColumns, (right - left) / 2) << "the stand lines are drawn over the areas";
}

// Makes the labels, chooses the label editor and drags one label with real mouse events. The
// distance the label moved in the model is compared with the distance between the two pixels, and
// the label must keep its place in the layer, its stand and a leader line.
TEST_F(ShippedRoot, TheLabelEditorDragsALabelOfTheStandLabelsAndItStaysAnchoredToItsStand)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy porostů"));
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy"));
    ASSERT_NE(layer, nullptr);

    TMevraAction* labels = ActionCaptioned(window->GetTaskTools()->Actions(), "Úprava popisů");
    ASSERT_NE(labels, nullptr);
    EXPECT_FALSE(labels->icon().isNull());
    Trigger(labels);
    auto* editor = dynamic_cast<TGeometryTextAnnotationEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the label editor stays chosen in the map window";
    ASSERT_EQ(editor->GetLevel(), layer) << "the layer made after start is found when the tool is chosen";
    ASSERT_NE(editor->GetDialog(), nullptr);

    // A label whose middle the window shows, away from the edges so that the drag stays inside.
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    TGeometryTextAnnotation* label = nullptr;
    QPoint from;
    // Stops at the first label that fits; which one it is does not matter to the checks below.
    for (int i = 0; i < layer->ElementsCount() && !label; ++i)
    {
        auto* candidate = static_cast<TGeometryTextAnnotation*>(layer->Get(i));
        const TPoint pixel = window->GetProjection()->GetPagePoint(candidate->GetCenterX(), candidate->GetCenterY());
        // The margin is 20 pixels at the left and top but 60 at the right and bottom, because the
        // drag goes 40 pixels right and down. In a picture 800 wide the last accepted x is 739,
        // which ends at 779, still 20 pixels inside.
        if (pixel.X > 20 && pixel.Y > 20 && pixel.X < form->GetImageWidth() - 60 &&
            pixel.Y < form->GetImageHeight() - 60)
        {
            label = candidate;
            from = QPoint(pixel.X, pixel.Y);
        }
    }
    ASSERT_NE(label, nullptr) << "no label in the view";
    // Remembered before the drag, to be compared by pointer afterwards: an equal but different
    // geometry would not do.
    TGeometry* stand = label->MainGeometry();
    ASSERT_NE(stand, nullptr);
    const double refX = label->GetRefX();
    const double refY = label->GetRefY();
    // Cleared right before the drag, as making the labels may already have marked the project as
    // modified; the check at the end then speaks of the drag alone.
    tool->GetProject()->SetModified(false);

    QWidget* image = form->GetImage();
    // The editor takes its label from the pointer's position, so the mouse has to hover over it
    // and the events have to run before the button is pressed.
    QTest::mouseMove(image, from);
    Pump();
    ASSERT_EQ(editor->GetInput(), label) << "pointing picks the label";
    const QPoint to = from + QPoint(40, 40);
    using graphic_window_probes::SendMouse;
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
    // A mouse move in Qt carries no button of its own, only the buttons held down, hence NoButton
    // followed by LeftButton. The drag goes in steps, a single pixel first, then half way, then to
    // the end.
    SendMouse(image, QEvent::MouseMove, from + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, to);
    for (int pass = 0; pass < 3; ++pass)
        Pump();

    // Both pixels go through the same projection and only their difference is used, so the label
    // need not have been gripped exactly at its reference point.
    const TDoubleCoord start = window->GetProjection()->GetModelPoint(from.x(), from.y());
    const TDoubleCoord end = window->GetProjection()->GetModelPoint(to.x(), to.y());
    // The tolerance is a tenth of the distance: for a drag of 40 pixels, the ground covered by 4
    // pixels at whatever scale the window shows.
    EXPECT_NEAR(label->GetRefX(), refX + end.X - start.X, std::abs(end.X - start.X) / 10);
    EXPECT_NEAR(label->GetRefY(), refY + end.Y - start.Y, std::abs(end.Y - start.Y) / 10);
    EXPECT_GE(layer->IndexOf(label), 0);
    EXPECT_EQ(label->MainGeometry(), stand) << "still anchored to its stand";
    EXPECT_NE(label->FindElementClass<TAnnotationAbscissa>(), nullptr) << "a leader line back to the stand";
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "message 29 reached the main tool";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Runs the action twice: first on the demo project without texts, which must give one message and
// no layer, then with two texts added, one lying on a stand group and naming it and one far away.
// The first text must become a visible label; the second must turn up in the status line as
// unused.
TEST_F(ShippedRoot, TheLabelsFromTextsActionTurnsAnOldDunelTextOnAStandGroupIntoItsLabel)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* stands = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_NE(stands, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    TMevraAction* fromTexts = ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy z textů");
    ASSERT_NE(fromTexts, nullptr);
    EXPECT_FALSE(fromTexts->icon().isNull());

    // The demo project carries no Dunel texts: the action says so and makes no layer.
    fromTexts->trigger();
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    // ASSERT, because the next line reads the first message and there has to be one.
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
    EXPECT_NE(scene.notifier->GetShown()[0].text.find("žádné texty Dunelu"), std::string::npos);
    EXPECT_EQ(data->FindElementName("Popisy z textů"), nullptr);
    scene.notifier->Clear();

    // An old map's text lies on a stand group and names it; another names no stand.
    TGeometryElement* stand = nullptr;
    double x = 0, y = 0;
    // Looks for a named group whose centre lies on it, since the centre of a bent area can fall
    // outside. x and y are overwritten for each candidate tried, and because the loop ends at the
    // first hit they hold the centre of the chosen group.
    for (int i = 0; i < stands->ElementsCount() && !stand; ++i)
        if (auto* candidate = dynamic_cast<TGeometryElement*>(stands->Get(i));
            candidate && candidate->GetGeometry() && !candidate->GetName().empty())
        {
            x = candidate->GetGeometry()->GetCenterX();
            y = candidate->GetGeometry()->GetCenterY();
            if (candidate->GetSimpleGeometryByXY(x, y, 0))
                stand = candidate;
        }
    ASSERT_NE(stand, nullptr) << "a stand group whose centre lies on it";
    RunScript("require(\"Lesnik\").VrstvaTextu()\n");
    auto* texts = dynamic_cast<TRectEntity*>(data->FindElementName("Texty"));
    ASSERT_NE(texts, nullptr);
    // The second text is shifted by 100 000 in x, away from the chosen group. Its value is wrapped
    // in std::string because both tuples in the list must have the same type; with a plain literal
    // the loop would not compile.
    for (auto [value, dx] : {std::tuple{stand->GetName(), 0.0}, std::tuple{std::string("nic"), 100000.0}})
    {
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(kernel::NewElement<TTextElement>());
        text->SetText(value);
        text->SetDruh(1);
        text->SetHeight(2);
        // The text starts 2 to the left of the centre and 1 below it; the check of the label's
        // reference point below expects the same x - 2.
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x + dx - 2, y - 1));
        texts->AddElement(text);
    }

    Trigger(fromTexts);
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy z textů"));
    ASSERT_NE(layer, nullptr);
    EXPECT_GE(layer->ElementsCount(), stands->ElementsCount()) << "stand groups no text names get hidden labels";
    std::vector<TGeometryTextAnnotation*> shown;
    // The groups without a text have labels in this layer too, but hidden ones, so visibility
    // tells the label made from the text.
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i)); label && label->GetVisible())
            shown.push_back(label);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetAnnotatedElement(), stand);
    EXPECT_EQ(shown[0]->GetText(), stand->GetName());
    EXPECT_NEAR(shown[0]->GetRefX(), x - 2, 1e-6) << "the label starts where the text did";
    // The 1 unused text is "nic", which named no stand; no line layer was made here, hence 0
    // lines.
    EXPECT_EQ(tool->GetText(), "Popisy z textů: 1 popisů z textů, 1 textů a 0 linií nepoužito");
}

// Makes the labels first, then the stand map, and reads the layers of the current thematic map in
// order. The expected order is rebuilt from the data: groups, areas of the units, stand lines,
// borders of the units, labels. A later layer is drawn over an earlier one, so a wrong place in
// this list would hide something.
TEST_F(ShippedRoot, TheBuiltStandMapJoinsTheCurrentThematicMapWithItsLabelsOnTop)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    ASSERT_NE(maps, nullptr);
    TThematicMap* map = maps->GetActualMap();
    ASSERT_NE(map, nullptr);
    // Labels made before the stand map stay over what the stand map brings.
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy porostů"));
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    // A second build is refused and adds no layer twice.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < map->ElementsCount(); ++i)
    {
        auto* layer = dynamic_cast<TThematicLayer*>(map->Get(i));
        ASSERT_NE(layer, nullptr);
        names.push_back(layer->GetLayerName());
        SCOPED_TRACE(names.back());
        // Each layer of the map draws its layer of the data.
        ASSERT_EQ(layer->ElementsCount(), 1);
        EXPECT_EQ(layer->Get(0), data->FindElementName(names.back()));
    }
    // The layers the project had keep their places; the stand map's follow, in the order they are drawn.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Porosty");
    // What stands before the groups' layer belongs to the project. If that layer is missing, find
    // returns the end, the added list is empty and the comparison below fails.
    const auto first = std::find(names.begin(), names.end(), "Porostni_skupiny");
    const std::vector<std::string> added(first, names.end());
    std::vector<std::string> expected{"Porostni_skupiny"};
    // Layers of areas are expected only for units that have some in the data; an empty or absent
    // one must not appear in the map.
    for (const char* unit : {"Porosty", "Dilce", "Oddeleni", "LS"})
        if (auto* areas = dynamic_cast<TEntity*>(data->FindElementName(std::string("Plochy_") + unit));
            areas && areas->ElementsCount() > 0)
            expected.push_back(std::string("Plochy_") + unit);
    expected.push_back("Porostni_linie");
    for (const char* unit : {"Porosty", "Dilce", "Oddeleni", "LS"})
        if (auto* borders = dynamic_cast<TEntity*>(data->FindElementName(std::string("Hranice_") + unit));
            borders && borders->ElementsCount() > 0)
            expected.push_back(std::string("Hranice_") + unit);
    // The labels were made before the stand map and must still come last, on top of the layers it
    // added.
    expected.push_back("Popisy");
    EXPECT_EQ(added, expected);
    // Three names are always in the list: the groups, the stand lines and the labels. Five
    // therefore means at least two layers of units, so the comparison above cannot pass with the
    // units missing from both sides.
    EXPECT_GE(expected.size(), 5u) << "the units' outlines are drawn too";
}

// Opens the finder by its action in the stand map's task, then looks for its frame among the tools
// of POHLEDY, and checks that it is active, offers at least one unit in its list and can be
// switched off again.
TEST_F(ShippedRoot, TheUnitFinderOpensFromTheStandMapTaskWithTheUnitsOfTheMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    const std::vector<TMevraAction*> actions = window->GetTaskTools()->Actions();
    // Checked before back() is called below, which is undefined on an empty vector.
    ASSERT_FALSE(actions.empty());
    TMevraAction* find = ActionCaptioned(actions, "Hledat jednotku");
    ASSERT_EQ(actions.back(), find) << "the finder is the task's last action";
    EXPECT_FALSE(find->icon().isNull());
    EXPECT_FALSE(find->GetHint().empty());
    Trigger(find);

    auto* views = dynamic_cast<TTechnology*>(window->GetToolByName("POHLEDY"));
    ASSERT_NE(views, nullptr);
    auto* finder = dynamic_cast<TLHCFinderFrame*>(views->GetToolByName("HLEDAT"));
    ASSERT_NE(finder, nullptr) << "the finder sits on the window's bar of views";
    ASSERT_TRUE(finder->GetActive());
    TLHCFinder_Form* form = finder->FinderForm();
    ASSERT_NE(form, nullptr);
    QComboBox* units = form->Box("ed_LHC");
    ASSERT_NE(units, nullptr);
    EXPECT_GE(units->count(), 1) << "the stand map's forest unit is offered";
    finder->SetActive(false);
    Pump();
    EXPECT_FALSE(finder->GetActive());
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Compares two pictures of the window, before and after dragging a label, at points far from the
// drag. None of these may change: a redraw that wiped or shifted the rest of the map would show
// there. The view has to be at rest before the first picture, or a late resize would look like a
// change made by the drag.
TEST_F(ShippedRoot, DraggingALabelRedrawsOnlyAroundItAndTheStandMapElsewhereStaysDrawn)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy porostů"));
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy"));
    ASSERT_NE(layer, nullptr);
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Úprava popisů"));
    auto* editor = dynamic_cast<TGeometryTextAnnotationEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // The window's resize after it was shown settles first (on a slow run it would settle between the two
    // pictures and centre the view on the window's new size): the user drags on a window that has its size.
    form->SetSizeMoveSettleTime(0);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return !form->GetInSizeMove(); }));
    Pump();
    QPoint from;
    // A null QPoint is (0, 0), and an accepted pixel has both coordinates above 20, so isNull()
    // can stand for "nothing found yet".
    for (int i = 0; i < layer->ElementsCount() && from.isNull(); ++i)
    {
        auto* candidate = static_cast<TGeometryTextAnnotation*>(layer->Get(i));
        const TPoint pixel = window->GetProjection()->GetPagePoint(candidate->GetCenterX(), candidate->GetCenterY());
        if (pixel.X > 20 && pixel.Y > 20 && pixel.X < form->GetImageWidth() - 60 &&
            pixel.Y < form->GetImageHeight() - 60)
            from = QPoint(pixel.X, pixel.Y);
    }
    ASSERT_FALSE(from.isNull()) << "no label in the view";
    const QPoint to = from + QPoint(40, 40);
    for (int pass = 0; pass < 3; ++pass)
        Pump();

    // The stand map far from the label: every pixel more than 150 px from where the drag starts and ends.
    auto farFromTheEdit = [&](const QPoint& pixel) {
        // The distance is |dx| + |dy|, and both ends of the drag must be far away. A pixel 100
        // right and 60 down from the start is 160 from it, but only 60 + 20 = 80 from the end, so
        // it is left out.
        return (pixel - from).manhattanLength() > 150 && (pixel - to).manhattanLength() > 150;
    };
    const QImage before = form->GetImage()->GetBitmap().GetImage().copy();
    // Gathers the colours found away from the label. With a single colour the area could be blank,
    // and the check for no changes would prove nothing.
    std::set<QRgb> farColours;
    // A step of 3 both ways probes about a ninth of the pixels. The loop after the drag uses the
    // same step and the same filter, so it visits the same points.
    for (int y = 0; y < before.height(); y += 3)
        for (int x = 0; x < before.width(); x += 3)
            if (farFromTheEdit(QPoint(x, y)))
                farColours.insert(before.pixel(x, y));
    ASSERT_GE(farColours.size(), 2u) << "the stand map is drawn away from the label";

    QWidget* image = form->GetImage();
    QTest::mouseMove(image, from);
    Pump();
    using graphic_window_probes::SendMouse;
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
    SendMouse(image, QEvent::MouseMove, from + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, to);
    for (int pass = 0; pass < 3; ++pass)
        Pump();

    const QImage after = form->GetImage()->GetBitmap().GetImage();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    int probed = 0;
    for (int y = 0; y < before.height(); y += 3)
        for (int x = 0; x < before.width(); x += 3)
            if (farFromTheEdit(QPoint(x, y)))
            {
                ++probed;
                changed += after.pixel(x, y) != before.pixel(x, y);
            }
    EXPECT_EQ(changed, 0) << "of " << probed << " pixels of the stand map away from the dragged label";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Moves the mouse over a stand group with the finder open and compares the finder's six labels
// with those ForestLabels gives for that group. The finder has to be active before the mouse
// moves, as it fills its labels from that movement.
TEST_F(ShippedRoot, TheUnitFinderNamesTheStandGroupUnderTheMouseOnTheBuiltStandMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Hledat jednotku"));
    auto* views = dynamic_cast<TTechnology*>(window->GetToolByName("POHLEDY"));
    ASSERT_NE(views, nullptr);
    auto* finder = dynamic_cast<TLHCFinderFrame*>(views->GetToolByName("HLEDAT"));
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(finder->GetActive());

    // A stand group whose label point the window shows: the mouse goes there.
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const std::vector<GroupInView> inView = GroupsWholeInView(*window, *groups, 1);
    ASSERT_EQ(inView.size(), 1u);
    auto* group = dynamic_cast<Tgis_PorostniSkupina*>(inView.front().group);
    ASSERT_NE(group, nullptr);
    const QPoint pixel = inView.front().pixel;
    const std::array<std::string, 6> expected = mapmodels::finder::ForestLabels(group);
    // ForestLabels supplies the expected texts, so its third entry is checked against the group's
    // own number first; otherwise an empty result on both sides could pass.
    ASSERT_EQ(expected[2], std::to_string(group->GetOddeleni()));

    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    TLHCFinder_Form* finderForm = finder->FinderForm();
    ASSERT_NE(finderForm, nullptr);
    // The order must match the array from ForestLabels, as label i is compared with entry i;
    // l_Oddeleni is index 2, the entry checked above.
    const char* const labels[] = {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(finderForm->Label(labels[i])->text().toStdString(), expected[i]) << labels[i];
    finder->SetActive(false);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}
