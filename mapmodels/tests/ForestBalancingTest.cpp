/*
 * Checks how the hectares recorded for a stand are shared among its stand groups, and which stands
 * or parts the tool puts in its output list. The fixture's helpers place a stand and strips of
 * groups in one model; a test then calls Run and reads the shares and kinds back from the groups'
 * area elements. Model and tool are shared by the helpers, so a test that loops empties the model
 * before each new layout. Settings that Run does not pass, such as the digit, stay with the tool
 * from one run to the next.
 */
#include "ForestFixture.h"

#include "graphics/TRectEntity.h"
#include "kernel/Rounding.h"
#include "mapmodels/TVyrovnani_ZAK_DET.h"
#include "space/TAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/space/Boxes.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using mapmodels_tests::ForestFixture;

/** One stand over a rectangle with a recorded area, and stand groups laid side by side over it. */
class TVyrovnani_ZAK_DET : public ForestFixture
{
protected:
    static TAreaElement* Box(double x, double y, double width, double height)
    {
        return testsupport::CentredBox(x, y, width, height);
    }

    /// The stand "a" of sub-compartment A over a 100 m high rectangle of the width, recording `vymera` hectares.
    Tgis_Porost* StandOver(double width, double vymera, double x = 0)
    {
        // Stand and Group use the same default numbers (5, 1, 3) above "A" and "a", so the groups
        // made by Strips belong to this stand.
        Tgis_Porost* stand = Stand("A", "a");
        TAreaElement* area = Box(x, 0, width, 100);
        area->SetFixedArea(vymera);
        // Kind 3 differs from the 1 that a group outside the stand gets, so a kind taken over from
        // the stand can be told from that one.
        area->SetFixedAreaIndex(3);
        stand->AddGeometry(area);
        return stand;
    }

    /// Stand groups 1, 2, … of stand "a", 100 m high strips side by side from x, each of the area asked for.
    std::vector<TAreaElement*> Strips(std::vector<double> squareMetres, double x = 0)
    {
        std::vector<TAreaElement*> made;
        int number = 1;
        for (double m2 : squareMetres)
        {
            // At 100 m high, the width is the area divided by 100: 5000 m² makes a strip 50 m
            // wide, and 0 makes one of no width.
            TAreaElement* strip = Box(x, 0, m2 / 100, 100);
            Group("A", "a", std::to_string(number++))->SetGeometry(strip);
            made.push_back(strip);
            x += m2 / 100;
        }
        return made;
    }

    std::vector<double> Fixed(const std::vector<TAreaElement*>& areas)
    {
        std::vector<double> values;
        for (TAreaElement* area : areas)
            values.push_back(area->GetFixedArea());
        return values;
    }

    // Both switches are set on every run, so a choice made for an earlier run does not carry over.
    void Run(bool byGeometry = false, bool fill = false)
    {
        tool->SetInput(model.get());
        tool->SetByGeometry(byGeometry);
        tool->SetFillVymeraByPlocha(fill);
        tool->DoIt();
    }

    // No output and an empty output both count as 0; tests that go on to read an entry assert the
    // count first.
    int Listed() { return tool->GetOutput() ? static_cast<TEntity*>(tool->GetOutput())->ElementsCount() : 0; }

    testsupport::ScopedRecordingMainTool mainTool;
    // The leading :: is needed because the fixture has the same name as the tool's class and hides
    // it here.
    kernel::ElementPtr<::TVyrovnani_ZAK_DET> tool = kernel::MakeElement<::TVyrovnani_ZAK_DET>();
};

// ASSERT_EQ leaves only this helper, before expected is indexed out of step; the calling test runs
// on.
void ExpectFixed(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "part " << i;
}

TEST_F(TVyrovnani_ZAK_DET, ShareFollowsTheGroupsAreasAndTheRemainderGoesToTheFirstLargest)
{
    struct Case
    {
        // With 1.00 ha over three equal groups each share rounds to 0.33, which adds up to 0.99;
        // the missing 0.01 goes to the first, making it 0.34.
        double vymera;
        std::vector<double> groups;
        std::vector<double> expected;
    };
    for (const Case& c : {Case{2.00, {5000, 5000, 10000}, {0.50, 0.50, 1.00}},
                          Case{1.00, {10000.0 / 3, 10000.0 / 3, 10000.0 / 3}, {0.34, 0.33, 0.33}},
                          Case{1.00, {2000, 8000}, {0.20, 0.80}}})
    {
        SCOPED_TRACE(c.vymera);
        // Strips numbers its groups from 1 on each call, so the groups of the previous case must
        // be gone first.
        model->FreeAll();
        double width = 0;
        for (double m2 : c.groups)
            width += m2 / 100;
        StandOver(width, c.vymera);
        const auto groups = Strips(c.groups);
        Run();
        ExpectFixed(Fixed(groups), c.expected);
        for (TAreaElement* group : groups)
            EXPECT_EQ(group->GetFixedAreaIndex(), 3) << "the kind of the stand's area the group lies in";
        EXPECT_EQ(Listed(), 0);
    }
    EXPECT_EQ(tool->GetaDigit(), -2) << "0 is stored back as hundredths";
}

TEST_F(TVyrovnani_ZAK_DET, StandsBeyondTheSurveyToleranceAreListedButStillBalanced)
{
    // 10000 m² against 1.04 ha is 400 m² off (tolerance about 307 m²); 1.02 and 1.03 stay within.
    for (auto [vymera, listed] : {std::pair{1.04, true}, {1.02, false}, {1.03, false}})
    {
        // 1.03 ha is 300 m² off and 1.04 ha is 400 m² off, so these cases hold the limit between
        // the two.
        SCOPED_TRACE(vymera);
        model->FreeAll();
        // A new tool for each case, so the list counted below can come from this run only.
        tool = kernel::MakeElement<::TVyrovnani_ZAK_DET>();
        Tgis_Porost* stand = StandOver(100, vymera);
        const auto groups = Strips({5000, 5000});
        Run();
        EXPECT_EQ(Listed(), listed ? 1 : 0);
        if (listed)
        {
            EXPECT_EQ(static_cast<TEntity*>(tool->GetOutput())->Get(0), stand);
            EXPECT_EQ(tool->GetOutput()->GetName(), "OE");
        }
        EXPECT_NEAR(Fixed(groups)[0] + Fixed(groups)[1], vymera, 1e-9);
    }
}

// Nothing recorded leaves nothing to share, so the groups stay at 0. With filling on, they take
// their measured areas instead: 2500 m² gives 0.25 ha and 7500 m² gives 0.75.
TEST_F(TVyrovnani_ZAK_DET, ANoughtRecordedAreaLeavesTheFirstPass)
{
    StandOver(100, 0);
    const auto groups = Strips({2500, 7500});
    Run();
    ExpectFixed(Fixed(groups), {0, 0});
    Run(false, true);
    ExpectFixed(Fixed(groups), {0.25, 0.75});
}

// A share by area would divide by a total of 0 here; the groups must end at 0 rather than NaN.
TEST_F(TVyrovnani_ZAK_DET, GroupsOfNoAreaKeepTheFirstPassAndTheStandIsListed)
{
    StandOver(100, 1.0);
    const auto groups = Strips({0, 0});
    Run();
    ExpectFixed(Fixed(groups), {0, 0});
    ASSERT_EQ(Listed(), 1);
    for (TAreaElement* group : groups)
        EXPECT_FALSE(std::isnan(group->GetFixedArea()));
}

TEST_F(TVyrovnani_ZAK_DET, AStandWithoutGroupsIsListed)
{
    Tgis_Porost* stand = StandOver(100, 1.0);
    Run();
    ASSERT_EQ(Listed(), 1);
    EXPECT_EQ(static_cast<TEntity*>(tool->GetOutput())->Get(0), stand);
}

TEST_F(TVyrovnani_ZAK_DET, AGroupOutsideTheStandsGeometryGetsKindOne)
{
    StandOver(100, 1.0);
    // The third strip is placed at x = 100, past the stand, which is 100 m wide and placed at 0.
    const auto groups = Strips({5000, 5000, 5000});
    Run();
    EXPECT_EQ(groups[0]->GetFixedAreaIndex(), 3);
    EXPECT_EQ(groups[2]->GetFixedAreaIndex(), 1);
}

TEST_F(TVyrovnani_ZAK_DET, ByGeometryEachPartOfTheStandIsSharedAmongTheGroupsInIt)
{
    Tgis_Porost* stand = StandOver(100, 1.00);
    TAreaElement* second = Box(100, 0, 100, 100);
    second->SetFixedArea(0.50);
    second->SetFixedAreaIndex(7);
    stand->AddGeometry(second);
    // The first part's 1.00 ha is split 2500 to 7500, and the second part's 0.50 ha goes whole to
    // the single group in it. Sharing 1.50 ha over all three would give the first about 0.19
    // instead.
    const auto groups = Strips({2500, 7500, 10000});
    TAreaElement* outside = Box(500, 0, 10, 10);
    // A value set beforehand shows that the group is left untouched, which a 0 could not.
    outside->SetFixedArea(0.42);
    Group("A", "a", "9")->SetGeometry(outside);
    Run(true);
    ExpectFixed(Fixed(groups), {0.25, 0.75, 0.50});
    EXPECT_EQ(groups[0]->GetFixedAreaIndex(), 3);
    EXPECT_EQ(groups[2]->GetFixedAreaIndex(), 7);
    EXPECT_DOUBLE_EQ(outside->GetFixedArea(), 0.42) << "a group in no part of the stand keeps its values";
    // The second part's 10000 m² against 0.50 ha is far out of tolerance: the part itself is listed.
    ASSERT_EQ(Listed(), 1);
    EXPECT_EQ(static_cast<TEntity*>(tool->GetOutput())->Get(0), second);
}

TEST_F(TVyrovnani_ZAK_DET, ByGeometryAPartWithoutGroupAreaIsListed)
{
    StandOver(100, 1.00);
    const auto groups = Strips({0});
    Run(true);
    ExpectFixed(Fixed(groups), {0});
    EXPECT_EQ(Listed(), 1);
}

TEST_F(TVyrovnani_ZAK_DET, TheGroupsAddUpToTheRecordedAreaOverRandomStands)
{
    // The fixed seed repeats the same stands on each run, so a failing round can be run again.
    std::mt19937 random(79);
    std::uniform_int_distribution<int> count(1, 9);
    std::uniform_real_distribution<double> size(1, 20000);
    std::uniform_int_distribution<int> hundredths(0, 900);
    for (int round = 0; round < 200; ++round)
    {
        model->FreeAll();
        std::vector<double> areas(count(random));
        double width = 0;
        for (double& area : areas)
        {
            area = size(random);
            width += area / 100;
        }
        // The added 0, 0.001 or 0.002 gives recorded areas that are not whole hundredths.
        const double vymera = hundredths(random) / 100.0 + 0.001 * (round % 3);
        StandOver(width, vymera);
        const auto groups = Strips(areas);
        tool->SetaDigit(round % 2 ? -2 : -1);
        Run();
        // The digit is a power of ten, read after the run because the tool may store another. Both
        // sides are rounded to it: in an even round the digit is -1, so 3.172 is compared as 3.2.
        const std::int8_t digit = static_cast<std::int8_t>(tool->GetaDigit());
        double sum = 0;
        for (double fixed : Fixed(groups))
            sum += fixed;
        SCOPED_TRACE(round);
        EXPECT_DOUBLE_EQ(kernel::Simple_RoundTo(sum, digit), kernel::Simple_RoundTo(vymera, digit));
    }
}

TEST_F(TVyrovnani_ZAK_DET, AnythingButAForestModelIsLeftAlone)
{
    // Run would set the forest model as input, so this test drives the tool itself.
    auto other = kernel::MakeElement<TRectEntity>();
    tool->SetInput(other.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

} // namespace
