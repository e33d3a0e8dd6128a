/*
 * Checks the tree of forest units that the fixture builds, from LHC through LS, Oddeleni, Dilec
 * and Porost down to Tgis_PorostniSkupina. The helpers `Group` and `Stand` create a whole path and
 * leave its units as the model's actual ones, so a test calls them before it asks the model for
 * `GetActualOddeleni()` and the like. The tests then cover look-ups by number or name, key
 * properties read from the units above, areas summed from the units below, and elements moving
 * between owners. The aliases let one fixture serve several suites named after the units; inside
 * the namespace they hide the real classes, which are therefore written with a leading `::`.
 */
#include "ForestFixture.h"

#include "graphics/TRectangle.h"
#include "kernel/TMevraClasses.h"
#include "space/TDynamicProperties.h"

#include <string>
#include <vector>

namespace {

using mapmodels_tests::ForestFixture;
using Tgis_ForestUnit = ForestFixture;
using Tgis_LHC = ForestFixture;
using Tgis_Oddeleni = ForestFixture;
using Tgis_Dilec = ForestFixture;
using Tgis_Porost = ForestFixture;
using Tgis_PorostniSkupina = ForestFixture;

TEST_F(Tgis_ForestUnit, ChildListsHaveFixedNames)
{
    // This one call creates the path and makes its units the actual ones, which the table below
    // reads; without it there would be no lists to look at.
    auto* group = Group("a", "1", "1a");
    auto* stand = group->Get_Porost();
    const std::vector<std::pair<TEntity*, std::string>> lists = {
        {model->GetActualLHC()->GetItems(), "LS"},
        {model->GetActualLS()->GetItems(), "Oddeleni"},
        {model->GetActualOddeleni()->GetItems(), "Dilce"},
        {model->GetActualDilec()->GetItems(), "Porosty"},
        {stand->GetItems(), "Skupiny"},
    };
    for (const auto& [list, name] : lists)
    {
        // An assertion that ends the test, because the next lines dereference the list.
        ASSERT_NE(list, nullptr) << name;
        // The list accepts the call but must go on reporting its fixed name.
        list->SetName("x");
        EXPECT_EQ(list->GetName(), name);
    }
    EXPECT_EQ(kernel::MakeElement<Tgis_TezbaCollection>()->GetName(), "TEZ");
    EXPECT_EQ(kernel::MakeElement<Tgis_UserCollection>()->GetName(), "USER");
}

TEST_F(Tgis_ForestUnit, ChildListIsFoundAgainAfterItsCacheWasLost)
{
    auto* stand = Stand("a", "1");
    Tgis_ForestModelCollection* groups = stand->EnsureItems();
    // A second owner has to hold the list before the stand lets go of it, or the removal would
    // free the list and `groups` would dangle.
    auto keep = kernel::MakeElement<TOwnerEntity>();
    keep->AddElement(groups);
    stand->RemoveElement(groups);
    // The removed list must not be served from the stand's cache. Once it is added again, the
    // stand finds the same object instead of creating a new one.
    EXPECT_EQ(stand->GetItems(), nullptr);
    EXPECT_TRUE(stand->GetNoItems());
    stand->AddElement(groups);
    EXPECT_EQ(stand->GetItems(), groups);
    // Replacing the list frees the old one only when nothing else holds it.
    stand->SetItems(kernel::NewElement<Tgis_PorostniSkupinaCollection>());
    EXPECT_NE(stand->GetItems(), groups);
    EXPECT_EQ(keep->Get(0), groups);
}

TEST_F(Tgis_ForestUnit, NumberedUnitsAreNamedByTheirNumbers)
{
    auto oddeleni = kernel::MakeElement<::Tgis_Oddeleni>();
    oddeleni->SetCislo(12);
    struct Case
    {
        const char* written;
        const char* read;
    };
    // The cases run in order on one unit, so each starts from the number the last one left. "007"
    // is read as 7 and shown without its zeros, while "x" and "1.5" are no whole numbers and leave
    // 12 and -4 in place.
    for (const Case& c : {Case{"", "12"}, Case{"x", "12"}, Case{"007", "7"}, Case{"-4", "-4"}, Case{"1.5", "-4"}})
    {
        // A case with nothing written skips the call, so the first row reads the name that comes
        // from `SetCislo(12)` alone.
        if (*c.written)
            oddeleni->SetName(c.written);
        EXPECT_EQ(oddeleni->GetName(), c.read) << c.written;
    }
    EXPECT_EQ(oddeleni->GetPropertyStringByName("ODD"), "-4");
}

TEST_F(Tgis_ForestUnit, KeyLookUpsFollowRenamesRenumbersAndRemovals)
{
    // Short lists are scanned, long ones indexed: both answer as a scan in list order would.
    for (int filler : {0, 40})
    {
        SCOPED_TRACE(filler);
        // The second round must start from an empty model, or units of the first round would
        // answer its look-ups.
        model->FreeAll();
        auto* lhc = model->FindOrCreateLHC(5);
        // Fillers are numbered from 1000 so that they never collide with 1, 2 and 9, the numbers
        // the test looks up.
        for (int i = 0; i < filler; ++i)
            lhc->NewItemByCislo(1000 + i);
        auto* ls1 = static_cast<::Tgis_LS*>(lhc->NewItemByCislo(1));
        auto* ls2 = static_cast<::Tgis_LS*>(lhc->NewItemByCislo(2));
        // Duplicate numbers are allowed. `twin` stays hidden behind `ls1` until that one is
        // renumbered to 9.
        auto* twin = static_cast<::Tgis_LS*>(lhc->NewItemByCislo(1));
        EXPECT_EQ(lhc->FindItemByCislo(1), ls1);
        ls1->SetCislo(9);
        EXPECT_EQ(lhc->FindItemByCislo(1), twin);
        EXPECT_EQ(lhc->FindItemByCislo(9), ls1);
        // Setting a numeric name renumbers the unit. `ls2` now shares number 1 with `twin` and
        // stands before it in the list, so an index that simply kept the earlier holder of the key
        // would answer wrongly.
        ls2->SetName("1");
        EXPECT_EQ(lhc->FindItemByCislo(1), ls2) << "the first in list order wins";
        lhc->GetItems()->FreeElement(ls2);
        EXPECT_EQ(lhc->FindItemByCislo(1), twin);
        // With 40 fillers this asks for 1039, the last one created; with none it asks for 999,
        // which does not exist.
        EXPECT_EQ(lhc->FindItemByCislo(1000 + filler - 1) != nullptr, filler > 0);

        auto* dilec = model->FindOrCreatePorostPath(5, 1, 3, "a", "1")->Get_Dilec();
        for (int i = 0; i < filler; ++i)
            dilec->NewItem("x" + std::to_string(i));
        auto* stand = dilec->FindItemByName("1");
        ASSERT_NE(stand, nullptr);
        stand->SetName("Kůň");
        EXPECT_EQ(dilec->FindItemByName("1"), nullptr);
        // Names match without regard to case, for accented letters as well as for ASCII.
        EXPECT_EQ(dilec->FindItemByName("KŮŇ"), stand);
        auto* later = dilec->NewItem("kůň");
        EXPECT_EQ(dilec->FindItemByName("kůň"), stand);
        // The stand is freed directly and not through its list, and the look-up still has to
        // forget it and move on to `later`.
        kernel::Free(stand);
        EXPECT_EQ(dilec->FindItemByName("KůŇ"), later);
        // Reordering the list is followed too.
        auto* first = dilec->NewItem("b");
        dilec->NewItem("B");
        auto* items = dilec->GetItems();
        const int last = items->ElementsCount() - 1;
        // Swaps the last two entries, so "B" comes before "b". Between the two `Put` calls the
        // list holds one element twice and the other not at all, which is why `moved` keeps the
        // pointer.
        TElement* moved = items->Get(last);
        items->Put(last, items->Get(last - 1));
        items->Put(last - 1, moved);
        EXPECT_NE(dilec->FindItemByName("b"), first);
    }
}

TEST_F(Tgis_ForestUnit, SecondGeometryMakesAMultiArea)
{
    auto* stand = Stand("a", "1");
    auto* first = Rectangle(100, 100);
    // The fixed area is in hectares and is kept apart from the drawn one: 1.0 here for 100 × 100
    // m.
    first->SetFixedArea(1.0);
    auto* second = Rectangle(100, 50, 200);
    second->SetFixedArea(0.5);
    stand->AddGeometry(first);
    EXPECT_EQ(stand->GetGeometry(), first);
    stand->AddGeometry(second);
    auto* multi = dynamic_cast<TMultiAreaElement*>(stand->GetGeometry());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->ElementsCount(), 2);
    // The drawn areas add up to 10000 + 5000 square metres, and the fixed areas to 1.0 + 0.5
    // hectares.
    EXPECT_DOUBLE_EQ(stand->GetPlocha(), 15000);
    EXPECT_DOUBLE_EQ(stand->GetVymera(), 1.5);
}

TEST_F(Tgis_ForestUnit, UpdateAllRebuildsExtentsOnlyWithoutOwnGeometry)
{
    auto* west = Group("a", "1", "1a");
    west->SetGeometry(Rectangle(100, 100));
    auto* east = Group("a", "2", "2a");
    east->SetGeometry(Rectangle(100, 100, 500));
    auto* compartment = model->GetActualOddeleni();
    // Setting geometry on the groups has not given the compartment an extent, and an update with
    // `false` does not derive one either.
    compartment->SetUpdateAll(false);
    EXPECT_FALSE(compartment->GetRect()->IsValid());
    // Now the extent is joined from the groups two levels down: the west one starts at 0 and the
    // east one ends at 500 + 100 = 600.
    compartment->SetUpdateAll(true);
    EXPECT_DOUBLE_EQ(compartment->GetRect()->GetMinX(), 0);
    EXPECT_DOUBLE_EQ(compartment->GetRect()->GetMaxX(), 600);

    // A stand with its own geometry keeps its extent and leaves its groups alone.
    auto* stand = west->Get_Porost();
    stand->SetGeometry(Rectangle(10, 10, 1000));
    west->SetGeometry(nullptr);
    stand->SetUpdateAll(true);
    EXPECT_DOUBLE_EQ(stand->GetRect()->GetMinX(), 1000);
    EXPECT_FALSE(west->GetRect()->IsValid());
}

TEST_F(Tgis_ForestUnit, StoreyIsCreatedByName)
{
    TElement* storey = FindMevraClass("Tgis_Etaz")->CreateInstance();
    ASSERT_NE(dynamic_cast<Tgis_Etaz*>(storey), nullptr);
    // A unit without a name of its own reads the name of its class.
    EXPECT_EQ(storey->GetName(), "Tgis_Etaz");
    // The new instance was never given to an owner, so the test frees it itself.
    kernel::Free(storey);
}

TEST_F(Tgis_LHC, DistrictReadsTheLHCAboveAndUnitsSumTheirChildren)
{
    Group("a", "1", "1a")->SetGeometry(Rectangle(100, 100));
    Group("a", "1", "1b")->SetGeometry(Rectangle(300, 100));
    // The last argument puts this group in compartment 4, so the sum below has to cross
    // compartments: 10000 + 30000 + 5000 = 45000.
    Group("b", "1", "1a", 4)->SetGeometry(Rectangle(100, 50));
    auto* lhc = model->GetActualLHC();
    lhc->SetLHC_Trumo(77);
    auto* district = model->GetActualLS();
    EXPECT_EQ(district->GetPropertyStringByName("LHC"), "5");
    EXPECT_EQ(district->GetPropertyStringByName("LHC_Trumo"), "77");
    EXPECT_EQ(district->Get_LHC(), lhc);
    // Square metres all the way up from the stands.
    EXPECT_DOUBLE_EQ(lhc->GetPlocha(), 45000);
    // The area is derived from the children, so writing it by name has no effect.
    lhc->SetPropertyStringByName("Plocha", "1");
    EXPECT_DOUBLE_EQ(lhc->GetPlocha(), 45000);
    district->SetPropertyStringByName("REV_NAZ", "Horní");
    EXPECT_EQ(district->GetNazev(), "Horní");
    EXPECT_EQ(lhc->GetPropertyStringByName("LHC_KOD"), "5");

    // With no LHC above it, the district falls back to null, "0" and an area of zero.
    auto loose = kernel::MakeElement<::Tgis_LS>();
    EXPECT_EQ(loose->Get_LHC(), nullptr);
    EXPECT_EQ(loose->GetPropertyStringByName("LHC"), "0");
    EXPECT_DOUBLE_EQ(loose->GetPlocha(), 0);
}

TEST_F(Tgis_Oddeleni, ReadsItsKeysAndAlwaysAssignsAtItsOwnLevel)
{
    // 70000 is chosen because it does not fit in 16 bits.
    Stand("a", "1", 70000);
    auto* compartment = model->GetActualOddeleni();
    EXPECT_EQ(compartment->GetPropertyStringByName("LHC"), "5");
    EXPECT_EQ(compartment->GetPropertyStringByName("LS_KOD"), "1");
    EXPECT_EQ(compartment->GetRurPro(), "ODD");
    EXPECT_EQ(compartment->GetPropertyStringByName("Taxator"), "-");
    EXPECT_EQ(compartment->GetPropertyStringByName("TaxatorPIN"), "0");
    // Units below keep the compartment number in 16 bits, as the forest plan does.
    EXPECT_EQ(model->GetActualDilec()->GetPropertyStringByName("Oddeleni"), "4464");
}

TEST_F(Tgis_Dilec, UnnamedSubCompartmentReadsItsClassName)
{
    // The path is made one level at a time, each call working below the unit the one before it
    // made actual. `compartment` holds the LS here; the compartment itself is `oddeleni`.
    auto* compartment = model->FindOrCreateLHC(5) ? model->FindOrCreateLS(1) : nullptr;
    ASSERT_NE(compartment, nullptr);
    auto* oddeleni = model->FindOrCreateOddeleni(3);
    // Created directly and added to the list by hand, so that it never receives a name.
    auto* dilec = kernel::NewElement<::Tgis_Dilec>();
    oddeleni->EnsureItems()->AddElement(dilec);
    EXPECT_EQ(dilec->GetName(), "Tgis_Dilec");
    // The letter is the first character of the name, here the T of the class name.
    EXPECT_EQ(dilec->GetDilec(), U'T');
    EXPECT_EQ(dilec->GetPropertyStringByName("DIL"), "T");
    EXPECT_EQ(oddeleni->FindItemByName("tgis_dilec"), dilec);
    EXPECT_EQ(dilec->GetPropertyStringByName("Oddeleni"), "3");
    EXPECT_EQ(dilec->GetPropertyStringByName("LS_Kod"), "1");
    // Writing the key by this property leaves the name alone, unlike "POR" and "Porost" on a
    // stand.
    dilec->SetPropertyStringByName("Dilec", "x");
    EXPECT_EQ(dilec->GetName(), "Tgis_Dilec");
}

TEST_F(Tgis_Porost, StandLetterIsTheFirstCharacterOfItsName)
{
    auto* stand = Stand("a", "12");
    // Reading gives only the first character of "12", but writing replaces the whole name, so "b"
    // does not become "b2".
    EXPECT_EQ(stand->GetPropertyStringByName("POR"), "1");
    stand->SetPropertyStringByName("POR", "b");
    EXPECT_EQ(stand->GetName(), "b");
    EXPECT_EQ(stand->Get_Dilec()->FindItemByName("B"), stand);
    // "Porost" writes the same name as "POR". The letter is a whole character, not a byte, so "Č"
    // survives intact.
    stand->SetPropertyStringByName("Porost", "Č");
    EXPECT_EQ(stand->GetName(), "Č");
    EXPECT_EQ(stand->GetPropertyStringByName("Dilec"), "a");
}

TEST_F(Tgis_Porost, CategoriesAreWholeItems)
{
    struct Case
    {
        const char* kats;
        const char* command;
        const char* value;
        const char* result;
    };
    // "KAT" puts the value first, moving it if it is already listed: "A,B,C" with C gives "C,A,B".
    // "NextKAT" appends the value only when it is missing. Items are compared whole, so 1 is not
    // found inside 10, and spaces after commas are dropped. An empty value changes nothing, and
    // the last row shows that the other list's command leaves this one alone.
    const Case cases[] = {
        {"A,B,C", "KAT", "B", "B,A,C"},
        {"A,B,C", "KAT", "C", "C,A,B"},
        {"A,B,C", "KAT", "A", "A,B,C"},
        {"A,B,C", "KAT", "D", "D,A,B,C"},
        {"A,B,C", "NextKAT", "B", "A,B,C"},
        {"A,B,C", "NextKAT", "E", "A,B,C,E"},
        {"10,1", "KAT", "1", "1,10"},
        {"10", "NextKAT", "1", "10,1"},
        {"", "KAT", "A", "A"},
        {"", "NextKAT", "A", "A"},
        {"A, B", "KAT", "B", "B,A"},
        {"A,B", "KAT", "", "A,B"},
        {"A,B", "NextZVL_STATUT", "X", "A,B"},
    };
    auto* stand = Stand("a", "1");
    for (const Case& c : cases)
    {
        // Each case starts from its own list, so the rows do not depend on one another.
        stand->SetKATS(c.kats);
        stand->SetPropertyStringByName(c.command, c.value);
        EXPECT_EQ(stand->GetKATS(), c.result) << c.kats << " " << c.command << " " << c.value;
    }
    stand->SetKATS("B,A");
    EXPECT_EQ(stand->GetPropertyStringByName("KAT"), "B");
    stand->SetZVL_STATUT("1");
    // 10 is appended to "1", and the following 1 is already present, so the list stays "1,10".
    stand->SetNextZVL_STATUT("10");
    stand->SetNextZVL_STATUT("1");
    EXPECT_EQ(stand->GetZVL_STATUT(), "1,10");
}

TEST_F(Tgis_Porost, AreasInSquareMetresWithOrWithoutOwnGeometry)
{
    auto* stand = Stand("a", "1");
    auto* group = Group("a", "1", "1a");
    group->SetGeometry(Rectangle(250, 100));
    // A group reports this area in hectares (25000 / 10000), while the stand reports square
    // metres, so the sum has to convert: 25000 + 10000 = 35000.
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 2.5);
    Group("a", "1", "1b")->SetGeometry(Rectangle(100, 100, 500));
    EXPECT_DOUBLE_EQ(stand->GetPlocha(), 35000);
    auto* own = Rectangle(250, 100);
    own->SetFixedArea(2.4);
    stand->SetGeometry(own);
    // Once the stand has its own outline, that outline replaces the sum over the groups, and the
    // sub-compartment above counts it too. The fixed area of 2.4 affects only `GetVymera()`.
    EXPECT_DOUBLE_EQ(stand->GetPlocha(), 25000);
    EXPECT_DOUBLE_EQ(stand->GetVymera(), 2.4);
    EXPECT_DOUBLE_EQ(stand->Get_Dilec()->GetPlocha(), 25000);
}

TEST_F(Tgis_PorostniSkupina, GroupOutsideAnyStandTakesTheDefaults)
{
    auto group = kernel::MakeElement<::Tgis_PorostniSkupina>();
    group->SetName("1a");
    EXPECT_EQ(group->GetPropertyStringByName("LHC"), "0");
    EXPECT_EQ(group->GetDilec(), U' ');
    EXPECT_EQ(group->GetPropertyStringByName("KATS"), "");
    // Categories belong to the stand, so without one the write has nowhere to go and is dropped.
    group->SetPropertyStringByName("KAT", "A");
    EXPECT_EQ(group->GetPropertyStringByName("KAT"), "");
    EXPECT_EQ(group->GetPropertyStringByName("VLASTNIK"), "0");
    EXPECT_EQ(group->GetPropertyStringByName("MAJ_KOD"), "0");
    EXPECT_EQ(group->GetPropertyStringByName("Taxator"), "-");
    EXPECT_EQ(group->GetRurPro(), "?");
    EXPECT_EQ(group->GetGroup(), 110);
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 0);
    EXPECT_FALSE(group->GetSameKVAL_P());
}

TEST_F(Tgis_PorostniSkupina, ReadsKeysAndCategoriesThroughItsStand)
{
    // The spaces and the dotted suffix are there for "PureSkupina", which strips both and leaves
    // "1a".
    auto* group = Group("b", "2", " 1a.2 ");
    EXPECT_EQ(group->GetPropertyStringByName("LHC"), "5");
    EXPECT_EQ(group->GetPropertyStringByName("Dilec"), "b");
    EXPECT_EQ(group->GetPropertyStringByName("Porost"), "2");
    EXPECT_EQ(group->GetPropertyStringByName("PureSkupina"), "1a");
    // The group passes the category on to its stand, whereas the LHC number below can be read
    // through the group but not written.
    group->SetPropertyStringByName("KAT", "C");
    EXPECT_EQ(group->Get_Porost()->GetKATS(), "C");
    group->SetPropertyStringByName("LHC", "9");
    EXPECT_EQ(group->GetPropertyStringByName("LHC"), "5");
    group->SetPropertyStringByName("PSK", "2b");
    EXPECT_EQ(group->GetName(), "2b");
    // Renaming through "PSK" must also reach the stand's look-up by name.
    EXPECT_EQ(group->Get_Porost()->FindItemByName("2B"), group);
}

TEST_F(Tgis_PorostniSkupina, AreaValuesComeFromTheGeometry)
{
    auto* group = Group("a", "1", "1a");
    auto* area = Rectangle(250, 100);
    area->SetFixedArea(2.45);
    // This index is what "KVAL_P" reads, so the 8 written below is ignored in favour of 3, as the
    // 9 is for 2.45.
    area->SetFixedAreaIndex(3);
    group->SetGeometry(area);
    group->SetPropertyStringByName("Vymera", "9");
    group->SetPropertyStringByName("KVAL_P", "8");
    EXPECT_DOUBLE_EQ(group->GetVymera(), 2.45);
    EXPECT_EQ(group->GetPropertyStringByName("KVAL_P"), "3");
    EXPECT_TRUE(group->GetSameKVAL_P());
    // Computed from the outline, 250 × 100 m, and not from the fixed 2.45.
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 2.5);
    group->SetPropertyStringByName("KOD_SRF", "42");
    EXPECT_EQ(group->GetZnacka(), 42);
}

TEST_F(Tgis_PorostniSkupina, EmptyOwnPropertyIsReadFromTheStand)
{
    auto* group = Group("a", "1", "1a");
    auto* stand = group->Get_Porost();
    auto* properties = kernel::NewElement<TDynamicProperties>();
    stand->SetProperties(properties);
    stand->SetPropertyStringByName("HOSP_SOUB", "11");
    // The group has no properties of its own yet, so both the text and the number come from the
    // stand.
    EXPECT_EQ(group->GetPropertyStringByName("HOSP_SOUB"), "11");
    EXPECT_EQ(group->GetPropertyLongIntByName("HOSP_SOUB"), 11);
    // With its own value set, the group no longer looks at the stand.
    group->SetProperties(kernel::NewElement<TDynamicProperties>());
    group->SetPropertyStringByName("HOSP_SOUB", "12");
    EXPECT_EQ(group->GetPropertyStringByName("HOSP_SOUB"), "12");
}

TEST_F(Tgis_PorostniSkupina, DesignationReadsCompartmentSubCompartmentAndStand)
{
    // Compartment 28, sub-compartment a, stand 3. The group's own number is left out because it is
    // the only group in the stand.
    auto* alone = Group("a", "3", "1", 28);
    EXPECT_EQ(alone->GetPropertyStringByName("Oznaceni"), "28a3");
    // Groups of one stand add their own numbers, and a group that left its stand reads its name alone.
    auto* first = Group("B", "1", "1", 7);
    auto* second = Group("B", "1", "2", 7);
    EXPECT_EQ(first->GetOznaceni(), "7B1/1");
    EXPECT_EQ(second->GetOznaceni(), "7B1/2");
    // Held by a second owner, so the group outlives its removal from the stand and can still be
    // read.
    auto keep = kernel::MakeElement<TOwnerEntity>();
    keep->AddElement(second);
    second->Set_Porost(nullptr);
    // The designation follows the present number of groups: with its sibling gone, the first loses
    // its "/1" again.
    EXPECT_EQ(first->GetOznaceni(), "7B1");
    EXPECT_EQ(second->GetOznaceni(), "2");
}

TEST_F(Tgis_PorostniSkupina, MovesBetweenStands)
{
    auto* group = Group("a", "1", "1a");
    auto* from = group->Get_Porost();
    auto* to = Stand("a", "2");
    // A single call both takes the group out of the old stand and adds it to the new one, where it
    // can be found by name.
    group->Set_Porost(to);
    EXPECT_EQ(group->Get_Porost(), to);
    EXPECT_TRUE(from->GetNoItems());
    EXPECT_EQ(to->FindItemByName("1a"), group);
    // Moving a group to the stand it is already in must not list it twice.
    group->Set_Porost(to);
    EXPECT_EQ(to->GetItems()->ElementsCount(), 1);
    // As the stand is about to let go of the group, something else must own it for the null check
    // to read a live object.
    auto keep = kernel::MakeElement<TOwnerEntity>();
    keep->AddElement(group);
    group->Set_Porost(nullptr);
    EXPECT_EQ(group->Get_Porost(), nullptr);
    EXPECT_TRUE(to->GetNoItems());
}

} // namespace
