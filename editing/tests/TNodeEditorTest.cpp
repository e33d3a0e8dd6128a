/*
 * Checks the node editor, which moves the nodes where lines of two levels meet, moves, inserts and
 * deletes inner vertices, and selects by click or band. NodeScene builds a small network and turns
 * pixel positions into messages; the tests then compare the vertices, the selection, what the
 * mouse hits and the number of model changes. Activation builds the editor's node and line trees,
 * so levels, map and permission are set before it. A move takes two presses: a click picks the
 * item up (gs_SecondPhase), the next press drops it.
 */
#include "editing/TNodeEditor.h"

#include "EditorScene.h"

#include "editing/ViewMapping.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TOwnerEntity.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editing_tests {

namespace {

// kShift and kRight have the same value but go to different parameters: Click(5, 35, kRight)
// passes a button, Click(30, 20, 0, kShift) a key state. Leaving out the 0 would turn a
// Shift+click into a right click.
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kCtrl = 4;
constexpr std::uint8_t kRight = 1;

/** A permission that refuses the lines it lists. */
class TRefusingTool : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TRefusingTool)

    void DoIt() override { SetResult(std::find(refused.begin(), refused.end(), GetInput()) == refused.end()); }

    // Compared by address. The result is true for a line that is not listed, so an empty list
    // permits every line.
    std::vector<const TElement*> refused;
};

QUORDA_DEFINE_ELEMENT_CLASS(TRefusingTool, TBooleanTool);

/**
 * A node editor in the recording window of the editor scene (10 m a pixel). Positions are given in pixels: P(x, y)
 * is the model point of that pixel, so a line drawn through P points is hit exactly at those pixels.
 *
 * The network: the line `bent` from P(10, 20) over its inner vertex P(20, 10) to the node P(30, 20); the straight
 * `east` from the node to P(50, 20); and `south`, from the node to P(30, 35), in a second level.
 */
class NodeScene
{
public:
    NodeScene()
    {
        second = kernel::NewElement<TPolyLineCollection>();
        scene.model->AddElement(second);
        // The three lines are tied together by nothing but the equal coordinates P(30, 20); from
        // these the editor makes one node with three branches.
        bent = scene.AddLine({P(10, 20), P(20, 10), P(30, 20)});
        east = scene.AddLine({P(30, 20), P(50, 20)});
        south = NewChain<TPolyLineElement>({P(30, 20), P(30, 35)});
        second->AddAndUpdateRect(south);
        editor = kernel::NewElement<TNodeEditor>();
        scene.window->AddTool(editor);
        editor->SetDevice(scene.device);
        editor->SetLevelName(std::to_string(kernel::HandleOf(scene.level)));
        editor->SetLevel1Name(std::to_string(kernel::HandleOf(second)));
        editor->SetPixelTolerance(1);
    }

    ~NodeScene() { scene.Pump(); }

    std::pair<double, double> P(int px, int py) const { return scene.P(px, py); }

    void Mouse(int code, int x, int y, std::uint8_t button = 0, std::uint8_t shift = 0)
    {
        scene.MouseTo(*editor, code, x, y, button, shift);
    }
    void Click(int x, int y, std::uint8_t button = 0, std::uint8_t shift = 0)
    {
        scene.ClickTo(*editor, x, y, button, shift);
    }
    /// Picks up what lies at the first pixel, moves to the second and drops there with the button.
    void MoveItem(int x1, int y1, int x2, int y2, std::uint8_t button = 0)
    {
        // The click picks the item up. The press after the move is the drop: the default button
        // completes it, kRight gives it up and leaves the lines as they were.
        Click(x1, y1);
        Mouse(tm_MouseMove, x2, y2);
        Mouse(tm_MouseDown, x2, y2, button);
        Mouse(tm_MouseUp, x2, y2, button);
    }
    void Band(int x1, int y1, int x2, int y2)
    {
        // The drag messages lie between the press and the release. The closing tm_MouseUp belongs
        // to the sequence, because the editor must not take it for a click on what lies there.
        Mouse(tm_MouseMove, x1, y1);
        Mouse(tm_MouseDown, x1, y1);
        Mouse(tm_StartDrag, x1, y1);
        Mouse(tm_DragOver, x2, y2);
        Mouse(tm_DragDrop, x2, y2);
        Mouse(tm_EndDrag, x2, y2);
        Mouse(tm_MouseUp, x2, y2);
    }
    void Key(std::uint16_t key)
    {
        // The message is made and freed here, as it is handed straight to the editor and not put
        // in a queue.
        TMevraMessage* msg = kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, scene.window, editor, 0, key);
        bool handled = false;
        editor->HandleMessage(msg, handled);
        kernel::Free(msg);
        scene.Pump();
    }

    static Points Vertices(const TPolyElement& line) { return VerticesOf(line); }
    int ModelChanges() { return scene.ModelChanges(); }
    std::size_t SelectedNodes() { return static_cast<std::size_t>(editor->GetSelNodes()->ElementsCount()); }

    EditorScene scene;
    TPolyLineCollection* second = nullptr;
    TPolyLineElement* bent = nullptr;
    TPolyLineElement* east = nullptr;
    TPolyLineElement* south = nullptr;
    TNodeEditor* editor = nullptr;
};

} // namespace

TEST(TNodeEditor, ActivationBuildsTheNetworkOfBothLevelsAndDeactivationFreesIt)
{
    NodeScene s;
    s.editor->Activate();
    ASSERT_NE(s.editor->GetNodeTree(), nullptr);
    ASSERT_NE(s.editor->GetLineTree(), nullptr);
    EXPECT_EQ(s.editor->GetNodeTree()->GetName(), "Node QT");
    EXPECT_EQ(s.editor->GetLineTree()->GetName(), "Line QT");
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    EXPECT_EQ(s.editor->GetColor(), TNodeEditor::kDefaultColor);

    s.Mouse(tm_MouseMove, 30, 20);
    ASSERT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_Node);
    EXPECT_EQ(s.editor->GetHitNode()->GetBranchCount(), 3) << "the line of the second level meets there too";

    s.editor->Deactivate();
    EXPECT_EQ(s.editor->GetNodeTree(), nullptr);
    EXPECT_EQ(s.editor->GetLineTree(), nullptr);
    EXPECT_EQ(s.bent->GetCoordsCount(), 3) << "the lines stay with their levels";
    EXPECT_EQ(s.scene.level->ElementsCount(), 2);
}

TEST(TNodeEditor, WithoutALevelOrItsMapTheEditorIsInert)
{
    // Either missing name alone is enough to keep the trees from being built; clicks then hit
    // nothing and no message is shown.
    for (const char* field : {"level", "map"})
    {
        SCOPED_TRACE(field);
        NodeScene s;
        if (std::string(field) == "level")
            s.editor->SetLevelName("nil");
        else
            s.editor->SetAuxProjectsName("nil");
        s.editor->Activate();
        EXPECT_EQ(s.editor->GetNodeTree(), nullptr);
        s.Click(30, 20);
        EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_None);
        EXPECT_EQ(s.editor->GetState(), gs_Pointing);
        EXPECT_TRUE(s.scene.notifier->GetShown().empty());
    }
}

TEST(TNodeEditor, AMovedNodeTakesEveryLineEndOfBothLevelsAlong)
{
    NodeScene s;
    s.editor->Activate();
    s.Click(30, 20);
    ASSERT_EQ(s.editor->GetState(), gs_SecondPhase);
    s.Mouse(tm_MouseMove, 33, 24);
    EXPECT_NE(s.editor->GetMoveDX(), 0);
    s.Mouse(tm_MouseDown, 33, 24);
    s.Mouse(tm_MouseUp, 33, 24);

    const auto target = s.P(33, 24);
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    // The node is the last vertex of bent and the first of east and south, so one end of each line
    // changes and the far ends stay.
    EXPECT_EQ(NodeScene::Vertices(*s.bent), (Points{s.P(10, 20), s.P(20, 10), target}));
    EXPECT_EQ(NodeScene::Vertices(*s.east), (Points{target, s.P(50, 20)}));
    EXPECT_EQ(NodeScene::Vertices(*s.south), (Points{target, s.P(30, 35)}));
    EXPECT_EQ(s.ModelChanges(), 1);
    EXPECT_FALSE(s.editor->GetSelectionNotEmpty());
    EXPECT_EQ(s.SelectedNodes(), 0u);
    EXPECT_LE(s.east->GetMinX(), target.first) << "the moved line has its new extent";

    // The node is found at its new place at once, and no longer at the old one.
    s.Mouse(tm_MouseMove, 33, 24);
    ASSERT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_Node);
    EXPECT_DOUBLE_EQ(s.editor->GetHitNode()->GetX(), target.first);
    s.Mouse(tm_MouseMove, 30, 20);
    EXPECT_NE(s.editor->GetHitKind(), TNodeEditor::hk_Node);
    // So is the moved line.
    s.Mouse(tm_MouseMove, 42, 22);
    EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_None);
}

TEST(TNodeEditor, AnInnerVertexMovesAloneAndARightDropChangesNothing)
{
    NodeScene s;
    s.editor->Activate();
    s.MoveItem(20, 10, 22, 6, kRight);
    EXPECT_EQ(NodeScene::Vertices(*s.bent), (Points{s.P(10, 20), s.P(20, 10), s.P(30, 20)}));
    EXPECT_EQ(s.ModelChanges(), 0);
    EXPECT_FALSE(s.editor->GetSelectionNotEmpty());
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);

    s.MoveItem(20, 10, 22, 6);
    EXPECT_EQ(NodeScene::Vertices(*s.bent), (Points{s.P(10, 20), s.P(22, 6), s.P(30, 20)}));
    EXPECT_EQ(NodeScene::Vertices(*s.east), (Points{s.P(30, 20), s.P(50, 20)}));
    EXPECT_EQ(s.ModelChanges(), 1);
}

TEST(TNodeEditor, HoverFindsNodesInnerVerticesAndWithCtrlSegments)
{
    struct Row
    {
        const char* name;
        int x, y;
        std::uint8_t shift;
        TNodeEditor::HitKind kind;
        std::int32_t cursor;
    };
    // Ctrl stands for changing the vertex count: cursor 12 goes with deleting an inner vertex, 11
    // with inserting one into a segment. Nodes and line ends cannot be deleted, so with Ctrl they
    // are no hit. Without Ctrl a segment is no hit either, since there is nothing on it to pick
    // up.
    const std::vector<Row> rows = {
        {"node", 30, 20, 0, TNodeEditor::hk_Node, 8},
        {"free_end_is_a_node", 10, 20, 0, TNodeEditor::hk_Node, 8},
        {"inner_vertex", 20, 10, 0, TNodeEditor::hk_Vertex, 7},
        {"segment_without_ctrl", 40, 20, 0, TNodeEditor::hk_None, 0},
        {"empty_space", 5, 35, 0, TNodeEditor::hk_None, 0},
        {"ctrl_on_a_node_hits_nothing", 30, 20, kCtrl, TNodeEditor::hk_None, 0},
        {"ctrl_on_an_end_hits_nothing", 10, 20, kCtrl, TNodeEditor::hk_None, 0},
        {"ctrl_on_an_inner_vertex", 20, 10, kCtrl, TNodeEditor::hk_Vertex, 12},
        {"ctrl_on_a_two_vertex_line", 40, 20, kCtrl, TNodeEditor::hk_Segment, 11},
        {"shift_on_an_unselected_node", 30, 20, kShift, TNodeEditor::hk_Node, 2},
    };
    NodeScene s;
    s.editor->Activate();
    // One scene serves all rows, because moving the mouse changes no line; a row also shows that
    // the hit of the row before is replaced.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        s.Mouse(tm_MouseMove, row.x, row.y, 0, row.shift);
        EXPECT_EQ(s.editor->GetHitKind(), row.kind);
        EXPECT_EQ(s.editor->GetHoverCursor(), row.cursor);
    }
}

TEST(TNodeEditor, PixelToleranceZeroHitsOnlyExactPositions)
{
    NodeScene s;
    s.editor->SetPixelTolerance(0);
    s.editor->Activate();
    s.Mouse(tm_MouseMove, 30, 20);
    EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_Node);
    s.Mouse(tm_MouseMove, 20, 10);
    EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_Vertex);
    // One pixel is 10 m, so with no tolerance the neighbouring pixel already misses.
    s.Mouse(tm_MouseMove, 31, 20);
    EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_None);
    s.Mouse(tm_MouseMove, 21, 10);
    EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_None);
}

TEST(TNodeEditor, CtrlClickDeletesAnInnerVertexOrInsertsOneAtTheFootAndAnnouncesIt)
{
    NodeScene s;
    s.editor->SetPixelTolerance(2);
    s.editor->Activate();
    // east runs level at pixel row 20, so the foot of the perpendicular from (40, 21) is (40, 20).
    // The new vertex goes there and not to the mouse, which keeps the line straight.
    s.Click(40, 21, 0, kCtrl);
    ASSERT_EQ(s.east->GetCoordsCount(), 3);
    EXPECT_DOUBLE_EQ(s.east->GetX(1), s.P(40, 20).first);
    EXPECT_DOUBLE_EQ(s.east->GetY(1), s.P(40, 20).second) << "the foot of the perpendicular";
    EXPECT_EQ(s.ModelChanges(), 1);

    s.Click(20, 10, 0, kCtrl);
    EXPECT_EQ(NodeScene::Vertices(*s.bent), (Points{s.P(10, 20), s.P(30, 20)}));
    EXPECT_EQ(s.ModelChanges(), 2);

    // The inserted vertex can be moved at once.
    s.MoveItem(40, 20, 40, 25);
    EXPECT_EQ(NodeScene::Vertices(*s.east), (Points{s.P(30, 20), s.P(40, 25), s.P(50, 20)}));
}

TEST(TNodeEditor, KeysPressedWithTheMouseAtRestCountAtTheClick)
{
    // The mouse came to rest over the segment without a key; Ctrl is pressed only for the click.
    NodeScene s;
    s.editor->SetPixelTolerance(2);
    s.editor->Activate();
    s.Mouse(tm_MouseMove, 40, 21);
    // Ctrl arrives with the press and was absent from the last move, so the hit has to be found
    // anew with the keys of the press; without Ctrl the segment was no hit.
    s.Mouse(tm_MouseDown, 40, 21, 0, kCtrl);
    s.Mouse(tm_MouseUp, 40, 21, 0, kCtrl);
    ASSERT_EQ(s.east->GetCoordsCount(), 3) << "the vertex is inserted at the foot";
    EXPECT_EQ(s.ModelChanges(), 1);

    // Ctrl held over the new vertex while moving, released for the click: the vertex is picked up, not deleted.
    s.Mouse(tm_MouseMove, 40, 20, 0, kCtrl);
    s.Mouse(tm_MouseDown, 40, 20);
    s.Mouse(tm_MouseUp, 40, 20);
    EXPECT_EQ(s.east->GetCoordsCount(), 3);
    EXPECT_EQ(s.editor->GetState(), gs_SecondPhase);
}

TEST(TNodeEditor, ShiftClickNeverDeselectsAndCtrlClickSparesASelectedVertex)
{
    NodeScene s;
    s.editor->Activate();
    s.Click(20, 10, 0, kShift);
    s.Click(30, 20, 0, kShift);
    EXPECT_EQ(s.editor->GetState(), gs_Pointing) << "Shift+click selects without picking up";
    // Index 1 is the inner vertex, index 2 the end at the selected node: selecting a node selects
    // the vertex of each line that meets there, yet it counts as one node.
    EXPECT_EQ(s.editor->SelectedVertices(s.bent), (std::vector<int>{1, 2}));
    EXPECT_EQ(s.editor->SelectedVertices(s.east), (std::vector<int>{0}));
    EXPECT_EQ(s.editor->SelectedVertices(s.south), (std::vector<int>{0}));
    EXPECT_EQ(s.SelectedNodes(), 1u);

    s.Click(30, 20, 0, kShift);
    s.Click(20, 10, 0, kShift);
    EXPECT_EQ(s.SelectedNodes(), 1u);
    EXPECT_EQ(s.editor->SelectedVertices(s.bent), (std::vector<int>{1, 2}));

    s.Click(20, 10, 0, kCtrl);
    EXPECT_EQ(s.bent->GetCoordsCount(), 3);
    EXPECT_EQ(s.ModelChanges(), 0);

    // An unselected item is not picked up while something else is selected.
    s.Click(10, 20);
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    // A selected one picks the whole selection up: the vertex and the node move together.
    s.MoveItem(20, 10, 21, 11);
    // The offset of one pixel each way applies to both items: (20, 10) goes to (21, 11) and the
    // node (30, 20) to (31, 21). The far end of south is not selected and stays.
    EXPECT_EQ(NodeScene::Vertices(*s.bent), (Points{s.P(10, 20), s.P(21, 11), s.P(31, 21)}));
    EXPECT_EQ(NodeScene::Vertices(*s.south), (Points{s.P(31, 21), s.P(30, 35)}));
}

TEST(TNodeEditor, EscAndARightClickOnEmptySpaceClearTheSelection)
{
    NodeScene s;
    s.editor->Activate();
    s.Click(30, 20);
    ASSERT_EQ(s.editor->GetState(), gs_SecondPhase);
    s.Key(27);
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    EXPECT_EQ(s.SelectedNodes(), 0u);

    s.Click(30, 20, 0, kShift);
    // What lies under the mouse decides: the right click clears the selection where it hits
    // nothing, as at (5, 35) below.
    s.Click(30, 20, kRight);
    EXPECT_EQ(s.SelectedNodes(), 1u) << "a right click on an item keeps the selection";
    s.Click(5, 35, kRight);
    EXPECT_EQ(s.SelectedNodes(), 0u);
    EXPECT_FALSE(s.editor->GetSelectionNotEmpty());
}

TEST(TNodeEditor, ABandSelectsWhatItCoversInEitherDirectionAndWarnsOnceAboutRefusedLines)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "dragged up and left" : "dragged down and right");
        NodeScene s;
        s.editor->Activate();
        if (reversed)
            s.Band(35, 15, 15, 5);
        else
            s.Band(15, 5, 35, 15);
        // The band covers x 15 to 35 and y 5 to 15: the vertex (20, 10) lies inside, the node (30,
        // 20) is five rows too low. The reversed drag gives the same rectangle only if the corners
        // are put in order.
        EXPECT_EQ(s.editor->SelectedVertices(s.bent), (std::vector<int>{1}));
        EXPECT_EQ(s.SelectedNodes(), 0u);
        EXPECT_EQ(s.editor->GetState(), gs_Pointing) << "the mouse up after a band is no click";
    }

    NodeScene s;
    auto* refusing = kernel::NewElement<TRefusingTool>();
    // south lies in the second level, but refusing it blocks the whole node at (30, 20), since
    // moving that node would move an end of south as well.
    refusing->refused = {s.south};
    s.scene.model->AddElement(refusing);
    s.editor->SetAllowEditTool(refusing);
    s.editor->SetVarningText("Linii nelze měnit");
    s.editor->Activate();
    s.Band(5, 5, 55, 38);
    // Two nodes in the band are refused because of south, (30, 20) and (30, 35), and the text
    // still comes once.
    EXPECT_EQ(s.scene.notifier->Texts(), (std::vector<std::string>{"Linii nelze měnit"}));
    EXPECT_EQ(s.SelectedNodes(), 2u) << "the free ends of bent and east; both nodes of south are refused";
    EXPECT_TRUE(s.editor->SelectedVertices(s.south).empty());
    EXPECT_EQ(s.editor->SelectedVertices(s.bent), (std::vector<int>{0, 1}));

    s.Mouse(tm_MouseMove, 30, 20);
    EXPECT_EQ(s.editor->GetHoverCursor(), 13) << "SELECTVAR";
    EXPECT_EQ(s.editor->GetHitKind(), TNodeEditor::hk_None);
}

TEST(TNodeEditor, TheAreasOfAMovedLineGetTheirExtentAndLabelPoint)
{
    NodeScene s;
    // A triangle of three lines of its own, away from the others.
    TPolyLineElement* a = s.scene.AddLine({s.P(5, 30), s.P(15, 30)});
    TPolyLineElement* b = s.scene.AddLine({s.P(15, 30), s.P(10, 38)});
    TPolyLineElement* c = s.scene.AddLine({s.P(10, 38), s.P(5, 30)});
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    for (TPolyLineElement* line : {a, b, c})
        area->AddPolyLine(line, true);
    // Gives the area its extent before the move, so that the later maximum shows an update by the
    // editor.
    area->RecalculateRect();
    s.scene.model->AddElement(area);
    s.editor->Activate();

    // The corner (15, 30) is the end of a and the start of b. The area is made of the lines and is
    // not itself in an edited level, so the editor has to bring its extent and label point in line
    // with the changed lines.
    s.MoveItem(15, 30, 25, 30);
    const auto moved = s.P(25, 30);
    EXPECT_DOUBLE_EQ(area->GetMaxX(), moved.first);
    EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    EXPECT_EQ(NodeScene::Vertices(*a).back(), moved);
    EXPECT_EQ(NodeScene::Vertices(*b).front(), moved);
}

TEST(TNodeEditor, AThematicMapNamedByTheScriptIsTheDataOfTheModelChange)
{
    NodeScene s;
    auto* map = kernel::NewElement<TOwnerEntity>();
    auto* holder = kernel::NewElement<TOwnerEntity>();
    s.scene.model->AddElement(map);
    map->AddElement(holder);
    holder->AddElement(s.scene.level);
    s.editor->SetAuxProjectsName(std::to_string(kernel::HandleOf(map)));
    s.editor->Activate();
    ASSERT_NE(s.editor->GetNodeTree(), nullptr);
    EXPECT_EQ(s.editor->GetThematicMap(), map);
    // The elements nest as map, holder, level: the change data is the map's own child on the way
    // to the level, not the map and not the level.
    EXPECT_EQ(s.editor->ModelChangeData(), holder);
    s.MoveItem(20, 10, 22, 6);
    EXPECT_EQ(s.ModelChanges(), 1);
}

} // namespace editing_tests
