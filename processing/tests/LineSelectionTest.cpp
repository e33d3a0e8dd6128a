/*
 * Runs the tools that select, look up and move lines against small hand-built layers, and checks
 * which elements they pick, what they tell the user and which error they leave. Most tests start
 * from one fixture in which line objects and areas refer to the same line geometries, so a tool
 * can get from a line to the areas it borders. A test hands over its layers through setters, calls
 * DoIt and reads the output. Selections are compared as sets of element pointers, so their order
 * does not matter.
 */
#include "dunel/TDunelElement.h"
#include "processing/LineSelection.h"
#include "processing/tests/CheckFixtures.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <set>

using namespace check_fixtures;

namespace {

/**
 * Two stands A (0..10 × 0..10) and B (10..20 × 0..10) built of shared Dunel lines of the layer "LIN": `left` and
 * `right` run round the outside, `middle` divides them, `hole` rings a clearing inside A. The area objects sit in
 * the layer "ARE".
 */
struct TwoStandsWithHole
{
    // Lines come first, because the rings are assembled from geometries of existing line objects.
    // `left` runs from (10, 0) to (10, 10) and `middle` joins the same two points, so together
    // they close ring A; `right` closes B with `middle` in the same way.
    TwoStandsWithHole()
    {
        left = AddLine({{10, 0}, {0, 0}, {0, 10}, {10, 10}});
        middle = AddLine({{10, 0}, {10, 10}});
        right = AddLine({{10, 10}, {20, 10}, {20, 0}, {10, 0}});
        hole = AddLine({{3, 3}, {3, 6}, {6, 6}, {6, 3}, {3, 3}});
        areaA = Ring({left, middle});
        areaB = Ring({middle, right});
        auto* clearing = Ring({hole});
        areaA->AddHole(clearing);
        objectA = Object(areaA, {}, areas.get());
        objectB = Object(areaB, {}, areas.get());
    }

    TDunelLineElement* AddLine(const Points& points)
    {
        auto* object = kernel::NewElement<TDunelLineElement>();
        object->SetGeometry(Line(points));
        lines->AddElement(object);
        return object;
    }

    // Hands over each piece's own geometry, not a copy of its points. That sharing makes `middle`
    // a border of both stands; copies would only have equal coordinates.
    static TPolyLineAreaElement* Ring(std::initializer_list<TDunelLineElement*> pieces)
    {
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        for (TDunelLineElement* piece : pieces)
            area->AddPolyLine(static_cast<TPolyLineElement*>(piece->GetGeometry()), true);
        return area;
    }

    // Takes direct children only. A null pointer or an element that is no TEntity fails the cast
    // and gives an empty set, so a test that needs a real collection must check for it separately.
    static std::set<TElement*> ChildrenOf(TElement* entity)
    {
        std::set<TElement*> children;
        if (auto* list = dynamic_cast<TEntity*>(entity))
            for (int i = 0; i < list->ElementsCount(); ++i)
                children.insert(list->Get(i));
        return children;
    }

    // Members are initialised in declaration order, so the environment stands before the layers
    // are made and goes after them.
    CheckEnvironment environment;
    kernel::ElementPtr<TGeometryElementCollection> lines = Layer("LIN");
    kernel::ElementPtr<TGeometryElementCollection> areas = Layer("ARE");
    TDunelLineElement* left = nullptr;
    TDunelLineElement* middle = nullptr;
    TDunelLineElement* right = nullptr;
    TDunelLineElement* hole = nullptr;
    TPolyLineAreaElement* areaA = nullptr;
    TPolyLineAreaElement* areaB = nullptr;
    TPropertyGeometryElement* objectA = nullptr;
    TPropertyGeometryElement* objectB = nullptr;
};

} // namespace

TEST(TSelectAreasBorders, OuterKeepsTheLinesOfOneAreaOnlyAndHolesCountAsTheirArea)
{
    TwoStandsWithHole stands;
    struct Case
    {
        bool outer;
        std::set<TElement*> expected;
    };
    // With Outer on, `middle` drops out because it borders both A and B, while `left` and `right`
    // border one stand each. `hole` stays, since the clearing counts as part of A and not as a
    // second area.
    const Case cases[] = {
        {false, {stands.left, stands.middle, stands.right, stands.hole}},
        {true, {stands.left, stands.right, stands.hole}},
    };
    for (const Case& c : cases)
    {
        auto tool = kernel::MakeElement<TSelectAreasBorders>();
        tool->SetLines(stands.lines.get());
        tool->SetAreas(stands.areas.get());
        tool->SetOuter(c.outer);
        tool->DoIt();
        EXPECT_EQ(TwoStandsWithHole::ChildrenOf(tool->GetOutput()), c.expected) << "Outer " << c.outer;
        // The output belongs to the tool: the lines stay in their layer when it goes.
    }
    EXPECT_EQ(stands.lines->ElementsCount(), 4);
}

// One tool runs without a line layer, then with an empty area layer, then with both filled. The
// first two runs must each give one message, error 1 and no output: an empty layer counts as a
// missing one.
TEST(TSelectAreasBorders, ReplacingTheOutputFreesThePreviousOneAndMissingLayersAreSaid)
{
    TwoStandsWithHole stands;
    auto tool = kernel::MakeElement<TSelectAreasBorders>();
    tool->SetComment("Hranice");
    tool->SetAreas(stands.areas.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    auto empty = Layer("prázdná");
    tool->SetLines(stands.lines.get());
    tool->SetAreas(empty.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ((*stands.environment.notifier).Texts(),
              (std::vector<std::string>{"Hranice: Vrstva linií není nastavena nebo je prázdná!",
                                        "Hranice: Vrstva ploch není nastavena nebo je prázdná!"}));
    EXPECT_EQ(tool->GetOutput(), nullptr);
    tool->SetAreas(stands.areas.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0) << "a run over both layers clears the error of the one before";

    auto* first = kernel::NewElement<TOwnerEntity>();
    tool->SetOutput(first);
    // The watcher has to be made while the element still exists; the next SetOutput is what must
    // free it.
    const kernel::Alive firstAlive(first);
    tool->SetOutput(kernel::NewElement<TOwnerEntity>());
    EXPECT_FALSE(firstAlive);
}

TEST(TLineFindAreaForLayer, FindsTheAreaOfTheLayerBesideTheLineAndTheOwnerOfAHole)
{
    TwoStandsWithHole stands;
    auto loose = kernel::MakeElement<TPolyLineElement>();
    auto otherLayer = Layer("JINÁ");
    struct Case
    {
        TElement* input;
        TEntity* layer;
        TElement* expected;
    };
    // `hole` must lead to A and not to the clearing ring that holds it directly. `middle` borders
    // both stands, and the answer fixed here is A, whose ring was built first. The same line gives
    // nothing for a layer without its areas.
    const Case cases[] = {
        {stands.hole->GetGeometry(), stands.areas.get(), stands.areaA},
        {stands.right->GetGeometry(), stands.areas.get(), stands.areaB},
        {stands.middle->GetGeometry(), stands.areas.get(), stands.areaA},
        {stands.middle->GetGeometry(), otherLayer.get(), nullptr},
        {loose.get(), stands.areas.get(), nullptr},
        {stands.middle, stands.areas.get(), nullptr}, // a line object, not its line
    };
    auto tool = kernel::MakeElement<TLineFindAreaForLayer>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Layer");
    for (const Case& c : cases)
    {
        tool->SetOutput(stands.areaB); // a stale answer must not survive a run that finds nothing
        tool->SetInput(c.input);
        tool->SetLayer(c.layer);
        tool->DoIt();
        EXPECT_EQ(tool->GetOutput(), c.expected);
    }
}

TEST(TFindLinesForLayerName, SelectsLinesSharedWithNamedLayersComparingNamesExactly)
{
    CheckEnvironment environment;
    auto input = Layer("VSTUP");
    auto upper = Layer("LIN");
    auto lower = Layer("lin");
    auto excluded = Layer("ZAK");
    // Puts a second object over the same geometry into another layer. It returns the object it was
    // given, not the new one, so calls can be nested and still yield the object of the input
    // layer.
    auto share = [](TGeometryElement* object, TEntity& layer) {
        Object(object->GetGeometry(), {}, &layer);
        return object;
    };
    TGeometryElement* inUpper = share(Object(Line({{0, 0}, {1, 0}}), {}, input.get()), *upper);
    TGeometryElement* inLower = share(Object(Line({{0, 1}, {1, 1}}), {}, input.get()), *lower);
    TGeometryElement* inBoth = share(share(Object(Line({{0, 2}, {1, 2}}), {}, input.get()), *upper), *excluded);
    Object(Point(5, 5), {}, input.get());
    Object(Line({{0, 3}, {1, 3}}), {}, input.get());

    struct Case
    {
        std::string wanted;
        std::string unwanted;
        std::set<TElement*> expected;
    };
    // In the third row all three shared lines match a wanted name, but `inBoth` also lies in "ZAK"
    // and is taken out, which leaves two. An empty wanted name selects nothing rather than
    // everything.
    const Case cases[] = {
        {"LIN", "", {inUpper, inBoth}},
        {"lin", "", {inLower}},
        {"LIN,lin", "ZAK", {inUpper, inLower}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        auto tool = kernel::MakeElement<TFindLinesForLayerName>();
        tool->SetInput(input.get());
        tool->SetLayerName(c.wanted);
        tool->SetNotLayerName(c.unwanted);
        tool->DoIt();
        kernel::ElementPtr<TElement> output(tool->GetOutput());
        // Even the run that selects nothing must return a polyline collection; ChildrenOf alone
        // would take null for an empty one.
        ASSERT_TRUE(output && output->Is<TPolyLineCollection>());
        EXPECT_EQ(TwoStandsWithHole::ChildrenOf(output.get()), c.expected) << c.wanted << " / " << c.unwanted;
    }

    // A given output that is no entity stops the run.
    auto tool = kernel::MakeElement<TFindLinesForLayerName>();
    auto notAnEntity = kernel::MakeElement<TPolyLineElement>();
    tool->SetInput(input.get());
    tool->SetLayerName("LIN");
    tool->SetOutput(notAnEntity.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), notAnEntity.get());
}

// A line is reported when the areas on both its sides lie under the same reference object of the
// named class. While one owner holds both stands, that is `middle`; the other lines have no second
// stand beside them.
TEST(TFindAreaPseudoBorders, ReportsLinesBetweenTwoAreasOfOneReferenceObjectOnly)
{
    TwoStandsWithHole stands;
    auto references = Layer("REF");
    auto* together = kernel::NewElement<TOwnerEntity>();
    together->AddElement(stands.objectA);
    together->AddElement(stands.objectB);
    references->AddElement(together);

    auto tool = kernel::MakeElement<TFindAreaPseudoBorders>();
    tool->SetInput(stands.lines.get());
    tool->SetRefAreasLayer(references.get());
    tool->SetRefAreaClassName("TOwnerEntity");
    tool->DoIt();
    kernel::ElementPtr<TElement> first(tool->GetOutput());
    EXPECT_EQ(TwoStandsWithHole::ChildrenOf(first.get()), std::set<TElement*>{stands.middle});

    // Apart, each stand is its own reference object: the dividing line is a true border.
    references->RemoveElement(together);
    // Taking the owner out of the layer leaves both stands inside it, so it is freed before they
    // get owners of their own.
    kernel::Free(together);
    for (TElement* object : {static_cast<TElement*>(stands.objectA), static_cast<TElement*>(stands.objectB)})
    {
        auto* alone = kernel::NewElement<TOwnerEntity>();
        alone->AddElement(object);
        references->AddElement(alone);
    }
    tool->DoIt();
    kernel::ElementPtr<TElement> second(tool->GetOutput());
    EXPECT_NE(second.get(), first.get());
    EXPECT_TRUE(TwoStandsWithHole::ChildrenOf(second.get()).empty());

    tool->SetRefAreaClassName("NoSuchClass");
    tool->DoIt();
    kernel::ElementPtr<TElement> third(tool->GetOutput());
    EXPECT_TRUE(TwoStandsWithHole::ChildrenOf(third.get()).empty());
}

// The selection mixes three sorts: `left` borders stand A, `loose` borders nothing and `bare` has
// no geometry. Without reference areas only `bare` stays, which gives 1; with them `left` is held
// back too, which gives 2.
TEST(TSafeTransferLinesFromTo, KeepsBordersOfReferenceAreasAndCountsWhatStayed)
{
    struct Case
    {
        bool withReferences;
        int stayed;
    };
    for (const Case c : {Case{false, 1}, Case{true, 2}})
    {
        TwoStandsWithHole stands;
        auto destination = Layer("CIL");
        auto selection = kernel::MakeElement<TOwnerEntity>();
        TDunelLineElement* loose = stands.AddLine({{30, 0}, {40, 0}});
        auto* bare = kernel::NewElement<TDunelLineElement>();
        stands.lines->AddElement(bare);
        for (TElement* object : {static_cast<TElement*>(stands.left), static_cast<TElement*>(loose),
                                 static_cast<TElement*>(bare)})
            selection->AddElement(object);

        auto tool = kernel::MakeElement<TSafeTransferLinesFromTo>();
        tool->SetInput(selection.get());
        tool->SetSourceLayer(stands.lines.get());
        tool->SetDestinationLayer(destination.get());
        if (c.withReferences)
        {
            tool->SetRefAreasLayer(stands.areas.get());
            tool->SetRefAreaClassName("TPropertyGeometryElement");
        }
        tool->DoIt();

        EXPECT_EQ(tool->NotTransferred(), c.stayed);
        EXPECT_EQ(destination->IndexOf(loose) >= 0, true);
        EXPECT_EQ(stands.lines->IndexOf(loose), -1);
        EXPECT_EQ(destination->IndexOf(stands.left) >= 0, !c.withReferences);
        // A moved line leaves the selection, so after the run the selection holds just the lines
        // that were not transferred.
        EXPECT_EQ(selection->IndexOf(stands.left) >= 0, c.withReferences);
        EXPECT_GE(selection->IndexOf(bare), 0);
        EXPECT_EQ((*stands.environment.notifier).Texts(),
                  std::vector<std::string>{"Nebylo přeneseno " + std::to_string(c.stayed) +
                                           " linií jsou patrně součástí ploch."});
        // The area keeps its border whichever layer holds the line object.
        EXPECT_EQ(stands.left->GetGeometry()->FindClassInOwners<TAreaElement>(), stands.areaA);
    }
}

// Inputs are supplied one at a time, so each run stops at the next missing one. `left` could have
// moved, so the counts at the end would show a partial transfer.
TEST(TSafeTransferLinesFromTo, MissingInputsAreSaidAndChangeNothing)
{
    TwoStandsWithHole stands;
    auto destination = Layer("CIL");
    auto selection = kernel::MakeElement<TOwnerEntity>();
    selection->AddElement(stands.left);
    auto tool = kernel::MakeElement<TSafeTransferLinesFromTo>();
    tool->DoIt();
    tool->SetInput(selection.get());
    tool->DoIt();
    tool->SetSourceLayer(stands.lines.get());
    tool->DoIt();
    EXPECT_EQ((*stands.environment.notifier).Texts(),
              (std::vector<std::string>{"Bohužel, Chybí vstupní entita linií",
                                        "Bohužel, zdrojová vrstva linií nebyla nalezena",
                                        "Bohužel, cílová vrstva linií nebyla nalezena"}));
    EXPECT_EQ(stands.lines->ElementsCount(), 4);
    EXPECT_EQ(destination->ElementsCount(), 0);
}
