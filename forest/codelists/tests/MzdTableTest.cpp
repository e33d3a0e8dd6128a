// The built-in MZD, regeneration-felling and thinning tables.
#include "forest/codelists/MzdTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gathers the two output parameters of MZDDleSLTaHS. The percentage starts at 0, so the -1
// expected for an unknown site type must have been written by the function.
struct MzdAnswer
{
    std::string species;
    int percent = 0;
};

MzdAnswer Mzd(const std::string& slt, const std::string& mainSpecies)
{
    MzdAnswer answer;
    forest::MZDDleSLTaHS(slt, mainSpecies, answer.species, answer.percent);
    return answer;
}

TEST(MZDTable, RowsAreKeptAsPrinted)
{
    const forest::strlt_MZD first = forest::RadekMZD(1);
    EXPECT_EQ(first.HS, 13);
    EXPECT_EQ(first.SLT, "0M,0K,0C,0Q,0P,0O,");
    EXPECT_EQ(first.Variant, "");
    EXPECT_EQ(first.MZD, 5);
    EXPECT_EQ(forest::RadekMZD(85).SLT, "0R5,0R6") << "the one list without its final comma";
    EXPECT_EQ(forest::RadekMZD(89).Species, ",JR,");
    EXPECT_EQ(forest::RadekMZD(34).Variant, "BO");
    // Row numbers start at 1. The numbers just outside, 0 and 90, give an empty row instead of an
    // error.
    EXPECT_EQ(forest::RadekMZD(0).SLT, "");
    EXPECT_EQ(forest::RadekMZD(90).SLT, "");
}

TEST(MZDTable, PicksTheRowBySiteTypeAndMainSpecies)
{
    struct Case
    {
        const char *slt, *mainSpecies;
        int row;
    };
    // A main species with a variant row of its own picks it, as BO picks 34; SM has none and gets
    // the general row 33. A three-character type is tried whole first, so 3K9 finds row 28, while
    // 3K7 has no entry and falls back to 3K, where the variant still counts: with BK it gives 35.
    const Case cases[] = {
        {"3K", "", 33},  {"3K", "BO", 34},  {"3K", "BK", 35}, {"3K", "SM", 33}, {"3 K", "", 33}, {"3K9", "", 28},
        {"3K7", "", 33}, {"3K7", "BK", 35}, {"2N", "DB", 8},  {"2N", "", 7},    {"0R6", "", 85}, {"9Y", "", 89},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.slt) + "/" + c.mainSpecies);
        const MzdAnswer answer = Mzd(c.slt, c.mainSpecies);
        EXPECT_EQ(answer.species, forest::RadekMZD(c.row).Species);
        EXPECT_EQ(answer.percent, forest::RadekMZD(c.row).MZD);
    }
    // The loop compares the table with itself, so these literals tie rows 33 and 28 to known
    // percentages.
    EXPECT_EQ(Mzd("3K", "").percent, 25);
    EXPECT_EQ(Mzd("3K9", "").percent, 30);
}

TEST(MZDTable, AnUnknownOrEmptySiteTypeHasNoRow)
{
    // "9Q7" shows that the fallback to the first two characters can also end without a row. The
    // percentage is then -1, which a caller must tell apart from a real value.
    for (const char* slt : {"QQ", "", "9Q7", "   "})
    {
        const MzdAnswer answer = Mzd(slt, "DB");
        EXPECT_EQ(answer.species, "") << slt;
        EXPECT_EQ(answer.percent, -1) << slt;
        EXPECT_FALSE(forest::JeMelioracniDrevina("DB", slt, "DB")) << slt;
    }
}

TEST(MZDTable, SoilImprovingSpeciesAreWholeEntriesOfTheList)
{
    // Case and blanks in the species are ignored, in the middle of the abbreviation too.
    EXPECT_TRUE(forest::JeMelioracniDrevina("dg", "3K", ""));
    EXPECT_TRUE(forest::JeMelioracniDrevina(" D B ", "3K", ""));
    EXPECT_FALSE(forest::JeMelioracniDrevina("DG", "3K", "BO")) << "the BO variant has no DG";
    EXPECT_FALSE(forest::JeMelioracniDrevina("D", "3K", "")) << "part of an entry is not an entry";
    EXPECT_FALSE(forest::JeMelioracniDrevina("", "3K", ""));
}

TEST(MZDTable, RegenerationFellingPercentages)
{
    struct Case
    {
        int age, rotation, regeneration, expected;
    };
    // The column is the regeneration period divided by ten, halves going to the even number: 65
    // gives 6.5 and so column 6. The row rises with the age against the rotation, from 1 at age 61
    // to 4 at age 100, and is held between 0 and 7.
    const Case cases[] = {
        {100, 100, 30, 50},                                                          // row 4, column 3
        {100, 100, 25, 67},                                                          // 2.5 rounds to the even column 2
        {100, 100, 35, 40},                                                          // 3.5 rounds to column 4
        {100, 100, 70, 0},   {100, 100, 4, 0}, {100, 100, 65, 29}, {40, 100, 10, 0}, // row limited to 0
        {300, 100, 60, 100},                                                         // row limited to 7
        {61, 100, 50, 2},                                                            // row 1, column 5
        {61, 100, 60, 8},                                                            // row 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(forest::ProcentoHSzTabulky(c.age, c.rotation, c.regeneration), c.expected)
            << c.age << "/" << c.rotation << "/" << c.regeneration;
}

TEST(MZDTable, ThinningValues)
{
    EXPECT_EQ(forest::HodnotaZTabulky3(1, 10, 2), 14);
    EXPECT_EQ(forest::HodnotaZTabulky3(2, 8, 1), 29);
    EXPECT_EQ(forest::HodnotaZTabulky3(5, 10, 9), 6);
    EXPECT_EQ(forest::HodnotaZTabulky3(3, 9, 12), forest::HodnotaZTabulky3(3, 9, 9)) << "decade 12 reads 9";
    // A literal value, because the line above would also hold if both calls returned 0.
    EXPECT_EQ(forest::HodnotaZTabulky3(3, 9, 9), 3);
    EXPECT_EQ(forest::HodnotaZTabulky3(2, 6, 3), 0) << "stocking below 7";
    EXPECT_EQ(forest::HodnotaZTabulky3(6, 9, 3), 0) << "outside the table";
}

TEST(MZDTable, TargetManagementSets)
{
    // The thousands do not count, so 421 and 1421 both give 42. In the cases below 20 the answer
    // is one more than the tens: 5 gives 1, while 15 and 1010 give 2, the same set as 25.
    const std::pair<int, int> cases[] = {{421, 42}, {1010, 2}, {15, 2}, {25, 2}, {5, 1}, {1421, 42}, {30, 3}};
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(forest::CilovyHSzHS(code), expected) << code;
}

} // namespace
