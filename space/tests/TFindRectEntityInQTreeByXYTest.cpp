/*
 * Searches a quadtree for the element under a point, with a tolerance that also reaches elements
 * whose extent has no height or no size. Three overlapping elements are inserted in a fixed order,
 * and a single finder is then run over a table of points.
 */
#include "space/TQTreeTools.h"

#include "space/SpacePackage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

namespace {

TPolyLineElement* NewLine(std::initializer_list<std::pair<double, double>> points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (auto [x, y] : points)
        line->AddXY(x, y);
    // Computed once after the last vertex, since the tree files a line by its extent.
    line->RecalculateRect();
    return line;
}

} // namespace

TEST(TFindRectEntityInQTreeByXY, HitsJustOutsideAnExtentWithinTheTolerance)
{
    Space_Initialize();
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    // A flat line has an extent of no height; a point has one of no size at all.
    TPolyLineElement* flat = NewLine({{0, 0}, {10, 0}});
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(20);
    point->SetMinY(20);
    // This diagonal also passes within 0.5 of (−0.7, 0) and of (20.3, 19.7), yet those rows expect
    // the elements inserted before it.
    TPolyLineElement* covering = NewLine({{-5, -5}, {25, 25}});
    tree->SetNextRectEntity(flat);
    tree->SetNextRectEntity(point);
    tree->SetNextRectEntity(covering);

    struct Row
    {
        const char* name;
        double x, y, tolerance;
        TElement* found;
    };
    const Row rows[] = {
        {"above_the_flat_line", 5, 0.5, 1, flat},     {"before_its_first_vertex", -0.7, 0, 1, flat},
        {"too_far_above", 5, 1.5, 1, nullptr},        {"beside_the_point", 20.3, 19.7, 0.5, point},
        {"on_the_later_line", 12, 12, 0.1, covering}, {"negative_tolerance", 20.3, 19.7, -0.5, point},
        {"outside_the_tree", 500, 500, 1, nullptr},
    };
    auto find = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    find->SetInput(tree.get());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        find->SetX(row.x);
        find->SetY(row.y);
        find->SetTolerance(row.tolerance);
        // Each run must overwrite the last output, or the rows expecting null would still see an
        // earlier hit. A negative tolerance counts by its size.
        find->DoIt();
        EXPECT_EQ(find->GetOutput(), row.found);
    }
}
