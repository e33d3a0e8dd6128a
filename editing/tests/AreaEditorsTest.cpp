/*
 * Drives two area editors with synthetic mouse releases over a small device and checks what they
 * hand to an attribute dialog and leave in the levels. A scene makes the levels and gives them to
 * the editor, the test fills in lines or ready areas, and Activate makes the editor ready; the
 * frameless one builds its areas at that moment, so its lines must be there first. A click then
 * finds or builds the area at the pixel, and the dialog double notes its input and answers 1 to
 * accept, 2 for Storno or 3 to delete. Afterwards the test reads the levels and the dialog's
 * notes.
 */
#include "editing/TPolyLineAreaEditor.h"

#include "ToolWindowScene.h"

#include "testsupport/graphics/GeosSupport.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "shell/TMevraDialog.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/WobblyGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/**
 * An attribute dialog as the area editors see one: it records what it was given and answers `result`; accepting
 * a new area (no Output) it wraps the area into a new map object, as the stand dialog does on the stand map.
 */
class TRecordingAreaDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingAreaDialog)

    void DoIt() override
    {
        ++runs;
        captions.push_back(GetCaption());
        if (whileOpen)
            whileOpen();
        // The cast turns an input that is no area, or none at all, into null, and its size is then
        // recorded as 0.
        input = dynamic_cast<TAreaElement*>(GetInput());
        // The Ref empties itself when the element is freed, which lets a test tell a freed area
        // from a kept one. The raw pointer beside it cannot show that and must not be followed
        // after a Storno that frees the area.
        inputRef = input;
        output = GetOutput();
        // Measured while the dialog is open, because a refused area may be gone when the test
        // looks. The absolute value makes the number independent of the ring's direction.
        inputArea = input ? std::abs(input->GetArea()) : 0.0;
        SetResult(result);
        // Wraps only when the editor brought no object of its own. `output` was noted before this,
        // so it still tells what the editor handed in: null for a new area, even though GetOutput
        // then returns the new object.
        if (result == 1 && wrapsNewArea && !GetOutput() && input)
        {
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(input);
            SetOutput(object);
        }
    }

    TEntity* GetFrame() const { return frame.Get(); }
    void SetFrame(TEntity* entity) { frame = entity; }

    /// Runs while the dialog is open, as the operator looks at the map.
    std::function<void()> whileOpen;
    int result = 1;
    /// Whether an accepted new area comes back wrapped in a new map object (the frameless editor's dialogs).
    bool wrapsNewArea = true;
    int runs = 0;
    kernel::Ref<TEntity> frame;
    kernel::Ref<TAreaElement> inputRef;
    std::vector<std::string> captions;
    TAreaElement* input = nullptr;
    TElement* output = nullptr;
    double inputArea = 0.0;
};

// Publishing the frame by name lets code that knows just TMevraDialog reach it. The framed
// editor's test reads it back the same way, with GetObjectPropByName.
constexpr kernel::PropInfo kRecordingAreaDialogProperties[] = {
    kernel::Property<&TRecordingAreaDialog::GetFrame, &TRecordingAreaDialog::SetFrame>("Frame"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingAreaDialog, TMevraDialog, kRecordingAreaDialogProperties);

/// A frame selector that always answers the same frame.
class TFixedFrameSelector : public TFrameSelector
{
public:
    QUORDA_ELEMENT_CLASS(TFixedFrameSelector)

    void DoIt() override { SetOutput(frame); }

    // Not owned. Left null, the selector answers that there is no frame.
    TEntity* frame = nullptr;
};

QUORDA_DEFINE_ELEMENT_CLASS(TFixedFrameSelector, TFrameSelector);

/// The square (100, 100)-(300, 300) divided at x = 200, as seven lines that meet at their ends.
void AddDividedSquare(TEntity& level)
{
    // The bottom and top sides are split at x = 200, so the dividing line meets them in end points
    // and not in the middle of a piece. Each half is closed by four pieces and the divider is
    // shared: 4 + 4 − 1 = 7. Each half measures 100 × 200 = 20000.
    const Points lines[] = {{{100, 100}, {200, 100}}, {{200, 100}, {300, 100}}, {{300, 100}, {300, 300}},
                            {{300, 300}, {200, 300}}, {{200, 300}, {100, 300}}, {{100, 300}, {100, 100}},
                            {{200, 100}, {200, 300}}};
    // A level that is no TRectEntity gets no lines and raises no failure, so a caller with the
    // wrong level type ends up with an empty level.
    for (const Points& points : lines)
        if (auto* rect = dynamic_cast<TRectEntity*>(&level))
            rect->AddAndUpdateRect(NewChain<TPolyLineElement>(points));
}

/**
 * An area editor in a recording window over a 60 × 40 pixel device showing (0, 0)-(600, 400), 10 m a pixel: the
 * pixel (px, py) is the model point (10 px, 400 − 10 py).
 */
template <class Editor> struct AreaScene : ToolWindowScene<Editor, TRecordingAreaDialog>
{
    // The scale is the same both ways: 600 / 60 = 400 / 40 = 10. Pixel rows count downwards and
    // model y upwards, so row 35 is y = 50.
    AreaScene() : ToolWindowScene<Editor, TRecordingAreaDialog>(60, 40, TDoubleRect{0, 0, 600, 400})
    {
        // `this->` is needed because the base class depends on the template parameter, and its
        // members are not found by their plain names.
        this->GiveDialog();
    }

    /// A left click released at the pixel, with no move or press before it; answers Handled.
    bool Click(std::int32_t x, std::int32_t y, std::uint8_t button = 0)
    {
        return this->Mouse(tm_MouseUp, x, y, 0, button);
    }

    // The name matters to the framed editor, which is told its levels by name; the frameless one
    // is given the text of their handles.
    template <class Level> Level* NewLevel(TEntity& owner, const char* name)
    {
        auto* level = kernel::NewElement<Level>();
        level->SetName(name);
        owner.AddElement(level);
        return level;
    }

    // Any number of reports counts, so tests built on this show that a change was announced, not
    // how often.
    bool ModelChangedReported() { return this->ModelChanges() > 0; }
};

std::string HandleText(TElement* element)
{
    // The frameless editor's level setters take a handle as decimal text, so the level must exist
    // before it can be set.
    return std::to_string(kernel::HandleOf(element));
}

/// The frameless editor over a lines level and an empty old areas level, activated.
struct StandMapScene : AreaScene<TPolyLineAreaEditorNoFrame>
{
    // Leaves the editor not yet activated, so a test can still add lines, areas or settings that
    // activation has to see. With divided false the lines level stays empty for tests that bring
    // their own lines or work with ready areas.
    StandMapScene(bool divided = true)
    {
        lines = NewLevel<TPolyLineCollection>(*model, "LINIE");
        areas = NewLevel<TRectEntity>(*model, "PLOCHY");
        if (divided)
            AddDividedSquare(*lines);
        editor->SetLinesLevel(HandleText(lines));
        editor->SetOldAreasLevel(HandleText(areas));
    }

    TPolyLineCollection* lines = nullptr;
    TRectEntity* areas = nullptr;
};

/// A new map object in the level whose geometry is the plain square (x, y)-(x + a, y + a).
TAreaElement* Square(double x, double y, double a)
{
    // The first corner is repeated as the fifth point to close the ring. The result is a bare area
    // without an object around it; the caller puts it into a TGeometryElement, a TMultiAreaElement
    // or straight into a level.
    return NewChain<TAreaElement>({{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}, {x, y}});
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The frameless editor of the stand map

TEST(TPolyLineAreaEditorNoFrame, ActivationBuildsTheAreasInViewAndAClickHandsTheBuiltAreaToTheDialog)
{
    StandMapScene scene;
    EXPECT_EQ(scene.editor->GetState(), gs_NotReady);
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->GetState(), gs_Editing);
    ASSERT_NE(scene.editor->GetBuiltAreas(), nullptr);
    // The left and right halves of the divided square; the plane around the square does not count
    // as an area.
    EXPECT_EQ(scene.editor->GetBuiltAreas()->ElementsCount(), 2);
    EXPECT_EQ(scene.lines->ElementsCount(), 7) << "the lines stay in their level";

    // (150, 200): the left half, a new area.
    EXPECT_TRUE(scene.Click(15, 20));
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_NEAR(scene.dialog->inputArea, 100.0 * 200.0, 1e-6);
    EXPECT_EQ(scene.dialog->output, nullptr) << "a new area comes without an object";
    ASSERT_EQ(scene.areas->ElementsCount(), 1) << "the accepted object joins the old areas level";
    auto* object = dynamic_cast<TGeometryElement*>(scene.areas->Get(0));
    ASSERT_NE(object, nullptr);
    // The same pointer: the built area itself passes through the dialog into the object, it is not
    // replaced by a copy.
    EXPECT_EQ(object->GetGeometry(), scene.dialog->input);
    EXPECT_TRUE(scene.ModelChangedReported());
    EXPECT_NE(std::find(scene.window->redrawn.begin(), scene.window->redrawn.end(), object),
              scene.window->redrawn.end());
    // Once the dialog is done the editor holds neither area nor object, otherwise a later click
    // could hand over a stale one.
    EXPECT_EQ(scene.editor->GetEditedArea(), nullptr);
    EXPECT_EQ(scene.editor->GetOutput(), nullptr);

    // The same place again: the existing object, with its area.
    scene.dialog->result = 2;
    // The accepted area now lies in the old areas level, and the click finds it there in
    // preference to building on the lines at the same place. The dialog therefore gets the owning
    // object as its output.
    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 2);
    EXPECT_EQ(scene.dialog->output, object);
    EXPECT_EQ(scene.dialog->input, object->GetGeometry());
    EXPECT_EQ(scene.areas->ElementsCount(), 1) << "Storno changes nothing";
}

// Each row spoils one condition for a click and leaves the others in order, so a failure points to
// that condition.
TEST(TPolyLineAreaEditorNoFrame, ClicksThatFindNothingOrComeAtTheWrongMomentDoNothing)
{
    struct Row
    {
        const char* name;
        int x, y;
        std::uint8_t button;
        bool zeroActivity;
        bool activate;
    };
    // Pixel (5, 35) is the model point (50, 50), outside the square that begins at 100. The other
    // rows use (150, 200), which would open the left half if nothing stood in the way.
    const Row rows[] = {
        {"outside_every_area", 5, 35, 0, false, true},
        {"right_button", 15, 20, 1, false, true},
        {"auto_save_pending", 15, 20, 0, true, true},
        {"not_yet_built", 15, 20, 0, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StandMapScene scene;
        if (row.activate)
            scene.editor->Activate();
        // Set after activation, so the areas have been built and this state alone keeps the click
        // from working.
        scene.editor->SetZeroActivity(row.zeroActivity);
        scene.Click(row.x, row.y, row.button);
        EXPECT_EQ(scene.dialog->runs, 0);
        EXPECT_EQ(scene.areas->ElementsCount(), 0);
        // A click that leads nowhere must not leave high activity switched on.
        EXPECT_FALSE(scene.editor->GetHighActivity());
    }
}

// Answer 3 deletes, and how much goes depends on the geometry. One part of several goes alone; a
// single area takes its object along, unless KillGeometryOnly keeps the object without a geometry.
TEST(TPolyLineAreaEditorNoFrame, DeletingAnAreaFreesThePartTheGeometryOrTheObject)
{
    struct Row
    {
        const char* name;
        bool twoParts;
        bool killGeometryOnly;
        int objectsLeft;
        int partsLeft; // −1: the object has no geometry
    };
    const Row rows[] = {
        {"one_part_of_two", true, false, 1, 1},
        {"kill_geometry_only", false, true, 1, -1},
        {"whole_object", false, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // No lines are drawn, so nothing but the areas put in below can be hit.
        StandMapScene scene(false);
        auto* object = kernel::NewElement<TGeometryElement>();
        if (row.twoParts)
        {
            auto* multi = kernel::NewElement<TMultiAreaElement>();
            // The parts cover x from 100 to 200 and from 400 to 500 at the same height. The click
            // at x = 150 hits the first one alone.
            multi->AddElement(Square(100, 100, 100));
            multi->AddElement(Square(400, 100, 100));
            multi->ResetAndUpdate();
            object->SetGeometry(multi);
        }
        else
            object->SetGeometry(Square(100, 100, 100));
        scene.areas->AddAndUpdateRect(object);
        // Tells after the click whether the object was freed, which the plain pointer cannot.
        kernel::Ref<TGeometryElement> alive(object);
        scene.editor->SetKillGeometryOnly(row.killGeometryOnly);
        scene.editor->Activate();
        scene.dialog->result = 3;
        scene.Click(15, 25); // (150, 150)
        ASSERT_EQ(scene.dialog->runs, 1);
        EXPECT_EQ(scene.dialog->output, object);
        EXPECT_EQ(scene.areas->ElementsCount(), row.objectsLeft);
        EXPECT_TRUE(scene.ModelChangedReported());
        // The object is gone here, so the loop moves on before the checks below would follow its
        // pointer.
        if (row.objectsLeft == 0)
        {
            EXPECT_FALSE(alive);
            continue;
        }
        ASSERT_TRUE(alive);
        if (row.partsLeft < 0)
            EXPECT_EQ(object->GetGeometry(), nullptr);
        else
        {
            auto* multi = dynamic_cast<TMultiAreaElement*>(object->GetGeometry());
            ASSERT_NE(multi, nullptr);
            ASSERT_EQ(multi->ElementsCount(), 1);
            EXPECT_NEAR(multi->GetAreaElement(0)->GetMinX(), 400, 1e-9) << "the part not clicked stays";
        }
    }
}

TEST(TPolyLineAreaEditorNoFrame, FrameAreasWidenTheBuildingRegionBeyondTheView)
{
    StandMapScene scene(false);
    // A square far right of the view, and a frame area that reaches from the view over it.
    const Points ring[] = {
        {{700, 100}, {800, 100}}, {{800, 100}, {800, 200}}, {{800, 200}, {700, 200}}, {{700, 200}, {700, 100}}};
    // The view ends at x = 600, so this ring is wholly outside it and the first activation finds
    // nothing.
    for (const Points& points : ring)
        scene.lines->AddAndUpdateRect(NewChain<TPolyLineElement>(points));
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->GetBuiltAreas()->ElementsCount(), 0) << "outside the view";

    auto* frames = scene.NewLevel<TRectEntity>(*scene.model, "RAMY");
    // Covers (500, 50) to (900, 450): it overlaps the view between 500 and 600 and takes in the
    // whole ring.
    frames->AddAndUpdateRect(Square(500, 50, 400));
    scene.editor->SetFrameAreasLevel(HandleText(frames));
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->GetBuiltAreas()->ElementsCount(), 1);
}

TEST(TPolyLineAreaEditorNoFrame, TheAreaIsHatchedWhileTheDialogIsOpenAndTheMapIsWholeAfterwards)
{
    StandMapScene scene;
    scene.editor->Activate();
    // Storno leaves the levels as they are, so a difference between the pictures before and after
    // would be feedback left behind.
    scene.dialog->result = 2;
    const QByteArray before = scene.ImageHash();
    QByteArray during;
    // Runs inside the click below, the one moment when the test can catch the hatching.
    scene.dialog->whileOpen = [&] { during = scene.ImageHash(); };
    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_NE(during, before) << "the hatched feedback shows the area";
    EXPECT_EQ(scene.ImageHash(), before) << "drawn twice in XOR, the feedback leaves no trace";
}

/**
 * GEOS as the oracle: on a wobbly grid of lines the area the editor hands the dialog under a click is the face of
 * GEOSPolygonize that holds the click, and its label point lies inside that face.
 */
TEST(TPolyLineAreaEditorNoFrame, TheAreaUnderAClickIsThePolygonizedFaceThatHoldsIt)
{
    StandMapScene scene(false);
    const auto grid = testsupport::WobblyGridLines(6, 50, 23);
    graphics::test::Geos geos;
    // Holds raw geometries released from their owners. GEOSPolygonize_r reads them without taking
    // them over, which is why they are destroyed by hand once it has run.
    std::vector<GEOSGeometry*> strings;
    for (const auto& line : grid)
    {
        Points points;
        std::vector<TDoubleCoord> coords;
        for (const auto& p : line)
        {
            points.push_back({p.x, p.y});
            coords.push_back({p.x, p.y});
        }
        scene.lines->AddAndUpdateRect(NewChain<TPolyLineElement>(points));
        strings.push_back(geos.LineString(coords).release());
    }
    auto faces = geos.Own(GEOSPolygonize_r(geos.Handle(), strings.data(), static_cast<unsigned>(strings.size())));
    for (GEOSGeometry* string : strings)
        GEOSGeom_destroy_r(geos.Handle(), string);
    // Stops here if the oracle itself does not find 6 × 6 faces, as comparing against it would
    // then prove little.
    ASSERT_EQ(GEOSGetNumGeometries_r(geos.Handle(), faces.get()), 36);
    scene.editor->Activate();
    // With Storno no area moves to the old areas level, so each click is answered from the built
    // areas, even when a face is hit twice.
    scene.dialog->result = 2;

    // The seed is constant, but the standard leaves the mapping of uniform_int_distribution open,
    // so the points may differ between standard libraries.
    std::mt19937 random(5);
    // Columns 1 to 29 and rows 11 to 39 both give model coordinates from 10 to 290.
    std::uniform_int_distribution<int> px(1, 29), py(11, 39);
    int checked = 0;
    for (int k = 0; k < 25; ++k)
    {
        const int x = px(random);
        const int y = py(random);
        const double mx = 10.0 * x;
        const double my = 400.0 - 10.0 * y;
        auto point = geos.Point(mx, my);
        const GEOSGeometry* face = nullptr;
        // A point on a border is contained in no face. GEOSContains_r answers 2 when it fails, so
        // comparing with 1 treats a failure as not contained too.
        for (int i = 0; i < GEOSGetNumGeometries_r(geos.Handle(), faces.get()); ++i)
            if (GEOSContains_r(geos.Handle(), GEOSGetGeometryN_r(geos.Handle(), faces.get(), i), point.get()) == 1)
                face = GEOSGetGeometryN_r(geos.Handle(), faces.get(), i);
        if (!face)
            continue; // on a border line
        SCOPED_TRACE(std::to_string(mx) + ", " + std::to_string(my));
        const int runs = scene.dialog->runs;
        scene.Click(x, y);
        ASSERT_EQ(scene.dialog->runs, runs + 1);
        EXPECT_NEAR(scene.dialog->inputArea, geos.Area(face), 1e-6);
        // Following `input` after a Storno relies on the frameless editor keeping the areas it
        // built; the framed editor frees its area in that case.
        auto label = geos.Point(scene.dialog->input->GetRefX(), scene.dialog->input->GetRefY());
        EXPECT_EQ(GEOSContains_r(geos.Handle(), face, label.get()), 1);
        ++checked;
    }
    // Guards against a run in which nearly all points were skipped and hardly anything was
    // compared.
    EXPECT_GT(checked, 10);
}

// ---------------------------------------------------------------------------------------------------------------
// The framed editor

namespace {

/// The framed editor with a frame of a line level "LINIE" (worked on), a level of copied lines "KOPIE" and an
/// area level "PLOCHY"; the store tool puts new areas into PLOCHY.
struct FrameScene : AreaScene<TPolyLineAreaEditor>
{
    // The three levels sit inside the frame and not directly in the model, because the editor is
    // given the frame by the selector and its levels by name.
    FrameScene()
    {
        frame = NewLevel<TOwnerEntity>(*model, "RAM");
        lines = NewLevel<TPolyLineCollection>(*frame, "LINIE");
        copies = NewLevel<TPolyLineCollection>(*frame, "KOPIE");
        areas = NewLevel<TRectEntity>(*frame, "PLOCHY");
        selector = kernel::NewElement<TFixedFrameSelector>();
        selector->frame = frame;
        model->AddElement(selector);
        editor->SetFrameSelector(selector);
        editor->SetLevelName("PLOCHY");
        editor->SetWorkingLinesLevels("LINIE");
        // CHYBI names no level here, so the tests on this scene also run with a missing name in
        // the list and a space after the comma.
        editor->SetCopyLinesLevels("KOPIE, CHYBI");
        // The name comes back as the prefix of the editor's message in the protocol.
        editor->SetName("Plochy");
        // Without wrapping, the area itself goes into PLOCHY, so tests find a TPolyLineAreaElement
        // there and not an object around it.
        dialog->wrapsNewArea = false;
        store = kernel::NewElement<TProbeStoreTool>();
        store->level = areas;
        editor->SetStoreTool(store);
    }

    TOwnerEntity* frame = nullptr;
    TPolyLineCollection* lines = nullptr;
    TPolyLineCollection* copies = nullptr;
    TRectEntity* areas = nullptr;
    TFixedFrameSelector* selector = nullptr;
    TProbeStoreTool* store = nullptr;
};

} // namespace

TEST(TPolyLineAreaEditor, ANewAreaIsBuiltFromTheFramesLinesAndAnExistingOneOpensWithoutTheStoreTool)
{
    FrameScene scene;
    AddDividedSquare(*scene.lines);
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->GetState(), gs_Editing) << "activation makes the editor ready";

    scene.Click(25, 20); // (250, 200): the right half
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_EQ(scene.dialog->captions.back(), "Nová plocha");
    EXPECT_NEAR(scene.dialog->inputArea, 100.0 * 200.0, 1e-6);
    EXPECT_EQ(GetObjectPropByName(scene.dialog, "Frame"), scene.frame);
    EXPECT_EQ(scene.store->runs, 1);
    ASSERT_EQ(scene.areas->ElementsCount(), 1);
    auto* area = dynamic_cast<TPolyLineAreaElement*>(scene.areas->Get(0));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(scene.ModelChangedReported());
    // The area's four pieces left the working level; the lines of the other half stay.
    EXPECT_EQ(area->ElementsCount(), 4);
    // 7 − 4 = 3. The divider went with the right half, so what is left of the other half is three
    // sides that no longer close.
    EXPECT_EQ(scene.lines->ElementsCount(), 3);
    for (int i = 0; i < area->ElementsCount(); ++i)
        EXPECT_LT(scene.lines->IndexOf(area->Get(i)), 0);
    EXPECT_EQ(scene.editor->GetEditedArea(), nullptr);

    // The stored area is found at the same place, so nothing has to be built from the lines that
    // remain.
    scene.Click(25, 20);
    ASSERT_EQ(scene.dialog->runs, 2);
    EXPECT_EQ(scene.dialog->captions.back(), "Stará plocha");
    EXPECT_EQ(scene.dialog->input, area);
    EXPECT_EQ(scene.store->runs, 1) << "an existing area is not stored again";
    EXPECT_EQ(scene.areas->IndexOf(area), 0) << "it stays in its level";
}

TEST(TPolyLineAreaEditor, CopiedLinesBuildTheAreaAndTheOriginalsStay)
{
    FrameScene scene;
    // The same lines as in the working level would do, but from KOPIE the editor builds with
    // duplicates, so the level keeps all seven.
    AddDividedSquare(*scene.copies);
    scene.editor->Activate();
    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_NEAR(scene.dialog->inputArea, 100.0 * 200.0, 1e-6);
    EXPECT_EQ(scene.copies->ElementsCount(), 7);
    ASSERT_EQ(scene.areas->ElementsCount(), 1);
    auto* area = dynamic_cast<TPolyLineAreaElement*>(scene.areas->Get(0));
    ASSERT_NE(area, nullptr);
    for (int i = 0; i < area->ElementsCount(); ++i)
        EXPECT_LT(scene.copies->IndexOf(area->Get(i)), 0) << "the area holds copies";
}

TEST(TPolyLineAreaEditor, WithoutLinesOrWithoutAnAreaAroundTheClickNothingOpens)
{
    {
        FrameScene scene;
        scene.editor->Activate();
        scene.Click(15, 20);
        EXPECT_EQ(scene.dialog->runs, 0);
        // The whole protocol is compared, so one message and nothing besides it is expected.
        EXPECT_EQ(scene.mainTool->Protocol(), std::vector<std::string>{"Plochy: No lines for Area Found! "});
    }
    {
        FrameScene scene;
        AddDividedSquare(*scene.lines);
        scene.editor->Activate();
        scene.Click(45, 20); // (450, 200): outside the square
        EXPECT_EQ(scene.dialog->runs, 0);
        EXPECT_EQ(scene.areas->ElementsCount(), 0);
        // Building takes pieces out of the working level, so a search that fails has to leave the
        // count as it was.
        EXPECT_EQ(scene.lines->ElementsCount(), 7) << "no piece was taken";
    }
    {
        FrameScene scene;
        AddDividedSquare(*scene.lines);
        scene.editor->SetFrameSelector(nullptr);
        scene.editor->Activate();
        scene.Click(15, 20);
        EXPECT_EQ(scene.dialog->runs, 0) << "no frame";
    }
}

TEST(TPolyLineAreaEditor, StornoFreesTheBuiltAreaAndStoresNothing)
{
    FrameScene scene;
    AddDividedSquare(*scene.lines);
    scene.editor->Activate();
    scene.dialog->result = 2;
    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 1);
    // The area was made for this click alone. After the refusal `input` points to freed memory,
    // and the Ref is what can be asked.
    EXPECT_FALSE(scene.dialog->inputRef) << "the built area is freed";
    EXPECT_EQ(scene.store->runs, 0);
    EXPECT_EQ(scene.areas->ElementsCount(), 0);
    EXPECT_EQ(scene.lines->ElementsCount(), 7) << "the pieces are back in their level";
}

TEST(TPolyLineAreaEditor, TheDialogGetsTheClickedObjectAndANewAreasObjectGoesToTheStoreTool)
{
    FrameScene scene;
    // Copied lines are needed because both halves are built in turn: from the working level the
    // first would carry off the divider and the second could not close.
    AddDividedSquare(*scene.copies);
    scene.dialog->wrapsNewArea = true;
    scene.store->level = nullptr; // the test files the dialog's object itself, as the store script does
    scene.editor->Activate();

    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 1);
    EXPECT_EQ(scene.dialog->output, nullptr) << "a new area";
    auto* object = dynamic_cast<TGeometryElement*>(scene.store->GetOutput());
    ASSERT_NE(object, nullptr) << "the store tool is given the dialog's object";
    EXPECT_EQ(object->GetGeometry(), scene.dialog->input);
    EXPECT_EQ(scene.store->GetInput(), scene.dialog->input);
    // Filed by hand so that the third click meets the left half as an existing area.
    scene.areas->AddElement(object);

    scene.Click(25, 20);
    ASSERT_EQ(scene.dialog->runs, 2);
    EXPECT_EQ(scene.dialog->output, nullptr) << "the object of the last click is not handed to a new area";
    ASSERT_NE(scene.store->GetOutput(), nullptr);
    EXPECT_NE(scene.store->GetOutput(), object);
    scene.model->AddElement(scene.store->GetOutput()); // kept elsewhere, out of the way of the next clicks

    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 3);
    EXPECT_EQ(scene.dialog->captions.back(), "Stará plocha");
    EXPECT_EQ(scene.dialog->output, object) << "the object that owns the clicked area";
    // The two new areas were stored; opening the old one added no run.
    EXPECT_EQ(scene.store->runs, 2);

    scene.dialog->result = 3;
    scene.Click(15, 20);
    ASSERT_EQ(scene.dialog->runs, 4);
    EXPECT_EQ(scene.areas->ElementsCount(), 0) << "Zrušit plochu removes the object";
    EXPECT_TRUE(scene.ModelChangedReported());
    EXPECT_EQ(scene.editor->GetEditedArea(), nullptr);
}
