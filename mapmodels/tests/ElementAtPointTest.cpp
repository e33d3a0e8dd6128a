#include "mapmodels/ElementAtPoint.h"

#include "kernel/TMevraClasses.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/PointSearchTree.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

struct Point
{
    double x, y;
};

/// What the point search tree of the layer answers for each point: the look-up the finder must agree with.
std::vector<TElement*> TreeAnswers(TEntity& layer, const std::vector<Point>& points)
{
    kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(layer, 0, "oracle", true));
    auto finder = MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetNoProgress(true);
    finder->SetInput(tree.get());
    finder->SetTolerance(0);
    std::vector<TElement*> answers;
    for (const Point& p : points)
    {
        finder->SetX(p.x);
        finder->SetY(p.y);
        finder->DoIt();
        answers.push_back(finder->GetOutput());
    }
    return answers;
}

std::string Where(const Point& p)
{
    return std::to_string(p.x) + ", " + std::to_string(p.y);
}

/// Each point asked of a finder of its own (the grid answers unless two objects take it) and all of them asked of
/// one finder in turn (which goes over to the tree at the first shared point): both agree with the tree.
void ExpectTheTreesAnswers(TEntity& layer, const std::vector<Point>& points)
{
    const std::vector<TElement*> expected = TreeAnswers(layer, points);
    mapmodels::ElementAtPoint sequential(layer, "sequential");
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        mapmodels::ElementAtPoint alone(layer, "alone");
        EXPECT_EQ(alone.At(points[k].x, points[k].y), expected[k]) << "alone at " << Where(points[k]);
        EXPECT_EQ(sequential.At(points[k].x, points[k].y), expected[k]) << "in turn at " << Where(points[k]);
    }
}

/// The areas built from a wobbly grid of lines, as the reconstruction builds them; the tool keeps them.
struct BuiltGrid
{
    kernel::ElementPtr<TPolyLineString> lines = MakeElement<TPolyLineString>();
    kernel::ElementPtr<TAreasFromClearLines> builder = MakeElement<TAreasFromClearLines>();
    TEntity* areas = nullptr;

    explicit BuiltGrid(int cells)
    {
        MapModels_Initialize();
        for (const auto& points : testsupport::WobblyGridLines(cells))
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (const auto& p : points)
                line->AddXY(p.x, p.y);
            line->RecalculateRect();
            lines->AddAndUpdateRect(line);
        }
        builder->SetNoProgress(true);
        builder->SetInput(lines.get());
        builder->DoIt();
        areas = dynamic_cast<TEntity*>(builder->GetOutput());
        builder->AddElement(areas);
    }
};

TAreaElement* Polygon(const std::vector<Point>& corners)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (const Point& p : corners)
        area->AddXY(p.x, p.y);
    area->RecalculateRect();
    return area;
}

TAreaElement* Square(double x, double y, double side)
{
    return Polygon({{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}});
}

} // namespace

TEST(ElementAtPoint, AnswersAsThePointSearchTreeOnBuiltAreas)
{
    testsupport::ScopedRecordingMainTool mainTool;
    BuiltGrid grid(7);
    ASSERT_NE(grid.areas, nullptr);
    ASSERT_EQ(grid.areas->ElementsCount(), 49);
    // Every vertex of every area (shared by two to four areas), the midpoints of their edges, the cells' centres,
    // random points over the grid and beyond it, and points on its outer border.
    std::vector<Point> points;
    for (int i = 0; i < grid.lines->ElementsCount(); ++i)
    {
        const auto* line = static_cast<const TPolyLineElement*>(grid.lines->Get(i));
        for (int k = 0; k < line->GetCoordsCount(); ++k)
        {
            points.push_back({line->GetX(k), line->GetY(k)});
            if (k > 0)
                points.push_back({(line->GetX(k) + line->GetX(k - 1)) / 2, (line->GetY(k) + line->GetY(k - 1)) / 2});
        }
    }
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            points.push_back({i * 10 + 5.0, j * 10 + 5.0});
    std::mt19937 random(3);
    std::uniform_real_distribution<double> over(-15, 85);
    for (int k = 0; k < 400; ++k)
        points.push_back({over(random), over(random)});
    for (double t : {0.0, 17.5, 70.0})
        for (const Point& p : std::vector<Point>{{t, 0}, {0, t}, {t, 70}, {70, t}})
            points.push_back(p);
    ExpectTheTreesAnswers(*grid.areas, points);
}

TEST(ElementAtPoint, SharedPointsGoToTheTreeAndUniqueOnesDoNot)
{
    testsupport::ScopedRecordingMainTool mainTool;
    BuiltGrid grid(5);
    mapmodels::ElementAtPoint finder(*grid.areas, "LEVEL QT");
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            ASSERT_NE(finder.At(i * 10 + 5.0, j * 10 + 5.0), nullptr);
    // A grid corner lies on the border of four areas, which none of them takes.
    EXPECT_EQ(finder.At(20, 20), nullptr);
    EXPECT_EQ(finder.At(-1, -1), nullptr);
    EXPECT_EQ(finder.At(std::nan(""), 5), nullptr);
    EXPECT_FALSE(finder.UsesTree());

    // Two objects with one square: which of them a point inside gets is the tree's order, so the tree is built.
    auto layer = MakeElement<TAreaString>();
    TAreaElement* alone = Square(0, 0, 10);
    layer->AddElement(alone);
    layer->AddElement(Square(20, 0, 10));
    layer->AddElement(Square(20, 0, 10));
    const std::vector<TElement*> expected = TreeAnswers(*layer, {{25, 5}, {5, 5}});
    mapmodels::ElementAtPoint twice(*layer, "LEVEL QT");
    EXPECT_EQ(twice.At(5, 5), alone);
    EXPECT_FALSE(twice.UsesTree());
    EXPECT_EQ(twice.At(25, 5), expected[0]);
    EXPECT_TRUE(twice.UsesTree());
    EXPECT_EQ(twice.At(5, 5), expected[1]);
}

TEST(ElementAtPoint, OverlappingWideAndFlatObjectsAnswerAsTheTree)
{
    testsupport::ScopedRecordingMainTool mainTool;
    // Squares that nest, repeat, touch and overlap, one over the whole layer, a thin sliver, a triangle whose
    // extent holds points it does not, and a degenerate square of no size.
    auto layer = MakeElement<TAreaString>();
    layer->AddElement(Square(0, 0, 100));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            layer->AddElement(Square(i * 15 + 2, j * 15 + 2, 10));
    layer->AddElement(Square(20, 20, 40));
    layer->AddElement(Square(17, 17, 10));
    layer->AddElement(Square(17, 17, 10));
    layer->AddElement(Polygon({{30, 30}, {30, 30.001}, {90, 30.001}, {90, 30}}));
    layer->AddElement(Polygon({{40, 60}, {80, 60}, {40, 95}}));
    layer->AddElement(Square(50, 50, 0));
    std::vector<Point> points;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> over(-5, 105);
    for (int k = 0; k < 600; ++k)
        points.push_back({over(random), over(random)});
    for (int i = 0; i <= 100; i += 5)
        for (int j = 0; j <= 100; j += 5)
            points.push_back({double(i), double(j)});
    points.push_back({30.0005, 60});
    points.push_back({50, 50});
    ExpectTheTreesAnswers(*layer, points);

    // A row of squares: a flat extent, cut along its length only.
    auto flat = MakeElement<TAreaString>();
    for (int i = 0; i < 20; ++i)
        flat->AddElement(Square(i * 10, 0, 10));
    ExpectTheTreesAnswers(*flat, {{5, 5}, {10, 5}, {199, 9}, {200, 10}, {15, 11}, {-0.0, 0}});
}

TEST(ElementAtPoint, AfterTheLayerChangedOnlyTheTreeAnswers)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto layer = MakeElement<TAreaString>();
    TAreaElement* left = Square(0, 0, 10);
    TAreaElement* right = Square(20, 0, 10);
    layer->AddElement(left);
    layer->AddElement(right);
    mapmodels::ElementAtPoint finder(*layer, "LEVEL QT");
    EXPECT_EQ(finder.At(5, 5), left);
    // A handler frees an object the grid has read: the grid is never read again.
    layer->FreeElement(left);
    EXPECT_EQ(finder.At(5, 5), nullptr);
    EXPECT_EQ(finder.At(25, 5), right);
    EXPECT_TRUE(finder.UsesTree());
}

TEST(ElementAtPoint, EmptyAndFarFlungLayersAreAnswered)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto empty = MakeElement<TAreaString>();
    mapmodels::ElementAtPoint none(*empty, "empty");
    EXPECT_EQ(none.At(0, 0), nullptr);
    EXPECT_FALSE(none.UsesTree());

    // Small squares far apart, so that one cell takes most of the layer, and an object beyond the extent a valid
    // one may have, which nothing files.
    auto layer = MakeElement<TAreaString>();
    layer->AddElement(Square(2, 3, 1));
    layer->AddElement(Square(4e8, 4e8, 1));
    layer->AddElement(Square(0, 0, 10));
    layer->AddElement(Square(0.5, 0.5, 1));
    layer->AddElement(Polygon({{-1e31, 0}, {1e31, 0}, {1e31, 10}, {-1e31, 10}}));
    ExpectTheTreesAnswers(*layer, {{5, 5}, {2.5, 3.5}, {4e8 + 0.5, 4e8 + 0.5}, {1, 1}, {1e30, 5}, {0, 0}});
}
