/*
 * Checks how TRepairSRF rebuilds a hatching layer: which borders it removes, which objects it
 * keeps and what it lists for the operator. HatchingMap first turns drawn lines into areas and
 * gives symbols to some of them, Repair then runs the tool on that layer, and Areas and CountIn
 * read the result from the layer and from the tool's error lists. The returned tool has to be kept
 * while its lists are read. Layers the tool does not handle and reference lines that fail to read
 * are covered too, and both must leave the layer unchanged.
 */
#include "processing/SRFLayerRepair.h"

#include "CheckFixtures.h"

#include "mapmodels/AreasFromLines.h"
#include "mapmodels/ThematicForestElements.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace check_fixtures;

namespace {

/**
 * A hatching layer drawn from lines: areas are built from the lines and every area whose label point `symbolAt`
 * gives a symbol (0: none) becomes a hatching object with it; the areas share the lines.
 */
struct HatchingMap
{
    kernel::ElementPtr<TPolyLineString> lines = kernel::MakeElement<TPolyLineString>();
    kernel::ElementPtr<TGeometryElementCollection> layer = Layer("SRF");
    kernel::ElementPtr<TElement> built;

    // Builds all areas in one go from the lines, then asks `symbolAt` about each label point, so
    // the symbol depends on where the label falls and not on the order of the areas.
    HatchingMap(const std::vector<Points>& drawn, const std::function<int(double, double)>& symbolAt)
    {
        for (const Points& points : drawn)
            lines->AddAndUpdateRect(Line(points));
        auto builder = kernel::MakeElement<TCreateAreasFromLinesTool>();
        builder->SetInput(lines.get());
        builder->DoIt();
        // Keeps the builder's output beyond this constructor, where the builder itself ends.
        built.reset(builder->GetOutput());
        auto* areas = static_cast<TEntity*>(built.get());
        for (int i = 0; i < areas->ElementsCount(); ++i)
        {
            auto* area = static_cast<TAreaElement*>(areas->Get(i));
            // An area with symbol 0 gets no object, which leaves ground in the map that nothing
            // claims.
            if (const int symbol = symbolAt(area->GetRefX(), area->GetRefY()))
            {
                auto* hatching = kernel::NewElement<TSRFPlocha>();
                hatching->SetZnacka(symbol);
                hatching->SetBarva(14);
                hatching->SetGeometry(area);
                layer->AddAndUpdateRect(hatching);
            }
        }
    }
};

/// Two squares side by side, 0..10 and 10..20, with the dividing line at x = 10.
std::vector<Points> TwoSquares()
{
    // Each half of the outline starts and ends on the dividing line, so the shared border is a
    // line of its own and can be removed alone.
    return {{{10, 0}, {0, 0}, {0, 10}, {10, 10}}, {{10, 10}, {20, 10}, {20, 0}, {10, 0}}, {{10, 0}, {10, 10}}};
}

/// Two rectangles side by side, 0..10 and 10..14, 20 high, with the dividing line at x = 10.
std::vector<Points> TwoRectangles()
{
    // The sizes differ on purpose, 10 × 20 = 200 and 4 × 20 = 80, so a list of areas tells which
    // side is left; merged they give 280.
    return {{{10, 0}, {0, 0}, {0, 20}, {10, 20}}, {{10, 20}, {14, 20}, {14, 0}, {10, 0}}, {{10, 0}, {10, 20}}};
}

// Rounded and sorted, so that neither tiny shifts nor the order of the objects matter. Each object
// must have an area as its geometry, since the casts are unchecked.
std::vector<double> Areas(TEntity& layer)
{
    std::vector<double> areas;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        areas.push_back(std::round(
            std::abs(static_cast<TAreaElement*>(static_cast<TGeometryElement*>(layer.Get(i))->GetGeometry())->GetArea())));
    std::sort(areas.begin(), areas.end());
    return areas;
}

kernel::ElementPtr<TRepairSRF> Repair(TEntity& layer, TEntity* detLines = nullptr)
{
    auto tool = kernel::MakeElement<TRepairSRF>();
    tool->SetDETLines(detLines);
    tool->SetInput(&layer);
    tool->DoIt();
    return tool;
}

// Gives -1 when the list is missing and 0 when it is there but empty. The tool must have an error
// collection, so this is not for a run that left GetErrors null.
int CountIn(TRepairSRF& tool, const char* name)
{
    auto* collection = dynamic_cast<TEntity*>(tool.GetErrors()->FindElementName(name));
    return collection ? collection->ElementsCount() : -1;
}

} // namespace

TEST(TRepairSRF, EqualNeighboursBecomeOneAreaUnlessTheirBorderIsAReferenceLine)
{
    struct Case
    {
        int eastSymbol;
        bool referenceBorder;
        std::vector<double> areas;
    };
    const Case cases[] = {
        {5, false, {280}},     // equal: the border goes
        {6, false, {80, 200}}, // different hatching: it stays
        {5, true, {80, 200}},  // a line of the detailed map is never removed
    };
    for (const Case& c : cases)
    {
        CheckEnvironment environment;
        HatchingMap map(TwoRectangles(), [&](double x, double) { return x < 10 ? 5 : c.eastSymbol; });
        auto det = Layer("DET");
        // The reference line lies exactly on the dividing line, from (10, 0) to (10, 20).
        if (c.referenceBorder)
            Object(Line({{10, 0}, {10, 20}}), {}, det.get());
        auto tool = Repair(*map.layer, det.get());
        EXPECT_EQ(Areas(*map.layer), c.areas) << c.eastSymbol << " " << c.referenceBorder;
        for (int i = 0; i < map.layer->ElementsCount(); ++i)
            EXPECT_TRUE(map.layer->Get(i)->Is<TSRFPlocha>());
        EXPECT_EQ(tool->GetTolerance(), 0.001);
        // An object merged into its equal neighbour is not counted as lost, so this is 0 in the
        // first case too.
        EXPECT_EQ(CountIn(*tool, "Ztracené plochy"), 0);
    }
}

TEST(TRepairSRF, SmallAreasAreListedForTheOperator)
{
    CheckEnvironment environment;
    // A 5 × 4 hole in the west square that no object covers, and a strip of 2 × 10 that is an object of its own.
    std::vector<Points> drawn = TwoSquares();
    // The hole takes 5 × 4 = 20 from the west square and leaves 80. The line at x = 12 cuts 2 × 10
    // = 20 from the east one and leaves 80 there too.
    drawn.push_back({{2, 2}, {2, 6}, {7, 6}, {7, 2}, {2, 2}});
    drawn.push_back({{12, 0}, {12, 10}});
    HatchingMap map(drawn, [](double x, double y) {
        if (x > 2 && x < 7 && y > 2 && y < 6)
            return 0;
        return x < 10 ? 5 : (x < 12 ? 8 : 6);
    });
    // West, strip and east; the hole has symbol 0 and so no object.
    ASSERT_EQ(map.layer->ElementsCount(), 3);
    auto tool = Repair(*map.layer);
    EXPECT_EQ(CountIn(*tool, "Malé plochy"), 1) << "the strip: repaired, and small";
    EXPECT_EQ(CountIn(*tool, "Malé neplochy"), 1) << "the hole: claimed by no object";
    // The 20 is the strip. The hole has the same size but appears only in the error list.
    EXPECT_EQ(Areas(*map.layer), (std::vector<double>{20, 80, 80}));
}

TEST(TRepairSRF, AnOldObjectThatNoNewAreaClaimsIsLost)
{
    CheckEnvironment environment;
    HatchingMap map(TwoSquares(), [](double x, double) { return x < 10 ? 5 : 6; });
    // A third object whose label point lies outside every line.
    auto* stray = kernel::NewElement<TSRFPlocha>();
    TAreaElement* square = Square(50, 50, 5);
    square->SetAbsRefX(52);
    square->SetAbsRefY(52);
    stray->SetGeometry(square);
    map.layer->AddAndUpdateRect(stray);
    // Watches the object without keeping it alive, so the test can tell being removed from the
    // layer from being freed.
    kernel::Alive strayAlive(stray);
    auto tool = Repair(*map.layer);
    EXPECT_EQ(CountIn(*tool, "Ztracené plochy"), 1);
    EXPECT_TRUE(strayAlive) << "the lost object stays listed for the operator";
    // The lost object has left the layer, and only the two squares of 100 remain.
    EXPECT_EQ(map.layer->IndexOf(stray), -1);
    EXPECT_EQ(Areas(*map.layer), (std::vector<double>{100, 100}));
}

TEST(TRepairSRF, AShortTwoVertexLineGoes)
{
    CheckEnvironment environment;
    constexpr double kLength = 0.0004; // below half the default tolerance of 0.001
    HatchingMap map(TwoSquares(), [](double x, double) { return x < 10 ? 5 : 6; });
    // The short line is the border of an object of its own, so that the repair collects it.
    auto* object = kernel::NewElement<TSRFPlocha>();
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    // With a single piece of two vertices the border encloses no ground, so its object cannot keep
    // an area either.
    area->AddPolyLine(Line({{40, 40}, {40 + kLength, 40}}), true);
    area->RecalculateRect();
    object->SetGeometry(area);
    map.layer->AddAndUpdateRect(object);
    auto tool = Repair(*map.layer);
    auto* lines = dynamic_cast<TEntity*>(tool->FindElementName("Lines"));
    ASSERT_NE(lines, nullptr);
    for (int i = 0; i < lines->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TPolyElement*>(lines->Get(i)))
        {
            // The squares end at x = 20, so a line starting at 40 or beyond could only be the
            // short one.
            EXPECT_LT(line->GetX(0), 40);
        }
    EXPECT_EQ(Areas(*map.layer), (std::vector<double>{100, 100}));
}

TEST(TRepairSRF, ALayerOfAnotherClassIsLeftAlone)
{
    CheckEnvironment environment;
    auto layer = Layer("Porosty");
    Object(Square(0, 0, 10), {}, layer.get());
    auto tool = Repair(*layer);
    // No error collection is made at all, which differs from one with empty lists.
    EXPECT_EQ(tool->GetErrors(), nullptr);
    EXPECT_EQ(layer->ElementsCount(), 1);
    EXPECT_EQ(tool->GetTolerance(), 0.001);
}

TEST(TRepairSRF, AReferenceLineThatCannotBeReadLeavesTheLayerAsItWasWithAnError)
{
    CheckEnvironment environment;
    HatchingMap map(TwoRectangles(), [](double, double) { return 5; });
    // Object and geometry are noted as pointers, so putting an equal copy in place of either would
    // also fail the comparison below.
    std::vector<std::pair<TElement*, TGeometry*>> before;
    for (int i = 0; i < map.layer->ElementsCount(); ++i)
        before.emplace_back(map.layer->Get(i), static_cast<TGeometryElement*>(map.layer->Get(i))->GetGeometry());
    auto det = Layer("DET");
    auto* bad = kernel::NewElement<TUnreadableLine>();
    for (const auto& [x, y] : Points{{10, 0}, {10, 20}})
        bad->AddXY(x, y);
    bad->RecalculateRect();
    Object(bad, {}, det.get());
    // Armed only once the line is built and in its layer, so that the failure falls within the
    // repair and not in the setup.
    bad->armed = true;
    auto tool = Repair(*map.layer, det.get());
    bad->armed = false;
    EXPECT_EQ(tool->GetError(), 1);
    // A failed run must also end its progress state, not just report the error.
    EXPECT_FALSE(tool->GetInProgress());
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Oprava šraf vrstvy SRF neproběhla: Vadná linie. Vrstva zůstává, jak byla."});
    std::vector<std::pair<TElement*, TGeometry*>> after;
    for (int i = 0; i < map.layer->ElementsCount(); ++i)
        after.emplace_back(map.layer->Get(i), static_cast<TGeometryElement*>(map.layer->Get(i))->GetGeometry());
    EXPECT_EQ(after, before) << "the same objects on the same areas";

    // Cleared so that the last check concerns the second run only.
    environment.notifier->Clear();
    tool = Repair(*map.layer, det.get());
    EXPECT_EQ(tool->GetError(), 0);
    // Both sides have symbol 5, so without the reference line they would merge into 280. This also
    // shows that the failed run left the map fit for another repair.
    EXPECT_EQ(Areas(*map.layer), (std::vector<double>{80, 200})) << "the readable reference line keeps the border";
    EXPECT_TRUE(environment.notifier->Texts().empty());
}
