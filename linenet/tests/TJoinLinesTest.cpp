// Cleaning whole layers: the order of the lines, fixed lines, the protocol file, the owners of cut lines, and the
// result checked with GEOS on near-miss grids and random layers.
#include "linenet/TJoinLines.h"
#include "JoiningFixtures.h"
#include "kernel/LoadingScope.h"
#include "linenet/TLinComparator.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/Iconv.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/graphics/GeosSupport.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

using fixtures::Coords;
using fixtures::Filed;
using fixtures::Layer;
using graphics::test::Geos;

namespace {

// Callers fill this by position, as in {0.01, 1.0} for snap and minLength, so the order of the
// fields matters.
struct JoinSettings
{
    double snap = 0.01;
    double minLength = 0;
    bool onlyEnds = false;
};

/// Runs TJoinLines over the layer; answers its output tree (owned by the caller), null when none.
kernel::ElementPtr<TQTreeTopLin> JoinLayer(TEntity& layer, const JoinSettings& settings, TEntity* fixed = nullptr)
{
    auto join = kernel::MakeElement<TJoinLines>();
    join->SetInput(&layer);
    join->SetSnapDistance(settings.snap);
    join->SetMinLength(settings.minLength);
    join->SetOnlyEnds(settings.onlyEnds);
    join->SetFixedLines(fixed);
    join->DoIt();
    // The output outlives the tool, which is destroyed on return. The cast is unchecked and relies
    // on a run answering either a TQTreeTopLin or null.
    TElement* output = join->GetOutput();
    return kernel::ElementPtr<TQTreeTopLin>(output ? static_cast<TQTreeTopLin*>(output) : nullptr);
}

// Keeps the order of the children and skips those that are not lines. Called after a run, it also
// yields the pieces that cutting added to the layer.
std::vector<TPolyLineElement*> LinesOf(const TEntity& layer)
{
    std::vector<TPolyLineElement*> lines;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        if (TElement* child = layer.Get(i); child->Is<TPolyLineElement>())
            lines.push_back(static_cast<TPolyLineElement*>(child));
    return lines;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps every byte, so a size check sees the line ends as they were written. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines as GEOS line strings.
std::vector<Geos::Geometry> GeosLines(const Geos& geos, const std::vector<TPolyLineElement*>& lines)
{
    std::vector<Geos::Geometry> result;
    for (const TPolyLineElement* line : lines)
        result.push_back(geos.LineString(fixtures::VerticesOf(*line)));
    return result;
}

/// The multi line string of the lines (the GEOS copies are consumed).
Geos::Geometry MultiLine(const Geos& geos, std::vector<Geos::Geometry> parts)
{
    // GEOS takes over the geometries but not the array that lists them. Each part is therefore
    // released from its wrapper first, or it would be freed twice.
    std::vector<GEOSGeometry*> raw;
    for (Geos::Geometry& part : parts)
        raw.push_back(part.release());
    return geos.Own(GEOSGeom_createCollection_r(geos.Handle(), GEOS_MULTILINESTRING, raw.data(),
                                                static_cast<unsigned>(raw.size())));
}

/// The distinct vertices of every line of a GEOS collection.
std::set<std::pair<double, double>> GeosVertices(const Geos& geos, const GEOSGeometry* collection, int& lines)
{
    // A set, so a vertex shared by several lines counts once. Coordinates are compared exactly:
    // two ends that differ in the last bit stay two vertices.
    std::set<std::pair<double, double>> vertices;
    lines = GEOSGetNumGeometries_r(geos.Handle(), collection);
    for (int i = 0; i < lines; ++i)
    {
        // Borrowed from the collection, as is the coordinate sequence below; neither may be
        // destroyed here.
        const GEOSGeometry* line = GEOSGetGeometryN_r(geos.Handle(), collection, i);
        const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.Handle(), line);
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(geos.Handle(), sequence, &size);
        for (unsigned k = 0; k < size; ++k)
        {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(geos.Handle(), sequence, k, &x, &y);
            vertices.insert({x, y});
        }
    }
    return vertices;
}

/// GEOS nodes the lines without a new vertex and without splitting any: they meet only at their ends.
void ExpectNoded(const std::vector<TPolyLineElement*>& lines)
{
    // Declared first so that its handle outlives the geometries, which are destroyed in reverse
    // order.
    const Geos geos;
    Geos::Geometry all = MultiLine(geos, GeosLines(geos, lines));
    Geos::Geometry noded = geos.Own(GEOSNode_r(geos.Handle(), all.get()));
    int before = 0, after = 0;
    // Two lines crossing at (0, 0) would go from 2 lines and 4 vertices to 4 lines and 5 vertices.
    // An end resting on another line's inner vertex adds no vertex but does raise the line count,
    // so both are compared.
    const auto ours = GeosVertices(geos, all.get(), before);
    const auto theirs = GeosVertices(geos, noded.get(), after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(theirs.size(), ours.size());
    EXPECT_TRUE(theirs == ours);
}

/// The number of faces GEOS polygonizes the lines into.
int PolygonCount(const std::vector<TPolyLineElement*>& lines)
{
    const Geos geos;
    std::vector<Geos::Geometry> parts = GeosLines(geos, lines);
    std::vector<const GEOSGeometry*> raw;
    // Polygonizing only borrows its input, so the wrappers keep ownership and must live until the
    // call is done.
    for (const Geos::Geometry& part : parts)
        raw.push_back(part.get());
    Geos::Geometry faces = geos.Own(GEOSPolygonize_r(geos.Handle(), raw.data(), static_cast<unsigned>(raw.size())));
    return GEOSGetNumGeometries_r(geos.Handle(), faces.get());
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The comparator alone

TEST(TLinComparator, AnswersWhetherALineWouldChange)
{
    fixtures::Joining joining;
    joining.Old({{0, 0}, {10, 0}});
    struct Row
    {
        const char* name;
        Coords line;
        bool changed;
    };
    // The first line is 1 away, far beyond the snap distance of 0.01. The second ends 0.005 from
    // the vertex (0, 0), within reach, and still does not count as changed. The third must be cut
    // at (5, 0).
    const Row rows[] = {
        {"apart", {{0, 1}, {10, 1}}, false},
        {"ending_on_a_vertex", {{0, 5}, {0.004, 0.003}}, false},
        {"crossing", {{5, -1}, {5, 1}}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TPolyLineElement* line = joining.Line(row.line);
        auto comparator = kernel::MakeElement<TLinComparator>();
        comparator->SetInput(line);
        comparator->SetQTree(joining.tree.get());
        comparator->SetSnapDistance(0.01);
        comparator->DoIt();
        // The caller owns the list, so each row frees its own. The assertion comes first because
        // the list is dereferenced next.
        kernel::ElementPtr<TLinesAbscEntity> list(static_cast<TLinesAbscEntity*>(comparator->GetOutput()));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->IsChanged(), row.changed);
    }
}

// The first run has a line but no tree. The second has the tree, but its input is that tree and
// not a line, so the kind of the input is checked as well.
TEST(TLinComparator, NothingRunsWithoutATreeOrALine)
{
    fixtures::Joining joining;
    auto comparator = kernel::MakeElement<TLinComparator>();
    comparator->SetInput(joining.Line({{0, 0}, {1, 0}}));
    comparator->DoIt();
    EXPECT_EQ(comparator->GetOutput(), nullptr);
    comparator->SetQTree(joining.tree.get());
    comparator->SetInput(joining.tree.get());
    comparator->DoIt();
    EXPECT_EQ(comparator->GetOutput(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole layers

TEST(TJoinLines, EndsCloserThanTheSnapDistanceMeet)
{
    // One gap on each side of the default snap distance of 0.01, so the same layer joins in the
    // first round and stays apart in the second.
    for (double gap : {0.008, 0.012})
    {
        SCOPED_TRACE(gap);
        Layer layer;
        TPolyLineElement* second = layer.Line({{0, 0}, {10, 0}});
        TPolyLineElement* first = layer.Line({{10 + gap, 0}, {20, 0}});
        auto tree = JoinLayer(*layer.list, {});
        ASSERT_NE(tree, nullptr);
        // The last child goes first and keeps its shape; the other one adapts.
        EXPECT_EQ(fixtures::VerticesOf(*first), (Coords{{10 + gap, 0}, {20, 0}}));
        // Compared exactly, because the adapting end takes over the other line's coordinate:
        // 10.008 for the small gap, an untouched 10 for the large one.
        EXPECT_EQ(second->GetX(1), gap < 0.01 ? 10 + gap : 10.0);
        // Both lines are filed in the output whether or not they were joined.
        EXPECT_EQ(Filed(*tree), (std::set<TElement*>{first, second}));
    }
}

// The lines cross at (0, 0), the middle of each, so two lines of length 10 become four pieces of
// length 5. The output tree and the layer must hold the same pieces after the run.
TEST(TJoinLines, CrossingLinesAreCutIntoFourPieces)
{
    Layer layer;
    layer.Line({{-5, 0}, {5, 0}});
    layer.Line({{0, -5}, {0, 5}});
    auto tree = JoinLayer(*layer.list, {});
    ASSERT_NE(tree, nullptr);
    const std::set<TElement*> filed = Filed(*tree);
    EXPECT_EQ(filed.size(), 4u);
    const std::vector<TPolyLineElement*> lines = LinesOf(*layer.list);
    EXPECT_EQ(std::set<TElement*>(lines.begin(), lines.end()), filed);
    for (TPolyLineElement* line : lines)
        EXPECT_DOUBLE_EQ(line->GetLength(), 5.0);
}

// The gap is 0.005, so the ends do meet. Unfixed, the last child would keep its shape and the
// first would move to 10.005; fixing the first line turns this round and the last child moves to
// 10.
TEST(TJoinLines, FixedLinesNeverMove)
{
    Layer layer;
    TPolyLineElement* fixedLine = layer.Line({{0, 0}, {10, 0}});
    TPolyLineElement* other = layer.Line({{10.005, 0}, {20, 0}});
    auto fixed = kernel::MakeElement<TEntity>();
    fixed->AddElement(fixedLine);
    auto tree = JoinLayer(*layer.list, {}, fixed.get());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(fixtures::VerticesOf(*fixedLine), (Coords{{0, 0}, {10, 0}}));
    EXPECT_EQ(fixtures::VerticesOf(*other), (Coords{{10, 0}, {20, 0}}));
    // A fixed line is still part of the output and not merely a reference for the others.
    EXPECT_TRUE(Filed(*tree).contains(fixedLine));
}

// The ends are 0.005 apart and would meet, but the short line's length of 0.5 is under the minimum
// of 1.0. It stays in the layer unmoved, pulls nothing towards it and is missing from the output
// tree.
TEST(TJoinLines, LinesNotLongerThanMinLengthTakePartInNothing)
{
    Layer layer;
    TPolyLineElement* shortLine = layer.Line({{10.005, 0}, {10.505, 0}});
    TPolyLineElement* longLine = layer.Line({{0, 0}, {10, 0}});
    auto tree = JoinLayer(*layer.list, {0.01, 1.0});
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(fixtures::VerticesOf(*shortLine), (Coords{{10.005, 0}, {10.505, 0}}));
    EXPECT_EQ(fixtures::VerticesOf(*longLine), (Coords{{0, 0}, {10, 0}}));
    EXPECT_EQ(Filed(*tree), (std::set<TElement*>{longLine}));
}

TEST(TJoinLines, OnlyEndsKeepsInnerVertices)
{
    for (bool onlyEnds : {true, false})
    {
        SCOPED_TRACE(onlyEnds);
        Layer layer;
        TPolyLineElement* line = layer.Line({{0, 0}, {5, 0}, {10, 0}});
        // Added last, so it goes first and the long line is the one to adapt. Its end lies 0.001
        // from the middle vertex.
        layer.Line({{5, -0.001}, {5, -10}});
        JoinSettings settings;
        settings.onlyEnds = onlyEnds;
        auto tree = JoinLayer(*layer.list, settings);
        ASSERT_NE(tree, nullptr);
        // Without OnlyEnds the middle vertex moves onto the other line's end, where the line is then cut.
        std::set<std::pair<double, double>> vertices;
        for (TElement* filed : Filed(*tree))
            for (const TDoubleCoord& c : fixtures::VerticesOf(*static_cast<TPolyLineElement*>(filed)))
                vertices.insert({c.X, c.Y});
        EXPECT_EQ(vertices.contains({5, 0}), onlyEnds);
        // After a cut the original line object is no longer filed whole: two pieces and the other
        // line make three. With OnlyEnds nothing is cut and both originals remain.
        EXPECT_EQ(Filed(*tree).contains(line), onlyEnds);
        EXPECT_EQ(Filed(*tree).size(), onlyEnds ? 2u : 3u);
    }
}

// The length of 0.5 is above the minimum of 0.1, so the line takes part, but below the snap
// distance of 1.0, so its own two ends fall together. One vertex is left, the line stays in the
// layer, and the output tree is empty but not null.
TEST(TJoinLines, ALineShorterThanTheSnapDistanceLosesItsSegments)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {0.5, 0}});
    auto tree = JoinLayer(*layer.list, {1.0, 0.1});
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(line->GetCoordsCount(), 1);
    EXPECT_TRUE(Filed(*tree).empty());
}

// The two lines bound a square of 4 by 4 and the third runs through it at x = 2, cutting the left
// one at (2, 4) and the right one at (2, 0). The area must then refer to four pieces in place of
// two lines.
TEST(TJoinLines, AreasAndMapObjectsKeepTheirShapeWhenTheirLinesAreCut)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Layer layer;
    TPolyLineElement* left = layer.Line({{0, 0}, {0, 4}, {4, 4}});
    TPolyLineElement* right = layer.Line({{0, 0}, {4, 0}, {4, 4}});
    layer.Line({{2, -2}, {2, 6}});
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    // Both lines run from (0, 0) to (4, 4), so the ring closes only if one of them is followed
    // backwards; hence the opposite flags.
    area->AddPolyLine(left, true);
    area->AddPolyLine(right, false);
    // Area and corner count are taken before the run, as the values that the cut must preserve or
    // raise by two.
    const double before = area->GetArea();
    const std::size_t corners = fixtures::VerticesOf(*area).size();
    auto objects = kernel::MakeElement<TPolyLineCollection>();
    auto* object = kernel::NewElement<TGeometryElement>();
    // Only this line has a map object, so the pieces of the other one must not show up in the
    // collection.
    object->SetGeometry(right);
    objects->AddElement(object);

    auto tree = JoinLayer(*layer.list, {});
    ASSERT_NE(tree, nullptr);
    mainTool.Pump();

    EXPECT_EQ(area->ElementsCount(), 4);
    EXPECT_DOUBLE_EQ(area->GetArea(), before);
    // The ring gained the two crossings and nothing else.
    EXPECT_EQ(fixtures::VerticesOf(*area).size(), corners + 2);
    // One point on each side of the cut at x = 2, so losing either half of the square would show.
    EXPECT_TRUE(area->XYIsInside(1, 1));
    EXPECT_TRUE(area->XYIsInside(3, 3));
    // The map object of the cut line is copied around each piece, in order along the line.
    std::vector<Coords> pieces;
    for (int i = 0; i < objects->ElementsCount(); ++i)
        if (TGeometry* geometry = static_cast<TGeometryElement*>(objects->Get(i))->GetGeometry())
            pieces.push_back(fixtures::VerticesOf(*static_cast<TPolyLineElement*>(geometry)));
    // The line (0, 0), (4, 0), (4, 4) is cut at (2, 0). Both pieces carry that point, the first as
    // its last vertex and the second as its first.
    EXPECT_EQ(pieces, (std::vector<Coords>{{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}, {4, 4}}}));
}

TEST(TJoinLines, NearMissGridsBecomeNodedNetworksOfTheirCells)
{
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress of the larger grid
    for (int cells : {3, 12})
    {
        SCOPED_TRACE(cells);
        Layer layer;
        for (const auto& points : testsupport::NearMissGridLines(cells, 0.02, 11 + cells))
        {
            Coords coords;
            for (const testsupport::GridPoint& p : points)
                coords.push_back({p.x, p.y});
            layer.Line(coords);
        }
        auto tree = JoinLayer(*layer.list, {0.05});
        ASSERT_NE(tree, nullptr);
        const std::vector<TPolyLineElement*> lines = LinesOf(*layer.list);
        // A grid of n by n cells has n + 1 lines each way, each cut into n edges, which makes 2n(n
        // + 1): 24 for 3 cells and 312 for 12.
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(2 * cells * (cells + 1)));
        ExpectNoded(lines);
        // Only a closed and noded network gives every cell as a face, so a gap or an uncut
        // crossing lowers the count below 9 or 144.
        EXPECT_EQ(PolygonCount(lines), cells * cells);
        mainTool.Pump();
    }
}

TEST(TJoinLines, RandomLayersMeetOnlyAtLineEnds)
{
    testsupport::ScopedRecordingMainTool mainTool;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        // Seeded per layer, so a layer that fails can be built again from the seed in the trace.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> start(0, 60);
        // The step is at least 5, so x grows from vertex to vertex, which is what keeps a line
        // from crossing itself.
        std::uniform_real_distribution<double> step(5, 15);
        std::uniform_real_distribution<double> height(0, 100);
        std::uniform_int_distribution<int> vertices(2, 5);
        Layer layer;
        // Lines running east, so that none crosses itself.
        for (int i = 0; i < 40; ++i)
        {
            Coords points;
            double x = start(random);
            // One step is also drawn after the last vertex and goes unused. Dropping that draw
            // would shift the sequence and change the layers that follow.
            for (int k = vertices(random); k > 0; --k, x += step(random))
                points.push_back({x, height(random)});
            layer.Line(points);
        }
        auto tree = JoinLayer(*layer.list, {0.05});
        ASSERT_NE(tree, nullptr);
        std::vector<TPolyLineElement*> lines;
        // A line that lost its segments stays in the layer with a single vertex, and GEOS makes no
        // line string from one point.
        for (TPolyLineElement* line : LinesOf(*layer.list))
            if (line->GetCoordsCount() > 1)
                lines.push_back(line);
        ExpectNoded(lines);
        mainTool.Pump();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The protocol file

namespace {

/**
 * A layer whose line 7 meets the fixed line 9, whose segments cannot be read while armed: every comparison of
 * line 7 fails. The joining writes its protocol to `path`.
 */
struct FailingComparison
{
    Layer layer;
    fixtures::TFaultyLine* faulty = nullptr;
    kernel::ElementPtr<TEntity> fixed = kernel::MakeElement<TEntity>();
    kernel::ElementPtr<TJoinLines> join = kernel::MakeElement<TJoinLines>();

    explicit FailingComparison(const std::string& path)
    {
        // Ends at (10, 0), which is 0.005 from the faulty line's first vertex and so within the
        // snap distance of 0.01. This brings the two into comparison.
        layer.KindLine({{0, 0}, {10, 0}}, 1)->SetCislo(7);
        faulty = layer.Add(kernel::NewElement<fixtures::TFaultyLine>(), {{10.005, 0}, {10.005, 5}, {10.005, 10}});
        faulty->SetCislo(9);
        fixed->AddElement(faulty);
        join->SetInput(layer.list.get());
        join->SetSnapDistance(0.01);
        join->SetFixedLines(fixed.get());
        join->SetUseProtocol(true);
        // Set outside model loading, so the file is emptied here, before the first run.
        join->SetPropertyStringByName("Protocol", path);
    }

    /// One run with the fault armed; answers the output (owned by the caller).
    kernel::ElementPtr<TElement> Run()
    {
        // Armed only around the run, so that the line can be read normally while the layer is set
        // up and taken down.
        faulty->armed = true;
        join->DoIt();
        faulty->armed = false;
        return kernel::ElementPtr<TElement>(join->GetOutput());
    }
};

} // namespace

TEST(TJoinLines, AComparisonThatFailsEndsTheRunAndIsWrittenInWindows1250)
{
    // The line would otherwise be left out of the joined layer without a word but the protocol's.
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    const std::string path = folder / "spojovani.txt";
    FailingComparison failing(path);
    EXPECT_EQ(failing.Run(), nullptr);
    EXPECT_EQ(failing.join->GetError(), 1);
    // A second run on the same tool: the error of the first one must neither block it nor silence
    // its message.
    EXPECT_EQ(failing.Run(), nullptr);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>(2, "Chyba při komparaci linie č.7: Vadná linie"))
        << "one box a run";
    const std::string entry = "Chyba při komparaci linie č.7: Vadná linie\r\n";
    // The file holds an entry from each run, so the second run adds to it and does not start it
    // afresh. Entries end in CR LF, while the message box shows the text alone.
    EXPECT_EQ(testsupport::ReadWithIconv(path), entry + entry);
    // Bytes, not UTF-8: ř, č and á are one byte each.
    EXPECT_EQ(ReadFile(path).size(), 2 * (entry.size() - 3));
}

// The folder "missing" is never created, so the file cannot be opened. The first message still
// quotes the entry that found no place in the file, the second names the path, and the error is
// the same as for the failed comparison.
TEST(TJoinLines, AProtocolInAMissingFolderEndsTheRun)
{
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    const std::string path = folder / "missing/protokol.txt";
    FailingComparison failing(path);
    EXPECT_EQ(failing.Run(), nullptr);
    EXPECT_EQ(failing.join->GetError(), 1);
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"Protocol Chyba při komparaci linie č.7: Vadná linie open error",
                                        "Chyba při zápisu do souboru " + path}));
}

TEST(TJoinLines, AProtocolNamedWhileLoadingIsEmptiedOnlyByARun)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "keep.txt";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool gets the path.
    std::ofstream(path) << "obsah";
    auto join = kernel::MakeElement<TJoinLines>();
    {
        // Lives only in this block, so loading has ended before the first run.
        kernel::ScopedModelLoad loading;
        join->SetPropertyStringByName("Protocol", path);
    }
    EXPECT_EQ(join->GetProtocol(), path);
    EXPECT_EQ(ReadFile(path), "obsah");

    // A run without the protocol leaves the file; a run with it starts it empty.
    Layer layer;
    layer.Line({{0, 0}, {1, 0}});
    join->SetInput(layer.list.get());
    join->DoIt();
    // The tool is used again below, so each output is freed by hand after its run.
    kernel::Free(join->GetOutput());
    EXPECT_EQ(ReadFile(path), "obsah");
    // The single line has nothing to be compared with, so no entry is written and the emptied file
    // stays empty.
    join->SetUseProtocol(true);
    join->DoIt();
    kernel::Free(join->GetOutput());
    EXPECT_EQ(ReadFile(path), "");

    // Set by a script, the name empties the file at once.
    std::ofstream(path) << "znovu";
    join->SetPropertyStringByName("Protocol", path);
    EXPECT_EQ(ReadFile(path), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Progress

TEST(TJoinLines, ProgressNamesTheRunTheLinesAndThePasses)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Layer layer;
    // A long line of 1200 segments, handled last (child 0), and 110 short lines apart from it.
    Coords longLine;
    for (int i = 0; i <= 1200; ++i)
        longLine.push_back({i * 0.1, 0});
    layer.Line(longLine);
    // These become children 1 to 110, so the run starts at "Lin 110". They are 1 apart and 10
    // above the long line, far beyond the snap distance.
    for (int i = 0; i < 110; ++i)
        layer.Line({{i * 1.0, 10}, {i * 1.0, 11}});
    auto tree = JoinLayer(*layer.list, {});
    ASSERT_NE(tree, nullptr);
    mainTool.Pump();

    std::vector<std::string> processes;
    std::vector<std::string> texts;
    for (const TRecordingMainTool::Record& record : mainTool->Records())
    {
        // Records with code 10 carry a process name and those with code 14 a text; records with
        // other codes are skipped.
        if (record.code == 10)
            processes.push_back(record.processName);
        if (record.code == 14)
            texts.push_back(record.text);
    }
    // The whole list is compared, so the four passes are announced once each after the run's own
    // name, although 111 lines are handled.
    EXPECT_EQ(processes, (std::vector<std::string>{"Spojování linií", "Porovnání bodů", "Nové body a staré úsečky",
                                                   "Nové úsečky - staré body", "Nové a staré úsečky"}));
    // Other texts may come in between, so these are looked for anywhere; only the closing "OK."
    // has a fixed place.
    auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("Lin 110"));
    EXPECT_TRUE(has("Lin 0 crds: 1201: 120.00 m"));
    EXPECT_TRUE(has("Porovnávání nových bodů s body: 1190"));
    EXPECT_TRUE(has("Porovnávání nových úseček s úsečkami: 0"));
    EXPECT_EQ(texts.back(), "OK.");
}
