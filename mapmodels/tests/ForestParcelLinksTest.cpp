/*
 * Checks the two-way link between forest units and parcel groups: a unit knows its parcel group,
 * and the parcel group lists the stands and stand groups linked to it. A link set on a stand group
 * goes to its stand first, and the group gets one of its own when it differs from the stand's.
 * Owner and cadastral values are read along the link. Disconnecting a parcel group or freeing a
 * unit must clear both sides.
 */
#include "ForestFixture.h"

#include "mapmodels/ForestParcelLinks.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

namespace {

/** A forest model beside a parcel model with one cadastral area and three parcel groups. */
class TForest_ParcelConnectionEntity : public mapmodels_tests::ForestFixture
{
protected:
    void SetUp() override
    {
        ForestFixture::SetUp();
        area = parcels->FindOrCreateKatastr(600016);
        g1 = area->FindOrCreateSkupinaParcel(1);
        g2 = area->FindOrCreateSkupinaParcel(2);
    }

    kernel::ElementPtr<Tgis_ParcelModel> parcels = kernel::MakeElement<Tgis_ParcelModel>();
    Tgis_Katastr* area = nullptr;
    Tgis_SkupinaParcel* g1 = nullptr;
    Tgis_SkupinaParcel* g2 = nullptr;
};

// The name is fixed by the type: SetName is accepted but has no effect on GetName.
TEST_F(TForest_ParcelConnectionEntity, ListsHaveFixedNames)
{
    auto stands = kernel::MakeElement<::TForest_ParcelConnectionEntity>();
    stands->SetName("x");
    EXPECT_EQ(stands->GetName(), "SKP_Porosty");
    EXPECT_EQ(kernel::MakeElement<TForest_ParcelDetailConnectionEntity>()->GetName(), "SKP_Skupiny");
}

// The same link is set three times, twice from the stand and once from the parcel group, and must
// give one list entry. Moving the stand to g2 must also take it out of g1's list.
TEST_F(TForest_ParcelConnectionEntity, StandIsLinkedOnceAndReadsItsGroup)
{
    auto* stand = Stand("a", "1");
    EXPECT_EQ(stand->GetPropertyStringByName("SK_PARC"), "0");
    EXPECT_EQ(stand->GetPropertyStringByName("KU_KOD"), "0");
    EXPECT_EQ(stand->GetPropertyStringByName("VLASTNIK"), "0");
    EXPECT_FALSE(g1->GetForestConnected());
    stand->SetSkupinaParcel(g1);
    stand->SetSkupinaParcel(g1);
    g1->SetNextPorost(stand);
    EXPECT_EQ(g1->GetPorosty()->ElementsCount(), 1);
    EXPECT_EQ(stand->GetSkupinaParcel(), g1);
    EXPECT_EQ(stand->GetPropertyStringByName("SK_PARC"), "1");
    EXPECT_EQ(stand->GetPropertyStringByName("KU_KOD"), "600016");
    EXPECT_TRUE(g1->GetForestConnected());
    // An element of another kind is taken without complaint and leaves the list alone.
    g1->SetNextPorost(area);
    EXPECT_EQ(g1->GetPorosty()->ElementsCount(), 1) << "only stands join the stand list";

    stand->SetSkupinaParcel(g2);
    EXPECT_TRUE(g1->GetNoPorosty());
    EXPECT_EQ(stand->GetSkupinaParcel(), g2);
    stand->SetPropertyStringByName("SkupinaParcel", "");
    stand->SetSkupinaParcel(nullptr);
    EXPECT_EQ(stand->GetSkupinaParcel(), nullptr);
    EXPECT_FALSE(g2->GetForestConnected());
}

// The first call gives g1 to the stand, which had no link, and clears its MultiKatastr; g1's group
// list stays empty. The second group agrees with the stand and needs nothing more. The third asks
// for g2, so it gets its own link and MultiKatastr is set on the stand.
TEST_F(TForest_ParcelConnectionEntity, StandGroupsLinkTheirStandFirstThenThemselves)
{
    auto* p1 = Group("a", "1", "1");
    auto* p2 = Group("a", "1", "2");
    auto* p3 = Group("a", "1", "3");
    auto* stand = p1->Get_Porost();
    stand->SetMultiKatastr(true);
    p1->SetSkupinaParcel(g1);
    EXPECT_EQ(stand->GetSkupinaParcel(), g1);
    EXPECT_FALSE(stand->GetMultiKatastr());
    EXPECT_TRUE(g1->GetNoSkupiny());
    p2->SetSkupinaParcel(g1);
    EXPECT_TRUE(g1->GetNoSkupiny());
    p3->SetSkupinaParcel(g2);
    EXPECT_TRUE(stand->GetMultiKatastr());
    EXPECT_EQ(p3->GetSkupinaParcel(), g2);
    EXPECT_EQ(p3->GetPropertyStringByName("SK_PARC"), "2");
    EXPECT_EQ(p2->GetSkupinaParcel(), g1);
    EXPECT_EQ(g2->GetSkupiny()->ElementsCount(), 1);
    // Back to the stand's group: the own link stays, as the stand's group needs no change.
    p3->SetSkupinaParcel(g1);
    EXPECT_EQ(p3->OwnSkupinaParcel(), g2);
    // Without a stand a group links and reads only itself.
    auto loose = kernel::MakeElement<Tgis_PorostniSkupina>();
    EXPECT_EQ(loose->GetSkupinaParcel(), nullptr);
    loose->SetSkupinaParcel(g2);
    loose->SetSkupinaParcel(g1);
    EXPECT_EQ(loose->GetSkupinaParcel(), g1);
    // The one left is p3; the loose group was taken out when it moved to g1.
    EXPECT_EQ(g2->GetSkupiny()->ElementsCount(), 1);
    loose->SetSkupinaParcel(nullptr);
    EXPECT_TRUE(g1->GetNoSkupiny());
}

// The test sets the owner on the cadastral area alone, so the value travels from group to stand to
// parcel group to area to owner. Before the link exists the address reads as empty.
TEST_F(TForest_ParcelConnectionEntity, GroupReadsOwnerValuesThroughItsLink)
{
    auto owners = kernel::MakeElement<Tgis_Majitele>();
    Tgis_Majitel* owner = owners->FindOrCreateMajitel("1234");
    owner->SetAdresa("Lesní 1");
    area->SetMajitel(owner);
    auto* group = Group("a", "1", "1");
    EXPECT_EQ(group->GetPropertyStringByName("MAJ_Adresa"), "");
    group->SetSkupinaParcel(g1);
    EXPECT_EQ(group->GetPropertyStringByName("VLASTNIK"), "1234");
    EXPECT_EQ(group->GetPropertyStringByName("MAJ_Adresa"), "Lesní 1");
    EXPECT_EQ(group->GetMajitel(), owner);
    EXPECT_EQ(group->Get_Porost()->GetMajitel(), owner);
    EXPECT_EQ(group->Get_Porost()->GetPropertyStringByName("VLASTNIK"), "1234");
}

// The first call links the stand to g1 and the second gives p2 its own link to g2, so
// disconnecting g1 frees the stand but leaves p2 linked. Disconnecting the whole parcel model then
// drops the g2 link too.
TEST_F(TForest_ParcelConnectionEntity, DisconnectKeepsTheUnitsInTheForestTree)
{
    auto* p1 = Group("a", "1", "1");
    auto* p2 = Group("a", "1", "2");
    p1->SetSkupinaParcel(g1);
    p2->SetSkupinaParcel(g2);
    g1->SetDisconnect(false);
    EXPECT_TRUE(g1->GetForestConnected());
    g1->SetPropertyStringByName("Disconnect", "True");
    EXPECT_TRUE(g1->GetNoPorosty());
    EXPECT_TRUE(g1->GetNoSkupiny());
    EXPECT_EQ(p1->Get_Porost()->GetSkupinaParcel(), nullptr);
    EXPECT_EQ(p1->Get_Porost()->FindItemByName("1"), p1);
    EXPECT_EQ(p2->GetSkupinaParcel(), g2);
    parcels->SetDisconnect(true);
    EXPECT_EQ(p2->GetSkupinaParcel(), nullptr);
    EXPECT_EQ(p2->Get_Porost()->FindItemByName("2"), p2);
}

// Freeing a unit must clear what points at it: the model's cursor, the parcel group's list, the
// taxator's list and the stand's items. The local pointers group and stand dangle after their Free
// and must not be used again.
TEST_F(TForest_ParcelConnectionEntity, FreedUnitLeavesItsLinkAndKeepsNoCursor)
{
    auto list = kernel::MakeElement<Tgis_Taxator_Collection>();
    auto* taxator = kernel::NewElement<Tgis_Taxator>();
    list->AddElement(taxator);
    auto* group = Group("a", "1", "1");
    auto* other = Group("a", "1", "2");
    auto* stand = group->Get_Porost();
    group->Get_Porost()->SetMultiKatastr(false);
    other->SetSkupinaParcel(g1);
    group->SetSkupinaParcel(g2);
    group->Set_Taxator(taxator);
    // Creating a group moves the cursor to it, so the last one made is current until FindSkupina
    // picks another.
    ASSERT_EQ(model->GetActualSkupina(), other);
    model->FindSkupina("1");
    ASSERT_EQ(model->GetActualSkupina(), group);
    kernel::Free(group);
    EXPECT_EQ(model->GetActualSkupina(), nullptr);
    EXPECT_EQ(model->GetSkupina_Name(), "");
    EXPECT_TRUE(g2->GetNoSkupiny());
    EXPECT_EQ(taxator->ElementsCount(), 0);
    EXPECT_EQ(stand->GetItems()->ElementsCount(), 1);
    // A whole stand freed with the links of its groups still in place.
    kernel::Free(stand);
    EXPECT_TRUE(g1->GetNoPorosty());
    EXPECT_EQ(model->GetActualPorost(), nullptr);
    EXPECT_EQ(model->GetActualDilec()->GetItems()->ElementsCount(), 0);
}

} // namespace
