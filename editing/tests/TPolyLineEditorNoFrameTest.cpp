/*
 * Drives the level-bound line editor against a main level and the level of an auxiliary project,
 * and checks that a picked line returns to the level it came from. Activation builds the trees
 * from the names set beforehand, a click takes a line out of its level, and a commit puts it back
 * there. Two small elements answer at once for the dialog and for the right to change geometry.
 * The last tests look at the snap tree and at the choice of lines for network cleaning.
 */
#include "editing/TPolyLineEditorNoFrame.h"

#include "EditorScene.h"

#include "editing/TLineDialog.h"
#include "editing/ViewMapping.h"
#include "kernel/TOwnerEntity.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editing_tests {

namespace {

constexpr std::uint8_t kRight = 1;

/** A line dialog that answers "commit" without a window and counts its runs. */
class TCommittingLineDialog : public TSimpleLineDialog
{
public:
    QUORDA_ELEMENT_CLASS(TCommittingLineDialog)

    void DoIt() override
    {
        ++runs;
        SetResult(1);
    }

    int runs = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TCommittingLineDialog, TSimpleLineDialog);

/** A right that is refused. */
class TRefusingRight : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TRefusingRight)

    void DoIt() override { SetResult(false); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TRefusingRight, TBooleanTool);

// The editor's name properties take text. A handle points at one element, where the name "LINIE"
// would fit two levels.
std::string Handle(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

/**
 * The level-bound editor on the scene's level "LINIE" with two auxiliary projects beside the main one: "Prvni"
 * without the level, "Druhy" with its own "LINIE". `main` runs from pixel (10, 10) to (30, 10), `aux` (in
 * "Druhy") from (10, 30) to (30, 30).
 */
class NoFrameScene
{
public:
    NoFrameScene()
    {
        // The auxiliary level is found by a script that calls FindElementByName, as in the program.
        Zarvo_Initialize();
        projects = kernel::NewElement<TOwnerEntity>();
        scene.model->AddElement(projects);
        // Comes first and has no "LINIE", so the search for the auxiliary level has to pass over
        // it to reach "Druhy".
        first = kernel::NewElement<TRectEntity>();
        first->SetName("Prvni");
        projects->AddElement(first);
        second = kernel::NewElement<TRectEntity>();
        second->SetName("Druhy");
        projects->AddElement(second);
        auxLevel = kernel::NewElement<TPolyLineCollection>();
        auxLevel->SetName("LINIE");
        second->AddElement(auxLevel);

        main = scene.AddLine({P(10, 10), P(20, 12), P(30, 10)});
        aux = NewChain<TPolyLineElement>({P(10, 30), P(20, 32), P(30, 30)});
        auxLevel->AddAndUpdateRect(aux);

        editor = kernel::NewElement<TPolyLineEditorNoFrame>();
        scene.window->AddTool(editor);
        editor->SetDevice(scene.device);
        editor->SetLevelName(Handle(scene.level));
        editor->SetAuxProjectsName(Handle(projects));
        // The text names no project, so it can serve both: it finds nothing in "Prvni" and
        // auxLevel in "Druhy".
        editor->SetAuxLevelName("Input:FindElementByName(\"LINIE\")");
        editor->SetPixelTolerance(1);
    }

    // Runs before the members are destroyed, so pending events are still handled while the scene
    // exists.
    ~NoFrameScene() { scene.Pump(); }

    std::pair<double, double> P(int px, int py) const { return scene.P(px, py); }
    void Mouse(int code, int x, int y, std::uint8_t button = 0) { scene.MouseTo(*editor, code, x, y, button); }
    void Click(int x, int y, std::uint8_t button = 0) { scene.ClickTo(*editor, x, y, button); }
    /// Drags the vertex under the first pixel to the second.
    void Drag(int x1, int y1, int x2, int y2)
    {
        Mouse(tm_MouseMove, x1, y1);
        Mouse(tm_MouseDown, x1, y1);
        Mouse(tm_StartDrag, x1, y1);
        Mouse(tm_DragOver, x2, y2);
        Mouse(tm_DragDrop, x2, y2);
        Mouse(tm_EndDrag, x2, y2);
        Mouse(tm_MouseUp, x2, y2);
    }
    int ModelChanges() { return scene.ModelChanges(); }
    static Points Vertices(const TPolyElement& line) { return VerticesOf(line); }

    EditorScene scene;
    TOwnerEntity* projects = nullptr;
    TRectEntity* first = nullptr;
    TRectEntity* second = nullptr;
    TPolyLineCollection* auxLevel = nullptr;
    TPolyLineElement* main = nullptr;
    TPolyLineElement* aux = nullptr;
    TPolyLineEditorNoFrame* editor = nullptr;
};

} // namespace

TEST(TPolyLineEditorNoFrame, ALineOfAnAuxiliaryProjectGoesBackIntoThatProjectsLevel)
{
    NoFrameScene s;
    s.editor->Activate();
    ASSERT_NE(s.editor->GetLevelTree(), nullptr);
    EXPECT_EQ(s.editor->GetLevelTree()->GetName(), "LEVEL QT");
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    EXPECT_EQ(s.editor->GetActualProjectName(), "Main");

    s.Mouse(tm_MouseMove, 5, 38);
    EXPECT_EQ(s.editor->GetPointed(), nullptr);
    s.Mouse(tm_MouseMove, 20, 32);
    EXPECT_EQ(s.editor->GetPointed(), s.aux);
    s.Mouse(tm_MouseMove, 20, 12);
    EXPECT_EQ(s.editor->GetPointed(), s.main);
    s.Click(20, 32);
    ASSERT_EQ(s.editor->GetState(), gs_Editing);
    EXPECT_EQ(s.editor->GetPointList(), s.aux);
    EXPECT_EQ(s.auxLevel->IndexOf(s.aux), -1) << "the edited line is out of its level";
    EXPECT_EQ(s.editor->GetActualProjectName(), "Druhy");
    EXPECT_EQ(s.editor->GetActualProject(), s.second) << "the data of the model change";
    EXPECT_EQ(s.editor->GetTargetLevel(), s.auxLevel);

    s.Drag(30, 30, 34, 36);
    EXPECT_TRUE(s.editor->GetModified());
    s.editor->Commit();
    s.scene.Pump();
    EXPECT_GE(s.auxLevel->IndexOf(s.aux), 0);
    EXPECT_EQ(s.scene.level->IndexOf(s.aux), -1) << "not into the main level";
    EXPECT_EQ(NoFrameScene::Vertices(*s.aux), (Points{s.P(10, 30), s.P(20, 32), s.P(34, 36)}));
    EXPECT_EQ(s.ModelChanges(), 1);
    EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    EXPECT_EQ(s.editor->GetActualProjectName(), "Main") << "until the next pick";

    // Found at once where it now lies.
    s.Mouse(tm_MouseMove, 33, 35);
    // The moved segment runs from (20, 32) to (34, 36). At x = 33 it lies at y ≈ 35.7, so pixel
    // (33, 35) is about 0.7 pixels away, inside the tolerance of 1.
    EXPECT_EQ(s.editor->GetPointed(), s.aux);

    // A line of the main project has no project.
    s.Click(20, 12);
    EXPECT_EQ(s.editor->GetActualProjectName(), "Main");
    EXPECT_EQ(s.editor->GetActualProject(), nullptr);
    EXPECT_EQ(s.editor->GetTargetLevel(), s.scene.level);
    s.editor->Commit();
    EXPECT_GE(s.scene.level->IndexOf(s.main), 0);
    // The count runs on from the first commit, so 1 means this commit added nothing.
    EXPECT_EQ(s.ModelChanges(), 1) << "an unchanged line changes no project";
}

TEST(TPolyLineEditorNoFrame, APickedLineCutToOneVertexComesBackAsPicked)
{
    NoFrameScene s;
    s.editor->Activate();
    s.Click(20, 12);
    ASSERT_EQ(s.editor->GetPointList(), s.main);
    // Edits act on the line itself: two deletions leave one of its three vertices, too few for a
    // line. The commit must then bring back the vertices as picked, not store the stub or drop the
    // line.
    s.editor->DeleteCurrentVertex();
    s.editor->DeleteCurrentVertex();
    ASSERT_EQ(s.main->GetCoordsCount(), 1);
    s.editor->Commit();
    s.scene.Pump();
    EXPECT_GE(s.scene.level->IndexOf(s.main), 0) << "the line is back in its level";
    EXPECT_EQ(NoFrameScene::Vertices(*s.main), (Points{s.P(10, 10), s.P(20, 12), s.P(30, 10)}));
}

TEST(TPolyLineEditorNoFrame, ARightClickOrALineThatMayNotChangeOpensTheDialogAtOnce)
{
    for (const char* reason : {"right click", "refused change"})
    {
        SCOPED_TRACE(reason);
        // Declared before the scene, so it is destroyed after it, when the scene has pumped its
        // last events.
        testsupport::ScopedQtApplication application;
        NoFrameScene s;
        auto* dialog = kernel::NewElement<TCommittingLineDialog>();
        s.editor->SetDialog(dialog);
        const bool right = std::string(reason) == "right click";
        // The right is refused only in the second case, and the click there is a left one, so each
        // reason has to open the dialog by itself.
        if (!right)
            s.editor->SetAllowChangeGeometryTool(kernel::NewElement<TRefusingRight>());
        s.editor->Activate();
        s.Click(20, 12, right ? kRight : 0);
        EXPECT_EQ(dialog->runs, 1);
        EXPECT_GE(s.scene.level->IndexOf(s.main), 0) << "the dialog committed the line";
        EXPECT_EQ(s.editor->GetState(), gs_Pointing);
    }
}

TEST(TPolyLineEditorNoFrame, SnapLevelsSkipWhatIsMissingAndTakeTheRest)
{
    NoFrameScene s;
    auto* snap = kernel::NewElement<TPointLineSnapTool>();
    s.editor->SetSnapTool(snap);
    // Only "Druhy" gets this level, so the snap expression has to come up empty for "Prvni"
    // without ending the search.
    auto* roads = kernel::NewElement<TPolyLineCollection>();
    roads->SetName("CESTY");
    s.second->AddElement(roads);
    roads->AddAndUpdateRect(NewChain<TPolyLineElement>({s.P(5, 5), s.P(5, 35)}));
    // Both lists and the snap tool are set before activation, which builds the snap tree and hands
    // the tool both trees. The leading "nil" is a missing entry that must not stop the next one.
    s.editor->SetSnapLevels("nil, " + Handle(s.scene.level));
    s.editor->SetAuxSnapLevels("Input:FindElementByName(\"CESTY\")");
    s.editor->Activate();
    ASSERT_NE(s.editor->GetSnapTree(), nullptr);
    EXPECT_EQ(s.editor->GetSnapTree()->GetName(), "SNAP QT");
    EXPECT_EQ(snap->GetSnapQT(), s.editor->GetSnapTree());
    EXPECT_EQ(snap->GetFrameQT(), s.editor->GetLevelTree());
    std::vector<const TElement*> lines;
    // A line may be handed over more than once, so repeats are dropped before counting.
    s.editor->GetSnapTree()->ForEachOverRectangle(-1e9, -1e9, 1e9, 1e9, [&](TElement* element) {
        if (std::find(lines.begin(), lines.end(), element) == lines.end())
            lines.push_back(element);
        return true;
    });
    // The two are s.main and the road. s.aux is left out, because its level is in neither snap
    // list.
    EXPECT_EQ(lines.size(), 2u) << "the main level's line and the road of the second project, not the first's";
}

TEST(TPolyLineEditorNoFrame, NetworkCleaningKeepsOnlyTheLinesTheChangeMeetsWhenMoreThanAHundredAreNear)
{
    for (int count : {50, 120})
    {
        SCOPED_TRACE(count);
        NoFrameScene s;
        for (int k = 0; k < count; ++k)
            s.scene.AddLine({{0.0, 10.0 * k}, {5.0, 10.0 * k}});
        // Stands half a metre past the right ends of the short lines, from 15 to 35 m, so only
        // those at 20 and 30 m lie beside it.
        TPolyLineElement* changed = s.scene.AddLine({{5.5, 15.0}, {5.5, 35.0}});
        s.editor->Activate();
        auto* collection = kernel::NewElement<TGeometryElementCollection>();
        collection->SetByDoubleRect({0, 0, 5.5, 10.0 * count});
        s.editor->RebuildLineNetwork(s.scene.level, changed, collection);
        // With 50 short lines, the 51 found are under the limit and all stay. With 120, the 121
        // found are over it, and just the changed line and its two neighbours remain, 3 in all.
        const int expected = count > TPolyLineEditorNoFrame::kMaxNearLines ? 3 : count + 1;
        EXPECT_EQ(collection->ElementsCount(), expected) << "the changed line and the lines at 20 and 30 m";
        EXPECT_GE(collection->IndexOf(changed), 0);
        // Freed before the count, which shows that the collection did not take the lines with it.
        // The level has the short lines, the changed one and s.main, hence count + 2.
        kernel::Free(collection);
        EXPECT_EQ(s.scene.level->ElementsCount(), count + 2) << "the level keeps every line";
    }
}

} // namespace editing_tests
