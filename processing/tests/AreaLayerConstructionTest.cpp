/*
 * Tests three tools that make area objects from boundary lines: one gives the objects of an area
 * layer new areas, one merges two area layers, one creates objects from lines and points. A label
 * point links an object to the new area it falls in, so the fixtures pair simple squares with
 * label points whose outcome can be worked out by hand. Each test creates its CheckEnvironment
 * first, fills the layers, runs DoIt, then compares geometry, error code and notifier texts; the
 * protocol is read after a Pump. Lines that can fail are armed just around the run, so setup and
 * checks can still read them.
 */
#include "processing/AreaLayerConstruction.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace check_fixtures;

namespace {

/// A Dunel line object in the layer whose line cannot be read while armed.
TUnreadableLine* UnreadableLine(const Points& points, TEntity& layer)
{
    auto* line = kernel::NewElement<TUnreadableLine>();
    for (const auto& [x, y] : points)
        line->AddXY(x, y);
    line->RecalculateRect();
    auto* object = kernel::NewElement<TDunelLineElement>();
    object->SetGeometry(line);
    layer.AddElement(object);
    // The line is returned rather than its object, because the tests must reach `armed` to switch
    // it on and off around a run.
    return line;
}

// Adds an object that holds the line through the points, and returns that object so a test can
// free it later, as is done with the divider.
TDunelLineElement* DunelLine(const Points& points, TEntity& layer)
{
    auto* object = kernel::NewElement<TDunelLineElement>();
    object->SetGeometry(Line(points));
    layer.AddElement(object);
    return object;
}

/// An area with its label point placed at (x, y).
TAreaElement* Labelled(TAreaElement* area, double x, double y)
{
    area->SetAbsRefX(x);
    area->SetAbsRefY(y);
    return area;
}

/**
 * Two stands side by side, 0..10 and 10..20 by 0..10, bounded by Dunel lines (the dividing line at x = 10 is
 * `divider`), and their area objects "A" and "B" with their own plain areas and label points at (5, 5) and (15, 5).
 */
struct TwoStands
{
    kernel::ElementPtr<TGeometryElementCollection> lines = Layer("Linie");
    kernel::ElementPtr<TGeometryElementCollection> areas = Layer("Porosty");
    TDunelLineElement* divider = nullptr;
    TPropertyGeometryElement* a = nullptr;
    TPropertyGeometryElement* b = nullptr;

    TwoStands()
    {
        // The two outlines are open, each three sides of a stand, and meet at (10, 0) and (10,
        // 10). With the divider each closes a square of 10 by 10 = 100; without it the two
        // together close a single ring of 20 by 10 = 200. The tests' expected sizes follow from
        // this.
        DunelLine({{10, 0}, {0, 0}, {0, 10}, {10, 10}}, *lines);
        DunelLine({{10, 10}, {20, 10}, {20, 0}, {10, 0}}, *lines);
        // Its ends are exactly the points where the two outlines meet, so all three lines share
        // the same two nodes.
        divider = DunelLine({{10, 0}, {10, 10}}, *lines);
        a = Object(Labelled(Square(0, 0, 10), 5, 5), {{"KOD", "1a"}}, areas.get());
        a->SetName("A");
        // "B" is added after "A", and the order matters where both objects compete for one new
        // area.
        b = Object(Labelled(Square(10, 0, 10), 15, 5), {{"KOD", "1b"}}, areas.get());
        b->SetName("B");
        lines->ResetAndUpdate();
    }
};

// Null when the object's geometry is not an area, so a caller that goes on to use the result must
// know what the object holds.
TAreaElement* AreaOf(TGeometryElement* object)
{
    return dynamic_cast<TAreaElement*>(object->GetGeometry());
}

// Runs the tool once over the two layers and hands it back for its error code. A caller that drops
// the result frees the tool at once, so what such a test checks afterwards must live in the
// layers. Either layer may be null, which the missing layer test uses.
kernel::ElementPtr<TAreaLayerReconstruction> Reconstruct(TEntity* lines, TEntity* areas)
{
    auto tool = kernel::MakeElement<TAreaLayerReconstruction>();
    tool->SetLines(lines);
    tool->SetAreas(areas);
    tool->SetComment("Rekonstrukce");
    tool->DoIt();
    return tool;
}

} // namespace

TEST(TAreaLayerReconstruction, EveryObjectGetsTheNewAreaAtItsLabelPointAndKeepsEverythingElse)
{
    CheckEnvironment environment;
    TwoStands stands;
    // The old address is kept so that the test can tell a replaced area from one left in place.
    TAreaElement* oldA = AreaOf(stands.a);
    auto tool = Reconstruct(stands.lines.get(), stands.areas.get());
    // The x of the label point tells the stands apart: 5 lies in the left square and 15 in the
    // right one, while y is 5 for both.
    for (auto [object, x, kod] : {std::tuple{stands.a, 5.0, "1a"}, std::tuple{stands.b, 15.0, "1b"}})
    {
        auto* area = dynamic_cast<TPolyLineAreaElement*>(AreaOf(object));
        ASSERT_NE(area, nullptr) << kod;
        // The absolute value is compared, so the check does not depend on the direction in which
        // the new ring runs.
        EXPECT_NEAR(std::abs(area->GetArea()), 100.0, 1e-9) << kod;
        EXPECT_EQ(area->GetRefX(), x);
        EXPECT_EQ(area->GetRefY(), 5.0);
        EXPECT_EQ(area->GetFixedAreaIndex(), 1);
        EXPECT_EQ(object->GetPropertyStringByName("KOD"), kod);
    }
    EXPECT_NE(AreaOf(stands.a), oldA);
    EXPECT_TRUE(environment.notifier->Texts().empty());
    // The tool is freed before the area is read again, to prove that the layer's objects do not
    // lean on anything the tool owns.
    tool.reset();
    // The areas outlive the tool that built them.
    EXPECT_NEAR(std::abs(AreaOf(stands.b)->GetArea()), 100.0, 1e-9);
    environment.mainTool.Pump();
    EXPECT_TRUE(environment.mainTool->Protocol().empty());
    EXPECT_EQ(environment.mainTool->ProgressCodes().back(), 13);
}

TEST(TAreaLayerReconstruction, AfterTheDividingLineWentTheSecondObjectKeepsItsOldAreaAndIsReported)
{
    CheckEnvironment environment;
    TwoStands stands;
    // With the divider gone the outlines enclose one area of 200 that contains both label points,
    // (5, 5) and (15, 5). "A" comes first and takes it; "B" finds nothing left, keeps its old area
    // and is named in the protocol.
    kernel::Free(stands.divider);
    TAreaElement* oldB = AreaOf(stands.b);
    Reconstruct(stands.lines.get(), stands.areas.get());
    EXPECT_NEAR(std::abs(AreaOf(stands.a)->GetArea()), 200.0, 1e-9);
    EXPECT_EQ(AreaOf(stands.b), oldB);
    environment.mainTool.Pump();
    EXPECT_EQ(environment.mainTool->Protocol(), std::vector<std::string>{"NewArea lost: B"});
}

TEST(TAreaLayerReconstruction, ALabelPointOutsideEveryNewAreaKeepsTheOldArea)
{
    CheckEnvironment environment;
    TwoStands stands;
    // The square covers 30..35 by 0..5 and its label point is (32, 2), while the lines enclose
    // nothing beyond x = 20. No new area can therefore contain the point.
    auto* outside = Object(Labelled(Square(30, 0, 5), 32, 2), {}, stands.areas.get());
    outside->SetName("C");
    TAreaElement* old = AreaOf(outside);
    Reconstruct(stands.lines.get(), stands.areas.get());
    EXPECT_EQ(AreaOf(outside), old);
    // The object that could not be served does not hold back the others: "A" still gets its new
    // area in the same run.
    EXPECT_TRUE(AreaOf(stands.a)->Is<TPolyLineAreaElement>());
    environment.mainTool.Pump();
    EXPECT_EQ(environment.mainTool->Protocol(), std::vector<std::string>{"NewArea lost: C"});
}

TEST(TAreaLayerReconstruction, EveryPartOfAMultiPartObjectIsReplaced)
{
    CheckEnvironment environment;
    TwoStands stands;
    // "B" goes so that the parts of "A" are the only ones asking for the two new areas.
    kernel::Free(stands.b);
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    // One part per stand, with label points at x = 2 and x = 18. The values differ, so the part
    // order can be read from them after the run.
    multi->AddAndUpdateRect(Labelled(Square(0, 0, 10), 2, 2));
    multi->AddAndUpdateRect(Labelled(Square(10, 0, 10), 18, 8));
    stands.a->SetGeometry(multi);
    Reconstruct(stands.lines.get(), stands.areas.get());
    // The multi-part geometry itself stays the same element; only the parts inside it are
    // exchanged.
    ASSERT_EQ(stands.a->GetGeometry(), multi);
    ASSERT_EQ(multi->ElementsCount(), 2);
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(multi->GetAreaElement(p)->Is<TPolyLineAreaElement>()) << p;
    // Parts go from the last: the second part's new area is the first one added.
    EXPECT_EQ(multi->GetAreaElement(0)->GetRefX(), 18.0);
    // The part labelled (2, 2) was at index 0 before the run and is at index 1 after it, so code
    // that remembers a part by its index across a reconstruction would pick the wrong one.
    EXPECT_EQ(multi->GetAreaElement(1)->GetRefX(), 2.0);
}

TEST(TAreaLayerReconstruction, TwoPartsOfOneObjectInOneNewAreaBecomeOnePart)
{
    CheckEnvironment environment;
    TwoStands stands;
    kernel::Free(stands.b);
    // Without the divider both label points, (2, 2) and (18, 8), fall into the same area of 200.
    kernel::Free(stands.divider);
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    multi->AddAndUpdateRect(Labelled(Square(0, 0, 10), 2, 2));
    multi->AddAndUpdateRect(Labelled(Square(10, 0, 10), 18, 8));
    stands.a->SetGeometry(multi);
    Reconstruct(stands.lines.get(), stands.areas.get());
    // The second part to ask finds the area already taken by its own object. It is dropped instead
    // of keeping its old area, which would overlap the new one.
    ASSERT_EQ(multi->ElementsCount(), 1);
    EXPECT_NEAR(std::abs(multi->GetAreaElement(0)->GetArea()), 200.0, 1e-9);
    environment.mainTool.Pump();
    // Unlike two separate objects sharing one area, parts that merge are not reported as lost.
    EXPECT_TRUE(environment.mainTool->Protocol().empty());
}

TEST(TAreaLayerReconstruction, ALayerThatCannotBeRebuiltWholeIsLeftAsItWas)
{
    // Two kinds of unsuitable element are tried: an object whose geometry is a point, and an
    // element that is no geometry object at all. Both answer the same error code but a different
    // text.
    for (bool pointGeometry : {false, true})
    {
        CheckEnvironment environment;
        TwoStands stands;
        DunelLine({{40, 0}, {40, 0}}, *stands.lines); // a line the cleaning would remove
        TElement* intruder =
            pointGeometry ? static_cast<TElement*>(Object(Point(1, 1))) : kernel::NewElement<TDynamicProperties>();
        // Placed between "A" and "B", so a tool that replaced areas while still checking the layer
        // would already have changed "A" when it met this element.
        stands.areas->InsertElement(1, intruder);
        TAreaElement* oldA = AreaOf(stands.a);
        EXPECT_EQ(Reconstruct(stands.lines.get(), stands.areas.get())->GetError(),
                  TAreaLayerReconstruction::kCannotBeRebuilt);
        EXPECT_EQ(AreaOf(stands.a), oldA);
        // Three lines of the stands plus the one of zero length: it is still there, so the area
        // layer is checked before any line is cleaned.
        EXPECT_EQ(stands.lines->ElementsCount(), 4);
        EXPECT_EQ(environment.notifier->Texts(),
                  std::vector<std::string>{pointGeometry ? "Vrstva ploch neobsahuje plochy jako geometrii, končíme..."
                                                         : "Vrstva ploch neobsahuje Geometry elementy, končíme..."});
    }
}

TEST(TAreaLayerReconstruction, LinesThatCannotBeReadLeaveEveryAreaAndAnswerAnError)
{
    CheckEnvironment environment;
    TwoStands stands;
    // Runs across the left stand at half height, from its outer side to the divider.
    TUnreadableLine* bad = UnreadableLine({{0, 5}, {10, 5}}, *stands.lines);
    stands.lines->ResetAndUpdate();
    TAreaElement* oldA = AreaOf(stands.a);
    TAreaElement* oldB = AreaOf(stands.b);
    // Armed only now, after the layer has been updated and the old areas noted, so that the tool's
    // run is the first to meet the failure.
    bad->armed = true;
    auto tool = Reconstruct(stands.lines.get(), stands.areas.get());
    // Disarmed before the checks, so that nothing after this point can fail on the line.
    bad->armed = false;
    // The first cleaner meets the line: one box, and no area is replaced from lines half cleaned.
    EXPECT_EQ(tool->GetError(), TAreaLayerReconstruction::kLinesNotCleaned);
    EXPECT_EQ(AreaOf(stands.a), oldA);
    EXPECT_EQ(AreaOf(stands.b), oldB);
    EXPECT_EQ(
        environment.notifier->Texts(),
        std::vector<std::string>{"Chybné linie vrstvy se nepodařilo odstranit všechny (odstraněno 0): Vadná linie"});
}

TEST(TAreaLayerReconstruction, MissingLayersAreReported)
{
    CheckEnvironment environment;
    TwoStands stands;
    auto empty = Layer("Prazdna");
    // An empty line layer is refused with the same code as a missing area layer; the text tells
    // which of the two layers it was.
    EXPECT_EQ(Reconstruct(empty.get(), stands.areas.get())->GetError(), TAreaLayerReconstruction::kNoLayer);
    EXPECT_EQ(Reconstruct(stands.lines.get(), nullptr)->GetError(), TAreaLayerReconstruction::kNoLayer);
    EXPECT_EQ(environment.notifier->Texts(),
              (std::vector<std::string>{"Rekonstrukce ploch vyžaduje funkčni vrstvu linií",
                                        "Rekonstrukce ploch vyžaduje funkčni vrstvu ploch"}));
    EXPECT_EQ(kernel::MakeElement<TAreaLayerReconstruction>()->NumberToPropertyName(0), "");
}

// --- Integration ---

namespace {

/// An object whose area is pieced from one closed ring line, as the stand maps hold them.
TPropertyGeometryElement* RingObject(double x1, double y1, double x2, double y2, double labelX, double labelY,
                                     const std::string& kod, TEntity& layer)
{
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    // The first corner is repeated as the fifth point, because a single line has to close the ring
    // by itself.
    area->AddPolyLine(Line({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}}), true);
    area->RecalculateRect();
    return Object(Labelled(area, labelX, labelY), {{"KOD", kod}}, &layer);
}

/// Two area layers over the same ground: layer 1 one object over 0..20 by 0..10, layer 2 one over 5..15 by 2..8.
struct TwoLayers
{
    kernel::ElementPtr<TGeometryElementCollection> areas1 = Layer("Vrstva1");
    kernel::ElementPtr<TGeometryElementCollection> areas2 = Layer("Vrstva2");

    TwoLayers()
    {
        // The label point (2, 2) lies outside the smaller rectangle of layer 2, whereas that one's
        // label point (10, 5) lies inside both rectangles.
        RingObject(0, 0, 20, 10, 2, 2, "jedna", *areas1);
        RingObject(5, 2, 15, 8, 10, 5, "dva", *areas2);
        areas1->ResetAndUpdate();
        areas2->ResetAndUpdate();
    }
};

} // namespace

TEST(TIntegrateAreaLayers, EachNewAreaCopiesTheObjectOfLayerTwoBeforeLayerOne)
{
    CheckEnvironment environment;
    TwoLayers layers;
    // Kept to show after the run that the merge worked on copies and left the source object its
    // own area.
    TAreaElement* sourceArea = AreaOf(static_cast<TGeometryElement*>(layers.areas1->Get(0)));
    auto tool = kernel::MakeElement<TIntegrateAreaLayers>();
    tool->SetAreas1(layers.areas1.get());
    tool->SetAreas2(layers.areas2.get());
    tool->DoIt();
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    // The rectangles nest, so the merge yields two pieces: the inner one of 10 by 6 = 60, and the
    // rest of the outer one, 200 - 60 = 140. The inner piece lies in both layers and must carry
    // "dva", since layer 2 is asked first.
    ASSERT_EQ(output->ElementsCount(), 2);
    std::vector<std::pair<std::string, double>> found;
    for (int i = 0; i < output->ElementsCount(); ++i)
    {
        auto* object = static_cast<TGeometryElement*>(output->Get(i));
        found.emplace_back(object->GetPropertyStringByName("KOD"), std::abs(AreaOf(object)->GetArea()));
    }
    // Sorted because the order of the objects in the output is not part of what is promised here.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::pair<std::string, double>>{{"dva", 60.0}, {"jedna", 140.0}}));
    // The source layers keep their own areas and lines.
    EXPECT_EQ(AreaOf(static_cast<TGeometryElement*>(layers.areas1->Get(0))), sourceArea);
    // The source area still consists of its one ring line, so it was not cut up where the areas
    // were combined.
    EXPECT_EQ(sourceArea->ElementsCount(), 1);
    // The test sets no comment, so this text comes from the tool itself.
    EXPECT_EQ(tool->GetComment(), "Area layers integration");
}

TEST(TIntegrateAreaLayers, OneLineLayerAloneOrAMissingAreaLayerIsRefused)
{
    CheckEnvironment environment;
    TwoLayers layers;
    auto lines = Layer("Linie");
    auto tool = kernel::MakeElement<TIntegrateAreaLayers>();
    tool->SetComment("Spojení");
    tool->SetAreas1(layers.areas1.get());
    // The same tool runs twice. The first run has no second area layer; the second has both area
    // layers but just one of the two line layers, which must be given together or not at all.
    tool->DoIt();
    tool->SetAreas2(layers.areas2.get());
    tool->SetLines1(lines.get());
    tool->DoIt();
    EXPECT_EQ(environment.notifier->Texts(), (std::vector<std::string>{"Spojení Areas2 chybí nebo je prázdná!",
                                                                       "Spojení Lines chybí nebo je prázdná!"}));
    // A refused run still leaves an output entity, and it is empty.
    EXPECT_EQ(dynamic_cast<TEntity*>(tool->GetOutput())->ElementsCount(), 0);
    EXPECT_EQ(tool->GetError(), TIntegrateAreaLayers::kNoLayer);
}

TEST(TIntegrateAreaLayers, BothLineLayersGivenBuildFromCopiesOfTheirLines)
{
    CheckEnvironment environment;
    TwoLayers layers;
    TwoStands stands;
    // Holds no lines, so the areas come from the stands' lines alone: the divider at x = 10 gives
    // two of them.
    auto more = Layer("Linie2");
    auto tool = kernel::MakeElement<TIntegrateAreaLayers>();
    tool->SetAreas1(layers.areas1.get());
    tool->SetAreas2(layers.areas2.get());
    tool->SetLines1(stands.lines.get());
    tool->SetLines2(more.get());
    tool->DoIt();
    EXPECT_EQ(dynamic_cast<TEntity*>(tool->GetOutput())->ElementsCount(), 2);
    // The given lines themselves are not cut or moved.
    EXPECT_EQ(stands.lines->ElementsCount(), 3);
}

TEST(TIntegrateAreaLayers, ALineThatCannotBeReadEndsTheMergeWithAnErrorAndNoObjects)
{
    // The unreadable line reaches the tool on two paths: in a line layer given by the caller, or
    // as the ring of an object when the tool takes the lines from the areas.
    for (bool givenLines : {true, false})
    {
        SCOPED_TRACE(givenLines ? "lines given" : "lines of the areas");
        CheckEnvironment environment;
        TwoLayers layers;
        TwoStands stands;
        auto more = Layer("Linie2");
        auto tool = kernel::MakeElement<TIntegrateAreaLayers>();
        tool->SetComment("Sloučení vrstev ploch");
        tool->SetAreas1(layers.areas1.get());
        tool->SetAreas2(layers.areas2.get());
        TUnreadableLine* bad = nullptr;
        if (givenLines)
        {
            bad = UnreadableLine({{0, 5}, {10, 5}}, *stands.lines);
            tool->SetLines1(stands.lines.get());
            tool->SetLines2(more.get());
        }
        else
        {
            // The second area layer holds an object whose ring is the bad line.
            bad = kernel::NewElement<TUnreadableLine>();
            // A closed ring over 30..40 by 0..10, apart from the other areas, which end at x = 20.
            for (const auto& [x, y] : Points{{30, 0}, {30, 10}, {40, 10}, {40, 0}, {30, 0}})
                bad->AddXY(x, y);
            bad->RecalculateRect();
            auto* area = kernel::NewElement<TPolyLineAreaElement>();
            area->AddPolyLine(bad, true);
            area->RecalculateRect();
            Object(Labelled(area, 35, 5), {{"KOD", "tri"}}, layers.areas2.get());
            layers.areas2->ResetAndUpdate();
        }
        bad->armed = true;
        tool->DoIt();
        bad->armed = false;
        EXPECT_EQ(tool->GetError(), TIntegrateAreaLayers::kAreasNotBuilt);
        EXPECT_EQ(dynamic_cast<TEntity*>(tool->GetOutput())->ElementsCount(), 0);
        // Stopping early must also clear the running state, or the tool would still count as busy
        // when it is run again below.
        EXPECT_FALSE(tool->GetInProgress());
        EXPECT_EQ(environment.notifier->Texts(),
                  std::vector<std::string>{
                      "Sloučení vrstev ploch: linie vrstev nelze přečíst (Vadná linie), sloučené plochy nevznikly."});
        EXPECT_EQ(stands.lines->ElementsCount(), givenLines ? 4 : 3) << "the given lines are not touched";

        // The layers as they are merge again.
        environment.notifier->Clear();
        // The bad object was added last in either case, so freeing the last element restores the
        // layer to its first content.
        if (!givenLines)
            layers.areas2->FreeElementIndex(layers.areas2->GetLastIndex());
        else
            stands.lines->FreeElementIndex(stands.lines->GetLastIndex());
        // The same tool is used again on purpose: the error of the stopped run must not survive
        // into a good one.
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
        EXPECT_GT(dynamic_cast<TEntity*>(tool->GetOutput())->ElementsCount(), 0);
        EXPECT_TRUE(environment.notifier->Texts().empty()) << ::testing::PrintToString(environment.notifier->Texts());
    }
}

// --- Areas from lines and points ---

namespace {

// Points 1 and 2 both lie in the left stand, point 3 in the right one and point 4 outside, so four
// points should give two objects.
struct LinesAndPoints
{
    TwoStands stands;
    kernel::ElementPtr<TGeometryElementCollection> points = Layer("Body");

    LinesAndPoints()
    {
        Object(Point(4, 4), {{"CISLO", "1"}}, points.get());
        Object(Point(6, 6), {{"CISLO", "2"}}, points.get()); // the same area: ignored
        Object(Point(16, 3), {{"CISLO", "3"}}, points.get());
        Object(Point(50, 50), {{"CISLO", "4"}}, points.get()); // in no area
    }
};

} // namespace

TEST(TCreateAreasFromLinesAndPoints, OneObjectPerAreaFromItsFirstPointWithTheTransferredProperties)
{
    for (bool noLines : {false, true})
    {
        CheckEnvironment environment;
        LinesAndPoints data;
        auto tool = kernel::MakeElement<TCreateAreasFromLinesAndPoints>();
        tool->SetAreaClassName("TPropertyGeometryElement");
        tool->SetPointsEntity(data.points.get());
        // Both settings must give the same objects and sizes; they differ in whether the area is
        // pieced from lines or is a plain area.
        tool->SetNoLines(noLines);
        // The point's number becomes the object's name, which lets the checks tell which point
        // each object was made from.
        tool->GetTransferModel()->AddNameString("CISLO", "Name");
        tool->SetInput(data.stands.lines.get());
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
        auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
        ASSERT_NE(output, nullptr);
        ASSERT_EQ(output->ElementsCount(), 2) << noLines;
        auto* first = static_cast<TGeometryElement*>(output->Get(0));
        EXPECT_EQ(first->GetName(), "1");
        EXPECT_EQ(output->Get(1)->GetName(), "3");
        // The label point is that of point 1 at x = 4; an x of 6 would mean that the second point
        // had replaced the first.
        EXPECT_EQ(AreaOf(first)->GetRefX(), 4.0);
        EXPECT_EQ(AreaOf(first)->Is<TPolyLineAreaElement>(), !noLines) << noLines;
        EXPECT_NEAR(std::abs(AreaOf(first)->GetArea()), 100.0, 1e-9);
        // The output is no longer used from here on; what is left to check is that the input layer
        // keeps its three lines after the tool is gone.
        tool.reset();
        EXPECT_EQ(data.stands.lines->ElementsCount(), 3);
    }
}

TEST(TCreateAreasFromLinesAndPoints, LinesThatCannotBeReadGiveNoObjectsAndAnError)
{
    CheckEnvironment environment;
    LinesAndPoints data;
    TUnreadableLine* bad = UnreadableLine({{0, 5}, {10, 5}}, *data.stands.lines);
    data.stands.lines->ResetAndUpdate();
    auto tool = kernel::MakeElement<TCreateAreasFromLinesAndPoints>();
    tool->SetAreaClassName("TPropertyGeometryElement");
    tool->SetPointsEntity(data.points.get());
    tool->SetInput(data.stands.lines.get());
    bad->armed = true;
    tool->DoIt();
    bad->armed = false;
    EXPECT_EQ(tool->GetError(), TCreateAreasFromLinesAndPoints::kAreasNotBuilt);
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    // Either no output or an empty one is accepted, as long as no object comes from lines that
    // were only partly read.
    EXPECT_TRUE(!output || output->ElementsCount() == 0);
    // One message box for the whole run, however many steps depend on the lines; the list is
    // printed when the count is off.
    EXPECT_EQ(environment.notifier->Texts().size(), 1u) << ::testing::PrintToString(environment.notifier->Texts());
}

TEST(TCreateAreasFromLinesAndPoints, InputsAreCheckedInOrder)
{
    CheckEnvironment environment;
    LinesAndPoints data;
    auto empty = Layer("Prazdna");
    auto notAnEntity = kernel::MakeElement<TStringElement>();
    struct Case
    {
        TEntity* lines;
        TEntity* points;
        const char* className;
        TElement* output;
        int error;
    };
    // Each row spoils one input and keeps the others usable, so the error number can be traced to
    // that input. The class name has two rows: a name that is not known, and "TEntity", which
    // exists but is not accepted for area objects. The last row offers an output that is no
    // entity.
    const Case cases[] = {
        {empty.get(), data.points.get(), "TPropertyGeometryElement", nullptr, 1},
        {data.stands.lines.get(), empty.get(), "TPropertyGeometryElement", nullptr, 2},
        {data.stands.lines.get(), data.points.get(), "TNoSuchClass", nullptr, 3},
        {data.stands.lines.get(), data.points.get(), "TEntity", nullptr, 3},
        {data.stands.lines.get(), data.points.get(), "TPropertyGeometryElement", notAnEntity.get(), 4},
    };
    for (const Case& c : cases)
    {
        // A new tool for each row, so that no error or setting carries over from the row before.
        auto tool = kernel::MakeElement<TCreateAreasFromLinesAndPoints>();
        tool->SetInput(c.lines);
        tool->SetPointsEntity(c.points);
        tool->SetAreaClassName(c.className);
        tool->SetOutput(c.output);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), c.error);
    }
    // None of the refused runs may have cut or removed a line, as the rows share the same layer.
    EXPECT_EQ(data.stands.lines->ElementsCount(), 3);
}
