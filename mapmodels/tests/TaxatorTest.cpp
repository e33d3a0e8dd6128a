/*
 * Checks how a taxator assigned to one forest unit applies to the units below it, and how the
 * person's own list follows. A unit without an assignment reads the one from the nearest unit
 * above, and GetRurPro tells the level it came from: ODD, DIL, POR or PSK. Assigning at one level
 * rearranges the assignments above or below, and each change must show both in the unit and in the
 * person's element count.
 */
#include "ForestFixture.h"

#include <string>

namespace {

// The alias below gives the suite the name of the tested class and hides that class here, so the
// class itself is written with a leading ::.
class Taxators : public mapmodels_tests::ForestFixture
{
protected:
    ::Tgis_Taxator* Person(const std::string& name, std::int32_t pin)
    {
        auto* taxator = kernel::NewElement<::Tgis_Taxator>();
        taxator->SetName(name);
        taxator->SetPIN(pin);
        // The list holds the person, so the returned pointer is good only until the list frees it.
        list->AddElement(taxator);
        return taxator;
    }

    kernel::ElementPtr<Tgis_Taxator_Collection> list = kernel::MakeElement<Tgis_Taxator_Collection>();
};

using Tgis_Taxator = Taxators;

TEST_F(Tgis_Taxator, StandTaxatorPushesTheCompartmentOneDown)
{
    Group("a", "1", "1a");
    Group("a", "2", "2a");
    Group("b", "1", "1a");
    Tgis_Oddeleni* compartment = model->GetActualOddeleni();
    auto* t1 = Person("Jan Novák", 11);
    auto* t2 = Person("Eva Malá", 22);
    compartment->Set_Taxator(t1);
    auto* target = model->FindOrCreatePorostPath(5, 1, 3, "a", "2");
    EXPECT_EQ(target->GetRurPro(), "ODD");
    EXPECT_EQ(target->GetPropertyStringByName("Taxator"), "Jan Novák");

    target->SetPropertyStringByName("_Taxator", "");
    target->Set_Taxator(t2);
    EXPECT_EQ(target->Get_Taxator(), t2);
    EXPECT_EQ(target->GetRurPro(), "POR");
    EXPECT_EQ(target->GetTaxatorPIN(), 22);
    // The compartment can no longer speak for all its stands, so it gives up t1, and the stands
    // that relied on it receive t1 as their own.
    EXPECT_EQ(compartment->OwnTaxator(), nullptr);
    EXPECT_EQ(compartment->GetPropertyStringByName("Taxator"), "-");
    for (const auto& [dilec, porost] : {std::pair{"a", "1"}, std::pair{"b", "1"}})
    {
        auto* other = model->FindOrCreatePorostPath(5, 1, 3, dilec, porost);
        EXPECT_EQ(other->OwnTaxator(), t1) << dilec << porost;
        EXPECT_EQ(other->GetRurPro(), "POR");
        // The assignment went past the sub-compartment straight to the stand, so nothing at this
        // level or above supplies one.
        EXPECT_EQ(other->Get_Dilec()->GetRurPro(), "?");
    }
    // The group below the new stand reads its stand's taxator.
    auto* group = model->FindOrCreateSkupinaPath(5, 1, 3, "a", "2", "2a");
    EXPECT_EQ(group->Get_Taxator(), t2);
    EXPECT_EQ(group->GetRurPro(), "POR");
    // The compartment has left t1, and stands a/1 and b/1 have joined it.
    EXPECT_EQ(t1->ElementsCount(), 2);
    EXPECT_EQ(t2->ElementsCount(), 1);
}

TEST_F(Tgis_Taxator, SubCompartmentAssignmentClearsEveryOwnAssignmentBelow)
{
    auto* group = Group("a", "1", "1a");
    auto* stand = group->Get_Porost();
    auto* dilec = stand->Get_Dilec();
    auto* t1 = Person("A B", 1);
    auto* t2 = Person("C D", 2);
    group->Set_Taxator(t1);
    EXPECT_EQ(group->GetRurPro(), "PSK");
    stand->Set_Taxator(t2);
    EXPECT_EQ(group->OwnTaxator(), nullptr);
    // The group gets its own taxator back, so that the sub-compartment's assignment has something
    // to clear two levels down.
    group->Set_Taxator(t1);
    dilec->Set_Taxator(t2);
    EXPECT_EQ(stand->OwnTaxator(), nullptr);
    EXPECT_EQ(group->OwnTaxator(), nullptr);
    EXPECT_EQ(group->Get_Taxator(), t2);
    EXPECT_EQ(group->GetRurPro(), "DIL");
    // Clearing an assignment from above also takes the unit out of the person's list.
    EXPECT_EQ(t1->ElementsCount(), 0);
    // Writing the same taxator again keeps the assignment.
    dilec->Set_Taxator(t2);
    EXPECT_EQ(dilec->OwnTaxator(), t2);
    dilec->Set_Taxator(nullptr);
    EXPECT_EQ(t2->ElementsCount(), 0);
}

TEST_F(Tgis_Taxator, TaxatorHoldsForestUnitsOnlyAndEachOnce)
{
    auto* stand = Stand("a", "1");
    auto* t1 = Person("A B", 1);
    auto other = kernel::MakeElement<TOwnerEntity>();
    // An element that is not a forest unit is ignored, and adding the stand twice counts once, so
    // the result is 1.
    t1->AddElement(other.get());
    t1->AddElement(stand);
    t1->AddElement(stand);
    EXPECT_EQ(t1->ElementsCount(), 1);
    EXPECT_EQ(t1->GetName(), "A B");
}

TEST_F(Tgis_Taxator, FreedUnitLeavesItsTaxatorAndFreedTaxatorLeavesItsUnits)
{
    auto* stand = Stand("a", "1");
    auto* second = Stand("a", "2");
    auto* t1 = Person("A B", 1);
    stand->Set_Taxator(t1);
    second->Set_Taxator(t1);
    auto* stands = second->Get_Dilec()->GetItems();
    // Let go by its list only, the unit lives on with its taxator; freed, it leaves both.
    stands->FreeElement(second);
    EXPECT_EQ(t1->ElementsCount(), 2);
    // The unit goes back into its list, so that freeing it has to remove it from two places.
    stands->AddElement(second);
    kernel::Free(second);
    EXPECT_EQ(t1->ElementsCount(), 1);
    EXPECT_EQ(stands->ElementsCount(), 1);
    // A unit does not keep its taxator alive: its link becomes null while the unit itself stays.
    // t1 must not be used after this line.
    list->FreeElement(t1);
    EXPECT_EQ(stand->Get_Taxator(), nullptr);
    EXPECT_EQ(stand->GetName(), "1");
}

} // namespace
