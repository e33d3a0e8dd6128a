#include "editing/TGeometryTextAnnotationEditor.h"

#include "ToolWindowScene.h"

#include "editing/GeometryAnnotation.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/TStringElement.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/TMevraDialog.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/// The label dialog as the editor sees it: it records the values it was given on each run, then answers the next
/// of its results (2, Storno, when none is left), with check boxes changed as the operator would.
class TScriptedLabelDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TScriptedLabelDialog)

    void DoIt() override
    {
        // The values are recorded before the answer touches them, so a run holds what the dialog
        // was shown and not what it sent back.
        runs.push_back(values);
        int result = 2;
        if (!answers.empty())
        {
            // This is a copy because pop_front destroys the queue's element, and a reference to it
            // would dangle in the loop below.
            const Answer answer = answers.front();
            answers.pop_front();
            result = answer.result;
            // Only the boxes named in the answer change; the others go back as they were given.
            for (const auto& [name, value] : answer.set)
                values[name] = value;
        }
        SetResult(result);
    }

    // A name that was not set reads as false and is not inserted into the map. That is why the
    // tests read a recorded run with at(), which throws if the value was not written at all
    // instead of passing as an unchecked box.
    bool Get(const char* name) const
    {
        const auto found = values.find(name);
        return found != values.end() && found->second;
    }
    void Set(const char* name, bool value) { values[name] = value; }

    // Every accessor pair below goes through the map under its own string. A misspelt key would
    // still compile and would simply read as false, so the keys must match the names the tests
    // look up.
    bool GetIsVisible() const { return Get("IsVisible"); }
    void SetIsVisible(bool v) { Set("IsVisible", v); }
    bool GetFous() const { return Get("Fous"); }
    void SetFous(bool v) { Set("Fous", v); }
    bool GetNoGeometry() const { return Get("NoGeometry"); }
    void SetNoGeometry(bool v) { Set("NoGeometry", v); }
    bool GetCanBeDeleted() const { return Get("CanBeDeleted"); }
    void SetCanBeDeleted(bool v) { Set("CanBeDeleted", v); }
    bool GetCanBeLinked() const { return Get("CanBeLinked"); }
    void SetCanBeLinked(bool v) { Set("CanBeLinked", v); }
    bool GetLink() const { return Get("Link"); }
    void SetLink(bool v) { Set("Link", v); }
    bool GetZeroAngle() const { return Get("ZeroAngle"); }
    void SetZeroAngle(bool v) { Set("ZeroAngle", v); }

    struct Answer
    {
        // The codes used in these tests are 1 for OK, 2 for Storno, 4 to attach a geometry, 5 to
        // copy, 6 to detach, 7 to delete, 8 to link or unlink and 9 to rotate.
        int result;
        std::map<std::string, bool> set;
    };
    // The map is not cleared between runs, so a value from one run is still there in the next
    // unless it is written again.
    std::map<std::string, bool> values;
    std::vector<std::map<std::string, bool>> runs;
    // Answers are used from the front, one a run. Tests assign the whole queue, which also drops
    // anything left from an earlier step.
    std::deque<Answer> answers;
};

// Publishes each accessor pair under the same string that serves as its key in the map. A new
// check box needs the accessors and an entry here.
constexpr kernel::PropInfo kScriptedLabelDialogProperties[] = {
    kernel::Property<&TScriptedLabelDialog::GetIsVisible, &TScriptedLabelDialog::SetIsVisible>("IsVisible"),
    kernel::Property<&TScriptedLabelDialog::GetNoGeometry, &TScriptedLabelDialog::SetNoGeometry>("NoGeometry"),
    kernel::Property<&TScriptedLabelDialog::GetCanBeDeleted, &TScriptedLabelDialog::SetCanBeDeleted>("CanBeDeleted"),
    kernel::Property<&TScriptedLabelDialog::GetLink, &TScriptedLabelDialog::SetLink>("Link"),
    kernel::Property<&TScriptedLabelDialog::GetCanBeLinked, &TScriptedLabelDialog::SetCanBeLinked>("CanBeLinked"),
    kernel::Property<&TScriptedLabelDialog::GetFous, &TScriptedLabelDialog::SetFous>("Fous"),
    kernel::Property<&TScriptedLabelDialog::GetZeroAngle, &TScriptedLabelDialog::SetZeroAngle>("ZeroAngle"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TScriptedLabelDialog, TMevraDialog, kScriptedLabelDialogProperties);

// Bits of the modifier argument, to be combined with |, so Ctrl+Alt is 4 | 2 = 6.
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 2;
constexpr std::uint8_t kCtrl = 4;
// A mouse button, with 0 standing for the left one. It has the same value as kShift but belongs in
// the argument after the modifiers; swapping the two would compile and test something else.
constexpr std::uint8_t kRight = 1;

using Editor = TGeometryTextAnnotationEditor;

/// The label editor over an annotation layer "Popisy" of named map objects, in a 200 × 200 pixel window of 1 m a
/// pixel: pixel (px, py) shows the model point (px, 200 − py).
struct LabelEditorScene : ToolWindowScene<Editor, TScriptedLabelDialog>
{
    LabelEditorScene() : ToolWindowScene(200, 200, TDoubleRect{0, 0, 200, 200})
    {
        Zarvo_Initialize();
        objects = kernel::NewElement<TGeometryElementCollection>();
        model->AddElement(objects);
        layer = NewLayer(*model);
        // A level is given as text, here the element's handle in decimal. Other tests pass a
        // search expression or "nil" in the same kind of property.
        editor->SetLevelName(std::to_string(kernel::HandleOf(layer)));
        // Label() measures text with this font, so the font gets its device before a test can
        // create a label.
        font->SetDevice(device);
    }

    // The owner is a parameter so that a test can put a layer into an auxiliary project or add a
    // second one to the model. The layer's labels refer to the Name property of TGeometryElement,
    // which Object() fills in.
    static TGeometryAnnotationCollection* NewLayer(TEntity& owner, const std::string& name = "Popisy")
    {
        auto* created = kernel::NewElement<TGeometryAnnotationCollection>();
        created->SetName(name);
        created->SetElementClassName("TGeometryElement");
        created->SetPropertyName("Name");
        // The style test relies on this value: a label whose own style is 0 counts as having style
        // 1.
        created->SetStyle(1);
        owner.AddElement(created);
        return created;
    }

    static TAreaElement* Square(double x, double y, double size)
    {
        // The corners run from the lower left up, right and down, and the first is not repeated.
        // Square(10, 10, 40) gives (10, 10), (10, 50), (50, 50), (50, 10).
        return NewChain<TAreaElement>({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
    }

    /// A map object named `name` whose area is the square at (x, y).
    TGeometryElement* Object(const std::string& name, double x, double y, double size = 40)
    {
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName(name);
        // The geometry is set before the object is added, so that AddAndUpdateRect below has the
        // object's extent to work with.
        object->SetGeometry(Square(x, y, size));
        objects->AddAndUpdateRect(object);
        return object;
    }

    /// A label of the geometries whose text starts at (x, y), laid out as the editor lays labels out.
    TGeometryTextAnnotation* Label(std::vector<TGeometry*> geometries, double x, double y, TEntity* into = nullptr)
    {
        auto* label = kernel::NewElement<TGeometryTextAnnotation>();
        (into ? into : layer)->AddElement(label);
        // An element can have several owners: the geometry stays in its map object while the
        // label, or several labels, hold it as well.
        for (TGeometry* geometry : geometries)
            label->AddElement(geometry);
        // The rectangle starts as a point at (x, y) and FitLabel then gives it the size of the
        // text. The leaders come last because whether one is needed depends on where the finished
        // label lies relative to its area.
        label->SetByDoubleRect({x, y, x, y});
        annotation::FitLabel(*label, *font, *text);
        annotation::UpdateLeaders(*label);
        return label;
    }

    /// The pixel of a model point.
    static std::pair<int, int> PixelOf(double x, double y)
    {
        // The y axis is flipped, so the model point (20, 20) is the pixel (20, 180). Rounding to
        // the nearest pixel can move the point by up to half a metre, which matters only for
        // targets smaller than that.
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(200.0 - y))};
    }
    static std::pair<int, int> MiddleOf(const TRectEntity& element)
    {
        // The result holds only for the label's present extent, so tests ask again after a label
        // has been moved, linked or restyled.
        return PixelOf(element.GetCenterX(), element.GetCenterY());
    }

    kernel::ElementPtr<TBGIFont> font = kernel::MakeElement<TBGIFont>();
    kernel::ElementPtr<TBGIText> text = kernel::MakeElement<TBGIText>();
    TGeometryElementCollection* objects = nullptr;
    TGeometryAnnotationCollection* layer = nullptr;
};

/// A leader line itself, not a class derived from it.
bool IsLeader(const TElement* element)
{
    return element && &element->ClassType() == &TAnnotationAbscissa::StaticClass();
}

int LeaderCount(const TGeometryTextAnnotation& label)
{
    // A label's children also include its geometries and any labels linked to it, so the child
    // count alone would not do. Each test of a child adds 0 or 1.
    int count = 0;
    for (int i = 0; i < label.ElementsCount(); ++i)
        count += IsLeader(label.Get(i));
    return count;
}

} // namespace

// One index serves both sources: the layer's own label and the one from the auxiliary project are
// picked alike, and only FindProject tells them apart, giving null for the layer's own.
TEST(TGeometryTextAnnotationEditor, PointingPicksTheLabelsOfTheLayerAndOfTheAuxiliaryProjectsWithoutAClick)
{
    LabelEditorScene scene;
    TGeometryTextAnnotation* own = scene.Label({scene.Object("12a", 10, 10)->GetGeometry()}, 20, 20);
    // The nesting is a holder, a project inside it, and the layer inside the project. The editor
    // is given the holder, and FindProject must answer with the project and not with the holder or
    // the layer.
    auto* projects = kernel::NewElement<TOwnerEntity>();
    scene.model->AddElement(projects);
    auto* project = kernel::NewElement<TOwnerEntity>();
    projects->AddElement(project);
    TGeometryAnnotationCollection* auxLayer = LabelEditorScene::NewLayer(*project);
    TGeometryTextAnnotation* foreign = scene.Label({scene.Object("7b", 120, 120)->GetGeometry()}, 130, 130, auxLayer);
    scene.editor->SetAuxProjectsName(std::to_string(kernel::HandleOf(projects)));
    // The layer is looked up by its name here, not by a handle as the main level is, so it must
    // carry the default name that NewLayer gives.
    scene.editor->SetAuxLevelName("Input:FindElementByName(\"Popisy\")");

    scene.editor->Activate();
    ASSERT_TRUE(scene.editor->GetActive());
    EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
    ASSERT_NE(scene.editor->GetLevelTree(), nullptr);
    EXPECT_EQ(scene.editor->GetLevelTree()->GetName(), "LEVEL QT");
    EXPECT_EQ(scene.editor->GetLevelTree()->GetElements_Count(), 2);

    const auto [ox, oy] = LabelEditorScene::MiddleOf(*own);
    EXPECT_EQ(scene.Pointed(ox, oy), own);
    EXPECT_EQ(scene.editor->GetCursorIndex(), Editor::pc_EditText);
    EXPECT_EQ(scene.editor->FindProject(own), nullptr);
    const auto [fx, fy] = LabelEditorScene::MiddleOf(*foreign);
    EXPECT_EQ(scene.Pointed(fx, fy), foreign);
    EXPECT_EQ(scene.editor->FindProject(foreign), project);
    // This pixel is the model point (100, 195), above both labels and both areas.
    EXPECT_EQ(scene.Pointed(100, 5), nullptr);
    EXPECT_EQ(scene.editor->GetCursorIndex(), Editor::pc_NoSelect);
}

TEST(TGeometryTextAnnotationEditor, LinkDistanceComesFromTheSettingUnlessAScriptWroteIt)
{
    // The setting is looked up through the global World, so the test puts in an empty one and
    // restores the old one at the end. The checks in between are EXPECTs, which do not leave the
    // function, so the restoring lines are reached even when one fails.
    TWorld* previous = World;
    World = kernel::NewElement<TWorld>();
    {
        // The inner block destroys the scene, and the editor with it, before the World it used is
        // freed.
        LabelEditorScene scene;
        scene.editor->Activate();
        // The new World has no Setup element yet, so this is the built-in default.
        EXPECT_DOUBLE_EQ(scene.editor->GetLinkDistance(), 2.0);
        scene.editor->Deactivate();

        auto* setup = kernel::NewElement<TOwnerEntity>();
        setup->SetName("Setup");
        World->GetObjectModel()->AddElement(setup);
        auto* annotation = kernel::NewElement<TOwnerEntity>();
        annotation->SetName("Annotation");
        setup->AddElement(annotation);
        // The value is text found under Setup, Annotation, LinkDistance. The editor was
        // deactivated before and is activated after this, since a changed setting is taken up on
        // activation.
        annotation->AddElement(kernel::NewElement<TStringElement>("LinkDistance", "7.5"));
        scene.editor->Activate();
        EXPECT_DOUBLE_EQ(scene.editor->GetLinkDistance(), 7.5);
        scene.editor->Deactivate();

        // The setting of 7.5 is still present, so reading 4 after activation shows that the
        // written value takes precedence over it.
        scene.editor->SetLinkDistance(4);
        scene.editor->Activate();
        EXPECT_DOUBLE_EQ(scene.editor->GetLinkDistance(), 4.0) << "a script's value stands";
        EXPECT_FALSE(scene.editor->GetLink()) << "linking needs a link layer";
    }
    kernel::Free(World);
    World = previous;
}

TEST(TGeometryTextAnnotationEditor, ADragMovesTheLabelWithItsLeaderAndTheTreeFindsItOnlyAtItsNewPlace)
{
    LabelEditorScene scene;
    TGeometryElement* object = scene.Object("12a", 10, 10);
    TGeometryTextAnnotation* label = scene.Label({object->GetGeometry()}, 20, 25);
    scene.editor->Activate();
    const double refX = label->GetRefX();
    const double refY = label->GetRefY();
    const auto [x0, y0] = LabelEditorScene::MiddleOf(*label);
    const int before = scene.ModelChanges();

    // Going 80 pixels up the screen raises the label by 80 m in the model, hence the plus sign in
    // the check of y below.
    scene.Drag(x0, y0, x0 + 100, y0 - 80);
    EXPECT_NEAR(label->GetRefX(), refX + 100, 1e-9);
    EXPECT_NEAR(label->GetRefY(), refY + 80, 1e-9);
    EXPECT_EQ(LeaderCount(*label), 1) << "a label away from its area gets a leader";
    ASSERT_TRUE(IsLeader(label->Get(0)));
    // The whole drag reports one change, not one for each mouse step.
    EXPECT_EQ(scene.ModelChanges(), before + 1);
    EXPECT_EQ(scene.layer->IndexOf(label), scene.layer->GetLastIndex());
    EXPECT_EQ(label->MainGeometry(), object->GetGeometry()) << "still anchored";

    // The object's area still covers the old place, but only labels are picked, so nothing may be
    // found there.
    EXPECT_EQ(scene.Pointed(x0, y0), nullptr);
    EXPECT_EQ(scene.Pointed(x0 + 100, y0 - 80), label);
}

TEST(TGeometryTextAnnotationEditor, ADraggedLinkedLabelLeavesItsMainLabelAndGoesLastInTheLayer)
{
    LabelEditorScene scene;
    TGeometryElement* object = scene.Object("12a", 10, 10);
    TGeometryTextAnnotation* main = scene.Label({object->GetGeometry()}, 20, 25);
    TGeometryTextAnnotation* linked = scene.Label({object->GetGeometry()}, 100, 150);
    // This third label makes the order check meaningful: without it the linked label would already
    // be last. The layer starts as main, linked, third, and the drag must take the linked one from
    // index 1 to index 2.
    scene.Label({scene.Object("3", 150, 10)->GetGeometry()}, 150, 30);
    // The linked label now has two owners, its layer and its main label. Dragging must end only
    // the second ownership.
    main->AddElement(linked);
    ASSERT_TRUE(linked->GetLinked());
    scene.editor->Activate();

    const auto [x, y] = LabelEditorScene::MiddleOf(*linked);
    scene.Drag(x, y, x + 10, y + 10);
    EXPECT_FALSE(linked->GetLinked());
    EXPECT_EQ(main->IndexOf(linked), -1);
    EXPECT_EQ(scene.layer->IndexOf(linked), scene.layer->GetLastIndex());
    // Still three labels: going last means being moved, not being added a second time.
    EXPECT_EQ(scene.layer->ElementsCount(), 3);
}

TEST(TGeometryTextAnnotationEditor, ShiftClickMovesLeaderAnchorsOnlyInsideTheirArea)
{
    LabelEditorScene scene;
    // The area spans 10 to 70 m both ways and the label starts at (120, 150), well clear of it, so
    // the label has a leader to work on.
    TGeometryElement* object = scene.Object("12a", 10, 10, 60);
    TGeometryTextAnnotation* label = scene.Label({object->GetGeometry()}, 120, 150);
    ASSERT_EQ(LeaderCount(*label), 1);
    auto* leader = static_cast<TAnnotationAbscissa*>(label->Get(0));
    TGeometry* geometry = object->GetGeometry();
    scene.editor->Activate();
    const auto [lx, ly] = LabelEditorScene::MiddleOf(*label);
    scene.Click(lx, ly, kShift);
    ASSERT_EQ(scene.editor->GetState(), Editor::as_MovingAnchors);

    // Onto the anchor end, then drag it to a point inside the area and on out of it.
    const auto [ax, ay] = LabelEditorScene::PixelOf(leader->GetX1(), leader->GetY1());
    // The move comes before the press because the anchor is picked by hovering, as the cursor
    // change confirms.
    scene.Mouse(tm_MouseMove, ax, ay);
    EXPECT_EQ(scene.editor->GetCursorIndex(), Editor::pc_MovePoint);
    scene.Mouse(tm_MouseDown, ax, ay);
    scene.Mouse(tm_StartDrag, ax, ay);
    scene.Mouse(tm_DragOver, 20, 180); // (20, 20): inside
    EXPECT_DOUBLE_EQ(leader->GetX1(), 20);
    EXPECT_DOUBLE_EQ(leader->GetY1(), 20);
    EXPECT_DOUBLE_EQ(geometry->GetRefX(), 20) << "the map object's label point moves with the anchor";
    // The square ends at x = 70, so the point is refused and the anchor keeps its last position
    // inside, (20, 20).
    scene.Mouse(tm_DragOver, 100, 180); // (100, 20): outside
    EXPECT_DOUBLE_EQ(leader->GetX1(), 20);
    EXPECT_DOUBLE_EQ(geometry->GetRefX(), 20);
    scene.Mouse(tm_EndDrag, 100, 180);
    EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
}

TEST(TGeometryTextAnnotationEditor, ModifierClicksToggleVisibilityAltTextAndSwapStylesByPosition)
{
    LabelEditorScene scene;
    TGeometryTextAnnotation* label = scene.Label({scene.Object("12a", 10, 10)->GetGeometry()}, 20, 25);
    // Styles are paired by their position in the two lists: 1 with 11 and 2 with 12. The blank and
    // the entry that is no number must not upset these pairs, and 3 lies beyond the end of the
    // shorter list.
    scene.editor->SetStyles("1, 2,x,3");
    scene.editor->SetAltStyles("11,12");
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);

    scene.Click(x, y, kCtrl);
    EXPECT_FALSE(label->GetVisible());
    scene.Click(x, y, kCtrl);
    EXPECT_TRUE(label->GetVisible());
    scene.Click(x, y, kCtrl | kAlt);
    EXPECT_TRUE(label->GetAltText());
    EXPECT_TRUE(label->GetVisible()) << "Ctrl+Alt leaves the visibility";

    struct Case
    {
        std::int32_t style;
        std::int32_t after;
    };
    // The layer's style 1 counts for a label without one; 3 has no partner; 12 goes back to 2; 5 is in neither.
    for (const Case& c : {Case{0, 11}, Case{2, 12}, Case{3, 3}, Case{12, 2}, Case{5, 5}})
    {
        SCOPED_TRACE(c.style);
        label->SetStyle(c.style);
        // The middle is taken afresh for each case, as another style may give the text another
        // extent.
        const auto [px, py] = LabelEditorScene::MiddleOf(*label);
        scene.Click(px, py, kAlt);
        EXPECT_EQ(label->GetStyle(), c.after);
    }
}

TEST(TGeometryTextAnnotationEditor, TheDialogsAnswersChangeTheLabel)
{
    LabelEditorScene scene;
    TGeometryElement* object = scene.Object("12a", 10, 10);
    TGeometryTextAnnotation* label = scene.Label({object->GetGeometry()}, 20, 25);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);

    // OK with the visibility, the leader and a zero angle changed.
    label->SetAngle(0.3);
    // Fous in the dialog is the reverse of the label's NoFous, so clearing the box must set the
    // flag. ZeroAngle was shown unchecked because the angle was 0.3, and checking it resets the
    // angle to 0.
    dialog->answers = {{1, {{"IsVisible", false}, {"Fous", false}, {"ZeroAngle", true}}}};
    scene.Click(x, y, 0, kRight);
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_TRUE(dialog->runs[0].at("IsVisible"));
    EXPECT_TRUE(dialog->runs[0].at("Fous"));
    EXPECT_FALSE(dialog->runs[0].at("ZeroAngle"));
    EXPECT_FALSE(dialog->runs[0].at("CanBeDeleted")) << "no other label annotates the area";
    // Link tells what the button would do: true offers linking, and for a label already linked it
    // is false.
    EXPECT_TRUE(dialog->runs[0].at("Link"));
    EXPECT_FALSE(label->GetVisible());
    EXPECT_TRUE(label->GetNoFous());
    EXPECT_DOUBLE_EQ(label->GetAngle(), 0);

    // Copy: 10 m aside, with the same geometry, and it becomes the edited label.
    const int count = scene.layer->ElementsCount();
    dialog->answers = {{5, {}}};
    // The OK step left the label invisible, yet the click still finds it: hidden labels stay in
    // the index.
    scene.Click(x, y, 0, kRight);
    ASSERT_EQ(scene.layer->ElementsCount(), count + 1);
    auto* copy = dynamic_cast<TGeometryTextAnnotation*>(scene.layer->Get(count));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->GetRefX(), label->GetRefX() + 10, 1e-9);
    EXPECT_NEAR(copy->GetRefY(), label->GetRefY() + 10, 1e-9);
    EXPECT_EQ(copy->MainGeometry(), object->GetGeometry());
    // The copy becomes the edited label, but the original has not moved, so later clicks at (x, y)
    // still reach it.
    EXPECT_EQ(scene.editor->GetInput(), copy);

    // Now a second label annotates the area: deleting is offered, and deletes.
    const auto [cx, cy] = LabelEditorScene::MiddleOf(*copy);
    dialog->answers = {{7, {}}};
    scene.Click(cx, cy, 0, kRight);
    EXPECT_TRUE(dialog->runs.back().at("CanBeDeleted"));
    EXPECT_EQ(scene.layer->ElementsCount(), count);
    EXPECT_EQ(scene.editor->GetInput(), nullptr);
    // The label gave up its share of the geometry only; the map object still owns it, so deleting
    // a label must not destroy the area.
    EXPECT_EQ(object->GetGeometry()->GetOwnersCount() > 0, true);

    // Rotate: the label turns after the cursor; a right click puts the angle back, a left one keeps it.
    for (const std::uint8_t button : {kRight, std::uint8_t{0}})
    {
        SCOPED_TRACE(button);
        dialog->answers = {{9, {}}};
        scene.Click(x, y, 0, kRight);
        ASSERT_EQ(scene.editor->GetState(), Editor::as_Rotating);
        // The cursor goes 50 m straight above the reference point, so the direction is (0, 50) and
        // its angle is π/2.
        const auto [rx, ry] = LabelEditorScene::PixelOf(label->GetRefX(), label->GetRefY() + 50);
        scene.Mouse(tm_MouseMove, rx, ry);
        EXPECT_NEAR(label->GetAngle(), M_PI / 2, 1e-6);
        scene.Mouse(tm_MouseDown, rx, ry, 0, button);
        scene.Mouse(tm_MouseUp, rx, ry, 0, button);
        EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
        EXPECT_NEAR(label->GetAngle(), button == kRight ? 0.0 : M_PI / 2, 1e-6);
    }
    EXPECT_EQ(scene.Pointed(x, y), nullptr) << "the turned label is indexed by its new extent";
}

TEST(TGeometryTextAnnotationEditor, ACancelledDialogStillHonoursTheClicksModifiers)
{
    LabelEditorScene scene;
    TGeometryTextAnnotation* label = scene.Label({scene.Object("12a", 10, 10)->GetGeometry()}, 20, 25);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);
    // No answer is queued, so the dialog returns 2, and the Ctrl of the same click then still
    // toggles the visibility.
    scene.Click(x, y, kCtrl, kRight);
    EXPECT_EQ(dialog->runs.size(), 1u);
    EXPECT_FALSE(label->GetVisible());
    scene.Click(x, y, kShift, kRight);
    EXPECT_EQ(scene.editor->GetState(), Editor::as_MovingAnchors);
}

TEST(TGeometryTextAnnotationEditor, DetachingSplitsALabelOfTwoGeometriesAndRefusesTheLastOne)
{
    LabelEditorScene scene;
    TGeometryElement* first = scene.Object("5", 10, 10);
    TGeometryElement* second = scene.Object("5", 120, 10);
    TGeometryTextAnnotation* label = scene.Label({first->GetGeometry(), second->GetGeometry()}, 60, 100);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);

    // Detaching does not act at once: the editor offers the label's geometries as candidates and
    // waits for a click on one of them.
    dialog->answers = {{6, {}}};
    scene.Click(x, y, 0, kRight);
    ASSERT_EQ(scene.editor->GetState(), Editor::as_ChoosingGeometry);
    EXPECT_EQ(scene.editor->GetCandidates().size(), 2u);
    scene.Mouse(tm_MouseMove, 140, 170); // (140, 30), inside the second area
    EXPECT_EQ(scene.editor->GetCandidate(), second->GetGeometry());
    EXPECT_EQ(scene.editor->GetCursorIndex(), Editor::pc_SelectArea);
    scene.Mouse(tm_MouseDown, 140, 170);
    scene.Mouse(tm_MouseUp, 140, 170);
    EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
    EXPECT_EQ(label->IndexOf(second->GetGeometry()), -1);
    EXPECT_EQ(label->FindElementClass<TAnnotationLostAnchor>(), nullptr) << "the geometry left for a label";
    ASSERT_EQ(scene.layer->ElementsCount(), 2);
    // The new label is appended to the same layer, after the one it was split from, and is placed
    // at the reference point of its geometry.
    auto* split = dynamic_cast<TGeometryTextAnnotation*>(scene.layer->Get(1));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->MainGeometry(), second->GetGeometry());
    EXPECT_NEAR(split->GetRefX(), second->GetGeometry()->GetRefX(), 1e-9);
    EXPECT_NEAR(split->GetRefY(), second->GetGeometry()->GetRefY(), 1e-9);
    EXPECT_EQ(scene.editor->GetInput(), split);

    // The first label keeps one geometry: detaching it is refused.
    const auto [fx, fy] = LabelEditorScene::MiddleOf(*label);
    dialog->answers = {{6, {}}};
    scene.Click(fx, fy, 0, kRight);
    EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
    // This is an ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(scene.notifier->Texts().empty());
    EXPECT_EQ(scene.notifier->Texts().back(), "Není co odpojit, zbyla jen jedna plocha!!!");
    EXPECT_EQ(label->MainGeometry(), first->GetGeometry());
}

TEST(TGeometryTextAnnotationEditor, AttachingTakesAPartFromTheLabelThatHeldIt)
{
    LabelEditorScene scene;
    auto* object = kernel::NewElement<TGeometryElement>();
    object->SetName("8");
    // One map object with two separate parts, each annotated by a label of its own. The labels
    // hold the parts, not the multi-area around them.
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    TAreaElement* left = LabelEditorScene::Square(10, 10, 40);
    TAreaElement* right = LabelEditorScene::Square(120, 10, 40);
    multi->AddAndUpdateRect(left);
    multi->AddAndUpdateRect(right);
    object->SetGeometry(multi);
    scene.objects->AddAndUpdateRect(object);
    TGeometryTextAnnotation* label = scene.Label({left}, 20, 25);
    TGeometryTextAnnotation* other = scene.Label({right}, 130, 25);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);

    dialog->answers = {{4, {}}};
    scene.Click(x, y, 0, kRight);
    ASSERT_EQ(scene.editor->GetState(), Editor::as_ChoosingGeometry);
    // The only candidate is the part this label does not hold yet. That another label holds it
    // does not rule it out.
    ASSERT_EQ(scene.editor->GetCandidates().size(), 1u);
    scene.Mouse(tm_MouseMove, 140, 170);
    scene.Mouse(tm_MouseDown, 140, 170);
    scene.Mouse(tm_MouseUp, 140, 170);
    EXPECT_GE(label->IndexOf(right), 0);
    EXPECT_EQ(other->IndexOf(right), -1);
    // The other label has lost its only geometry, but to another label, so it gets no lost-anchor
    // marker.
    EXPECT_EQ(other->FindElementClass<TAnnotationLostAnchor>(), nullptr);

    // Nothing more to attach: the operator is told.
    dialog->answers = {{4, {}}};
    scene.Click(x, y, 0, kRight);
    EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
    ASSERT_FALSE(scene.notifier->Texts().empty());
    EXPECT_EQ(scene.notifier->Texts().back(), "Není co přidávat!!!");
}

TEST(TGeometryTextAnnotationEditor, LinkingPlacesTheLabelLeftOfTheLinkLayersLabelAndUnlinkingEndsIt)
{
    LabelEditorScene scene;
    TGeometryElement* object = scene.Object("12a", 10, 10);
    TGeometryAnnotationCollection* linkLayer = LabelEditorScene::NewLayer(*scene.model, "Plochy");
    // The link layer's label annotates the same area as the edited one and starts at (100, 100).
    TGeometryTextAnnotation* main = scene.Label({object->GetGeometry()}, 100, 100, linkLayer);
    TGeometryTextAnnotation* label = scene.Label({object->GetGeometry()}, 20, 25);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->SetLink(true);
    scene.editor->SetLinkLevelName(std::to_string(kernel::HandleOf(linkLayer)));
    scene.editor->SetLinkDistance(3);
    scene.editor->Activate();
    ASSERT_TRUE(scene.editor->GetLink());
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);

    dialog->answers = {{8, {}}};
    scene.Click(x, y, 0, kRight);
    EXPECT_TRUE(dialog->runs.back().at("CanBeLinked"));
    ASSERT_TRUE(label->GetLinked());
    EXPECT_EQ(label->MainLabel(), main);
    // The gap lies between the label's right edge and the main label's left one. With the main
    // label at x = 100 and a label 20 m wide, it would start at 100 − 20 − 3 = 77.
    EXPECT_NEAR(label->GetRefX(), main->GetRefX() - label->GetWidth() - 3, 1e-9);
    EXPECT_NEAR(label->GetRefY(), main->GetRefY(), 1e-9);
    EXPECT_TRUE(label->GetNoFous());
    // Linking adds the main label as a second owner, so the label can still be picked from its own
    // layer at the new place.
    EXPECT_GE(scene.layer->IndexOf(label), 0) << "the label stays in its layer";
    const auto [nx, ny] = LabelEditorScene::MiddleOf(*label);
    EXPECT_EQ(scene.Pointed(nx, ny), label);

    // The same answer 8 both links and unlinks, depending on whether the label is linked at the
    // time.
    dialog->answers = {{8, {}}};
    scene.Click(nx, ny, 0, kRight);
    EXPECT_FALSE(dialog->runs.back().at("Link")) << "the button unlinks";
    EXPECT_FALSE(label->GetLinked());
}

TEST(TGeometryTextAnnotationEditor, ByTextAttachesOnlyAnObjectOfTheLabelsText)
{
    LabelEditorScene scene;
    TGeometryElement* own = scene.Object("12a", 10, 10);
    TGeometryElement* same = scene.Object("12a", 120, 10);
    TGeometryElement* other = scene.Object("9", 120, 120);
    TGeometryTextAnnotation* label = scene.Label({own->GetGeometry()}, 20, 25);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->SetByText(true);
    // The level searched is the collection of map objects itself, and it gets an index of its own
    // beside the one for labels.
    scene.editor->SetByTextLevelName(std::to_string(kernel::HandleOf(scene.objects)));
    scene.editor->Activate();
    ASSERT_NE(scene.editor->GetByTextTree(), nullptr);
    EXPECT_EQ(scene.editor->GetByTextTree()->GetName(), "ByTextLEVEL QT");
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);

    dialog->answers = {{4, {}}};
    scene.Click(x, y, 0, kRight);
    ASSERT_EQ(scene.editor->GetState(), Editor::as_ChoosingGeometry) << "by text, candidates are found by pointing";
    // The area under the cursor is refused because its object's name, "9", differs from the
    // label's text "12a", and the cursor image does not change to the area one.
    scene.Mouse(tm_MouseMove, 140, 40); // (140, 160): the object "9"
    EXPECT_EQ(scene.editor->GetCandidate(), nullptr);
    EXPECT_EQ(scene.editor->GetCursorIndex(), Editor::pc_EditText);
    scene.Mouse(tm_MouseMove, 30, 170); // (30, 30): the label's own area
    EXPECT_EQ(scene.editor->GetCandidate(), nullptr) << "already the label's";
    scene.Mouse(tm_MouseMove, 140, 170); // (140, 30): the other "12a"
    EXPECT_EQ(scene.editor->GetCandidate(), same->GetGeometry());
    scene.Mouse(tm_MouseDown, 140, 170);
    scene.Mouse(tm_MouseUp, 140, 170);
    EXPECT_GE(label->IndexOf(same->GetGeometry()), 0);
    EXPECT_EQ(label->IndexOf(other->GetGeometry()), -1);
    EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
}

// The name "nil" resolves to no level. Activation must cope with that, first for the text search
// and then for the label layer itself.
TEST(TGeometryTextAnnotationEditor, WithoutItsLevelsTheEditorPicksNothingAndByTextIsSwitchedOff)
{
    LabelEditorScene scene;
    TGeometryTextAnnotation* label = scene.Label({scene.Object("12a", 10, 10)->GetGeometry()}, 20, 25);
    scene.editor->SetByText(true);
    scene.editor->SetByTextLevelName("nil");
    scene.editor->Activate();
    EXPECT_FALSE(scene.editor->GetByText());
    EXPECT_EQ(scene.editor->GetByTextTree(), nullptr);
    scene.editor->Deactivate();

    scene.editor->SetLevelName("nil");
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->GetLevelTree(), nullptr);
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);
    EXPECT_EQ(scene.Pointed(x, y), nullptr);
    // With no index nothing is picked up, so the drag has nothing to move and must pass without
    // effect.
    scene.Drag(x, y, x + 20, y);
    EXPECT_EQ(scene.layer->ElementsCount(), 1);
}

TEST(TGeometryTextAnnotationEditor, TheGreyFeedbackShowsWhilePressedAndDraggedAndLeavesNoTrace)
{
    LabelEditorScene scene;
    TGeometryTextAnnotation* label = scene.Label({scene.Object("12a", 10, 10)->GetGeometry()}, 20, 25);
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);
    scene.Mouse(tm_MouseMove, x, y);
    // The reference image is taken after the move and before the press, so anything drawn by
    // hovering alone is already part of it.
    const QByteArray clean = scene.ImageHash();
    scene.Mouse(tm_MouseDown, x, y);
    EXPECT_NE(scene.ImageHash(), clean) << "the pressed label is outlined";
    scene.Mouse(tm_StartDrag, x, y);
    // There are two drag steps so that an outline drawn by the first has to be erased by the
    // second. A missed or doubled XOR would leave pixels that the final comparison shows.
    scene.Mouse(tm_DragOver, x + 30, y);
    scene.Mouse(tm_DragOver, x + 60, y + 20);
    EXPECT_NE(scene.ImageHash(), clean);
    scene.Mouse(tm_EndDrag, x + 60, y + 20);
    EXPECT_EQ(scene.ImageHash(), clean) << "every outline drawn in XOR was erased; the window redraws the label";
}

TEST(TGeometryTextAnnotationEditor, OnANoGeometryLayerModifierClicksChangeNothing)
{
    LabelEditorScene scene;
    TGeometryTextAnnotation* label = scene.Label({scene.Object("12a", 10, 10)->GetGeometry()}, 20, 25);
    TScriptedLabelDialog* dialog = scene.GiveDialog();
    scene.editor->SetNoGeometry(true);
    // With these lists Alt would normally swap style 1 for 11, so the unchanged style below is due
    // to the layer having no geometry and not to a missing partner.
    scene.editor->SetStyles("1");
    scene.editor->SetAltStyles("11");
    scene.editor->Activate();
    const auto [x, y] = LabelEditorScene::MiddleOf(*label);
    // The cast is needed because | yields an int, and the braced list must have a single type.
    for (const std::uint8_t shift : {kCtrl, std::uint8_t(kCtrl | kAlt), kAlt, kShift})
    {
        // Streamed as it is, a std::uint8_t would print as a character, so it is converted to show
        // the number.
        SCOPED_TRACE(static_cast<int>(shift));
        scene.Click(x, y, shift);
        EXPECT_TRUE(label->GetVisible());
        EXPECT_FALSE(label->GetAltText());
        EXPECT_EQ(label->GetStyle(), 0);
        EXPECT_EQ(scene.editor->GetState(), Editor::as_Pointing);
    }
    scene.Click(x, y, 0, kRight);
    // The count of one also shows that none of the left clicks above opened the dialog.
    ASSERT_EQ(dialog->runs.size(), 1u);
    EXPECT_TRUE(dialog->runs[0].at("NoGeometry"));
}
