/*
 * Sends mouse messages to a point editor and checks where the point ends, at what angle, and
 * whether its level still holds it. The scene supplies the level and the pixel scale, while the
 * recording dialog plays the operator: it logs its runs and hands back queued results. An existing
 * point leaves the level at the press and comes back, or is freed, once the dialog has answered.
 * The level name has to be set before activation, which builds the tree of points.
 */
#include "editing/TPointEditor.h"

#include "ToolWindowScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometry.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/// A point dialog as the editor sees one: it records each run and answers the next of its results (1 when none
/// is left); AngleChange is what the operator chose in it.
class TRecordingPointDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingPointDialog)

    void DoIt() override
    {
        // Silent runs are logged too, before the result is chosen, so a test can tell them from
        // the runs the operator would see.
        runs.push_back({GetCaption(), GetDontShowForm(), GetInput()});
        int result = 1;
        // A silent run answers 1 and leaves the queue alone. With results = {2}, a silent run
        // followed by a visible one gives 1, then 2.
        if (!GetDontShowForm() && !results.empty())
        {
            result = results.front();
            results.pop_front();
        }
        SetResult(result);
    }

    bool GetAngleChange() const { return angleChange; }
    void SetAngleChange(bool value) { angleChange = value; }

    struct Run
    {
        std::string caption;
        bool silent;
        // Not owned, and possibly freed after the run, as when the answer is 3; compare it, but do
        // not dereference it later.
        TElement* input;
    };
    std::vector<Run> runs;
    std::deque<int> results;
    bool angleChange = false;
};

constexpr kernel::PropInfo kRecordingPointDialogProperties[] = {
    kernel::Property<&TRecordingPointDialog::GetAngleChange, &TRecordingPointDialog::SetAngleChange>("AngleChange"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingPointDialog, TMevraDialog, kRecordingPointDialogProperties);

/// The point editor over a level of points, in the 60 × 40 pixel window of 10 m a pixel: pixel (px, py) is the
/// model point (10 px, 400 − 10 py).
struct PointScene : ToolWindowScene<TPointEditor, TRecordingPointDialog>
{
    PointScene() : ToolWindowScene(60, 40, TDoubleRect{0, 0, 600, 400})
    {
        level = kernel::NewElement<TRectEntity>();
        level->SetName("BODY");
        model->AddElement(level);
        editor->SetLevelName(std::to_string(kernel::HandleOf(level)));
    }

    TPointElement* AddPoint(double x, double y, double angle = 0)
    {
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(x);
        point->SetMinY(y);
        point->SetAngle(angle);
        level->AddAndUpdateRect(point);
        return point;
    }

    /// A press at one pixel, dragged to another and dropped there; unlike the scene's own drag, no pointing move
    /// comes first and no end of the drag follows.
    void Drag(int x0, int y0, int x1, int y1, std::uint8_t shift = 0)
    {
        Mouse(tm_MouseDown, x0, y0);
        Mouse(tm_StartDrag, x0, y0);
        Mouse(tm_DragOver, (x0 + x1) / 2, (y0 + y1) / 2);
        Mouse(tm_DragDrop, x1, y1, shift);
    }

    TRectEntity* level = nullptr;
};

} // namespace

TEST(TPointEditor, ActivationNeedsTheLevelAndIndexesItsPoints)
{
    PointScene scene;
    scene.AddPoint(100, 100);
    scene.AddPoint(300, 200);
    // Replaces the valid handle set by the scene's constructor. The refused activation must leave
    // no tree, and the same editor must still activate once the name is good again.
    scene.editor->SetLevelName("nil");
    scene.editor->Activate();
    EXPECT_FALSE(scene.editor->GetActive()) << "no level, no activation";
    EXPECT_EQ(scene.editor->GetLevelTree(), nullptr);

    scene.editor->SetLevelName(std::to_string(kernel::HandleOf(scene.level)));
    scene.editor->Activate();
    EXPECT_TRUE(scene.editor->GetActive());
    EXPECT_EQ(scene.editor->GetState(), gs_Pointing);
    ASSERT_NE(scene.editor->GetLevelTree(), nullptr);
    EXPECT_EQ(scene.editor->GetLevelTree()->GetName(), "LEVEL QT");
    EXPECT_EQ(scene.editor->GetLevelTree()->GetElements_Count(), 2);

    // Pointing shows whether a point is under the cursor (4 pixels = 40 m).
    scene.Mouse(tm_MouseMove, 12, 28); // (120, 120)
    // The cursor is 20 m from (100, 100) on each axis, about 28 m in all, so within reach.
    EXPECT_EQ(scene.editor->GetCursorIndex(), TPointEditor::pc_Old);
    // Pixel (50, 5) is (500, 350), 250 m from the nearer point at (300, 200).
    scene.Mouse(tm_MouseMove, 50, 5);
    EXPECT_EQ(scene.editor->GetCursorIndex(), TPointEditor::pc_New);
}

TEST(TPointEditor, AClickOnEmptyMapPlacesANewPointWithoutADialog)
{
    PointScene scene;
    scene.editor->Activate();
    EXPECT_TRUE(scene.Mouse(tm_MouseDown, 20, 10)); // (200, 300)
    EXPECT_TRUE(scene.editor->GetHighActivity());
    scene.Mouse(tm_MouseUp, 20, 10);
    ASSERT_EQ(scene.level->ElementsCount(), 1);
    auto* point = dynamic_cast<TPointElement*>(scene.level->Get(0));
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->GetRefX(), 200);
    EXPECT_DOUBLE_EQ(point->GetRefY(), 300);
    EXPECT_EQ(scene.editor->GetEdited(), nullptr);
    EXPECT_FALSE(scene.editor->GetHighActivity());
    EXPECT_EQ(scene.editor->GetLevelTree()->GetElements_Count(), 1) << "the new point is indexed";
}

TEST(TPointEditor, TheDialogsResultDecidesAMovedPoint)
{
    struct Row
    {
        const char* name;
        int result;
        std::uint8_t shift;
        bool inLevel;
        double x, y; // where the point ends
    };
    // The second and third rows queue the same 2. With shift the drop runs the dialog silently,
    // which answers 1 and keeps the move; without it the 2 is taken and the point returns to (100,
    // 100).
    const Row rows[] = {
        {"accepted", 1, 0, true, 300, 200},
        {"shift_commits_silently", 2, 1, true, 300, 200},
        {"storno_restores", 2, 0, true, 100, 100},
        {"deleted", 3, 0, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PointScene scene;
        TPointElement* point = scene.AddPoint(100, 100, 0.5);
        // Turns false once the point is freed, which the raw pointer cannot show.
        kernel::Ref<TPointElement> alive(point);
        TRecordingPointDialog* dialog = scene.GiveDialog();
        dialog->results = {row.result};
        scene.editor->Activate();
        scene.Mouse(tm_MouseDown, 10, 30); // (100, 100)
        EXPECT_EQ(scene.editor->GetEdited(), point);
        EXPECT_LT(scene.level->IndexOf(point), 0) << "the point leaves its level while it is edited";
        scene.Mouse(tm_StartDrag, 10, 30);
        EXPECT_EQ(scene.editor->GetCursorIndex(), TPointEditor::pc_OldMove);
        scene.Mouse(tm_DragOver, 20, 25);
        scene.Mouse(tm_DragDrop, 30, 20, row.shift); // (300, 200)
        ASSERT_FALSE(dialog->runs.empty());
        EXPECT_EQ(dialog->runs.back().caption, "Starý");
        EXPECT_EQ(dialog->runs.back().silent, row.shift != 0);
        EXPECT_EQ(scene.editor->GetEdited(), nullptr);
        if (!row.inLevel)
        {
            EXPECT_FALSE(alive);
            EXPECT_EQ(scene.level->ElementsCount(), 0);
            // The point is freed by now, so the checks below must not touch it.
            continue;
        }
        ASSERT_TRUE(alive);
        EXPECT_GE(scene.level->IndexOf(point), 0);
        EXPECT_DOUBLE_EQ(point->GetRefX(), row.x);
        EXPECT_DOUBLE_EQ(point->GetRefY(), row.y);
        EXPECT_DOUBLE_EQ(point->GetAngle(), 0.5);
    }
}

TEST(TPointEditor, ADialogThatAsksForTheAngleTurnsThePointTowardsTheCursor)
{
    PointScene scene;
    TPointElement* point = scene.AddPoint(200, 200);
    TRecordingPointDialog* dialog = scene.GiveDialog();
    // With the queue empty the dialog answers 1, but the flag makes the editor go on to a second
    // phase instead of putting the point back.
    dialog->angleChange = true;
    scene.editor->Activate();
    scene.Mouse(tm_MouseDown, 20, 20);
    scene.Mouse(tm_MouseUp, 20, 20);
    EXPECT_EQ(scene.editor->GetState(), gs_SecondPhase);
    EXPECT_EQ(scene.editor->GetEdited(), point);

    // Angles count counter-clockwise from north. Seen from the point at (200, 200), pixel (40, 20)
    // is (400, 200), due east, hence −π/2; (20, 5) is due north, hence 0; (5, 20) is due west,
    // hence π/2.
    const struct
    {
        int x, y;
        double angle;
    } turns[] = {{40, 20, -std::numbers::pi / 2}, {20, 5, 0.0}, {5, 20, std::numbers::pi / 2}};
    for (const auto& turn : turns)
    {
        scene.Mouse(tm_MouseMove, turn.x, turn.y);
        EXPECT_NEAR(point->GetAngle(), turn.angle, 1e-12) << turn.x << ", " << turn.y;
    }
    // Cleared before the release, so that the dialog no longer asks for an angle and this release
    // ends the turn.
    dialog->angleChange = false;
    scene.Mouse(tm_MouseUp, 5, 20);
    EXPECT_EQ(scene.editor->GetState(), gs_Pointing);
    EXPECT_GE(scene.level->IndexOf(point), 0);
    EXPECT_NEAR(point->GetAngle(), std::numbers::pi / 2, 1e-12);
}

TEST(TPointEditor, ANewPointCancelledInTheDialogIsDropped)
{
    PointScene scene;
    TRecordingPointDialog* dialog = scene.GiveDialog();
    // The silent run at the press does not take this 2; it waits for the visible run at the
    // release, which cancels the point.
    dialog->results = {2};
    scene.editor->Activate();
    scene.Mouse(tm_MouseDown, 20, 10);
    ASSERT_FALSE(dialog->runs.empty());
    EXPECT_TRUE(dialog->runs.front().silent) << "the new point goes through the dialog silently first";
    scene.Mouse(tm_MouseUp, 20, 10);
    EXPECT_EQ(dialog->runs.back().caption, "Nový");
    EXPECT_EQ(scene.level->ElementsCount(), 0);
    EXPECT_EQ(scene.editor->GetEdited(), nullptr);
}

TEST(TPointEditor, ARightClickShowsThePropertiesOfATemporaryPoint)
{
    PointScene scene;
    TRecordingPointDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    // The last argument is the button, 1 for the right one. The press alone runs the dialog and
    // discards the point, so no release follows.
    scene.Mouse(tm_MouseDown, 20, 10, 0, 1);
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_EQ(dialog->runs[0].caption, "Vlastnost bodu");
    EXPECT_FALSE(dialog->runs[0].silent);
    EXPECT_EQ(scene.level->ElementsCount(), 0);
    EXPECT_EQ(dialog->GetInput(), nullptr) << "the temporary point is gone";
    EXPECT_FALSE(scene.editor->GetHighActivity());
}

TEST(TPointEditor, InterpretNameTakesOnlyInterprets)
{
    PointScene scene;
    scene.editor->SetInterpretName("TGeneralInterpret");
    EXPECT_EQ(scene.editor->GetInterpretName(), "TGeneralInterpret");
    // A real class that is no interpret clears the name; the earlier valid one must not survive.
    scene.editor->SetInterpretName("TPointElement");
    EXPECT_EQ(scene.editor->GetInterpretName(), "");
    scene.editor->SetInterpretName("Neznama");
    EXPECT_EQ(scene.editor->GetInterpretName(), "");
}
