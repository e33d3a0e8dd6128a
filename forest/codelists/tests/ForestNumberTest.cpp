#include "forest/codelists/ForestNumber.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace forest;

TEST(ForestNumber, HalvesGoToTheEvenNeighbour)
{
    struct Row
    {
        double value;
        double expected;
    };
    const Row rows[] = {{0.5, 0.0},   {1.5, 2.0},    {2.5, 2.0},    {-0.5, 0.0},  {-1.5, -2.0},
                        {-2.5, -2.0}, {2.4999, 2.0}, {2.5001, 3.0}, {-2.6, -3.0}, {7.0, 7.0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ZaokrouhliNaSude(row.value), row.expected);
    }
}

TEST(ForestNumber, RoundingToDecimalPlaces)
{
    EXPECT_DOUBLE_EQ(Zaokrouhli2(0.125), 0.12);
    EXPECT_DOUBLE_EQ(Zaokrouhli2(0.375), 0.38);
    EXPECT_DOUBLE_EQ(Zaokrouhli2(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(Zaokrouhli2(1.23456), 1.23);
    EXPECT_DOUBLE_EQ(Zaokrouhli6(1.2345678), 1.234568);
    EXPECT_DOUBLE_EQ(Zaokrouhli6(-1.2345674), -1.234567);
}

TEST(ForestNumber, ShodaNaDesetinnaMista)
{
    EXPECT_TRUE(ShodaNaDesetinnaMista(2, 1.234, 1.2349));
    EXPECT_FALSE(ShodaNaDesetinnaMista(2, 1.234, 1.236));
    EXPECT_TRUE(ShodaNaDesetinnaMista(0, 2.5, 2.0)) << "2.5 rounds to the even 2";
    EXPECT_FALSE(ShodaNaDesetinnaMista(0, 3.5, 3.0)) << "3.5 rounds to the even 4";
    // More than six places count as six.
    EXPECT_TRUE(ShodaNaDesetinnaMista(9, 1.0000001, 1.0000002));
    EXPECT_FALSE(ShodaNaDesetinnaMista(6, 1.000001, 1.000002));
    EXPECT_TRUE(ShodaNaDesetinnaMista(-1, 12.0, 8.0)) << "a negative count compares tens";
}

TEST(ForestNumber, LargerAndSmaller)
{
    EXPECT_EQ(VetsiZ(3, -4), 3);
    EXPECT_EQ(MensiZ(3, -4), -4);
    EXPECT_EQ(VetsiZ(5, 5), 5);
}

TEST(ForestNumber, MocninaBranches)
{
    struct Row
    {
        const char* name;
        double x;
        double e;
        double expected;
    };
    const Row rows[] = {
        {"square_by_multiplication", -3.0, 2.0, 9.0},
        {"cube_of_negative", -2.0, 3.0, -8.0},
        {"fourth", 1.5, 4.0, 5.0625},
        {"fifth_of_zero", 0.0, 5.0, 0.0},
        {"above_one", 4.0, 0.5, 2.0},
        {"above_one_negative_e", 4.0, -0.5, 0.5},
        {"at_most_one_half_root", 0.5, 0.5, std::sqrt(0.5)},
        {"one", 1.0, 7.3, 1.0},
        {"at_most_one_tiny_cut_to_0", 1e-40, 2.5, 0.0},
        {"at_most_one_huge_capped", 1e-40, -2.5, 1e30},
        // A base of 0 or below, which the formula cannot take.
        {"zero_positive_e", 0.0, 0.5, 0.0},
        {"zero_zero_e", 0.0, 0.0, 1.0},
        {"zero_negative_e", 0.0, -1.5, 1e30},
        {"negative_whole_odd_e", -2.0, 1.0, -2.0},
        {"negative_whole_even_e", -2.0, 6.0, 64.0},
        {"negative_whole_negative_e", -2.0, -1.0, -0.5},
        {"negative_fractional_e", -2.0, 0.5, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const double result = Mocnina(row.x, row.e);
        EXPECT_FALSE(std::isnan(result));
        EXPECT_NEAR(result, row.expected, std::abs(row.expected) * 1e-12 + 1e-300);
    }
}

TEST(ForestNumber, ZaokrouhliNaRad)
{
    struct Row
    {
        const char* name;
        int n;
        double x;
        double expected;
    };
    const Row rows[] = {
        {"tenths", -1, 1.26, 1.3},
        {"tenths_half_up", -1, 1.25, 1.3},
        {"hundreds", 2, 1249.0, 1200.0},
        {"hundreds_half_up", 2, 1250.0, 1300.0},
        {"units", 0, 2.5, 3.0},
        {"negative_half_away", 0, -2.5, -3.0},
        {"negative_below_half", 0, -2.4, -2.0},
        {"negative_hundreds", 2, -1250.0, -1300.0},
        // The two offsets differ: just below a half rounds up only on the positive side.
        {"positive_offset", 0, 0.499999995, 1.0},
        {"negative_offset", 0, -0.499999995, 0.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(ZaokrouhliNaRad(row.n, row.x), row.expected, 1e-9);
    }
}
