/*
 * Checks the tool that labels map objects and refreshes those labels on later runs. AnnotationRun
 * holds the objects, a device and a tool that labels TGeometryElement objects by their Name. The
 * tests run DoIt, change a label, an object or a setting, and run it again to see what is kept,
 * moved or dropped. Label and Snapshot read the layer the tool made, so they need a DoIt that
 * produced one.
 */
#include "editing/TCreateTextAnnotation.h"

#include "EditorScene.h"

#include "editing/GeometryAnnotation.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace editing_tests {
namespace {

/** Named map objects with square areas (reference points at their centres) and the creation tool over them. */
struct AnnotationRun
{
    // The shared application comes before anything that measures text. The objects, device and
    // tool are created raw and belong to this struct until its destructor.
    AnnotationRun()
    {
        testsupport::SharedGuiApplication(); // fonts come from it
        Editing_Initialize();
        objects = kernel::NewElement<TGeometryElementCollection>();
        device = kernel::NewElement<TRecordingDevice>();
        tool = kernel::NewElement<TCreateTextAnnotation>();
        tool->SetElementClassName("TGeometryElement");
        tool->SetPropertyName("Name");
        tool->SetDevice(device);
        tool->SetInput(objects);
    }
    // Pumped while all elements still exist; then the tool goes before the objects and the device
    // it points to.
    ~AnnotationRun()
    {
        main.Pump();
        kernel::Free(tool);
        kernel::Free(objects);
        kernel::Free(device);
    }
    AnnotationRun(const AnnotationRun&) = delete;
    AnnotationRun& operator=(const AnnotationRun&) = delete;

    static TAreaElement* Square(double x, double y, double size)
    {
        auto* area = NewChain<TAreaElement>({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
        area->SetAbsRefX(x + size / 2);
        area->SetAbsRefY(y + size / 2);
        return area;
    }
    // With the default size an object at (1000, 0) has its reference point at (1100, 100). Leaders
    // are expected to start from that point.
    TGeometryElement* Object(const std::string& name, double x, double y, double size = 200)
    {
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName(name);
        object->SetGeometry(Square(x, y, size));
        objects->AddAndUpdateRect(object);
        return object;
    }
    TGeometryAnnotationCollection* Layer() const
    {
        return dynamic_cast<TGeometryAnnotationCollection*>(tool->GetOutput());
    }
    // Null when the child at the index is not a text label; the layer itself is used unchecked.
    TGeometryTextAnnotation* Label(int index) const
    {
        return dynamic_cast<TGeometryTextAnnotation*>(Layer()->Get(index));
    }
    /// Every label's text, style, box and children, for comparing runs.
    std::vector<std::string> Snapshot() const
    {
        // The rows hold what a label looks like and no pointers, so a label moved to a new
        // geometry at the same place gives an equal row. The upper edge of the box is not part of
        // the row.
        std::vector<std::string> rows;
        for (int i = 0; i < Layer()->ElementsCount(); ++i)
        {
            TGeometryTextAnnotation* label = Label(i);
            std::string row = label->GetText() + " " + std::to_string(label->GetStyle()) + " " +
                              std::to_string(label->GetMinX()) + " " + std::to_string(label->GetMinY()) + " " +
                              std::to_string(label->GetMaxX()) + " " + std::to_string(label->GetRefX()) + " " +
                              (label->GetVisible() ? "v" : "h");
            for (int j = 0; j < label->ElementsCount(); ++j)
            {
                // Children are listed in order, and a leader adds its start point. std::to_string
                // writes six decimals, which is the form a test below searches for.
                row += std::string(" ") + label->Get(j)->ClassType().name;
                if (auto* leader = dynamic_cast<TAnnotationAbscissa*>(label->Get(j)))
                    row += "(" + std::to_string(leader->GetX1()) + "," + std::to_string(leader->GetY1()) + ")";
            }
            rows.push_back(row);
        }
        return rows;
    }

    testsupport::ScopedRecordingMainTool main;
    testsupport::ScopedRecordingNotifier notifier;
    TGeometryElementCollection* objects;
    TRecordingDevice* device;
    TCreateTextAnnotation* tool;
};

TEST(TCreateTextAnnotation, LabelsEveryObjectCentredOnItAndASecondRunChangesNothing)
{
    AnnotationRun run;
    run.Object("1a", 0, 0);
    run.Object("2b", 1000, 0);
    run.tool->DoIt();
    TGeometryAnnotationCollection* layer = run.Layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetOwnerEntity(0), run.tool) << "a layer the tool made is its child";
    ASSERT_EQ(layer->ElementsCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        TGeometryTextAnnotation* label = run.Label(i);
        TGeometry* geometry = label->MainGeometry();
        ASSERT_NE(geometry, nullptr);
        // The box is centred as the text's start and size place it; the letters' side bearings shift it a little.
        EXPECT_NEAR(label->GetCenterX(), geometry->GetRefX(), label->GetWidth() / 4);
        EXPECT_NEAR(label->GetCenterY(), geometry->GetRefY(), label->GetHeight() / 4);
        EXPECT_GT(label->GetWidth(), 5.0);
        // The single child is the geometry itself; a leader would be a second one, placed before
        // it.
        EXPECT_EQ(label->ElementsCount(), 1) << "the centre lies in the area: no leader";
    }
    EXPECT_EQ(run.Label(0)->GetText(), "1a");
    EXPECT_TRUE(layer->GetOwnersCount() == 1);

    // The operator moves a label away; the refresh keeps it there and draws a leader to it.
    TGeometryTextAnnotation* moved = run.Label(1);
    // The label goes from about (1100, 100) to about (1100, 600), well outside the area that ends
    // at y 200. The refresh therefore needs a leader from the reference point (1100, 100).
    moved->Move(0, 500);
    run.tool->DoIt();
    EXPECT_EQ(run.Layer(), layer) << "the own layer is refreshed in place";
    // Taken after the refresh that added the leader, so that the next run has nothing left to
    // change and must give equal rows.
    const std::vector<std::string> first = run.Snapshot();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[1].find("TAnnotationAbscissa(1100.000000,100.000000)"), std::string::npos) << first[1];
    run.tool->DoIt();
    EXPECT_EQ(run.Snapshot(), first);
}

TEST(TCreateTextAnnotation, AReplacedObjectIsReanchoredWithItsLeaderAndALostOneGoes)
{
    AnnotationRun run;
    TGeometryElement* replaced = run.Object("7", 0, 0);
    TGeometryElement* gone = run.Object("8", 1000, 0);
    run.tool->DoIt();
    // Moved out of its area so that the label gets a leader, whose anchor can then be compared
    // after the object is replaced.
    run.Label(0)->Move(0, 600);
    run.tool->DoIt();
    const std::vector<std::string> before = run.Snapshot();

    run.objects->FreeElement(replaced);
    run.objects->FreeElement(gone);
    // A new object with a new geometry at the old place; its position ties it to the label that
    // lost its geometry. Nothing is put back at the place of 8, so that label has to go.
    TGeometryElement* successor = run.Object("7", 0, 0);
    run.tool->DoIt();
    ASSERT_EQ(run.Layer()->ElementsCount(), 1) << "the label of 8 found nothing at its place";
    TGeometryTextAnnotation* label = run.Label(0);
    EXPECT_EQ(label->MainGeometry(), successor->GetGeometry());
    EXPECT_EQ(run.Snapshot()[0], before[0]) << "same place, same leader anchor";

    // When every object goes the layer ends empty.
    run.objects->FreeElement(successor);
    run.tool->DoIt();
    EXPECT_EQ(run.Layer()->ElementsCount(), 0);
}

TEST(TCreateTextAnnotation, ALeaderLeftBeforeALostAnchorIsReusedOrGoesWithIt)
{
    AnnotationRun run;
    run.Object("7", 0, 0);
    TGeometryElement* gone = run.Object("8", 1000, 0);
    run.tool->DoIt();
    run.Label(0)->Move(0, 600);
    run.Label(1)->Move(0, 600);
    run.tool->DoIt();
    const std::vector<std::string> before = run.Snapshot();

    // What a project file whose geometries could not be read leaves: the leader, then a lost anchor at its start.
    for (int i = 0; i < 2; ++i)
    {
        TGeometryTextAnnotation* label = run.Label(i);
        ASSERT_EQ(label->ElementsCount(), 2);
        auto* leader = static_cast<TAnnotationAbscissa*>(label->Get(0));
        auto* anchor = kernel::NewElement<TAnnotationLostAnchor>();
        anchor->SetX(leader->GetX1());
        anchor->SetY(leader->GetY1());
        anchor->SetFous(true);
        // The children are the leader at 0 and the geometry at 1. Taking out the geometry and
        // adding the anchor leaves the leader directly before a lost anchor at its own start.
        label->RemoveElementIndex(1);
        label->AddElement(anchor);
    }
    // The object 7 still covers its anchor at (100, 100), but nothing covers (1100, 100) any more.
    // The first leader has to be reused and not doubled, the second to go with its label.
    run.objects->FreeElement(gone);
    run.tool->DoIt();
    ASSERT_EQ(run.Layer()->ElementsCount(), 1) << "the label of 8 found nothing at its place";
    EXPECT_EQ(run.Snapshot()[0], before[0]) << "one leader, from where it began";
}

TEST(TCreateTextAnnotation, EveryPartOfAMultiPartAreaGetsALabel)
{
    AnnotationRun run;
    auto* object = kernel::NewElement<TGeometryElement>();
    object->SetName("5");
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    // The parts start at x 0, 500 and 1000, so their centres, where the labels are expected, are
    // at 100, 600 and 1100.
    for (int i = 0; i < 3; ++i)
        multi->AddAndUpdateRect(AnnotationRun::Square(i * 500.0, 0, 200));
    object->SetGeometry(multi);
    run.objects->AddAndUpdateRect(object);
    run.tool->DoIt();
    ASSERT_EQ(run.Layer()->ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(run.Label(i)->GetText(), "5");
        EXPECT_NEAR(run.Label(i)->GetCenterX(), i * 500.0 + 100, run.Label(i)->GetWidth() / 4);
    }
}

// The number at the start of the text is compared with the check value 100. A leading blank and a
// trailing letter do not matter, so \" 120a\" counts as 120 and gets style 3; 99 is too small and
// abc has no number, so both keep style 0.
TEST(TCreateTextAnnotation, TheNumberRuleChoosesStyle1AndKeepsAltStyles)
{
    AnnotationRun run;
    run.tool->SetCheckStyle1(true);
    run.tool->SetCheckValue(100);
    run.tool->SetStyle1(3);
    run.tool->SetAltStyle(5);
    run.tool->SetAltStyle1(6);
    // The growing count spaces the objects 1000 apart, and the labels are expected in the same
    // order.
    for (const char* name : {" 120a", "99", "abc", "150"})
        run.Object(name, run.objects->ElementsCount() * 1000.0, 0);
    run.tool->DoIt();
    std::vector<std::tuple<std::string, int>> styles;
    for (int i = 0; i < run.Layer()->ElementsCount(); ++i)
        styles.emplace_back(run.Label(i)->GetText(), run.Label(i)->GetStyle());
    EXPECT_EQ(styles, (std::vector<std::tuple<std::string, int>>{{" 120a", 3}, {"99", 0}, {"abc", 0}, {"150", 3}}));

    // The text 150 passes the number rule, so the alternative style 5 has to turn into 6, the
    // alternative of that rule.
    run.Label(3)->SetStyle(5); // the operator chose the alternative style
    run.tool->DoIt();
    EXPECT_EQ(run.Label(3)->GetStyle(), 6);
    // Style 6 must itself be recognised as an alternative, or this run would put the label back to
    // style 3.
    run.tool->DoIt();
    EXPECT_EQ(run.Label(3)->GetStyle(), 6) << "kept across refreshes";

    // With the rule left off, a number above 100 keeps the normal style.
    AnnotationRun plain;
    plain.Object("120", 0, 0);
    plain.tool->DoIt();
    EXPECT_EQ(plain.Label(0)->GetStyle(), 0);
}

TEST(TCreateTextAnnotation, LinkedLabelsEndLinkDistanceLeftOfTheirMainLabel)
{
    AnnotationRun run;
    run.Object("12", 0, 0);
    run.tool->DoIt();
    TGeometryTextAnnotation* main = run.Label(0);
    // Hidden before the second tool runs, so that the linked label has a visibility to take over
    // that differs from the usual one.
    main->SetVisible(false);

    auto* second = kernel::NewElement<TCreateTextAnnotation>();
    run.objects->AddElement(second); // freed with the objects
    second->SetElementClassName("TGeometryElement");
    second->SetPropertyName("ClassName");
    second->SetDevice(run.device);
    second->SetInput(run.objects);
    // The link needs the main labels to exist already, so the first tool has run before this one.
    second->SetLinkToCollection(run.Layer());
    second->SetLinkDistance(10);
    second->DoIt();
    auto* links = dynamic_cast<TGeometryAnnotationCollection*>(second->GetOutput());
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->ElementsCount(), 1);
    auto* linked = dynamic_cast<TGeometryTextAnnotation*>(links->Get(0));
    EXPECT_TRUE(linked->GetLinked());
    EXPECT_EQ(main->LinkedLabel(), linked);
    EXPECT_TRUE(linked->GetNoFous());
    EXPECT_FALSE(linked->GetVisible()) << "the main label's visibility";
    EXPECT_NEAR(linked->GetRefX() + linked->GetWidth(), main->GetRefX() - 10, 1.0);
    EXPECT_DOUBLE_EQ(linked->GetRefY(), main->GetRefY());
    EXPECT_EQ(linked->FindElementClass<TAnnotationAbscissa>(), nullptr);

    // Moving the main label must carry the linked one along on the next run. The check goes on
    // using the same pointer, so the refresh has to keep the label object.
    main->Move(-300, 0);
    second->DoIt();
    EXPECT_NEAR(linked->GetRefX() + linked->GetWidth(), main->GetRefX() - 10, 1.0) << "placed again every run";
}

TEST(TCreateTextAnnotation, WithoutDeviceItSaysSoAndWithoutInputNothingHappens)
{
    AnnotationRun run;
    run.Object("1", 0, 0);
    run.tool->SetDevice(nullptr);
    run.tool->DoIt();
    EXPECT_EQ(run.notifier->Texts(), std::vector<std::string>{"Create Annotation: No Device!"});
    EXPECT_EQ(run.tool->GetOutput(), nullptr);
    // The device is still null, but the count stays at one: without input the run ends before the
    // device is reported.
    run.tool->SetInput(nullptr);
    run.tool->DoIt();
    EXPECT_EQ(run.notifier->Texts().size(), 1u);
}

} // namespace
} // namespace editing_tests
