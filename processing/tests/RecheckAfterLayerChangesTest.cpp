// A kept run of the geometry checks, run again after the layer changed in ways that move its objects to other
// places, replace most of them over a long session, or change a geometry between two checks of one object: the
// run tests again exactly what changed and finds what a fresh run finds.
#include "processing/TGeometricChecks.h"

#include "CheckFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace check_fixtures;

namespace {

/// The angle check counting the objects it tests.
class TPlaceCountingAngleCheck : public TCheckPolyAngle
{
public:
    QUORDA_ELEMENT_CLASS(TPlaceCountingAngleCheck)

    bool Test() override
    {
        ++tests;
        return TCheckPolyAngle::Test();
    }

    int tests = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TPlaceCountingAngleCheck, TCheckPolyAngle);

/// A tool (no check) that, while armed, gives the area of the object it is handed a sharp spike.
class TSpikeTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSpikeTool)

    void DoIt() override
    {
        TTool::DoIt();
        auto* object = dynamic_cast<TGeometryElement*>(GetInput());
        auto* area = object ? dynamic_cast<TAreaElement*>(object->GetGeometry()) : nullptr;
        if (!area || object != armedFor)
            return;
        area->InsertXY(1, area->GetX(0) - 10, area->GetY(0) + 5);
        area->RecalculateRect();
        armedFor = nullptr;
    }

    const TElement* armedFor = nullptr;
};

QUORDA_DEFINE_ELEMENT_CLASS(TSpikeTool, TTool);

void SetLimits(TCheckPolyAngle& check)
{
    check.SetMinValue(1.0);
    check.SetMaxValue(3.2);
}

/// A technology with the counting angle check over the layer.
struct KeptRun
{
    explicit KeptRun(TEntity& layer)
    {
        SetLimits(*check);
        technology->AddTool(check);
        technology->SetInput(&layer);
    }
    void Run()
    {
        check->tests = 0;
        technology->DoIt();
    }

    kernel::ElementPtr<TCheckAndCreateErrorElements> technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    TPlaceCountingAngleCheck* check = kernel::NewElement<TPlaceCountingAngleCheck>();
};

std::vector<Finding> FreshFindings(TEntity& layer)
{
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    auto* check = kernel::NewElement<TCheckPolyAngle>();
    SetLimits(*check);
    technology->AddTool(check);
    technology->SetInput(&layer);
    technology->DoIt();
    return Findings(check->FindErrors());
}

void Spike(TAreaElement& area)
{
    area.InsertXY(1, area.GetX(0) - 10, area.GetY(0) + 5);
    area.RecalculateRect();
}

TAreaElement& AreaOf(TElement* object)
{
    return static_cast<TAreaElement&>(*static_cast<TGeometryElement*>(object)->GetGeometry());
}

} // namespace

TEST(RecheckAfterLayerChanges, ObjectsAtOtherPlacesKeepTheirOutcomeAndOnlyEditedOnesAreTestedAgain)
{
    struct Row
    {
        const char* name;
        std::function<void(TEntity&)> change;
    };
    const Row rows[] = {
        {"reversed",
         [](TEntity& layer) {
             for (int i = 0, j = layer.ElementsCount() - 1; i < j; ++i, --j)
                 layer.ExchangeElementsIndex(i, j);
         }},
        {"one_new_in_front", [](TEntity& layer) { layer.InsertElement(0, Object(Square(-50, -50, 10))); }},
        {"middle_taken_out",
         [](TEntity& layer) {
             for (int k = 0; k < 10; ++k)
                 layer.FreeElement(layer.Get(20));
         }},
        {"first_moved_to_the_end",
         [](TEntity& layer) {
             for (int i = 0; i + 1 < layer.ElementsCount(); ++i)
                 layer.ExchangeElementsIndex(i, i + 1);
         }},
    };
    CheckEnvironment environment;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto layer = Layer();
        for (int i = 0; i < 60; ++i)
            Object(Square((i % 10) * 20.0, (i / 10) * 20.0, 10), {}, layer.get());
        Spike(AreaOf(layer->Get(5)));
        KeptRun kept(*layer);
        kept.Run();
        ASSERT_EQ(kept.check->tests, 60);
        const int before = layer->ElementsCount();

        row.change(*layer);
        // Two objects edited after the change: one with a fault, one repaired in effect by a new square.
        Spike(AreaOf(layer->Get(layer->ElementsCount() - 1)));
        static_cast<TGeometryElement*>(layer->Get(1))->SetGeometry(Square(500, 500, 10));
        kept.Run();
        const int added = std::max(0, layer->ElementsCount() - before);
        EXPECT_EQ(kept.check->tests, 2 + added);
        EXPECT_EQ(Findings(kept.check->FindErrors()), FreshFindings(*layer));

        kept.Run();
        EXPECT_EQ(kept.check->tests, 0) << "nothing changed since";
    }
}

TEST(RecheckAfterLayerChanges, ALongSessionReplacingMostObjectsForgetsTheGoneAndRemembersTheKept)
{
    CheckEnvironment environment;
    std::mt19937 random(7);
    auto layer = Layer();
    constexpr int kKept = 100;
    constexpr int kReplaced = 200;
    for (int i = 0; i < kKept + kReplaced; ++i)
        Object(Square((i % 20) * 20.0, (i / 20) * 20.0, 10), {}, layer.get());
    KeptRun kept(*layer);
    kept.Run();
    // Enough rounds that far more objects have left than stand in the layer.
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        while (layer->ElementsCount() > kKept)
            layer->FreeElement(layer->Get(kKept));
        for (int i = 0; i < kReplaced; ++i)
        {
            TAreaElement* area = Square(i * 20.0, 1000.0 + round * 20, 10);
            if (random() % 10 == 0)
                Spike(*area);
            Object(area, {}, layer.get());
        }
        const int edited = 3;
        for (int k = 0; k < edited; ++k)
            Spike(AreaOf(layer->Get(static_cast<int>(random() % kKept))));
        kept.Run();
        EXPECT_LE(kept.check->tests, kReplaced + edited);
        EXPECT_GE(kept.check->tests, kReplaced + 1);
        ASSERT_EQ(Findings(kept.check->FindErrors()), FreshFindings(*layer));
    }
    kept.Run();
    EXPECT_EQ(kept.check->tests, 0);
}

TEST(RecheckAfterLayerChanges, AGeometryChangedByAnEarlierToolIsTestedByTheLaterCheck)
{
    CheckEnvironment environment;
    auto layer = Layer();
    for (int i = 0; i < 20; ++i)
        Object(Square(i * 20.0, 0, 10), {}, layer.get());
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    // A check that remembers what it saw comes first, so the object has been read before the tool runs.
    auto* lengths = kernel::NewElement<TCheckPolyDistance>();
    lengths->SetMinValue(0.5);
    lengths->SetMaxValue(1e9);
    auto* spikes = kernel::NewElement<TSpikeTool>();
    auto* check = kernel::NewElement<TPlaceCountingAngleCheck>();
    SetLimits(*check);
    technology->AddTool(lengths);
    technology->AddTool(spikes);
    technology->AddTool(check);
    technology->SetInput(layer.get());
    technology->DoIt();
    ASSERT_FALSE(check->GetHasErrors());

    // The object is unchanged when the run reaches it; the tool between the checks changes it.
    spikes->armedFor = layer->Get(7);
    check->tests = 0;
    technology->DoIt();
    EXPECT_EQ(check->tests, 1);
    EXPECT_EQ(Findings(check->FindErrors()), FreshFindings(*layer));
    EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 1u);
}
