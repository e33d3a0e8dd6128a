/*
 * Checks the tools that join lines meeting at a node, first on plain polylines and then on Dunel
 * lines, which add rules on kind, accuracy, symbols, direction and reference lines. Both fixtures
 * own a layer, fill it through Add, and read the outcome back from the same layer, because joining
 * changes it in place. Small hand-made cases fix the individual rules, while generated networks
 * are compared with the line merging of GEOS. That comparison brings both results into one
 * canonical form, since neither the direction nor the order of joined lines is prescribed.
 */
#include "mapmodels/LineJoiners.h"
#include "dunel/TDunelElement.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

Points VerticesOf(const TPolyLineElement& line)
{
    Points points;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        points.emplace_back(line.GetX(i), line.GetY(i));
    return points;
}

// Returns a raw element that the caller must hand to a layer or to a Dunel line. The rectangle and
// label values are worked out last because they depend on the complete set of vertices.
TPolyLineElement* MakeLine(const Points& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (auto [x, y] : points)
        line->AddXY(x, y);
    line->RecalculateRect();
    line->CalculateLabelProps();
    return line;
}

// Takes the points by value, so the caller's sequence stays as it was.
Points Reversed(Points points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

/** Plain polylines in one layer, joined by TJoinSimpleLines. */
struct SimpleLines
{
    // Declared first, so it is constructed before the layer and destroyed after it.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();

    SimpleLines() { MapModels_Initialize(); }

    TPolyLineElement* Add(const Points& points)
    {
        TPolyLineElement* line = MakeLine(points);
        lines->AddAndUpdateRect(line);
        return line;
    }

    // The tool is created by class name, which needs the constructor's MapModels_Initialize to
    // have run. A failed ASSERT here leaves only this function and not the calling test.
    void Join()
    {
        kernel::ElementPtr<TElement> tool(CreateElementByName("TJoinSimpleLines"));
        ASSERT_NE(tool, nullptr);
        auto* joiner = static_cast<TTool*>(tool.get());
        joiner->SetInput(lines.get());
        joiner->DoIt();
    }

    // The unchecked cast holds because Add puts nothing but polylines into the layer.
    Points At(int index) const { return VerticesOf(*static_cast<TPolyLineElement*>(lines->Get(index))); }
};

TEST(TJoinSimpleLines, TwoLinesAtANodeBecomeOneRunningThroughIt)
{
    struct Case
    {
        const char* name;
        Points first, second, joined;
    };
    // The three cases are the ways two lines can meet at (2,0). In the last two the directions
    // oppose each other, so one line has to be turned before its vertices can be appended.
    const Case cases[] = {
        {"end to start", {{0, 0}, {1, 1}, {2, 0}}, {{2, 0}, {3, 1}, {4, 0}}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}},
        {"both starting", {{2, 0}, {1, 1}, {0, 0}}, {{2, 0}, {3, 1}, {4, 0}}, {{4, 0}, {3, 1}, {2, 0}, {1, 1}, {0, 0}}},
        {"both ending", {{0, 0}, {1, 1}, {2, 0}}, {{4, 0}, {3, 1}, {2, 0}}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimpleLines world;
        TPolyLineElement* first = world.Add(c.first);
        world.Add(c.second);
        world.Join();
        ASSERT_EQ(world.lines->ElementsCount(), 1);
        const Points joined = world.At(0);
        // The node's first branch survives; which one that is depends on the branch angles.
        EXPECT_TRUE(joined == c.joined || joined == Reversed(c.joined)) << joined.size();
        // When the first line survives and the expected sequence begins with its first vertex, the
        // direction is settled too. This can apply to "end to start" and "both ending"; in "both
        // starting" the sequence begins at (4,0) but the first line at (2,0).
        if (world.lines->Get(0) == first && c.joined.front() == c.first.front())
        {
            EXPECT_EQ(joined, c.joined);
        }
        auto* kept = static_cast<TPolyLineElement*>(world.lines->Get(0));
        // Each piece spans only two units in x, so the range 0 to 4 shows that the survivor's
        // rectangle was recalculated after the join.
        EXPECT_DOUBLE_EQ(kept->GetMaxX(), 4);
        EXPECT_DOUBLE_EQ(kept->GetMinX(), 0);
    }
}

TEST(TJoinSimpleLines, ThreeLinesAtANodeAndAClosedLineStay)
{
    SimpleLines world;
    // Three ends meet at (2,0), so no pair is the obvious continuation and all three lines stay.
    // The closed line has both its ends at (10,10) and must not be joined to itself.
    world.Add({{0, 0}, {2, 0}});
    world.Add({{2, 0}, {4, 0}});
    world.Add({{2, 0}, {2, 2}});
    world.Add({{10, 10}, {12, 10}, {12, 12}, {10, 10}});
    world.Join();
    EXPECT_EQ(world.lines->ElementsCount(), 4);

    SimpleLines empty;
    empty.Join();
    EXPECT_EQ(empty.lines->ElementsCount(), 0);
}

// --- The comparison with GEOS's line merging ---

/// A sequence of vertices in a form that does not depend on direction, nor for a closed line on its first vertex.
Points Canonical(Points points)
{
    // Two equal points alone do not count as a ring; closing needs at least three vertices.
    const bool closed = points.size() > 2 && points.front() == points.back();
    // std::min may return a reference to the reversed temporary; the return copies it before that
    // temporary is destroyed.
    if (!closed)
        return std::min(points, Reversed(points));
    // The closing vertex repeats the first one and would end up in the middle of a rotated
    // sequence. It is dropped here and added again after each rotation.
    points.pop_back();
    Points best;
    // Tries every starting vertex in both directions and keeps the lexicographically smallest
    // sequence. A square with four distinct corners gives 4 rotations times 2 directions, so 8
    // candidates.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (std::size_t k = 0; k < points.size(); ++k)
        {
            Points turned(points.begin() + k, points.end());
            turned.insert(turned.end(), points.begin(), points.begin() + k);
            turned.push_back(turned.front());
            if (best.empty() || turned < best)
                best = turned;
        }
        std::reverse(points.begin(), points.end());
    }
    return best;
}

// Merges the pieces with GEOS and returns the lines in canonical form, sorted, so they can be
// compared directly with the joiner's result.
std::vector<Points> GeosLineMerge(const std::vector<Points>& pieces)
{
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const Points& piece : pieces)
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, static_cast<unsigned>(piece.size()), 2);
        for (std::size_t i = 0; i < piece.size(); ++i)
            GEOSCoordSeq_setXY_r(h, sequence, static_cast<unsigned>(i), piece[i].first, piece[i].second);
        // The line string takes over the coordinate sequence, and the collection below takes over
        // the line strings, so neither is destroyed separately.
        lines.push_back(GEOSGeom_createLineString_r(h, sequence));
    }
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
    GEOSGeometry* merged = GEOSLineMerge_r(h, all);
    std::vector<Points> result;
    for (int g = 0; g < GEOSGetNumGeometries_r(h, merged); ++g)
    {
        // Both the part and its coordinate sequence still belong to the merged geometry. They are
        // only read here and must not be used after it is destroyed.
        const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(h, GEOSGetGeometryN_r(h, merged, g));
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(h, sequence, &size);
        Points points;
        for (unsigned i = 0; i < size; ++i)
        {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(h, sequence, i, &x, &y);
            points.emplace_back(x, y);
        }
        result.push_back(Canonical(points));
    }
    // Destroying the collection also frees the lines it took over. The context goes last because
    // the other calls need it.
    GEOSGeom_destroy_r(h, merged);
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    std::sort(result.begin(), result.end());
    return result;
}

/**
 * The edges of a grid with some edges left out, each cut into pieces of random direction, in shuffled order: nodes
 * of two, three and four lines, free ends, and rings made only of two-line nodes.
 */
std::vector<Points> GeneratedPieces(unsigned seed)
{
    // One generator drives every choice, so a seed gives the same pieces on each run. Another
    // standard library may draw different values, which does no harm, as both joiners get the same
    // set.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> wobble(-2.0, 2.0);
    std::bernoulli_distribution keep(0.7);
    std::bernoulli_distribution flip(0.5);
    std::uniform_int_distribution<int> cuts(1, 4);
    std::vector<Points> pieces;
    const int n = 8;
    const double side = 100;
    auto addEdge = [&](double x1, double y1, double x2, double y2) {
        const int count = cuts(random);
        Points chain{{x1, y1}};
        // An edge cut into count pieces has 3 * count segments. Only inner vertices wobble; the
        // two ends stay exactly on the grid corners, so that neighbouring edges meet in equal
        // coordinates.
        const int inner = 3 * count;
        for (int k = 1; k < inner; ++k)
        {
            const double t = double(k) / inner;
            chain.emplace_back(x1 + (x2 - x1) * t + wobble(random), y1 + (y2 - y1) * t + wobble(random));
        }
        chain.emplace_back(x2, y2);
        for (int c = 0; c < count; ++c)
        {
            // Each piece has four vertices and shares its last one with the next piece. With count
            // 2 the chain has vertices 0 to 6, and the pieces take 0 to 3 and 3 to 6.
            Points piece(chain.begin() + 3 * c, chain.begin() + 3 * (c + 1) + 1);
            pieces.push_back(flip(random) ? Reversed(piece) : piece);
        }
    };
    // The grid has 8 by 8 corners with coordinates from 0 to 700, so the ring starting at x = 2000
    // cannot touch it.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            if (i + 1 < n && keep(random))
                addEdge(i * side, j * side, (i + 1) * side, j * side);
            if (j + 1 < n && keep(random))
                addEdge(i * side, j * side, i * side, (j + 1) * side);
        }
    // A ring of four pieces away from the grid.
    addEdge(2000, 0, 2100, 0);
    addEdge(2100, 0, 2100, 100);
    addEdge(2100, 100, 2000, 100);
    addEdge(2000, 100, 2000, 0);
    std::shuffle(pieces.begin(), pieces.end(), random);
    return pieces;
}

TEST(TJoinSimpleLines, JoinsAsGeosLineMergeOnGeneratedLineSets)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        const std::vector<Points> pieces = GeneratedPieces(seed);
        SimpleLines world;
        for (const Points& piece : pieces)
            world.Add(piece);
        world.Join();
        std::vector<Points> joined;
        for (int i = 0; i < world.lines->ElementsCount(); ++i)
            joined.push_back(Canonical(world.At(i)));
        std::sort(joined.begin(), joined.end());
        const std::vector<Points> expected = GeosLineMerge(pieces);
        // Guards against a comparison that would pass with nothing joined on either side.
        EXPECT_LT(joined.size(), pieces.size());
        // Coordinates are compared exactly, so joining has to carry the vertices over unchanged.
        EXPECT_EQ(joined, expected);
    }
}

// --- Dunel lines ---

/** Dunel lines in one layer, joined by TJoinDunelLines. */
struct DunelLines
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TPolyLineCollection> refLines = kernel::MakeElement<TPolyLineCollection>();
    // Declared last, so the tool is released before the layers it works on.
    kernel::ElementPtr<TJoinDunelLines> tool;

    DunelLines()
    {
        MapModels_Initialize();
        tool.reset(static_cast<TJoinDunelLines*>(CreateElementByName("TJoinDunelLines")));
        tool->SetInput(lines.get());
    }

    // Builds a line without adding it to a layer, so a test can also place it among the reference
    // lines only.
    static TDunelLineElement* Make(const Points& points, std::int32_t druh, std::int32_t presnost, std::int32_t symbol)
    {
        auto* dunel = kernel::NewElement<TDunelLineElement>();
        dunel->SetGeometry(MakeLine(points));
        dunel->SetDruh(druh);
        dunel->SetPresnost(presnost);
        dunel->SetSymbol(symbol);
        return dunel;
    }

    // Lines added with the defaults agree in kind and accuracy and have no symbol, so these rules
    // never keep them apart.
    TDunelLineElement* Add(const Points& points, std::int32_t druh = 5, std::int32_t presnost = 1,
                           std::int32_t symbol = 0)
    {
        TDunelLineElement* dunel = Make(points, druh, presnost, symbol);
        lines->AddAndUpdateRect(dunel);
        return dunel;
    }

    Points At(int index) const
    {
        return VerticesOf(
            *static_cast<TPolyLineElement*>(static_cast<TGeometryElement*>(lines->Get(index))->GetGeometry()));
    }
};

TEST(TJoinDunelLines, KindAccuracyAndSymbolsDecide)
{
    struct Case
    {
        const char* name;
        std::int32_t druh2, presnost2, symbol1, symbol2;
        bool ignorePresnost;
        int left;
    };
    // Two lines that both carry a symbol stay separate, since one symbol would be lost. With a
    // symbol on one side only they are joined.
    const Case cases[] = {
        {"same lines", 5, 1, 0, 0, false, 1},        {"other kind", 6, 1, 0, 0, false, 2},
        {"other accuracy", 5, 2, 0, 0, false, 2},    {"other accuracy ignored", 5, 2, 0, 0, true, 1},
        {"both with symbols", 5, 1, 3, 4, false, 2}, {"only the second with a symbol", 5, 1, 0, 4, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DunelLines world;
        world.Add({{0, 0}, {2, 0}}, 5, 1, c.symbol1);
        TDunelLineElement* second = world.Add({{2, 0}, {4, 0}, {6, 0}}, c.druh2, c.presnost2, c.symbol2);
        // The label position is noted before the run, because the same element may come out of it
        // with more vertices.
        const double refX = second->GetRefX();
        const double refY = second->GetRefY();
        world.tool->SetIgnorePresnost(c.ignorePresnost);
        world.tool->DoIt();
        ASSERT_EQ(world.lines->ElementsCount(), c.left);
        if (c.left == 1)
        {
            EXPECT_EQ(world.At(0), (Points{{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
        }
        // Only the last case gets here. The second line survives, yet the vertices checked above
        // still start at (0,0), so the other line's vertices were put in front of its own.
        if (c.symbol2 > 0 && c.left == 1)
        {
            EXPECT_EQ(world.lines->Get(0), second) << "the line with a symbol survives";
            EXPECT_DOUBLE_EQ(second->GetRefX(), refX) << "with its label where it was";
            EXPECT_DOUBLE_EQ(second->GetRefY(), refY);
        }
    }
}

TEST(TJoinDunelLines, NextSwitchSetsTheDirectionAndAccuracyRules)
{
    DunelLines world;
    EXPECT_EQ(world.tool->NumberToPropertyName(0), "NextSwitch");
    EXPECT_EQ(world.tool->NumberToPropertyName(7), "NextSwitch");
    // The switches are chosen by the text: "x" sets neither, "d" demands the same direction and
    // "Presnost" ignores accuracy. The property number differs in each call and makes no
    // difference here.
    world.tool->SetPropertyNumber(3, "x");
    EXPECT_FALSE(world.tool->GetSameDirection());
    EXPECT_FALSE(world.tool->GetIgnorePresnost());
    world.tool->SetPropertyNumber(0, "d");
    EXPECT_TRUE(world.tool->GetSameDirection());
    world.tool->SetPropertyNumber(1, "Presnost");
    EXPECT_TRUE(world.tool->GetIgnorePresnost());

    // Lines both beginning at the node do not continue one direction.
    world.Add({{2, 0}, {1, 1}, {0, 0}});
    world.Add({{2, 0}, {3, 1}, {4, 0}});
    // The lines agree in kind, accuracy and symbol, so only the direction rule can keep them
    // apart.
    world.tool->DoIt();
    EXPECT_EQ(world.lines->ElementsCount(), 2);
}

TEST(TJoinDunelLines, ASecondRunJoinsWhatTheFirstLeft)
{
    DunelLines world;
    world.Add({{0, 0}, {2, 0}});
    world.Add({{2, 0}, {4, 0}});
    world.tool->DoIt();
    ASSERT_EQ(world.lines->ElementsCount(), 1);
    // The new line begins where the joined one now ends, so the second run has to build its nodes
    // from the changed layer, not from those of the first run.
    world.Add({{4, 0}, {6, 0}});
    world.tool->DoIt();
    ASSERT_EQ(world.lines->ElementsCount(), 1);
    EXPECT_EQ(world.At(0), (Points{{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
    EXPECT_EQ(world.tool->GetCollection()->ElementsCount(), 1);
    EXPECT_TRUE(world.notifier->Texts().empty());
}

TEST(TJoinDunelLines, ReferenceLinesMakeNodesAndJoinOnlyWhenAllowed)
{
    {
        SCOPED_TRACE("a reference line ending at the node");
        DunelLines world;
        world.Add({{0, 0}, {2, 0}});
        world.Add({{2, 0}, {4, 0}});
        // The reference line adds a third end at (2,0). Without it the two lines would be joined.
        TDunelLineElement* reference = DunelLines::Make({{2, 0}, {2, 3}}, 5, 1, 0);
        world.refLines->AddAndUpdateRect(reference);
        EXPECT_TRUE(SetObjectPropByName(world.tool.get(), "RefLines", world.refLines.get()));
        world.tool->DoIt();
        EXPECT_EQ(world.lines->ElementsCount(), 2);
        EXPECT_EQ(world.refLines->ElementsCount(), 1);
    }
    for (bool joinRefLines : {false, true})
    {
        SCOPED_TRACE(joinRefLines ? "joined reference line" : "kept reference line");
        DunelLines world;
        world.Add({{0, 0}, {2, 0}});
        TDunelLineElement* shared = world.Add({{2, 0}, {4, 0}});
        // The same element is in both layers, so one of the two lines to be joined is itself a
        // reference line. Only SetJoinRefLines(true) lets it take part.
        world.refLines->AddAndUpdateRect(shared);
        world.tool->SetRefLines(world.refLines.get());
        world.tool->SetJoinRefLines(joinRefLines);
        world.tool->DoIt();
        EXPECT_EQ(world.lines->ElementsCount(), joinRefLines ? 1 : 2);
    }
}

} // namespace
