/*
 * Drives a probe editor through a small scene of a model, a level, a window and a main tool that
 * record what reaches them. The main path is pick, edit, commit: the select tool reports an
 * element, the editor takes it out of its level and owns it, and the store tool puts it back. Much
 * of this travels as queued messages, so a test pumps the scene before it reads the result of a
 * posted step. The remaining tests cover published properties, level expressions, xor feedback,
 * quitting rules and the placement of dialogs on the screen.
 */
#include "editing/TGraphicEditor.h"

#include "EditorScene.h"

#include "editing/DialogPlacement.h"
#include "editing/LevelExpression.h"
#include "kernel/ElementHandle.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraDialog.h"
#include "shell/TMevraForm.h"
#include "shell/TMevraImage.h"
#include "shell/WindowPlacement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTreeTools.h"
#include "testsupport/graphics/GeosSupport.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

/// Sets the user folder text for one scope.
class ScopedUserText
{
public:
    // The initializer list copies the old text before the body overwrites the global, so the order
    // of these two steps is what makes restoring possible.
    explicit ScopedUserText(const std::string& text) : m_previous(kernel::USR) { kernel::USR = text; }
    ~ScopedUserText() { kernel::USR = m_previous; }

private:
    std::string m_previous;
};

// Gives the handle as decimal text, the form in which both the published tool properties and the
// level expressions name an element.
std::string HandleText(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

/// The vertices of an area's ring as a GEOS polygon: valid when GEOS finds nothing wrong with it.
bool IsValidRing(const graphics::test::Geos& geos, TPolyLineAreaElement& area)
{
    // The area assembles its pieces into a new plain area, which this pointer holds for the length
    // of the check.
    kernel::ElementPtr<TAreaElement> plain(area.CreateAreaElement());
    std::vector<TDoubleCoord> ring;
    for (int i = 0; i < plain->GetCoordsCount(); ++i)
        ring.push_back({plain->GetX(i), plain->GetY(i)});
    // A ring that ends on its first vertex is passed on without the repeat. The size test protects
    // front() and back() on an empty ring and keeps a single vertex from matching itself and being
    // dropped.
    if (ring.size() > 1 && ring.front().X == ring.back().X && ring.front().Y == ring.back().Y)
        ring.pop_back();
    auto polygon = geos.Polygon(ring);
    char* reason = nullptr;
    GEOSGeometry* location = nullptr;
    const char valid = GEOSisValidDetail_r(geos.Handle(), polygon.get(), 0, &reason, &location);
    // GEOS allocates the reason text and the location for the caller, so both are released here,
    // through the same context handle that made them.
    GEOSFree_r(geos.Handle(), reason);
    if (location)
        GEOSGeom_destroy_r(geos.Handle(), location);
    // GEOS answers 1 for valid, 0 for invalid and 2 when the check itself failed, so a plain test
    // for non-zero would take a failure for a valid ring.
    return valid == 1;
}

} // namespace

TEST(TGraphicEditor, PublishesItsFieldsAfterTheFrameTool)
{
    EditorScene scene;
    const std::vector<std::string> expected = {
        "FrameSelector", "FrameName", "CanCreateNewObject", "SelectTool",  "StoreTool",
        "Dialog",        "Color",     "Modified",           "ConfirmText", "NewObject"};
    // The first index is looked up instead of written down, so properties published ahead of the
    // frame tool may grow without breaking the test. The ten names must then follow without a gap,
    // which puts NewObject at first + 9.
    const int first = GetPropIndex(scene.editor, "FrameSelector");
    ASSERT_GE(first, 0);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(GetPropIndex(scene.editor, expected[i]), first + static_cast<int>(i)) << expected[i];
    EXPECT_EQ(GetMevraClass("TGraphicEditor"), nullptr) << "the base is not created by name";
    EXPECT_EQ(scene.editor->GetPropertyStringByName("NewObject"), "True");
}

// Follows one pick from activation to the first press the editor handles itself. The order
// matters: input belongs to the sub tool until the pick message is delivered, and to the editor
// afterwards.
TEST(TGraphicEditor, ThePickGoesThroughTheSelectToolAndTakesTheElement)
{
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    TPolyLineElement* line = scene.AddLine({{10, 10}, {300, 200}});
    selector->onClick = line;

    scene.editor->Activate();
    EXPECT_TRUE(scene.editor->GetActive());
    EXPECT_EQ(scene.editor->GetActiveSubTool(), selector);
    EXPECT_TRUE(selector->GetActive());
    EXPECT_EQ(selector->GetDevice(), scene.device) << "the select tool draws on the editor's device";
    EXPECT_EQ(scene.editor->feedbacks, 0) << "picking first: nothing to show yet";

    // While the selector picks, the editor's own handlers see nothing.
    EXPECT_TRUE(scene.Mouse(tm_MouseDown, 5, 5));
    EXPECT_TRUE(scene.Mouse(tm_MouseUp, 5, 5));
    EXPECT_EQ(selector->handlers, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(scene.editor->presses.empty());

    // The mouse up leads to a pick that is still in the queue. Delivering it ends the sub tool and
    // moves the line from the level to the editor.
    scene.Pump();
    EXPECT_EQ(scene.editor->GetActiveSubTool(), nullptr);
    EXPECT_EQ(scene.editor->GetInput(), line);
    EXPECT_EQ(scene.editor->GetEdited(), line);
    EXPECT_FALSE(scene.editor->GetNewObject());
    EXPECT_GE(scene.editor->IndexOf(line), 0) << "held by the editor while it is edited";
    EXPECT_LT(scene.level->IndexOf(line), 0) << "out of its level meanwhile";
    EXPECT_EQ(scene.editor->redraws, 1);
    EXPECT_EQ(scene.editor->feedbacks, 1);
    // A second pump lets messages posted while the pick was being handled arrive before the
    // window's cursors are read.
    scene.Pump();
    ASSERT_FALSE(scene.window->cursors.empty());
    EXPECT_EQ(scene.window->cursors.back(), scene.editor->GetCursor()) << "the window shows the editor's cursor";

    // Now the editor's handlers get the input, with the pixel as a model point.
    scene.Mouse(tm_MouseDown, 30, 20);
    ASSERT_EQ(scene.editor->presses.size(), 1u);
    // The scene maps one pixel to ten model units without an offset, so pixel (30, 20) becomes
    // (300, 200).
    EXPECT_DOUBLE_EQ(scene.editor->presses[0].X, 300);
    EXPECT_DOUBLE_EQ(scene.editor->presses[0].Y, 200);
    EXPECT_EQ(selector->handlers.size(), 2u);
}

/**
 * The editor as the active tool of a shown graphic window, driven by QTest on the window's image: a click goes to
 * the select tool, which picks a line; after the pick a drag reaches the editor's own handlers as the window
 * translates it.
 */
TEST(TGraphicEditor, InTheWindowAClickPicksAndADragReachesTheEditor)
{
    // Declared first so that it is destroyed last, after the scene and its elements.
    testsupport::ScopedQtApplication application;
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    TPolyLineElement* line = scene.AddLine({{5100, 2100}, {5400, 2300}});
    selector->onClick = line;
    auto* window = kernel::NewElement<TGraphicForm>();
    auto* group = kernel::NewElement<TExtendedToolGroup>();
    window->AddTool(group);
    // The editor leaves the scene's probe window before it joins the tool group of the real one.
    // The end of the test undoes this move.
    scene.window->GetTools()->RemoveElement(scene.editor);
    group->AddTool(scene.editor);
    scene.editor->SetName("Editor");
    TGraphic_Form* form = window->GetGraphicForm();
    // 400 by 300 pixels has the same 4:3 proportion as the 1000 by 750 given to the map below.
    form->GetImage()->setFixedSize(400, 300);
    form->show();
    form->ExitSizeMove();
    scene.Pump();
    window->SetInput(graphic_window_probes::NewMap(*scene.model, 5000, 2000, 1000, 750));
    window->SetActiveToolName("Editor");
    scene.Pump();
    ASSERT_EQ(window->GetActiveTool(), scene.editor);
    EXPECT_EQ(scene.editor->GetActiveSubTool(), selector);

    TMevraImage* image = form->GetImage();
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    // Handling one message can post another, so several passes are made before the outcome of the
    // click is checked.
    for (int pass = 0; pass < 3; ++pass)
        scene.Pump();
    EXPECT_EQ(selector->handlers, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(scene.editor->GetEdited(), line);
    EXPECT_LT(scene.level->IndexOf(line), 0);
    // The click went to the selector alone; this empty list is also the starting point for the
    // exact sequence compared after the drag.
    EXPECT_TRUE(scene.editor->handlers.empty());

    using graphic_window_probes::SendMouse;
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    SendMouse(image, QEvent::MouseMove, {101, 100}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {120, 110}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {140, 120}, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
    for (int pass = 0; pass < 3; ++pass)
        scene.Pump();
    // A press, three moves and a release give seven entries. One plain move comes before
    // startdrag, and the release ends in dragdrop followed by enddrag instead of an up.
    EXPECT_EQ(scene.editor->handlers,
              (std::vector<std::string>{"down", "move", "startdrag", "dragover", "dragover", "dragdrop", "enddrag"}));
    ASSERT_FALSE(scene.editor->presses.empty());
    // The expected point comes from the window's own projection, so the check does not depend on
    // how the map was fitted into the image.
    const TDoubleCoord pressed = window->GetProjection()->GetModelPoint(100, 100);
    EXPECT_DOUBLE_EQ(scene.editor->presses.back().X, pressed.X) << "the model point of the pixel";
    EXPECT_DOUBLE_EQ(scene.editor->presses.back().Y, pressed.Y);

    // What is still queued is dropped before the window is freed, so the last pump does not
    // deliver messages meant for it.
    graphic_window_probes::DiscardPending(scene.mainTool.Queue());
    // The editor goes back to the scene's window before the real window is freed, because the
    // scene still uses it and must not lose it together with the group.
    group->RemoveTool(scene.editor);
    scene.window->AddTool(scene.editor);
    kernel::Free(window);
    scene.Pump();
}

// Hands the pick message straight to HandleMessage, without the queue, so the handled flag can be
// read and no pump is needed.
TEST(TGraphicEditor, ThePickMessageCases)
{
    struct Row
    {
        const char* name;
        bool fromSelector;
        bool withData;
        // Expected both as the handled flag and as the end of picking. A message from the editor's
        // own selector without data is still taken: picking ends and feedback is drawn, but no
        // line leaves its level.
        bool taken;
    };
    const Row rows[] = {
        {"from_another_tool", false, true, false},
        {"without_data", true, false, true},
        {"picked_element", true, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EditorScene scene;
        TProbeSelector* selector = scene.GiveSelector();
        TPolyLineElement* line = scene.AddLine({{0, 0}, {100, 100}});
        // The stranger has the same class as the real selector, so the sender's identity is the
        // one thing that tells the two apart.
        auto stranger = kernel::MakeElement<TProbeSelector>();
        scene.editor->Activate();

        TElement* sender = row.fromSelector ? static_cast<TElement*>(selector) : stranger.get();
        TMevraMessage* msg = kernel::NewElement<TMevraMessage>(tm_SelectionDone, sender, scene.editor,
                                                               row.withData ? line : nullptr, false);
        bool handled = false;
        scene.editor->HandleMessage(msg, handled);
        // The message was not posted, so no queue disposes of it and the test frees it.
        kernel::Free(msg);

        EXPECT_EQ(handled, row.taken);
        EXPECT_EQ(scene.editor->GetActiveSubTool() == nullptr, row.taken) << "the pick ends picking";
        // The line stays in the level in the first two rows, where either taken or withData is
        // false, and leaves it in the third, where both are true.
        EXPECT_EQ(scene.level->IndexOf(line) >= 0, !(row.taken && row.withData)) << "only a picked line leaves";
        EXPECT_EQ(scene.editor->GetNewObject(), !(row.taken && row.withData));
        EXPECT_EQ(scene.editor->feedbacks, row.taken ? 1 : 0);
    }
}

// A picked line may have several owners. The level and the plain collection must let go of it,
// while areas keep it as part of their boundary, or their rings would fall open during the edit.
TEST(TGraphicEditor, PickingTakesTheLineFromEveryOwnerButTheAreasItBounds)
{
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    // Two squares that share the line x = 100 from (100, 0) to (100, 100).
    TPolyLineElement* shared = scene.AddLine({{100, 0}, {100, 50}, {100, 100}});
    auto* left = kernel::NewElement<TPolyLineAreaElement>();
    auto* right = kernel::NewElement<TPolyLineAreaElement>();
    scene.model->AddElement(left);
    scene.model->AddElement(right);
    // The left ring runs (100, 100), (0, 100), (0, 0), (100, 0) and is closed by the shared line
    // in its own direction, from (100, 0) up to (100, 100). That makes the shared line piece 1.
    left->AddPolyLine(NewChain<TPolyLineElement>({{100, 100}, {0, 100}, {0, 0}, {100, 0}}), true);
    left->AddPolyLine(shared, true);
    right->AddPolyLine(NewChain<TPolyLineElement>({{100, 0}, {200, 0}, {200, 100}, {100, 100}}), true);
    // The right ring arrives at (100, 100) and has to return to (100, 0), against the direction of
    // the shared line, hence false.
    right->AddPolyLine(shared, false);
    auto* other = kernel::NewElement<TPolyLineCollection>();
    scene.model->AddElement(other);
    other->AddElement(shared);

    scene.editor->Activate();
    selector->Pick(shared);
    scene.Pump();

    EXPECT_LT(scene.level->IndexOf(shared), 0);
    EXPECT_LT(other->IndexOf(shared), 0);
    EXPECT_EQ(left->IndexOf(shared), 1) << "the areas keep their piece";
    EXPECT_EQ(right->IndexOf(shared), 1);
    EXPECT_TRUE(shared->IsMyOwner(scene.editor));

    // The edit moves the inner vertex; the commit puts the line back into its level.
    auto* store = kernel::NewElement<TProbeStoreTool>();
    // The probe puts the committed element into this collection; without it the line would not
    // return to its level.
    store->level = scene.level;
    scene.editor->SetStoreTool(store);
    shared->SetX(1, 120);
    ASSERT_TRUE(scene.editor->CommitEdited());
    EXPECT_GE(scene.level->IndexOf(shared), 0);
    EXPECT_FALSE(shared->IsMyOwner(scene.editor));
    const graphics::test::Geos geos;
    EXPECT_TRUE(IsValidRing(geos, *left)) << "both areas still close";
    EXPECT_TRUE(IsValidRing(geos, *right));
    // Moving the vertex from (100, 50) to (120, 50) shifts a triangle of 100 * 20 / 2 = 1000 from
    // right to left, so the areas are 11000 and 9000. Had just one area followed the edit, the sum
    // would be 21000 or 19000. The absolute values make ring orientation irrelevant.
    EXPECT_DOUBLE_EQ(std::abs(left->GetArea()) + std::abs(right->GetArea()), 20000);
}

// Checks the commit in two rounds, first with a store tool that puts the line back and then with
// one that does not.
TEST(TGraphicEditor, CommitStoresReportsAndPicksAgain)
{
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    TPolyLineElement* line = scene.AddLine({{10, 10}, {50, 10}});
    auto* store = kernel::NewElement<TProbeStoreTool>();
    store->level = scene.level;
    scene.editor->SetStoreTool(store);
    scene.editor->Activate();
    selector->Pick(line);
    scene.Pump();
    line->AddXY(90, 90); // an edit that leaves the extent behind
    scene.editor->SetModified(true);
    // Both records are emptied after the pick, so what they hold below comes from the commit.
    scene.mainTool->Clear();
    scene.window->redrawn.clear();

    ASSERT_TRUE(scene.editor->CommitEdited());
    EXPECT_EQ(store->runs, 1);
    EXPECT_EQ(store->GetInput(), line);
    EXPECT_GE(scene.level->IndexOf(line), 0);
    // Adding (90, 90) does not widen the stored extent by itself. The commit has to refresh it,
    // from 50 to 90.
    EXPECT_DOUBLE_EQ(line->GetMaxX(), 90) << "the extent follows the edit";
    EXPECT_EQ(scene.editor->GetEdited(), nullptr);
    EXPECT_LT(scene.editor->IndexOf(line), 0);
    EXPECT_FALSE(scene.editor->GetModified());
    EXPECT_EQ(scene.editor->GetActiveSubTool(), selector) << "back to picking";
    // One activation came from Activate and the second from the commit returning to picking.
    EXPECT_EQ(selector->activations, 2);
    const std::vector<int> codes = scene.mainTool->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), tm_ModelChanged), codes.end());
    EXPECT_EQ(scene.window->redrawn, (std::vector<const TElement*>{line}));

    // A store tool that puts nothing back: the editor was the last owner, so the element goes with the commit.
    store->level = nullptr;
    // No new Activate is needed, since the commit above already made the selector the active sub
    // tool again.
    selector->Pick(line);
    scene.Pump();
    // The reference turns null when its element is freed, which lets the test see the deletion
    // without touching a dangling pointer.
    kernel::Ref<TPolyLineElement> watched(line);
    ASSERT_TRUE(scene.editor->CommitEdited());
    EXPECT_EQ(watched.Get(), nullptr);
}

// With no select tool given, activation skips picking and starts on a new object at once.
TEST(TGraphicEditor, ANewObjectWithoutSelectTool)
{
    EditorScene scene;
    scene.editor->SetCanCreateNewObject(true);
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->newObjects, 1);
    EXPECT_EQ(scene.editor->feedbacks, 1);
    EXPECT_EQ(scene.editor->GetActiveSubTool(), nullptr);
    EXPECT_TRUE(scene.editor->GetNewObject());
    ASSERT_NE(scene.editor->GetEdited(), nullptr);
    EXPECT_GE(scene.editor->IndexOf(scene.editor->GetEdited()), 0);

    // Another new object: the previous one, held by the editor alone, is freed.
    kernel::Ref<TElement> first(scene.editor->GetEdited());
    scene.editor->Activate();
    EXPECT_EQ(first.Get(), nullptr);

    // An editor without cursors says so in the protocol.
    scene.editor->SetCanCreateNewObject(false);
    // Creating objects is switched off and the cursor list emptied, so this activation leaves the
    // complaint as the last protocol entry. It is read after a pump.
    scene.editor->GetCursorList()->FreeAll();
    scene.editor->Activate();
    scene.Pump();
    const std::vector<std::string> protocol = scene.mainTool->Protocol();
    ASSERT_FALSE(protocol.empty());
    EXPECT_EQ(protocol.back(), "a tool TProbeEditor has no cursors !");
}

// Assigns two tools in turn through the text property. The editor owns what it is given, so the
// replaced tool must be freed, and the test does not free the second one.
TEST(TGraphicEditor, ToolFieldsFreeTheToolTheyReplace)
{
    struct Row
    {
        const char* property;
        const char* className;
    };
    const Row rows[] = {{"SelectTool", "TInterfaceTool"}, {"StoreTool", "TTool"}, {"Dialog", "TMevraDialog"}};
    testsupport::ScopedQtApplication application; // the dialog makes its form
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.property);
        EditorScene scene;
        TElement* first = CreateElementByName(row.className);
        TElement* second = CreateElementByName(row.className);
        ASSERT_NE(first, nullptr);
        // Watches the first tool, because the raw pointer may not be used once the second has
        // replaced it.
        kernel::Ref<TElement> firstRef(first);
        scene.editor->SetPropertyStringByName(row.property, HandleText(first));
        EXPECT_EQ(scene.editor->GetPropertyStringByName(row.property), HandleText(first));
        EXPECT_GE(scene.editor->GetTools()->IndexOf(first), 0) << "owned as one of the editor's tools";
        scene.editor->SetPropertyStringByName(row.property, HandleText(second));
        EXPECT_EQ(firstRef.Get(), nullptr) << "the first is freed";
        EXPECT_EQ(scene.editor->GetPropertyStringByName(row.property), HandleText(second));
        EXPECT_GE(scene.editor->GetTools()->IndexOf(second), 0);
    }
}

TEST(TGraphicEditor, LevelExpressions)
{
    EditorScene scene;
    const ScopedUserText user("Novak");
    auto* level = kernel::NewElement<TPolyLineCollection>();
    scene.model->AddElement(level);
    auto* freed = kernel::NewElement<TPolyLineCollection>();
    // The text is taken while the element still exists; after the free it names nothing and must
    // find no level.
    const std::string stale = HandleText(freed);
    kernel::Free(freed);
    auto leaf = kernel::MakeElement<TElement>();
    const std::string handle = HandleText(level);

    struct Row
    {
        const char* name;
        std::string expression;
        bool found;
    };
    // In the second row the and/or chain yields the level's handle if the three spellings of $usr
    // were replaced by Novak. One spelling left as it was makes a comparison false, the chain
    // yields 0, and no level is found. The remaining rows give text, a dead handle, an element of
    // the wrong kind, or nothing, and each must end in null without a failure.
    const std::vector<Row> rows = {
        {"handle", handle, true},
        {"user_text_any_case",
         "('$usr' == 'Novak' and '$USR' == 'Novak' and '$UsR' == 'Novak') and " + handle + " or 0", true},
        {"not_a_number", "'vrstva'", false},
        {"number_and_text", "'" + handle + "x'", false},
        {"stale_handle", stale, false},
        {"no_entity", HandleText(leaf.get()), false},
        {"nil", "nil", false},
        {"script_error", "Neznamy.Objekt.Vrstva", false},
        {"empty", "", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(scene.editor->FindLevel(row.expression), row.found ? level : nullptr);
    }

    // In another element (one of several projects): its Input, and "$USR" stays as written.
    EXPECT_EQ(scene.editor->FindLevelIn(level, "Input"), level);
    // Because the text is not replaced here, the comparison is false and the expression gives 0
    // instead of Input.
    EXPECT_EQ(scene.editor->FindLevelIn(level, "'$USR' == 'Novak' and Input or 0"), nullptr);
    // The replacement ignores case and needs no word boundary, as the b right after $usr shows. A
    // lone $ at the end is kept.
    EXPECT_EQ(editing::ReplaceUserFolder("a$usrb$USR$"), "aNovakbNovak$");
}

// While the editor is active, gs_NotReady blocks both switching to another tool and quitting; the
// other three states allow both.
TEST(TGraphicEditor, StateZeroRefusesTheSwitch)
{
    EditorScene scene;
    scene.editor->Activate();
    for (const auto& [state, canSwitch] : {std::pair{gs_NotReady, false}, std::pair{gs_Pointing, true},
                                           std::pair{gs_Editing, true}, std::pair{gs_SecondPhase, true}})
    {
        SCOPED_TRACE(static_cast<int>(state));
        scene.editor->SetState(state);
        EXPECT_EQ(scene.editor->CanSwitch(), canSwitch);
        EXPECT_EQ(scene.editor->IsPossibleToQuit(), canSwitch);
    }
    // The loop ends in gs_SecondPhase, which permits quitting anyway, so the refusing state is set
    // again before the editor is deactivated.
    scene.editor->SetState(gs_NotReady);
    scene.editor->Deactivate();
    EXPECT_TRUE(scene.editor->IsPossibleToQuit()) << "only while it is active";
}

// Relies on xor being its own inverse: drawing the same figure a second time restores the pixels
// under it. Feedback must therefore be drawn in matching pairs with unchanged geometry, or traces
// stay on the image.
TEST(TGraphicEditor, XorFeedbackDrawnTwiceLeavesTheImage)
{
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    TPolyLineElement* line = scene.AddLine({{15, 15}, {400, 300}, {580, 20}});
    scene.device->Reset();
    const QByteArray blank = scene.ImageHash();
    scene.editor->Activate();
    selector->Pick(line);
    scene.Pump(); // the pick draws the feedback once
    scene.Pump();
    // Clears the messages recorded by the window, not the picture, so the refresh count at the end
    // covers just the two explicit drawings below.
    scene.window->Clear();
    const QByteArray shown = scene.ImageHash();
    EXPECT_NE(shown, blank);
    scene.editor->DrawFeedback();
    EXPECT_EQ(scene.ImageHash(), blank) << "the second drawing erases the first";
    scene.editor->DrawFeedback();
    EXPECT_EQ(scene.ImageHash(), shown);
    EXPECT_EQ(scene.device->GetPen()->mode, graphics::PenMode::pmXor);
    // A clear brush leaves the interior alone, so the outline is the only thing the xor touches.
    EXPECT_EQ(scene.device->GetBrush()->style, graphics::BrushStyle::bsClear);
    scene.Pump();
    const std::vector<int> codes = scene.window->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), tm_RefreshImage), 2) << "each drawing refreshes";
}

TEST(TGraphicEditor, AreaFeedbackInColourZeroIsGrey)
{
    EditorScene scene;
    scene.editor->SetColor(0);
    // An xor with 0 changes no pixel. Area feedback replaces colour 0 by kAreaFeedbackColor, while
    // a colour other than 0, such as 0x00FF00 below, passes through.
    EXPECT_EQ(scene.editor->FeedbackDevice(true)->GetPen()->color, TGraphicEditor::kAreaFeedbackColor);
    EXPECT_EQ(scene.editor->FeedbackDevice(false)->GetPen()->color, 0);
    scene.editor->SetColor(0x00FF00);
    EXPECT_EQ(scene.editor->FeedbackDevice(true, graphics::PenMode::pmNotXor)->GetPen()->color, 0x00FF00);
    // The mode is read from the scene's device, which shows that FeedbackDevice sets up the pen of
    // the device the editor already draws on.
    EXPECT_EQ(scene.device->GetPen()->mode, graphics::PenMode::pmNotXor);
    // At ten model units per pixel, three pixels are 30 units.
    EXPECT_DOUBLE_EQ(scene.editor->PixelsToModel(3), 30);
}

TEST(TGraphicEditor, WhatTheSelectToolPostsReachesTheWindow)
{
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    scene.editor->Activate();
    scene.Pump();
    // Activation posts messages of its own; they are delivered and forgotten first, so what
    // follows comes from the selector.
    scene.window->Clear();
    scene.window->cursors.clear();
    selector->PostMsgToOwners(tm_RefreshImage);
    selector->SetCursorIndex(-1);
    scene.Pump();
    const std::vector<int> codes = scene.window->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), tm_RefreshImage), codes.end());
    // For the cursor index -1 the window receives cursor 0, and exactly once.
    EXPECT_EQ(scene.window->cursors, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(selector->handlers.empty()) << "not handed back to the selector";
}

TEST(TGraphicEditor, FlashCallsRedrawTheFeedback)
{
    EditorScene scene;
    // A new object gives the editor something to draw without a pick.
    scene.editor->SetCanCreateNewObject(true);
    scene.editor->Activate();
    scene.Pump();
    scene.window->cursors.clear();
    const int before = scene.editor->feedbacks;
    scene.editor->FlashBegin();
    EXPECT_EQ(scene.editor->feedbacks, before);
    scene.editor->FlashViewChanged();
    scene.editor->FlashEnd();
    // The count is read after both calls, so the test fixes their sum of two drawings; FlashBegin
    // on its own adds none.
    EXPECT_EQ(scene.editor->feedbacks, before + 2);
    scene.Pump();
    EXPECT_EQ(scene.window->cursors.size(), 2u) << "the cursor index is reset and posted again";
}

TEST(TGraphicEditor, DeactivationLeavesThePick)
{
    EditorScene scene;
    TProbeSelector* selector = scene.GiveSelector();
    TPolyLineElement* line = scene.AddLine({{0, 0}, {10, 10}});
    scene.editor->Activate();
    scene.editor->Deactivate();
    EXPECT_FALSE(scene.editor->GetActive());
    EXPECT_FALSE(selector->GetActive());
    // The pick is made after deactivation, so its message meets an editor that is no longer
    // picking and must leave the line where it is.
    selector->Pick(line);
    scene.Pump();
    EXPECT_GE(scene.level->IndexOf(line), 0) << "a late pick takes nothing";
    EXPECT_EQ(scene.editor->GetEdited(), nullptr);
}

TEST(TGraphicEditor, BackupAndFinder)
{
    EditorScene scene;
    TPolyLineElement* line = scene.AddLine({{0, 0}, {10, 10}});
    // Without an input there is nothing to copy, and the result is null.
    EXPECT_EQ(scene.editor->CreateBackup(), nullptr);
    scene.editor->SetInput(line);
    // The backup is a separate element of the same class and belongs to the caller, who frees it
    // through this pointer.
    kernel::ElementPtr<TElement> backup(scene.editor->CreateBackup());
    ASSERT_NE(backup, nullptr);
    EXPECT_NE(backup.get(), line);
    EXPECT_EQ(backup->ClassName(), "TPolyLineElement");

    TFindRectEntityInQTreeByXY* finder = scene.editor->GetFinder();
    ASSERT_NE(finder, nullptr);
    // The finder is created on the first request and kept among the editor's elements, so callers
    // must not free it.
    EXPECT_EQ(scene.editor->GetFinder(), finder) << "made once";
    EXPECT_GE(scene.editor->IndexOf(finder), 0);
}

TEST(TGraphicEditor, DialogsOpenAtTheCursorInsideTheScreen)
{
    struct Row
    {
        const char* name;
        QPoint cursor;
        QPoint expected;
    };
    const QRect screen(0, 0, 1000, 800);
    const QSize size(300, 200);
    const Row rows[] = {
        {"inside", {100, 100}, {100, 100}},
        {"past_the_right", {900, 100}, {700, 100}},
        {"past_the_bottom", {100, 700}, {100, 600}},
        {"past_both", {999, 799}, {700, 600}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A position moves back just far enough to fit. With a width of 300 the cursor at 900
        // would end at 1200, so the left edge becomes 1000 - 300 = 700; likewise 700 + 200 passes
        // 800 and the top becomes 600.
        EXPECT_EQ(editing::DialogPosition(row.cursor, size, screen), row.expected);
    }
    // The limits follow the rectangle's own origin. This screen spans 400 to 1400, and 500 + 300 =
    // 800 lies within it, so nothing moves.
    EXPECT_EQ(editing::DialogPosition({500, 10}, {300, 200}, QRect(400, 0, 1000, 800)), QPoint(500, 10))
        << "a second screen to the right";
    // Fitting the right edge would give 1000 - 2000 = -1000. The left edge of the screen takes
    // precedence, so the start of the dialog stays visible.
    EXPECT_EQ(editing::DialogPosition({50, 50}, {2000, 100}, screen), QPoint(0, 50)) << "larger than the screen";

    testsupport::ScopedQtApplication application;
    auto dialog = kernel::MakeElement<TMevraDialog>();
    dialog->SetWidth(200);
    dialog->SetHeight(100);
    QScreen* offscreen = QGuiApplication::primaryScreen();
    ASSERT_NE(offscreen, nullptr);
    const QRect available = offscreen->availableGeometry();
    // Ten pixels from the far corner is too little room for a 200 by 100 dialog, so both
    // coordinates have to be corrected.
    QCursor::setPos(available.right() - 10, available.bottom() - 10);
    editing::PlaceDialogAtCursor(*dialog);
    // The position is read back because the platform need not put the cursor exactly where it was
    // asked to.
    const QPoint cursor = QCursor::pos();
    // The dialog's whole frame, title bar included, stays on the screen: its position is its frame's.
    const QSize frame = shell::ExpectedFrame(*dialog->GetForm()).size();
    EXPECT_GT(frame.height(), dialog->GetHeight());
    const QPoint expected = editing::DialogPosition(cursor, frame, available);
    EXPECT_EQ(dialog->GetLeft(), expected.x());
    EXPECT_EQ(dialog->GetTop(), expected.y());
    // QRect::right() is left + width - 1, the last pixel inside, so the exclusive edge is one
    // more. The same holds for bottom().
    EXPECT_LE(dialog->GetLeft() + frame.width(), available.right() + 1);
    EXPECT_LE(dialog->GetTop() + frame.height(), available.bottom() + 1);
}

} // namespace editing_tests
