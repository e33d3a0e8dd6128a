/*
 * Checks map elements whose names, codes and stand data are derived from other values instead of
 * being stored as written. Fellings and user areas attach to a stand group, which keeps them in a
 * list for their kind, and a user area reads its stand through that group. The suite names are
 * aliases of one fixture, so the tested classes are written with a leading ::.
 */
#include "ForestFixture.h"

#include "mapmodels/ThematicForestElements.h"

#include <string>

namespace {

using Tgis_UserAreaElement = mapmodels_tests::ForestFixture;
using TTEZPlocha = mapmodels_tests::ForestFixture;
using Tgis_LT = mapmodels_tests::ForestFixture;

TEST_F(TTEZPlocha, NamedByMethodAndUrgencyInTheTezList)
{
    auto felling = kernel::MakeElement<::TTEZPlocha>();
    felling->SetZpusob(2);
    felling->SetNalehavost(1);
    EXPECT_EQ(felling->GetName(), "TEZ 2:1");
    // The name is built from the two numbers, 2 and 1, so a name set by hand has no effect.
    felling->SetName("x");
    EXPECT_EQ(felling->GetName(), "TEZ 2:1");
    EXPECT_EQ(felling->GetGroup(), 135);
    EXPECT_EQ(kernel::MakeElement<TSRFPlocha>()->GetGroup(), 144);
}

TEST_F(TTEZPlocha, MovesBetweenStandGroups)
{
    auto* first = Group("a", "1", "1a");
    auto* second = Group("a", "1", "1b");
    auto* felling = kernel::NewElement<::TTEZPlocha>();
    // The group gets its felling list with the first felling; the second group has none until the
    // move below.
    felling->Set_Skupina(first);
    EXPECT_EQ(felling->Get_Skupina(), first);
    auto* firstList = first->FindElementClass<Tgis_TezbaCollection>();
    ASSERT_NE(firstList, nullptr);
    EXPECT_EQ(second->FindElementClass<Tgis_TezbaCollection>(), nullptr);
    felling->Set_Skupina(second);
    EXPECT_EQ(felling->Get_Skupina(), second);
    EXPECT_EQ(first->FindElementClass<Tgis_TezbaCollection>(), firstList) << "the emptied list stays";
    EXPECT_TRUE(firstList->NoElements());
    EXPECT_EQ(second->FindElementClass<Tgis_TezbaCollection>()->ElementsCount(), 1);
    // The felling went into the list for its own kind, and no list for user areas was made.
    EXPECT_EQ(second->FindElementClass<Tgis_UserCollection>(), nullptr);
    EXPECT_EQ(felling->GetPropertyStringByName("Skupina"), "1b");
}

TEST_F(Tgis_UserAreaElement, ReadsItsStandThroughItsStandGroup)
{
    auto* group = Group("c", "2a", "1");
    group->Get_Porost()->SetKATS("10");
    auto* area = kernel::NewElement<::Tgis_UserAreaElement>();
    area->SetUserID(17);
    area->SetPropertyStringByName("_Skupina", "");
    area->Set_Skupina(group);
    EXPECT_EQ(area->GetName(), "17");
    EXPECT_EQ(area->GetPropertyStringByName("Porost"), "2");
    EXPECT_EQ(area->GetPropertyStringByName("LHC"), "5");
    EXPECT_EQ(area->GetPropertyStringByName("KATS"), "10");
    EXPECT_EQ(area->Get_Porost(), group->Get_Porost());
    EXPECT_EQ(area->GetGroup(), 110);
    // The value comes from the assigned group, so the written text is dropped and "1" remains.
    area->SetPropertyStringByName("Skupina", "x");
    EXPECT_EQ(area->GetSkupina(), "1");
    // A user area holds one geometry: adding another replaces it.
    area->AddGeometry(Rectangle(10, 10));
    area->AddGeometry(Rectangle(20, 10));
    // 20 × 10 gives 200; had the first rectangle stayed, the sum would be 300.
    EXPECT_DOUBLE_EQ(area->GetGeometricArea(), 200);
    // It moves with its group, never on its own.
    area->Set_Porost(Stand("c", "3"));
    EXPECT_EQ(area->Get_Skupina(), group);
    EXPECT_EQ(group->FindElementClass<Tgis_UserCollection>()->ElementsCount(), 1);
}

TEST_F(Tgis_LT, PlotCodeAndAreas)
{
    auto type = kernel::MakeElement<::Tgis_LT>();
    // The prefix is the part before the dash; a code without a dash is returned whole, and an
    // empty one stays empty.
    for (const auto& [plt, prefix] : {std::pair{"1A-x", "1A"}, std::pair{"1A", "1A"}, std::pair{"", ""}})
    {
        type->SetPLT(plt);
        EXPECT_EQ(type->GetPropertyStringByName("PLT_"), prefix) << plt;
    }
    type->SetGeometry(Rectangle(30, 10));
    type->SetPropertyStringByName("Plocha", "5");
    // Plocha is measured from the geometry, 30 × 10 = 300, and the written 5 does not replace it.
    EXPECT_DOUBLE_EQ(type->GetPlocha(), 300);
    // Vymera, by contrast, takes the written value, and its text may use a decimal comma.
    type->SetPropertyStringByName("Vymera", "1,25");
    EXPECT_DOUBLE_EQ(type->GetVymera(), 1.25);
    auto point = kernel::MakeElement<TSRFBod>();
    point->SetPropertyStringByName("VEK_ST", "4");
    EXPECT_EQ(point->GetVEK_ST(), 4);
}

} // namespace
