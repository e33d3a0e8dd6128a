// The site-class model: growth curves, class conversions and the growth table.
#include "forest/codelists/SiteClass.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/codelists/ModelTreeKinds.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::db::FieldType;

TEST(SiteClass, EveryCurvePassesThroughItsClassAtAgeHundred)
{
    for (int kind = 0; kind < forest::kPocetModelovychDrevin; ++kind)
    {
        const std::string name = forest::NazevModeloveDreviny(kind);
        const forest::RozsahBonit range = forest::RozsahAbsolutniBonity(kind);
        // Classes lie two apart and both bounds are included. The same x serves as height and as
        // expected class, because a class is named by the height its curve reaches at age 100.
        for (int x = range.dolni; x <= range.horni; x += 2)
        {
            double rozdil = -1;
            EXPECT_EQ(forest::AbsolutniBonita(name, 100, x, rozdil), x) << name << x;
            EXPECT_NEAR(rozdil, 0, 1e-9) << name << x;
        }
    }
}

TEST(SiteClass, AbsoluteClassEdges)
{
    // Starts at a value no case expects, so a call that left the difference unwritten would show.
    double rozdil = -1;
    EXPECT_EQ(forest::AbsolutniBonita("SM", 100, 30, rozdil), 30);
    EXPECT_NEAR(rozdil, 0, 1e-9);
    // Exactly between the curves of 30 and 32 at age 100: the strict comparison keeps the lower.
    EXPECT_EQ(forest::AbsolutniBonita("SM", 100, 31, rozdil), 30);
    EXPECT_NEAR(rozdil, 1, 1e-9);
    // Out of the range a height fits the nearest bound with the distance to it.
    EXPECT_EQ(forest::AbsolutniBonita("SM", 100, 50, rozdil), 38);
    EXPECT_NEAR(rozdil, 12, 1e-9);
    // A younger stand of the same height fits a higher class.
    EXPECT_GT(forest::AbsolutniBonita("SM", 50, 30, rozdil), 30);

    for (const char* none : {"KOS", "XYZ", ""})
    {
        // Set to 5 before the call, so the 0 checked below must come from the function: a kind
        // without a curve clears the difference as well as the class.
        rozdil = 5;
        EXPECT_EQ(forest::AbsolutniBonita(none, 100, 30, rozdil), 0) << none;
        EXPECT_EQ(rozdil, 0) << none;
    }
    rozdil = 5;
    // Ages up to 15 get no class even for a known kind; 16, checked below, is the first age that
    // is fitted.
    EXPECT_EQ(forest::AbsolutniBonita("SM", 15, 5, rozdil), 0);
    EXPECT_EQ(rozdil, 0);
    EXPECT_NE(forest::AbsolutniBonita("SM", 16, 5, rozdil), 0);
}

TEST(SiteClass, ConvertsBetweenAbsoluteAndRelativeClasses)
{
    // Two units of height make one class, counted downwards: 30 gives 3 and 31 gives 2.5. The
    // result is held between 1 and 9.
    EXPECT_DOUBLE_EQ(forest::RelativniBonitaZVysky(0, 36), 1);
    EXPECT_DOUBLE_EQ(forest::RelativniBonitaZVysky(0, 38), 1) << "0 raised to 1";
    EXPECT_DOUBLE_EQ(forest::RelativniBonitaZVysky(0, 14), 9) << "11 limited to 9";
    EXPECT_DOUBLE_EQ(forest::RelativniBonitaZVysky(0, 30), 3);
    EXPECT_DOUBLE_EQ(forest::RelativniBonitaZVysky(0, 31), 2.5) << "not rounded";
    EXPECT_DOUBLE_EQ(forest::VyskaZRelativniBonity(12, 2), 36);
    // Half classes are accepted on the way back to a height as well.
    EXPECT_DOUBLE_EQ(forest::VyskaZRelativniBonity(10, 1.5), 21);
    // Kinds without a conversion give 0 in both directions, and so does a negative index, so
    // callers must treat 0 as no answer.
    for (int none : {13, 14, -1})
    {
        EXPECT_EQ(forest::RelativniBonitaZVysky(none, 30), 0) << none;
        EXPECT_EQ(forest::VyskaZRelativniBonity(none, 3), 0) << none;
    }
}

TEST(SiteClass, RelativeClassFromTheTableByKindAndAge)
{
    struct Case
    {
        const char* zkratka;
        int vek;
        int absolutni;
        int relativni;
    };
    // Several pairs stand on both sides of an age limit: BK with class 22 goes from 5 at age 80 to
    // 6 at 81, while HB with class 16 moves the other way, from 7 at 50 to 6 at 51. For SM at age
    // 60 the table covers classes 10 to 41; 9 and 42 give 0. The unknown XX gets the same answer
    // as SM in its age band.
    const Case cases[] = {
        {"SM", 60, 30, 2}, {"SM", 61, 30, 2}, {"SM", 60, 9, 0},  {"SM", 60, 10, 9}, {"SM", 60, 41, 1},
        {"SM", 60, 42, 0}, {"SM", 81, 26, 4}, {"OS", 60, 22, 2}, {"TP", 60, 22, 9}, {"KOS", 60, 30, 2},
        {"XX", 90, 26, 4}, {"DG", 10, 40, 3}, {"BK", 80, 22, 5}, {"BK", 81, 22, 6}, {"JD", 50, 18, 7},
        {"JD", 51, 18, 8}, {"HB", 50, 16, 7}, {"HB", 51, 16, 6}, {"AK", 51, 22, 5}, {"BO", 70, 26, 2},
        {"DB", 90, 24, 4}, {"MD", 51, 24, 3}, {"JS", 10, 28, 2}, {"OL", 10, 24, 3}, {"BR", 10, 22, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forest::RelativniBonitaZTabulky(c.zkratka, c.vek, c.absolutni), c.relativni)
            << c.zkratka << " " << c.vek << " " << c.absolutni;
}

// Gives each test a small growth table in a folder of its own, with the table object named but not
// yet opened.
class SiteClassGrowthTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows of one kind and class can share the starting age and differ in the ending age, so
        // the key needs all four fields. For SM from 40, the row to 45 has no stock or production;
        // the rows to 100 and 130 hold the totals for those rotation ages, which the function
        // divides by the age to get yearly means.
        m_path = m_folder.File("RustTab.DB");
        // Rows: kind, class, age from, age to, current increment, stock at the rotation age, total production.
        codelists_test::WriteTable(m_path,
                                   {{"DREVINA", FieldType::ftString, 3},
                                    {"BONITA", FieldType::ftInteger, 0},
                                    {"VEK_OD", FieldType::ftInteger, 0},
                                    {"VEK_DO", FieldType::ftInteger, 0},
                                    {"BEZNPRIR", FieldType::ftFloat, 0},
                                    {"Z_HR_H", FieldType::ftFloat, 0},
                                    {"CELKPROD", FieldType::ftFloat, 0}},
                                   {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"},
                                   {{"BK", "30", "40", "130", "4", "1040", "1300"},
                                    {"SM", "30", "0", "5", "11", "0", "0"},
                                    {"SM", "30", "40", "45", "9", "0", "0"},
                                    {"SM", "30", "40", "100", "9", "650", "1250"},
                                    {"SM", "30", "40", "130", "9", "1365", "1560"},
                                    {"SM", "30", "120", "125", "6", "0", "0"},
                                    {"SM", "30", "120", "130", "6", "1430", "1690"},
                                    {"XXX", "30", "0", "5", "2", "0", "0"}});
        // Sets the name without opening the table, which lets the first test prove that the
        // function opens it.
        m_table.SetTableName(m_path);
    }

    // Declared before the table and so destroyed after it: the table object is gone before the
    // folder that holds its file.
    codelists_test::CodeListFolder m_folder;
    std::string m_path;
    platform::db::Table m_table;
};

TEST_F(SiteClassGrowthTable, ReadsTheDecadeAndTheRotationAge)
{
    // Age 7: the decade 0 for the current increment, 40 for the means; 133 years count as 130.
    forest::BeznyPrirustek p = forest::NactiBeznyPrirustek(&m_table, "SM", 7, 30, 133, false);
    EXPECT_TRUE(m_table.Active()) << "opened on demand";
    EXPECT_EQ(p.bezny, 11);
    // The half goes to the even number, so 10.5 gives 10 and not 11.
    EXPECT_EQ(p.zasoby, 10);   // 1365 / 130 = 10.5 → 10
    EXPECT_EQ(p.produkce, 12); // 1560 / 130

    // A rotation age of 0 leaves both means at 0 without dividing by it; the current increment
    // does not depend on it and is still read.
    p = forest::NactiBeznyPrirustek(&m_table, "SM", 7, 30, 0, false);
    EXPECT_EQ(p.bezny, 11);
    EXPECT_EQ(p.zasoby, 0);
    EXPECT_EQ(p.produkce, 0);

    // Age 150 reads the decade 120; rotation 132 counts as 130.
    p = forest::NactiBeznyPrirustek(&m_table, "JX", 150, 30, 132, false);
    // JX has no rows of its own here, so its group's SM rows answer: 1430 / 130 = 11 for the stock
    // and 1690 / 130 = 13 for the production.
    EXPECT_EQ(p.bezny, 6);
    EXPECT_EQ(p.zasoby, 11);
    EXPECT_EQ(p.produkce, 13);
}

TEST_F(SiteClassGrowthTable, ConvertsUnderBarkAndUsesTheGroupKind)
{
    forest::BeznyPrirustek p = forest::NactiBeznyPrirustek(&m_table, "SM", 7, 30, 130, true);
    EXPECT_EQ(p.bezny, 10);    // 11 × 0.90909
    // The mean is rounded before the bark is taken off. Rounding once at the end would give 10.5 ×
    // 0.90909 = 9.55 and so 10.
    EXPECT_EQ(p.zasoby, 9);    // 10 × 0.90909 = 9.09
    EXPECT_EQ(p.produkce, 11); // 12 × 0.90909 = 10.9

    // KL belongs to the broadleaf group, read under the name BK.
    p = forest::NactiBeznyPrirustek(&m_table, "KL", 45, 30, 130, false);
    // Age 45 belongs to the decade 40, where the single BK row serves all three values: 4 as it
    // stands, 1040 / 130 = 8 and 1300 / 130 = 10.
    EXPECT_EQ(p.bezny, 4);
    EXPECT_EQ(p.zasoby, 8);
    EXPECT_EQ(p.produkce, 10);
}

TEST_F(SiteClassGrowthTable, MissingTableRaises)
{
    // A null table raises the same error as a missing file, so neither can be mistaken for a stand
    // with no increment.
    EXPECT_THROW(forest::NactiBeznyPrirustek(nullptr, "SM", 50, 30, 100, false), platform::db::DbError);
    platform::db::Table absent;
    // Naming a file that does not exist raises nothing yet; the error comes when the function
    // needs the table.
    absent.SetTableName(m_folder.File("Nothing.DB"));
    EXPECT_THROW(forest::NactiBeznyPrirustek(&absent, "SM", 50, 30, 100, false), platform::db::DbError);
}

} // namespace
