#include "space/TQTree.h"

#include "graphics/TRectangle.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TSortElements.h"
#include "platform/Exception.h"
#include "space/SpacePackage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TQTreeTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

/// A layer owning rectangle entities, so the tree only shares them.
struct Layer
{
    kernel::ElementPtr<TEntity> owner = kernel::MakeElement<TEntity>();

    TRectEntity* Box(double x1, double y1, double x2, double y2)
    {
        auto* e = kernel::NewElement<TRectEntity>();
        e->SetByDoubleRect(TDoubleRect{x1, y1, x2, y2});
        owner->AddElement(e);
        return e;
    }
};

kernel::ElementPtr<TRectEntityQTree> Tree(double x, double y, int side, int maxLeaf = 0)
{
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetQXMin(x);
    tree->SetQYMin(y);
    tree->SetQWidth(side);
    tree->SetMaxLeafCount(maxLeaf);
    return tree;
}

std::vector<TElement*> Walk(TQTree* tree, double x1, double y1, double x2, double y2, double tol = 0)
{
    std::vector<TElement*> out;
    TQTreeWalker walker;
    for (TElement* e = walker.GetFirstElementForRectangle(tree, x1, y1, x2, y2, tol); e; e = walker.GetNextElement())
        out.push_back(e);
    return out;
}

std::vector<TElement*> Visit(TQTree* tree, double x1, double y1, double x2, double y2)
{
    std::vector<TElement*> out;
    tree->ForEachOverRectangle(x1, y1, x2, y2, [&](TElement* e) {
        out.push_back(e);
        return true;
    });
    return out;
}

} // namespace

TEST(TQTree, CellPredicatesFollowTheirEdgeRules)
{
    auto tree = Tree(0, 0, 8);
    EXPECT_DOUBLE_EQ(tree->GetMaxX(), 8);
    EXPECT_TRUE(tree->IsOverRectangle(8, 8, 9, 9));
    EXPECT_FALSE(tree->IsOverRectangle(8.1, 0, 9, 1));
    EXPECT_TRUE(tree->RectangleIsIn(0, 0, 8, 8));
    EXPECT_FALSE(tree->RectangleIsIn(-0.1, 0, 8, 8));
    EXPECT_FALSE(tree->XYIsIn(0, 4));
    EXPECT_FALSE(tree->XYIsIn(4, 0));
    EXPECT_TRUE(tree->XYIsIn(8, 8));
    EXPECT_TRUE(tree->IsIn(0, 0, 8));
    EXPECT_FALSE(tree->IsIn(0, 0, 16));
    EXPECT_TRUE(tree->IsOver(8, 8, 2));
    EXPECT_FALSE(tree->IsOver(9, 0, 2));
    EXPECT_TRUE(tree->GetIsLeaf());
    EXPECT_EQ(tree->GetLeavesCount(), 1);
}

TEST(TQTree, SplitsAfterTheThresholdIntoFourOrderedSubCells)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64);
    for (int i = 0; i < 64; ++i)
        tree->Add(layer.Box(1, 1, 2, 2));
    EXPECT_TRUE(tree->GetIsLeaf());
    tree->Add(layer.Box(40, 40, 41, 41));
    ASSERT_FALSE(tree->GetIsLeaf());
    EXPECT_EQ(tree->ElementsCount(), 4);
    const double corners[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
    for (int i = 0; i < 4; ++i)
    {
        auto* sub = tree->SubCell(i);
        ASSERT_EQ(sub, tree->Get(i));
        EXPECT_EQ(sub->GetQXMin(), corners[i][0]);
        EXPECT_EQ(sub->GetQYMin(), corners[i][1]);
        EXPECT_EQ(sub->GetQWidth(), 32);
        EXPECT_EQ(sub->GetLevel(), 1);
        EXPECT_TRUE(sub->Is<TRectEntityQTree>());
    }
    EXPECT_EQ(tree->SubCell(0)->ElementsCount(), 64);
    EXPECT_EQ(tree->SubCell(3)->ElementsCount(), 1);
    EXPECT_EQ(tree->GetElements_Count(), 65);
    EXPECT_EQ(tree->GetLeavesCount(), 4);
    // The leaves own their elements besides the layer.
    EXPECT_TRUE(layer.owner->Get(0)->IsMyOwner(tree->SubCell(0)));
}

TEST(TQTree, LeafOfSideOneNeverSplitsAndSubCellsInheritTheLimit)
{
    Space_Initialize();
    Layer layer;
    auto unit = Tree(0, 0, 1);
    for (int i = 0; i < 100; ++i)
        unit->Add(layer.Box(0.2, 0.2, 0.3, 0.3));
    EXPECT_TRUE(unit->GetIsLeaf());
    EXPECT_EQ(unit->GetElements_Count(), 100);

    auto tree = Tree(0, 0, 64, 10);
    for (int i = 0; i < 11; ++i)
        tree->Add(layer.Box(1 + i, 1, 1.5 + i, 1.5));
    ASSERT_FALSE(tree->GetIsLeaf());
    for (int i = 0; i < 10; ++i)
        tree->Add(layer.Box(1, 1, 1.5, 1.5));
    EXPECT_FALSE(tree->SubCell(0)->GetIsLeaf());
    EXPECT_EQ(tree->SubCell(0)->GetMaxLeafCount(), 10);
}

TEST(TQTree, SmallElementIsReturnedOncePerLeafAndALargeOneOnceFromItsCell)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64, 2);
    TRectEntity* whole = layer.Box(0, 0, 64, 64);
    TRectEntity* straddling = layer.Box(30, 10, 34, 12);
    tree->Add(whole);
    tree->Add(straddling);
    tree->Add(layer.Box(1, 1, 2, 2));
    tree->Add(layer.Box(40, 40, 41, 41));
    ASSERT_EQ(tree->GetLeavesCount(), 4);
    // The whole-root element is wider than a sub-cell: the root keeps it, after its sub-cells, and it counts once.
    // The small one over the border of LL and LR lies in both and counts twice.
    ASSERT_EQ(tree->ElementsCount(), 5);
    EXPECT_EQ(tree->Get(4), whole);
    EXPECT_EQ(tree->GetElements_Count(), 5);
    EXPECT_TRUE(whole->IsMyOwner(tree.get()));
    EXPECT_FALSE(whole->IsMyOwner(tree->SubCell(0)));
    // A query touching the shared border meets the small element in both leaves, the large one once, last.
    std::vector<TElement*> hits = Walk(tree.get(), 31, 10, 33, 11);
    EXPECT_EQ(hits, (std::vector<TElement*>{straddling, straddling, whole}));
    EXPECT_EQ(Visit(tree.get(), 31, 10, 33, 11), hits);
    // A tolerance grows the query rectangle.
    EXPECT_EQ(Walk(tree.get(), 3, 3, 3, 3), std::vector<TElement*>{whole});
    EXPECT_EQ(Walk(tree.get(), 3, 3, 3, 3, 1.0).size(), 2u);
    EXPECT_TRUE(Walk(tree.get(), 100, 100, 101, 101).empty());
    EXPECT_TRUE(tree->HasElementOverRectangle(40.5, 40.5, 40.6, 40.6));
    EXPECT_TRUE(tree->HasElementOverRectangle(50, 50, 51, 51)) << "the big element covers every leaf";
    EXPECT_FALSE(tree->HasElementOverRectangle(100, 100, 101, 101));
    // Without the big element: a leaf overlaps the rectangle, but no element in it does.
    kernel::Free(whole);
    EXPECT_TRUE(tree->HasLeafOverRectangle(50, 50, 51, 51));
    EXPECT_FALSE(tree->HasElementOverRectangle(50, 50, 51, 51));
    EXPECT_FALSE(tree->HasElementOverRectangle(41.5, 41.5, 42, 42));
    EXPECT_TRUE(tree->HasElementOverRectangle(40.5, 40.5, 40.6, 40.6));
}

TEST(TQTree, WalkerAndVisitorAgreeOnRandomData)
{
    Space_Initialize();
    Layer layer;
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetMaxLeafCount(8);
    unsigned seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) % 10000 / 10.0; };
    std::vector<TRectEntity*> all;
    for (int i = 0; i < 2000; ++i)
    {
        const double x = next(), y = next();
        all.push_back(layer.Box(x, y, x + next() / 50, y + next() / 50));
        tree->SetNextRectEntity(all.back());
    }
    for (int q = 0; q < 50; ++q)
    {
        const double x = next(), y = next();
        std::vector<TElement*> walked = Walk(tree.get(), x, y, x + 30, y + 30);
        EXPECT_EQ(Visit(tree.get(), x, y, x + 30, y + 30), walked);
        std::set<TElement*> unique(walked.begin(), walked.end()), expected;
        for (TRectEntity* e : all)
            if (e->IsOverRegion(x, y, x + 30, y + 30))
                expected.insert(e);
        EXPECT_EQ(unique, expected);
    }
    // visit answering false stops the search there, in the middle of a leaf or between leaves alike: what was
    // visited is the start of the whole answer.
    const std::vector<TElement*> whole = Visit(tree.get(), 100, 100, 700, 700);
    ASSERT_GT(whole.size(), 500u);
    for (const std::size_t stop : {std::size_t{1}, std::size_t{2}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                   whole.size() / 3, whole.size() - 1, whole.size()})
    {
        std::vector<TElement*> seen;
        tree->ForEachOverRectangle(100, 100, 700, 700, [&](TElement* e) {
            seen.push_back(e);
            return seen.size() < stop;
        });
        EXPECT_EQ(seen, std::vector<TElement*>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(stop)));
    }
}

namespace {

/// How many cells of a tree hold the element (its owners that are cells).
int CellsHolding(const TElement* element)
{
    int cells = 0;
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (const TEntity* owner = element->GetOwnerEntity(i); owner && owner->Is<TQTree>())
            ++cells;
    return cells;
}

/// Takes the element out of every cell that holds it, as before it is moved and filed again.
void TakeOut(TElement* element)
{
    while (TEntity* cell = element->FindOwnerClass(TQTree::StaticClass()))
        cell->RemoveElement(element);
}

std::set<TElement*> Once(const std::vector<TElement*>& hits)
{
    return {hits.begin(), hits.end()};
}

/// A box of a layout: `i` counts the boxes made so far.
using BoxMaker = std::function<TDoubleRect(std::mt19937& random, int i)>;

TDoubleRect Uniform(std::mt19937& random, double square, double maxSide)
{
    std::uniform_real_distribution<double> position(0, square), side(0, maxSide);
    const double x = position(random), y = position(random);
    return {x, y, x + side(random), y + side(random)};
}

} // namespace

TEST(TQTree, ClusteredStackedAndLongBoxesAnswerAsABruteForceScan)
{
    Space_Initialize();
    // Layouts a tree cannot spread over its leaves: dense clusters, stacks of equal boxes (on a cell corner too)
    // and long thin boxes (the extents of roads and rivers), each among uniform boxes over a 4096 square.
    struct Case
    {
        const char* name;
        BoxMaker box;
    };
    const Case cases[] = {
        {"clustered",
         [](std::mt19937& random, int i) {
             if (i % 2)
                 return Uniform(random, 4000, 20);
             std::normal_distribution<double> around(0, 30);
             std::uniform_real_distribution<double> side(0, 20);
             const double x = 600 + (i % 5) * 700 + around(random), y = 900 + (i % 3) * 1000 + around(random);
             return TDoubleRect{x, y, x + side(random), y + side(random)};
         }},
        {"stacked",
         [](std::mt19937& random, int i) {
             return i % 5 < 3 ? TDoubleRect{100.3, 100.3, 101.2, 101.7} : Uniform(random, 4000, 20);
         }},
        {"stacked points on a cell corner",
         [](std::mt19937& random, int i) {
             return i % 3 == 0 ? TDoubleRect{1024, 1024, 1024, 1024} : Uniform(random, 4000, 20);
         }},
        {"long",
         [](std::mt19937& random, int i) {
             if (i % 10)
                 return Uniform(random, 4000, 20);
             std::uniform_real_distribution<double> position(0, 4000), length(500, 3000), width(0, 3);
             const double x = position(random), y = position(random), l = length(random), w = width(random);
             return i % 20 ? TDoubleRect{x, y, x + l, y + w} : TDoubleRect{x, y, x + w, y + l};
         }},
    };
    constexpr int kBoxes = 1200;
    for (const Case& c : cases)
        for (const bool bulk : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (bulk ? ", built at once" : ", built one by one"));
            Layer layer;
            std::mt19937 random(99);
            std::vector<TElement*> live;
            for (int i = 0; i < kBoxes; ++i)
            {
                const TDoubleRect r = c.box(random, i);
                live.push_back(layer.Box(r.MinX, r.MinY, r.MaxX, r.MaxY));
            }
            auto tree = kernel::MakeElement<TRectEntityQTree>();
            tree->SetMaxLeafCount(8);
            if (bulk)
                tree->ExtendAll(live);
            else
                for (TElement* e : live)
                    tree->SetNextRectEntity(e);
            const auto check = [&](const char* phase) {
                SCOPED_TRACE(phase);
                int slots = 0;
                for (TElement* e : live)
                {
                    const int cells = CellsHolding(e);
                    ASSERT_GE(cells, 1);
                    ASSERT_LE(cells, 4) << "an element lies in at most two cells a side";
                    slots += cells;
                }
                EXPECT_EQ(tree->GetElements_Count(), slots);
                std::uniform_real_distribution<double> position(-50, 4100), side(0, 400);
                for (int q = 0; q < 120; ++q)
                {
                    // Every fourth window is a point of the stack or the cell corner.
                    const double x = q % 4 ? position(random) : (q % 8 ? 100.5 : 1024);
                    const double y = q % 4 ? position(random) : (q % 8 ? 101 : 1024);
                    const double w = q % 4 ? side(random) : 0, h = q % 4 ? side(random) : 0;
                    std::set<TElement*> expected;
                    for (TElement* e : live)
                        if (static_cast<TRectEntity*>(e)->IsOverRegion(x, y, x + w, y + h))
                            expected.insert(e);
                    const std::vector<TElement*> walked = Walk(tree.get(), x, y, x + w, y + h);
                    ASSERT_EQ(Visit(tree.get(), x, y, x + w, y + h), walked) << x << ", " << y;
                    ASSERT_EQ(Once(walked), expected) << x << ", " << y;
                    ASSERT_EQ(tree->HasElementOverRectangle(x, y, x + w, y + h), !expected.empty());
                }
            };
            check("built");
            // Every seventh box moves: out of the tree, shifted, filed again.
            std::uniform_real_distribution<double> shift(-300, 300);
            for (std::size_t i = 0; i < live.size(); i += 7)
            {
                auto* e = static_cast<TRectEntity*>(live[i]);
                TakeOut(e);
                ASSERT_EQ(CellsHolding(e), 0);
                e->Move(shift(random), shift(random));
                tree->SetNextRectEntity(e);
            }
            check("after moving");
            // Every fifth box dies, leaving the layer and the tree's cells.
            std::vector<TElement*> survivors;
            for (std::size_t i = 0; i < live.size(); ++i)
                if (i % 5 == 1)
                    kernel::Free(live[i]);
                else
                    survivors.push_back(live[i]);
            live = survivors;
            check("after freeing");
            // Emptying frees nothing the layer holds, and leaves the cells.
            const int leaves = tree->GetLeavesCount();
            tree->Empty();
            EXPECT_EQ(tree->GetElements_Count(), 0);
            EXPECT_EQ(tree->GetLeavesCount(), leaves);
            for (TElement* e : live)
                EXPECT_EQ(CellsHolding(e), 0);
        }
}

TEST(TQTree, LongLinesLieInFewCellsAndAreFoundWhereTheirSegmentsAre)
{
    Space_Initialize();
    // Roads across the map, zigzagging: a cell takes a line only where one of its segments is (the refined test),
    // so a window meets every line with a segment over it, and only lines whose extent is over it.
    Layer layer;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> position(0, 4000), step(-60, 60);
    std::vector<TPolyLineElement*> lines;
    std::vector<TElement*> elements;
    for (int i = 0; i < 60; ++i)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        double x = position(random), y = position(random);
        const bool east = i % 2;
        for (int k = 0; k < 80; ++k)
        {
            line->AddXY(x, y);
            x += east ? 40 : step(random);
            y += east ? step(random) : 40;
        }
        line->RecalculateRect();
        layer.owner->AddElement(line);
        lines.push_back(line);
        elements.push_back(line);
    }
    for (int i = 0; i < 800; ++i)
    {
        const TDoubleRect r = Uniform(random, 4000, 20);
        elements.push_back(layer.Box(r.MinX, r.MinY, r.MaxX, r.MaxY));
    }
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetMaxLeafCount(8);
    tree->ExtendAll(elements);
    for (TPolyLineElement* line : lines)
        ASSERT_LE(CellsHolding(line), 4);
    std::uniform_real_distribution<double> side(0, 300);
    for (int q = 0; q < 200; ++q)
    {
        const double x = position(random), y = position(random), x2 = x + side(random), y2 = y + side(random);
        const std::set<TElement*> hits = Once(Walk(tree.get(), x, y, x2, y2));
        for (TPolyLineElement* line : lines)
        {
            const bool extentOver = line->IsOverRegion(x, y, x2, y2);
            const bool segmentOver = line->IsOverRegionEx(x, y, x2, y2);
            const bool hit = hits.count(line) > 0;
            EXPECT_TRUE(!segmentOver || hit) << "a line with a segment over the window is found";
            EXPECT_TRUE(!hit || extentOver) << "a line found lies over the window";
        }
    }
}

TEST(TQTree, RootGrowsInEveryDirectionKeepingItsCells)
{
    Space_Initialize();
    struct Case
    {
        double x1, y1, x2, y2;
    };
    const Case cases[] = {{100, 10, 101, 11},  {-100, 10, -99, 11},      {10, 100, 11, 101},
                          {10, -100, 11, -99}, {-500, -500, -499, -499}, {500, 500, 501, 501}};
    for (const Case& c : cases)
    {
        Layer layer;
        auto tree = kernel::MakeElement<TRectEntityQTree>();
        tree->SetMaxLeafCount(2);
        TRectEntity* a = layer.Box(1, 1, 2, 2);
        TRectEntity* b = layer.Box(30, 30, 31, 31);
        TRectEntity* d = layer.Box(60, 60, 61, 61);
        for (TRectEntity* e : {a, b, d})
            tree->SetNextRectEntity(e);
        ASSERT_FALSE(tree->GetIsLeaf());
        const int oldSide = tree->GetQWidth();
        TRectEntity* far = layer.Box(c.x1, c.y1, c.x2, c.y2);
        tree->SetNextRectEntity(far);
        EXPECT_GT(tree->GetQWidth(), oldSide) << c.x1 << "," << c.y1;
        EXPECT_TRUE(tree->RectangleIsIn(c.x1, c.y1, c.x2, c.y2));
        EXPECT_EQ(tree->GetLevel(), 0);
        for (TRectEntity* e : {a, b, d, far})
        {
            std::vector<TElement*> hits = Visit(tree.get(), e->GetMinX(), e->GetMinY(), e->GetMaxX(), e->GetMaxY());
            EXPECT_NE(std::find(hits.begin(), hits.end(), e), hits.end());
            EXPECT_EQ(Walk(tree.get(), e->GetMinX(), e->GetMinY(), e->GetMaxX(), e->GetMaxY()), hits);
        }
        // Levels still follow depth.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tree->SubCell(i)->GetLevel(), 1);
    }
}

TEST(TQTree, GrowingTheRootKeepsItsLargeElementsWithTheOldSquare)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64, 2);
    TRectEntity* big = layer.Box(3, 3, 60, 60);
    for (TRectEntity* e : {layer.Box(1, 1, 2, 2), layer.Box(40, 40, 41, 41), layer.Box(50, 5, 51, 6), big})
        tree->Add(e);
    ASSERT_EQ(tree->ElementsCount(), 5);
    ASSERT_EQ(tree->Get(4), big);
    tree->SetNextRectEntity(layer.Box(200, 200, 201, 201));
    ASSERT_GT(tree->GetQWidth(), 64);
    // The old sub-trees hang under a cell of the old square, and the element the root kept went with them.
    EXPECT_EQ(tree->ElementsCount(), 4);
    ASSERT_EQ(CellsHolding(big), 1);
    const auto* holder = static_cast<const TQTree*>(big->FindOwnerClass(TQTree::StaticClass()));
    EXPECT_EQ(holder->GetQXMin(), 0);
    EXPECT_EQ(holder->GetQYMin(), 0);
    EXPECT_EQ(holder->GetQWidth(), 64);
    EXPECT_GT(holder->GetLevel(), 0);
    EXPECT_EQ(holder->Get(4), big);
    EXPECT_FALSE(big->IsMyOwner(tree.get()));
    EXPECT_EQ(Walk(tree.get(), 30, 30, 31, 31), std::vector<TElement*>{big});
    EXPECT_EQ(Visit(tree.get(), 30, 30, 31, 31), std::vector<TElement*>{big});
}

TEST(TQTree, EmptyRootLeafTakesTheFirstRectangleAndGrowsAsLeaf)
{
    Space_Initialize();
    Layer layer;
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetNextRectEntity(layer.Box(3.5, 3.5, 4.5, 5));
    EXPECT_GT(tree->GetQWidth(), 0);
    EXPECT_TRUE(tree->RectangleIsIn(3.5, 3.5, 4.5, 5));
    tree->SetNextRectEntity(layer.Box(-40, 3, -39, 4));
    EXPECT_TRUE(tree->RectangleIsIn(-40, 3, -39, 4));
    EXPECT_EQ(tree->ElementsCount(), 2);
    // Add does not grow the root: parts outside stay unindexed.
    tree->Add(layer.Box(1e6, 1e6, 1e6 + 1, 1e6 + 1));
    EXPECT_EQ(tree->ElementsCount(), 2);
    // Something that is not a rectangle entity is ignored.
    tree->SetNextRectEntity(kernel::MakeElement<TEntity>().get());
    EXPECT_EQ(tree->ElementsCount(), 2);
}

TEST(TQTree, RemovalAndFreeingElsewhereLeaveNoStaleHits)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 16);
    TRectEntity* a = layer.Box(1, 1, 2, 2);
    TRectEntity* b = layer.Box(1, 1, 3, 3);
    tree->Add(a);
    tree->Add(b);
    ASSERT_EQ(Visit(tree.get(), 0, 0, 4, 4).size(), 2u);
    kernel::Free(a); // leaves every owner, the tree's leaf included
    tree->RemoveElement(b);
    EXPECT_TRUE(Visit(tree.get(), 0, 0, 4, 4).empty());
    EXPECT_TRUE(Walk(tree.get(), 0, 0, 4, 4).empty());
    tree->Empty();
    EXPECT_EQ(tree->GetElements_Count(), 0);
}

TEST(TQTree, EmptyFreesOnlyUnsharedElementsAndKeepsCells)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64, 1);
    tree->Add(layer.Box(1, 1, 2, 2));
    tree->Add(layer.Box(40, 40, 41, 41));
    ASSERT_EQ(tree->GetLeavesCount(), 4);
    tree->Empty();
    EXPECT_EQ(tree->GetLeavesCount(), 4);
    EXPECT_EQ(tree->GetElements_Count(), 0);
    EXPECT_EQ(layer.owner->ElementsCount(), 2);
}

TEST(TQTree, FreeingTheTreeFreesWhatOnlyItHeldAndLeavesTheRestWithTheirOwners)
{
    Space_Initialize();
    // A tree three levels deep (a leaf splits above two elements) over shared boxes, boxes only the tree holds (one
    // of them over four leaves, freed once), and in the second case a sub-cell someone else holds as well: that
    // sub-cell is only detached, with its elements, and the rest of the tree goes.
    for (const bool subCellHeld : {false, true})
    {
        SCOPED_TRACE(subCellHeld ? "a sub-cell held elsewhere" : "the tree alone");
        Layer layer;
        auto holder = kernel::MakeElement<TEntity>();
        auto* tree = kernel::NewElement<TRectEntityQTree>();
        tree->SetQWidth(64);
        tree->SetMaxLeafCount(2);
        std::vector<TRectEntity*> shared;
        for (int i = 0; i < 24; ++i)
        {
            const double x = 2 + (i % 6) * 10, y = 2 + (i / 6) * 15;
            shared.push_back(layer.Box(x, y, x + 1, y + 1));
            tree->Add(shared.back());
        }
        std::vector<std::int32_t> ownHandles;
        for (const TDoubleRect& r : {TDoubleRect{30, 30, 34, 34}, TDoubleRect{5, 50, 6, 51}, TDoubleRect{50, 5, 51, 6}})
        {
            auto* own = kernel::NewElement<TRectEntity>();
            own->SetByDoubleRect(r);
            tree->Add(own);
            ownHandles.push_back(kernel::HandleOf(own));
        }
        ASSERT_GT(tree->GetLeavesCount(), 10);
        TQTree* kept = tree->SubCell(3);
        ASSERT_TRUE(kept && kept->SubCell(0));
        std::vector<TElement*> keptElements;
        if (subCellHeld)
        {
            holder->AddElement(kept);
            kept->ForEachOverRectangle(32, 32, 64, 64, [&](TElement* e) {
                keptElements.push_back(e);
                return true;
            });
            std::sort(keptElements.begin(), keptElements.end());
            keptElements.erase(std::unique(keptElements.begin(), keptElements.end()), keptElements.end());
            ASSERT_FALSE(keptElements.empty());
        }
        kernel::Free(tree);
        // A shared box keeps the layer first, and besides it only the held sub-cell's leaves.
        const auto underKept = [kept](TEntity* cell) {
            for (TEntity* c = cell; c; c = c->FindOwnerClass(TQTree::StaticClass()))
                if (c == kept)
                    return true;
            return false;
        };
        for (TRectEntity* e : shared)
        {
            const bool inKept = std::binary_search(keptElements.begin(), keptElements.end(), e);
            EXPECT_EQ(e->GetOwnerEntity(0), layer.owner.get());
            EXPECT_EQ(e->GetOwnersCount() > 1, inKept);
            for (int i = 1; i < e->GetOwnersCount(); ++i)
                EXPECT_TRUE(underKept(e->GetOwnerEntity(i)));
        }
        // The element over the middle lies in the held sub-cell too, and lives on there.
        EXPECT_EQ(kernel::ElementOfHandle(ownHandles[0]) != nullptr, subCellHeld);
        EXPECT_EQ(kernel::ElementOfHandle(ownHandles[1]), nullptr);
        EXPECT_EQ(kernel::ElementOfHandle(ownHandles[2]), nullptr);
        if (subCellHeld)
        {
            EXPECT_EQ(kept->GetOwnersCount(), 1);
            EXPECT_GT(kept->GetElements_Count(), 0);
        }
    }
}

TEST(TQTree, DividedPieceIsIndexedWhereItLies)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64);
    TRectEntity* piece = layer.Box(10, 10, 12, 12);
    auto msg = kernel::MakeElement<TMevraMessage>();
    msg->SetMessage(tm_DivideGeometry);
    msg->SetData(piece);
    TMevraMessage* raw = msg.get();
    bool handled = false;
    tree->HandleMessage(raw, handled);
    EXPECT_EQ(Visit(tree.get(), 11, 11, 11, 11), std::vector<TElement*>{piece});
}

namespace {

TQTree* FirstLeafOf(TQTree* cell)
{
    while (!cell->GetIsLeaf())
        cell = cell->SubCell(0);
    return cell;
}

} // namespace

TEST(TAddEntityToQTree, BuildsTheTreeAndFindsByPoint)
{
    Space_Initialize();
    Layer layer;
    for (int i = 0; i < 300; ++i)
        layer.Box(i * 3.0, i % 17 * 3.0, i * 3.0 + 2, i % 17 * 3.0 + 2);
    layer.owner->AddElement(kernel::NewElement<TRectEntity>()); // empty extent: skipped
    auto tool = kernel::MakeElement<TAddEntityToQTree>();
    // Progress messages need a main tool to end at, which this suite does not link.
    tool->SetNoProgress(true);
    tool->SetInput(layer.owner.get());
    tool->DoIt();
    ASSERT_NE(tool->GetOutput(), nullptr);
    auto* tree = static_cast<TRectEntityQTree*>(tool->GetOutput());
    kernel::ElementPtr<TElement> owned(tree);
    EXPECT_EQ(tree->GetName(), "REQT");
    EXPECT_FALSE(tree->GetIsLeaf());

    auto find = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    find->SetInput(tree);
    find->SetX(31);
    find->SetY(10 % 17 * 3.0 + 1);
    find->DoIt();
    EXPECT_EQ(find->GetOutput(), layer.owner->Get(10));
    find->SetX(-1e6);
    find->DoIt();
    EXPECT_EQ(find->GetOutput(), nullptr);
    EXPECT_FALSE(find->GetBusy());
    // A box as wide as the tree is kept by a cell above the leaves: a point in it where no small box lies finds
    // it there, and a small box over the same point still comes first.
    auto wide = kernel::MakeElement<TRectEntity>();
    wide->SetByDoubleRect(TDoubleRect{0, 60, 890, 70});
    tree->SetNextRectEntity(wide.get());
    ASSERT_FALSE(wide->IsMyOwner(FirstLeafOf(tree)));
    find->SetX(450);
    find->SetY(65);
    find->DoIt();
    EXPECT_EQ(find->GetOutput(), wide.get());
    TRectEntity* small = layer.Box(449, 64, 451, 66);
    tree->SetNextRectEntity(small);
    find->DoIt();
    EXPECT_EQ(find->GetOutput(), small);
}

TEST(TAddEntityToQTree, InputWithoutChildrenStillCreatesTheTree)
{
    Space_Initialize();
    auto empty = kernel::MakeElement<TEntity>();
    auto tool = kernel::MakeElement<TAddEntityToQTree>();
    tool->SetInput(empty.get());
    tool->DoIt();
    kernel::ElementPtr<TElement> owned(tool->GetOutput());
    ASSERT_NE(owned, nullptr);
    EXPECT_TRUE(owned->Is<TRectEntityQTree>());
}

TEST(TQTree, DumpWritesHeaderAndCellLines)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64, 1);
    tree->Add(layer.Box(1, 1, 2, 2));
    tree->Add(layer.Box(40, 40, 41, 41));
    const std::string path = ::testing::TempDir() + "qtree_dump.txt";
    std::filesystem::remove(path);
    VypisQTree(path, tree.get());
    VypisQTree(path, tree.get());
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], std::string(51, '*'));
    EXPECT_EQ(lines[1], "    4 > 0.000E+00  0.000E+00         64");
    EXPECT_EQ(lines[2], "    1 = 0.000E+00  0.000E+00         32");
    EXPECT_EQ(lines[5], "    1 = 3.200E+01  3.200E+01         32");
    EXPECT_EQ(lines[6], lines[0]);
    std::filesystem::remove(path);
}

namespace {

/// The elements the tree's leaves hold, read from the child lists themselves (not from any cache of the tree).
void Held(const TQTree* cell, std::set<TElement*>& out)
{
    for (int i = 0; i < cell->ElementsCount(); ++i)
        if (TElement* child = cell->Get(i); child && child->Is<TQTree>())
            Held(static_cast<const TQTree*>(child), out);
        else if (child)
            out.insert(child);
}

/// The first leaf in child order.
TQTree* FirstLeaf(TQTree* cell)
{
    while (!cell->GetIsLeaf())
        cell = static_cast<TQTree*>(cell->Get(0));
    return cell;
}

/// A 64 × 64 tree over one small box per 8 × 8 cell: sixteen leaves of side 16, four boxes each, every box inside
/// one leaf, so a tree built afresh from any subset of the boxes files each where this one does.
struct GridTree
{
    Layer layer;
    kernel::ElementPtr<TRectEntityQTree> tree = Tree(0, 0, 64, 4);

    GridTree()
    {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                tree->Add(layer.Box(8 * i + 2, 8 * j + 2, 8 * i + 5, 8 * j + 5));
    }

    /// A new box of the layer inside the first leaf, not yet filed.
    TRectEntity* SpareBox() { return layer.Box(7, 7, 7.5, 7.5); }
};

/// The tree answers every window as a tree built afresh from the elements it holds, and its callback walk agrees
/// with the walker (which reads the child lists directly) element for element.
void ExpectAnswersAsFresh(TQTree* tree, const std::string& path)
{
    std::set<TElement*> held;
    Held(tree, held);
    auto fresh = Tree(0, 0, 64, 4);
    for (TElement* e : held)
        fresh->Add(e);
    for (double x = -2; x < 66; x += 3.5)
        for (double y = -2; y < 66; y += 5.5)
        {
            const double x2 = x + 4, y2 = y + 6;
            const std::vector<TElement*> visited = Visit(tree, x, y, x2, y2);
            EXPECT_EQ(visited, Walk(tree, x, y, x2, y2)) << path << " at " << x << "," << y;
            const std::vector<TElement*> expected = Visit(fresh.get(), x, y, x2, y2);
            EXPECT_EQ(std::set<TElement*>(visited.begin(), visited.end()),
                      std::set<TElement*>(expected.begin(), expected.end()))
                << path << " at " << x << "," << y;
            EXPECT_EQ(tree->HasElementOverRectangle(x, y, x2, y2), !expected.empty()) << path;
        }
}

} // namespace

TEST(TQTree, EveryChangeOfAChildListIsSeenByTheNextQuery)
{
    Space_Initialize();
    struct Case
    {
        const char* path;
        std::function<void(GridTree&, TQTree& leaf)> change;
    };
    const Case cases[] = {
        {"AddElement", [](GridTree& g, TQTree& leaf) { leaf.AddElement(g.SpareBox()); }},
        {"InsertElement", [](GridTree& g, TQTree& leaf) { leaf.InsertElement(0, g.SpareBox()); }},
        {"RemoveElement", [](GridTree&, TQTree& leaf) { leaf.RemoveElement(leaf.Get(1)); }},
        {"RemoveElementIndex", [](GridTree&, TQTree& leaf) { leaf.RemoveElementIndex(0); }},
        {"FreeElement", [](GridTree&, TQTree& leaf) { leaf.FreeElement(leaf.Get(2)); }},
        {"FreeElementIndex", [](GridTree&, TQTree& leaf) { leaf.FreeElementIndex(3); }},
        {"freed by its other owner", [](GridTree&, TQTree& leaf) { kernel::Free(leaf.Get(0)); }},
        {"FreeAll", [](GridTree&, TQTree& leaf) { leaf.FreeAll(); }},
        {"HardFreeAll", [](GridTree&, TQTree& leaf) { leaf.HardFreeAll(); }},
        {"FastFreeAll", [](GridTree&, TQTree& leaf) { leaf.FastFreeAll(); }},
        {"Clear",
         [](GridTree&, TQTree& leaf) {
             std::vector<TElement*> children;
             for (int i = 0; i < leaf.ElementsCount(); ++i)
                 children.push_back(leaf.Get(i));
             leaf.Clear();
             // Clear tells the children nothing: they forget the leaf here, as a list that never owned would.
             for (TElement* child : children)
                 child->RemoveOwner(&leaf);
         }},
        {"ExchangeElementsIndex", [](GridTree&, TQTree& leaf) { leaf.ExchangeElementsIndex(0, 3); }},
        {"ExchangeElementsIndex of sub-cells", [](GridTree& g, TQTree&) { g.tree->ExchangeElementsIndex(0, 3); }},
        // An inner cell below the root: the root keeps it marked inner, with its child list, from the first query.
        {"ExchangeElementsIndex of an inner cell's sub-cells",
         [](GridTree& g, TQTree&) { static_cast<TQTree*>(g.tree->Get(0))->ExchangeElementsIndex(0, 3); }},
        {"HardFreeAll of an inner cell",
         [](GridTree& g, TQTree&) { static_cast<TQTree*>(g.tree->Get(0))->HardFreeAll(); }},
        {"HardFreeAll of the root", [](GridTree& g, TQTree&) { g.tree->HardFreeAll(); }},
        {"sorting",
         [](GridTree&, TQTree& leaf) {
             auto sort = kernel::MakeElement<TSortElementsByFloat>();
             sort->SetPropertyName("MinY");
             sort->SetInput(&leaf);
             sort->DoIt();
         }},
    };
    for (const Case& c : cases)
    {
        GridTree g;
        ASSERT_EQ(g.tree->GetLeavesCount(), 16);
        TQTree* leaf = FirstLeaf(g.tree.get());
        ASSERT_EQ(leaf->ElementsCount(), 4);
        // Queried first, so every cache is built before the change.
        ExpectAnswersAsFresh(g.tree.get(), std::string(c.path) + " (before)");
        c.change(g, *leaf);
        ExpectAnswersAsFresh(g.tree.get(), c.path);
    }
}

TEST(TQTree, LeafSplitSinceTheLastQueryIsSearchedInItsPlace)
{
    Space_Initialize();
    GridTree g;
    TQTree* leaf = FirstLeaf(g.tree.get());
    // Queried first, so the parent keeps the leaf's copy; then the leaf takes one box more and splits.
    ExpectAnswersAsFresh(g.tree.get(), "before the split");
    g.tree->Add(g.SpareBox());
    ASSERT_FALSE(leaf->GetIsLeaf());
    ExpectAnswersAsFresh(g.tree.get(), "after the split");
    // A visit answering false stops inside the split leaf's search and after it alike.
    const std::vector<TElement*> whole = Visit(g.tree.get(), 0, 0, 40, 40);
    ASSERT_GT(whole.size(), 8u);
    for (std::size_t stop = 1; stop <= whole.size(); ++stop)
    {
        std::vector<TElement*> seen;
        g.tree->ForEachOverRectangle(0, 0, 40, 40, [&](TElement* e) {
            seen.push_back(e);
            return seen.size() < stop;
        });
        EXPECT_EQ(seen, std::vector<TElement*>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(stop)));
    }
}

namespace {

/** A cell class whose corners land half a unit off the integer grid the growth builds on. */
class TOffGridQTree : public TRectEntityQTree
{
public:
    QUORDA_ELEMENT_CLASS(TOffGridQTree)

public:
    void SetMinX(double x) override { TRectEntityQTree::SetMinX(x + 0.5); }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOffGridQTree, TRectEntityQTree);

TEST(TQTree, GrowthThatDoesNotFitTheGridPutsTheOldSubTreesBack)
{
    Space_Initialize();
    Layer layer;
    // Cells made while growing come out off the grid, so none of them can take the old square: the growth fails.
    auto tree = kernel::MakeElement<TOffGridQTree>();
    tree->SetQXMin(0);
    tree->SetQYMin(0);
    tree->SetQWidth(8);
    tree->SetMaxLeafCount(1);
    TRectEntity* a = layer.Box(1, 1, 2, 2);
    TRectEntity* b = layer.Box(6, 6, 7, 7);
    tree->Add(a);
    tree->Add(b);
    ASSERT_FALSE(tree->GetIsLeaf());
    const std::vector<TElement*> cells = {tree->Get(0), tree->Get(1), tree->Get(2), tree->Get(3)};
    const double qx = tree->GetQXMin(), qy = tree->GetQYMin();
    try
    {
        tree->ExtendQuad(100, 100, 101, 101);
        FAIL() << "the growth was expected to fail";
    }
    catch (const platform::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Chyba při rozšiřování QTree");
    }
    // The cell has its old square and its old sub-trees, which still hold their elements.
    EXPECT_EQ(tree->GetQXMin(), qx);
    EXPECT_EQ(tree->GetQYMin(), qy);
    EXPECT_EQ(tree->GetQWidth(), 8);
    ASSERT_EQ(tree->ElementsCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(tree->Get(i), cells[i]);
        EXPECT_EQ(tree->SubCell(i), cells[i]);
        EXPECT_TRUE(cells[i]->IsMyOwner(tree.get()));
    }
    EXPECT_EQ(tree->GetElements_Count(), 2);
    for (TRectEntity* e : {a, b})
    {
        const std::vector<TElement*> hits = Visit(tree.get(), e->GetMinX(), e->GetMinY(), e->GetMaxX(), e->GetMaxY());
        EXPECT_EQ(std::count(hits.begin(), hits.end(), e), 1);
        EXPECT_EQ(Walk(tree.get(), e->GetMinX(), e->GetMinY(), e->GetMaxX(), e->GetMaxY()), hits);
    }
    // Growing through Extend reports the same error and files nothing.
    TRectEntity* far = layer.Box(100, 100, 101, 101);
    EXPECT_THROW(tree->SetNextRectEntity(far), platform::Exception);
    EXPECT_EQ(tree->GetElements_Count(), 2);
}

namespace {

/** A rectangle entity over a region only where the region meets the lower-left half of its rectangle. */
class TLowerLeftHalf : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLowerLeftHalf)

    bool IsOverRegionEx(double x1, double y1, double x2, double y2) override
    {
        if (!IsOverRegion(x1, y1, x2, y2))
            return false;
        const double w = GetMaxX() - GetMinX(), h = GetMaxY() - GetMinY();
        const double dx = std::max(x1, GetMinX()) - GetMinX(), dy = std::max(y1, GetMinY()) - GetMinY();
        return (w <= 0 ? 0 : dx / w) + (h <= 0 ? 0 : dy / h) <= 1;
    }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLowerLeftHalf, TRectEntity);

TEST(TQTree, BulkBuildAnswersAsOneByOne)
{
    Space_Initialize();
    struct Case
    {
        const char* name;
        int boxes;
        int maxLeaf;
        double spread; ///< boxes lie in [−spread, spread]², so the root grows in every direction
        bool onGrid;   ///< corners on multiples of 8: boxes on cell borders
        double offset = 0; ///< added to both coordinates: boxes away from the origin leave whole cells empty
    };
    const Case cases[] = {
        {"default threshold", 3000, 0, 5000, false},
        {"small leaves", 800, 4, 300, false},
        {"on cell borders", 1500, 8, 256, true},
        {"single-unit leaves", 300, 1, 4, true},
        {"one box", 1, 0, 10, false},
        {"far from the origin", 5000, 0, 3000, false, 21000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layer layer;
        std::mt19937 random(404 + c.boxes);
        std::uniform_real_distribution<double> position(-c.spread, c.spread), side(0, c.spread / 20);
        const auto value = [&](double v) { return c.onGrid ? std::round(v / 8) * 8 : v; };
        std::vector<TElement*> elements;
        for (int i = 0; i < c.boxes; ++i)
        {
            const double x = value(position(random)) + c.offset, y = value(position(random)) + c.offset;
            const double x2 = x + value(side(random)), y2 = y + value(side(random));
            if (i % 5 != 2)
            {
                elements.push_back(layer.Box(x, y, x2, y2));
                continue;
            }
            // Every fifth a rectangle entity of its own class, which the cells ask whether it is over them.
            auto* half = kernel::NewElement<TLowerLeftHalf>();
            half->SetByDoubleRect(TDoubleRect{x, y, x2, y2});
            layer.owner->AddElement(half);
            elements.push_back(half);
        }
        layer.owner->AddElement(kernel::NewElement<TEntity>()); // not a rectangle entity: left out by both
        elements.push_back(layer.owner->Get(layer.owner->ElementsCount() - 1));
        auto oneByOne = kernel::MakeElement<TRectEntityQTree>();
        oneByOne->SetMaxLeafCount(c.maxLeaf);
        for (TElement* e : elements)
            oneByOne->SetNextRectEntity(e);
        auto bulk = kernel::MakeElement<TRectEntityQTree>();
        bulk->SetMaxLeafCount(c.maxLeaf);
        bulk->ExtendAll(elements);
        EXPECT_EQ(bulk->GetQXMin(), oneByOne->GetQXMin());
        EXPECT_EQ(bulk->GetQYMin(), oneByOne->GetQYMin());
        EXPECT_EQ(bulk->GetQWidth(), oneByOne->GetQWidth());
        const auto unique = [](const std::vector<TElement*>& hits) {
            return std::set<TElement*>(hits.begin(), hits.end());
        };
        std::uniform_real_distribution<double> window(0, c.spread / 5);
        for (int q = 0; q < 400; ++q)
        {
            // Every other window on the grid as well, so its edges run along cell borders.
            const double x = (q % 2 ? value(position(random)) : position(random)) + c.offset;
            const double y = (q % 2 ? value(position(random)) : position(random)) + c.offset;
            const double w = q % 7 ? window(random) : 0;
            const std::vector<TElement*> expected = Visit(oneByOne.get(), x, y, x + w, y + w);
            const std::vector<TElement*> hits = Visit(bulk.get(), x, y, x + w, y + w);
            ASSERT_EQ(unique(hits), unique(expected)) << x << ", " << y << " + " << w;
            ASSERT_EQ(unique(Walk(bulk.get(), x, y, x + w, y + w)), unique(expected));
            ASSERT_EQ(bulk->HasElementOverRectangle(x, y, x + w, y + w), !expected.empty());
        }
        // A tree that holds something already takes further elements one by one.
        TRectEntity* far = layer.Box(3 * c.spread, 3 * c.spread, 3 * c.spread + 1, 3 * c.spread + 1);
        TElement* more[] = {far};
        bulk->ExtendAll(more);
        oneByOne->SetNextRectEntity(far);
        EXPECT_EQ(bulk->GetQWidth(), oneByOne->GetQWidth());
        EXPECT_EQ(Visit(bulk.get(), far->GetMinX(), far->GetMinY(), far->GetMaxX(), far->GetMaxY()),
                  std::vector<TElement*>{far});
    }
}

TEST(TQTree, QueriesFollowASubCellWhoseSquareWasSet)
{
    Space_Initialize();
    GridTree g;
    Visit(g.tree.get(), 0, 0, 64, 64); // every copy taken
    TQTree* moved = g.tree->SubCell(3);
    moved->SetQXMin(200);
    moved->SetQWidth(8);
    for (const TDoubleRect& w : {TDoubleRect{0, 0, 64, 64}, TDoubleRect{40, 40, 50, 50}, TDoubleRect{199, 30, 201, 40},
                                 TDoubleRect{205, 30, 210, 40}})
        EXPECT_EQ(Visit(g.tree.get(), w.MinX, w.MinY, w.MaxX, w.MaxY),
                  Walk(g.tree.get(), w.MinX, w.MinY, w.MaxX, w.MaxY))
            << w.MinX << ", " << w.MinY;
    EXPECT_TRUE(Visit(g.tree.get(), 40, 40, 50, 50).empty()) << "the cell no longer lies there";
}

TEST(TQTree, WalkerAsksTheCurrentExtentAndVisitorTheFiledOne)
{
    Space_Initialize();
    Layer layer;
    auto tree = Tree(0, 0, 64, 2);
    TRectEntity* moved = layer.Box(1, 1, 2, 2);
    TRectEntity* still = layer.Box(3, 3, 4, 4);
    for (TRectEntity* e : {moved, still, layer.Box(40, 40, 41, 41)})
        tree->Add(e);
    ASSERT_FALSE(tree->GetIsLeaf());
    TQTree* leaf = tree->SubCell(0);
    ASSERT_EQ(leaf->ElementsCount(), 2);
    Visit(tree.get(), 0, 0, 64, 64); // every copy taken
    // Moved inside its leaf after filing: the walk follows the extent, the visit the rectangle it was filed under.
    moved->Move(10, 10);
    EXPECT_EQ(Walk(tree.get(), 10, 10, 13, 13), std::vector<TElement*>{moved});
    EXPECT_TRUE(Visit(tree.get(), 10, 10, 13, 13).empty());
    EXPECT_EQ(Walk(tree.get(), 0, 0, 3.5, 3.5), std::vector<TElement*>{still});
    EXPECT_EQ(Visit(tree.get(), 0, 0, 3.5, 3.5), (std::vector<TElement*>{moved, still}));
    // A child that is no rectangle entity is passed over by both, and the others are still found in child order.
    auto plain = kernel::MakeElement<TEntity>();
    leaf->InsertElement(1, plain.get());
    EXPECT_EQ(Walk(tree.get(), 0, 0, 20, 20), (std::vector<TElement*>{moved, still}));
    EXPECT_EQ(Visit(tree.get(), 0, 0, 20, 20), (std::vector<TElement*>{moved, still}));
    leaf->RemoveElement(plain.get());
    EXPECT_EQ(Walk(tree.get(), 0, 0, 20, 20), (std::vector<TElement*>{moved, still}));
}

namespace {

/// The walk's answer written out plainly: depth first in child order through the cells `enter` lets in, each
/// cell's children that are no cells and whose current extent is over the rectangle (an inner cell's after its
/// sub-cells).
void PlainWalk(TQTree* cell, const TDoubleRect& r, const std::function<bool(const TQTree*)>& enter,
               std::vector<TElement*>& out)
{
    if (!enter(cell))
        return;
    if (cell->SubCell(0))
        for (int i = 0; i < 4; ++i)
            PlainWalk(cell->SubCell(i), r, enter, out);
    for (int i = cell->SubCell(0) ? 4 : 0; i < cell->ElementsCount(); ++i)
        if (TElement* child = cell->Get(i); child && !child->Is<TQTree>() &&
                                            cell->ElementIsOverRectangle(child, r.MinX, r.MinY, r.MaxX, r.MaxY))
            out.push_back(child);
}

/// A walk that keeps out of cells below a level.
class ShallowWalker : public TQTreeWalker
{
public:
    bool QGoInside(const TQTree* cell) const override
    {
        return cell->GetLevel() <= 2 && TQTreeWalker::QGoInside(cell);
    }
};

} // namespace

TEST(TQTree, WalkerFollowsCurrentExtentsThroughFullLeavesInChildOrder)
{
    Space_Initialize();
    Layer layer;
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> position(0, 2000), side(0, 60), shift(-40, 40), large(300, 1500);
    std::vector<TElement*> elements;
    for (int i = 0; i < 4000; ++i)
    {
        // Every 50th box is large: the inner cells keep those.
        const double x = position(random), y = position(random);
        const double w = i % 50 ? side(random) : large(random), h = i % 50 ? side(random) : large(random);
        elements.push_back(layer.Box(x, y, x + w, y + h));
    }
    auto tree = kernel::MakeElement<TRectEntityQTree>(); // leaves of up to 64 elements
    tree->ExtendAll(elements);
    ASSERT_GT(tree->GetLeavesCount(), 16);
    std::function<int(const TQTree*)> kept = [&](const TQTree* cell) {
        if (cell->GetIsLeaf())
            return 0;
        int count = cell->ElementsCount() - 4;
        for (int i = 0; i < 4; ++i)
            count += kept(cell->SubCell(i));
        return count;
    };
    ASSERT_GT(kept(tree.get()), 0) << "inner cells keep some large boxes";
    // A third moves or changes size after filing: the walk answers by the extent each element has now.
    for (std::size_t i = 0; i < elements.size(); i += 3)
    {
        auto* e = static_cast<TRectEntity*>(elements[i]);
        e->Move(shift(random), shift(random));
        if (i % 2)
            e->SetByDoubleRect({e->GetMinX(), e->GetMinY(), e->GetMaxX() + side(random), e->GetMaxY()});
    }
    const auto all = [](const TQTree*) { return true; };
    for (int q = 0; q < 200; ++q)
    {
        const double x = position(random), y = position(random), w = q % 5 ? side(random) * 3 : 0;
        const double tolerance = q % 3 ? 0 : 2.5;
        const TDoubleRect grown{x - tolerance, y - tolerance, x + w + tolerance, y + w + tolerance};
        std::vector<TElement*> expected;
        PlainWalk(tree.get(), grown, [&](const TQTree* cell) {
            return cell->IsOverRectangle(grown.MinX, grown.MinY, grown.MaxX, grown.MaxY);
        }, expected);
        ASSERT_EQ(Walk(tree.get(), x, y, x + w, y + w, tolerance), expected) << x << ", " << y << " + " << w;
    }
    // The whole tree, and a walker of its own choosing which cells to enter.
    std::vector<TElement*> everything;
    PlainWalk(tree.get(), {-1e6, -1e6, 1e6, 1e6}, all, everything);
    EXPECT_EQ(Walk(tree.get(), -1e6, -1e6, 1e6, 1e6), everything);
    std::vector<TElement*> shallow, walked;
    PlainWalk(tree.get(), {-1e6, -1e6, 1e6, 1e6}, [](const TQTree* cell) { return cell->GetLevel() <= 2; }, shallow);
    ShallowWalker walker;
    for (TElement* e = walker.GetFirstElementForRectangle(tree.get(), -1e6, -1e6, 1e6, 1e6, 0); e;
         e = walker.GetNextElement())
        walked.push_back(e);
    EXPECT_EQ(walked, shallow);
    EXPECT_LT(shallow.size(), everything.size());
}

namespace {

/** A rectangle entity that writes its number into a log when it dies, and may free a partner as it goes. */
class TNumberedBox : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TNumberedBox)

    void Destroy() override
    {
        if (log)
            log->push_back(number);
        if (partner)
            kernel::Free(std::exchange(partner, nullptr));
        TRectEntity::Destroy();
    }

    int number = 0;
    std::vector<int>* log = nullptr;
    TElement* partner = nullptr;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNumberedBox, TRectEntity);

TEST(TQTree, FreeingAWholeTreeEndsAsTheCellByCellFreeing)
{
    Space_Initialize();
    // Two identical worlds: boxes held by the tree alone (freed; one over several leaves, one freeing a box of a
    // later leaf as it dies), boxes shared with a layer (detached), boxes shared with the layer and a second holder
    // too (owner records past their own slots), and a crowd too large for one leaf to split, which empties by its
    // own FreeAll. One tree is freed as a root (its leaves emptied first), the other as a cell below some root,
    // which frees cell by cell. The same boxes must die in the same order, and the survivors keep the same owners.
    struct World
    {
        std::vector<int> deaths; // outlives the holders, whose freeing still logs
        Layer layer;
        kernel::ElementPtr<TEntity> holder = kernel::MakeElement<TEntity>();
        std::vector<TNumberedBox*> boxes;
        TRectEntityQTree* tree = nullptr;

        World()
        {
            std::mt19937 random(77);
            std::uniform_real_distribution<double> position(0, 250), side(0.5, 12);
            tree = kernel::NewElement<TRectEntityQTree>();
            tree->SetQWidth(256);
            tree->SetMaxLeafCount(4);
            tree->SetQMinWidth(2);
            const auto add = [&](double x1, double y1, double x2, double y2, int owners) {
                auto* box = kernel::NewElement<TNumberedBox>();
                box->number = static_cast<int>(boxes.size());
                box->log = &deaths;
                box->SetByDoubleRect({x1, y1, x2, y2});
                if (owners >= 1)
                    layer.owner->AddElement(box);
                if (owners >= 2)
                    holder->AddElement(box);
                boxes.push_back(box);
                tree->SetNextRectEntity(box);
                return box;
            };
            for (int i = 0; i < 300; ++i)
            {
                const double x = position(random), y = position(random);
                add(x, y, x + side(random), y + side(random), std::max(0, i % 4 - 1));
            }
            add(60, 60, 200, 200, 0); // over many leaves, freed once
            // The last sub-cell empties first: the partner lies in a leaf of the first.
            TNumberedBox* freeing = add(240, 240, 241, 241, 0);
            freeing->partner = add(10, 10, 11, 11, 0);
            for (int i = 0; i < 230; ++i)
                add(100.25, 100.25, 100.5, 100.5, i % 3);
        }
    };
    World asRoot, cellByCell;
    int largest = 0;
    std::function<void(TQTree*)> visit = [&](TQTree* cell) {
        if (cell->GetIsLeaf())
            largest = std::max(largest, cell->ElementsCount());
        for (int i = 0; i < 4 && !cell->GetIsLeaf(); ++i)
            visit(cell->SubCell(i));
    };
    visit(asRoot.tree);
    ASSERT_GT(largest, 200);
    ASSERT_GT(asRoot.tree->GetLeavesCount(), 40);
    ASSERT_EQ(asRoot.tree->GetLeavesCount(), cellByCell.tree->GetLeavesCount());
    cellByCell.tree->SetLevel(1);
    kernel::Free(asRoot.tree);
    kernel::Free(cellByCell.tree);
    ASSERT_EQ(asRoot.deaths, cellByCell.deaths);
    EXPECT_GT(asRoot.deaths.size(), 100u);
    const auto roles = [](const World& world, const TNumberedBox* box) {
        std::vector<int> out;
        for (int i = 0; i < box->GetOwnersCount(); ++i)
        {
            const TEntity* owner = box->GetOwnerEntity(i);
            out.push_back(owner == world.layer.owner.get() ? 1 : owner == world.holder.get() ? 2 : 0);
        }
        return out;
    };
    const std::set<int> dead(asRoot.deaths.begin(), asRoot.deaths.end());
    for (std::size_t i = 0; i < asRoot.boxes.size(); ++i)
        if (!dead.count(static_cast<int>(i)))
            EXPECT_EQ(roles(asRoot, asRoot.boxes[i]), roles(cellByCell, cellByCell.boxes[i])) << i;
}
