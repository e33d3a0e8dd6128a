/*
 * Pins down two pieces of work on forest border lines: joining lines where exactly two line ends
 * meet, and building kinds of border from the sides of a map's units. The join tests fill a
 * collection, join once, then check the number of joins and what is left. The builder tests run
 * the tool from a fixture's source map into a target layer that starts empty, then sort the result
 * by kind. Joins are counted because each one takes a line out of the collection.
 */
#include "ForestUnitMapFixture.h"

#include "mapmodels/TCreateHRK.h"
#include "mapmodels/TwoLineNodeJoin.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using mapmodelstest::ForestUnitMap;

namespace {

using Points = std::vector<std::pair<double, double>>;

/** Dunel lines in one collection, for the joining at two-line nodes. */
struct JoinLines
{
    // Declared before the collection, so it is set up first and taken down last.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();

    JoinLines() { MapModels_Initialize(); }

    // The defaults give lines of equal kind and accuracy without a symbol, so only geometry and
    // the rules decide a join unless a test passes other values.
    TDunelLineElement* Add(const Points& points, std::int32_t druh = 5, std::int32_t presnost = 1,
                           std::int32_t symbol = 0)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (auto [x, y] : points)
            line->AddXY(x, y);
        // Both calls follow the loop because they have to see the finished vertices.
        line->RecalculateRect();
        line->CalculateLabelProps();
        auto* dunel = kernel::NewElement<TDunelLineElement>();
        dunel->SetGeometry(line);
        dunel->SetDruh(druh);
        dunel->SetPresnost(presnost);
        dunel->SetSymbol(symbol);
        lines->AddAndUpdateRect(dunel);
        return dunel;
    }

    // The index must be that of an existing line, since the element is cast and used unchecked.
    // Geometry that is not a polyline gives an empty list.
    Points VerticesOf(int index)
    {
        auto* line = dynamic_cast<TPolyLineElement*>(static_cast<TGeometryElement*>(lines->Get(index))->GetGeometry());
        Points points;
        for (int i = 0; line && i < line->GetCoordsCount(); ++i)
            points.emplace_back(line->GetX(i), line->GetY(i));
        return points;
    }

    int Join(const mapmodels::TwoLineJoinRules& rules = {})
    {
        return mapmodels::JoinAtTwoLineNodes(*lines, rules, nullptr);
    }
};

// Three and three vertices make five, not six: the shared node (2, 0) is kept once.
TEST(TwoLineNodeJoin, LinesMeetingEndToEndBecomeOneInOrder)
{
    JoinLines world;
    world.Add({{0, 0}, {1, 1}, {2, 0}});
    world.Add({{2, 0}, {3, 1}, {4, 0}});
    EXPECT_EQ(world.Join(), 1);
    ASSERT_EQ(world.lines->ElementsCount(), 1);
    EXPECT_EQ(world.VerticesOf(0), (Points{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}));
}

// Both lines begin at (2, 0), so one has to be turned round to continue the other. With
// sameDirection set that is refused and there are 0 joins; without it there is 1.
TEST(TwoLineNodeJoin, DirectionRuleDecidesForLinesBeginningAtOneNode)
{
    for (bool sameDirection : {false, true})
    {
        SCOPED_TRACE(sameDirection);
        JoinLines world;
        world.Add({{2, 0}, {1, 1}, {0, 0}});
        world.Add({{2, 0}, {3, 1}, {4, 0}});
        mapmodels::TwoLineJoinRules rules;
        rules.sameDirection = sameDirection;
        EXPECT_EQ(world.Join(rules), sameDirection ? 0 : 1);
        // Either line may survive (the node's first branch): the joined line runs between the two far ends.
        const Points forward{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
        const Points backward(forward.rbegin(), forward.rend());
        if (!sameDirection)
        {
            EXPECT_TRUE(world.VerticesOf(0) == forward || world.VerticesOf(0) == backward);
        }
    }
}

TEST(TwoLineNodeJoin, KindAccuracyAndSymbolsDecideWhetherAndWhichLineSurvives)
{
    struct Case
    {
        // These are compared with a first line that is of kind 5 and accuracy 1 in every case;
        // only its symbol varies.
        std::int32_t druh2, presnost2, symbol1, symbol2;
        bool ignorePresnost;
        int joins;
    };
    // In turn: kinds 5 and 6 stay apart; accuracies 1 and 2 stay apart, then join once accuracy is
    // ignored; symbols 3 and 4 stay apart; a line without a symbol joins one with symbol 4.
    for (const Case& c : {Case{6, 1, 0, 0, false, 0}, Case{5, 2, 0, 0, false, 0}, Case{5, 2, 0, 0, true, 1},
                          Case{5, 1, 3, 4, false, 0}, Case{5, 1, 0, 4, false, 1}})
    {
        SCOPED_TRACE(std::to_string(c.druh2) + " " + std::to_string(c.presnost2) + " " + std::to_string(c.symbol2));
        JoinLines world;
        world.Add({{0, 0}, {2, 0}}, 5, 1, c.symbol1);
        TDunelLineElement* second = world.Add({{2, 0}, {4, 0}, {6, 0}}, c.druh2, c.presnost2, c.symbol2);
        // Read before the join, which lengthens the line and could otherwise move its label.
        const double refX = second->GetRefX();
        mapmodels::TwoLineJoinRules rules;
        rules.ignorePresnost = c.ignorePresnost;
        rules.keepReferencePoint = true;
        EXPECT_EQ(world.Join(rules), c.joins);
        EXPECT_EQ(world.lines->ElementsCount(), 2 - c.joins);
        // Where neither line has a symbol the survivor is left open, so the pointer to the second
        // line is not used there.
        if (c.symbol2 > 0 && c.joins == 1)
        {
            EXPECT_EQ(world.lines->Get(0), second) << "the line with a symbol survives";
            EXPECT_DOUBLE_EQ(second->GetRefX(), refX) << "and keeps its label";
        }
    }
}

// Three ends meet at (2, 0), so no pair is singled out. The ring's two ends also meet, at (10,
// 10), but they belong to one line, which cannot be joined to itself.
TEST(TwoLineNodeJoin, ThreeLinesAtANodeAndALineClosingOnItselfStay)
{
    JoinLines world;
    world.Add({{0, 0}, {2, 0}});
    world.Add({{2, 0}, {4, 0}});
    world.Add({{2, 0}, {2, 2}});
    world.Add({{10, 10}, {12, 10}, {12, 12}, {10, 10}});
    EXPECT_EQ(world.Join(), 0);
    EXPECT_EQ(world.lines->ElementsCount(), 4);
}

// Neighbours are drawn in opposite directions: (1, 0) ends two lines and (2, 0) begins two. Each
// join therefore needs a turn, which the default rules must allow. Four lines of two vertices lose
// three shared nodes, leaving 8 - 3 = 5 vertices.
TEST(TwoLineNodeJoin, AChainJoinsThroughItsNodes)
{
    JoinLines world;
    world.Add({{0, 0}, {1, 0}});
    world.Add({{2, 0}, {1, 0}});
    world.Add({{2, 0}, {3, 0}});
    world.Add({{4, 0}, {3, 0}});
    EXPECT_EQ(world.Join(), 3);
    ASSERT_EQ(world.lines->ElementsCount(), 1);
    const Points joined = world.VerticesOf(0);
    ASSERT_EQ(joined.size(), 5u);
    // Pairs compare by x first, so min and max pick the west and east ends whichever way the
    // joined line runs.
    EXPECT_EQ(std::min(joined.front(), joined.back()), (std::pair<double, double>{0, 0}));
    EXPECT_EQ(std::max(joined.front(), joined.back()), (std::pair<double, double>{4, 0}));
}

/** The forest unit map with the border-line builder run into an empty target layer. */
class TCreateHRK : public ::testing::Test
{
protected:
    // Inside the fixture the plain name means the fixture class itself, so the tool needs the
    // leading colons. The target is not emptied here: a second run meets the lines of the first.
    void Run(::TCreateHRK& tool)
    {
        tool.SetLines_Source(world.lines.get());
        tool.SetLines_HRK(target.get());
        tool.SetReferenceClassName("Tgis_PorostniSkupina");
        tool.SetTolerance(0.5);
        tool.DoIt();
    }

    /// The target's lines by kind.
    std::map<std::int32_t, std::vector<TDunelLineElement*>> ByKind()
    {
        // The pointers are borrowed from the target. Looking up a kind that has no lines yields an
        // empty list, so a missing kind shows as a size of 0.
        std::map<std::int32_t, std::vector<TDunelLineElement*>> kinds;
        for (int i = 0; i < target->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TDunelLineElement*>(target->Get(i)))
                kinds[line->GetDruh()].push_back(line);
        return kinds;
    }

    ForestUnitMap world;
    kernel::ElementPtr<TPolyLineCollection> target = kernel::MakeElement<TPolyLineCollection>();
};

// The counts follow from a grid of 4 by 3 cells. The border on x = 20 cuts each of the two rows in
// half, giving 4 lines. The outer edge is cut at the four row ends and the two ends of x = 20,
// giving 6 pieces. With the single compartment border that makes 11.
TEST_F(TCreateHRK, TheThreeKindsOfBorderAreDerivedJoinedAndAdded)
{
    auto tool = kernel::MakeElement<::TCreateHRK>();
    Run(*tool);
    auto kinds = ByKind();
    // Sub-compartment borders: two rows of four cell sides, joined where no compartment border meets them.
    ASSERT_EQ(kinds[10602].size(), 4u);
    // Compartment borders: the three sides on x = 20, joined in their own collection though rows meet them.
    ASSERT_EQ(kinds[10592].size(), 1u);
    // The forest's edge, cut where sub-compartment and compartment borders meet it.
    ASSERT_EQ(kinds[0].size(), 6u);
    EXPECT_EQ(target->ElementsCount(), 11);
    for (TDunelLineElement* line : kinds[0])
    {
        EXPECT_EQ(line->GetBarva(), 9);
        EXPECT_EQ(line->GetZnacka(), 1);
        EXPECT_EQ(line->GetPresnost(), 1);
    }
    for (TDunelLineElement* line : kinds[10602])
    {
        EXPECT_EQ(line->GetBarva(), 13);
        EXPECT_EQ(line->GetZnacka(), 10602);
        auto* geometry = static_cast<TPolyLineElement*>(line->GetGeometry());
        EXPECT_GT(geometry->GetX(geometry->GetCoordsCount() - 1), geometry->GetX(0)) << "runs west to east";
    }
    // The grid has 4 × 4 = 16 horizontal and 5 × 3 = 15 vertical sides. Count and kind must both
    // be unchanged, so the builder may not restyle or move the source lines themselves.
    EXPECT_EQ(world.lines->ElementsCount(), 31) << "the source lines stay";
    for (int i = 0; i < world.lines->ElementsCount(); ++i)
        EXPECT_EQ(static_cast<TDunelLineElement*>(world.lines->Get(i))->GetDruh(), 0);
}

TEST_F(TCreateHRK, LinesAlreadyThereAreNotAddedAgain)
{
    auto first = kernel::MakeElement<::TCreateHRK>();
    Run(*first);
    ASSERT_EQ(target->ElementsCount(), 11);
    // A fresh tool carries nothing over from the first run, so it can learn of the existing lines
    // only from the target.
    auto second = kernel::MakeElement<::TCreateHRK>();
    Run(*second);
    EXPECT_EQ(target->ElementsCount(), 11);
}

TEST_F(TCreateHRK, ALineDrawnEastToWestIsReversed)
{
    // Turn the source line of the lower sub-compartment border under cell (0, 0) round: it runs east to west.
    auto* source = static_cast<TPolyLineElement*>(world.LineNear(5, 10)->GetGeometry());
    const int last = source->GetCoordsCount() - 1;
    // Guards the premise: if the line already ran east to west, turning it would leave nothing for
    // the builder to reverse.
    ASSERT_LT(source->GetX(0), source->GetX(last));
    // The reversed vertices are collected first, because writing them straight back would
    // overwrite ones still to be read. Reversal leaves the extent as it was, so it is not
    // recalculated.
    std::vector<std::pair<double, double>> points;
    for (int i = last; i >= 0; --i)
        points.emplace_back(source->GetX(i), source->GetY(i));
    for (int i = 0; i <= last; ++i)
    {
        source->SetX(i, points[i].first);
        source->SetY(i, points[i].second);
    }
    auto tool = kernel::MakeElement<::TCreateHRK>();
    Run(*tool);
    auto kinds = ByKind();
    for (TDunelLineElement* line : kinds[10602])
    {
        auto* geometry = static_cast<TPolyLineElement*>(line->GetGeometry());
        EXPECT_GT(geometry->GetX(geometry->GetCoordsCount() - 1), geometry->GetX(0));
    }
    EXPECT_EQ(kinds[10602].size(), 4u) << "the turned line still joins its neighbour";
}

// One tool goes through both cases and keeps its settings between them: first both layers with an
// unknown class, then a known class without a source. Neither may add a line or notify the user.
TEST_F(TCreateHRK, MissingLayersOrAnUnknownClassDoNothing)
{
    auto tool = kernel::MakeElement<::TCreateHRK>();
    tool->SetLines_Source(world.lines.get());
    tool->SetLines_HRK(target.get());
    tool->SetReferenceClassName("Tgis_Nothing");
    tool->DoIt();
    tool->SetReferenceClassName("Tgis_PorostniSkupina");
    tool->SetLines_Source(nullptr);
    tool->DoIt();
    EXPECT_EQ(target->ElementsCount(), 0);
    EXPECT_TRUE(world.notifier->Texts().empty());
}

} // namespace
