/*
 * Tests the statistics kept for each layer: object count, area in hectares and whether the layer
 * is new. TakeStatLayerInfos fills `infos` from `layers` as the baseline; UpdateStatLayerInfos,
 * run later on the same pair, puts fresh figures for known layers beside that baseline and adds
 * layers it has not met, marked as new. The tests build layers from squares and lines whose sizes
 * make the sums easy to work out.
 */
#include "shell/TStatLayerInfo.h"

#include "kernel/KernelPackage.h"
#include "kernel/TOwnerEntity.h"
#include "shell/ShellPackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A new fixture is built for each test, so Shell_Initialize may run several times in one process.
class TStatLayerInfo : public ::testing::Test
{
protected:
    TStatLayerInfo() { Shell_Initialize(); }

    /// A layer of the project's data, held by `layers`.
    TOwnerEntity& Layer(const std::string& name)
    {
        auto* layer = kernel::NewElement<TOwnerEntity>();
        layer->SetName(name);
        // The returned reference is usable as long as `layers` holds the element.
        layers->AddElement(layer);
        return *layer;
    }

    /// A map object with a square area of `side` metres.
    static void AddSquare(TEntity& layer, double side)
    {
        // A side of 100 gives 10 000 square metres, or 1 hectare; a side of 200 gives 4.
        auto* area = kernel::NewElement<TAreaElement>();
        // Clockwise, so the area counts positive.
        area->AddXY(0, 0);
        area->AddXY(0, side);
        area->AddXY(side, side);
        area->AddXY(side, 0);
        area->RecalculateRect();
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(area);
        layer.AddElement(object);
    }

    static void AddLine(TEntity& layer)
    {
        // A ring that encloses area but is a line, not an area.
        auto* line = kernel::NewElement<TPolyLineElement>();
        // These points enclose 5 000 square metres, so counting the line by mistake would add 0.5
        // hectares to a sum.
        line->AddXY(0, 0);
        line->AddXY(0, 100);
        line->AddXY(100, 100);
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(line);
        layer.AddElement(object);
    }

    ::TStatLayerInfo& Info(const std::string& name)
    {
        auto* info = dynamic_cast<::TStatLayerInfo*>(infos->FindElementName(name));
        EXPECT_NE(info, nullptr) << name;
        return *info;
    }

    kernel::ElementPtr<TOwnerEntity> layers = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TStatLayerInfos> infos = kernel::MakeElement<TStatLayerInfos>();
};

TEST_F(TStatLayerInfo, AreaLayerIsOneWithUpperCaseAreAnywhereInItsName)
{
    // The match is by case and position-free: "parent" contains "are" and "Are" differs in two
    // letters, yet neither counts.
    const struct
    {
        const char* name;
        bool isArea;
    } cases[] = {{"PLOCHY_ARE", true}, {"AREAL", true}, {"xAREx", true}, {"parent", false}, {"Are", false}};
    for (const auto& c : cases)
    {
        TOwnerEntity& layer = Layer(c.name);
        // Each layer gets the same square, so only the name can make the areas differ.
        AddSquare(layer, 100);
    }
    shell::TakeStatLayerInfos(*infos, *layers);
    for (const auto& c : cases)
    {
        EXPECT_EQ(Info(c.name).GetIsArea(), c.isArea) << c.name;
        EXPECT_DOUBLE_EQ(Info(c.name).GetArea(), c.isArea ? 1.0 : 0.0) << c.name;
        EXPECT_EQ(Info(c.name).GetCount(), 1) << c.name;
    }
}

TEST_F(TStatLayerInfo, AreaSumsOnlyAreaGeometriesInHectaresWhileCountTakesEveryChild)
{
    TOwnerEntity& layer = Layer("ARE");
    AddSquare(layer, 100);
    AddSquare(layer, 200);
    AddLine(layer);
    // A child without geometry adds to the count but not to the area.
    layer.AddElement(kernel::NewElement<TOwnerEntity>());
    // Something in the layers entity that is no layer gets no statistics.
    layers->AddElement(kernel::NewElement<TOwnerElement>());
    shell::TakeStatLayerInfos(*infos, *layers);
    ASSERT_EQ(infos->ElementsCount(), 1);
    // Two squares, the line and the bare entity make 4.
    EXPECT_EQ(Info("ARE").GetCount(), 4);
    // 1 hectare from the first square and 4 from the second.
    EXPECT_DOUBLE_EQ(Info("ARE").GetArea(), 5.0);
    EXPECT_FALSE(Info("ARE").GetIsNew());
}

TEST_F(TStatLayerInfo, UpdateMeasuresKnownLayersAgainAndMarksLaterOnesNew)
{
    TOwnerEntity& porosty = Layer("POROSTY_ARE");
    AddSquare(porosty, 100);
    AddSquare(porosty, 100);
    shell::TakeStatLayerInfos(*infos, *layers);

    // Removing one of two equal squares after the baseline halves both figures, from 2 objects and
    // 2.0 hectares to 1 and 1.0.
    porosty.FreeElement(porosty.Get(0));
    porosty.SetName("porosty_are"); // names compare without regard to case
    TOwnerEntity& cesty = Layer("CESTY");
    AddLine(cesty);
    shell::UpdateStatLayerInfos(*infos, *layers);

    const ::TStatLayerInfo& known = Info("POROSTY_ARE");
    EXPECT_FALSE(known.GetIsNew());
    // Count and Area hold the baseline, while NewCount and NewArea hold what the update measured.
    EXPECT_EQ(known.GetCount(), 2);
    EXPECT_EQ(known.GetNewCount(), 1);
    EXPECT_DOUBLE_EQ(known.GetArea(), 2.0);
    EXPECT_DOUBLE_EQ(known.GetNewArea(), 1.0);

    // A later layer keeps the count it had when first seen.
    AddLine(cesty);
    shell::UpdateStatLayerInfos(*infos, *layers);
    // Still two entries: neither the changed case of the name nor the second update added a
    // duplicate.
    EXPECT_EQ(infos->ElementsCount(), 2);
    // A layer first seen in an update stays new in later ones, as its baseline was not taken at
    // the start.
    EXPECT_TRUE(Info("CESTY").GetIsNew());
    EXPECT_EQ(Info("CESTY").GetCount(), 1);
    EXPECT_EQ(Info("CESTY").GetNewCount(), 2);
}

} // namespace
