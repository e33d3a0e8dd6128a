// Islands of touching units of one class: hand-made grids of unit cells, and generated stand-group layers against
// the union GEOS makes of the same squares.
#include "mapmodels/TCreateIslandAreas.h"

#include "testsupport/graphics/GeosSupport.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using graphics::test::Geos;

namespace {

enum Cell
{
    Empty,
    Group, ///< a stand group
    Other  ///< a map object of another class
};
using Plan = std::vector<std::vector<Cell>>; // rows from the bottom, ten units a cell

/**
 * A layer of units on a grid of square cells whose areas are built of shared lines: one line per cell edge, held by
 * the areas on both its sides, as a model's layer keeps them.
 */
class CellLayer
{
public:
    explicit CellLayer(const Plan& plan)
    {
        MapModels_Initialize();
        for (int r = 0; r < static_cast<int>(plan.size()); ++r)
            for (int c = 0; c < static_cast<int>(plan[r].size()); ++c)
                if (plan[r][c] != Empty)
                    Put(r, c, plan[r][c]);
    }

    TOwnerEntity* Layer() const { return layer.get(); }
    /// The line along the vertical edge at the left of cell (r, c); null when no area uses it.
    TPolyLineElement* LeftEdge(int r, int c) const { return Find({'v', r, c}); }

private:
    using Key = std::tuple<char, int, int>;

    TPolyLineElement* Find(const Key& key) const
    {
        const auto found = lines.find(key);
        return found == lines.end() ? nullptr : found->second;
    }
    TPolyLineElement* Edge(char kind, int r, int c)
    {
        if (TPolyLineElement* line = Find({kind, r, c}))
            return line;
        auto* line = kernel::NewElement<TPolyLineElement>();
        line->AddXY(c * 10.0, r * 10.0);
        line->AddXY(kind == 'h' ? (c + 1) * 10.0 : c * 10.0, kind == 'h' ? r * 10.0 : (r + 1) * 10.0);
        line->RecalculateRect();
        lines[{kind, r, c}] = line;
        return line;
    }
    void Put(int r, int c, Cell kind)
    {
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        area->AddPolyLine(Edge('h', r, c), true);
        area->AddPolyLine(Edge('v', r, c + 1), true);
        area->AddPolyLine(Edge('h', r + 1, c), false);
        area->AddPolyLine(Edge('v', r, c), false);
        area->RecalculateRect();
        TGeometryElement* unit =
            kind == Group ? kernel::NewElement<Tgis_PorostniSkupina>() : kernel::NewElement<TGeometryElement>();
        unit->SetGeometry(area);
        layer->AddElement(unit);
    }

    kernel::ElementPtr<TOwnerEntity> layer = kernel::MakeElement<TOwnerEntity>();
    std::map<Key, TPolyLineElement*> lines;
};

/// The islands of a run, kept for the test.
struct Islands
{
    explicit Islands(TElement* input, const std::string& className = "Tgis_PorostniSkupina")
    {
        tool->SetRefAreaClassName(className);
        tool->SetInput(input);
        tool->DoIt();
        output.reset(tool->GetOutput());
    }
    std::vector<TAreaElement*> Areas() const
    {
        std::vector<TAreaElement*> areas;
        auto* list = dynamic_cast<TEntity*>(output.get());
        for (int i = 0; list && i < list->ElementsCount(); ++i)
            if (auto* area = dynamic_cast<TAreaElement*>(list->Get(i)))
                areas.push_back(area);
        return areas;
    }
    std::vector<double> SortedSizes() const
    {
        std::vector<double> sizes;
        for (TAreaElement* area : Areas())
            sizes.push_back(std::abs(area->GetArea()));
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }

    testsupport::ScopedRecordingMainTool main;
    kernel::ElementPtr<TCreateIslandAreas> tool = kernel::MakeElement<TCreateIslandAreas>();
    kernel::ElementPtr<TElement> output;
};

} // namespace

TEST(TCreateIslandAreas, TwoGroupsSharingABorderGiveOneIslandWithoutTheSharedLine)
{
    CellLayer layer(Plan{{Group, Group}});
    TPolyLineElement* shared = layer.LeftEdge(0, 1);
    Islands islands(layer.Layer());
    const auto areas = islands.Areas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->GetName(), "1");
    EXPECT_DOUBLE_EQ(std::abs(areas[0]->GetArea()), 200.0);
    auto* island = dynamic_cast<TPolyLineAreaElement*>(areas[0]);
    ASSERT_NE(island, nullptr);
    EXPECT_FALSE(island->HasLine(shared, true) || island->HasLine(shared, false));
    // The dropped line stays with the groups' areas.
    EXPECT_EQ(shared->GetOwnersCount(), 2);
    // The work list of lines does not outlive the run.
    EXPECT_EQ(islands.tool->ElementsCount(), 0);
}

TEST(TCreateIslandAreas, AnEnclaveOfAnotherClassKeepsItsBoundaryAndComesBackAsAnIsland)
{
    CellLayer layer(Plan{{Group, Group, Group}, {Group, Other, Group}, {Group, Group, Group}});
    Islands islands(layer.Layer());
    EXPECT_EQ(islands.SortedSizes(), (std::vector<double>{100.0, 800.0}));
    // A lone unit of another class forms no island.
    CellLayer lone(Plan{{Group, Empty, Other}});
    Islands one(lone.Layer());
    EXPECT_EQ(one.SortedSizes(), (std::vector<double>{100.0}));
}

TEST(TCreateIslandAreas, SeparateClustersAreNamedByTheirPositionFromOne)
{
    CellLayer layer(Plan{{Group, Group, Empty, Group}, {Empty, Group, Empty, Group}});
    Islands islands(layer.Layer());
    const auto areas = islands.Areas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0]->GetName(), "1");
    EXPECT_EQ(areas[1]->GetName(), "2");
    EXPECT_EQ(islands.SortedSizes(), (std::vector<double>{200.0, 300.0}));
}

TEST(TCreateIslandAreas, NoElementsOrAnUnknownClassGiveNoOutput)
{
    MapModels_Initialize();
    auto empty = kernel::MakeElement<TOwnerEntity>();
    EXPECT_EQ(Islands(empty.get()).output, nullptr);
    CellLayer layer(Plan{{Group}});
    EXPECT_EQ(Islands(layer.Layer(), "TNoSuchUnit").output, nullptr);
    EXPECT_EQ(Islands(nullptr).output, nullptr);
    // A class that no unit of the layer has keeps no line, so no island.
    EXPECT_TRUE(Islands(layer.Layer(), "Tgis_Katastr").Areas().empty());
}

TEST(TCreateIslandAreas, IsRegisteredAndTakesItsClassThroughTheScriptProperty)
{
    CellLayer layer(Plan{{Group, Group}});
    ASSERT_NE(GetMevraClass("TCreateIslandAreas"), nullptr);
    testsupport::ScopedRecordingMainTool main;
    auto tool = kernel::MakeElement<TCreateIslandAreas>();
    ASSERT_TRUE(SetPropStringByName(tool.get(), "RefAreaClassName", "tgis_porostniskupina"));
    tool->SetInput(layer.Layer());
    tool->DoIt();
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    auto* areas = dynamic_cast<TEntity*>(output.get());
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(areas->ElementsCount(), 1);
}

namespace {

/// A random layer of groups and gaps in which no two groups and no two gaps touch only at a corner and every gap
/// reaches the layer's border, so every island is one simple polygon.
Plan GeneratedPlan(int rows, int columns, unsigned seed)
{
    std::mt19937 random(seed);
    std::bernoulli_distribution group(0.55);
    Plan plan(rows, std::vector<Cell>(columns, Empty));
    for (auto& row : plan)
        for (Cell& cell : row)
            cell = group(random) ? Group : Empty;
    for (bool changed = true; changed;)
    {
        changed = false;
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c)
            {
                const bool a = plan[r][c] == Group, b = plan[r][c + 1] == Group;
                const bool d = plan[r + 1][c] == Group, e = plan[r + 1][c + 1] == Group;
                if ((a && e && !b && !d) || (b && d && !a && !e))
                {
                    plan[r][c] = plan[r][c + 1] = plan[r + 1][c] = plan[r + 1][c + 1] = Group;
                    changed = true;
                }
            }
    }
    // Gaps that do not reach the border would come back as islands of their own.
    std::vector<std::vector<bool>> open(rows, std::vector<bool>(columns, false));
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if ((r == 0 || c == 0 || r == rows - 1 || c == columns - 1) && plan[r][c] == Empty)
                stack.emplace_back(r, c);
    while (!stack.empty())
    {
        const auto [r, c] = stack.back();
        stack.pop_back();
        if (r < 0 || c < 0 || r >= rows || c >= columns || open[r][c] || plan[r][c] != Empty)
            continue;
        open[r][c] = true;
        stack.insert(stack.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (plan[r][c] == Empty && !open[r][c])
                plan[r][c] = Group;
    return plan;
}

} // namespace

TEST(TCreateIslandAreas, GeneratedGroupLayersGiveThePolygonsOfTheirGeosUnion)
{
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        const Plan plan = GeneratedPlan(12, 15, seed);
        CellLayer layer(plan);
        Islands islands(layer.Layer());

        Geos geos;
        std::vector<GEOSGeometry*> squares;
        for (int r = 0; r < static_cast<int>(plan.size()); ++r)
            for (int c = 0; c < static_cast<int>(plan[r].size()); ++c)
                if (plan[r][c] == Group)
                    squares.push_back(geos.Box(c * 10.0, r * 10.0, (c + 1) * 10.0, (r + 1) * 10.0).release());
        auto collection = geos.Own(GEOSGeom_createCollection_r(geos.Handle(), GEOS_GEOMETRYCOLLECTION, squares.data(),
                                                               static_cast<unsigned>(squares.size())));
        auto merged = geos.Own(GEOSUnaryUnion_r(geos.Handle(), collection.get()));
        std::vector<double> expected;
        for (int i = 0; i < GEOSGetNumGeometries_r(geos.Handle(), merged.get()); ++i)
        {
            double size = 0.0;
            GEOSArea_r(geos.Handle(), GEOSGetGeometryN_r(geos.Handle(), merged.get(), i), &size);
            expected.push_back(size);
        }
        std::sort(expected.begin(), expected.end());

        const std::vector<double> sizes = islands.SortedSizes();
        ASSERT_EQ(sizes.size(), expected.size());
        for (std::size_t i = 0; i < sizes.size(); ++i)
            EXPECT_NEAR(sizes[i], expected[i], 1e-6);
    }
}
