/*
 * Runs the duplicate removal tools for lines, areas and points over small hand-made layers and
 * checks which objects are left, in what order, and what the user is told. Each test sets up a
 * CheckEnvironment, fills a layer, gives it to a tool as input and calls DoIt, which changes the
 * layer in place. The notifier of the environment collects the messages, whose counts show how the
 * tool classed each overlap. Properties such as Params, Down or WithoutPrompt have to be set
 * before DoIt.
 */
#include "processing/DuplicateRemoval.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

// Wraps a line in an object and puts it in the layer. Passing the same line twice is how a test
// makes two objects share one geometry.
TDunelLineElement* DunelLine(TGeometry* line, TEntity& layer)
{
    auto* object = kernel::NewElement<TDunelLineElement>();
    object->SetGeometry(line);
    layer.AddElement(object);
    return object;
}

// Runs a tool with its default properties and hands it back, so that a test can read its error or
// run it again. A null layer is allowed, to test the refusal.
template <class Tool> kernel::ElementPtr<Tool> RunOn(TEntity* layer)
{
    auto tool = kernel::MakeElement<Tool>();
    tool->SetInput(layer);
    tool->DoIt();
    return tool;
}

/// An area with its label point placed at (x, y).
TAreaElement* Labelled(TAreaElement* area, double x, double y)
{
    // Overlap is decided by whether an area holds this point of another, not by comparing
    // outlines, so the tests place it explicitly.
    area->SetAbsRefX(x);
    area->SetAbsRefY(y);
    return area;
}

// Gathers areas into one multi-part geometry; each part brings its own label point.
TMultiAreaElement* Multi(std::initializer_list<TAreaElement*> parts)
{
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    for (TAreaElement* part : parts)
        multi->AddAndUpdateRect(part);
    return multi;
}

} // namespace

// --- Lines ---

TEST(TFreeDuplicateGeometryLines, TheLaterObjectOnASharedGeometryGoesUnlessTheOtherIsInAnotherLayer)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto other = Layer("Jine");
    // The first pair shares a geometry within one layer, where the later object must go. The
    // second pair shares one across two layers, where both must stay.
    auto* shared = Line({{0, 0}, {10, 0}});
    auto* first = DunelLine(shared, *layer);
    DunelLine(shared, *layer);
    auto* acrossLayers = Line({{0, 5}, {10, 5}});
    auto* mine = DunelLine(acrossLayers, *layer);
    DunelLine(acrossLayers, *other);

    RunOn<TFreeDuplicateGeometryLines>(layer.get());
    ASSERT_EQ(layer->ElementsCount(), 2);
    EXPECT_EQ(layer->Get(0), first);
    EXPECT_EQ(layer->Get(1), mine);
    // Removing the duplicate must not take the shared geometry away from the object that stays.
    EXPECT_EQ(first->GetGeometry(), shared);
    EXPECT_EQ(other->ElementsCount(), 1);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Linie Bylo odstraněno 1 duplicit, 0 násobných vlastnictví"});
}

TEST(TFreeDuplicateGeometryLines, AnObjectListedTwiceIsListedOnceAtItsFirstPlace)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto* a = DunelLine(Line({{0, 0}, {1, 0}}), *layer);
    auto* b = DunelLine(Line({{0, 1}, {1, 1}}), *layer);
    // The list is now a, b, a. The repeated entry is dropped and reported in the second number, as
    // multiple ownership and not as a duplicate.
    layer->AddElement(a);
    RunOn<TFreeDuplicateGeometryLines>(layer.get());
    ASSERT_EQ(layer->ElementsCount(), 2);
    EXPECT_EQ(layer->Get(0), a);
    EXPECT_EQ(layer->Get(1), b);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Linie Bylo odstraněno 0 duplicit, 1 násobných vlastnictví"});
}

// --- Areas ---

TEST(TFreeDuplicateGeometryAreas, DownDecidesWhichOfTwoMutualDuplicatesSurvives)
{
    // The squares cover 0 to 10 and 1 to 11, with label points (5,5) and (6,6), so each holds the
    // other's. Only the direction of the pass decides: forwards the first takes the second,
    // downwards the second takes the first.
    for (bool down : {false, true})
    {
        CheckEnvironment environment;
        auto layer = Layer("Plochy");
        auto* first = Object(Labelled(Square(0, 0, 10), 5, 5), {}, layer.get());
        auto* second = Object(Labelled(Square(1, 1, 10), 6, 6), {}, layer.get());
        auto tool = kernel::MakeElement<TFreeDuplicateGeometryAreas>();
        tool->SetDown(down);
        // Without prompt the tool reports nothing, which the empty list of texts below confirms.
        tool->SetWithoutPrompt(true);
        tool->SetInput(layer.get());
        tool->DoIt();
        ASSERT_EQ(layer->ElementsCount(), 1) << down;
        EXPECT_EQ(layer->Get(0), down ? second : first) << down;
        EXPECT_TRUE(environment.notifier->Texts().empty());
    }
}

TEST(TFreeDuplicateGeometryAreas, DuplicatesDifferingInParamsStayAndAreCountedAsNotSolvable)
{
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    Object(Labelled(Square(0, 0, 10), 5, 5), {{"KOD", "1"}, {"DRUH", "A"}}, layer.get());
    Object(Labelled(Square(0, 0, 10), 5, 5), {{"KOD", "1"}, {"DRUH", "B"}}, layer.get());
    auto tool = kernel::MakeElement<TFreeDuplicateGeometryAreas>();
    // KOD agrees but DRUH does not, and all listed properties must match for a removal. The pair
    // still counts as one external overlap, and as one that cannot be solved.
    tool->SetParams("KOD,DRUH");
    tool->SetInput(layer.get());
    tool->DoIt();
    EXPECT_EQ(layer->ElementsCount(), 2);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Plochy Bylo odstraněno 0 interních a 1 externích překryvů. 1 nelze řešit "
                                       "automaticky."});
    // Compared by KOD alone the same two areas agree, so a second run removes one of them.
    tool->SetParams("KOD");
    tool->DoIt();
    EXPECT_EQ(layer->ElementsCount(), 1);
}

TEST(TFreeDuplicateGeometryAreas, AnInnerPartOfAMultiAreaGoes)
{
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    // The label point (3,3) of the second part lies in the first, so that part goes as an internal
    // overlap. The third part, from x = 20, holds no other label point and lies in no other part.
    auto* multi = Multi({Labelled(Square(0, 0, 10), 1, 1), Labelled(Square(2, 2, 2), 3, 3),
                         Labelled(Square(20, 0, 5), 22, 2)});
    Object(multi, {}, layer.get());
    RunOn<TFreeDuplicateGeometryAreas>(layer.get());
    EXPECT_EQ(multi->ElementsCount(), 2);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Plochy Bylo odstraněno 1 interních a 0 externích překryvů. 0 nelze řešit "
                                       "automaticky."});
}

TEST(TFreeDuplicateGeometryAreas, AMultiAreaCandidateGoesOnlyWhenEveryPartIsInside)
{
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    Object(Labelled(Square(0, 0, 10), 5, 5), {}, layer.get());
    // Both label points, (2,2) and (6,6), lie in the square from 0 to 10, so the whole object
    // goes. Of the next one only (2,7) does, while (31,1) is outside, so it stays.
    auto* whole = Object(Multi({Labelled(Square(1, 1, 2), 2, 2), Labelled(Square(5, 5, 2), 6, 6)}), {}, layer.get());
    auto* partly =
        Object(Multi({Labelled(Square(1, 6, 2), 2, 7), Labelled(Square(30, 0, 2), 31, 1)}), {}, layer.get());
    RunOn<TFreeDuplicateGeometryAreas>(layer.get());
    ASSERT_EQ(layer->ElementsCount(), 2);
    EXPECT_NE(layer->IndexOf(partly), -1);
    EXPECT_EQ(layer->IndexOf(whole), -1);
    // Neither multi-part candidate counts as an external overlap; the partly hit one is not solvable.
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Plochy Bylo odstraněno 0 interních a 0 externích překryvů. 1 nelze řešit "
                                       "automaticky."});
}

TEST(TFreeDuplicateGeometryAreas, AClusterIsSettledInLayerOrderAndAMarkedObjectIsNeverCountedAgain)
{
    // Three stacked squares (the third differs in KOD), a small one inside them, a neighbour beside them, then one
    // large square over all of them. The first square takes the stack and the small one; the large square, coming
    // last, takes the first square and the neighbour, and meets the three already marked without counting them.
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    auto* first = Object(Labelled(Square(0, 0, 10), 5, 5), {{"KOD", "1"}}, layer.get());
    Object(Labelled(Square(0, 0, 10), 5, 5), {{"KOD", "1"}}, layer.get());
    auto* differing = Object(Labelled(Square(0, 0, 10), 5, 5), {{"KOD", "2"}}, layer.get());
    Object(Labelled(Square(2, 2, 2), 3, 3), {{"KOD", "1"}}, layer.get());
    auto* neighbour = Object(Labelled(Square(10, 0, 10), 15, 5), {{"KOD", "1"}}, layer.get());
    // Its label point (12,12) lies outside the first square and the neighbour, so neither of them
    // takes it before its own turn comes.
    auto* large = Object(Labelled(Square(-5, -5, 30), 12, 12), {{"KOD", "1"}}, layer.get());
    auto tool = kernel::MakeElement<TFreeDuplicateGeometryAreas>();
    tool->SetParams("KOD");
    tool->SetInput(layer.get());
    tool->DoIt();
    ASSERT_EQ(layer->ElementsCount(), 2);
    EXPECT_EQ(layer->Get(0), differing);
    EXPECT_EQ(layer->Get(1), large);
    EXPECT_EQ(layer->IndexOf(first), -1);
    EXPECT_EQ(layer->IndexOf(neighbour), -1);
    // The first square accounts for three overlaps and the large one for two more, 5 in all. The
    // one that differs in KOD is the one not solvable, so it stays.
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Plochy Bylo odstraněno 0 interních a 5 externích překryvů. 1 nelze řešit "
                                       "automaticky."});
}

TEST(TFreeDuplicateGeometryAreas, RefusesMissingInputAndLayersWithoutAreas)
{
    CheckEnvironment environment;
    // With no input the run ends in an error and a message, not a crash. The same tool is then
    // given a layer holding only a point.
    auto tool = RunOn<TFreeDuplicateGeometryAreas>(nullptr);
    auto points = Layer("Body");
    Object(Point(1, 1), {}, points.get());
    EXPECT_EQ(tool->GetError(), 1);
    tool->SetInput(points.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(points->ElementsCount(), 1);
    const std::string name = tool->GetName();
    // Each refusal is reported once, with the tool's name put directly before the text.
    EXPECT_EQ(environment.notifier->Texts(),
              (std::vector<std::string>{name + "Input není nastaven nebo není entitou",
                                        name + "Vrstva neobsahuje plochy"}));
    // The numbers follow the tool's own property order: 2 is Down here but WithOutPrompt in the
    // points tool.
    EXPECT_EQ(tool->NumberToPropertyName(0), "Params");
    EXPECT_EQ(tool->NumberToPropertyName(2), "Down");
}

// --- Points ---

TEST(TFreeDuplicateGeometryPoints, PointsCloserThanTheToleranceGoTheDefaultToleranceIsOne)
{
    CheckEnvironment environment;
    auto layer = Layer("Body");
    auto* first = Object(Point(0, 0), {}, layer.get());
    Object(Point(0.5, 0), {}, layer.get());      // within 1 of the first: goes
    auto* apart = Object(Point(3, 0), {}, layer.get());
    Object(Point(4, 0), {}, layer.get());        // exactly 1 from the previous: stays
    // It lies about 0.28 from the first point, well within the tolerance, so only the property
    // keeps it: the first point has no KOD to match "x".
    Object(Point(0.2, 0.2), {{"KOD", "x"}}, layer.get()); // differs in KOD: not solvable
    auto tool = kernel::MakeElement<TFreeDuplicateGeometryPoints>();
    tool->SetParams("KOD");
    tool->SetInput(layer.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetTolerance(), 1.0);
    // Of five points only (0.5, 0) goes. That (4, 0) stays beside (3, 0) shows that the limit
    // itself is not close enough.
    ASSERT_EQ(layer->ElementsCount(), 4);
    EXPECT_EQ(layer->Get(0), first);
    EXPECT_EQ(layer->Get(1), apart);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Body Bylo odstraněno 1 duplicit - 1 nelze řešit automaticky."});
    EXPECT_EQ(tool->GetUnsolvable(), 1);
    EXPECT_EQ(tool->GetError(), 0);
}

TEST(TFreeDuplicateGeometryPoints, ALayerStartingWithALineIsRefused)
{
    CheckEnvironment environment;
    auto layer = Layer("Body");
    // The line stands first on purpose: the two points after it are duplicates, yet the layer is
    // refused and all three objects stay.
    Object(Line({{0, 0}, {1, 0}}), {}, layer.get());
    Object(Point(0, 0), {}, layer.get());
    Object(Point(0, 0), {}, layer.get());
    auto tool = RunOn<TFreeDuplicateGeometryPoints>(layer.get());
    EXPECT_EQ(layer->ElementsCount(), 3);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{tool->GetName() + "Vrstva neobsahuje body nebo texty"});
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(tool->NumberToPropertyName(2), "WithOutPrompt");

    // Silent, the refusal is the caller's to say: no box, but the error stands, and a good layer clears it.
    environment.notifier->Clear();
    tool->SetWithoutPrompt(true);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(environment.notifier->Texts(), std::vector<std::string>{});
    // Freeing the line also takes it out of the layer, so a point now comes first. The next run
    // accepts the layer, resets the error and removes one of the two equal points.
    kernel::Free(layer->Get(0));
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(layer->ElementsCount(), 1);
}
