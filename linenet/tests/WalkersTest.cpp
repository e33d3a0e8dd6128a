/*
 * Exercises the tools that walk a tree of lines and areas: counting with a progress gauge,
 * collecting into a result list, loading by kind, and filing line ends into a tree. A typical test
 * builds its lines in a Layer, hands a container to the tool with SetInput, calls DoIt and reads
 * the output list, the tree or the recorded messages. Several inputs reach one line through two
 * containers, because the walkers mark lines as done and have to report each one once. Where a
 * layer's list is added to a further container, the test takes it out again at the end, since the
 * layer holds that list too.
 */
#include "JoiningFixtures.h"
#include "NetworkFixtures.h"
#include "linenet/THledacLinii.h"
#include "linenet/TProchazecObjektu.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "platform/BusyCursor.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TSpaceLineBegEndCell.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using fixtures::Layer;

namespace {

/// The lines of a result list, as a set.
std::set<const TElement*> Members(const TElement* list)
{
    // A set folds duplicates, so tests that care about a line being reported twice compare
    // ElementsCount as well. A null list, or an element that is no entity, gives an empty set.
    std::set<const TElement*> result;
    if (auto* entity = dynamic_cast<const TEntity*>(list))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            result.insert(entity->Get(i));
    return result;
}

/// n short lines side by side.
void Comb(Layer& layer, int n)
{
    // Line i stands at x = i and runs from y = 0 to y = 5, so three lines span x from 0 to 2.
    // THledacLinii's own list is checked against that extent further down.
    for (int i = 0; i < n; ++i)
        layer.Line({{double(i), 0}, {double(i), 5}});
}

} // namespace

TEST(TProchazecLiniiGauge, ShowsProgressAboveAHundredLinesAndClearsMarksFirst)
{
    // The two sizes sit on either side of the limit: 100 lines must stay silent, 101 must report
    // progress.
    for (int n : {100, 101})
    {
        SCOPED_TRACE(n);
        testsupport::ScopedRecordingMainTool mainTool;
        Layer layer;
        Comb(layer, n);
        // Each line starts out marked as done. The count can only reach n if the walker clears
        // these marks before it counts, and the last loop checks that none is left set afterwards.
        for (int i = 0; i < n; ++i)
            static_cast<TGeometry*>(layer.list->Get(i))->SetIsDone(true);
        {
            // The inner scope ends the walker's life before the messages are pumped, so the
            // recorded codes cover its whole lifetime.
            auto walker = kernel::MakeElement<TProchazecLiniiGauge>();
            walker->SetInput(layer.list.get());
            walker->DoIt();
            EXPECT_EQ(walker->GetCount(), n);
        }
        mainTool.Pump();
        const std::vector<int> codes = mainTool->ProgressCodes();
        if (n == 100)
            EXPECT_TRUE(codes.empty());
        else
        {
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.front(), 10);
            // The first record has to carry the total as its maximum, here all 101 lines.
            EXPECT_EQ(mainTool->Records().front().maxProgress, 101);
            EXPECT_EQ(codes.back(), 13);
        }
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE(static_cast<TGeometry*>(layer.list->Get(i))->GetIsDone());
    }
}

TEST(TProchazecLiniiGauge, ShowsTheBusyCursorWhileWalking)
{
    Layer layer;
    Comb(layer, 3);
    std::vector<bool> shown;
    // Installing a display returns the one it replaces. That one is put back before the check,
    // because the lambda refers to the local vector and must not outlive it.
    auto previous = platform::InstallBusyCursorDisplay([&](bool busy) { shown.push_back(busy); });
    auto walker = kernel::MakeElement<TProchazecLiniiGauge>();
    walker->SetInput(layer.list.get());
    walker->DoIt();
    platform::InstallBusyCursorDisplay(std::move(previous));
    // The marker's walk and the tool's own walk, each its own scope.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

TEST(THledacLinii, FindsEachLineOnceAndAgainOnASecondRun)
{
    Layer layer;
    TPolyLineElement* inside = layer.Line({{0, 0}, {2, 2}});
    TPolyLineElement* touching = layer.Line({{5, 5}, {9, 9}});
    TPolyLineElement* outside = layer.Line({{20, 20}, {30, 30}});
    // A second container holds the first line as well.
    auto model = kernel::MakeElement<TPolyLineCollection>();
    // The model reaches the first line twice, through the layer's list and through the shared
    // string, while the other two lines are reached once.
    model->AddElement(layer.list.get());
    auto* shared = kernel::NewElement<TPolyLineString>();
    shared->AddAndUpdateRect(inside);
    model->AddElement(shared);

    struct Row
    {
        const char* name;
        double x1, y1, x2, y2;
        std::set<const TElement*> expected;
    };
    // Four zeros stand for no rectangle at all, so even the line at 20 to 30 is found. In the
    // second row the rectangle from (1, 1) to (5, 5) meets the second line only in its corner (5,
    // 5), and that is enough.
    const Row rows[] = {
        {"no_rectangle", 0, 0, 0, 0, {inside, touching, outside}},
        {"touching_counts", 1, 1, 5, 5, {inside, touching}},
        {"nothing_there", 100, 100, 200, 200, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto finder = kernel::MakeElement<THledacLinii>();
        finder->SetInput(model.get());
        finder->SetRect(row.x1, row.y1, row.x2, row.y2);
        // The same finder runs twice with a fresh output list. Marks left over from the first run
        // must not hide lines from the second.
        for (int run = 0; run < 2; ++run)
        {
            auto* result = kernel::NewElement<TPolyLineString>();
            finder->SetOutput(result);
            finder->DoIt();
            EXPECT_EQ(Members(result), row.expected);
            // The set comparison above can't see a line added twice. With no rectangle the list
            // must hold 3 entries, not 4, although the first line sits in two containers.
            EXPECT_EQ(result->ElementsCount(), static_cast<int>(row.expected.size()));
            kernel::Free(result);
        }
    }
    // Takes the layer's list out of the model so that the layer alone is left holding it when both
    // are destroyed.
    model->RemoveElement(layer.list.get());
}

TEST(THledacLinii, WithoutOutputMakesAndHoldsItsOwnList)
{
    Layer layer;
    Comb(layer, 3);
    auto finder = kernel::MakeElement<THledacLinii>();
    finder->SetInput(layer.list.get());
    // SetOutput is not called here, so the finder has to make the list itself and become its
    // owner.
    finder->DoIt();
    auto* result = dynamic_cast<TPolyLineString*>(finder->GetOutput());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ElementsCount(), 3);
    EXPECT_TRUE(result->IsMyOwner(finder.get()));
    // The lines stand at x = 0, 1 and 2, so a maximum of 2 shows that the list's extent grew as
    // lines were put in.
    EXPECT_DOUBLE_EQ(result->GetMaxX(), 2);
}

TEST(THledacLinii, ByContainerClassReadsEachContainersLineList)
{
    Layer layer;
    TPolyLineElement* a = layer.Line({{0, 0}, {1, 1}});
    TPolyLineElement* b = layer.Line({{50, 50}, {51, 51}});
    auto collection = kernel::MakeElement<TGeometryElementCollection>();
    // Three units are built, each with a line list of its own, and the first line appears in two
    // of them.
    for (TPolyLineElement* line : {a, b, a})
    {
        auto* unit = kernel::NewElement<TGeometryElement>();
        auto* lines = kernel::NewElement<TPolyLineString>();
        lines->AddAndUpdateRect(line);
        unit->AddElement(lines);
        collection->AddElement(unit);
    }
    auto finder = kernel::MakeElement<THledacLiniiDleTridy>();
    finder->SetContainerClassByString("TGeometryElement");
    EXPECT_EQ(finder->GetContainerClassAsString(), "TGeometryElement");
    finder->SetInput(collection.get());
    // The rectangle from -1 to 10 takes in the first line and leaves out the second, which starts
    // at 50. Members folds duplicates, so the check tells which lines were found, not how often.
    finder->SetRect(-1, -1, 10, 10);
    finder->DoIt();
    EXPECT_EQ(Members(finder->GetOutput()), (std::set<const TElement*>{a}));
    finder->SetPropertyStringByName("ContainerClass", "TNoSuchClass");
    EXPECT_EQ(finder->GetPropertyStringByName("ContainerClass"), "");
}

TEST(THledacPloch, LeavesHolesOutUnlessAsked)
{
    Korvel_Initialize();
    auto layer = kernel::MakeElement<TAreaString>();
    auto* outer = kernel::NewElement<TAreaElement>();
    // A square of side 10. AddXY is followed by RecalculateRect before the area goes into the
    // layer, whose own extent is updated from it.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}})
        outer->AddXY(x, y);
    outer->RecalculateRect();
    auto* hole = kernel::NewElement<TAreaElement>();
    for (auto [x, y] : {std::pair{2.0, 2.0}, {2.0, 4.0}, {4.0, 4.0}, {4.0, 2.0}})
        hole->AddXY(x, y);
    hole->RecalculateRect();
    outer->AddHole(hole);
    layer->AddAndUpdateRect(outer);
    // The hole is both a hole of the outer area and an entry of the layer in its own right. The
    // walk can thus meet it as an ordinary area, and the flag decides whether it is reported.
    layer->AddAndUpdateRect(hole);
    for (bool includeHoles : {false, true})
    {
        SCOPED_TRACE(includeHoles);
        auto finder = kernel::MakeElement<THledacPloch>();
        finder->SetInput(layer.get());
        finder->SetIncludeHoles(includeHoles);
        finder->DoIt();
        const std::set<const TElement*> expected =
            includeHoles ? std::set<const TElement*>{outer, hole} : std::set<const TElement*>{outer};
        EXPECT_EQ(Members(finder->GetOutput()), expected);
    }
    auto onVertex = kernel::MakeElement<THledacPloch>();
    // A single vertex as input holds no area to collect, and the finder then leaves its output
    // null instead of making an empty list.
    onVertex->SetInput(outer->GetCoordElement(0));
    onVertex->DoIt();
    EXPECT_EQ(onVertex->GetOutput(), nullptr);
}

TEST(TNacitacLinii, CollectsTheLinesOfTheGivenKinds)
{
    struct Row
    {
        const char* name;
        const char* druhy;
        std::vector<int> expected; // kinds of the lines collected
    };
    // Kinds are read as the numbers found in the text, so "3, 7" picks 3 and 7, and a text without
    // digits sets no restriction.
    const Row rows[] = {
        {"three_and_seven", "3, 7", {3, 7, 7}},
        {"empty_means_all", "", {1, 3, 7, 7}},
        {"no_digits_means_all", "žádné", {1, 3, 7, 7}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Layer layer;
        // Both lines of kind 7 have the same vertices, yet both are expected: lines are told apart
        // as elements, not by their geometry.
        for (int druh : {1, 3, 7, 7})
            layer.KindLine({{0, double(druh)}, {1, double(druh)}}, druh);
        auto loader = kernel::MakeElement<TNacitacLinii>();
        auto* target = kernel::NewElement<TPolyLineString>(); // the loader's parameter list owns it
        // Sets a kind first that the row's own value must replace. If the values added up, the row
        // "3, 7" would collect the line of kind 1 too.
        loader->SetPropertyStringByName("Druhy", "1");
        loader->SetPropertyStringByName("Druhy", row.druhy);
        loader->AddParameter(target);
        loader->SetInput(layer.list.get());
        loader->DoIt();
        std::vector<int> kinds;
        // Compared as a vector, so the order of the layer has to be kept as well.
        for (int i = 0; i < target->ElementsCount(); ++i)
            kinds.push_back(target->Get(i)->GetPropertyLongIntByName("DRUH"));
        EXPECT_EQ(kinds, row.expected);
    }
}

TEST(TReadLinesIntoQTree, FilesBothEndsOfEachLineOnce)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {10, 10}});
    layer.Line({{10, 10}, {10, 0}});
    auto model = kernel::MakeElement<TPolyLineCollection>();
    model->AddElement(layer.list.get());
    auto* again = kernel::NewElement<TPolyLineString>();
    again->AddAndUpdateRect(line);
    model->AddElement(again);
    // The extent of the lines has to reach the model, because the reader builds no tree over an
    // input without a valid extent.
    model->UpdateRect(layer.list.get());

    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    reader->SetInput(model.get());
    reader->DoIt();
    auto* tree = dynamic_cast<TSpaceLineBegEndCell*>(reader->GetOutput());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), "QTREE");
    EXPECT_DOUBLE_EQ(tree->GetMaxX(), 10);
    // Two lines with two ends each make 4 entries. The repeated line adds none, while the point
    // (10, 10), shared by both lines, is filed once for each.
    EXPECT_EQ(tree->GetCount(), 4);
    EXPECT_TRUE(tree->IsMyOwner(reader.get()));
    model->RemoveElement(layer.list.get());
}

TEST(TReadLinesIntoQTree, WithoutAValidExtentDoesNothing)
{
    Korvel_Initialize();
    // An empty list has no extent to build a tree over, so the reader must end with neither an
    // output nor an element of its own.
    auto empty = kernel::MakeElement<TPolyLineString>();
    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    reader->SetInput(empty.get());
    reader->DoIt();
    EXPECT_EQ(reader->GetOutput(), nullptr);
    EXPECT_EQ(reader->ElementsCount(), 0);
}

TEST(TReadLinesIntoQTree, AWalkThatBreaksOffLeavesNoTreeAndAnswersAnError)
{
    // The third line cannot give its vertices: two lines are filed by then.
    testsupport::ScopedRecordingNotifier notifier;
    Layer layer;
    layer.Line({{0, 0}, {10, 10}});
    layer.Line({{10, 10}, {10, 0}});
    // Stands third on purpose: two lines are filed before the walk breaks off, which is the number
    // the message has to give.
    auto* faulty = layer.Add(kernel::NewElement<fixtures::TFaultyLine>(), {{10, 0}, {0, 0}});
    layer.Line({{0, 0}, {0, 10}});
    auto collection = kernel::MakeElement<TGeometryElementCollection>();
    auto* unit = kernel::NewElement<TGeometryElement>();
    unit->AddElement(layer.list.get());
    collection->AddAndUpdateRect(unit);
    collection->UpdateRect(layer.list.get());

    auto plain = kernel::MakeElement<TReadLinesIntoQTree>();
    plain->SetInput(layer.list.get());
    auto byClass = kernel::MakeElement<TReadLinesIntoQTreeDleTridy>();
    byClass->SetContainerClassByString("TGeometryElement");
    byClass->SetInput(collection.get());
    // Pairs each reader with the element that owns its tree: the plain reader keeps the tree
    // itself, the one by container class gives it to its input collection.
    const std::vector<std::pair<TTool*, TEntity*>> readers = {{plain.get(), plain.get()},
                                                              {byClass.get(), collection.get()}};
    for (const auto& [reader, treeOwner] : readers)
    {
        SCOPED_TRACE(reader->ClassName());
        // The collection already holds its unit, so the check compares with the count before the
        // run rather than with zero.
        const int ownedBefore = treeOwner->ElementsCount();
        notifier->Clear();
        faulty->armed = true;
        reader->DoIt();
        EXPECT_EQ(reader->GetError(), 1);
        EXPECT_EQ(reader->GetOutput(), nullptr);
        EXPECT_EQ(treeOwner->ElementsCount(), ownedBefore) << "no half tree stays";
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Linie se nepodařilo zařadit do stromu koncových bodů "
                                                              "(zařazeno 2): síť linií nevznikla."});

        // Mended, the same reader files every line and answers no error.
        notifier->Clear();
        faulty->armed = false;
        reader->DoIt();
        EXPECT_EQ(reader->GetError(), 0);
        auto* tree = dynamic_cast<TSpaceLineBegEndCell*>(reader->GetOutput());
        ASSERT_NE(tree, nullptr);
        // Four lines with two ends each make 8. More would mean that entries of the broken walk
        // had survived, fewer that its marks still hid lines.
        EXPECT_EQ(tree->GetCount(), 8);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
    }
    unit->RemoveElement(layer.list.get());
}

TEST(TReadLinesIntoQTree, ByContainerClassNamesTheTreeAndGivesItToTheSource)
{
    Layer layer;
    auto collection = kernel::MakeElement<TGeometryElementCollection>();
    auto* unit = kernel::NewElement<TGeometryElement>();
    auto* lines = kernel::NewElement<TPolyLineString>();
    lines->AddAndUpdateRect(layer.Line({{0, 0}, {4, 3}}));
    unit->AddElement(lines);
    collection->AddAndUpdateRect(unit);
    collection->UpdateRect(lines);
    auto reader = kernel::MakeElement<TReadLinesIntoQTreeDleTridy>();
    reader->SetContainerClassByString("TGeometryElement");
    reader->SetInput(collection.get());
    reader->DoIt();
    auto* tree = dynamic_cast<TSpaceLineBegEndCell*>(reader->GetOutput());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), "QTREE TGeometryElement");
    // Unlike the plain reader's tree, this one belongs to the source collection, and its name
    // carries the container class.
    EXPECT_TRUE(tree->IsMyOwner(collection.get()));
    EXPECT_EQ(tree->GetCount(), 2);
}
