// The point finder on stand maps whose cells keep many elements of their own: its answer must stay that of hit
// testing every element of the leaf and of the cells above it, in order, whatever the finder reads first.

#include "space/RectangleBands.h"
#include "space/SpacePackage.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using fixtures::Coords;

/// The finder's answer the plain way: down to the leaf by each sub-cell's own XYIsIn, then from the leaf up to the
/// root through the cells' owners, hit-testing every element each cell keeps, in child order.
TElement* HitTestingEveryElement(TQTree* tree, double x, double y, double tolerance)
{
    // A point outside the root's square gets no answer at all. The tolerance plays no part here or
    // on the way down; it counts only in IsHitByXY.
    if (!tree->XYIsIn(x, y))
        return nullptr;
    TQTree* cell = tree;
    // The first sub-cell stands for all four: a cell without it is taken as a leaf, and one with
    // it must have the other three too, since the loop below calls them without a null check.
    while (cell->SubCell(0))
    {
        TQTree* next = nullptr;
        // The loop stops at the first sub-cell that claims the point. On a line claimed by two
        // neighbours the lower index wins, and the choice matters because only that branch's
        // elements are tested later.
        for (int i = 0; i < 4 && !next; ++i)
            if (cell->SubCell(i)->XYIsIn(x, y))
                next = cell->SubCell(i);
        if (!next)
            return nullptr;
        cell = next;
    }
    while (cell)
    {
        // Entries below FirstElementIndex are left out because they are not elements the cell
        // keeps for itself. Going upwards from there makes the earliest hit in child order the
        // answer.
        for (int i = cell->FirstElementIndex(); i < cell->ElementsCount(); ++i)
        {
            TElement* child = cell->Get(i);
            // An empty slot or an element of another kind is passed over. The Is check has to come
            // before the cast, which checks nothing itself.
            if (child && child->Is<TRectEntity>() && static_cast<TRectEntity*>(child)->IsHitByXY(x, y, tolerance))
                return child;
        }
        // The climb ends at the tree it was given, even if that cell has an owner of its own. The
        // test comes after the element loop so that the root's own elements are still hit-tested.
        if (cell == tree)
            break;
        TQTree* parent = nullptr;
        int index = 0;
        cell->GetPaterAndSelfIndex(parent, index);
        cell = parent;
    }
    return nullptr;
}

/// Stand areas of shared border lines, each held by a map object filed in a quad tree.
struct StandMap
{
    // Members are destroyed in reverse order, so the tree goes before the layer to which the lines
    // and objects were added. Keep the layer declared first.
    kernel::ElementPtr<TGeometryElementCollection> layer = kernel::MakeElement<TGeometryElementCollection>();
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();
    TPolyLineCollection* lines = nullptr;
    // Kept in filing order, so objects[k] is the k-th area filed. The tests use this to name a
    // strip by its number, and a new area filed in between would shift the numbers after it.
    std::vector<TGeometryElement*> objects;
    /// Points worth clicking: on borders, on vertices, inside, outside.
    std::vector<TDoubleCoord> clicks;

    StandMap()
    {
        Space_Initialize();
        lines = kernel::NewElement<TPolyLineCollection>();
        layer->AddElement(lines);
    }

    // Adds a new line on each call and never looks for an equal one. Two areas share a border only
    // when the same returned pointer is given to both.
    TPolyLineElement* Line(const Coords& points)
    {
        TPolyLineElement* line = fixtures::New<TPolyLineElement>(points);
        lines->AddElement(line);
        return line;
    }

    /// A map object of an area made of the pieces (line, forward), filed in the tree.
    TGeometryElement* Area(const std::vector<std::pair<TPolyLineElement*, bool>>& pieces)
    {
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        for (auto [line, forward] : pieces)
            area->AddPolyLine(line, forward);
        // The rectangle is brought up to date before File hands the object to the tree, because
        // the pieces were added one by one after the area was made.
        area->RecalculateRect();
        return File(area);
    }

    TGeometryElement* File(TGeometry* geometry)
    {
        auto* object = kernel::NewElement<TGeometryElement>();
        // The geometry has to be set before SetNextRectEntity: an object filed without it would
        // have no extent to be placed by.
        object->SetGeometry(geometry);
        layer->AddElement(object);
        tree->SetNextRectEntity(object);
        objects.push_back(object);
        return object;
    }
};

/// `count` strips of `length` × 1 along x (or along y when `upright`), their long borders shared, each border with
/// a vertex every 10 and its middle vertex twice: the strips are too long to go down from the root.
StandMap Slivers(int count, double length, bool upright)
{
    StandMap map;
    // Swaps the two axes for upright strips, so that the rest of the function can speak of along
    // and across only: at(30, 7) is (30, 7) lying and (7, 30) upright.
    auto at = [&](double along, double across) {
        return upright ? TDoubleCoord{across, along} : TDoubleCoord{along, across};
    };
    std::vector<TPolyLineElement*> borders, starts, ends;
    for (int k = 0; k <= count; ++k)
    {
        Coords border;
        // Multiples of 10 are exact in a double, so the end at `length` is reached and the
        // comparison with 50 holds. A length of 100 gives 11 vertices plus the repeated one, 12 in
        // all. A step such as 0.1 would break both conditions.
        for (double along = 0; along <= length; along += 10)
        {
            border.push_back(at(along, k));
            if (along == 50)
                border.push_back(at(along, k));
        }
        borders.push_back(map.Line(border));
        starts.push_back(map.Line({at(0, k), at(0, k + 1)}));
        ends.push_back(map.Line({at(length, k), at(length, k + 1)}));
    }
    // The pieces close a ring when read in turn. For strip 7 of length 100: border 7 from (0, 7)
    // to (100, 7), the end up to (100, 8), border 8 backwards to (0, 8), and the start backwards
    // to (0, 7).
    for (int k = 0; k < count; ++k)
        map.Area({{borders[k], true}, {ends[k], true}, {borders[k + 1], false}, {starts[k], false}});
    // A fixed seed, so a failing click comes back on the next run.
    std::mt19937 random(31);
    // Both ranges run 2 past the map on either side, so that some clicks miss it altogether.
    std::uniform_real_distribution<double> along(-2, length + 2);
    std::uniform_real_distribution<double> across(-2, count + 2);
    std::uniform_int_distribution<int> border(0, count);
    std::uniform_int_distribution<int> vertex(0, static_cast<int>(length / 10));
    // Each round adds three clicks: one anywhere, one exactly on a border line, and one exactly on
    // a border's vertex. With the five corner clicks below that makes 1805.
    for (int k = 0; k < 600; ++k)
    {
        map.clicks.push_back(at(along(random), across(random)));
        map.clicks.push_back(at(along(random), border(random)));
        map.clicks.push_back(at(10.0 * vertex(random), border(random)));
    }
    // The last of these, (50, 1) in strip terms, is a vertex that its border holds twice.
    for (const TDoubleCoord corner : {at(0, 0), at(length, 0), at(0, count), at(length, count), at(50, 1)})
        map.clicks.push_back(corner);
    return map;
}

/// A wobbly grid of cells of 10, every fifth cell with a square hole, and a few large areas over it that stay in
/// the upper cells.
StandMap GridWithHolesAndCovers()
{
    StandMap map;
    constexpr int kCells = 16;
    std::mt19937 random(32);
    std::uniform_real_distribution<double> wobble(-1, 1);
    // Corner (i, j), the sides from it to (i + 1, j) and to (i, j + 1), each with a wobbly middle vertex.
    auto corner = [](int i, int j) { return TDoubleCoord{10.0 * i, 10.0 * j}; };
    std::vector<TPolyLineElement*> across, up;
    // Both loops include kCells, which gives 17 by 17 corners: the cells in the last row and
    // column need the lines on their far sides. The order, j outside and i inside, is what side()
    // counts on.
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
        {
            across.push_back(map.Line({corner(i, j), {10.0 * i + 5, 10.0 * j + wobble(random)}, corner(i + 1, j)}));
            up.push_back(map.Line({corner(i, j), {10.0 * i + wobble(random), 10.0 * j + 5}, corner(i, j + 1)}));
        }
    // The position of corner (i, j)'s line in `across` and in `up`, with 17 lines to a row:
    // side(2, 3) is 3 * 17 + 2 = 53. It must change together with the loops that fill the two
    // vectors.
    auto side = [](int i, int j) { return static_cast<std::size_t>(j * (kCells + 1) + i); };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
        {
            // Near side forward, right side forward, far side backward, left side backward: a
            // closed ring round the cell. Its neighbours use the same four lines, so the wobble
            // leaves neither gaps nor overlaps between cells.
            TGeometryElement* object = map.Area({{across[side(i, j)], true},
                                                 {up[side(i + 1, j)], true},
                                                 {across[side(i, j + 1)], false},
                                                 {up[side(i, j)], false}});
            if ((i + j) % 5 == 0)
            {
                // The hole runs from 3 to 7 inside a cell of 10. A border strays by at most 1, so
                // hole and border cannot touch.
                const double x = 10.0 * i + 3, y = 10.0 * j + 3;
                auto* hole = kernel::NewElement<TPolyLineAreaElement>();
                hole->AddPolyLine(map.Line({{x, y}, {x, y + 4}, {x + 4, y + 4}, {x + 4, y}, {x, y}}), false);
                hole->RecalculateRect();
                // The hole is added after the object was filed. It lies within the outline, so the
                // extent by which the object was filed stays right.
                static_cast<TAreaElement*>(object->GetGeometry())->AddHole(hole);
                // Three clicks for each hole: its middle, a point on its left edge and its far
                // corner.
                map.clicks.push_back({x + 2, y + 2});
                map.clicks.push_back({x, y + 1});
                map.clicks.push_back({x + 4, y + 4});
            }
        }
    for (int k = 0; k < 3; ++k)
    {
        // The squares are nested: 5 to 160, then 25 to 130, then 45 to 100. They are filed after
        // the cells, and a click in the innermost lies in all three of them.
        const double low = 20.0 * k + 5, high = 160.0 - 30.0 * k;
        map.File(fixtures::New<TAreaElement>({{low, low}, {low, high}, {high, high}, {high, low}, {low, low}}));
    }
    std::uniform_real_distribution<double> place(-5, 10.0 * kCells + 5);
    std::uniform_int_distribution<int> line(0, kCells);
    for (int k = 0; k < 1500; ++k)
    {
        // One click anywhere, one on a vertical grid line, and one at the unshifted middle of a
        // horizontal side, which is at most 1 away from the wobbly vertex there.
        map.clicks.push_back({place(random), place(random)});
        map.clicks.push_back({10.0 * line(random), place(random)});
        map.clicks.push_back({10.0 * line(random) + 5, 10.0 * line(random)});
    }
    return map;
}

/// Eighty copies of one big area, and a few smaller ones inside it: a cell keeps them all, filed alike both ways.
StandMap StackedAreas()
{
    StandMap map;
    // The copies have the same shape, so a click inside hits each of them and only the order
    // decides which pointer is right. A finder that returned any other copy would fail.
    for (int k = 0; k < 80; ++k)
        map.File(fixtures::New<TAreaElement>({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}));
    for (int k = 0; k < 10; ++k)
    {
        const double low = 10.0 * k;
        // These are triangles with sides of 60. The first five stay within the big area; from low
        // = 50 on they reach past 100, the last one up to 150, so the rectangles in the tree are
        // not all alike.
        map.File(fixtures::New<TAreaElement>({{low, low}, {low, low + 60}, {low + 60, low + 60}, {low, low}}));
    }
    std::mt19937 random(33);
    std::uniform_real_distribution<double> place(-5, 105);
    for (int k = 0; k < 500; ++k)
        map.clicks.push_back({place(random), place(random)});
    map.clicks.push_back({0, 50});
    map.clicks.push_back({100, 100});
    return map;
}

/// Every click of the map at each tolerance: the finder answers as hit testing every element does.
void ExpectTheFinderHitTestsAsEveryElementWould(StandMap& map, const std::string& name)
{
    // One finder serves all clicks and tolerances, so anything it keeps from an earlier click has
    // a chance to spoil a later answer.
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetInput(map.tree.get());
    int hits = 0;
    for (const double tolerance : {0.0, 0.25, -0.25})
        for (const TDoubleCoord& click : map.clicks)
        {
            finder->SetX(click.X);
            finder->SetY(click.Y);
            finder->SetTolerance(tolerance);
            finder->DoIt();
            // Pointers are compared, not shapes, so an equal area in the wrong place in the order
            // fails. The assertion leaves only this function; the caller goes on with its next
            // map.
            ASSERT_EQ(finder->GetOutput(), HitTestingEveryElement(map.tree.get(), click.X, click.Y, tolerance))
                << name << " at " << click << ", tolerance " << tolerance;
            // Counts the clicks that hit, because two searches that both answered null throughout
            // would agree as well.
            hits += finder->GetOutput() != nullptr;
        }
    EXPECT_GT(hits, 0) << name << ": the clicks should hit something";
}

} // namespace

TEST(PointFinderOnStandMaps, AnswersAsHitTestingEveryElementOfTheCellsInOrder)
{
    struct Case
    {
        const char* name;
        std::function<StandMap()> make;
    };
    // The strips come 150 together and 20 together, so that the finder is compared both on a
    // crowded cell and on one with few elements.
    const Case cases[] = {
        {"slivers along x", [] { return Slivers(150, 100, false); }},
        {"slivers along y", [] { return Slivers(150, 100, true); }},
        {"a few slivers", [] { return Slivers(20, 100, false); }},
        {"a grid with holes and covering areas", GridWithHolesAndCovers},
        {"stacked areas", StackedAreas},
    };
    for (const Case& c : cases)
    {
        // The map is built inside the loop and freed at the end of each round, so no case sees the
        // tree of another.
        StandMap map = c.make();
        ExpectTheFinderHitTestsAsEveryElementWould(map, c.name);
    }
}

TEST(PointFinderOnStandMaps, OnASharedBorderOrVertexNoSliverIsPickedAndInsideItsOwn)
{
    StandMap map = Slivers(150, 100, false);
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetInput(map.tree.get());
    struct Row
    {
        const char* name;
        double x, y;
        // An index into map.objects, which equals the strip's number because Slivers files the
        // strips in order.
        int strip; ///< -1: none
    };
    // Strip k lies between y = k and y = k + 1, so 74.25 is in strip 74. The point (0, 20.5) is on
    // the start line of strip 20, and x = 101 is beyond the strips' end at 100.
    const Row rows[] = {
        {"inside the first", 33.3, 0.5, 0},    {"inside the last", 99.9, 149.5, 149},
        {"on a shared border", 33.3, 7, -1},   {"on a border's vertex", 40, 7, -1},
        {"on the repeated vertex", 50, 7, -1}, {"on the outer border", 0, 20.5, -1},
        {"beside the map", 101, 20.5, -1},     {"inside a middle one", 50, 74.25, 74},
    };
    for (const Row& row : rows)
    {
        finder->SetX(row.x);
        finder->SetY(row.y);
        finder->DoIt();
        EXPECT_EQ(finder->GetOutput(), row.strip < 0 ? nullptr : map.objects[static_cast<std::size_t>(row.strip)])
            << row.name;
    }
}

/// The cell that keeps the element among its own, climbing from the leaf at the point.
TQTree* CellKeeping(TQTree* tree, TElement* element, double x, double y)
{
    // Without a leaf at the point the loop never runs and the answer is null. The parent starts as
    // null in each round, so the climb also ends at a cell that has no owner.
    for (TQTree* cell = tree->FindLeafByXY(x, y); cell;)
    {
        // Comparing with FirstElementIndex rather than with 0 leaves out entries that are not the
        // cell's own elements.
        if (cell->IndexOf(element) >= cell->FirstElementIndex())
            return cell;
        TQTree* parent = nullptr;
        int index = 0;
        cell->GetPaterAndSelfIndex(parent, index);
        cell = parent;
    }
    return nullptr;
}

TEST(PointFinderOnStandMaps, ClicksAfterAChangeOfTheCellSeeTheChange)
{
    struct Case
    {
        const char* name;
        std::function<void(StandMap&, TQTree& cell, int first)> change;
    };
    // Each change goes through a different operation of the cell or the map, since each is a
    // separate way for something remembered about the cell to become out of date.
    const Case cases[] = {
        {"an element removed", [](StandMap& m, TQTree& cell, int) { cell.RemoveElement(m.objects[40]); }},
        {"the first freed", [](StandMap&, TQTree& cell, int first) { cell.FreeElementIndex(first); }},
        {"two exchanged",
         [](StandMap&, TQTree& cell, int first) { cell.ExchangeElementsIndex(first + 3, first + 60); }},
        {"a covering area filed",
         [](StandMap& m, TQTree&, int) {
             // Filed through the tree, which chooses the cell itself; it need not be the one the
             // earlier clicks have read.
             m.File(fixtures::New<TAreaElement>({{-1, -1}, {-1, 200}, {101, 200}, {101, -1}, {-1, -1}}));
         }},
        {"an area inserted first",
         [](StandMap& m, TQTree& cell, int first) {
             // The area covers strip 60 and the lower half of strip 61. Placed first in the cell,
             // it must win over both there, so a click at y = 60.5 changes its answer.
             auto* object = kernel::NewElement<TGeometryElement>();
             object->SetGeometry(fixtures::New<TAreaElement>({{0, 60}, {0, 61.5}, {100, 61.5}, {100, 60}, {0, 60}}));
             m.layer->AddElement(object);
             cell.InsertElement(first, object);
         }},
        {"every own element removed",
         [](StandMap&, TQTree& cell, int first) {
             // Counts down from the last element to `first`, so that a removal shifts only
             // positions already dealt with.
             for (int i = cell.ElementsCount(); i-- > first;)
                 cell.RemoveElementIndex(i);
         }},
    };
    for (const Case& c : cases)
    {
        StandMap map = Slivers(150, 100, false);
        // The point (20, 40.5) lies inside strip 40, so the climb starts at a leaf under the cell
        // that keeps this strip.
        TQTree* cell = CellKeeping(map.tree.get(), map.objects[40], 20, 40.5);
        ASSERT_NE(cell, nullptr);
        const int first = cell->FirstElementIndex();
        // The exchange above reaches first + 60 and needs at least 61 own elements. With fewer
        // strips in the cell the cases would no longer test a crowded one.
        ASSERT_GE(cell->ElementsCount() - first, 64) << "the strips should stay together in one cell";
        auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
        finder->SetInput(map.tree.get());
        // The first clicks make the finder read the cell its own way; the change comes after them.
        for (int k = 0; k < 5; ++k)
        {
            finder->SetX(20);
            // The five clicks fall in strips 40 to 44. The same finder is then used after the
            // change, so an outdated reading would show.
            finder->SetY(40.5 + k);
            finder->DoIt();
        }
        c.change(map, *cell, first);
        for (const TDoubleCoord& click : map.clicks)
        {
            finder->SetX(click.X);
            finder->SetY(click.Y);
            finder->DoIt();
            // The plain search is given tolerance 0 while the finder's is never set here, so the
            // comparison relies on a new finder hit-testing as with 0.
            ASSERT_EQ(finder->GetOutput(), HitTestingEveryElement(map.tree.get(), click.X, click.Y, 0))
                << c.name << " at " << click;
        }
    }
}

TEST(RectangleBands, ABandListsEveryRectangleAScanFindsOverASmallWindow)
{
    // Build is handed a span of this local type, so it has to work on a caller's own rectangle
    // type with these four corners.
    struct Rect
    {
        double x1, y1, x2, y2;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::mt19937 random(34);
    std::uniform_real_distribution<double> place(-20, 120), thin(0, 2), wide(50, 140);
    std::vector<Rect> rects;
    for (int k = 0; k < 300; ++k)
    {
        const double x = place(random), y = place(random);
        // Of the 300 rectangles, 30 go to each of the four odd kinds and 180 to the ordinary one,
        // wide and at most 2 high.
        switch (k % 10)
        {
        case 0: // upside down: a scan's comparisons still meet some windows
            // With x1 = 11 and x2 = 10 the window from 9 to 12 passes both comparisons, while the
            // one from 10.2 to 10.8 fails. Such a rectangle must be listed for the first window.
            rects.push_back({x + thin(random), y + thin(random), x, y});
            break;
        case 1:
            // A comparison with NaN is false, so the scan below never finds these rectangles. They
            // are here to show that Build and the other rectangles' bands bear them.
            rects.push_back({x, kNaN, x + wide(random), y});
            break;
        case 2:
            rects.push_back({-kInf, y, x, y + thin(random)});
            break;
        case 3:
            rects.push_back({x, y, kInf, kInf});
            break;
        default:
            rects.push_back({x, y, x + wide(random), y + thin(random)});
            break;
        }
    }
    struct Square
    {
        const char* name;
        double x, y, side;
    };
    // The square a cell has, one the rectangles overrun, and one they all lie beside.
    for (const Square& square :
         {Square{"over them", 0, 0, 128}, Square{"small", 30, 30, 16}, Square{"far", 1000, 1000, 8}})
    {
        space::RectangleBands bands;
        ASSERT_TRUE(bands.Build(std::span<const Rect>(rects), square.x, square.y, square.side)) << square.name;
        std::uniform_real_distribution<double> corner(-30, 130), size(0, 3);
        int answered = 0;
        for (int w = 0; w < 3000; ++w)
        {
            const double x1 = corner(random), y1 = corner(random);
            // Every third window is a single point, the others are up to 3 wide and high.
            const double x2 = x1 + (w % 3 == 0 ? 0 : size(random)), y2 = y1 + (w % 3 == 0 ? 0 : size(random));
            int first = 0, last = 0;
            // Declining a window is allowed, as the caller can still scan. Only the windows that
            // are answered have to be complete.
            if (!bands.BandsOf(x1, y1, x2, y2, first, last))
                continue;
            ++answered;
            ASSERT_LE(first, last);
            // Only the first and the last band are read, so an answered window must find all its
            // rectangles in these two. When they are the same band it is taken once.
            std::vector<std::uint32_t> listed(bands.Band(first).begin(), bands.Band(first).end());
            if (last != first)
                listed.insert(listed.end(), bands.Band(last).begin(), bands.Band(last).end());
            for (std::uint32_t k = 0; k < rects.size(); ++k)
            {
                const Rect& r = rects[k];
                // The comparisons include equality, so a rectangle that merely touches the window
                // counts. The check goes one way: a band may list rectangles that the scan does
                // not find.
                if (r.x1 <= x2 && r.x2 >= x1 && r.y1 <= y2 && r.y2 >= y1)
                    ASSERT_NE(std::find(listed.begin(), listed.end(), k), listed.end())
                        << square.name << ": rectangle " << k << ", window " << x1 << " " << y1 << " " << x2 << " "
                        << y2;
            }
            // Rising indexes let a reader meet the rectangles in their original order, which
            // matters wherever the first hit wins.
            EXPECT_TRUE(std::is_sorted(bands.Band(first).begin(), bands.Band(first).end()));
        }
        // Keeps the test from passing by declining everything. It holds for the far square too,
        // although the windows end near 133 and that square starts at 1000.
        EXPECT_GT(answered, 100) << square.name;
        int first = 0, last = 0;
        EXPECT_FALSE(bands.BandsOf(kNaN, kNaN, 1, 1, first, last));
        const double beyond = square.side + 1;
        // The window sticks out by 1 on each side: for the small square it runs from 29 to 47
        // around 30 to 46.
        EXPECT_FALSE(bands.BandsOf(square.x - 1, square.y - 1, square.x + beyond, square.y + beyond, first, last))
            << square.name << ": a window over the square is left to a scan";
    }
}

TEST(RectangleBands, NoIndexForFewRectanglesOrOnesSpanningTheSquareBothWays)
{
    struct Rect
    {
        double x1, y1, x2, y2;
    };
    const std::vector<Rect> few(10, Rect{0, 0, 1, 1});
    // Each rectangle takes 100 of the square's 128 both across and up, so cutting the square into
    // bands either way would hardly separate them.
    const std::vector<Rect> spanning(200, Rect{0, 0, 100, 100});
    space::RectangleBands bands;
    EXPECT_FALSE(bands.Build(std::span<const Rect>(few), 0, 0, 128));
    EXPECT_FALSE(bands.Build(std::span<const Rect>(spanning), 0, 0, 128));
    // Refused builds must leave the object unbuilt, and asking it for bands must then be answered
    // with false.
    EXPECT_FALSE(bands.Built());
    int first = 0, last = 0;
    EXPECT_FALSE(bands.BandsOf(1, 1, 1, 1, first, last));
}
