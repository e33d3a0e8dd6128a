/*
 * Checks how map labels follow the objects they annotate. A label holds the geometries of objects
 * as children, next to leader lines, lost anchors and linked labels, and it finds its text through
 * the class and property names set on its layer. The order of the children carries meaning, since
 * a leader stands directly before the geometry it points to. The tests therefore build a small
 * scene, change an object, a geometry, a box or a layer setting, and compare the child list by
 * class name.
 */
#include "editing/GeometryAnnotation.h"
#include "editing/TLinkTextElement.h"

#include "EditorScene.h"

#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editing_tests {
namespace {

/** An annotation layer over named map objects with square areas; every object owned by `objects`. */
struct LabelScene
{
    LabelScene()
    {
        Editing_Initialize();
        objects = kernel::NewElement<TGeometryElementCollection>();
        layer = kernel::NewElement<TGeometryAnnotationCollection>();
        layer->SetElementClassName("TGeometryElement");
        layer->SetPropertyName("Name");
    }
    // The layer goes first. Freeing a geometry that a label still holds makes the label put a lost
    // anchor in its place, so the labels must be gone before the objects are.
    ~LabelScene()
    {
        kernel::Free(layer);
        kernel::Free(objects);
    }
    // The destructor frees both raw pointers, so a copy would free them a second time.
    LabelScene(const LabelScene&) = delete;
    LabelScene& operator=(const LabelScene&) = delete;

    /// A map object named `name` whose area is the square at (x, y) of size `size`.
    TGeometryElement* Object(const std::string& name, double x, double y, double size = 100)
    {
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName(name);
        // The corner (x, y) comes first in the chain, and the tests rely on it: new leaders and
        // lost anchors are expected at that point.
        object->SetGeometry(NewChain<TAreaElement>({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}}));
        objects->AddAndUpdateRect(object);
        return object;
    }
    // The label takes the geometry and not the object, so a geometry is owned by its object and by
    // each label made for it. An empty list gives a label with nothing to read.
    TGeometryTextAnnotation* Label(std::vector<TGeometryElement*> annotated)
    {
        auto* label = kernel::NewElement<TGeometryTextAnnotation>();
        layer->AddElement(label);
        for (TGeometryElement* object : annotated)
            label->AddElement(object->GetGeometry());
        return label;
    }
    /// The label's children as class names, in order.
    static std::vector<std::string> Children(const TEntity& label)
    {
        std::vector<std::string> names;
        for (int i = 0; i < label.ElementsCount(); ++i)
            names.push_back(label.Get(i)->ClassType().name);
        return names;
    }

    TGeometryElementCollection* objects;
    TGeometryAnnotationCollection* layer;
};

// The label itself is not touched between the checks: a change of the layer's class name shows in
// the next GetText. The error is a state, not a latch, and a known class name sets it back to 0.
TEST(TGeometryAnnotationCollection, AnUnknownClassNameSetsTheErrorAndLabelsReadNothing)
{
    LabelScene scene;
    EXPECT_EQ(scene.layer->GetError(), 0);
    TGeometryTextAnnotation* label = scene.Label({scene.Object("12a", 0, 0)});
    EXPECT_EQ(label->GetText(), "12a");
    scene.layer->SetElementClassName("TNoSuchClass");
    EXPECT_EQ(scene.layer->GetError(), 1);
    EXPECT_EQ(label->GetText(), "");
    scene.layer->SetElementClassName("TGeometryElement");
    EXPECT_EQ(scene.layer->GetError(), 0);
    scene.layer->SetPropertyName("");
    EXPECT_EQ(label->GetText(), "???");
    EXPECT_NE(GetMevraClass("TGeometryAnnotationCollection"), nullptr);
    EXPECT_NE(GetMevraClass("TAnnotationLostAnchor"), nullptr);
}

TEST(TGeometryTextAnnotation, TextStatesFollowTheAnnotatedObject)
{
    LabelScene scene;
    TGeometryElement* object = scene.Object("x", 0, 0);
    TGeometryTextAnnotation* label = scene.Label({object});
    // A label without an object reads an empty text, which counts as a number.
    TGeometryTextAnnotation* empty = scene.Label({});
    EXPECT_TRUE(empty->GetIsNumber());
    EXPECT_TRUE(empty->GetIsUpperCase());
    struct Case
    {
        const char* name;
        bool number;
        bool upper;
    };
    // "120" has no letters and still counts as upper case, "12a" fails both tests because of its
    // one small letter, and "ŽÁR" needs capitals outside ASCII to be recognised.
    for (const Case& c : {Case{"120", true, true}, Case{"12a", false, false}, Case{"ŽÁR", false, true}})
    {
        SCOPED_TRACE(c.name);
        // The rename happens after the label was made, so the label has to give the object's
        // current name.
        object->SetName(c.name);
        EXPECT_EQ(label->GetIsNumber(), c.number);
        EXPECT_EQ(label->GetIsUpperCase(), c.upper);
    }
    // Outside any layer a label reads nothing.
    auto* loose = kernel::NewElement<TGeometryTextAnnotation>();
    // The geometry belongs to a named object, so the missing layer is what leaves the text empty.
    // With no layer to own it, the label is freed by hand.
    loose->AddElement(object->GetGeometry());
    EXPECT_EQ(loose->GetText(), "");
    kernel::Free(loose);
}

TEST(TGeometryTextAnnotation, AFreedGeometryLeavesALostAnchorInItsPlace)
{
    LabelScene scene;
    TGeometryElement* first = scene.Object("1", 0, 0);
    TGeometryElement* second = scene.Object("2", 200, 0);
    TGeometryTextAnnotation* label = scene.Label({first, second});
    auto* leader = kernel::NewElement<TAnnotationAbscissa>();
    leader->SetX1(250);
    leader->SetY1(40);
    label->InsertElement(1, leader); // the leader of the second geometry

    // Only the geometry is freed and the object stays. The anchor takes the same index, so the
    // leader and the second area keep positions 1 and 2.
    kernel::Free(first->GetGeometry());
    EXPECT_EQ(LabelScene::Children(*label),
              (std::vector<std::string>{"TAnnotationLostAnchor", "TAnnotationAbscissa", "TAreaElement"}));
    auto* anchor = static_cast<TAnnotationLostAnchor*>(label->Get(0));
    EXPECT_DOUBLE_EQ(anchor->GetX(), 0);
    EXPECT_FALSE(anchor->GetFous());

    // The geometry with a leader: the anchor takes the leader's anchor end and the leader goes.
    kernel::Free(second->GetGeometry());
    // An ASSERT, because the cast below is valid only if the child at index 1 really is a lost
    // anchor.
    ASSERT_EQ(LabelScene::Children(*label),
              (std::vector<std::string>{"TAnnotationLostAnchor", "TAnnotationLostAnchor"}));
    anchor = static_cast<TAnnotationLostAnchor*>(label->Get(1));
    // The second square starts at (200, 0), so 250 and 40 can come only from X1 and Y1 of the
    // leader.
    EXPECT_DOUBLE_EQ(anchor->GetX(), 250);
    EXPECT_DOUBLE_EQ(anchor->GetY(), 40);
    EXPECT_TRUE(anchor->GetFous());
}

// The children go from a leader and an area to none: the flag suppresses the anchor, while the
// leader would have nothing left to point to.
TEST(TGeometryTextAnnotation, NoAnchorLeavesNothingButStillDropsTheLeader)
{
    LabelScene scene;
    TGeometryElement* object = scene.Object("1", 0, 0);
    TGeometryTextAnnotation* label = scene.Label({object});
    label->InsertElement(0, kernel::NewElement<TAnnotationAbscissa>());
    label->SetNoAnchor(true);
    kernel::Free(object->GetGeometry());
    EXPECT_EQ(label->ElementsCount(), 0);
}

TEST(TGeometryTextAnnotation, DestroyingALabelKeepsTheGeometriesAndLeavesNoAnchors)
{
    LabelScene scene;
    TGeometryElement* object = scene.Object("1", 0, 0);
    TGeometryTextAnnotation* label = scene.Label({object});
    label->InsertElement(0, kernel::NewElement<TAnnotationAbscissa>());
    scene.layer->FreeElement(label);
    ASSERT_NE(object->GetGeometry(), nullptr);
    // The geometry had two owners, the object and the label. One owner left shows that the label
    // released its hold without freeing the shared geometry.
    EXPECT_EQ(object->GetGeometry()->GetOwnersCount(), 1);
}

TEST(TGeometryTextAnnotation, AnchorLetsEveryGeometryGoInItsPlace)
{
    LabelScene scene;
    TGeometryTextAnnotation* label =
        scene.Label({scene.Object("1", 0, 0), scene.Object("2", 200, 0), scene.Object("3", 400, 0)});
    EXPECT_TRUE(label->GetMulti());
    // The property acts as a command: false changes nothing, true turns the three geometries into
    // anchors at their first corners, such as x 400 for the third. The objects keep their
    // geometries, unlike when a geometry is freed.
    label->SetAnchor(false);
    EXPECT_EQ(label->ElementsCount(), 3);
    label->SetAnchor(true);
    ASSERT_EQ(LabelScene::Children(*label), std::vector<std::string>(3, "TAnnotationLostAnchor"));
    EXPECT_DOUBLE_EQ(static_cast<TAnnotationLostAnchor*>(label->Get(2))->GetX(), 400);
    EXPECT_EQ(scene.objects->Get(0)->Is<TGeometryElement>(), true);
    EXPECT_NE(static_cast<TGeometryElement*>(scene.objects->Get(2))->GetGeometry(), nullptr);
}

TEST(TGeometryTextAnnotation, UnLinkLeavesBothLabelsInTheLayer)
{
    LabelScene scene;
    TGeometryElement* object = scene.Object("1", 0, 0);
    TGeometryTextAnnotation* main = scene.Label({object});
    TGeometryTextAnnotation* linked = scene.Label({object});
    // Adding one label to another makes the link. The linked label stays in the layer as well, so
    // undoing the link removes it from the main label and leaves two labels in the layer.
    main->AddElement(linked);
    EXPECT_TRUE(linked->GetLinked());
    EXPECT_TRUE(main->GetHasLink());
    linked->SetUnLink(true);
    EXPECT_FALSE(linked->GetLinked());
    EXPECT_FALSE(main->GetHasLink());
    EXPECT_EQ(scene.layer->ElementsCount(), 2);

    main->AddElement(linked);
    main->SetUnLink(true); // from the main side as well
    EXPECT_FALSE(main->GetHasLink());
    EXPECT_EQ(main->ElementsCount(), 1) << "the link's removal leaves no anchor";
}

// By default two objects are enough for a mishmash, even if both read "7". With ByText the texts
// decide, so "7" and "7" agree while "7" and "8" do not. NoGeometry turns the answer off even for
// differing texts.
TEST(TGeometryTextAnnotation, MishMashTellsGeometriesOfDifferentObjects)
{
    LabelScene scene;
    TGeometryElement* a = scene.Object("7", 0, 0);
    TGeometryElement* b = scene.Object("7", 200, 0);
    TGeometryTextAnnotation* label = scene.Label({a, b});
    EXPECT_TRUE(label->GetMishMash());
    scene.layer->SetByText(true);
    EXPECT_FALSE(label->GetMishMash()) << "same text";
    b->SetName("8");
    EXPECT_TRUE(label->GetMishMash());
    scene.layer->SetNoGeometry(true);
    EXPECT_FALSE(label->GetMishMash());
}

/** A label whose extent is a box, for the leader tests. */
void SetBox(TGeometryTextAnnotation& label, double minX, double minY, double maxX, double maxY)
{
    // The last two arguments are the reference point, placed here at the box's minimum corner.
    annotation::PlaceLabel(label, TDoubleRect{minX, minY, maxX, maxY}, minX, minY);
}

TEST(TGeometryTextAnnotation, UpdateLeadersDrawsFromTheAnchorToTheBoxSide)
{
    LabelScene scene;
    TGeometryElement* inside = scene.Object("1", 0, 0);        // the label's centre lies in it
    TGeometryElement* below = scene.Object("2", 20, -300, 20); // far below
    TGeometryTextAnnotation* label = scene.Label({inside, below});
    // The centre is (50, 45), inside the first square, which spans 0 to 100, so that geometry gets
    // no leader. The second one gets its leader inserted directly before it, at index 1.
    SetBox(*label, 40, 40, 60, 50);
    annotation::UpdateLeaders(*label);
    ASSERT_EQ(LabelScene::Children(*label),
              (std::vector<std::string>{"TAreaElement", "TAnnotationAbscissa", "TAreaElement"}));
    auto* leader = static_cast<TAnnotationAbscissa*>(label->Get(1));
    EXPECT_DOUBLE_EQ(leader->GetX1(), 20);
    EXPECT_DOUBLE_EQ(leader->GetY1(), -300);
    EXPECT_DOUBLE_EQ(leader->GetY2(), 35) << "the bottom side, 5 below the box";
    EXPECT_DOUBLE_EQ(leader->GetRect()->GetMinY(), -300);

    // The existing leader keeps its anchor end when the label moves.
    SetBox(*label, 300, 40, 320, 50);
    // The move would put the first corner at x 1020, so an X1 that is still 20 shows that an
    // existing leader is not anchored anew. The new centre (310, 45) lies outside the first
    // square, whose added leader shifts this one to index 2.
    below->GetGeometry()->Move(1000, 0);
    annotation::UpdateLeaders(*label);
    ASSERT_EQ(label->ElementsCount(), 4) << "the first geometry needs a leader now";
    leader = static_cast<TAnnotationAbscissa*>(label->Get(2));
    EXPECT_DOUBLE_EQ(leader->GetX1(), 20);

    label->SetNoFous(true);
    annotation::UpdateLeaders(*label);
    EXPECT_EQ(LabelScene::Children(*label), (std::vector<std::string>{"TAreaElement", "TAreaElement"}));
}

TEST(TGeometryTextAnnotation, UpdateLeadersDropsALeaderWhoseAnchorLiesInTheBox)
{
    LabelScene scene;
    TGeometryElement* object = scene.Object("1", 0, 0, 10);
    TGeometryTextAnnotation* label = scene.Label({object});
    // Grown by 5 the box spans (-2, -2) to (105, 25). Its centre (51.5, 11.5) is outside the small
    // square, so the anchor's position alone rules the leader out.
    SetBox(*label, 3, 3, 100, 20); // the anchor (0, 0) is within the box grown by 5
    annotation::UpdateLeaders(*label);
    EXPECT_EQ(label->ElementsCount(), 1);
}

TEST(TGeometryTextAnnotation, AVisibleLinkedLabelMovesTheLeaderTargetAndTheLeftEdge)
{
    LabelScene scene;
    TGeometryElement* object = scene.Object("1", -20, -500, 10);
    TGeometryTextAnnotation* label = scene.Label({object});
    TGeometryTextAnnotation* linked = scene.Label({object});
    label->AddElement(linked);
    SetBox(*label, 100, 0, 120, 10);
    // Together the two boxes span x 60 to 120, so the leader aims at x 90 and not at 110, the
    // centre of the main label alone.
    SetBox(*linked, 60, 0, 80, 10);
    annotation::UpdateLeaders(*label);
    auto* leader = label->FindElementClass<TAnnotationAbscissa>();
    ASSERT_NE(leader, nullptr);
    // From (−20, −500) towards (90, 5): the bottom side at y −5 is met between x 55 and 122.
    const double t = (-5.0 + 500.0) / 505.0;
    // t is 495 / 505, about 0.980, which puts x near 87.8. Aiming at the main label alone would
    // give about 107.4.
    EXPECT_NEAR(leader->GetX2(), -20 + t * 110, 1e-9);
    EXPECT_NEAR(leader->GetY2(), -5, 1e-9);
}

TEST(TLinkTextElement, ReadsItsChildsPropertyOrName)
{
    Editing_Initialize();
    auto link = kernel::MakeElement<TLinkTextElement>();
    EXPECT_EQ(link->GetText(), "");
    EXPECT_TRUE(link->GetNoLink());
    auto* target = kernel::NewElement<TGeometryElement>();
    target->SetName("Porost 5");
    link->AddElement(target);
    EXPECT_EQ(link->GetText(), "Porost 5");
    EXPECT_FALSE(link->GetNoLink());
    // Without a property name the link showed the child's name; once one is set, that property of
    // the child is read instead.
    link->SetPropertyName("ClassName");
    EXPECT_EQ(link->GetText(), target->GetPropertyStringByName("ClassName"));
}

} // namespace
} // namespace editing_tests
