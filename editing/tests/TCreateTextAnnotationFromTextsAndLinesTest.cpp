/*
 * Checks how the tool turns old Dunel texts and lines into labels of the stands they name. Tests
 * build an OldMap, put stands into the tool's input and texts and lines into its block, run DoIt,
 * and then read the output layer and the lists of unused texts and lines. A text finds its stand
 * by lying in it, by a line leading to it, or by the nearest vertex; a line left over after that
 * may still join a label near it. Coordinates are chosen so that the expected anchors can be
 * worked out by hand, with stands 200 m square unless drawn otherwise.
 */
#include "editing/TCreateTextAnnotationFromTextsAndLines.h"

#include "EditorScene.h"

#include "dunel/DunelFileNames.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelWriters.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/GeometryAnnotation.h"
#include "graphics/TCoordinate.h"
#include "graphics/TWCS.h"
#include "kernel/TWorld.h"
#include "kernel/TOwnerEntity.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace editing_tests {
namespace {

/**
 * A stand map drawn before label layers: named stands with square areas, and a block of old Dunel texts (kind 1,
 * 10 m high) with the short Dunel lines drawn from some of them to their stands.
 */
struct OldMap
{
    // Elements are created raw and belong to this struct until its destructor frees them. A text
    // of kind 1 takes style 1 and a text of kind 2 the alternative style 2; kind 9, used in the
    // first test, matches neither and is passed over.
    OldMap()
    {
        testsupport::SharedGuiApplication(); // fonts come from it
        Editing_Initialize();
        Dunel_Initialize();
        stands = kernel::NewElement<TGeometryElementCollection>();
        block = kernel::NewElement<TGeometryElementCollection>();
        device = kernel::NewElement<TRecordingDevice>();
        tool = kernel::NewElement<TCreateTextAnnotationFromTextsAndLines>();
        tool->SetElementClassName("TGeometryElement");
        tool->SetPropertyName("Name");
        tool->SetStyle(1);
        tool->SetAltStyle(2);
        tool->SetDevice(device);
        tool->SetInput(stands);
        tool->SetTexts(block);
    }
    // The main tool is pumped while every element still exists. The tool goes before the
    // collections and the device, because it was given pointers to them.
    ~OldMap()
    {
        main.Pump();
        kernel::Free(tool);
        kernel::Free(block);
        kernel::Free(stands);
        kernel::Free(device);
    }
    // A copy would free the same elements a second time in its destructor, so copying is off.
    OldMap(const OldMap&) = delete;
    OldMap& operator=(const OldMap&) = delete;

    // The corner given is the lower left one and the reference point is set to the centre:
    // Square(5000, 0) spans 5000 to 5200 by 0 to 200, with its reference at (5100, 100).
    static TAreaElement* Square(double x, double y, double size = 200)
    {
        auto* area = NewChain<TAreaElement>({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
        area->SetAbsRefX(x + size / 2);
        area->SetAbsRefY(y + size / 2);
        return area;
    }
    // Takes any geometry, so that a stand can also be made of several pieces. The stand goes into
    // the collection the tool reads as input, so it has to be added before DoIt.
    TGeometryElement* StandOf(const std::string& name, TGeometry* geometry)
    {
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(name);
        stand->SetGeometry(geometry);
        stands->AddAndUpdateRect(stand);
        return stand;
    }
    TGeometryElement* Stand(const std::string& name, double x, double y = 0) { return StandOf(name, Square(x, y)); }
    // The text runs to the right from its start point (x, y), and its height of 10 takes a text
    // started at y 185 to about 195. The kind given as druh is what the tool compares with its two
    // styles; the default 1 matches the main one.
    TDunelTextElement* Text(const std::string& value, double x, double y, std::int32_t druh = 1)
    {
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(kernel::NewElement<TTextElement>());
        text->SetText(value);
        text->SetDruh(druh);
        text->SetHeight(10);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x, y));
        block->AddElement(text);
        return text;
    }
    // Where a line belongs to a text, the tests give its points from the text towards the stand.
    // The last point, or a point beyond it when the line stops short, is where the leader is
    // expected to be anchored.
    TDunelLineElement* Line(const Points& points)
    {
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(NewChain<TPolyLineElement>(points));
        block->AddAndUpdateRect(line);
        return line;
    }

    // Null until a DoIt has made an output. The label helpers below use the result unchecked, so
    // call them only after a run that produced a layer.
    TGeometryAnnotationCollection* Layer() const
    {
        return dynamic_cast<TGeometryAnnotationCollection*>(tool->GetOutput());
    }
    /// The labels standing on the geometry.
    std::vector<TGeometryTextAnnotation*> LabelsOf(const TGeometry* geometry) const
    {
        std::vector<TGeometryTextAnnotation*> labels;
        // IndexOf takes a non-const pointer, hence the cast. It gives -1 for a geometry the label
        // does not hold, so index 0 is a hit and the comparison has to include it.
        for (int i = 0; i < Layer()->ElementsCount(); ++i)
            if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(Layer()->Get(i));
                label && label->IndexOf(const_cast<TGeometry*>(geometry)) >= 0)
                labels.push_back(label);
        return labels;
    }
    /// The one label on the stand's geometry that a text became (visible).
    TGeometryTextAnnotation* VisibleLabelOf(const TGeometry* geometry) const
    {
        TGeometryTextAnnotation* found = nullptr;
        for (TGeometryTextAnnotation* label : LabelsOf(geometry))
            if (label->GetVisible())
            {
                // A second visible label is a non-fatal failure: the walk goes on and the last one
                // found is returned, so the caller's own checks still run.
                EXPECT_EQ(found, nullptr) << "two visible labels on one geometry";
                found = label;
            }
        return found;
    }
    // A leader stands directly before the geometry it leads to, so the order of the children
    // carries the link. Index 0 has nothing before it and -1 means the geometry is not held; both
    // give null, as does a neighbour of another class.
    static TAnnotationAbscissa* LeaderBefore(TGeometryTextAnnotation& label, const TGeometry* geometry)
    {
        const int at = label.IndexOf(const_cast<TGeometry*>(geometry));
        return at > 0 ? dynamic_cast<TAnnotationAbscissa*>(label.Get(at - 1)) : nullptr;
    }
    // A null list gives an empty result, the same as an empty list, and children that are not
    // texts are skipped. Sorting keeps comparisons independent of the order in which the tool
    // filled the list.
    static std::vector<std::string> Texts(const TEntity* list)
    {
        std::vector<std::string> texts;
        for (int i = 0; list && i < list->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TDunelTextElement*>(list->Get(i)))
                texts.push_back(text->GetText());
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // Both recorders are ready before the constructor body creates an element, and go only after
    // the destructor body has freed them all.
    testsupport::ScopedRecordingMainTool main;
    testsupport::ScopedRecordingNotifier notifier;
    TGeometryElementCollection* stands;
    TGeometryElementCollection* block;
    TRecordingDevice* device;
    TCreateTextAnnotationFromTextsAndLines* tool;
};

// All the ways of matching are tried in one run. The stands are at least 1000 m apart, so no text
// or line of one case competes for the stand of another.
TEST(TCreateTextAnnotationFromTextsAndLines, EveryTextFindsItsStandByPlaceByLeaderOrByNearestVertex)
{
    OldMap map;
    TGeometryElement* inside = map.Stand("1a", 0);
    // Kind 2 is used on purpose: the label must come out with the alternative style 2, where a
    // lost kind would show as the main style 1.
    TDunelTextElement* insideText = map.Text("1a", 80, 95, 2);
    map.Text("1a", 80, 60, 9); // another kind: not converted

    // Leader lines drawn to the stand, a little short of it, and short of it by more than a quarter.
    TGeometryElement* joined = map.Stand("2b", 1000);
    // The text starts 100 above the stand's top edge at y 200, so it cannot be matched by place.
    // The line starts beside it and ends inside the stand at (1100, 120).
    map.Text("2b", 1000, 300);
    map.Line({{1008, 296}, {1100, 120}});
    // The line is 86 long and ends at y 210, 10 short of the stand. Prolonged by a quarter, 21.5,
    // it reaches 188.5, which is inside.
    TGeometryElement* quarter = map.Stand("3c", 2000);
    map.Text("3c", 2000, 300);
    map.Line({{2008, 296}, {2008, 210}});
    // The line is 76 long and ends at y 220. A quarter more, 19, reaches only 201, still outside
    // the edge at 200; a half more, 38, reaches 182, which is inside.
    TGeometryElement* half = map.Stand("4d", 3000);
    map.Text("4d", 3000, 300);
    map.Line({{3008, 296}, {3008, 220}});

    // Two lines from one text: the one nearer the text's centre becomes its leader, the other is left over.
    TGeometryElement* twoLines = map.Stand("5e", 4000);
    map.Text("5e", 4000, 300);
    // Both lines end inside the stand, so only their distance at the text can decide: this one
    // starts 30 to the right of the text's start, the next one 10.
    TDunelLineElement* farther = map.Line({{4030, 298}, {4030, 100}});
    map.Line({{4010, 297}, {4010, 100}});

    // No line: the nearest vertex, never a leader.
    TGeometryElement* nearest = map.Stand("8h", 7000);
    // The text starts 15 above the corner (7000, 200), outside the stand, so it is not matched by
    // place.
    map.Text("8h", 7000, 215);

    // No stand is named zz, and no text is near the stray line, so each has to end in its unused
    // list.
    TDunelTextElement* homeless = map.Text("zz", 9000, 0);
    TDunelLineElement* stray = map.Line({{9500, 500}, {9600, 600}});
    TGeometryElement* untexted = map.Stand("10j", 10000);

    map.tool->DoIt();
    TGeometryAnnotationCollection* layer = map.Layer();
    ASSERT_NE(layer, nullptr);
    // Leftover texts and lines are reported through the lists, not by a message to the user.
    EXPECT_TRUE(map.notifier->Texts().empty());

    TGeometryTextAnnotation* onArea = map.VisibleLabelOf(inside->GetGeometry());
    ASSERT_NE(onArea, nullptr);
    EXPECT_EQ(onArea->GetText(), "1a");
    EXPECT_EQ(map.LabelsOf(inside->GetGeometry()).size(), 1u) << "the text of another kind made no label";
    EXPECT_EQ(map.LeaderBefore(*onArea, inside->GetGeometry()), nullptr);
    EXPECT_EQ(onArea->GetStyle(), 2) << "the text's kind (the alternative style) stays across the refresh";
    EXPECT_NEAR(onArea->GetRefX(), insideText->GetStartPoint()->GetX(), 1e-6) << "the label starts where the text did";
    EXPECT_NEAR(onArea->GetRefY(), insideText->GetStartPoint()->GetY(), 1e-6);

    struct LeaderCase
    {
        TGeometryElement* stand;
        double anchorX;
        double anchorY;
    };
    // The first and last cases anchor at the drawn end of their line. The two middle ones anchor
    // at the end of the prolonged line, not where it crosses the stand's edge at y 200.
    for (const LeaderCase& c : {LeaderCase{joined, 1100, 120}, LeaderCase{quarter, 2008, 188.5},
                                LeaderCase{half, 3008, 182}, LeaderCase{twoLines, 4010, 100}})
    {
        SCOPED_TRACE(c.stand->GetName());
        TGeometryTextAnnotation* label = map.VisibleLabelOf(c.stand->GetGeometry());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.stand->GetName());
        TAnnotationAbscissa* leader = map.LeaderBefore(*label, c.stand->GetGeometry());
        ASSERT_NE(leader, nullptr);
        EXPECT_NEAR(leader->GetX1(), c.anchorX, 1e-6);
        EXPECT_NEAR(leader->GetY1(), c.anchorY, 1e-6);
    }

    // The text lies outside the area, yet the label gets no leader: a match by nearest vertex sets
    // NoFous, and the refresh in the same run respects it.
    TGeometryTextAnnotation* byVertex = map.VisibleLabelOf(nearest->GetGeometry());
    ASSERT_NE(byVertex, nullptr);
    EXPECT_TRUE(byVertex->GetNoFous());
    EXPECT_EQ(byVertex->FindElementClass<TAnnotationAbscissa>(), nullptr);

    std::vector<TGeometryTextAnnotation*> hidden = map.LabelsOf(untexted->GetGeometry());
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_FALSE(hidden[0]->GetVisible()) << "the refresh labels a stand no text named, hidden";

    EXPECT_EQ(OldMap::Texts(map.tool->GetUnusedTexts()), std::vector<std::string>{"zz"});
    EXPECT_EQ(map.tool->FindElementName("TXT"), map.tool->GetUnusedTexts());
    EXPECT_GE(homeless->GetOwnersCount(), 2) << "an unused text stays in the block as well";
    TOwnerEntity* unusedLines = map.tool->GetUnusedLines();
    ASSERT_NE(unusedLines, nullptr);
    EXPECT_EQ(unusedLines->GetName(), "NSL");
    // The farther line entered the block before the stray one, and the two indexes checked below
    // follow that order.
    ASSERT_EQ(unusedLines->ElementsCount(), 2);
    EXPECT_EQ(unusedLines->IndexOf(farther), 0) << "the farther of two lines stays unused; the text has its leader";
    EXPECT_EQ(unusedLines->IndexOf(stray), 1);
    EXPECT_EQ(map.tool->FindElementName("LIN"), nullptr) << "the work lists and trees go with the run";
    EXPECT_EQ(map.tool->FindElementName("LEVEL QT"), nullptr);
    EXPECT_EQ(map.tool->FindElementName("Lin QT"), nullptr);
}

// Both texts already lie in a stand and are matched by place, so their lines are still free
// afterwards. One line leads on to another piece of the stand, the other ends in the very area its
// label already holds.
TEST(TCreateTextAnnotationFromTextsAndLines, LeftoverLinesBecomeLeadersOfLabelsNearThemAndAGeometryIsHeldOnce)
{
    OldMap map;
    // A stand of two pieces: the text in one, a line from it to the other.
    auto* pieces = kernel::NewElement<TMultiAreaElement>();
    TAreaElement* first = OldMap::Square(5000, 0);
    TAreaElement* second = OldMap::Square(5000, 400);
    pieces->AddAndUpdateRect(first);
    pieces->AddAndUpdateRect(second);
    map.StandOf("6f", pieces);
    // The text spans y 185 to about 195, inside the first piece. The line after it starts at 205,
    // in the gap above, and ends at (5100, 500) in the second piece, which spans y 400 to 600.
    map.Text("6f", 5090, 185);
    map.Line({{5100, 205}, {5100, 500}});
    // A text in its stand with a line from it deeper into the same stand.
    TGeometryElement* same = map.Stand("7g", 6000);
    map.Text("7g", 6000, 185);
    // Both ends lie inside the stand, the upper one at y 197 just under the edge at 200, so the
    // new leader leads to a geometry that is already a child of the label.
    map.Line({{6010, 197}, {6150, 50}});

    map.tool->DoIt();
    TGeometryTextAnnotation* label = map.VisibleLabelOf(first);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(map.LabelsOf(second), std::vector<TGeometryTextAnnotation*>{label}) << "one label for both pieces";
    TAnnotationAbscissa* leader = map.LeaderBefore(*label, second);
    ASSERT_NE(leader, nullptr);
    EXPECT_NEAR(leader->GetX1(), 5100, 1e-6);
    EXPECT_NEAR(leader->GetY1(), 500, 1e-6);

    TGeometryTextAnnotation* sameLabel = map.VisibleLabelOf(same->GetGeometry());
    ASSERT_NE(sameLabel, nullptr);
    // Counted by walking the children, because IndexOf gives a single position and would not
    // reveal a duplicate.
    int held = 0;
    for (int i = 0; i < sameLabel->ElementsCount(); ++i)
        held += sameLabel->Get(i) == same->GetGeometry() ? 1 : 0;
    EXPECT_EQ(held, 1) << "moved behind its new leader, the geometry is not added a second time";
    EXPECT_EQ(sameLabel->FindElementClass<TAnnotationLostAnchor>(), nullptr);
    EXPECT_EQ(map.tool->GetUnusedLines()->ElementsCount(), 0);
    EXPECT_EQ(map.tool->FindElementName("PSL"), nullptr);
}

// The same map is built with its two texts in either order, so the choice of label cannot rest on
// which one is met first.
TEST(TCreateTextAnnotationFromTextsAndLines, ALineBetweenTwoLabelsGoesToTheOneNearerItsNearEnd)
{
    for (const bool nearerFirst : {true, false})
    {
        SCOPED_TRACE(nearerFirst ? "the nearer text first" : "the nearer text last");
        OldMap map;
        // Three pieces of one stand: a text in each of the two upper ones, and a line from the gap between them
        // down into the third, its near end nearer the left text.
        auto* pieces = kernel::NewElement<TMultiAreaElement>();
        TAreaElement* left = OldMap::Square(0, 0);
        TAreaElement* right = OldMap::Square(220, 0);
        auto* below = NewChain<TAreaElement>({{0, -400}, {0, -200}, {420, -200}, {420, -400}});
        for (TAreaElement* piece : {left, right, below})
            pieces->AddAndUpdateRect(piece);
        map.StandOf("6f", pieces);
        // The texts start 24 left and 18 right of the line at x 210. Since a text runs to the
        // right from its start, the left one ends nearer to the line than the right one begins as
        // soon as it is wider than 6.
        if (nearerFirst)
            map.Text("6f", 186, 95);
        map.Text("6f", 228, 95);
        if (!nearerFirst)
            map.Text("6f", 186, 95);
        // The near end lies in the gap between x 200 and 220, in neither upper piece. The far end
        // (210, -300) lies in the lower piece, which spans y -400 to -200 and has no text of its
        // own.
        map.Line({{210, 100}, {210, -300}});
        map.tool->DoIt();
        TGeometryTextAnnotation* leftLabel = map.VisibleLabelOf(left);
        ASSERT_NE(leftLabel, nullptr);
        EXPECT_EQ(map.LabelsOf(below), std::vector<TGeometryTextAnnotation*>{leftLabel});
        EXPECT_NE(map.LeaderBefore(*leftLabel, below), nullptr);
    }
}

// Here the two areas belong to separate stands that share the name 5, not to one stand of two
// pieces. Equal names alone do not let the line join them; that needs FreeFous.
TEST(TCreateTextAnnotationFromTextsAndLines, OnlyFreeFousLetsALeftoverLineJoinALabelToAnotherStandOfItsText)
{
    for (const bool freeFous : {false, true})
    {
        SCOPED_TRACE(freeFous ? "FreeFous" : "without FreeFous");
        OldMap map;
        TGeometryElement* own = map.Stand("5", 0);
        TGeometryElement* other = map.Stand("5", 0, 400);
        map.Text("5", 90, 185);
        // Starts just above the first stand's edge at y 200 and ends at (100, 500), inside the
        // second stand, which spans y 400 to 600.
        TDunelLineElement* line = map.Line({{100, 205}, {100, 500}});
        map.tool->SetFreeFous(freeFous);
        map.tool->DoIt();
        TGeometryTextAnnotation* label = map.VisibleLabelOf(own->GetGeometry());
        ASSERT_NE(label, nullptr);
        if (freeFous)
        {
            EXPECT_EQ(map.LabelsOf(other->GetGeometry()), std::vector<TGeometryTextAnnotation*>{label});
            EXPECT_NE(map.LeaderBefore(*label, other->GetGeometry()), nullptr);
            EXPECT_EQ(map.tool->GetUnusedLines()->ElementsCount(), 0);
        }
        else
        {
            // When the join is refused, the label must not hold the other area, and the line has
            // to turn up in the unused list.
            EXPECT_EQ(label->IndexOf(other->GetGeometry()), -1);
            ASSERT_EQ(map.tool->GetUnusedLines()->ElementsCount(), 1);
            EXPECT_EQ(map.tool->GetUnusedLines()->Get(0), line);
        }
    }
}

TEST(TCreateTextAnnotationFromTextsAndLines, TheNearestVertexPassPrefersAPieceWithoutLabel)
{
    OldMap map;
    // The walk meets the unlabelled stand first; the labelled one is nearer the text.
    TGeometryElement* unlabelled = map.Stand("9i", 8000, 290);
    TGeometryElement* labelled = map.Stand("9i", 8000, 0);
    // Lies inside the nearer stand, so that stand already has its label when the nearest vertex is
    // sought for the other text.
    map.Text("9i", 8090, 95);
    // Starts in the gap between the stands, 30 from the labelled one's corner (8000, 200) and 60
    // from the other's corner (8000, 290). Distance alone would choose the labelled stand.
    map.Text("9i", 8000, 230);
    map.tool->DoIt();
    EXPECT_EQ(map.LabelsOf(labelled->GetGeometry()).size(), 1u);
    TGeometryTextAnnotation* label = map.VisibleLabelOf(unlabelled->GetGeometry());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->GetNoFous());
    EXPECT_TRUE(OldMap::Texts(map.tool->GetUnusedTexts()).empty());
}

TEST(TCreateTextAnnotationFromTextsAndLines, ATextEndingLeftOfALabelOfTheLinkLayerBecomesItsLinkedLabel)
{
    OldMap map;
    TGeometryElement* stand = map.Stand("12", 0);
    auto* mainLayerTool = kernel::NewElement<TCreateTextAnnotation>();
    map.stands->AddElement(mainLayerTool); // freed with the stands
    mainLayerTool->SetElementClassName("TGeometryElement");
    mainLayerTool->SetPropertyName("Name");
    mainLayerTool->SetDevice(map.device);
    mainLayerTool->SetInput(map.stands);
    // The main layer has to be made first, because the text's place is worked out from the box of
    // its label.
    mainLayerTool->DoIt();
    auto* mainLayer = dynamic_cast<TGeometryAnnotationCollection*>(mainLayerTool->GetOutput());
    ASSERT_NE(mainLayer, nullptr);
    auto* main = dynamic_cast<TGeometryTextAnnotation*>(mainLayer->Get(0));
    ASSERT_NE(main, nullptr);

    // The text's box ends 1 m left of the main label's, on its baseline.
    TDunelTextElement* text = map.Text("12", 0, 0);
    // FitText gives the text its box. The text was started at (0, 0), so the shifts dx and dy
    // worked out from that box are also the new start point.
    ASSERT_TRUE(map.tool->FitText(text));
    const double dx = main->GetMinX() - 1 - text->GetMaxX();
    const double dy = main->GetMinY() - text->GetMinY();
    text->SetStartPoint(kernel::NewElement<T2DCoordinate>(dx, dy));
    // A text of the same stand farther left is no linked label.
    map.Text("12", dx - 50, dy);

    map.tool->SetLinkToCollection(mainLayer);
    map.tool->SetLinkDistance(10);
    map.tool->SetLinkTolerance(0); // behaves as 2
    map.tool->SetLinSnapDistance(0.5); // behaves as 30
    map.tool->DoIt();
    // The getters give the values in force after the run, not the 0 and 0.5 that were set.
    EXPECT_DOUBLE_EQ(map.tool->GetLinkTolerance(), 2);
    EXPECT_DOUBLE_EQ(map.tool->GetLinSnapDistance(), 30);
    TGeometryTextAnnotation* linked = main->LinkedLabel();
    ASSERT_NE(linked, nullptr);
    EXPECT_TRUE(linked->GetLinked());
    EXPECT_TRUE(linked->GetNoFous());
    EXPECT_EQ(linked->GetCollection(), map.Layer());
    EXPECT_EQ(linked->MainGeometry(), stand->GetGeometry());
    // The text ended 1 left of the main label's box, while the label ends 10, the link distance,
    // left of the main label's reference. It has been placed anew and not left where the text was.
    EXPECT_NEAR(linked->GetRefX() + linked->GetWidth(), main->GetRefX() - 10, 1.0) << "placed as a linked label";
    EXPECT_EQ(map.LabelsOf(stand->GetGeometry()).size(), 2u) << "the linked label and the farther text's";
}

TEST(TCreateTextAnnotationFromTextsAndLines, WithoutTextsOrDeviceItSaysSoAndChangesNothing)
{
    OldMap map;
    map.Stand("1", 0);
    map.tool->DoIt();
    // A null collection and an empty one give the same message.
    map.tool->SetTexts(nullptr);
    map.tool->DoIt();
    map.Text("1", 80, 95);
    map.tool->SetTexts(map.block);
    map.tool->SetDevice(nullptr);
    map.tool->DoIt();
    EXPECT_EQ(map.notifier->Texts(),
              (std::vector<std::string>{"Create Annotation: No Texts!", "Create Annotation: No Texts!",
                                        "Create Annotation: No Device!"}));
    EXPECT_EQ(map.tool->GetOutput(), nullptr);
    // The device is still null here, yet no fourth message comes: a missing input ends the run
    // quietly before the device is reported.
    map.tool->SetInput(nullptr);
    map.tool->DoIt();
    EXPECT_EQ(map.notifier->Texts().size(), 3u);
}

TEST(TCreateTextAnnotationFromTextsAndLines, WithoutLeaderSearchALinedTextFallsToTheNearestVertex)
{
    OldMap map;
    TGeometryElement* stand = map.Stand("2b", 1000);
    // The text starts 30 above the corner (1000, 200). The line beside it ends inside the stand at
    // (1100, 120), as for the text 2b of the first test, so only SetNoFous keeps it from becoming
    // a leader.
    map.Text("2b", 1000, 230);
    TDunelLineElement* line = map.Line({{1008, 226}, {1100, 120}});
    map.tool->SetNoFous(true);
    map.tool->DoIt();
    TGeometryTextAnnotation* label = map.VisibleLabelOf(stand->GetGeometry());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->FindElementClass<TAnnotationAbscissa>(), nullptr);
    ASSERT_EQ(map.tool->GetUnusedLines()->ElementsCount(), 1);
    EXPECT_EQ(map.tool->GetUnusedLines()->Get(0), line);

    // A second run replaces the lists of the first.
    map.tool->DoIt();
    EXPECT_EQ(map.tool->GetUnusedLines()->ElementsCount(), 1);
    // Had the list of the first run been kept beside the new one, the line would have a third
    // owner.
    EXPECT_EQ(line->GetOwnersCount(), 2) << "the block and the new list";
}

TEST(TCreateTextAnnotationFromTextsAndLines, TextsAndLinesWrittenToABlockAndReadBackAreAllMatched)
{
    OldMap map;
    World = kernel::NewElement<TWorld>(); // its object model holds the block register
    testsupport::TempFolder folder;
    // A stand map of 4 × 4 stands in S-JTSK; every stand's text on it, or in the stand above with a line down.
    const double west = -600000;
    const double south = -1100000;
    auto texts = kernel::MakeElement<TGeometryElementCollection>();
    auto lines = kernel::MakeElement<TGeometryElementCollection>();
    int leaders = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const double x = west + i * 200;
            const double y = south + j * 200;
            const std::string name = std::to_string(j + 1) + std::string(1, static_cast<char>('a' + i));
            map.Stand(name, x, y);
            auto* text = kernel::NewElement<TDunelTextElement>();
            text->SetGeometry(kernel::NewElement<TTextElement>());
            text->SetText(name);
            text->SetDruh(1);
            text->SetHeight(10);
            // True for (i, j) = (0, 0), (3, 0), (2, 1) and (1, 2), which makes four leaders. The
            // top row is left out because no stand lies above it.
            const bool above = (i + j) % 3 == 0 && j < 3;
            // For the stand 1a the shift of (120, 260) puts the text 120 across and 60 up in the
            // stand 2a, whose own text starts at (60, 95). The two texts in one stand differ in
            // name, so place alone must not decide.
            text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x + (above ? 120 : 60), y + (above ? 260 : 95)));
            texts->AddElement(text);
            if (above)
            {
                auto* line = kernel::NewElement<TDunelLineElement>();
                // Runs from just below the start of the text, in the stand above, back down into
                // the stand that the text names.
                line->SetGeometry(NewChain<TPolyLineElement>({{x + 128, y + 256}, {x + 60, y + 60}}));
                line->SetCislo(++leaders);
                lines->AddAndUpdateRect(line);
            }
        }
    // Keeps the test meaningful if the grid is changed: without leaders the final counts would
    // prove little.
    ASSERT_GT(leaders, 2);
    const auto jtsk = kernel::MakeElement<TJTSK>();
    {
        // Each writer lives in its own block, so it is committed and gone before the reader opens
        // the folder.
        auto writer = kernel::MakeElement<TDunelLinWriter>(folder.Path(), true, jtsk.get());
        for (int i = 0; i < lines->ElementsCount(); ++i)
            writer->WriteLin(static_cast<TDunelLineElement*>(lines->Get(i)));
        writer->Commit();
    }
    {
        auto writer = kernel::MakeElement<TDunelTextWriter>(folder.Path(), jtsk.get());
        writer->SetWriteCodePage(TCodePage::cp852);
        writer->WriteText(nullptr);
        for (int i = 0; i < texts->ElementsCount(); ++i)
            writer->WriteText(static_cast<TDunelTextElement*>(texts->Get(i)));
        writer->Commit();
    }
    // Names the coordinate system and code page that the writers used. The temporary stream is
    // closed at the end of the statement, so the text is written out before the reader starts.
    std::ofstream(dunel::BlockFilePath(folder.Path(), dunel::kInfoFile)) << "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=852\r\n";

    auto reader = kernel::MakeElement<TDunelBlokReader>(folder.Path());
    kernel::ElementPtr<TElement> readTexts(reader->ReadTexts());
    kernel::ElementPtr<TElement> readLines(reader->ReadLines());
    auto* textLayer = dynamic_cast<TEntity*>(readTexts.get());
    auto* lineLayer = dynamic_cast<TEntity*>(readLines.get());
    ASSERT_NE(textLayer, nullptr);
    ASSERT_NE(lineLayer, nullptr);
    // The number of texts and lines read back is checked before matching, so that a loss in
    // writing or reading is not mistaken for a failed match.
    ASSERT_EQ(OldMap::Texts(textLayer).size(), 16u);
    ASSERT_EQ(lineLayer->ElementsCount(), leaders);
    for (TEntity* layer : {textLayer, lineLayer})
        for (int i = 0; i < layer->ElementsCount(); ++i)
            map.block->AddElement(layer->Get(i));

    map.tool->DoIt();
    EXPECT_TRUE(OldMap::Texts(map.tool->GetUnusedTexts()).empty()) << "every text read back found its stand";
    EXPECT_EQ(map.tool->GetUnusedLines()->ElementsCount(), 0) << "every line became a leader";
    int visible = 0;
    int withLeader = 0;
    for (int i = 0; i < map.Layer()->ElementsCount(); ++i)
    {
        auto* label = static_cast<TGeometryTextAnnotation*>(map.Layer()->Get(i));
        if (!label->GetVisible())
            continue;
        // Only visible labels come from texts, so these must number 16, one for each stand of the
        // 4 by 4 grid.
        ++visible;
        withLeader += label->FindElementClass<TAnnotationAbscissa>() ? 1 : 0;
        EXPECT_FALSE(label->GetText().empty());
    }
    EXPECT_EQ(visible, 16);
    EXPECT_EQ(withLeader, leaders);
    // The read layers own the elements (and the register knows them) until the world goes.
    for (int i = map.block->GetLastIndex(); i >= 0; --i)
        map.block->RemoveElementIndex(i);
    // The block has already let go of the elements, counting down so that a removal does not shift
    // those still to come. The read layers drop theirs here, before the world with its register is
    // freed.
    readTexts.reset();
    readLines.reset();
    kernel::Free(World);
}

} // namespace
} // namespace editing_tests
