// The test that lets a line skip the joining passes, held against the passes themselves: whenever it answers that
// a line is already joined, running the comparator and the saving step on that line changes no line of the layer;
// and a layer cleaned with the shortcut equals the same layer cleaned line by line through the passes.
#include "linenet/AlreadyJoined.h"
#include "JoiningFixtures.h"
#include "linenet/TJoinLines.h"
#include "linenet/TLinComparator.h"
#include "linenet/TSaveChangedLines.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

using fixtures::Coords;
using fixtures::Layer;

namespace {

constexpr double kSnap = 0.01;

/// Every line of the layer with its vertices, in the layer's order.
std::vector<std::pair<const TElement*, Coords>> Snapshot(const TEntity& layer)
{
    std::vector<std::pair<const TElement*, Coords>> lines;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (const TElement* child = layer.Get(i); child && child->Is<TPolyLineElement>())
            lines.emplace_back(child, fixtures::VerticesOf(*static_cast<const TPolyLineElement*>(child)));
    return lines;
}

/// Joins one line the long way, as a line that needs something done is joined: the comparator's passes (the line
/// also compared with itself) and the saving step, which files it.
void JoinThroughThePasses(TPolyLineElement& line, TQTreeTopLin& tree)
{
    line.SetIsDone(true);
    auto comparator = kernel::MakeElement<TLinComparator>();
    comparator->SetInput(&line);
    comparator->SetQTree(&tree);
    comparator->SetSnapDistance(kSnap);
    comparator->SetSelfTest(true);
    comparator->DoIt();
    kernel::ElementPtr<TLinesAbscEntity> list(static_cast<TLinesAbscEntity*>(comparator->GetOutput()));
    if (!list || list->ElementsCount() == 0 || list->GetLine(0) != &line)
        return;
    auto save = kernel::MakeElement<TSaveChangedLines>();
    save->SetInput(list.get());
    save->SetQTree(&tree);
    save->DoIt();
}

/// Answers AlreadyJoined for the line, then joins it through the passes; a line said to be joined must leave the
/// layer exactly as it was, and end filed.
struct Verdict
{
    bool joined = false;
    bool changed = false;
};

Verdict JudgeAndJoin(const TEntity& layer, TPolyLineElement& line, TQTreeTopLin& tree)
{
    Verdict verdict;
    verdict.joined = linenet::AlreadyJoined(line, tree, kSnap);
    const auto before = Snapshot(layer);
    JoinThroughThePasses(line, tree);
    verdict.changed = Snapshot(layer) != before;
    if (verdict.joined)
    {
        EXPECT_FALSE(verdict.changed) << "a line said to be joined was changed by the passes";
        EXPECT_TRUE(fixtures::Filed(tree).count(&line)) << "a line said to be joined was not filed";
    }
    return verdict;
}

/// The lines of the layer from the last to the first, as the joining takes them, each judged and joined; answers
/// how many were said to be joined.
int JudgeLayer(Layer& layer, TQTreeTopLin& tree)
{
    int joined = 0;
    for (int p = layer.list->ElementsCount() - 1; p >= 0; --p)
    {
        TElement* child = p < layer.list->ElementsCount() ? layer.list->Get(p) : nullptr;
        if (!child || !child->Is<TPolyLineElement>())
            continue;
        auto* line = static_cast<TPolyLineElement*>(child);
        if (line->GetIsDone() || !(line->GetLength() > 0))
            continue;
        joined += JudgeAndJoin(*layer.list, *line, tree).joined ? 1 : 0;
    }
    return joined;
}

/// A tree over the layer's extent, as the joining makes it.
kernel::ElementPtr<TQTreeTopLin> TreeOver(const Layer& layer)
{
    auto tree = kernel::MakeElement<TQTreeTopLin>();
    tree->SetForRectangle(layer.list->GetMinX(), layer.list->GetMinY(), layer.list->GetMaxX(), layer.list->GetMaxY());
    return tree;
}

void AddLines(Layer& layer, const std::vector<std::vector<testsupport::GridPoint>>& lines)
{
    for (const auto& points : lines)
    {
        Coords coords;
        for (const testsupport::GridPoint& p : points)
            coords.push_back({p.x, p.y});
        layer.Line(coords);
    }
}

/// Random paths along a lattice of 1 m: their ends mostly on lattice nodes, where they meet other ends exactly,
/// land on inner vertices or run along other paths; some inner vertices moved off the nodes by up to 0.2 m, some
/// ends by up to one and a half snap distances, and a few steps diagonal, so that paths cross.
void AddLatticeLines(Layer& layer, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> node(0, 10);
    std::uniform_int_distribution<int> steps(1, 4);
    std::uniform_int_distribution<int> direction(0, 3);
    std::uniform_int_distribution<int> nudge(-15, 15);
    std::uniform_real_distribution<double> wobble(-0.2, 0.2);
    std::bernoulli_distribution nudged(0.15), wobbled(0.5), diagonal(0.1);
    constexpr int kStep[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 25; ++i)
    {
        int x = node(random), y = node(random);
        Coords points{{1.0 * x, 1.0 * y}};
        for (int k = steps(random); k > 0; --k)
        {
            const int d = direction(random);
            x += kStep[d][0];
            y += kStep[d][1];
            if (diagonal(random))
                y += kStep[(d + 1) % 4][1] + kStep[(d + 1) % 4][0];
            points.push_back({1.0 * x, 1.0 * y});
            if (k > 1 && wobbled(random))
                points.back() = {x + wobble(random), y + wobble(random)};
        }
        for (TDoubleCoord* end : {&points.front(), &points.back()})
            if (nudged(random))
                *end = {end->X + nudge(random) * kSnap / 10, end->Y + nudge(random) * kSnap / 10};
        layer.Line(points);
    }
}

} // namespace

TEST(AlreadyJoined, AnswersOnlyWhereThePassesChangeNothing)
{
    testsupport::ScopedRecordingMainTool mainTool;
    struct Row
    {
        const char* name;
        std::vector<Coords> old;
        Coords line;
        bool joined;
        bool changed;
    };
    const double beyond = kSnap + 2e-6;
    const double withinMargin = kSnap + 5e-7;
    const Row rows[] = {
        {"apart", {{{0, 0}, {10, 0}}}, {{0, 1}, {10, 1}}, true, false},
        {"ends_meet_ends", {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}}, {{10, 0}, {10, 5}, {12, 10}}, true, false},
        {"both_ends_on_ends", {{{0, 0}, {5, -5}, {10, 0}}}, {{0, 0}, {5, 5}, {10, 0}}, true, false},
        {"end_on_an_inner_vertex", {{{0, 0}, {5, 0}, {10, 0}}}, {{5, 0}, {5, 10}}, false, true},
        {"inner_vertex_on_an_end", {{{5, 0}, {5, -10}}}, {{0, 0}, {5, 0}, {10, 0}}, false, true},
        {"end_on_a_segment", {{{0, 0}, {10, 0}}}, {{5, 0}, {5, 10}}, false, true},
        {"end_within_the_snap_distance", {{{0, 0}, {10, 0}}}, {{10.005, 0}, {10.005, 10}}, false, true},
        {"end_just_beyond_it", {{{0, 0}, {10, 0}}}, {{10 + beyond, 0}, {10 + beyond, 10}}, true, false},
        {"body_just_beyond_it", {{{0, 0}, {10, 0}}}, {{5, beyond}, {5, 10}}, true, false},
        {"within_a_hair_of_it", {{{0, 0}, {10, 0}}}, {{5, withinMargin}, {5, 10}}, false, false},
        {"crossing", {{{0, 0}, {10, 0}}}, {{5, -1}, {5, 1}}, false, true},
        {"on_an_old_line", {{{0, 0}, {10, 0}}}, {{10, 0}, {0, 0}}, false, true},
        {"along_an_old_line", {{{0, 0}, {10, 0}}}, {{5, 0}, {15, 0}}, false, true},
        {"closed", {{{0, 0}, {10, 0}}}, {{0, 5}, {5, 5}, {5, 8}, {0, 5}}, false, false},
        {"short_segment", {{{0, 0}, {10, 0}}}, {{0, 5}, {0.005, 5}, {10, 5}}, false, true},
        {"crossing_itself", {{{0, 0}, {10, 0}}}, {{0, 5}, {10, 8}, {10, 5}, {0, 8}}, false, true},
        // The passes compare a segment only with those after it: the last vertex lying back on the first segment is
        // left as it is, and the test stays cautious.
        {"doubling_back", {{{0, 0}, {10, 0}}}, {{0, 5}, {10, 5}, {5, 5}}, false, false},
        {"negative_zero_end", {{{0, 0}, {10, 0}}}, {{-0.0, 0}, {0, -10}}, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        fixtures::Joining joining;
        for (const Coords& old : row.old)
            joining.Old(old);
        TPolyLineElement* line = joining.Line(row.line);
        const Verdict verdict = JudgeAndJoin(*joining.list, *line, *joining.tree);
        EXPECT_EQ(verdict.joined, row.joined);
        EXPECT_EQ(verdict.changed, row.changed);
        mainTool.Pump();
    }
}

TEST(AlreadyJoined, LongLinesAndUnreadableSnapDistancesGoThroughThePasses)
{
    fixtures::Joining joining;
    Coords zigzag;
    for (int i = 0; i <= linenet::kAlreadyJoinedUpTo + 1; ++i)
        zigzag.push_back({i * 1.0, (i % 2) * 1.0});
    EXPECT_FALSE(linenet::AlreadyJoined(*joining.Line(zigzag), *joining.tree, kSnap));
    zigzag.pop_back();
    EXPECT_TRUE(linenet::AlreadyJoined(*joining.Line(zigzag), *joining.tree, kSnap));
    TPolyLineElement* line = joining.Line({{0, 5}, {10, 5}});
    EXPECT_FALSE(linenet::AlreadyJoined(*line, *joining.tree, std::nan("")));
    EXPECT_FALSE(linenet::AlreadyJoined(*line, *joining.tree, INFINITY));
    EXPECT_TRUE(linenet::AlreadyJoined(*line, *joining.tree, -1));
    EXPECT_FALSE(linenet::AlreadyJoined(*joining.Line({{3, 3}}), *joining.tree, kSnap));
}

TEST(AlreadyJoined, WholeLayersNeverSkipALineThePassesWouldChange)
{
    testsupport::ScopedRecordingMainTool mainTool;
    {
        SCOPED_TRACE("wobbly grid");
        Layer layer;
        AddLines(layer, testsupport::WobblyGridLines(6));
        auto tree = TreeOver(layer);
        // A clean network: every line is already joined.
        EXPECT_EQ(JudgeLayer(layer, *tree), 2 * 6 * 7);
    }
    {
        SCOPED_TRACE("near-miss grid");
        Layer layer;
        AddLines(layer, testsupport::NearMissGridLines(6, 0.004));
        auto tree = TreeOver(layer);
        EXPECT_LT(JudgeLayer(layer, *tree), 2 * 6 * 7);
    }
    int joined = 0, judged = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        Layer layer;
        AddLatticeLines(layer, seed);
        auto tree = TreeOver(layer);
        joined += JudgeLayer(layer, *tree);
        judged += layer.list->ElementsCount();
        mainTool.Pump();
    }
    // Both answers come up often enough to be tried.
    EXPECT_GT(joined, judged / 10);
    EXPECT_LT(joined, judged * 9 / 10);
}

TEST(AlreadyJoined, CleaningWithTheShortcutEqualsCleaningThroughThePasses)
{
    testsupport::ScopedRecordingMainTool mainTool;
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        Layer shortcut, passes;
        AddLatticeLines(shortcut, seed);
        AddLatticeLines(passes, seed);
        AddLines(shortcut, testsupport::WobblyGridLines(2));
        AddLines(passes, testsupport::WobblyGridLines(2));
        auto join = kernel::MakeElement<TJoinLines>();
        join->SetInput(shortcut.list.get());
        join->SetSnapDistance(kSnap);
        join->SetSelfTest(true);
        join->DoIt();
        kernel::ElementPtr<TElement> joinedTree(join->GetOutput());
        ASSERT_NE(joinedTree, nullptr);
        auto tree = TreeOver(passes);
        JudgeLayer(passes, *tree);
        const auto expected = Snapshot(*passes.list);
        const auto actual = Snapshot(*shortcut.list);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_EQ(actual[i].second, expected[i].second) << "line " << i;
        EXPECT_EQ(fixtures::Filed(*static_cast<TQTreeTopLin*>(joinedTree.get())).size(), fixtures::Filed(*tree).size());
        mainTool.Pump();
    }
}
