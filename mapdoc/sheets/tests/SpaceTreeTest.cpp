/*
 * Tests the tree of map spaces: how spaces are filed into columns by X and sorted by Y within
 * them, and how a point leads through a column to one space. Later tests edit the tree between
 * look-ups, since answers must follow the extents and child lists as they are at that moment. The
 * last one checks the tree's look-up against the separate column and member searches over a long
 * run of random edits. Tests of map space properties, scale and copying stand between them.
 */
#include "graphics/TRectangle.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TMapSpace.h"
#include "mapdoc/sheets/TSMO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A space with the given extent.
TMapSpace* Space(double minX, double minY, double maxX, double maxY)
{
    // The space has no owner yet; the callers pass it on to AddSpace.
    auto* space = NewElement<TMapSpace>();
    space->SetByDoubleRect({minX, minY, maxX, maxY});
    return space;
}

/// A tree of 3 by 2 spaces 10 wide and 5 high from (0, 0), added in the given order of cells.
void AddGrid(TSpaceTree& tree, const std::vector<int>& order, std::vector<TMapSpace*>& cells)
{
    // The spaces are stored by cell number, not by order of addition, so tests can name them alike
    // for every order. Cells left out of the order stay null.
    cells.assign(6, nullptr);
    for (int cell : order)
    {
        // Cells count along X first: cell 5 is column 2, row 1, and spans 20 to 30 by 5 to 10.
        const double x = 10.0 * (cell % 3);
        const double y = 5.0 * (cell / 3);
        cells[cell] = Space(x, y, x + 10, y + 5);
        tree.AddSpace(cells[cell]);
    }
}

} // namespace

TEST(TSpaceTree, FindsTheSpaceStrictlyInsideAndNoneOnEdgesOrOutside)
{
    auto tree = MakeElement<TSpaceTree>();
    std::vector<TMapSpace*> cells;
    AddGrid(*tree, {0, 1, 2, 3, 4, 5}, cells);
    EXPECT_EQ(tree->GetMinX(), 0.0);
    EXPECT_EQ(tree->GetMaxX(), 30.0);
    EXPECT_EQ(tree->GetMaxY(), 10.0);
    struct Case
    {
        double x, y;
        int cell; // −1: none
    };
    // (0.001, 9.999) is only just inside cell 3, so no tolerance may shrink a cell. A point
    // exactly on an edge belongs to no cell, whether two cells share the edge or the tree ends
    // there.
    const Case cases[] = {
        {5, 2, 0},   {15, 2, 1},  {25, 7, 5},  {0.001, 9.999, 3}, {10, 2, -1}, // the common edge of cells 0 and 1
        {5, 5, -1},                                                            // the common edge of cells 0 and 3
        {0, 2, -1},                                                            // the tree's own edge
        {-1, 2, -1}, {31, 2, -1}, {5, 11, -1},
    };
    for (const Case& c : cases)
    {
        TSpaceTree* found = tree->FindSpaceAt(c.x, c.y);
        EXPECT_EQ(found, c.cell < 0 ? nullptr : cells[c.cell]) << c.x << ", " << c.y;
    }
}

TEST(TSpaceTree, AnyOrderOfAdditionsGivesOneColumnPerGridColumnSortedByY)
{
    // Rising, falling and mixed: the second order forces each new column to the front, the third
    // puts columns between existing ones.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {4, 0, 5, 2, 3, 1}};
    for (const std::vector<int>& order : orders)
    {
        auto tree = MakeElement<TSpaceTree>();
        std::vector<TMapSpace*> cells;
        AddGrid(*tree, order, cells);
        ASSERT_EQ(tree->ColumnCount(), 3);
        for (int c = 0; c < 3; ++c)
        {
            TSpaces* column = tree->GetColumn(c);
            EXPECT_EQ(column->GetMinX(), 10.0 * c);
            ASSERT_EQ(column->ElementsCount(), 2);
            // The member with the lower Y comes first: cell c is the bottom row and c + 3 the one
            // above it.
            EXPECT_EQ(column->GetSpace(0), cells[c]);
            EXPECT_EQ(column->GetSpace(1), cells[c + 3]);
        }
        EXPECT_EQ(tree->FindSpaceAt(25, 7), cells[5]);
    }
}

TEST(TSpaceTree, FindSpaceAtDepthNeedsThePointInsideTheStartTree)
{
    auto tree = MakeElement<TSpaceTree>();
    TMapSpace* outer = Space(0, 0, 10, 10);
    tree->AddSpace(outer);
    TMapSpace* inner = Space(0, 0, 5, 5);
    outer->AddSpace(inner);
    // The depth counts levels down from the start: 0 is the start itself, 1 its spaces and 2 the
    // spaces inside those.
    EXPECT_EQ(FindSpaceAtDepth(tree.get(), 0, 3, 3), tree.get());
    EXPECT_EQ(FindSpaceAtDepth(tree.get(), 1, 3, 3), outer);
    EXPECT_EQ(FindSpaceAtDepth(tree.get(), 2, 3, 3), inner);
    EXPECT_EQ(FindSpaceAtDepth(tree.get(), 3, 3, 3), nullptr);
    EXPECT_EQ(FindSpaceAtDepth(tree.get(), 2, 7, 7), nullptr);      // no inner space there
    EXPECT_EQ(FindSpaceAtDepth(tree.get(), 0, 10, 10), tree.get()); // the start's bounds are included
    EXPECT_EQ(FindSpaceAtDepth(outer, 1, 3, 3), inner);
    // X = 11 lies outside the start, so the search ends before it looks at any sub-space.
    EXPECT_EQ(FindSpaceAtDepth(outer, 1, 11, 3), nullptr);
    EXPECT_EQ(FindSpaceAtDepth(nullptr, 1, 3, 3), nullptr);
    // An extent that reaches beyond the tree's own: the sub-space is not looked at.
    auto small = MakeElement<TSpaceTree>();
    small->AddSpace(Space(0, 0, 10, 10));
    small->GetRect()->SetMaxX(5);
    // X = 7 is inside the space, which reaches to 10, but outside the tree, now cut at 5, and the
    // tree's own extent decides first.
    EXPECT_EQ(FindSpaceAtDepth(small.get(), 1, 7, 3), nullptr);
}

TEST(TSpaceTree, RemoveLeafSpacesOfASheetWithoutDetailLeavesAnEmptyMatrix)
{
    auto sheet = MakeElement<TSMO_10>();
    // This sheet belongs to no index, so it is given its 5 000 by 4 000 m extent by hand before
    // the detail divides it.
    sheet->SetByDoubleRect({-5000, -4000, 0, 0});
    sheet->CreateDetail();
    ASSERT_FALSE(sheet->HasNoSubSpaces());
    sheet->RemoveLeafSpaces();
    EXPECT_TRUE(sheet->HasNoSubSpaces());
    EXPECT_TRUE(sheet->HasMatrix());
    // The columns are gone along with their members, yet the matrix object remains and
    // CreateDetail can fill it again.
    EXPECT_EQ(sheet->GetMatrix()->ElementsCount(), 0);
    // A sub-space that has detail of its own stays.
    sheet->CreateDetail();
    sheet->FindSMO5(0, 0)->CreateDetail();
    sheet->RemoveLeafSpaces();
    // Of the four sheets only 0-0 had sub-sheets; the other three were leaves and went, together
    // with the column they emptied.
    ASSERT_EQ(sheet->ColumnCount(), 1);
    EXPECT_EQ(sheet->GetColumn(0)->ElementsCount(), 1);
    EXPECT_NE(sheet->FindSMO5(0, 0), nullptr);
}

TEST(TMapSpace, ZkratkaKeepsFourCharactersAndTheBaseHasNoScale)
{
    auto space = MakeElement<TMapSpace>();
    space->SetZkratka("ROKYCA");
    EXPECT_EQ(space->GetZkratka(), "ROKY");
    // The limit counts characters, not bytes: "ŽďÁR" takes seven bytes in UTF-8, and a cut after
    // four would leave only two letters.
    space->SetZkratka("ŽďÁRx");
    EXPECT_EQ(space->GetZkratka(), "ŽďÁR");
    space->SetPropertyStringByName("Zkratka", "ABCDEF");
    EXPECT_EQ(space->GetZkratka(), "ABCD");
    space->SetByDoubleRect({0, 0, 2500, 2000});
    EXPECT_EQ(space->GetScale(), 0.0);
    // With a scale of 0 the page size is 0, not the result of a division by zero.
    EXPECT_EQ(space->GetPageWidth(), 0.0);
    EXPECT_EQ(space->GetFullName(), "");
    EXPECT_EQ(space->GetTopMS(), nullptr);
    EXPECT_EQ(space->GetSMO(), nullptr);
}

TEST(TMapSpace, AUserSpaceHasItsOwnScaleAndPageSize)
{
    auto space = MakeElement<TUserMapSpace>();
    space->SetByDoubleRect({0, 0, 2500, 1000});
    space->SetScale(5000);
    // Page size is extent over scale, in metres: 2 500 / 5 000 = 0.5 and 1 000 / 5 000 = 0.2. It
    // follows a later change of scale, as the last check shows.
    EXPECT_DOUBLE_EQ(space->GetPageWidth(), 0.5);
    EXPECT_DOUBLE_EQ(space->GetPageHeight(), 0.2);
    space->SetPropertyStringByName("Scale", "10000");
    EXPECT_DOUBLE_EQ(space->GetPageWidth(), 0.25);
}

TEST(TMapSpace, ACopyWithDetailIsUnownedAndKeepsNameNumberAndAbbreviation)
{
    auto space = MakeElement<TUserMapSpace>();
    space->SetByDoubleRect({1, 2, 3, 4});
    space->SetName("Moje");
    space->SetCislo(7);
    space->SetZkratka("MOJE");
    kernel::ElementPtr<TMapSpace> copy(space->GetSelfCopyWithDetail());
    ASSERT_NE(copy, nullptr);
    // The copy has the class of the object it came from, not of the TMapSpace pointer it is
    // returned through.
    EXPECT_EQ(&copy->ClassType(), &TUserMapSpace::StaticClass());
    EXPECT_EQ(copy->GetName(), "Moje");
    EXPECT_EQ(copy->GetCislo(), 7);
    EXPECT_EQ(copy->GetZkratka(), "MOJE");
    EXPECT_EQ(copy->GetMaxY(), 4.0);
    EXPECT_EQ(copy->GetOwnersCount(), 0);
}

TEST(TSpaceTree, AMatrixFreedThroughTheTreeIsForgotten)
{
    auto tree = MakeElement<TSpaceTree>();
    tree->AddSpace(Space(0, 0, 10, 10));
    ASSERT_TRUE(tree->HasMatrix());
    // The tree has to drop its own reference to the matrix here, or the look-ups below would
    // follow a pointer to a freed object.
    tree->FreeElement(tree->GetMatrix());
    EXPECT_FALSE(tree->HasMatrix());
    EXPECT_TRUE(tree->HasNoSubSpaces());
    EXPECT_EQ(tree->FindSpaceAt(5, 5), nullptr);
    tree->AddSpace(Space(0, 0, 10, 10)); // a new matrix takes its place
    EXPECT_NE(tree->FindSpaceAt(5, 5), nullptr);
}

TEST(TSpaceTree, LookUpsFollowSpacesAddedFreedAndMovedAfterAnEarlierLookUp)
{
    auto tree = MakeElement<TSpaceTree>();
    std::vector<TMapSpace*> cells;
    AddGrid(*tree, {0, 1, 3, 4}, cells);
    // This look-up comes first on purpose: whatever the tree remembers from it must not spoil the
    // answers after the edits.
    ASSERT_EQ(tree->FindSpaceAt(5, 2), cells[0]);
    EXPECT_EQ(tree->FindSpaceAt(25, 2), nullptr);

    cells[2] = Space(20, 0, 30, 5); // a new column after the look-up
    tree->AddSpace(cells[2]);
    EXPECT_EQ(tree->FindSpaceAt(25, 2), cells[2]);

    TSpaces* column = tree->GetMatrix()->FindColumnAtX(5);
    ASSERT_NE(column, nullptr);
    // The space is freed through its column, not through the tree, and the tree must notice all
    // the same. cells[0] may not be used from here on.
    column->FreeElement(cells[0]);
    EXPECT_EQ(tree->FindSpaceAt(5, 2), nullptr);
    EXPECT_EQ(tree->FindSpaceAt(5, 7), cells[3]);

    // An extent changed in place, without the child lists changing, is read as it is now.
    cells[3]->SetByDoubleRect({0, 1, 10, 9});
    EXPECT_EQ(tree->FindSpaceAt(5, 2), cells[3]);
    EXPECT_EQ(tree->FindSpaceAt(5, 9.5), nullptr);
    cells[4]->GetRect()->SetMinY(6);
    EXPECT_EQ(tree->FindSpaceAt(15, 5.5), nullptr);
    EXPECT_EQ(tree->FindSpaceAt(15, 6.5), cells[4]);
    // Only the column is narrowed; its space still starts at 20. At 20.5 the column already rules
    // the point out, so both extents must hold it.
    tree->GetMatrix()->FindColumnAtX(25)->GetRect()->SetMinX(21);
    EXPECT_EQ(tree->FindSpaceAt(20.5, 2), nullptr);
    EXPECT_EQ(tree->FindSpaceAt(21.5, 2), cells[2]);
}

TEST(TSpaceTree, LookUpsAnswerAsTheColumnAndMemberSearchesThroughSeededEdits)
{
    // Grids looked up at random points between edits of every kind a look-up must notice: bounds and corners moved
    // in place (also out of order, and to NaN), an extent replaced, spaces freed and added, children that are no
    // rectangle entities put among the columns' members. Each answer, also at points not a number or at −∞, must
    // be the one the matrix's column search and the column's member search give. The larger grid has columns and
    // members enough for the look-up to count bounds in order instead of bisecting them.
    struct Grid
    {
        int columns;
        int rows;
    };
    for (const Grid grid : {Grid{5, 4}, Grid{12, 10}})
    {
        auto tree = MakeElement<TSpaceTree>();
        std::vector<TMapSpace*> spaces;
        for (int c = 0; c < grid.columns; ++c)
            for (int r = 0; r < grid.rows; ++r)
            {
                spaces.push_back(Space(10.0 * c, 5.0 * r, 10.0 * c + 10, 5.0 * r + 5));
                tree->AddSpace(spaces.back());
            }
        // The fixed seed repeats the same run each time, so the round named in a failure message
        // can be found again.
        std::mt19937 random(20261214);
        // The ranges reach beyond the grid on both sides, so some points and some moved edges fall
        // outside it.
        std::uniform_real_distribution<double> x(-5, 10.0 * grid.columns + 5);
        std::uniform_real_distribution<double> y(-3, 5.0 * grid.rows + 3);
        std::uniform_int_distribution<int> edit(0, 8);
        // The reference answer, in two steps: the column holding X, then its member holding Y, or
        // null where no column is found. It is asked anew for each point, after the latest edit.
        const auto expected = [&](double px, double py) -> TSpaceTree* {
            TSpaces* column = tree->GetMatrix()->FindColumnAtX(px);
            return column ? column->FindSpaceAtY(py) : nullptr;
        };
        for (int round = 0; round < 300; ++round)
        {
            for (int i = 0; i < 40; ++i)
            {
                constexpr double kOdd[] = {std::numeric_limits<double>::quiet_NaN(),
                                           -std::numeric_limits<double>::infinity()};
                const double px = i < 4 ? 10.0 * i : x(random); // a few points on column edges
                // Points 5 and 6 take NaN and −∞ as Y, point 7 a Y on a row edge. The others are
                // random, and the first four have X = 0, 10, 20 and 30.
                const double py = i == 5 || i == 6 ? kOdd[i - 5] : i == 7 ? 5.0 * (round % grid.rows) : y(random);
                ASSERT_EQ(tree->FindSpaceAt(px, py), expected(px, py))
                    << grid.columns << " columns, round " << round << " at " << px << ", " << py;
            }
            TSpaceMatrix* matrix = tree->GetMatrix();
            // With nothing left to edit, the ranges for the random picks below would be empty, so
            // the rounds end here.
            if (spaces.empty() || matrix->ElementsCount() == 0)
                break;
            // Picks among the living spaces only: freed ones leave the list and added ones join
            // it. The column is drawn separately and need not hold the space.
            TMapSpace* space = spaces[std::uniform_int_distribution<std::size_t>(0, spaces.size() - 1)(random)];
            TSpaces* column =
                matrix->GetColumn(std::uniform_int_distribution<int>(0, matrix->ElementsCount() - 1)(random));
            switch (edit(random))
            {
            case 0:
                space->GetRect()->SetMinY(y(random));
                break;
            case 1:
                // Writes to the corner directly, without passing through a setter of the
                // rectangle.
                space->GetRect()->GetMin()->SetY(y(random)); // the corner object itself
                break;
            case 2:
                space->GetRect()->SetMaxY(y(random));
                break;
            case 3:
                column->GetRect()->GetMin()->SetX(x(random));
                break;
            case 4: {
                auto* extent = NewElement<TRectangle>();
                // The X range stays and both Y values are random, so the space may no longer fit
                // its place in the column's order.
                extent->Create({space->GetMinX(), y(random), space->GetMaxX(), y(random)});
                space->SetRect(extent);
                break;
            }
            case 5:
                if (auto* owner = dynamic_cast<TSpaces*>(space->GetOwnerEntity(0)))
                {
                    owner->FreeElement(space);
                    // Taken off the list along with the freeing, so no later round picks a space
                    // that is gone.
                    spaces.erase(std::find(spaces.begin(), spaces.end(), space));
                }
                break;
            case 6:
                // The position may equal the count, which puts the entity after the last member.
                column->InsertElement(std::uniform_int_distribution<int>(0, column->ElementsCount())(random),
                                      NewElement<TEntity>());
                break;
            case 7:
                // One time in two the space's lower bound becomes NaN, otherwise the column's.
                // Comparisons with NaN are false, so both searches must still agree on what such a
                // bound holds.
                if (random() % 2 == 0)
                    space->GetRect()->GetMin()->SetY(std::numeric_limits<double>::quiet_NaN());
                else
                    column->GetRect()->GetMin()->SetX(std::numeric_limits<double>::quiet_NaN());
                break;
            default: {
                const double left = x(random);
                const double bottom = y(random);
                // The new space lies anywhere, off the grid and across its neighbours, so it can
                // open a further column or overlap others.
                spaces.push_back(Space(left, bottom, left + 10, bottom + 5));
                tree->AddSpace(spaces.back());
            }
            }
        }
    }
}
