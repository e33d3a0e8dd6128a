#include "ParcelMapFixture.h"

#include "mapmodels/TFindParcelyNoParZar.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Cell = mapmodels_tests::ParcelMapFixture::Cell;

class TFindParcelyNoParZar : public mapmodels_tests::ParcelMapFixture
{
protected:
    kernel::ElementPtr<::TFindParcelyNoParZar> Run(bool test = false)
    {
        auto tool = kernel::MakeElement<::TFindParcelyNoParZar>();
        tool->SetInput(arePar.get());
        tool->SetTest(test);
        tool->DoIt();
        return tool;
    }

    std::vector<bool> Counting() const
    {
        std::vector<bool> flags;
        for (Tgis_ParcelaCast* part : parts)
            flags.push_back(part->GetParZar());
        return flags;
    }
};

TEST_F(TFindParcelyNoParZar, SmallClustersOfOneGroupAndAreaAreLeftOut)
{
    const double small = std::sqrt(30.0); // cells of 30 m²
    struct Case
    {
        const char* what;
        std::vector<Cell> cells;
        double side;
        std::vector<bool> counting;
    };
    const Case cases[] = {
        {"two neighbours of one group reach 60 m², the third is alone in its group",
         {{600016, 1}, {600016, 1}, {600016, 2}},
         small,
         {true, true, false}},
        {"a neighbour in another cadastral area does not join", {{600016, 1}, {600017, 1}}, small, {false, false}},
        {"without a recorded area the geometry alone decides", {{600016, 1, 0}, {600016, 2}}, small, {false, false}},
        {"100 m² of geometry with 20 m² recorded stays only with recorded neighbours",
         {{600016, 1, 0.002}, {600016, 2, 0.002}, {600016, 2, 0.004}},
         10,
         {false, true, true}},
        {"big parts stay", {{600016, 1}, {600016, 2}}, 10, {true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        model->FreeAll();
        linPar->FreeAll();
        arePar->FreeAll();
        parts.clear();
        area = nullptr;
        Build(c.cells, static_cast<int>(c.cells.size()), c.side);
        auto tool = Run();
        EXPECT_EQ(Counting(), c.counting);
        auto* listed = dynamic_cast<TEntity*>(tool->GetOutput());
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->GetName(), "PARZAR-");
        EXPECT_EQ(listed->ElementsCount(), std::count(c.counting.begin(), c.counting.end(), false));
        EXPECT_EQ(tool->GetMinArea(), 50);
    }
}

TEST_F(TFindParcelyNoParZar, TestKeepsEarlierExclusions)
{
    Build({{600016, 1}, {600016, 2}}, 2, 10);
    parts[0]->SetParZar(false);
    Run(true);
    EXPECT_FALSE(parts[0]->GetParZar());
    Run(false);
    EXPECT_TRUE(parts[0]->GetParZar());
}

TEST_F(TFindParcelyNoParZar, ListedPartsAreSkippedByLaterRunsOfTheTool)
{
    Build({{600016, 1}}, 1, 5);
    auto tool = Run();
    EXPECT_FALSE(parts[0]->GetParZar());
    parts[0]->SetParZar(true);
    tool->DoIt();
    EXPECT_TRUE(parts[0]->GetParZar()) << "already listed: not examined again";
    EXPECT_EQ(dynamic_cast<TEntity*>(tool->GetOutput())->ElementsCount(), 1);
}

} // namespace
