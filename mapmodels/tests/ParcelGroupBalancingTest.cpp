/*
 * Checks how two balancing tools spread a group's recorded area, in hectares, over the pieces that
 * cover it. A test builds groups as rectangles and lays strips over them in a shared layer, or
 * links stand groups to the group, and then runs the tool. Two results are read back: the fixed
 * area of the pieces, and named lists in the tool's output for what needs attention. The position
 * along x decides which strips fall on which group, so the tests keep their groups apart.
 */
#include "ParcelFixture.h"

#include "graphics/TRectEntity.h"
#include "kernel/Rounding.h"
#include "mapmodels/TVyrovnani_SKP.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

/** A parcel model with one group over a rectangle and a layer of areas to balance against it. */
class BalancingFixture : public mapmodels_tests::ParcelFixture
{
protected:
    /// A rectangle `width` × `height` with its lower left corner at (x, y), its reference point at its centre.
    static TAreaElement* Rectangle(double x, double y, double width, double height)
    {
        auto* area = kernel::NewElement<TAreaElement>();
        // The ring is given as four corners, without repeating the first one at the end.
        for (auto [px, py] : {std::pair{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}})
            area->AddXY(px, py);
        area->RecalculateRect();
        area->SetAbsRefX(x + width / 2);
        area->SetAbsRefY(y + height / 2);
        return area;
    }

    /// Group `cislo` over the rectangle, with the recorded area in hectares and area quality 1.
    Tgis_SkupinaParcel* Group(std::int32_t cislo, double vymera, double x, double width, double height)
    {
        Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(cislo);
        group->SetGeometry(Rectangle(x, 0, width, height));
        group->PUpdateNoReset(true);
        group->SetVymera(vymera);
        group->SetKVAL_P(1);
        return group;
    }

    /// Strips of the layer side by side from x, each `height` high and as wide as its area asks.
    std::vector<TAreaElement*> Strips(double x, double height, std::vector<double> squareMetres)
    {
        // The width follows from area and height: 6000 m² at height 100 is 60 wide, so the next
        // strip starts at x + 60. The returned pointers are the strips themselves, while the layer
        // receives the elements that hold them.
        std::vector<TAreaElement*> made;
        for (double m2 : squareMetres)
        {
            auto* holder = kernel::NewElement<TPropertyGeometryElement>();
            TAreaElement* strip = Rectangle(x, 0, m2 / height, height);
            holder->SetGeometry(strip);
            holder->PUpdateNoReset(true);
            layer->AddElement(holder);
            made.push_back(strip);
            x += m2 / height;
        }
        return made;
    }

    // Hands back the tool because the output lists are read from it after the run.
    kernel::ElementPtr<::TVyrovnani_SKP_ARES> Run()
    {
        auto tool = kernel::MakeElement<::TVyrovnani_SKP_ARES>();
        tool->SetAres(layer.get());
        tool->SetInput(model.get());
        tool->DoIt();
        return tool;
    }

    // Returns -1 when the output has no list of that name, as opposed to 0 for a list that exists
    // but is empty.
    static int Listed(TTool& tool, const std::string& name)
    {
        auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
        TElement* list = output ? output->FindElementName(name) : nullptr;
        return list ? static_cast<TEntity*>(list)->ElementsCount() : -1;
    }

    // Rounds to six decimals so that the vectors can be compared exactly with literals such as
    // 0.23.
    static std::vector<double> Fixed(const std::vector<TAreaElement*>& pieces)
    {
        std::vector<double> values;
        for (TAreaElement* piece : pieces)
            values.push_back(std::round(piece->GetFixedArea() * 1e6) / 1e6);
        return values;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
};

using TVyrovnani_SKP_ARES = BalancingFixture;
using TVyrovnani_SKP_DET = BalancingFixture;

// The strips add up to 12345 m², the whole group. Their shares of 0.6, 0.4 and 0.2345 ha are
// rounded to two decimals, so the pieces total 1.23 while the group keeps 1.2345. None of the
// problem lists may exist, hence the -1.
TEST_F(TVyrovnani_SKP_ARES, FullCoverageSharesInProportion)
{
    Tgis_SkupinaParcel* group = Group(1, 1.2345, 0, 123.45, 100);
    std::vector<TAreaElement*> pieces = Strips(0, 100, {6000, 4000, 2345});
    auto tool = Run();
    EXPECT_EQ(Fixed(pieces), (std::vector<double>{0.6, 0.4, 0.23}));
    EXPECT_DOUBLE_EQ(group->GetVymera(), 1.2345) << "the recorded area keeps its own digits";
    EXPECT_EQ(pieces[0]->GetFixedAreaIndex(), 1);
    EXPECT_EQ(Listed(*tool, "Část SKP"), -1);
    EXPECT_EQ(Listed(*tool, "Post Error"), -1);
    EXPECT_EQ(Listed(*tool, "Neošetřené plochy"), -1);
}

TEST_F(TVyrovnani_SKP_ARES, RemainderGoesToTheSixLargest)
{
    // Seven pieces of one hectare in all: the shares round to 0.15 and six times 0.14, leaving 0.01, whose
    // proportional parts all round to 0, so the largest piece takes it.
    Group(1, 1.0, 0, 100, 100);
    std::vector<TAreaElement*> pieces = Strips(0, 100, {1450, 1440, 1430, 1420, 1430, 1420, 1410});
    Run();
    double sum = 0;
    for (TAreaElement* piece : pieces)
        sum += piece->GetFixedArea();
    EXPECT_NEAR(sum, 1.0, 1e-9);
    // 1410 m² is 0.141 ha and rounds to 0.14, while the largest piece goes from 0.15 to 0.16.
    EXPECT_NEAR(pieces[6]->GetFixedArea(), 0.14, 1e-9) << "the smallest of seven gets no share of the remainder";
    EXPECT_NEAR(pieces[0]->GetFixedArea(), 0.16, 1e-9) << "the largest takes what the shares leave";
}

TEST_F(TVyrovnani_SKP_ARES, PartialCoverageDistributesTheCoveredShare)
{
    // The strips cover 9000 of 10000 m², so only 0.9 ha of the recorded 1.0 is handed out, as 0.5
    // and 0.4.
    Tgis_SkupinaParcel* partial = Group(1, 1.0, 0, 100, 100);
    std::vector<TAreaElement*> covering = Strips(0, 100, {5000, 4000});
    // Whole coordinates keep the 10 m² difference exact.
    Tgis_SkupinaParcel* tight = Group(2, 1.0, 2000, 1000, 10);
    // These strips cover 9990 of 10000 m², and the two pieces still receive the full 1.0 ha.
    std::vector<TAreaElement*> nearlyAll = Strips(2000, 10, {5000, 4990});
    auto tool = Run();
    EXPECT_EQ(Fixed(covering), (std::vector<double>{0.5, 0.4}));
    ASSERT_EQ(Listed(*tool, "Část SKP"), 1) << "10 m² missing still counts as full coverage";
    EXPECT_EQ(static_cast<TEntity*>(static_cast<TEntity*>(tool->GetOutput())->FindElementName("Část SKP"))->Get(0),
              partial);
    EXPECT_NEAR(nearlyAll[0]->GetFixedArea() + nearlyAll[1]->GetFixedArea(), 1.0, 1e-9);
    EXPECT_NE(tight, nullptr);
}

TEST_F(TVyrovnani_SKP_ARES, GroupsWithoutPiecesOrAreaAreListedNotBalanced)
{
    Group(0, 1.0, 0, 100, 100);                                    // group 0 without pieces: never listed
    Group(1, 1.0, 200, 100, 100);                                  // no pieces
    Tgis_SkupinaParcel* flat = area->FindOrCreateSkupinaParcel(2); // no geometry at all
    flat->SetVymera(1.0);
    Group(3, 0.0, 400, 100, 100); // nothing recorded
    // This strip lies on group 3, so it is not listed as untreated although its fixed area stays
    // 0.
    std::vector<TAreaElement*> unrecorded = Strips(400, 100, {10000});
    std::vector<TAreaElement*> outside = Strips(1000, 100, {100});
    auto tool = Run();
    EXPECT_EQ(Listed(*tool, "CHybí AREs"), 2) << "groups 1 and 2 (group 2 has no extent to search)";
    EXPECT_EQ(unrecorded[0]->GetFixedArea(), 0);
    EXPECT_EQ(Listed(*tool, "Neošetřené plochy"), 1);
    EXPECT_EQ(
        static_cast<TEntity*>(static_cast<TEntity*>(tool->GetOutput())->FindElementName("Neošetřené plochy"))->Get(0),
        outside[0]);
}

TEST_F(TVyrovnani_SKP_ARES, PiecesOfNoAreaAreNotDividedBy)
{
    Tgis_SkupinaParcel* group = Group(1, 1.0, 0, 100, 100);
    auto* holder = kernel::NewElement<TPropertyGeometryElement>();
    // Four equal points enclose nothing, so the pieces' total is 0 and no proportion can be formed
    // from it. The piece goes to a list of its own and the recorded area stays as it was.
    auto* point = kernel::NewElement<TAreaElement>(); // a degenerate area at the centre
    for (int i = 0; i < 4; ++i)
        point->AddXY(50, 50);
    point->RecalculateRect();
    holder->SetGeometry(point);
    holder->PUpdateNoReset(true);
    layer->AddElement(holder);
    auto tool = Run();
    EXPECT_EQ(Listed(*tool, "Plocha 0"), 1);
    EXPECT_EQ(point->GetFixedArea(), 0);
    EXPECT_DOUBLE_EQ(group->GetVymera(), 1.0);
}

TEST_F(TVyrovnani_SKP_ARES, WithoutLayerMakesTheEmptyList)
{
    // The leading :: selects the tool class, as the plain name means the fixture alias in this
    // namespace.
    auto tool = kernel::MakeElement<::TVyrovnani_SKP_ARES>();
    tool->SetInput(model.get());
    tool->DoIt();
    EXPECT_EQ(Listed(*tool, "CHybí AREs"), 0);
    EXPECT_EQ(tool->GetAres(), static_cast<TEntity*>(tool->GetOutput())->FindElementName("CHybí AREs"));
}

// Over random groups and pieces the fixed areas add up to each group's share rounded to the pieces' digit.
TEST_F(TVyrovnani_SKP_ARES, SharesAddUpOverRandomGroups)
{
    // The fixed seed repeats the same groups on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> size(50, 5000);
    std::uniform_int_distribution<int> count(1, 12);
    std::vector<std::pair<Tgis_SkupinaParcel*, std::vector<TAreaElement*>>> groups;
    double x = 0;
    for (int g = 1; g <= 40; ++g)
    {
        std::vector<double> areas;
        double total = 0;
        for (int i = count(random); i > 0; --i)
            total += areas.emplace_back(size(random));
        // The rectangle is total / 100 wide and 100 high, so its area equals the strips' total and
        // coverage is full. Only the recorded area differs, by up to 2 % either way.
        Tgis_SkupinaParcel* group =
            Group(g, total / 10000 * std::uniform_real_distribution<double>(0.98, 1.02)(random), x, total / 100, 100);
        groups.emplace_back(group, Strips(x, 100, areas));
        // The gap of 10 keeps the next group's strips off this one.
        x += total / 100 + 10;
    }
    Run();
    for (auto& [group, pieces] : groups)
    {
        double sum = 0;
        for (TAreaElement* piece : pieces)
            sum += piece->GetFixedArea();
        // Both sides are rounded to two decimals, since the sum carries binary rounding noise and
        // the recorded area has more digits.
        EXPECT_DOUBLE_EQ(kernel::Simple_RoundTo(sum, -2), kernel::Simple_RoundTo(group->GetVymera(), -2))
            << "group " << group->GetCislo();
    }
}

// No layer is set here: the pieces are the geometries of the stand groups, and the links between
// them and the group are set in both directions.
TEST_F(TVyrovnani_SKP_DET, StandGroupsLinkedToTheGroupShareItsArea)
{
    Tgis_SkupinaParcel* group = Group(1, 1.2345, 0, 123.45, 100);
    std::vector<kernel::ElementPtr<Tgis_PorostniSkupina>> standGroups;
    double x = 0;
    for (double m2 : {6000.0, 4000.0, 2345.0})
    {
        auto& standGroup = standGroups.emplace_back(kernel::MakeElement<Tgis_PorostniSkupina>());
        standGroup->SetGeometry(Rectangle(x, 0, m2 / 100, 100));
        standGroup->SetSkupinaParcel(group);
        group->SetNextSkupina(standGroup.get());
        x += m2 / 100;
    }
    Group(2, 0.0, 500, 100, 100); // nothing recorded: not missing its stand groups
    Group(3, 1.0, 700, 100, 100);

    auto tool = kernel::MakeElement<::TVyrovnani_SKP_DET>();
    tool->SetInput(model.get());
    tool->DoIt();
    std::vector<TAreaElement*> pieces;
    for (auto& standGroup : standGroups)
        pieces.push_back(static_cast<TAreaElement*>(standGroup->GetGeometry()));
    EXPECT_EQ(Fixed(pieces), (std::vector<double>{0.6, 0.4, 0.23}));
    // Only group 3 is listed: it has a recorded area but no stand groups.
    EXPECT_EQ(Listed(*tool, "CHybí DET"), 1);
    EXPECT_EQ(tool->GetaDigit(), -2);
}

} // namespace
