// The area filter finds its candidate filter areas through an index of their extents: whatever the layout of the
// filter areas (clustered, stacked, on one line, one spanning them all), it must select the objects, in the layer's
// order, that testing each object against every filter area on its own selects.
#include "mapmodels/TSpatialAnalysisTool.h"
#include "processing/RectangleGrid.h"
#include "processing/SpatialFilters.h"
#include "processing/tests/CheckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace check_fixtures;

namespace {

bool ExtentsMeet(const TRectEntity& a, const TRectEntity& b)
{
    return a.GetMaxX() >= b.GetMinX() && a.GetMinX() <= b.GetMaxX() && a.GetMaxY() >= b.GetMinY() &&
           a.GetMinY() <= b.GetMaxY();
}

/// The objects of the layer, in its order, that meet a filter area tested one by one (not strictly inside).
std::vector<TElement*> MeetingOneByOne(TEntity& layer, TEntity& filters)
{
    auto analysis = kernel::MakeElement<TSpatialAnalysisTool>();
    std::vector<TElement*> meeting;
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        auto* object = static_cast<TGeometryElement*>(layer.Get(i));
        TGeometry* geometry = object->GetGeometry();
        for (int k = 0; k < filters.ElementsCount(); ++k)
        {
            auto* filter = static_cast<TAreaElement*>(static_cast<TGeometryElement*>(filters.Get(k))->GetGeometry());
            if (!ExtentsMeet(*filter, *geometry))
                continue;
            bool meets = false;
            if (geometry->Is<TAreaElement>())
                meets = analysis->AreasIntersect(filter, static_cast<TAreaElement*>(geometry));
            else if (geometry->Is<TPolyLineElement>())
                meets = analysis->LineAreaIntersect(static_cast<TPolyLineElement*>(geometry), filter);
            else
                meets = filter->IsHitByXY(geometry->GetRefX(), geometry->GetRefY(), 0);
            if (meets)
            {
                meeting.push_back(object);
                break;
            }
        }
    }
    return meeting;
}

std::vector<TElement*> Selected(TEntity& layer, TEntity& filters)
{
    auto tool = kernel::MakeElement<TSelectGeometryElementsByAreas>();
    tool->SetInput(&layer);
    tool->SetAreas(&filters);
    tool->DoIt();
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    std::vector<TElement*> selected;
    if (auto* list = dynamic_cast<TEntity*>(output.get()))
        for (int i = 0; i < list->ElementsCount(); ++i)
            selected.push_back(list->Get(i));
    return selected;
}

} // namespace

TEST(AreaFilterLookUp, SelectsWhatTestingEachObjectAgainstEveryAreaSelects)
{
    CheckEnvironment environment;
    struct Layout
    {
        const char* name;
        int areas; ///< negative: as many, each square with a hole of half its side in the middle
        /// The lower left corner and side of filter area k of n.
        void (*place)(int k, int n, std::mt19937& random, double& x, double& y, double& side);
    };
    const Layout layouts[] = {
        {"spread over the map", 150,
         [](int, int, std::mt19937& random, double& x, double& y, double& side) {
             x = std::uniform_real_distribution<double>(0, 1000)(random);
             y = std::uniform_real_distribution<double>(0, 1000)(random);
             side = std::uniform_real_distribution<double>(5, 60)(random);
         }},
        {"spread, with a hole in each square", -150,
         [](int, int, std::mt19937& random, double& x, double& y, double& side) {
             x = std::uniform_real_distribution<double>(0, 1000)(random);
             y = std::uniform_real_distribution<double>(0, 1000)(random);
             side = std::uniform_real_distribution<double>(30, 90)(random);
         }},
        {"in two clusters", 150,
         [](int k, int, std::mt19937& random, double& x, double& y, double& side) {
             const double centre = k % 2 ? 100 : 800;
             x = centre + std::uniform_real_distribution<double>(0, 40)(random);
             y = centre + std::uniform_real_distribution<double>(0, 40)(random);
             side = std::uniform_real_distribution<double>(1, 10)(random);
         }},
        {"stacked on one square", 80,
         [](int, int, std::mt19937&, double& x, double& y, double& side) {
             x = 400;
             y = 400;
             side = 100;
         }},
        {"on one vertical line, touching", 60,
         [](int k, int, std::mt19937&, double& x, double& y, double& side) {
             x = 500;
             y = k * 10.0;
             side = 10;
         }},
        {"one spanning them all among many", 120,
         [](int k, int, std::mt19937& random, double& x, double& y, double& side) {
             x = k == 0 ? -10 : std::uniform_real_distribution<double>(0, 1000)(random);
             y = k == 0 ? -10 : std::uniform_real_distribution<double>(0, 1000)(random);
             side = k == 0 ? 1020 : 20;
         }},
        {"all spanning the map", 40,
         [](int k, int, std::mt19937&, double& x, double& y, double& side) {
             x = -10 - k;
             y = -10 - k;
             side = 1020 + 2 * k;
         }},
    };
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        std::mt19937 random(144);
        auto filters = Layer("Filtr");
        const int count = std::abs(layout.areas);
        for (int k = 0; k < count; ++k)
        {
            double x = 0, y = 0, side = 0;
            layout.place(k, count, random, x, y, side);
            // Every fourth filter a triangle, whose extent reaches where the area does not.
            if (k % 4 == 3)
            {
                Object(Area({{x, y}, {x + side, y}, {x, y + side}}), {}, filters.get());
                continue;
            }
            TAreaElement* square = Square(x, y, side);
            if (layout.areas < 0)
                square->AddHole(Square(x + side / 4, y + side / 4, side / 2));
            Object(square, {}, filters.get());
        }
        auto layer = Layer("Vrstva");
        std::uniform_real_distribution<double> at(-20, 1020), size(0, 30);
        for (int i = 0; i < 900; ++i)
        {
            // A tenth of the objects on whole tens: on the filters' borders and corners in the regular layouts.
            double x = at(random), y = at(random);
            if (i % 10 == 0)
            {
                x = std::round(x / 10) * 10;
                y = std::round(y / 10) * 10;
            }
            const double d = i % 10 == 0 ? 10 : size(random);
            TGeometry* geometry = nullptr;
            switch (i % 3)
            {
            case 0:
                geometry = Point(x, y);
                break;
            case 1:
                geometry = Line({{x, y}, {x + d, y + d / 3}, {x + d / 2, y + d}});
                break;
            default:
                geometry = Area({{x, y}, {x + d, y}, {x + d, y + d}, {x, y + d}});
                break;
            }
            Object(geometry, {}, layer.get());
        }
        const std::vector<TElement*> expected = MeetingOneByOne(*layer, *filters);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Selected(*layer, *filters), expected);
    }
}

// The filter pumps messages between look-ups, and a filter area may be freed meanwhile: the grid then skips it
// instead of handing out its address.
TEST(AreaFilterLookUp, TheGridSkipsAnElementFreedAfterItWasFiled)
{
    auto kept = kernel::MakeElement<TRectEntity>();
    TElement* freed = kernel::NewElement<TRectEntity>();
    processing::RectangleGrid grid;
    ASSERT_TRUE(grid.Build({{0, 0, 10, 10, kept.get()}, {5, 5, 15, 15, freed}}));
    kernel::Free(freed);
    // An element listed in several cells of the window is visited once per cell.
    std::set<TElement*> visited;
    grid.ForEachOver(0, 0, 20, 20, [&](TElement* element) {
        visited.insert(element);
        return true;
    });
    EXPECT_EQ(visited, std::set<TElement*>{kept.get()});
}
