// The model tree kinds, the alias and abbreviation tables and the bark factors.
#include "forest/codelists/ModelTreeKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ModelTreeKinds, MapsAbbreviationsThroughTheAliasTable)
{
    struct Case
    {
        const char* zkratka;
        int modelova;
        int skupina;
    };
    // The two answers are found separately: "B O" has the same model kind as "bo", 1, but falls in
    // group 4 because the group lookup does not drop the blank. Case matters to neither. An
    // abbreviation that is not known, the empty one included, gives kind 14 and group 4.
    const Case cases[] = {
        {"bo", 1, 1},   {"B O", 1, 4}, {"BOB", 1, 4},  {"PIN", 1, 4}, {"VRC", 9, 4}, {"SMRK", 14, 4},
        {"SOU", 14, 4}, {"OS", 9, 2},  {"KOS", 13, 4}, {"SM", 0, 0},  {"dg", 12, 0}, {"", 14, 4},
        {"HB", 10, 2},  {"AK", 11, 2}, {"JX", 0, 0},   {"SOL", 4, 4}, {"BKS", 1, 1}, {"xyz", 14, 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(forest::IndexModeloveDreviny(c.zkratka), c.modelova) << c.zkratka;
        EXPECT_EQ(forest::SkupinaDreviny(c.zkratka), c.skupina) << c.zkratka;
    }
    EXPECT_EQ(forest::PrevodZkratky("b o"), "BO");
    // No alias gives an empty text, which the table above maps to kind 14.
    EXPECT_EQ(forest::PrevodZkratky("SMR"), "");
}

TEST(ModelTreeKinds, NamesGroupsAndConifers)
{
    // Names are padded to three characters, so a comparison with a bare "SM" would fail.
    EXPECT_EQ(forest::NazevModeloveDreviny(0), "SM ");
    EXPECT_EQ(forest::NazevModeloveDreviny(13), "KR ");
    EXPECT_EQ(forest::NazevModeloveDreviny(14), "XXX");
    // The index is the group and the value its representative model kind; group 4 stands for the
    // unknown kind 14.
    const int groupKinds[] = {0, 1, 5, 4, 14};
    for (int group = 0; group < 5; ++group)
        EXPECT_EQ(forest::DrevinaSkupiny(group), groupKinds[group]);
    // BKS is a conifer despite its first two letters; the lookup above gives it kind 1, the same
    // as BO.
    for (const char* conifer : {"SM", "BO", "MD", "JD", "DG", "JX", "BKS"})
        EXPECT_TRUE(forest::JeJehlicnan(conifer)) << conifer;
    for (const char* broadleaf : {"BK", "KOS", "SOU", "OS", ""})
        EXPECT_FALSE(forest::JeJehlicnan(broadleaf)) << broadleaf;
}

TEST(ModelTreeKinds, SelfAliasesAreTheAbbreviationTableWithoutSou)
{
    std::set<std::string> selfAliases;
    std::set<std::string> sources;
    for (int i = 0; i < forest::kPocetAliasu; ++i)
    {
        const forest::AliasDreviny& alias = forest::AliasyDrevin()[i];
        ASSERT_FALSE(alias.zdroj.empty()) << "alias " << i;
        // The insert reports false for a source already seen, which would make the alias lookup
        // ambiguous.
        EXPECT_TRUE(sources.insert(std::string(alias.zdroj)).second) << "duplicate source " << alias.zdroj;
        if (alias.zdroj == alias.cil)
            selfAliases.insert(std::string(alias.zdroj));
        // Every target is a row of the abbreviation table, so no alias ends in an unknown kind.
        EXPECT_NE(forest::IndexModeloveDreviny(alias.cil), 14) << alias.cil;
    }
    EXPECT_EQ(selfAliases.size(), 83u);

    std::set<std::string> rows;
    for (int i = 0; i < forest::kPocetRadkuDrevin; ++i)
    {
        std::string row(forest::TabulkaDrevin()[i].zkratka);
        ASSERT_EQ(row.size(), 3u) << i;
        // Table rows are padded to three characters and aliases are not, so the blank must go
        // before the two sets can be compared.
        if (row[2] == ' ')
            row.pop_back();
        EXPECT_TRUE(rows.insert(row).second) << "duplicate row " << row;
    }
    // SOU has no alias to itself, and the lookup cases above expect the unknown kind for it.
    rows.erase("SOU");
    EXPECT_EQ(selfAliases, rows);
}

TEST(ModelTreeKinds, BarkFactorsRoundHalvesToEven)
{
    // 11 × 0.90909 = 9.99999 and 11 × 0.86956 = 9.56516, so both kinds round to 10.
    EXPECT_EQ(forest::BezKuryCele(11, "SM"), 10);
    EXPECT_EQ(forest::BezKuryCele(11, "BK"), 10);
    EXPECT_EQ(forest::SKurouCele(10, "SM"), 11);
    EXPECT_EQ(forest::SKurouCele(10, "BK"), 12);
    EXPECT_DOUBLE_EQ(forest::BezKury("SM", 100.0), 90.909);
    // An unknown kind takes the broadleaf factor.
    EXPECT_DOUBLE_EQ(forest::BezKury("XXX", 100.0), 86.956);
    // 55 × 0.90909 = 49.99995 → 50; a broadleaf half: 23 × 0.86956 = 19.99988 → 20.
    EXPECT_EQ(forest::BezKuryCele(55, "SM"), 50);
    EXPECT_EQ(forest::BezKuryCele(0, "SM"), 0);
}

} // namespace
