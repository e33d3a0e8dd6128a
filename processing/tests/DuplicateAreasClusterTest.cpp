#include "processing/DuplicateRemoval.h"

#include "CheckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace check_fixtures;

// A crowded layer settled by the tool against the same rule asked of every pair without a tree: each object in
// layer order, unless marked already, takes every unmarked other object whose label point it holds (removed when
// KOD agrees, left as unsolvable when not). The objects are hundreds over a small square, so the tree's cells split
// many times; a third are exact copies of an earlier square (some with another KOD), a fifth lie inside one.
TEST(TFreeDuplicateGeometryAreas, ACrowdedLayerLosesWhatEveryPairAskedWithoutATreeWouldLose)
{
    CheckEnvironment environment;
    struct Placed
    {
        double x, y, side;
        std::string kod;
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Placed> placed;
    for (int i = 0; i < 700; ++i)
    {
        const double pick = unit(random);
        if (!placed.empty() && pick < 0.3)
        {
            Placed copy = placed[static_cast<std::size_t>(unit(random) * static_cast<double>(placed.size()))];
            if (unit(random) < 0.3)
                copy.kod = copy.kod == "1" ? "2" : "1";
            placed.push_back(copy);
        }
        else if (!placed.empty() && pick < 0.5)
        {
            const Placed& outer = placed[static_cast<std::size_t>(unit(random) * static_cast<double>(placed.size()))];
            placed.push_back({outer.x + outer.side / 4, outer.y + outer.side / 4, outer.side / 2, "1"});
        }
        else
        {
            // On a half-unit raster, so that edges and label points of neighbours often coincide.
            const double x = std::floor(unit(random) * 120) / 2, y = std::floor(unit(random) * 120) / 2;
            placed.push_back({x, y, 2 + std::floor(unit(random) * 16) / 2, unit(random) < 0.8 ? "1" : "2"});
        }
    }

    auto layer = Layer("Plochy");
    std::vector<TElement*> objects;
    std::vector<TAreaElement*> areas;
    for (const Placed& p : placed)
    {
        TAreaElement* area = Square(p.x, p.y, p.side);
        area->SetAbsRefX(p.x + p.side / 2);
        area->SetAbsRefY(p.y + p.side / 2);
        areas.push_back(area);
        objects.push_back(Object(area, {{"KOD", p.kod}}, layer.get()));
    }

    const std::size_t n = placed.size();
    std::vector<bool> marked(n), removed(n);
    int external = 0, unsolvable = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (marked[i])
            continue;
        for (std::size_t j = 0; j < n; ++j)
        {
            if (j == i || marked[j] ||
                !areas[i]->IsHitByXY(placed[j].x + placed[j].side / 2, placed[j].y + placed[j].side / 2, 0))
                continue;
            marked[j] = true;
            if (placed[j].kod == placed[i].kod)
                removed[j] = true;
            else
                ++unsolvable;
            ++external;
        }
    }
    std::vector<TElement*> survivors;
    for (std::size_t i = 0; i < n; ++i)
        if (!removed[i])
            survivors.push_back(objects[i]);
    ASSERT_GT(external - unsolvable, 100) << "the layer is crowded enough to matter";
    ASSERT_GT(unsolvable, 10);

    auto tool = kernel::MakeElement<TFreeDuplicateGeometryAreas>();
    tool->SetParams("KOD");
    tool->SetInput(layer.get());
    tool->DoIt();
    std::vector<TElement*> left;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        left.push_back(layer->Get(i));
    EXPECT_EQ(left, survivors);
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Plochy Bylo odstraněno 0 interních a " + std::to_string(external) +
                                       " externích překryvů. " + std::to_string(unsolvable) +
                                       " nelze řešit automaticky."});
}
