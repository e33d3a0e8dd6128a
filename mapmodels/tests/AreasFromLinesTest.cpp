#include "mapmodels/AreasFromLines.h"

#include "kernel/TMevraClasses.h"
#include "linenet/TNode.h"
#include "mapmodels/MapModelsPackage.h"
#include "platform/Exception.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/space/TUnreadableLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using kernel::MakeElement;

namespace {

using Points = std::vector<std::pair<double, double>>;

/// A line layer owned by the test.
struct Lines
{
    kernel::ElementPtr<TPolyLineString> layer = MakeElement<TPolyLineString>();

    Lines() { MapModels_Initialize(); }

    TPolyLineElement* Add(const Points& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& [x, y] : points)
            line->AddXY(x, y);
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
        return line;
    }

    /// A closed square ring from (x, y) with side a, as one line.
    void Ring(double x, double y, double a) { Add({{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}, {x, y}}); }
};

/// The areas of an output list, in its order.
std::vector<TAreaElement*> AreasOf(TElement* output)
{
    std::vector<TAreaElement*> areas;
    auto* list = dynamic_cast<TEntity*>(output);
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(list->Get(i)))
            areas.push_back(area);
    return areas;
}

int HoleCount(const TAreaElement& area)
{
    return area.GetHoles() ? area.GetHoles()->ElementsCount() : 0;
}

/// The area of the list whose outline holds the point, holes ignored; null when none.
TAreaElement* AreaAround(const std::vector<TAreaElement*>& areas, double x, double y)
{
    for (TAreaElement* area : areas)
        if (area->XYIsInsideNoHoles(x, y))
            return area;
    return nullptr;
}

/// One run of the whole chain; the area string is the test's.
kernel::ElementPtr<TElement> BuildAreas(Lines& lines)
{
    auto tool = MakeElement<TCreateAreasFromLinesTool>();
    tool->SetInput(lines.layer.get());
    tool->DoIt();
    return kernel::ElementPtr<TElement>(tool->GetOutput());
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TClearLines

TEST(TClearLines, ASnapDistanceOfZeroOrLessRunsWithTheDefaultAndKeepsIt)
{
    for (double given : {0.0, -3.0})
    {
        Lines lines;
        lines.Add({{0, 0}, {10, 0}});
        auto tool = MakeElement<TClearLines>();
        EXPECT_TRUE(tool->GetSelfTest());
        tool->SetSnapDistance(given);
        tool->SetInput(lines.layer.get());
        tool->DoIt();
        EXPECT_EQ(tool->GetSnapDistance(), 0.01) << given;
        EXPECT_EQ(tool->GetOutput(), lines.layer.get());
    }
}

TEST(TClearLines, ANearMissEndIsJoinedSoTheRingClosesIntoAnArea)
{
    Lines lines;
    // The last side stops 5 mm short of the first corner: only the cleaning closes the ring.
    lines.Add({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    lines.Add({{0, 10}, {0.005, 0.004}});
    auto areas = BuildAreas(lines);
    ASSERT_EQ(AreasOf(areas.get()).size(), 1u);
}

TEST(TClearLines, InputThatIsNoRectangleEntityIsLeftAlone)
{
    MapModels_Initialize();
    auto tool = MakeElement<TClearLines>();
    auto other = MakeElement<TEntity>();
    auto previous = MakeElement<TPolyLineString>();
    tool->SetOutput(previous.get());
    tool->SetInput(other.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), previous.get());
}

TEST(TCreateAreasFromLinesTool, ALineThatCannotBeReadEndsEitherRoadWithAnErrorAndNoAreas)
{
    // The whole road (cleaning first, where the joiner fails) and the area building alone (where the reader
    // fails): each says it once and answers an error, so no caller takes an empty or partial layer for the areas.
    for (bool cleaning : {true, false})
    {
        SCOPED_TRACE(cleaning ? "with the cleaning" : "areas from clean lines");
        Lines lines;
        lines.Ring(0, 0, 10);
        auto* bad = kernel::NewElement<TUnreadableLine>();
        bad->AddXY(0, 5);
        bad->AddXY(10, 5);
        bad->RecalculateRect();
        lines.layer->AddAndUpdateRect(bad);
        testsupport::ScopedRecordingNotifier notifier;
        kernel::ElementPtr<TTool> tool;
        if (cleaning)
            tool.reset(MakeElement<TCreateAreasFromLinesTool>().release());
        else
            tool.reset(MakeElement<TAreasFromClearLines>().release());
        tool->SetInput(lines.layer.get());
        bad->armed = true;
        tool->DoIt();
        bad->armed = false;
        EXPECT_NE(tool->GetError(), 0);
        kernel::ElementPtr<TElement> output(tool->GetOutput());
        EXPECT_EQ(AreasOf(output.get()).size(), 0u);
        EXPECT_EQ(notifier->Texts().size(), 1u) << ::testing::PrintToString(notifier->Texts());

        // Readable again, the same tool answers success: the cleaning cuts the ring where the line meets it.
        notifier->Clear();
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
        kernel::ElementPtr<TElement> areas(tool->GetOutput());
        EXPECT_EQ(AreasOf(areas.get()).size(), cleaning ? 2u : 1u);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TAreasFromClearLines

TEST(TAreasFromClearLines, ASquareDividedByOneLineGivesTwoLabelledAreasWithoutHoles)
{
    Lines lines;
    lines.Ring(0, 0, 10);
    lines.Add({{5, 0}, {5, 10}});
    auto tool = MakeElement<TAreasFromClearLines>();
    // The dividing line ends on the ring's sides: the cleaning cuts the ring there first.
    auto clear = MakeElement<TClearLines>();
    clear->SetInput(lines.layer.get());
    clear->DoIt();
    tool->SetInput(clear->GetOutput());
    tool->DoIt();
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    EXPECT_NE(tool->GetLinesTree(), nullptr);
    const auto areas = AreasOf(output.get());
    ASSERT_EQ(areas.size(), 2u);
    for (TAreaElement* area : areas)
    {
        EXPECT_FALSE(area->GetIsHole());
        EXPECT_EQ(HoleCount(*area), 0);
        EXPECT_EQ(area->GetFixedArea(), 0.0);
        EXPECT_NEAR(std::abs(area->GetArea()), 50.0, 1e-9);
        EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    }
    EXPECT_NE(AreaAround(areas, 2, 5), AreaAround(areas, 8, 5));
}

TEST(TAreasFromClearLines, ProgressNamesEveryStepAboveAHundredLines)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Lines lines;
    // 51 vertical and 51 horizontal lines: a grid of 50 × 50 cells.
    for (int i = 0; i <= 50; ++i)
    {
        lines.Add({{double(i), 0}, {double(i), 50}});
        lines.Add({{0, double(i)}, {50, double(i)}});
    }
    auto areas = BuildAreas(lines);
    EXPECT_EQ(AreasOf(areas.get()).size(), 2500u);
    mainTool.Pump();
    std::vector<std::string> texts;
    for (const auto& record : mainTool->Records())
        if (record.code != 8 && !record.text.empty())
            texts.push_back(record.text);
    for (const char* step :
         {"Načítání linií do QTREE", "Vytváření uzlů v QTREE", "Zapojování uzlů v QTree", "Rušení QTree vazeb na linie",
          "Tvorba ploch v QTree", "Tvorba Enkláv v QTree", "Tvorba popisových bodů ploch", "OK."})
        EXPECT_NE(std::find(texts.begin(), texts.end(), step), texts.end()) << step;
}

TEST(TAreasFromClearLines, ASecondRunReplacesTheLinesTree)
{
    Lines lines;
    lines.Ring(0, 0, 10);
    auto tool = MakeElement<TAreasFromClearLines>();
    tool->SetInput(lines.layer.get());
    tool->DoIt();
    kernel::ElementPtr<TElement> first(tool->GetOutput());
    const kernel::Ref<TElement> firstTree(tool->GetLinesTree());
    tool->DoIt();
    kernel::ElementPtr<TElement> second(tool->GetOutput());
    EXPECT_EQ(firstTree.Get(), nullptr) << "the first tree is freed";
    EXPECT_NE(tool->GetLinesTree(), nullptr);
    EXPECT_EQ(AreasOf(second.get()).size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// TSubAreasLinear

TEST(TSubAreasLinear, ARingInARingGivesTheOuterAreaTheHoleAndDropsTheHoleFace)
{
    Lines lines;
    lines.Ring(0, 0, 100);
    lines.Ring(40, 40, 20);
    auto areas = BuildAreas(lines);
    const auto list = AreasOf(areas.get());
    ASSERT_EQ(list.size(), 2u) << "the outer area and the island; neither outside face";
    TAreaElement* outer = AreaAround(list, 10, 10);
    TAreaElement* island = AreaAround(list, 50, 50) == outer ? nullptr : AreaAround(list, 50, 50);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(HoleCount(*outer), 1);
    EXPECT_EQ(HoleCount(*island), 0);
    EXPECT_FALSE(outer->XYIsInside(50, 50)) << "the hole is respected";
    EXPECT_TRUE(outer->XYIsInside(outer->GetRefX(), outer->GetRefY()));
    EXPECT_FALSE(island->XYIsInside(outer->GetRefX(), outer->GetRefY()));
    for (TAreaElement* area : list)
        EXPECT_EQ(area->GetFixedArea(), 0.0);
}

TEST(TSubAreasLinear, RingsThreeDeepGiveEachHoleToTheNextRingAround)
{
    Lines lines;
    lines.Ring(0, 0, 100);
    lines.Ring(20, 20, 60);
    lines.Ring(40, 40, 20);
    auto areas = BuildAreas(lines);
    const auto list = AreasOf(areas.get());
    ASSERT_EQ(list.size(), 3u);
    std::vector<TAreaElement*> bySize = list;
    std::sort(bySize.begin(), bySize.end(),
              [](TAreaElement* a, TAreaElement* b) { return std::abs(a->GetArea()) < std::abs(b->GetArea()); });
    EXPECT_EQ(HoleCount(*bySize[0]), 0);
    EXPECT_EQ(HoleCount(*bySize[1]), 1);
    EXPECT_EQ(HoleCount(*bySize[2]), 1);
    // The middle ring holds the small ring's hole, the outer ring the middle ring's, not the small one's.
    EXPECT_FALSE(bySize[1]->XYIsInside(50, 50));
    EXPECT_TRUE(bySize[1]->XYIsInside(30, 30));
    EXPECT_FALSE(bySize[2]->XYIsInside(30, 30));
    EXPECT_TRUE(bySize[2]->XYIsInside(10, 10));
}

TEST(TSubAreasLinear, ManyIslandsEachGoToTheAreaAroundThem)
{
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress of the long lists
    Lines lines;
    lines.Ring(0, 0, 1000);
    lines.Ring(2000, 0, 1000); // an area of its own, beside: no island belongs to it
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            lines.Ring(10 + 30 * i, 10 + 30 * j, 10);
    auto areas = BuildAreas(lines);
    const auto list = AreasOf(areas.get());
    ASSERT_EQ(list.size(), 902u);
    TAreaElement* big = AreaAround(list, 5, 5);
    TAreaElement* beside = AreaAround(list, 2500, 500);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(HoleCount(*big), 900);
    EXPECT_EQ(HoleCount(*beside), 0);
    for (TAreaElement* area : list)
        EXPECT_FALSE(area->GetIsHole());
}

TEST(TSubAreasLinear, HolesGoToTheSameAreasInALayerOfAFewHolesAsInALayerOfMany)
{
    // One block: an outer ring, a ring inside it, an island touching that ring's edge (no hole: its lines join the
    // ring's), an island free inside it and one free between the two rings. Two blocks give a layer of a few holes,
    // five blocks one of many; every block must file its holes alike.
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress of the longer lists
    for (int blocks : {1, 2, 5})
    {
        Lines lines;
        for (int b = 0; b < blocks; ++b)
        {
            const double x = 200.0 * b;
            lines.Ring(x, 0, 100);
            lines.Ring(x + 20, 20, 60);
            lines.Ring(x + 20, 40, 10);
            lines.Ring(x + 60, 60, 10);
            lines.Ring(x + 5, 5, 5);
        }
        auto areas = BuildAreas(lines);
        const auto list = AreasOf(areas.get());
        ASSERT_EQ(list.size(), 5u * blocks) << blocks;
        for (int b = 0; b < blocks; ++b)
        {
            const double x = 200.0 * b;
            const struct
            {
                double x, y;
                int holes;
            } expected[] = {{x + 10, 50, 2}, {x + 30, 30, 1}, {x + 25, 45, 0}, {x + 65, 65, 0}, {x + 7, 7, 0}};
            for (const auto& at : expected)
            {
                TAreaElement* area = AreaAround(list, at.x, at.y);
                ASSERT_NE(area, nullptr) << blocks << " blocks, at " << at.x << " " << at.y;
                EXPECT_EQ(HoleCount(*area), at.holes) << blocks << " blocks, at " << at.x << " " << at.y;
                EXPECT_TRUE(area->XYIsInside(at.x, at.y)) << blocks << " blocks, at " << at.x << " " << at.y;
            }
        }
    }
}

TEST(TSubAreasLinear, TheSortOrdersByAscendingAbsoluteFixedArea)
{
    MapModels_Initialize();
    auto list = MakeElement<TAreaString>();
    for (double value : {-5.0, 2.0, 7.0, -1.0, 5.0})
    {
        auto* area = kernel::NewElement<TAreaElement>();
        area->SetFixedArea(value);
        list->AddElement(area);
    }
    auto sort = MakeElement<TSortAreasByAbsWholeArea>();
    EXPECT_EQ(sort->CompareElements(list->Get(0), list->Get(4)), 0) << "|-5| equals |5|";
    EXPECT_EQ(sort->CompareElements(list->Get(2), list->Get(1)), 1);
    EXPECT_EQ(sort->CompareElements(list->Get(3), list->Get(1)), -1);
    sort->SetInput(list.get());
    sort->DoIt();
    std::vector<double> order;
    for (TAreaElement* area : AreasOf(list.get()))
        order.push_back(area->GetFixedArea());
    EXPECT_EQ(order, (std::vector<double>{-1.0, 2.0, -5.0, 5.0, 7.0}));
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateAreasFromLinesTool

TEST(TCreateAreasFromLinesTool, RegisteredInOrderAndBuiltWithItsTwoSteps)
{
    MapModels_Initialize();
    const auto idOf = [](const char* name) {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry ? entry->GetID() : -1;
    };
    EXPECT_LT(idOf("TCreateAreasFromLinesTool"), idOf("TClearLines"));
    EXPECT_LT(idOf("TClearLines"), idOf("TAreasFromClearLines"));
    auto tool = MakeElement<TCreateAreasFromLinesTool>();
    ASSERT_EQ(tool->ToolsCount(), 2);
    auto* clear = dynamic_cast<TClearLines*>(tool->GetTool(0));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->GetSelfTest());
    EXPECT_NE(dynamic_cast<TAreasFromClearLines*>(tool->GetTool(1)), nullptr);
}

TEST(TCreateAreasFromLinesTool, AnInputThatIsNoLayerGivesNoAreas)
{
    MapModels_Initialize();
    auto tool = MakeElement<TCreateAreasFromLinesTool>();
    auto other = MakeElement<TEntity>();
    tool->SetInput(other.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// A drawing that repeats one border thousands of times (an import of a drawing that does): every copy meets the
// others at both its nodes. The network is built from every line (it took minutes when each line end walked the
// node's other branches), and each area with a size it gives is one of the squares beside the border.
TEST(TAreasFromClearLines, ThousandsOfIdenticalLinesThroughOneNodeAreAllTakenIntoTheNetwork)
{
    for (const int copies : {1, 5000})
    {
        SCOPED_TRACE(copies);
        testsupport::ScopedRecordingMainTool mainTool;
        Lines lines;
        lines.Add({{0, 0}, {100, 0}});
        lines.Add({{100, 0}, {200, 0}});
        lines.Add({{200, 0}, {200, 100}, {100, 100}});
        lines.Add({{100, 100}, {0, 100}, {0, 0}});
        std::vector<TPolyLineElement*> border;
        for (int i = 0; i < copies; ++i)
            border.push_back(lines.Add({{100, 0}, {100, 100}}));
        auto tool = MakeElement<TAreasFromClearLines>();
        tool->SetInput(lines.layer.get());
        tool->DoIt();
        mainTool.Pump();
        kernel::ElementPtr<TElement> output(tool->GetOutput());
        EXPECT_EQ(lines.layer->ElementsCount(), 4 + copies);
        // Both ends of every copy have their node: the nodes are among each copy's owners.
        for (TPolyLineElement* line : border)
        {
            int nodes = 0;
            for (int i = 0; i < line->GetOwnersCount(); ++i)
                if (TEntity* owner = line->GetOwnerEntity(i); owner && owner->Is<TNode>())
                    ++nodes;
            ASSERT_EQ(nodes, 2);
        }
        const auto areas = AreasOf(output.get());
        if (copies == 1)
        {
            ASSERT_EQ(areas.size(), 2u);
        }
        for (TAreaElement* area : areas)
        {
            if (std::abs(area->GetArea()) <= 1e-9)
                continue;
            EXPECT_NEAR(std::abs(area->GetArea()), 10000, 1e-6);
            EXPECT_TRUE(AreaAround(areas, 50, 50) == area || AreaAround(areas, 150, 50) == area);
        }
    }
}
