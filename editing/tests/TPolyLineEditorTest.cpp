/*
 * Drives the polyline and shape editors with synthetic mouse, key, digitizer and dialog input,
 * then checks vertices, stored lines, messages sent and pixels drawn. PointListScene builds an
 * editor with its store tool and activates it; its gesture helpers hand messages straight to the
 * editor and then pump the queue, so a test can read the effect as soon as a helper returns.
 * Gestures are given in pixels and results compared in model coordinates. PickedScene builds on it
 * for a line that already exists. The table tests make a new scene for each case, so no editor
 * state carries over.
 */
#include "editing/TPolyLineEditor.h"

#include "EditorScene.h"

#include "editing/TLineDialog.h"
#include "editing/ViewMapping.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TIntegerListElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

// Modifier bits that the cases combine with |: kCtrl | kShift is 5, kCtrl | kAlt is 6.
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 2;
constexpr std::uint8_t kCtrl = 4;

/** A line dialog that answers a fixed result without a window and records what the editor set on it. */
class TAnsweringLineDialog : public TSimpleLineDialog
{
public:
    QUORDA_ELEMENT_CLASS(TAnsweringLineDialog)

    void DoIt() override
    {
        ++runs;
        // Caption and input are taken at the moment the editor runs the dialog, because the tests
        // look at them only after the answer has been acted on.
        caption = GetCaption();
        input = GetInput();
        // A dialog told not to show its form answers 1, the commit result, whatever answer holds.
        SetResult(GetDontShowForm() ? 1 : answer);
    }

    // The codes are those tabled in DialogResultsDriveTheEditor, where 1 commits.
    std::int32_t answer = 1;
    int runs = 0;
    std::string caption;
    // Good for comparing addresses only: once the dialog has answered, the editor may hold another
    // list or none.
    TElement* input = nullptr;
};

QUORDA_DEFINE_ELEMENT_CLASS(TAnsweringLineDialog, TSimpleLineDialog);

/** A polyline editor in the recording window of the editor scene (10 m a pixel), drawing new lines. */
template <class Editor = TPolyLineEditor> class PointListScene
{
public:
    // Device, creation switch and store tool are all set before Activate, so the editor starts
    // ready to draw and able to store. The store tool writes into the scene's own level, which is
    // where Stored looks.
    PointListScene()
    {
        editor = kernel::NewElement<Editor>();
        scene.window->AddTool(editor);
        editor->SetDevice(scene.device);
        editor->SetCanCreateNewObject(true);
        store = kernel::NewElement<TProbeStoreTool>();
        store->level = scene.level;
        editor->SetStoreTool(store);
        editor->Activate();
    }

    // Delivers what is still queued while the window, the editor and the Qt application exist; the
    // members are destroyed only after this body.
    ~PointListScene() { scene.Pump(); }

    static std::pair<double, double> At(int px, int py, const TDevice* device)
    {
        const TDoubleCoord point = editing::ModelPointOfPixel(device, px, py);
        return {point.X, point.Y};
    }
    std::pair<double, double> At(int px, int py) const { return At(px, py, scene.device); }

    // Calls the handler directly instead of posting, frees the message, then pumps so that
    // whatever the handler posted has also arrived. Takes over msg; the caller must not use it
    // afterwards.
    bool Deliver(TMevraMessage* msg)
    {
        bool handled = false;
        editor->HandleMessage(msg, handled);
        kernel::Free(msg);
        scene.Pump();
        return handled;
    }
    void Mouse(int code, int x, int y, std::uint8_t button = 0)
    {
        Deliver(kernel::NewElement<TMevraMouseEvent>(code, scene.window, editor, 0, button, x, y, 1));
    }
    // The pointer is moved to the pixel before the press, so the editor has seen the position when
    // the button goes down. The same button goes down and up.
    void Click(int x, int y, std::uint8_t button = 0)
    {
        Mouse(tm_MouseMove, x, y);
        Mouse(tm_MouseDown, x, y, button);
        Mouse(tm_MouseUp, x, y, button);
    }
    /// Press at the first pixel, the window's drag start, drag steps through the others, drop at the last.
    void Drag(std::vector<std::pair<int, int>> path)
    {
        // The path must not be empty, since its first pixel is read for the move, the press and
        // the drag start. With {40,30}, {20,20}, {11,11} the press is at (40,30), the drag steps
        // are at (20,20) and (11,11), and the drop, drag end and release are all at (11,11).
        Mouse(tm_MouseMove, path.front().first, path.front().second);
        Mouse(tm_MouseDown, path.front().first, path.front().second);
        Mouse(tm_StartDrag, path.front().first, path.front().second);
        for (std::size_t i = 1; i < path.size(); ++i)
            Mouse(tm_DragOver, path[i].first, path[i].second);
        Mouse(tm_DragDrop, path.back().first, path.back().second);
        Mouse(tm_EndDrag, path.back().first, path.back().second);
        Mouse(tm_MouseUp, path.back().first, path.back().second);
    }
    void Key(std::uint16_t key, std::uint8_t shift = 0)
    {
        Deliver(kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, scene.window, editor, shift, key));
    }
    void Digitizer(int kind, int px, int py)
    {
        // Unlike a mouse event, the digitizer event carries model coordinates, so the pixel is
        // converted here first.
        const auto [x, y] = At(px, py);
        Deliver(kernel::NewElement<TMevraExternalDeviceEvent>(tm_ExternalDevice, scene.window, editor, kind, x, y));
    }

    // Gives an empty list both when the editor holds no point list and when it holds one without
    // vertices. A test that must tell the two apart has to ask GetPointList itself.
    Points Vertices() const
    {
        Points points;
        if (const TPolyElement* list = editor->GetPointList())
            for (int i = 0; i < list->GetCoordsCount(); ++i)
                points.emplace_back(list->GetX(i), list->GetY(i));
        return points;
    }
    // Expected pixels take the same conversion as At, so they can be compared with the editor's
    // vertices by plain equality, without a tolerance.
    Points Pixels(const std::vector<std::pair<int, int>>& pixels) const
    {
        Points points;
        for (auto [x, y] : pixels)
            points.push_back(At(x, y));
        return points;
    }
    /// The vertices of the line the store tool put into the level last.
    Points Stored() const
    {
        Points points;
        // An empty level gives an empty result, which is how a case expects that nothing was
        // stored. The check also keeps the index below from becoming -1.
        if (scene.level->ElementsCount() == 0)
            return points;
        auto* line = dynamic_cast<TPolyElement*>(scene.level->Get(scene.level->ElementsCount() - 1));
        // If the last element is not a polyline the cast gives null and the loop ends at once,
        // leaving the result empty.
        for (int i = 0; line && i < line->GetCoordsCount(); ++i)
            points.emplace_back(line->GetX(i), line->GetY(i));
        return points;
    }
    // Looks through all codes recorded since the main tool was last cleared, so a test clears it
    // just before the action it is about.
    bool MainToolGot(int code)
    {
        const std::vector<int> codes = scene.mainTool->Codes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    // Declared before scene because members are built in this order and destroyed in reverse: the
    // Qt application must exist before the window and outlive it.
    testsupport::ScopedQtApplication application;
    EditorScene scene;
    Editor* editor = nullptr;
    TProbeStoreTool* store = nullptr;
};

using Pixels = std::vector<std::pair<int, int>>;

/// One recorded gesture: 'c' click (a, b), 'd' drag along the path, 'k' key a with shift b, 'x' digitizer kind a at
/// (b, c).
struct Step
{
    char kind;
    int a = 0;
    int b = 0;
    int c = 0;
    // Read for 'd' steps alone. As the last field it is reached by filling a, b and c with zeros,
    // and a 'd' step must give at least one pixel.
    Pixels path = {};
};

struct SequenceCase
{
    const char* name;
    std::vector<Step> steps;
    // The expected result in pixels, in list order; empty stands for no line or a line without
    // vertices.
    Pixels vertices;
};

} // namespace

TEST(TPolyLineEditor, RecordedSequencesYieldTheirVertexLists)
{
    // A click that hits an end vertex adds nothing but chooses where the next vertices go. After
    // (10,10), (30,10) a click on (10,10) selects the front, so (10,30) is put before it: (10,30),
    // (10,10), (30,10). Backspace follows the same choice and drops from the chosen end. In the
    // segment drag, (30,10) lies inside the segment from (10,10) to (50,10); three drag steps
    // still give one new vertex, which ends at (30,3). For digitizer kinds 2 and 3 the position is
    // just filler.
    const SequenceCase cases[] = {
        {"clicks append at the end", {{'c', 10, 10}, {'c', 30, 10}, {'c', 30, 30}}, {{10, 10}, {30, 10}, {30, 30}}},
        {"a click on vertex 0 makes new vertices go first",
         {{'c', 10, 10}, {'c', 30, 10}, {'c', 10, 10}, {'c', 10, 30}},
         {{10, 30}, {10, 10}, {30, 10}}},
        {"a click on the last vertex turns back to the end",
         {{'c', 10, 10}, {'c', 30, 10}, {'c', 10, 10}, {'c', 30, 10}, {'c', 50, 10}},
         {{10, 10}, {30, 10}, {50, 10}}},
        {"a segment drag inserts exactly one vertex",
         {{'c', 10, 10}, {'c', 50, 10}, {'d', 0, 0, 0, {{30, 10}, {30, 8}, {30, 5}, {30, 3}}}},
         {{10, 10}, {30, 3}, {50, 10}}},
        {"a vertex drag moves it",
         {{'c', 10, 10}, {'c', 50, 10}, {'d', 0, 0, 0, {{10, 10}, {12, 20}, {15, 30}}}},
         {{15, 30}, {50, 10}}},
        {"backspace drops the last vertex",
         {{'c', 10, 10}, {'c', 30, 10}, {'c', 30, 30}, {'k', 8}},
         {{10, 10}, {30, 10}}},
        {"backspace after vertex 0 was clicked drops vertex 0",
         {{'c', 10, 10}, {'c', 30, 10}, {'c', 30, 30}, {'c', 10, 10}, {'k', 8}},
         {{30, 10}, {30, 30}}},
        {"backspace keeps a single vertex", {{'c', 10, 10}, {'k', 8}}, {{10, 10}}},
        {"delete drops the current vertex",
         {{'c', 10, 10}, {'c', 30, 10}, {'c', 30, 30}, {'c', 30, 10}, {'k', 46}},
         {{10, 10}, {30, 30}}},
        {"ctrl+delete starts anew", {{'c', 10, 10}, {'c', 30, 10}, {'k', 46, kCtrl}}, {}},
        {"digitizer points, a deleted point and a new line",
         {{'x', 1, 10, 10}, {'x', 1, 20, 10}, {'x', 1, 20, 20}, {'x', 2, 0, 0}},
         {{10, 10}, {20, 10}}},
        {"digitizer kind 3 drops the line", {{'x', 1, 10, 10}, {'x', 1, 20, 10}, {'x', 3, 0, 0}}, {}},
        {"other digitizer kinds do nothing", {{'x', 1, 10, 10}, {'x', 7, 20, 10}}, {{10, 10}}},
    };
    for (const SequenceCase& sequence : cases)
    {
        SCOPED_TRACE(sequence.name);
        PointListScene<> scene;
        for (const Step& step : sequence.steps)
            switch (step.kind)
            {
            case 'c':
                scene.Click(step.a, step.b);
                break;
            case 'd':
                scene.Drag(step.path);
                break;
            case 'k':
                scene.Key(static_cast<std::uint16_t>(step.a), static_cast<std::uint8_t>(step.b));
                break;
            case 'x':
                scene.Digitizer(step.a, step.b, step.c);
                break;
            }
        EXPECT_EQ(scene.Vertices(), scene.Pixels(sequence.vertices));
    }
}

TEST(TPolyLineEditor, DroppingAnEndOnTheOtherEndClosesTheLineExactly)
{
    PointListScene<> scene;
    scene.Click(10, 10);
    scene.Click(40, 10);
    scene.Click(40, 30);
    // The drop is one pixel right of and below the first vertex, so equal coordinates can only
    // come from the editor taking over the other end, not from the pixel itself.
    scene.Drag({{40, 30}, {20, 20}, {11, 11}});
    const Points vertices = scene.Vertices();
    // Closing moves the dragged end and adds no vertex; the count stays at three.
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices.back(), vertices.front()) << "the dropped end takes the other end's coordinates";

    // Away from the other end the drop leaves the vertex where it was dragged.
    PointListScene<> open;
    open.Click(10, 10);
    open.Click(40, 10);
    open.Click(40, 30);
    // The drop at (25,25) is 15 pixels away from (10,10) in both directions, too far to close.
    open.Drag({{40, 30}, {25, 25}});
    EXPECT_EQ(open.Vertices().back(), open.At(25, 25));
    EXPECT_FALSE(open.editor->GetClosing());
}

TEST(TPolyLineEditor, CtrlEnterCommitsClosedOrReversedWithShiftOrAlt)
{
    struct Case
    {
        const char* name;
        std::uint8_t shift;
        // Empty means that the key must store nothing, and then no model change may be announced
        // either.
        Pixels stored;
    };
    // All cases start from the same three clicks. Closing appends the first vertex again, giving
    // four; reversing keeps three and turns their order round.
    const Case cases[] = {
        {"ctrl+enter", kCtrl, {{10, 10}, {30, 10}, {30, 30}}},
        {"with shift: closed", kCtrl | kShift, {{10, 10}, {30, 10}, {30, 30}, {10, 10}}},
        {"with alt: reversed", kCtrl | kAlt, {{30, 30}, {30, 10}, {10, 10}}},
        {"enter alone does nothing", 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointListScene<> scene;
        scene.Click(10, 10);
        scene.Click(30, 10);
        scene.Click(30, 30);
        // Drops the messages caused by the clicks, so that a tm_ModelChanged found below comes
        // from the key.
        scene.scene.mainTool->Clear();
        // Key 13 is Enter.
        scene.Key(13, c.shift);
        EXPECT_EQ(scene.Stored(), scene.Pixels(c.stored));
        EXPECT_EQ(scene.MainToolGot(tm_ModelChanged), !c.stored.empty());
        if (!c.stored.empty())
        {
            EXPECT_EQ(scene.editor->GetPointList()->GetCoordsCount(), 0) << "a new line is begun";
        }
    }
}

TEST(TPolyLineEditor, SpaceAndShiftToggleTheSnapSwitches)
{
    PointListScene<> scene;
    auto* snap = kernel::NewElement<TPointLineSnapTool>();
    scene.editor->SetSnapTool(snap);
    // The two switches start out different, so a key that toggled the wrong one would show. Key 16
    // (Shift) turns the body switch on, key 32 (Space) turns line snapping off, and pressing both
    // again brings back the starting state.
    snap->SetSnapToLine(true);
    snap->SetSnapToLineBody(false);
    scene.Key(16);
    EXPECT_TRUE(snap->GetSnapToLineBody());
    scene.Key(32);
    EXPECT_FALSE(snap->GetSnapToLine());
    scene.Key(32);
    scene.Key(16);
    EXPECT_TRUE(snap->GetSnapToLine());
    EXPECT_FALSE(snap->GetSnapToLineBody());
    EXPECT_EQ(scene.editor->GetTools()->IndexOf(snap) >= 0, true) << "the snap tool is one of the editor's tools";
}

TEST(TPolyLineEditor, AClickNearALineSnapsOntoIt)
{
    PointListScene<> scene;
    // A vertical line at x = 100 from y = 100 to y = 300. The click falls between its ends, so the
    // nearest point is a foot inside the segment and not an end vertex.
    TPolyLineElement* line = scene.scene.AddLine({{100, 100}, {100, 300}});
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetNextRectEntity(line);
    auto* snap = kernel::NewElement<TPointLineSnapTool>();
    scene.editor->SetSnapTool(snap);
    snap->SetSnapToLine(true);
    snap->SetSnapToLineBody(true);
    // The click is 10 m, or one pixel, off the line, which is within this distance.
    snap->SetSnapDistance(25);
    snap->SetFrameQT(tree.get());
    const auto [x, y] = scene.At(11, 20); // 10 m off the line x = 100
    // Checks the scale of the scene first: if pixel 11 were not x = 110, the snap result below
    // would prove nothing.
    ASSERT_NEAR(x, 110, 1e-9);
    scene.Click(11, 20);
    ASSERT_EQ(scene.Vertices().size(), 1u);
    EXPECT_DOUBLE_EQ(scene.Vertices()[0].first, 100) << "the foot on the line";
    // The foot of a vertical line keeps the clicked y; only x moves, from 110 to 100.
    EXPECT_DOUBLE_EQ(scene.Vertices()[0].second, y);
}

TEST(TPolyLineEditor, CommitOfAOneVertexNewLineStoresNothingButRestarts)
{
    PointListScene<> scene;
    scene.Click(10, 10);
    scene.scene.mainTool->Clear();
    // A single vertex is no line, so the commit must skip the store tool and the change message,
    // yet still leave a new empty point list ready for drawing.
    scene.editor->Commit();
    EXPECT_EQ(scene.store->runs, 0);
    EXPECT_FALSE(scene.MainToolGot(tm_ModelChanged));
    ASSERT_NE(scene.editor->GetPointList(), nullptr);
    EXPECT_EQ(scene.editor->GetPointList()->GetCoordsCount(), 0);
    EXPECT_EQ(scene.scene.level->ElementsCount(), 0);
}

namespace {

/// A scene whose editor picks `line` through a selector and may not create new lines.
struct PickedScene
{
    PickedScene()
    {
        // The base scene has already activated the editor for drawing. Here creation is switched
        // off and the selector set before it is activated again, and the pick comes last, when the
        // editor is ready to receive it. The pump then delivers what the pick has posted.
        scene.editor->SetCanCreateNewObject(false);
        line = scene.scene.AddLine({{100, 100}, {300, 100}, {300, 300}});
        selector = kernel::NewElement<TProbeSelector>();
        scene.editor->SetSelectTool(selector);
        scene.editor->Activate();
        selector->Pick(line);
        scene.scene.Pump();
    }

    PointListScene<> scene;
    TPolyLineElement* line = nullptr;
    TProbeSelector* selector = nullptr;
};

} // namespace

TEST(TPolyLineEditor, TheCloseQueryAnswers)
{
    const Points original{{100, 100}, {300, 100}, {300, 300}};
    struct Case
    {
        const char* name;
        platform::Answer answer;
        // Whether the editor lets go of the line, which goes together with the line being back in
        // the level.
        bool closes;
        bool keepsChange;
    };
    // The cases differ in two independent results. Only Storno keeps the editor holding the line,
    // which is then still absent from the level, with its fourth vertex in place. Ne puts back the
    // three original vertices before storing.
    const Case cases[] = {
        {"Ano commits the change", platform::Answer::Yes, true, true},
        {"Ne restores the picked line and commits it", platform::Answer::No, true, false},
        {"Storno goes on editing", platform::Answer::Cancel, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PickedScene picked;
        PointListScene<>& scene = picked.scene;
        // The editor works on the picked element itself and not on a copy, so the tests can read
        // changes straight from picked.line.
        ASSERT_EQ(scene.editor->GetPointList(), picked.line);
        scene.Click(40, 5); // appended at the end
        ASSERT_TRUE(scene.editor->GetModified());
        // The answer has to be in place before the key, because Esc (27) raises the question while
        // it is being handled.
        scene.scene.notifier->ScriptAnswer(c.answer);
        scene.Key(27);
        // A count above zero would mean that the editor asked more often than the one scripted
        // answer covers.
        EXPECT_EQ(scene.scene.notifier->UnscriptedQuestions(), 0);
        EXPECT_EQ(scene.editor->GetPointList() == nullptr, c.closes);
        EXPECT_EQ(scene.scene.level->IndexOf(picked.line) >= 0, c.closes) << "stored back";
        EXPECT_EQ(VerticesOf(*picked.line).size(), c.keepsChange ? 4u : 3u);
        if (!c.keepsChange)
        {
            EXPECT_EQ(VerticesOf(*picked.line), original);
        }
    }
}

TEST(TPolyLineEditor, APickedLineCutToOneVertexComesBackWhole)
{
    PickedScene picked;
    PointListScene<>& scene = picked.scene;
    // The calls take the line from three vertices to two to one; the third finds a single vertex
    // and changes nothing.
    scene.editor->DeleteCurrentVertex();
    scene.editor->DeleteCurrentVertex();
    scene.editor->DeleteCurrentVertex(); // the last one stays
    ASSERT_EQ(picked.line->GetCoordsCount(), 1);
    scene.editor->Commit();
    // One vertex cannot be stored as a line. A new line would be dropped at this point, but a
    // picked one existed before, so the commit gives it back its original vertices and its place
    // in the level.
    EXPECT_EQ(VerticesOf(*picked.line), (Points{{100, 100}, {300, 100}, {300, 300}}));
    EXPECT_GE(scene.scene.level->IndexOf(picked.line), 0);
}

TEST(TPolyLineEditor, RevertUndoesAReversalWithTheAreasOrientationBits)
{
    PickedScene picked;
    PointListScene<>& scene = picked.scene;
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    scene.scene.model->AddElement(area);
    area->AddPolyLine(picked.line, true);
    // Runs from the last vertex of the picked line back to its first, which makes the area's
    // boundary a closed triangle.
    TPolyLineElement* closing = NewChain<TPolyLineElement>({{300, 300}, {100, 100}});
    area->AddPolyLine(closing, true);
    const int index = area->IndexOf(picked.line);
    ASSERT_GE(index, 0);
    // The flag has to start as true, or the flip checked after the reversal would show nothing.
    ASSERT_TRUE(area->GetOrigin(index));

    // Turning the line round also turns its flag in the area, so that the boundary still runs the
    // same way. Revert must undo both: vertices restored without the flag would leave the area
    // with a wrongly directed edge.
    scene.editor->ReverseDirection();
    EXPECT_EQ(VerticesOf(*picked.line), (Points{{300, 300}, {300, 100}, {100, 100}}));
    EXPECT_FALSE(area->GetOrigin(index));
    EXPECT_TRUE(scene.editor->GetDirectionSwapped());
    scene.editor->Revert();
    EXPECT_EQ(VerticesOf(*picked.line), (Points{{100, 100}, {300, 100}, {300, 300}}));
    EXPECT_TRUE(area->GetOrigin(index));
    EXPECT_FALSE(scene.editor->GetModified());
}

TEST(TPolyLineEditor, AreasOwningACommittedLineFitTheirExtentAgain)
{
    PickedScene picked;
    PointListScene<>& scene = picked.scene;
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    scene.scene.model->AddElement(area);
    area->AddPolyLine(picked.line, true);
    area->AddPolyLine(NewChain<TPolyLineElement>({{300, 300}, {100, 100}}), true);
    area->RecalculateRect();
    ASSERT_DOUBLE_EQ(area->GetMaxX(), 300);
    // Writes to the line directly, past the editor, so the modified flag is set by hand on the
    // next line. Vertex 1 goes from x = 300 to x = 500, and the area's extent has to follow.
    picked.line->SetX(1, 500); // the corner moved out
    scene.editor->SetModified(true);
    scene.editor->Commit();
    EXPECT_DOUBLE_EQ(area->GetMaxX(), 500);
    // The area's reference point must lie inside the changed outline, not just inside the new
    // extent.
    EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
}

TEST(TPolyLineEditor, DialogResultsDriveTheEditor)
{
    struct Case
    {
        std::int32_t result;
        const char* name;
        std::size_t vertices; ///< of the point list afterwards (0: none held or a new empty one)
        bool stored;
    };
    // The right click that opens the dialog adds no vertex, as "go on" with its three shows. From
    // there deleting gives two, closing repeats the first vertex and gives four, and copying or
    // reversing keeps three. The storing cases and the dropped line leave nothing in the point
    // list.
    const Case cases[] = {
        {1, "commit", 0, true},
        {3, "drop the line", 0, false},
        {4, "delete the point", 2, false},
        {5, "close", 4, false},
        {6, "go on", 3, false},
        {7, "copy", 3, false},
        {9, "reverse", 3, false},
        {2, "Storno asks and commits unmodified", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointListScene<> scene;
        auto* dialog = kernel::NewElement<TAnsweringLineDialog>();
        dialog->answer = c.result;
        scene.editor->SetDialog(dialog);
        scene.Click(10, 10);
        scene.Click(30, 10);
        scene.Click(30, 30);
        // Used below for comparing addresses only, since the editor may have replaced or released
        // this list by then.
        TPolyElement* before = scene.editor->GetPointList();
        // Result 2 is tried on a line marked as unmodified, which is still expected to end up in
        // the level.
        if (c.result == 2)
            scene.editor->SetModified(false);
        scene.Click(50, 30, 1);
        EXPECT_EQ(dialog->runs, 1);
        EXPECT_EQ(dialog->caption, "Nová linie");
        EXPECT_EQ(dialog->input, before);
        EXPECT_EQ(scene.scene.level->ElementsCount() == 1, c.stored);
        const TPolyElement* list = scene.editor->GetPointList();
        EXPECT_EQ(list ? static_cast<std::size_t>(list->GetCoordsCount()) : 0u, c.vertices);
        if (c.result == 7)
        {
            EXPECT_NE(list, before) << "a copy replaces the point list";
        }
        if (c.result == 9)
        {
            // The vertex clicked last, at (30,30), comes first after the reversal.
            EXPECT_EQ(scene.Vertices().front(), scene.At(30, 30));
        }
    }
}

TEST(TPolyLineEditor, TheStatusTellsTheLengthAndTheLastSegment)
{
    PointListScene<> scene;
    scene.Click(10, 10);
    scene.Click(40, 10);
    scene.Click(40, 30);
    const auto& records = scene.scene.window->Records();
    // The status may be sent repeatedly while drawing; the loop keeps the latest text, the one for
    // the finished line.
    std::string last;
    for (const auto& record : records)
        if (record.code == tm_LengthText)
            last = record.text;
    // 30 pixels across are 300 m and 20 pixels down are 200 m, so the total is 500 and the last
    // segment 200.
    EXPECT_EQ(last, "500:200");
    EXPECT_DOUBLE_EQ(scene.editor->GetLength(), 500);
}

TEST(TShapeEditor, LengthAndArea)
{
    PointListScene<TShapeEditor> scene;
    scene.Click(10, 10);
    scene.Click(30, 10);
    EXPECT_DOUBLE_EQ(scene.editor->GetArea(), 0) << "two vertices have no area";
    scene.Click(30, 30);
    scene.Click(10, 30);
    EXPECT_DOUBLE_EQ(scene.editor->GetArea(), 200.0 * 200.0);
    // Three sides of 200 m: the side from the last vertex back to the first counts for the area
    // but not for the length.
    EXPECT_DOUBLE_EQ(scene.editor->GetLength(), 600);
    for (const auto& record : scene.scene.window->Records())
        EXPECT_NE(record.code, tm_LengthText) << "the shape editor shows no length status";

    // Three vertices in one row: enough points for a shape, but they enclose nothing.
    PointListScene<TShapeEditor> degenerate;
    degenerate.Click(10, 10);
    degenerate.Click(30, 10);
    degenerate.Click(50, 10);
    EXPECT_DOUBLE_EQ(degenerate.editor->GetArea(), 0);
}

TEST(TShapeEditor, FeedbackDrawnTwiceLeavesTheImage)
{
    PointListScene<TShapeEditor> scene;
    scene.Click(10, 10);
    scene.Click(30, 10);
    scene.Click(30, 30);
    TShapeEditor* editor = scene.editor;
    // Feedback is already on the image after the clicks, so this first call takes it off, the
    // second draws it and the third removes it again.
    editor->DrawFeedback();
    const QByteArray without = scene.scene.ImageHash();
    editor->DrawFeedback();
    EXPECT_NE(scene.scene.ImageHash(), without) << "the feedback shows";
    editor->DrawFeedback();
    EXPECT_EQ(scene.scene.ImageHash(), without);
}

TEST(TPolyLineEditor, PublishedPropertiesAndCursors)
{
    PointListScene<> scene;
    for (const char* name :
         {"SnapTool", "AllowDeleteTool", "AllowChangeGeometryTool", "AllowSwapDirection", "DoSwapDirection", "Length"})
        EXPECT_GE(GetPropIndex(scene.editor, name), 0) << name;
    EXPECT_EQ(scene.editor->GetColor(), TPolyElementEditor::kDefaultColor);
    EXPECT_EQ(scene.editor->GetState(), gs_Editing);
    scene.Click(10, 10);
    scene.Click(30, 10);
    // Writing True to this property acts as a command: the line is reversed at once.
    ASSERT_TRUE(SetPropStringByName(scene.editor, "DoSwapDirection", "True"));
    EXPECT_EQ(scene.Vertices(), scene.Pixels({{30, 10}, {10, 10}}));
    // Over a vertex, over a segment, over nothing.
    scene.scene.window->cursors.clear();
    scene.Mouse(tm_MouseMove, 10, 10);
    scene.Mouse(tm_MouseMove, 20, 10);
    // This position is 20 pixels below the only segment, so the cursor must fall back to index 0.
    scene.Mouse(tm_MouseMove, 20, 30);
    const TIntegerListElement* list = scene.editor->GetCursorList();
    ASSERT_EQ(list->ElementsCount(), 4);
    EXPECT_EQ(scene.editor->GetCursorIndex(), 0);
}

} // namespace editing_tests

namespace editing_tests {

TEST(TPolyLineEditor, FeedbackOfDenseVerticesDrawnTwiceLeavesTheImage)
{
    PointListScene<> scene;
    // The points go straight into the list, so the editor has drawn nothing for them yet. Four of
    // them are one pixel apart, then comes a gap of 17 pixels and another close pair, which gives
    // both crowded and free vertex marks.
    for (int x : {10, 11, 12, 13, 30, 31})
        scene.editor->GetPointList()->AddXY(scene.At(x, 20).first, scene.At(x, 20).second);
    const QByteArray before = scene.scene.ImageHash();
    scene.editor->DrawFeedback();
    EXPECT_NE(scene.scene.ImageHash(), before);
    scene.editor->DrawFeedback();
    EXPECT_EQ(scene.scene.ImageHash(), before) << "the erase leaves out the same marks as the drawing";
}

} // namespace editing_tests

namespace editing_tests {

namespace {

/** A store tool whose storing makes the window redraw, as the shipped root's store script does. */
class TRedrawingStoreTool : public TProbeStoreTool
{
public:
    QUORDA_ELEMENT_CLASS(TRedrawingStoreTool)

    void DoIt() override
    {
        // The line is stored first and the redraw posted after it, so the redraw request reaches
        // the editor in the middle of its commit.
        TProbeStoreTool::DoIt();
        if (editor)
            kernel::NewElement<TMevraMessage>(tm_ReView, this, editor, nullptr, false)->Post();
    }

    // Receives the redraw message; while it is null the tool only stores.
    TElement* editor = nullptr;
};

QUORDA_DEFINE_ELEMENT_CLASS(TRedrawingStoreTool, TProbeStoreTool);

} // namespace

TEST(TPolyLineEditor, ACommitLeavesNoFeedbackOfTheStoredLine)
{
    PointListScene<> scene;
    auto* store = kernel::NewElement<TRedrawingStoreTool>();
    store->level = scene.scene.level;
    store->editor = scene.editor;
    scene.editor->SetStoreTool(store);
    // Taken before the first click, as the image to which the commit has to return.
    const QByteArray blank = scene.scene.ImageHash();
    scene.Click(10, 10);
    scene.Click(30, 10);
    scene.Click(30, 30);
    // Makes sure that feedback was visible at all; otherwise the final comparison would hold
    // without any erasing.
    ASSERT_NE(scene.scene.ImageHash(), blank);
    scene.Key(13, kCtrl);
    ASSERT_EQ(scene.scene.level->ElementsCount(), 1);
    EXPECT_EQ(scene.scene.ImageHash(), blank) << "the redraw during the store did not draw the old line again";
}

} // namespace editing_tests
