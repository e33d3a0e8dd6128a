// The shipped root, the editing task's line, point and text tools: drawing, editing, selecting, dividing, zipping,
// deleting, the road and the connector marks.
#include "ShippedRoot.h"

#include "device/TPageProjection.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/ElementKillers.h"
#include "editing/LevelFrameSelector.h"
#include "editing/TDunelDruhy.h"
#include "editing/TDunelLineDialog.h"
#include "editing/TGraphicSelector.h"
#include "editing/TLineBorderZip.h"
#include "editing/TMultiParalelLineDialog.h"
#include "editing/TMultiParalelLineEditor.h"
#include "editing/TNodeEditor.h"
#include "editing/TPointEditor.h"
#include "editing/TPolyLineDivider.h"
#include "editing/TPolyLineEditor.h"
#include "editing/TPolyLineEditorNoFrame.h"
#include "editing/TPulslucky.h"
#include "editing/TSimpleTextEditor.h"
#include "editing/TSluckovani.h"
#include "editing/TSluckovaniDialog.h"
#include "forest/model/TLesniCelek.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TRectEntity.h"
#include "testsupport/graphics/GeosSupport.h"
#include "linenet/TNode.h"
#include "mapmodels/AreasFromLines.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "shell/TMevraProject.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/qt/GraphicWindowProbes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

using namespace app_tests;

namespace fs = std::filesystem;

// The line's path from the menu to the store: three left clicks fill the editor's point list, a
// right click opens the line dialog, and its OK moves the line into the layer "Kresba". The stored
// element must carry the kind chosen in the dialog and the model coordinates of the clicks, and
// the editor must be left with no vertices.
TEST_F(ShippedRoot, TheLineToolDrawsALineIntoTheDrawingLayer)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* drawing = TriggerActionWithIcon("Editace", "Kreslení linie");
    ASSERT_NE(drawing, nullptr);
    auto* editor = dynamic_cast<TPolyLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the line editor stays chosen in the map window";
    ASSERT_NE(editor->GetSnapTool(), nullptr);
    ASSERT_NE(editor->GetDialog(), nullptr);
    ASSERT_NE(editor->GetStoreTool(), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    // The places are fractions of the picture, so the test does not depend on the window's size.
    // In a picture of 800 by 600 pixels they are (200,150), (400,200) and (400,400), far enough
    // apart to be separate single clicks.
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 3}, {w / 2, 2 * h / 3}};
    // The model points under the clicks, as the view shows them at each click (a later relayout may move it).
    std::vector<TDoubleCoord> clicked;
    for (const QPoint& pixel : pixels)
    {
        clicked.push_back(window->GetProjection()->GetModelPoint(pixel.x(), pixel.y()));
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    ASSERT_NE(editor->GetPointList(), nullptr);
    EXPECT_EQ(editor->GetPointList()->GetCoordsCount(), 3);

    // The project's kind catalogue (the root's, with two more line kinds); the dialog offers its line kinds.
    auto* catalogue =
        static_cast<TDunelDruhy*>(World->GetObjectModel()->FindElementClass(TDunelDruhy::StaticClass()));
    // A null result of the lookup stays null through the static_cast, so this check catches a
    // missing catalogue before the kinds are added to it.
    ASSERT_NE(catalogue, nullptr) << "the root ships a kind catalogue";
    // The two kinds differ in code, colour and symbol, so the checks at the end show which of them
    // was used: choosing "Potok" must give kind 5, colour 9 and symbol 105. They are added before
    // the dialog opens, because its list has to offer them.
    for (auto [code, name, colour, symbol] : {std::tuple{3, "Cesta", 4, 103}, std::tuple{5, "Potok", 9, 105}})
    {
        auto* kind = kernel::NewElement<TDunelDruh>();
        kind->SetName(name);
        kind->SetKOD(code);
        kind->SetBarva(colour);
        kind->SetZnacka(symbol);
        catalogue->GetL()->AddElement(kind);
    }
    auto* dialog = dynamic_cast<TDunelLineDialog*>(editor->GetDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->SetDruhyList("ALL");

    // A right click opens the line dialog; the operator chooses "Potok" and ends the line there.
    canceller.Stop();
    // The dialog's title is kept outside the handler and compared after the click. If no dialog
    // opened, it would still be empty and the comparison with "Nová linie" would fail.
    std::string caption;
    // The answer is prepared before the right click, since a modal dialog keeps the click from
    // returning until it is closed. A failing ASSERT in the handler leaves the handler, not the
    // test, which goes on after the click.
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        auto* kinds = modal->findChild<QComboBox*>("ComboDruh");
        ASSERT_NE(kinds, nullptr);
        EXPECT_EQ(kinds->count(), 7) << "the root's five line kinds and the two added";
        // The list shows a kind as its name with the code in brackets. findText gives -1 when
        // there is no such text, so the check below stops the handler before a wrong index is
        // used.
        const int potok = kinds->findText("Potok[5]");
        ASSERT_GE(potok, 0);
        kinds->setCurrentIndex(potok);
        // In Qt, setCurrentIndex does not send activated, which belongs to a choice made by the
        // user. It is sent by hand here so that whatever the dialog does on a user's choice takes
        // place before OK is pressed.
        emit kinds->activated(potok);
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[2]);
    Pump();
    EXPECT_EQ(caption, "Nová linie");
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Kresba"));
    ASSERT_NE(layer, nullptr) << "the drawing layer";
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* line = dynamic_cast<TDunelLineElement*>(layer->Get(0));
    ASSERT_NE(line, nullptr);
    auto* geometry = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(line->GetDruh(), 5);
    EXPECT_EQ(line->GetBarva(), 9) << "the kind's colour";
    EXPECT_EQ(line->GetZnacka(), 105) << "the kind's symbol";
    ASSERT_EQ(geometry->GetCoordsCount(), 3);
    // The vertices are compared in the order of the clicks, so a reversed line would fail as well
    // as a shifted one. Each click was turned into a model point by the projection valid at that
    // moment, which is why the tolerance can be as small as 1e-6.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(geometry->GetX(i), clicked[i].X, 1e-6);
        EXPECT_NEAR(geometry->GetY(i), clicked[i].Y, 1e-6);
    }
    // After the line is stored the editor may have no point list at all or an empty one. Both
    // count as zero vertices here.
    EXPECT_EQ(editor->GetPointList() ? editor->GetPointList()->GetCoordsCount() : 0, 0) << "a new line is begun";
}

// Unlike the line tool, the point tool needs no right click: a single left click opens the dialog,
// and OK alone stores the point. Nothing is changed in the dialog, so the stored point must have
// the default values and the clicked position.
TEST_F(ShippedRoot, ThePointToolPlacesADunelPointIntoThePointLayerThroughThePointDialog)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* editor = ChooseTool<TPointEditor>("Editace", "Body");
    ASSERT_NE(editor, nullptr) << "the point tool stays chosen in the map window";
    ASSERT_NE(editor->GetLevel(), nullptr) << "the project's point layer";
    EXPECT_EQ(editor->GetInterpretName(), "TSelectedGeometryInterpret");

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint pixel(form->GetImageWidth() / 2, form->GetImageHeight() / 2);
    // The model point is worked out before the click, from the view the operator would see.
    // Reading it afterwards would go wrong if the window were laid out anew while the dialog was
    // open.
    const TDoubleCoord clicked = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Nový") << "the point dialog of a new point";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Body"));
    // The editor's level was checked for null above, so equality with it also proves that the
    // layer was found. The next lines can therefore use the layer without a check of their own.
    ASSERT_EQ(layer, editor->GetLevel());
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* point = dynamic_cast<TDunelPointElement*>(layer->Get(0));
    ASSERT_NE(point, nullptr) << "a Dunel point";
    EXPECT_NEAR(point->GetRefX(), clicked.X, 1e-6);
    EXPECT_NEAR(point->GetRefY(), clicked.Y, 1e-6);
}

// Moving a node takes two clicks: the first picks it up and puts the editor into gs_SecondPhase,
// the second drops it and brings the editor back to gs_Pointing. The stand map is built first,
// because the editor's network is made from its lines.
TEST_F(ShippedRoot, TheNodeEditorMovesANodeOfTheStandMapWithItsLines)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* nodes = TriggerActionWithIcon("Editace", "Editace uzlů");
    ASSERT_NE(nodes, nullptr);
    EXPECT_FALSE(nodes->GetHint().empty());
    auto* editor = dynamic_cast<TNodeEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the node editor stays chosen in the map window";
    ASSERT_NE(editor->GetSnapTool(), nullptr);
    ASSERT_NE(editor->GetNodeTree(), nullptr) << "the stand-group lines make a network";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // A node of the network with three lines or more, and the view fitted to 200 m around it.
    TNode* node = app_tests::NodeWithBranches(*editor->GetNodeTree(), 3);
    ASSERT_NE(node, nullptr);
    auto around = kernel::MakeElement<TRectEntity>();
    // The rectangle reaches 100 to each side, so a node at (1000, 2000) gets a view from (900,
    // 1900) to (1100, 2100) and lies in its middle. The close view keeps a move of a few pixels
    // small in the model.
    around->SetByDoubleRect({node->GetX() - 100, node->GetY() - 100, node->GetX() + 100, node->GetY() + 100});
    window->SetElementForProjection(around.get());
    Pump();
    // The projection is taken after the view was set and the events were processed. Pixels worked
    // out from the earlier view would miss the node.
    const TPageProjection* projection = window->GetProjection();
    const auto pixelOf = [projection](double x, double y) { return PixelOfPoint(projection, x, y); };
    // The number of branches is noted before the move, so that the count of line ends at the end
    // can be compared with the node as it was when picked up.
    const int branches = node->GetBranchCount();
    ASSERT_GT(branches, 0);
    const QPoint from = pixelOf(node->GetX(), node->GetY());
    const QPoint to = from + QPoint(6, 4);
    // The flag is cleared just before the clicks. Building the stand map or opening the tool may
    // have set it, and the last check of the test is meant to see the change made by the move
    // alone.
    tool->GetProject()->SetModified(false);

    // The cursor is moved onto the node and the events are processed before the click, so the
    // editor has seen what lies under the cursor when the button goes down. The same order is kept
    // for the drop.
    QTest::mouseMove(form->GetImage(), from);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, from);
    Pump();
    ASSERT_EQ(editor->GetState(), gs_SecondPhase) << "the node is picked up";
    QTest::mouseMove(form->GetImage(), to);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(editor->GetState(), gs_Pointing);
    // Every line end at the node went with it.
    const TDoubleCoord target = projection->GetModelPoint(to.x(), to.y());
    EXPECT_NEAR(node->GetX(), target.X, 1e-6);
    EXPECT_NEAR(node->GetY(), target.Y, 1e-6);
    int ends = 0;
    for (int i = 0; i < node->ElementsCount(); ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(i)))
        {
            const TPolyLineElement* line = branch->GetLine();
            // A branch says which end of its line meets the node. For a line of five vertices that
            // begins there the index is 0, and for one that ends there it is 4.
            const int index = branch->GetLineBegin() ? 0 : line->GetCoordsCount() - 1;
            EXPECT_NEAR(line->GetX(index), target.X, 1e-6);
            EXPECT_NEAR(line->GetY(index), target.Y, 1e-6);
            ++ends;
        }
    // Without this count the loop above would also pass if it met no branch at all. The number of
    // ends checked must equal the number of branches before the move.
    EXPECT_EQ(ends, branches);
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "the move is a change of the project";
}

// The editor takes a picked line out of its layer while it is edited and puts it back on Commit.
// Nothing is changed in between, so the test covers this taking out and putting back alone: the
// same element must return, not a copy.
TEST_F(ShippedRoot, TheLineEditingToolPicksAStandLineAndPutsItBack)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* editor = ChooseTool<TPolyLineEditorNoFrame>("Editace", "Úprava linie");
    ASSERT_NE(editor, nullptr) << "the level-bound editor stays chosen in the map window";
    ASSERT_NE(editor->GetLevelTree(), nullptr);
    TEntity* level = editor->GetLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_GT(level->ElementsCount(), 0);

    // The view on the middle of the first line; a click there picks it out of its layer.
    auto* line = dynamic_cast<TRectEntity*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    window->SetElementForProjection(line);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPolyElement* points = nullptr;
    // The elements of this layer are map objects, and the vertices belong to the geometry inside
    // them. If the element is no such object, or its geometry is not a chain of points, the
    // pointer stays null and the next check ends the test.
    if (auto* object = dynamic_cast<TGeometryElement*>(line))
        points = dynamic_cast<TPolyElement*>(object->GetGeometry());
    ASSERT_NE(points, nullptr);
    ASSERT_GT(points->GetCoordsCount(), 1);
    const TPageProjection* projection = window->GetProjection();
    // The middle of the first segment.
    const double x = (points->GetX(0) + points->GetX(1)) / 2;
    const double y = (points->GetY(0) + points->GetY(1)) / 2;
    // A point in the middle of a segment is used, not a vertex, so the cursor lies on the line
    // itself. For vertices (0,0) and (10,4) it is (5,2).
    const QPoint pixel = PixelOfPoint(projection, x, y);
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    // The hover must already have found the line, as the click picks what is pointed at. If this
    // check fails, the fault lies in the hit test or the view, not in the picking below.
    ASSERT_EQ(editor->GetPointed(), line);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    ASSERT_EQ(editor->GetState(), gs_Editing);
    // IndexOf gives -1 for an element that is not in the level: during editing the line belongs to
    // the editor and not to the layer.
    EXPECT_EQ(level->IndexOf(line), -1);
    editor->Commit();
    Pump();
    EXPECT_GE(level->IndexOf(line), 0) << "back in its layer";
    EXPECT_EQ(editor->GetState(), gs_Pointing);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Choosing does not move anything: the chosen lines are listed in a second level, while they stay
// in their own. The test first chooses one line by a click and then adds others by a band dragged
// over the whole picture, keeping the first.
TEST_F(ShippedRoot, TheLineSelectionChoosesStandLinesByAClickAndByADraggedBand)
{
    using graphic_window_probes::SendMouse;
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* selector = ChooseTool<TPolyLineSelectorNoFrame>("Editace", "Výběr linií");
    ASSERT_NE(selector, nullptr) << "the selector stays chosen in the map window";
    EXPECT_EQ(selector->GetError(), 0);
    TEntity* level = selector->GetLevel();
    TEntity* chosen = selector->GetSelectLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(chosen, nullptr);
    ASSERT_GT(level->ElementsCount(), 1);

    // A click on the middle of the first line's first segment chooses that line.
    auto* line = dynamic_cast<TGeometryElement*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    window->SetElementForProjection(line);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(points, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const double x = (points->GetX(0) + points->GetX(1)) / 2;
    const double y = (points->GetY(0) + points->GetY(1)) / 2;
    const QPoint pixel = PixelOfPoint(projection, x, y);
    // There is no separate mouse move before this click, unlike in the editor tests: the selector
    // has to find the line from the click's own position.
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    ASSERT_EQ(chosen->ElementsCount(), 1);
    EXPECT_EQ(chosen->Get(0), line);
    EXPECT_GE(level->IndexOf(line), 0) << "a chosen line stays in its layer";

    // A band over the whole window, which shows the whole stand map, adds every line it meets.
    window->SetElementForProjection(level);
    Pump();
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    // The drag is sent as single events with the button states Qt uses. The press names the left
    // button and reports it held, the moves name no button but report the left one held, and the
    // release names the left button and reports none held. The corners lie two pixels inside the
    // picture: at 800 by 600 the band runs from (2,2) to (798,598).
    SendMouse(form->GetImage(), QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseMove, {3, 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseMove, {w / 2, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseMove, {w - 2, h - 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseButtonRelease, {w - 2, h - 2}, Qt::LeftButton, Qt::NoButton);
    Pump();
    // One line was chosen before the drag, so a count above one shows that the band chose others.
    // The exact number is left open, and the next check makes sure that the first line is still
    // among them.
    EXPECT_GT(chosen->ElementsCount(), 1);
    EXPECT_GE(chosen->IndexOf(line), 0);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Dividing takes two clicks: the first chooses the line to be cut, the second cuts it at the
// vertex under the cursor. The original element stays in the layer as one part, and the other part
// is added as a new line.
TEST_F(ShippedRoot, TheLineDividerCutsAStandLineAtAVertex)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* divider = ChooseTool<TPolyLineDivider>("Editace", "Dělení linie");
    ASSERT_NE(divider, nullptr) << "the divider stays chosen in the map window";
    TEntity* level = divider->GetLevel();
    ASSERT_NE(level, nullptr);

    // The first line, given an inner vertex in the middle of its first segment when it has none; the view on it.
    ASSERT_GT(level->ElementsCount(), 0);
    auto* line = dynamic_cast<TGeometryElement*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(points, nullptr);
    ASSERT_GE(points->GetCoordsCount(), 2);
    if (points->GetCoordsCount() == 2)
        points->InsertXY(1, (points->GetX(0) + points->GetX(1)) / 2, (points->GetY(0) + points->GetY(1)) / 2);
    // Both counts are taken after the possible insertion of the inner vertex. Taken earlier, the
    // vertex count would be one too low for a line of two points, and the final comparison would
    // fail.
    const int lines = level->ElementsCount();
    const int vertices = points->GetCoordsCount();
    window->SetElementForProjection(line);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const auto pixelOf = [projection](double x, double y) { return PixelOfPoint(projection, x, y); };
    // This is the middle between vertex 0 and vertex 1 as they are now. A line (0,0)-(10,0) that
    // has been given the vertex (5,0) is clicked at (2.5,0), which keeps the choosing click away
    // from the vertex where the second click cuts.
    const QPoint onLine = pixelOf((points->GetX(0) + points->GetX(1)) / 2, (points->GetY(0) + points->GetY(1)) / 2);
    QTest::mouseMove(form->GetImage(), onLine);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, onLine);
    Pump();
    // The divider holds the chain of points, not the map object around it, so it is compared with
    // the geometry.
    ASSERT_EQ(divider->GetDivided(), points);
    const QPoint atVertex = pixelOf(points->GetX(1), points->GetY(1));
    QTest::mouseMove(form->GetImage(), atVertex);
    Pump();
    // The hover alone sets the index of the vertex at which a click would cut. It must be 1, an
    // inner vertex, since a cut at either end would leave a part without length.
    EXPECT_EQ(divider->GetSplitIndex(), 1);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, atVertex);
    Pump();
    EXPECT_EQ(level->ElementsCount(), lines + 1) << "the cut-off part is a line of its own";
    // The cut vertex belongs to both parts. A line of five vertices cut at index 1 falls into the
    // vertices 0 to 1 and 1 to 4, and the part with four of them, one fewer than before, is what
    // the original keeps.
    EXPECT_EQ(points->GetCoordsCount(), vertices - 1);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// Here the road is ended by calling Commit directly, without the dialog, so the default distance
// and kinds apply. The ending through the dialog is covered by the ShippedRoadTool tests further
// down.
TEST_F(ShippedRoot, TheRoadToolDrawsAnAxisWithACompanionLineOnEachSide)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* editor = ChooseTool<TMultiParalelLineEditor>("Editace", "Silnice");
    ASSERT_NE(editor, nullptr) << "the road tool stays chosen in the map window";
    TEntity* layer = editor->GetLevel();
    ASSERT_NE(layer, nullptr) << "the drawing layer";
    // For the road both levels of the editor are the drawing layer, so the axis and its companions
    // land together and one count covers them. The tool "Paralela" sets two different levels.
    EXPECT_EQ(editor->GetLevel1(), layer);
    EXPECT_EQ(editor->GetDistance(), 3.0);
    ASSERT_NE(editor->GetDialog(), nullptr);
    // The drawing layer may already hold lines, so the result is checked as an increase and not as
    // a fixed count.
    const int before = layer->ElementsCount();

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    for (const QPoint& pixel : {QPoint(w / 4, h / 4), QPoint(w / 2, h / 3), QPoint(w / 2, 2 * h / 3)})
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    ASSERT_NE(editor->GetPointList(), nullptr);
    ASSERT_EQ(editor->GetPointList()->GetCoordsCount(), 3);
    // Ending the road as the dialog's OK does.
    editor->SetModified(true);
    editor->Commit();
    Pump();
    EXPECT_EQ(layer->ElementsCount(), before + 3) << "the axis and its two companion lines";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// The zip works through numbered steps. The test covers the first of them in both directions: a
// left click on a node of border A goes on to step 2, and a right click takes that pick back and
// returns to step 1.
TEST_F(ShippedRoot, TheBorderZipTakesItsFirstPickOnTheStandMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* editor = ChooseTool<TLineBorderZip>("Editace", "Zip hranic");
    ASSERT_NE(editor, nullptr) << "the zip stays chosen in the map window";
    ASSERT_NE(editor->GetNodeTree(), nullptr) << "the stand-group lines make border A";

    TNode* node = nullptr;
    // The rectangle is so large that it covers the whole network. The callback answers true while
    // no node has been found and false at the first one, which ends the walk; an element of
    // another class gives null and the walk goes on.
    editor->GetNodeTree()->ForEachOverRectangle(-1e12, -1e12, 1e12, 1e12, [&](TElement* element) {
        node = dynamic_cast<TNode*>(element);
        return !node;
    });
    ASSERT_NE(node, nullptr);
    auto around = kernel::MakeElement<TRectEntity>();
    // Off the middle of the window: the clicks of the other tools' tests were there, and two clicks on one place in
    // a short time would read as a double click.
    around->SetByDoubleRect({node->GetX() - 60, node->GetY() - 60, node->GetX() + 140, node->GetY() + 140});
    // In this view of 200 by 200 the node lies 60 from the left and lower edges, that is at 30 per
    // cent of the width and height, and not in the middle.
    window->SetElementForProjection(around.get());
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const QPoint pixel = PixelOfPoint(projection, node->GetX(), node->GetY());
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(editor->GetStep(), 2) << "A1 is taken";
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(editor->GetStep(), 1);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

namespace {

/// The stand-line level of a project's data: "Porostni_linie" under "DATA".
TEntity* StandLines(TEntity* owner)
{
    // A null owner, a missing "DATA" and a missing level all give null, so a caller needs one
    // check. The pointer belongs to the project and must be asked for again after the project's
    // data are read anew.
    auto* data = owner ? dynamic_cast<TEntity*>(owner->FindElementName("DATA")) : nullptr;
    return data ? dynamic_cast<TEntity*>(data->FindElementName("Porostni_linie")) : nullptr;
}

/// Whether some line of the level has a vertex at the point.
bool HasVertexAt(TEntity* level, double x, double y)
{
    // The condition tests the level first, so a null level gives false and is not touched. Callers
    // can pass the result of a failed lookup straight in.
    for (int i = 0; level && i < level->ElementsCount(); ++i)
    {
        // An element of the level can be a bare chain of points, like the auxiliary project's
        // line, or a map object holding one, like the lines of the stand map. The bare case is
        // tried here, and the geometry of a map object replaces it below. An element that is
        // neither leaves a null pointer and is passed over.
        const TPolyElement* points = dynamic_cast<TPolyElement*>(level->Get(i));
        if (auto* object = dynamic_cast<TGeometryElement*>(level->Get(i)))
            points = dynamic_cast<TPolyElement*>(object->GetGeometry());
        for (int k = 0; points && k < points->GetCoordsCount(); ++k)
            if (std::abs(points->GetX(k) - x) < 1e-6 && std::abs(points->GetY(k) - y) < 1e-6)
                return true;
    }
    return false;
}

} // namespace

// One run through the life of an edited project. A node of the main project is moved, then a
// vertex of the auxiliary project's line, and each change must mark its own project as modified.
// The main project is then saved on the question and read again, the auxiliary one is written to a
// file and read back, and the moved vertices are looked for in what was read.
TEST_F(ShippedRoot, TheLineEditorsChangeTheMainAndAnAuxiliaryProjectAndBothKeepTheirLinesSaved)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* model = World->GetObjectModel();
    TriggerAction("Lesní mapa", "Porostní mapa");
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    TEntity* mainLines = StandLines(model);
    ASSERT_NE(mainLines, nullptr);

    // An auxiliary project beside the main one, whose stand lines are one line east of the stand map.
    auto* projects = kernel::NewElement<TOwnerEntity>();
    projects->SetName("PomocneProjekty");
    model->AddElement(projects);
    auto* aux = kernel::NewElement<TMevraLHCProject>();
    aux->SetName("Pomocny");
    projects->AddElement(aux);
    auto* auxLines = kernel::NewElement<TRectEntity>();
    // This level hangs directly under the auxiliary project, without the "DATA" that stands
    // between them in the main one. For this reason the last lookup of the test asks the project
    // itself and does not use StandLines.
    auxLines->SetName("Porostni_linie");
    aux->AddElement(auxLines);
    auto* mainExtent = dynamic_cast<TRectEntity*>(mainLines);
    ASSERT_NE(mainExtent, nullptr);
    // The line lies beyond the eastern edge of the stand map, so no line of the main project can
    // be under the cursor when it is picked. With an eastern edge at 5000 its vertices have X
    // 5300, 5360 and 5420.
    const double east = mainExtent->GetMaxX() + 300;
    const double north = (mainExtent->GetMinY() + mainExtent->GetMaxY()) / 2;
    auto* auxLine = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : {std::pair{east, north}, {east + 60, north + 10}, {east + 120, north}})
        auxLine->AddXY(x, y);
    // The line's rectangle is brought up to date with its vertices before the line is added,
    // because the adding call updates the level's rectangle as well. Views and hit tests depend on
    // these rectangles.
    auxLine->RecalculateRect();
    auxLines->AddAndUpdateRect(auxLine);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);

    // The node editor: a node of the main project picked up and dropped a few pixels away.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Editace uzlů"));
    auto* nodes = dynamic_cast<TNodeEditor*>(window->GetActiveTool());
    ASSERT_NE(nodes, nullptr);
    ASSERT_NE(nodes->GetNodeTree(), nullptr);
    TNode* node = app_tests::NodeWithBranches(*nodes->GetNodeTree(), 3);
    ASSERT_NE(node, nullptr);
    // The view on 200 m around the node.
    auto around = kernel::MakeElement<TRectEntity>();
    // The view is again 200 wide and high, with the node 40 from the left edge and 140 from the
    // lower one. This keeps it away from the middle of the window and from the place used by the
    // zip test.
    around->SetByDoubleRect({node->GetX() - 40, node->GetY() - 140, node->GetX() + 160, node->GetY() + 60});
    window->SetElementForProjection(around.get());
    Pump();
    const TPageProjection* projection = window->GetProjection();
    const QPoint from = PixelOfPoint(projection, node->GetX(), node->GetY());
    const QPoint to = from + QPoint(7, 5);
    // The flag is cleared here so that the check after the drop shows the move of the node and not
    // the building of the map or the adding of the auxiliary project.
    tool->GetProject()->SetModified(false);
    QTest::mouseMove(form->GetImage(), from);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, from);
    Pump();
    ASSERT_EQ(nodes->GetState(), gs_SecondPhase);
    QTest::mouseMove(form->GetImage(), to);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    // The target is kept as plain coordinates because it is looked for again after the project has
    // been read anew, when the node and the lines of the old data can no longer be used.
    const TDoubleCoord moved = projection->GetModelPoint(to.x(), to.y());
    ASSERT_NEAR(node->GetX(), moved.X, 1e-6);
    EXPECT_TRUE(tool->GetProject()->GetModified());

    // The level-bound editor: the auxiliary project's line picked, a vertex dragged, the line put back.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Úprava linie"));
    auto* lines = dynamic_cast<TPolyLineEditorNoFrame*>(window->GetActiveTool());
    ASSERT_NE(lines, nullptr);
    window->SetElementForProjection(auxLine);
    Pump();
    // The view was changed to the auxiliary line, so the projection is asked for again before any
    // pixel is worked out from it.
    projection = window->GetProjection();
    // The middle of the first segment, which runs from (east, north) to (east + 60, north + 10).
    const QPoint middle = PixelOfPoint(projection, east + 30, north + 5);
    QTest::mouseMove(form->GetImage(), middle);
    Pump();
    ASSERT_EQ(lines->GetPointed(), auxLine) << "the auxiliary project's line is among the editor's lines";
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    ASSERT_EQ(lines->GetState(), gs_Editing);
    EXPECT_EQ(lines->GetActualProjectName(), "Pomocny");
    // Picking a line must not count as a change, although it takes the line out of its level. The
    // flag is expected to be set only after the vertex was dragged and the line put back.
    EXPECT_FALSE(aux->GetModified());
    const QPoint vertex = PixelOfPoint(projection, east + 60, north + 10);
    const QPoint dropped = vertex + QPoint(0, 12);
    QTest::mouseMove(form->GetImage(), vertex);
    Pump();
    {
        using graphic_window_probes::SendMouse;
        QWidget* image = form->GetImage();
        // The vertex is dragged straight down in moves that end 1, 6 and 12 pixels below it, with
        // the left button reported as held. Since the drag is vertical on the screen, the check
        // afterwards looks at the Y coordinate of the vertex.
        SendMouse(image, QEvent::MouseButtonPress, vertex, Qt::LeftButton, Qt::LeftButton);
        Pump();
        SendMouse(image, QEvent::MouseMove, vertex + QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, vertex + QPoint(0, 6), Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, dropped, Qt::NoButton, Qt::LeftButton);
        Pump();
        SendMouse(image, QEvent::MouseButtonRelease, dropped, Qt::LeftButton, Qt::NoButton);
        Pump();
    }
    // Commit ends the editing. It puts the line back into the level it came from, which here has
    // to be the auxiliary project's and not the main one's.
    lines->Commit();
    Pump();
    const TDoubleCoord newVertex = projection->GetModelPoint(dropped.x(), dropped.y());
    // The height of one pixel in the model; the absolute value is needed because model Y may fall
    // while pixel Y grows. If a pixel stands for 0.2, the vertex may lie up to 0.3 from the place
    // of the drop, one and a half pixels.
    const double pixelSize = std::abs(projection->GetModelPoint(0, 1).Y - projection->GetModelPoint(0, 0).Y);
    EXPECT_GE(auxLines->IndexOf(auxLine), 0) << "back in the auxiliary project's level";
    ASSERT_EQ(auxLine->GetCoordsCount(), 3);
    EXPECT_NEAR(auxLine->GetY(1), newVertex.Y, 1.5 * pixelSize) << "the vertex went where it was dropped";
    EXPECT_TRUE(aux->GetModified()) << "closing the auxiliary project would ask to save it";
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    // Closing the main project asks to save it; saved and read again, both projects keep the moved geometry.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    // The answer Yes was prepared beforehand, since the question is asked inside this call. The
    // project is then saved, which is why its modified flag must be down afterwards.
    tool->CheckProjectForSave();
    Pump();
    const std::vector<std::string> texts = scene.notifier->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Projekt " + tool->GetProject()->GetName() +
                                                        " změněn - přejete si ho uložit ?"),
              texts.end());
    EXPECT_FALSE(tool->GetProject()->GetModified());
    tool->LoadProjectData();
    Pump();
    // The old pointer is only compared here and no longer followed, as reading the data again
    // replaced the level it pointed to. A different address shows that the vertex found below
    // comes from the file and not from memory.
    EXPECT_NE(StandLines(model), mainLines) << "the data were read again";
    EXPECT_TRUE(HasVertexAt(StandLines(model), moved.X, moved.Y));

    const std::string auxFile = scene.root + "Projekty/Pomocny.mev";
    // The vertex's real coordinates are taken, not the place of the drop. The drag is exact only
    // to a pixel and a half, while HasVertexAt allows a difference of 1e-6.
    const double auxX = auxLine->GetX(1);
    const double auxY = auxLine->GetY(1);
    {
        // The saver lives in a block of its own, so it is gone before the loader opens the same
        // file.
        auto saver = kernel::MakeElement<TSave>();
        saver->SetInput(aux);
        saver->SetFileName(auxFile);
        saver->DoIt();
    }
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(auxFile);
    loader->DoIt();
    // The element read from the file is not part of the World, so the test holds it in an
    // ElementPtr until its end.
    kernel::ElementPtr<TElement> reread(loader->GetOutput());
    ASSERT_NE(reread.get(), nullptr);
    auto* rereadProject = dynamic_cast<TMevraLHCProject*>(reread.get());
    ASSERT_NE(rereadProject, nullptr);
    EXPECT_TRUE(HasVertexAt(dynamic_cast<TEntity*>(rereadProject->FindElementName("Porostni_linie")),
                            auxX, auxY));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// The text tool first needs to know whether a text lies under the cursor, then a click opens the
// dialog for a new one. The test follows the typed text, with its letters outside ASCII, into the
// stored element, and checks its place, its size and the project's modified flag.
TEST_F(ShippedRoot, TheTextToolWritesANewDunelTextIntoTheTextLayerWhereTheMapIsClicked)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* editor = ChooseTool<TSimpleTextEditor>("Editace", "Texty");
    ASSERT_NE(editor, nullptr) << "the text tool stays chosen in the map window";
    ASSERT_NE(editor->GetLevel(), nullptr) << "the project's text layer";
    ASSERT_NE(editor->GetDialog(), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint pixel(form->GetImageWidth() / 2, form->GetImageHeight() / 2);
    const TDoubleCoord clicked = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    canceller.Stop();
    tool->GetProject()->SetModified(false);
    std::string offered;
    // It starts as true, the opposite of what is expected. A handler that never ran would
    // therefore fail the check below and not pass it by chance.
    bool removable = true;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("Edit");
        offered = edit->text().toStdString();
        removable = modal->findChild<QPushButton*>("b_Remove")->isEnabled();
        edit->setText(QString::fromUtf8("Porost 7b – smrk"));
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    // The operator points at the place first: hovering tells the editor that no text is there.
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    EXPECT_EQ(editor->GetInput(), nullptr);
    // No input and the cursor for a new text together say that the next click will write a text
    // and not open an existing one for change.
    EXPECT_EQ(editor->GetCursorIndex(), TSimpleTextEditor::pc_NewText);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(offered, "Nový text");
    EXPECT_FALSE(removable) << "a new text cannot be deleted yet";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Texty"));
    ASSERT_EQ(layer, editor->GetLevel());
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* text = dynamic_cast<TDunelTextElement*>(layer->Get(0));
    ASSERT_NE(text, nullptr) << "a Dunel text";
    EXPECT_EQ(text->GetText(), "Porost 7b – smrk");
    EXPECT_NEAR(text->GetStartPoint()->GetX(), clicked.X, 1e-6);
    EXPECT_NEAR(text->GetStartPoint()->GetY(), clicked.Y, 1e-6);
    EXPECT_DOUBLE_EQ(text->GetDirection(), 0.0);
    EXPECT_GT(text->GetRect()->GetWidth(), 0.0) << "measured by the font, so it can be picked again";
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "message 29 reached the main tool";
}

// The killer picks through a line selector and deletes at once, without a dialog. What goes is the
// geometry inside the clicked map object; the object itself is still read after the click, so the
// test counts geometries and not elements of the level.
TEST_F(ShippedRoot, TheElementKillerDeletesTheStandLineUnderAClickForGood)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    const std::vector<TMevraAction*> actions = window->GetTaskTools()->Actions();
    ASSERT_FALSE(actions.empty());
    TMevraAction* killer = ActionCaptioned(actions, "Mazání prvků");
    ASSERT_NE(killer, nullptr);
    EXPECT_FALSE(killer->icon().isNull());
    EXPECT_FALSE(killer->GetHint().empty());
    Trigger(killer);
    auto* editor = dynamic_cast<TSelectElementKiller*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the killer stays chosen in the map window";
    auto* selector = dynamic_cast<TPolyLineSelector*>(editor->GetSelectTool());
    ASSERT_NE(selector, nullptr) << "lines are picked through a frame";
    ASSERT_NE(dynamic_cast<TLevelFrameSelector*>(selector->GetFrameSelector()), nullptr);
    EXPECT_EQ(CursorsWithoutPicture(*window), std::vector<std::string>{});

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("Porostni_linie"));
    ASSERT_NE(lines, nullptr);
    // Only map objects that still have a geometry are counted. The number of elements in the level
    // would not show the deletion if the emptied object stayed there.
    const auto objectsWithLine = [lines] {
        int count = 0;
        for (int i = 0; i < lines->ElementsCount(); ++i)
            if (auto* other = dynamic_cast<TGeometryElement*>(lines->Get(i)); other && other->GetGeometry())
                ++count;
        return count;
    };
    const int before = objectsWithLine();
    ASSERT_GT(before, 0);
    // The stand lines are map objects; the killer picks and deletes the line itself, their geometry.
    auto* object = dynamic_cast<TGeometryElement*>(lines->Get(0));
    ASSERT_NE(object, nullptr);
    auto* line = dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->GetCoordsCount(), 2);
    const double x = (line->GetX(0) + line->GetX(1)) / 2, y = (line->GetY(0) + line->GetY(1)) / 2;
    auto around = kernel::MakeElement<TRectEntity>();
    // A view of 200 by 200 around the clicked point, fitted close so that the neighbouring lines
    // lie apart from it on the screen.
    around->SetByDoubleRect({x - 100, y - 100, x + 100, y + 100});
    window->SetElementForProjection(around.get());
    Pump();
    const TPageProjection* projection = window->GetProjection();
    const QPoint on = PixelOfPoint(projection, x, y);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // The line is to be deleted by the click, so its raw pointer must not be used afterwards. The
    // Ref stands for it in the later comparison.
    kernel::Ref<TPolyLineElement> watch(line);
    QTest::mouseMove(form->GetImage(), on);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, on);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(object->GetGeometry(), nullptr) << "the clicked line left its map object";
    int withLine = 0;
    for (int i = 0; i < lines->ElementsCount(); ++i)
        if (auto* other = dynamic_cast<TGeometryElement*>(lines->Get(i)); other && other->GetGeometry())
        {
            EXPECT_NE(other->GetGeometry(), watch.Get());
            ++withLine;
        }
    EXPECT_EQ(withLine, before - 1) << "one line went, the others stay";
    EXPECT_EQ(window->GetActiveTool(), editor) << "the killer waits for the next click";
}

// The shape is finished in two steps through the same dialog. The first right click and "b_Close"
// add the closing vertex, the second right click and "b_OK" store the shape. Three clicked
// vertices must therefore arrive in the layer as four.
TEST_F(ShippedRoot, TheShapeToolClosesADrawnShapeAndStoresItInTheDrawingLayer)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    TMevraAction* shapes = ActionCaptioned(window->GetTaskTools()->Actions(), "Kreslení tvaru");
    ASSERT_NE(shapes, nullptr);
    EXPECT_FALSE(shapes->icon().isNull());
    Trigger(shapes);
    auto* editor = dynamic_cast<TShapeEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the shape editor stays chosen in the map window";
    ASSERT_NE(editor->GetDialog(), nullptr);
    ASSERT_NE(editor->GetStoreTool(), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    // The three places are the corners of a right-angled triangle, so the closed shape has an
    // area. At 800 by 600 pixels they are (200,150), (400,150) and (400,300), which makes 15000
    // square pixels.
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 4}, {w / 2, h / 2}};
    for (const QPoint& pixel : pixels)
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    ASSERT_NE(editor->GetPointList(), nullptr);
    ASSERT_EQ(editor->GetPointList()->GetCoordsCount(), 3);

    // A right click: the dialog closes the shape; another: the dialog ends it into the layer Kresba.
    canceller.Stop();
    std::vector<std::string> captions;
    for (const char* button : {"b_Close", "b_OK"})
    {
        // A new handler is set in each pass, before its right click, because each dialog is to be
        // answered with a different button. The captions collected here show afterwards that two
        // dialogs were really opened.
        testsupport::WhenModalOpens([&captions, button](QWidget* modal) {
            captions.push_back(modal->windowTitle().toStdString());
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[2]);
        Pump();
    }
    EXPECT_EQ(captions.size(), 2u);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Kresba"));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* shape = dynamic_cast<TGeometryElement*>(layer->Get(0));
    ASSERT_NE(shape, nullptr);
    auto* ring = dynamic_cast<TPolyElement*>(shape->GetGeometry());
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->GetCoordsCount(), 4) << "the shape is closed on its first vertex";
    // The coordinates are compared exactly, without a tolerance: closing repeats the first vertex
    // itself, and does not take a point near it from the mouse.
    EXPECT_EQ(ring->GetX(3), ring->GetX(0));
    EXPECT_EQ(ring->GetY(3), ring->GetY(0));
    // The sign of an area can depend on the direction in which the ring was drawn, so the absolute
    // value is checked.
    EXPECT_GT(std::abs(ring->GetArea()), 0.0);
}

// A stand border in LIN_DET becomes a connector mark by moving to SLU and getting a symbol, and
// the next click turns it back. The same element changes levels, so the test follows one pointer.
// The half-mark tool then adds two new points to SLU and leaves the border where it is.
TEST_F(ShippedRoot, TheConnectorMarkToolsMakeAStandBorderAMarkAndPlaceAHalfMarkPair)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    TMevraAction* marksAction = ActionCaptioned(window->GetTaskTools()->Actions(), "Spojky");
    ASSERT_NE(marksAction, nullptr);
    EXPECT_FALSE(marksAction->icon().isNull());
    Trigger(marksAction);
    auto* marks = dynamic_cast<TSluckovani*>(window->GetActiveTool());
    ASSERT_NE(marks, nullptr) << "the connector-mark tool stays chosen in the map window";
    ASSERT_NE(dynamic_cast<TSluckovaniDialog*>(marks->GetDialog()), nullptr);
    ASSERT_NE(marks->GetDetTree(), nullptr) << "the stand borders of LIN_DET";
    ASSERT_NE(marks->GetSluTree(), nullptr);
    EXPECT_NE(marks->GetSymbols(), nullptr) << "the shipped point symbols";

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* det = dynamic_cast<TEntity*>(data->FindElementName("LIN_DET"));
    auto* slu = dynamic_cast<TEntity*>(data->FindElementName("SLU"));
    ASSERT_NE(det, nullptr);
    ASSERT_NE(slu, nullptr);
    // The stand border with the longest first segment, so that points on it lie apart on the screen.
    TDunelLineElement* border = nullptr;
    double longest = 0.0;
    // The search keeps the longest first segment met so far and replaces it only by a longer one,
    // so the first of equal ones wins. Elements that are not lines and chains of fewer than two
    // vertices are passed over, and a segment of zero length cannot win, since the search starts
    // from 0.
    for (int i = 0; i < det->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TDunelLineElement*>(det->Get(i)))
            if (auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry()); points && points->GetCoordsCount() >= 2)
                if (const double length = std::hypot(points->GetX(1) - points->GetX(0), points->GetY(1) - points->GetY(0));
                    length > longest)
                {
                    longest = length;
                    border = line;
                }
    ASSERT_NE(border, nullptr);
    // The half-marks go to a quarter and three quarters of the segment, half its length apart. A
    // segment longer than 8 keeps them more than 4 apart.
    ASSERT_GT(longest, 8.0);
    auto* points = dynamic_cast<TPolyElement*>(border->GetGeometry());
    const auto along = [points](double t) {
        // The point at the fraction t of the first segment: 0 gives its beginning and 1 its end.
        // On a segment from (0,0) to (40,0) the fraction 0.25 gives (10,0).
        return TDoubleCoord{points->GetX(0) + t * (points->GetX(1) - points->GetX(0)),
                            points->GetY(0) + t * (points->GetY(1) - points->GetY(0))};
    };
    window->SetElementForProjection(border);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const auto pixelOf = [projection](const TDoubleCoord& p) { return PixelOfPoint(projection, p.X, p.Y); };

    // The stand border under a click becomes a connector mark of SLU with the mark symbol shown.
    const QPoint middle = pixelOf(along(0.5));
    QTest::mouseMove(form->GetImage(), middle);
    Pump();
    EXPECT_EQ(marks->GetCursorIndex(), 1) << "the border may become a mark";
    canceller.Stop();
    testsupport::WhenModalOpens([](QWidget* modal) {
        // click() switches the box as the user would and also sends clicked, which setChecked does
        // not do. The box is switched from its present state, so the result depends on the state
        // in which the dialog opened.
        modal->findChild<QCheckBox*>("cb_Slucka")->click();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    ASSERT_GE(slu->IndexOf(border), 0);
    EXPECT_LT(det->IndexOf(border), 0);
    EXPECT_EQ(border->GetSymbol(), 1030);
    // And back: the next click, without a move, turns the mark into a stand border again.
    ASSERT_EQ(marks->GetCursorIndex(), 2) << "the mark under the cursor would go back";
    // No answer to a dialog is prepared for this click: turning a mark back into a border goes
    // without one. The mouse stays where it was, so the tool must have renewed what it knows of
    // the element under the cursor after the first change.
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    EXPECT_GE(det->IndexOf(border), 0);
    EXPECT_EQ(border->GetSymbol(), 0);

    // The half-marks: the first on the border at a quarter, the second at three quarters of its first segment.
    TMevraAction* halvesAction = ActionCaptioned(window->GetTaskTools()->Actions(), "Půlspojky");
    ASSERT_NE(halvesAction, nullptr);
    EXPECT_FALSE(halvesAction->icon().isNull());
    Trigger(halvesAction);
    auto* halves = dynamic_cast<TPulslucky*>(window->GetActiveTool());
    ASSERT_NE(halves, nullptr) << "the half-mark tool stays chosen in the map window";
    // The number is taken after the border has gone back to LIN_DET, so the two half-marks are the
    // elements at the indexes before and before + 1.
    const int before = slu->ElementsCount();
    const QPoint quarter = pixelOf(along(0.25));
    const QPoint threeQuarters = pixelOf(along(0.75));
    QTest::mouseMove(form->GetImage(), quarter);
    Pump();
    EXPECT_EQ(halves->GetCursorIndex(), 3) << "a new pair starts on the border";
    // The pair takes three clicks: two at the quarter, without a move between them, and one at
    // three quarters after the mouse has gone there. The order matters, because the first
    // half-mark is expected ahead of the second in SLU.
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, quarter);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, quarter);
    Pump();
    QTest::mouseMove(form->GetImage(), threeQuarters);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, threeQuarters);
    Pump();
    ASSERT_EQ(slu->ElementsCount(), before + 2);
    auto* first = dynamic_cast<TDunelPointElement*>(slu->Get(before));
    auto* second = dynamic_cast<TDunelPointElement*>(slu->Get(before + 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The two halves share the symbol and are told apart by this number, 10 for the first and 11
    // for the second.
    EXPECT_EQ(first->GetPresnost(), 10);
    EXPECT_EQ(second->GetPresnost(), 11);
    EXPECT_EQ(first->GetZnacka(), 1030);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// TEST_P needs a fixture that also provides a parameter, which ShippedRoot does not. The parameter
// is the caption of the action that starts the tool, so one test body serves the line tool and the
// shape tool.
class ShippedRootDrawingTool : public ShippedRoot, public ::testing::WithParamInterface<const char*>
{
};

// The picture before the first click is compared with the picture after each click, after a move
// of the mouse and after a whole redraw. The figure is not stored yet at any of these moments, so
// what differs on its segments is the editor's own drawing.
TEST_P(ShippedRootDrawingTool, ShowsTheFigureBeingDrawnOnTheMapAfterEachClickAndAsTheMouseMoves)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(TriggerAction("Editace", GetParam()), nullptr);
    ASSERT_NE(dynamic_cast<TPolyElementEditor*>(window->GetActiveTool()), nullptr);
    Pump();
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 4}, {w / 2, h / 2}};
    // Whether the picture differs from `before` near the middle of the segment from `a` to `b`: the feedback is a
    // line of one pixel drawn by XOR, so some pixel within one of the middle changes.
    const auto segmentShown = [](const QImage& before, const QImage& after, QPoint a, QPoint b) {
        // The middle and its eight neighbours are compared. For a segment from (200,150) to
        // (400,150) these are the pixels from 299 to 301 across and from 149 to 151 down, and one
        // changed pixel is enough.
        const QPoint middle = (a + b) / 2;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (before.pixel(middle.x() + dx, middle.y() + dy) != after.pixel(middle.x() + dx, middle.y() + dy))
                    return true;
        return false;
    };
    // A deep copy is taken, because the form goes on drawing into its own picture and the
    // comparison needs the state from before the first click.
    const QImage before = form->GetImage()->GetBitmap().GetImage().copy();
    for (int i = 0; i < 3; ++i)
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixels[i]);
        Pump();
        // The first click gives a vertex but no segment yet. With i equal to 1 the segment between
        // the first two clicks is checked, with 2 the one between the last two.
        if (i > 0)
            EXPECT_TRUE(segmentShown(before, form->GetImage()->GetBitmap().GetImage(), pixels[i - 1], pixels[i]))
                << "segment " << i;
    }
    // The mouse moving over the map leaves the figure drawn.
    QTest::mouseMove(form->GetImage(), {3 * w / 4, 3 * h / 4});
    Pump();
    const QImage& moved = form->GetImage()->GetBitmap().GetImage();
    // The mouse now lies to the lower right of the last vertex, so a line running from there to
    // the cursor stays clear of both places compared. At 800 by 600 it would go from (400,300) to
    // (600,450), while the middles are (300,150) and (400,225).
    EXPECT_TRUE(segmentShown(before, moved, pixels[0], pixels[1]));
    EXPECT_TRUE(segmentShown(before, moved, pixels[1], pixels[2]));
    // A whole redraw of the map (another tool's change, a resize) draws the figure over the new picture again.
    window->SetElementForReView(nullptr);
    Pump();
    const QImage& redrawn = form->GetImage()->GetBitmap().GetImage();
    EXPECT_TRUE(segmentShown(before, redrawn, pixels[0], pixels[1]));
    EXPECT_TRUE(segmentShown(before, redrawn, pixels[1], pixels[2]));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// The captions hold spaces and accented letters, which googletest does not accept in a test name,
// so the generator gives plain names by position.
INSTANTIATE_TEST_SUITE_P(ShippedRoot, ShippedRootDrawingTool, ::testing::Values("Kreslení linie", "Kreslení tvaru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The name follows the order of the values above, not their text. A
                             // further value would also be called "Shape" here, and googletest
                             // requires the names to be unique, so the generator has to grow
                             // together with the list.
                             return info.index == 0 ? std::string("Line") : std::string("Shape");
                         });

// --- The road tool through its dialog ---

namespace {

// Adds to the shipped root what the road tests share: a prepared answer to the road dialog, and
// helpers that measure a stored chain of points against a line with GEOS, a reckoning independent
// of the editor's own.
class ShippedRoadTool : public ShippedRoot
{
protected:
    /// Answers the next road dialog: the kind at `kindIndex` of its central list (the satellite list follows), the
    /// distance typed, OK. The kinds the central list offered are kept in `offered`.
    void AnswerRoadDialog(int kindIndex, const char* distance)
    {
        canceller.Stop();
        // The handler runs later, when the dialog opens, and keeps the pointer to the distance
        // text and not a copy of it. The text must live until then, as a string literal does. The
        // call therefore has to come before the click that opens the dialog.
        testsupport::WhenModalOpens([this, kindIndex, distance](QWidget* modal) {
            auto* form = dynamic_cast<TMultiParalelLineDialog_Form*>(modal);
            ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
            // The kinds are added to the end of the list, so a second answer in the same test
            // would put its kinds behind those of the first.
            for (int i = 0; i < form->ComboDruh()->count(); ++i)
                offered.push_back(form->ComboDruh()->itemText(i).toStdString());
            ASSERT_LT(kindIndex, form->ComboDruh()->count());
            form->ComboDruh()->setCurrentIndex(kindIndex);
            // Sent by hand because setCurrentIndex alone does not send activated. The satellite
            // list follows the kind chosen here, so this has to happen before OK.
            emit form->ComboDruh()->activated(kindIndex);
            form->Distance()->setText(QString::fromUtf8(distance));
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
    }

    /// The largest distance of the chain's vertices from the line, and the smallest.
    static std::pair<double, double> DistanceRange(const graphics::test::Geos& geos, const TPolyElement& chain,
                                                   const GEOSGeometry* line)
    {
        // The start values lie outside what is measured, so the first vertex replaces the smallest
        // one. For a chain without vertices they would come back unchanged, as 0 and 1e300.
        double low = 1e300, high = 0;
        for (int i = 0; i < chain.GetCoordsCount(); ++i)
        {
            double distance = 0;
            GEOSDistance_r(geos.Handle(), geos.Point(chain.GetX(i), chain.GetY(i)).get(), line, &distance);
            low = std::min(low, distance);
            high = std::max(high, distance);
        }
        // The largest comes first. Distances of 7.5, 7.5 and 8 give the pair (8, 7.5), which
        // callers unpack as far and near; when both equal the wanted distance, all the vertices
        // lie at it.
        return {high, low};
    }

    static std::vector<TDoubleCoord> Vertices(const TPolyElement& chain)
    {
        // The coordinates are copied, so the result stays as it was if the line changes later. The
        // test of the parallel uses it to prove that the border was left alone.
        std::vector<TDoubleCoord> points;
        for (int i = 0; i < chain.GetCoordsCount(); ++i)
            points.push_back({chain.GetX(i), chain.GetY(i)});
        return points;
    }

    std::vector<std::string> offered;
};

} // namespace

// The road is drawn with two bends' worth of clicks and ended through the dialog with values other
// than the defaults: 10 in place of 3, and the second kind. Both the axis and its companions must
// show the choice, the axis by the kind itself and the companions by the edge kind that goes with
// it.
TEST_F(ShippedRoadTool, TheDistanceTypedAndTheKindChosenInTheDialogGoIntoTheStoredCompanionLines)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(TriggerAction("Editace", "Silnice"), nullptr);
    auto* editor = dynamic_cast<TMultiParalelLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);
    TEntity* layer = editor->GetLevel();
    ASSERT_NE(layer, nullptr);
    const int before = layer->ElementsCount();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 3}, {3 * w / 4, 2 * h / 3}};
    for (const QPoint& pixel : pixels)
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    // The forest road, 10 m: the right button opens the road dialog, whose OK ends the road.
    AnswerRoadDialog(1, "10");
    // Index 1 of the central list is "Lesní cesta[23]", so the axis must be stored with kind 23
    // and the companions with 24.
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[2]);
    Pump();
    EXPECT_EQ(offered, (std::vector<std::string>{"Silnice[21]", "Lesní cesta[23]"})) << "the shipped road kinds";
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    // The order in the layer is part of what is tested: the axis comes first, at the index before,
    // and the companions follow at before + 1 and before + 2.
    ASSERT_EQ(layer->ElementsCount(), before + 3) << "the axis and its two companion lines";
    auto* axis = dynamic_cast<TDunelLineElement*>(layer->Get(before));
    ASSERT_NE(axis, nullptr);
    auto* axisPoints = dynamic_cast<TPolyElement*>(axis->GetGeometry());
    ASSERT_NE(axisPoints, nullptr);
    ASSERT_EQ(axisPoints->GetCoordsCount(), 3);
    EXPECT_EQ(axis->GetDruh(), 23);
    EXPECT_EQ(axis->GetBarva(), 6) << "the kind's colour from the catalogue";
    graphics::test::Geos geos;
    const auto axisLine = geos.LineString(Vertices(*axisPoints));
    for (int i = 1; i <= 2; ++i)
    {
        SCOPED_TRACE(i);
        auto* companion = dynamic_cast<TDunelLineElement*>(layer->Get(before + i));
        ASSERT_NE(companion, nullptr);
        EXPECT_EQ(companion->GetDruh(), 24) << "the forest road's edge kind";
        EXPECT_EQ(companion->GetBarva(), 6);
        auto* points = dynamic_cast<TPolyElement*>(companion->GetGeometry());
        ASSERT_NE(points, nullptr);
        const auto [far, near] = DistanceRange(geos, *points, axisLine.get());
        // The distance is measured to the whole axis, so the bend is tested too. A sharp outer
        // corner would lie farther away than 10, and an inner piece left uncut would come nearer,
        // so both the largest and the smallest distance have to be 10.
        EXPECT_NEAR(far, 10.0, 1e-6);
        EXPECT_NEAR(near, 10.0, 1e-6);
    }
}

// In this mode the axis is not drawn but picked from the stand borders. The side is given by the
// mouse and the distance by the dialog, and one line is added to the drawing layer. The border
// itself must stay as it was, and the result is compared with the offset curve that GEOS makes
// from the same vertices.
TEST_F(ShippedRoadTool, ThePickedLineModeLaysAParallelBesideAStandBorderAsGeosOffsetsIt)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    ASSERT_NE(TriggerAction("Editace", "Paralela"), nullptr);
    auto* editor = dynamic_cast<TMultiParalelLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);
    TEntity* det = editor->GetLevel();
    TEntity* drawing = editor->GetLevel1();
    ASSERT_NE(det, nullptr) << "the stand borders";
    ASSERT_NE(drawing, nullptr) << "the drawing layer";
    EXPECT_EQ(det->GetName(), "LIN_DET");
    EXPECT_EQ(drawing->GetName(), "Kresba");
    EXPECT_EQ(editor->GetState(), gs_Pointing) << "the tool picks a line, it does not draw one";

    // The stand border with the longest first segment, fitted into the window.
    TDunelLineElement* border = nullptr;
    double longest = 0.0;
    for (int i = 0; i < det->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TDunelLineElement*>(det->Get(i)))
            if (auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry()); points && points->GetCoordsCount() >= 2)
                if (const double length = std::hypot(points->GetX(1) - points->GetX(0), points->GetY(1) - points->GetY(0));
                    length > longest)
                {
                    longest = length;
                    border = line;
                }
    ASSERT_NE(border, nullptr);
    auto* points = dynamic_cast<TPolyElement*>(border->GetGeometry());
    // A copy of the vertices from before the editing. It serves later to show that the border did
    // not change, and as the line from which GEOS makes its offset.
    const std::vector<TDoubleCoord> original = Vertices(*points);
    const int borders = det->ElementsCount();
    const int drawn = drawing->ElementsCount();
    window->SetElementForProjection(border);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const TDoubleCoord a{points->GetX(0), points->GetY(0)};
    const TDoubleCoord b{points->GetX(1), points->GetY(1)};
    const QPoint middle = PixelOfPoint(projection, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
    QTest::mouseMove(form->GetImage(), middle);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    ASSERT_EQ(editor->GetPicked(), points);
    // The mouse to the right of the segment's direction, a little off the middle.
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    // Fifteen pixels turned into a model length, so that the mouse is clearly off the line on the
    // screen whatever the scale of the view.
    const double off = window->GetProjection()->GetModelLength(15);
    // The direction (dx, dy) turned to its right is (dy, -dx), divided by the length to make it a
    // unit. For a segment from (0,0) to (10,0) and an offset of 2 the point is (5,-2), on the
    // right of someone going from the first vertex to the second.
    const QPoint right = PixelOfPoint(projection, (a.X + b.X) / 2 + off * (b.Y - a.Y) / length,
                                      (a.Y + b.Y) / 2 - off * (b.X - a.X) / length);
    QTest::mouseMove(form->GetImage(), right);
    Pump();
    // Side 1 stands for the right of the line's direction. It is set by the move of the mouse, so
    // it is checked before the dialog opens.
    EXPECT_EQ(editor->GetSide(), 1);
    // The distance is typed with a decimal comma and must be read as 7.5. Index 0 is the first
    // road kind, 21, which the stored parallel is expected to have.
    AnswerRoadDialog(0, "7,5");
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, right);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    EXPECT_EQ(det->ElementsCount(), borders) << "the stand borders are not changed";
    EXPECT_EQ(Vertices(*points).size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
    {
        // The comparison is exact, as the border's vertices must be the same numbers as before and
        // not merely near them.
        EXPECT_EQ(points->GetX(static_cast<int>(i)), original[i].X);
        EXPECT_EQ(points->GetY(static_cast<int>(i)), original[i].Y);
    }
    ASSERT_EQ(drawing->ElementsCount(), drawn + 1) << "one parallel";
    auto* parallel = dynamic_cast<TDunelLineElement*>(drawing->Get(drawn));
    ASSERT_NE(parallel, nullptr);
    EXPECT_EQ(parallel->GetDruh(), 21) << "the road's axis kind";
    auto* parallelPoints = dynamic_cast<TPolyElement*>(parallel->GetGeometry());
    ASSERT_NE(parallelPoints, nullptr);

    // GEOS's offset curve at the distance on the right (a negative distance) lies where the parallel lies.
    graphics::test::Geos geos;
    const auto borderLine = geos.LineString(original);
    // The 8 is the number of pieces in a quarter of a circle at a rounded corner. The last number
    // is the mitre limit, which has no effect with round joins.
    const auto offset = geos.Own(GEOSOffsetCurve_r(geos.Handle(), borderLine.get(), -7.5, 8, GEOSBUF_JOIN_ROUND, 5));
    const auto parallelLine = geos.LineString(Vertices(*parallelPoints));
    double hausdorff = 0;
    // GEOS returns 1 when the reckoning succeeded and writes the result through the pointer.
    // Without this check a failure would leave the 0 set above, and the comparison below would
    // pass.
    ASSERT_EQ(GEOSHausdorffDistance_r(geos.Handle(), parallelLine.get(), offset.get(), &hausdorff), 1);
    // With eight pieces to a quarter circle and a radius of 7.5, a chord departs from the arc by
    // 7.5 * (1 - cos 5.625°), about 0.036. The limit of 0.5 leaves room for another arc step but
    // not for a parallel on the wrong side, which would lie about 15 away.
    EXPECT_LT(hausdorff, 0.5) << "the arc step rounds corners a little otherwise than GEOS";
    const auto [far, near] = DistanceRange(geos, *parallelPoints, borderLine.get());
    EXPECT_NEAR(far, 7.5, 1e-6);
    EXPECT_NEAR(near, 7.5, 1e-6);
}
