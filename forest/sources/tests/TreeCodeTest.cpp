// Tree codes and the thinning percentage: the normalising, the table positions and groups, the choice of the
// thinning table, the interpolation between decades and the adjustment of secondary trees.
#include "forest/sources/TreeCodes.h"
#include "forest/sources/ThinningPercentage.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/model/ForestDataSources.h"

#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace forest_sources;

namespace {

const char* const kBadCode = "Chybné zadání dřeviny";

struct CodeCase
{
    std::string code;
    std::string normalised;
    int position;
    int group;
    bool complaint;
};

} // namespace

TEST(TreeCode, NormalisesAndFindsCodes)
{
    const std::vector<CodeCase> cases = {
        {"bk", "BK ", 37, 5, false},   {" s m ", "SM ", 1, 0, false}, {"X", "X", 83, 14, true},
        {"", "", 83, 14, true},        {"jdo", "JDO", 9, 3, false},   {"smxy", "SMX", 7, 0, false},
        {"kos", "KOS", 22, 13, false}, {"JX", "JX ", 28, 13, false},  {"DB", "DB ", 29, 4, false},
        {"BR", "BR ", 51, 7, false},   {"hb", "HB ", 38, 10, false},  {"ak", "AK ", 50, 11, false},
        {"TR", "TR ", 59, 5, false},   {"ol", "OL ", 67, 8, false},   {"KS", "KS ", 77, 5, false},
        {"sou", "SOU", 82, 0, false},  {"dg", "DG ", 14, 12, false},  {"b o", "BO ", 15, 1, false},
        {"md", "MD ", 24, 2, false},   {"JS", "JS ", 44, 6, false},   {"VR", "VR ", 76, 9, false},
        {"Zz", "ZZ ", 83, 14, false},  {"á b", "áB ", 83, 14, false},
    };
    for (const CodeCase& c : cases)
    {
        SCOPED_TRACE("code \"" + c.code + "\"");
        testsupport::ScopedRecordingNotifier notifier;
        std::string code = c.code;
        NormalizujZkratkuDreviny(code);
        EXPECT_EQ(code, c.normalised);
        EXPECT_EQ(PoradiDreviny(c.code), c.position);
        EXPECT_EQ(SkupinaDreviny(c.code), c.group);
        // Each of the three calls normalises the code once and complains about a short one each time.
        const std::vector<std::string> expected(c.complaint ? 3 : 0, kBadCode);
        EXPECT_EQ(notifier->Texts(), expected);
    }
}

namespace {

struct ThinningCase
{
    const char* what;
    std::string code;
    int zakm;
    int vek;
    int zast;
    int bonitaA;
    char siteLetter;
    bool spare;
    int expected;
};

} // namespace

TEST(ProcentoTVzTabulky, ChoosesInterpolatesAndAdjusts)
{
    const std::vector<ThinningCase> cases = {
        // The table of spruce: by the site class, or by the site letter without one.
        {"spruce, class 0, letter S: table 2", "SM", 10, 20, 50, 0, 'S', false, 47},
        {"spruce, class 0, letter A: table 1", "SM", 10, 20, 50, 0, 'A', false, 0},
        {"spruce, class 0, blank letter: table 1", "SM", 10, 20, 50, 0, ' ', false, 0},
        {"spruce, class 24: table 2", "SM", 10, 20, 50, 24, 'A', false, 47},
        {"spruce, class 23: table 1", "SM", 10, 20, 50, 23, 'S', false, 0},
        // Ages below 20 read the first decade alone, 100 and more the ninth.
        {"age 5", "SM", 10, 5, 50, 24, ' ', false, 47},
        {"age 19", "SM", 10, 19, 50, 24, ' ', false, 47},
        {"age 100", "SM", 10, 100, 50, 24, ' ', false, 6},
        {"age 250", "SM", 10, 250, 50, 24, ' ', false, 6},
        // Halves go to the even number: 35.5 up to 36, 20.5 down to 20, 11.5 up to 12.
        {"age 25 halves to 36", "SM", 10, 25, 50, 24, ' ', false, 36},
        {"age 35 halves to 20", "SM", 10, 35, 50, 24, ' ', false, 20},
        {"age 45 halves to 12", "SM", 10, 45, 50, 23, ' ', false, 12},
        {"age 27 weights 3:7", "SM", 10, 27, 50, 24, ' ', false, 31},
        // Stockings above 10 read 10, and 6 or less read nothing.
        {"stocking 12", "SM", 12, 20, 50, 24, ' ', false, 47},
        {"stocking 6", "SM", 6, 20, 50, 24, ' ', false, 0},
        // Pine is table 3, beech table 4, oak table 5.
        {"pine", "BO", 10, 20, 50, 0, ' ', false, 19},
        {"beech", "BK", 10, 30, 50, 0, ' ', false, 21},
        {"oak", "DB", 10, 30, 50, 0, ' ', false, 26},
        // Secondary trees: birch doubled whatever the switch, up to 100.
        {"birch share 20", "BR", 10, 30, 20, 0, ' ', false, 42},
        {"birch share 25", "BR", 10, 30, 25, 0, ' ', false, 21},
        {"birch share 20 spared", "BR", 10, 30, 20, 0, ' ', true, 42},
        {"larch share 20 spared", "MD", 10, 20, 20, 0, ' ', true, 6},
        {"larch share 20", "MD", 10, 20, 20, 0, ' ', false, 19},
        {"oak share 20 spared", "DB", 10, 30, 20, 0, ' ', true, 13},
        {"hornbeam share 20 spared", "HB", 10, 30, 20, 0, ' ', true, 10},
        {"plane share 20 spared (unchanged)", "PL", 10, 30, 20, 0, ' ', true, 26},
        {"nothing to adjust", "BR", 10, 20, 20, 0, ' ', false, 0},
        // Trees without a table.
        {"group 13", "KOS", 10, 30, 50, 0, ' ', true, 99},
        {"JX spared", "JX", 10, 30, 20, 0, ' ', true, 33},
        {"JX not spared", "JX", 10, 30, 20, 0, ' ', false, 99},
        {"unknown code", "QQQ", 10, 30, 20, 0, ' ', true, 99},
    };
    for (const ThinningCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProcentoTVzTabulky(c.code, c.zakm, c.vek, c.zast, 100 - c.zast, c.bonitaA, c.siteLetter, c.spare),
                  c.expected);
    }
}

// The model has no thinning tables of its own: once the data sources have started it reads them through its
// services, and answers 99 (no table) only without them.
TEST(ProcentoTVzTabulky, ReachesTheModelOnceTheSourcesStart)
{
    ForestSources_Initialize();
    EXPECT_EQ(forest::Zdroje().ProcentoTV("SM", 10, 20, 50, 50, 24, ' ', false), 47);
    EXPECT_EQ(forest::Zdroje().ProcentoTV("BK", 10, 30, 50, 50, 0, ' ', false), 21);

    auto sources = forest::InstallZdroje(nullptr);
    EXPECT_EQ(forest::Zdroje().ProcentoTV("SM", 10, 20, 50, 50, 24, ' ', false), 99);
    forest::InstallZdroje(std::move(sources));
}
