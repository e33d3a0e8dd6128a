/*
 * Tests how a 1:50 000 sheet is divided into 1:25 000 quarters, 1:10 000, 1:5 000 and 1:2 000
 * sheets, and how those are named, numbered, copied and linked to their neighbours. Each level
 * exists only after a create call on the level above it, and the Find methods return null until
 * then. Sheets of 1:10 000 and 1:25 000 are addressed by the column and row, 0 to 9, of a 1:5 000
 * sheet they contain. Neighbours across the edge of a 1:50 000 sheet are reached through the
 * index, so two adjoining sheets are set up.
 */
#include "mapdoc/sheets/TSMO.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using kernel::ElementPtr;
using kernel::MakeElement;

namespace {

/// An index with the sheet Rokycany (S-JTSK Y 725 000 to 750 000, X 1 040 000 to 1 060 000) and its eastern
/// neighbour Beroun.
ElementPtr<TSMO> RokycanyIndex()
{
    auto index = MakeElement<TSMO>();
    index->AddSMO50ByLine(29, 52, "ROKY", "Rokycany");
    // One number less means 25 000 m further east, so Beroun's west edge is Rokycany's east edge
    // at −725 000.
    index->AddSMO50ByLine(28, 52, "BERO", "Beroun");
    return index;
}

// The sheet stays in the index, so the index must outlive the reference.
TSMO_50& Rokycany(TSMO& index)
{
    TSMO_50* sheet = index.FindSMO50ByZkratka("ROKY");
    EXPECT_NE(sheet, nullptr);
    return *sheet;
}

} // namespace

TEST(TSMO_50, DetailMakes25TenThousandSheets100FiveThousandSheetsAndFourQuartersFirst)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    EXPECT_EQ(sheet.GetMinX(), -750000.0);
    EXPECT_EQ(sheet.GetMaxY(), -1040000.0);
    sheet.CreateDetail();
    // The set drops duplicates, so a size of 25 proves that no column and row pair occurs twice.
    std::set<std::pair<int, int>> tens;
    int fives = 0;
    for (int c = 0; c < sheet.ColumnCount(); ++c)
        for (int s = 0; s < sheet.GetColumn(c)->ElementsCount(); ++s)
        {
            auto* ten = dynamic_cast<TSMO_10*>(sheet.GetColumn(c)->GetSpace(s));
            ASSERT_NE(ten, nullptr);
            tens.insert({ten->GetCol(), ten->GetRow()});
            // The sheet's detail stops at 1:10 000. Each of the 25 makes its own four 1:5 000
            // sheets here, which gives the 100 counted below.
            ten->CreateDetail();
            for (int c5 = 0; c5 < ten->ColumnCount(); ++c5)
                fives += ten->GetColumn(c5)->ElementsCount();
        }
    EXPECT_EQ(tens.size(), 25u);
    for (const auto& [c, r] : tens)
    {
        // A 1:10 000 sheet spans two columns and two rows of 1:5 000 sheets and carries the lower,
        // even number of each pair.
        EXPECT_EQ(c % 2, 0);
        EXPECT_EQ(r % 2, 0);
    }
    EXPECT_EQ(fives, 100);
    // The quarters precede the matrix among the children.
    ASSERT_GE(sheet.ElementsCount(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(dynamic_cast<TSMO_25*>(sheet.Get(i)), nullptr);
    EXPECT_EQ(sheet.Get(4), sheet.GetMatrix());
}

TEST(TSMO_50, DetailTwiceGivesNoSecondSetOfSheets)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail();
    // The second call must find the existing sheets: four quarters, and five columns of five
    // sheets, stay as they were.
    sheet.CreateDetail();
    int quarters = 0;
    for (int i = 0; i < sheet.ElementsCount(); ++i)
        quarters += dynamic_cast<TSMO_25*>(sheet.Get(i)) ? 1 : 0;
    EXPECT_EQ(quarters, 4);
    EXPECT_EQ(sheet.ColumnCount(), 5);
    EXPECT_EQ(sheet.GetColumn(0)->ElementsCount(), 5);
}

TEST(TSMO_50, TheWorkedExampleOfRokycany)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail();
    // Any 1:5 000 column and row inside the sheet will do: (3, 4) finds 2-4. Its east edge is −725
    // 000 − 2 · 2 500 = −730 000 and its north edge −1 040 000 − 4 · 2 000 = −1 048 000; it is 5
    // 000 by 4 000 m.
    TSMO_10* ten = sheet.FindSMO10(3, 4);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->GetName(), "ROKY 2-4");
    EXPECT_EQ(ten->GetMinX(), -735000.0);
    EXPECT_EQ(ten->GetMaxX(), -730000.0);
    EXPECT_EQ(ten->GetMinY(), -1052000.0);
    EXPECT_EQ(ten->GetMaxY(), -1048000.0);
    ten->CreateDetail();
    // The 1:50 000 sheet finds this one through its 1:10 000 sheet, so the CreateDetail call above
    // has to come first.
    TSMO_5* five = sheet.FindSMO5(3, 4);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetName(), "ROKY 3-4");
    // The object's full name has two blanks before the number, unlike the names the index gives
    // for a point, which have four.
    EXPECT_EQ(five->GetFullName(), "Rokycany  3-4");
    EXPECT_EQ(five->GetMinX(), -735000.0);
    EXPECT_EQ(five->GetMaxX(), -732500.0);
    EXPECT_EQ(five->GetMinY(), -1050000.0);
    EXPECT_EQ(five->GetMaxY(), -1048000.0);
    EXPECT_EQ(sheet.FindSMO25(3, 4)->GetName(), "ROKY25-2");
    five->CreateDetail();
    // South-west: the column away from the east edge (1) and the southern row (1).
    TSMO_2* two = five->FindSMO2(1, 1);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetCislo(), 3);
    EXPECT_EQ(two->GetName(), "ROKY 3-4 / 3");
    EXPECT_EQ(two->GetColRowText(), "3-4 / 3");
    EXPECT_EQ(two->GetFullName(), "Rokycany  3-4 / 3");
    // Sheet 3 is the south-west one and so shares its minimum corner with the 1:5 000 sheet.
    EXPECT_EQ(two->GetMinX(), -735000.0);
    EXPECT_EQ(two->GetMinY(), -1050000.0);
    // Numbers run 1, 2 along the north and 3, 4 along the south, from west to east, while columns
    // count from the east. Hence (0, 0), the north-east, is 2 and (1, 0) is 1.
    EXPECT_EQ(five->FindSMO2(0, 0)->GetCislo(), 2);
    EXPECT_EQ(five->FindSMO2(1, 0)->GetCislo(), 1);
    EXPECT_EQ(five->FindSMO2(0, 1)->GetCislo(), 4);
    EXPECT_EQ(sheet.GetFullName(), "Rokycany  ");
}

TEST(TSMO_50, QuartersAndTheirNumbering)
{
    struct Case
    {
        int c, r, quarter;
    };
    // The sheet splits between 4 and 5 both ways. Columns below 5 are the east half and rows below
    // 5 the north half, so (4, 5) is south-east, 4, and (5, 4) north-west, 1.
    const Case cases[] = {{4, 5, 4}, {5, 4, 1}, {0, 0, 2}, {9, 0, 1}, {9, 9, 3}, {0, 9, 4}, {4, 4, 2}, {5, 5, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(TSMO_50::QuadrantOf(c.c, c.r), c.quarter) << c.c << ", " << c.r;

    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail25();
    struct Extent
    {
        int q;
        double minX, minY, maxX, maxY;
        int col, row;
    };
    // A quarter is 12 500 by 10 000 m, half the sheet each way. The last two numbers are the first
    // column and row inside it, used to look it up.
    const Extent extents[] = {{1, -750000, -1050000, -737500, -1040000, 5, 0},
                              {2, -737500, -1050000, -725000, -1040000, 0, 0},
                              {3, -750000, -1060000, -737500, -1050000, 5, 5},
                              {4, -737500, -1060000, -725000, -1050000, 0, 5}};
    for (const Extent& e : extents)
    {
        TSMO_25* quarter = sheet.FindSMO25(e.col, e.row);
        ASSERT_NE(quarter, nullptr);
        EXPECT_EQ(quarter->GetCislo(), e.q);
        EXPECT_EQ(quarter->GetMinX(), e.minX) << e.q;
        EXPECT_EQ(quarter->GetMinY(), e.minY) << e.q;
        EXPECT_EQ(quarter->GetMaxX(), e.maxX) << e.q;
        EXPECT_EQ(quarter->GetMaxY(), e.maxY) << e.q;
        EXPECT_EQ(quarter->GetColRowText(), "25-" + std::to_string(e.q));
    }
    // Only 1 to 4 are quarter numbers; others give null instead of a sheet.
    EXPECT_EQ(sheet.CreateSMO25Quarter(0), nullptr);
    EXPECT_EQ(sheet.CreateSMO25Quarter(5), nullptr);
}

TEST(TSMO_50, TheTenThousandSheetOfAFiveThousandColumnAndRow)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail10();
    // Odd numbers go down to the even one below: (9, 1) is held by sheet 8-0.
    TSMO_10* ten = sheet.FindSMO10(9, 1);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->GetCol(), 8);
    EXPECT_EQ(ten->GetRow(), 0);
    EXPECT_EQ(sheet.FindSMO5(9, 1), nullptr); // its 1:5 000 sheets are not made yet
    ten->CreateDetail();
    EXPECT_EQ(sheet.FindSMO5(9, 1)->GetName(), "ROKY 9-1");
    // Columns end at 9, so 10 gives null and does not run on into the neighbouring sheet.
    EXPECT_EQ(sheet.FindSMO10(10, 0), nullptr);
}

TEST(TSMO_5, ACopyWithDetailIsBlankAndItsSheetsCarryTheCopiedName)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail10();
    sheet.FindSMO10(3, 4)->CreateDetail();
    TSMO_5* five = sheet.FindSMO5(3, 4);
    // The copy comes back without an owner, so the ElementPtr is what keeps it and frees it.
    ElementPtr<TMapSpace> copy(five->GetSelfCopyWithDetail());
    auto* copied = dynamic_cast<TSMO_5*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetName(), " ");
    EXPECT_EQ(copied->GetCol(), 3);
    EXPECT_EQ(copied->GetRow(), 4);
    EXPECT_EQ(copied->GetOwnersCount(), 0);
    for (int c = 0; c <= 1; ++c)
        for (int r = 0; r <= 1; ++r)
        {
            TSMO_2* two = copied->FindSMO2(c, r);
            ASSERT_NE(two, nullptr);
            // The copy's own name is a blank, yet its new 1:2 000 sheets are named after the sheet
            // it was copied from.
            EXPECT_EQ(two->GetName(), "ROKY 3-4 / " + std::to_string(two->GetCislo()));
        }
    EXPECT_TRUE(five->HasNoSubSpaces()); // the original gained nothing
}

TEST(TSMO_5, CopiesOfTheOtherScales)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail();
    // Steps of 2 visit each of the 25 sheets of 1:10 000 once; steps of 1 would meet each of them
    // four times.
    for (int c = 0; c <= 9; c += 2)
        for (int r = 0; r <= 9; r += 2)
            sheet.FindSMO10(c, r)->CreateDetail();

    // This copy has only 1:10 000 sheets and the next only quarters. The quarters are not in the
    // matrix, which is why HasNoSubSpaces still holds for the second.
    ElementPtr<TSMO_50> tens(sheet.GetSelfCopyWithDetail10());
    EXPECT_EQ(tens->GetName(), " ");
    EXPECT_EQ(tens->ColumnCount(), 5);
    EXPECT_EQ(tens->FindSMO10(3, 4)->GetName(), "ROKY 2-4");
    EXPECT_EQ(tens->FindSMO25(0, 0), nullptr);

    ElementPtr<TSMO_50> quarters(sheet.GetSelfCopyWithDetail25());
    EXPECT_TRUE(quarters->HasNoSubSpaces());
    EXPECT_NE(quarters->FindSMO25(0, 0), nullptr);

    // A quarter's copy collects the existing 1:5 000 sheets of its quarter.
    ElementPtr<TMapSpace> quarter(sheet.FindSMO25(0, 0)->GetSelfCopyWithDetail());
    EXPECT_EQ(quarter->GetName(), " ");
    int collected = 0;
    for (int i = 0; i < quarter->ElementsCount(); ++i)
        if (auto* five = dynamic_cast<TSMO_5*>(quarter->Get(i)))
        {
            ++collected;
            // Each 1:5 000 sheet is chosen by its own numbers. Whole 1:10 000 sheets could not be
            // taken: 4-4 covers columns and rows 4 and 5 and so lies in all four quarters.
            EXPECT_LT(five->GetCol(), 5);
            EXPECT_LT(five->GetRow(), 5);
        }
    EXPECT_EQ(collected, 25);
    // The copy shares the collected sheets with the original and must not free them when it goes.
    quarter.reset();
    EXPECT_NE(sheet.FindSMO5(0, 0), nullptr); // the collected sheets outlive the copy
}

TEST(TSMO_5, NeighboursThroughTheIndex)
{
    auto index = RokycanyIndex();
    TSMO_50& sheet = Rokycany(*index);
    sheet.CreateDetail10();
    // Detail is made for sheet 0-2 alone, so only columns 0 and 1 in rows 2 and 3 have 1:5 000
    // objects.
    TSMO_10* ten = sheet.FindSMO10(0, 2);
    ten->CreateDetail();
    TSMO_5* five = sheet.FindSMO5(0, 2);
    EXPECT_EQ(five->GetBottomMS(), sheet.FindSMO5(0, 3));
    EXPECT_EQ(five->GetLeftMS(), sheet.FindSMO5(1, 2));
    EXPECT_EQ(five->GetTopMS(), nullptr); // row 1 is not created
    // A neighbour's name is worked out from its position and needs no object; callers may get a
    // name where the pointer is null.
    EXPECT_EQ(five->GetTopMSName(), "ROKY 0-1");
    // East of column 0 lies the neighbouring 1:50 000 sheet Beroun, whose 1:5 000 sheets need not exist.
    EXPECT_EQ(five->GetRightMS(), nullptr);
    // Going east from column 0 enters Beroun at its westernmost column, 9; at 1:10 000 that is the
    // even number 8.
    EXPECT_EQ(five->GetRightMSName(), "BERO 9-2");
    EXPECT_EQ(five->GetRightMSFullName(), "Beroun    9-2");
    EXPECT_EQ(sheet.GetRightMS(), index->FindSMO50ByZkratka("BERO"));
    EXPECT_EQ(sheet.GetLeftMS(), nullptr);
    // With no sheet to the west the full name is the word for none, while the short name is empty.
    EXPECT_EQ(sheet.GetLeftMSFullName(), "Není");
    EXPECT_EQ(sheet.GetLeftMSName(), "");
    EXPECT_EQ(ten->GetRightMSName(), "BERO 8-2");
    EXPECT_EQ(five->FindSMO2(0, 0), nullptr);
    five->CreateDetail();
    TSMO_2* two = five->FindSMO2(0, 0);
    EXPECT_EQ(two->GetRightMS(), nullptr);
    // East of the north-east sheet 2 comes the north-west sheet of the neighbour, number 1.
    EXPECT_EQ(two->GetRightMSName(), "BERO 9-2 / 1");
}
