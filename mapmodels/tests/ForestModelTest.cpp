/*
 * Pins how a forest model is navigated and built through its cursors, one current unit per level
 * from LHC down to stand group. Finding or creating a unit makes it current, and lower levels are
 * looked up beneath the current upper one, so the order of calls decides where a unit lands.
 * Moving an upper cursor clears those below. The remaining tests cover sorting, the compartment
 * list, extents and freeing, each of which has to leave tree, index and cursors in agreement.
 */
#include "ForestFixture.h"

#include "graphics/TRectangle.h"

#include <string>
#include <vector>

namespace {

using Tgis_ForestModel = mapmodels_tests::ForestFixture;

// The names of the elements of a list, in order.
std::vector<std::string> Names(const TEntity* list)
{
    // A null list gives an empty vector.
    std::vector<std::string> names;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        names.push_back(list->Get(i)->GetName());
    return names;
}

// Without a current unit, numbers read as -1 and names as empty text. Writing a number or name is
// a lookup that creates the missing unit only while AutoCreate is on, so the same write of "5"
// first does nothing and then adds an LHC.
TEST_F(Tgis_ForestModel, EmptyModelReadsNoneAndCreatesOnlyWithAutoCreate)
{
    EXPECT_EQ(model->GetPropertyStringByName("LHC_Cislo"), "-1");
    EXPECT_EQ(model->GetPropertyStringByName("Oddeleni_Cislo"), "-1");
    EXPECT_EQ(model->GetPropertyStringByName("Dilec_Name"), "");
    model->SetPropertyStringByName("LHC_Cislo", "5");
    EXPECT_EQ(model->GetActualLHC(), nullptr);
    EXPECT_TRUE(model->NoElements());
    model->SetPropertyStringByName("AutoCreate", "True");
    model->SetPropertyStringByName("LHC_Cislo", "5");
    ASSERT_NE(model->GetActualLHC(), nullptr);
    EXPECT_EQ(model->GetLHC_Cislo(), 5);
    // Written from the top level downwards, because each unit is created under the one made
    // current just before.
    for (const char* key : {"LS_Cislo", "Oddeleni_Cislo"})
        model->SetPropertyStringByName(key, "2");
    for (const char* key : {"Dilec_Name", "Porost_Name", "Skupina_Name"})
        model->SetPropertyStringByName(key, "a");
    EXPECT_EQ(model->GetSkupina_Name(), "a");
    EXPECT_EQ(model->GetActualSkupina()->GetPropertyStringByName("Oddeleni"), "2");
}

// Writing the number of the LHC that is already current changes nothing, so the group stays
// selected. Going to LHC 6 and back to 5 is a real move and loses everything below the LHC.
TEST_F(Tgis_ForestModel, AddressingTheCurrentLHCKeepsTheLowerCursors)
{
    Group("a", "1", "1a");
    auto* group = model->GetActualSkupina();
    model->SetLHC_Cislo(5);
    EXPECT_EQ(model->GetActualSkupina(), group);
    model->FindOrCreateLHC(6);
    model->SetLHC_Cislo(5);
    EXPECT_NE(model->GetActualLHC(), nullptr);
    EXPECT_EQ(model->GetActualLS(), nullptr);
    EXPECT_EQ(model->GetActualSkupina(), nullptr);
    // A cursor set directly clears every cursor below it.
    Group("a", "1", "1a");
    // Unlike addressing by number, setting a cursor directly clears the lower ones even when the
    // unit is the same; the levels above stay.
    model->SetActualOddeleni(model->GetActualOddeleni());
    EXPECT_EQ(model->GetActualDilec(), nullptr);
    EXPECT_NE(model->GetActualLS(), nullptr);
}

// A missing level is never filled in: with an LHC but no district, asking for a compartment
// returns null and the LHC stays empty. Only the path functions build several levels at once.
TEST_F(Tgis_ForestModel, CreatesOnlyUnderACurrentUnit)
{
    model->FindOrCreateLHC(5);
    EXPECT_EQ(model->FindOrCreateOddeleni(3), nullptr);
    EXPECT_EQ(model->FindOrCreateDilec("a"), nullptr);
    EXPECT_TRUE(model->GetActualLHC()->GetNoItems());
    model->FindOrCreateLS(1);
    auto* compartment = model->FindOrCreateOddeleni(3);
    ASSERT_NE(compartment, nullptr);
    EXPECT_EQ(compartment->Get_LS()->GetCislo(), 1);
    EXPECT_EQ(model->FindPorost("x"), nullptr);
    model->FindOrCreateDilec("a");
    model->FindOrCreatePorost("1");
    // Clears the stand cursor too, so the following search has no sub-compartment to look in and
    // must not fall back to the earlier stand.
    model->SetActualDilec(nullptr);
    EXPECT_EQ(model->FindPorost("2"), nullptr);
    EXPECT_EQ(model->GetActualPorost(), nullptr);
}

// With district 1 current, compartment 7 of district 2 is not found. With no current district all
// districts of the LHC are searched, and a hit makes its district current, while a miss leaves the
// district unset.
TEST_F(Tgis_ForestModel, FindsCompartmentsAcrossDistrictsOnlyWithoutACurrentOne)
{
    model->FindOrCreateSkupinaPath(5, 1, 3, "a", "1", "1");
    model->FindOrCreateSkupinaPath(5, 2, 7, "a", "1", "1");
    auto* second = model->GetActualLS();
    auto* seven = model->GetActualOddeleni();
    model->FindLS(1);
    EXPECT_EQ(model->FindOddeleni(7), nullptr);
    model->SetActualLS(nullptr);
    EXPECT_EQ(model->FindOddeleni(7), seven);
    EXPECT_EQ(model->GetActualLS(), second);
    model->SetActualLS(nullptr);
    EXPECT_EQ(model->FindOddeleni(8), nullptr);
    EXPECT_EQ(model->GetActualLS(), nullptr);
}

TEST_F(Tgis_ForestModel, NamesMatchWithoutCaseAndAreKeptUnchanged)
{
    Stand("a", "1");
    auto* lower = model->GetActualDilec();
    model->SetActualOddeleni(model->GetActualOddeleni());
    EXPECT_EQ(model->FindDilec("A"), lower);
    // Only case is ignored in matching. The trailing blank counts, so this creates a second
    // sub-compartment and keeps the blank in its name.
    auto* blank = model->FindOrCreateDilec("a ");
    EXPECT_NE(blank, lower);
    EXPECT_EQ(blank->GetName(), "a ");
    EXPECT_EQ(model->GetActualOddeleni()->GetItems()->ElementsCount(), 2);
}

// Asking again with "A" and "1A" must return the same group; otherwise differing case would grow
// duplicate branches.
TEST_F(Tgis_ForestModel, PathBuildsTheWholeChainAndLeavesTheCursorsOnIt)
{
    auto* group = model->FindOrCreateSkupinaPath(5, 1, 3, "a", "1", "1a");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(model->GetActualSkupina(), group);
    EXPECT_EQ(model->GetActualPorost(), group->Get_Porost());
    EXPECT_EQ(model->GetActualDilec(), group->Get_Dilec());
    EXPECT_EQ(model->GetActualOddeleni(), group->Get_Oddeleni());
    EXPECT_EQ(model->GetActualLS(), group->Get_LS());
    EXPECT_EQ(model->GetActualLHC(), group->Get_LHC());
    EXPECT_EQ(model->FindOrCreateSkupinaPath(5, 1, 3, "A", "1", "1A"), group);
    EXPECT_EQ(model->ElementsCount(), 1);
}

// As text the compartments would sort 10, 100, 9, so the expected 9, 10, 100 proves numeric order.
// The groups come out by age class 3, 5, 7 as b, c, a, not by name; group "1", which never got an
// age class, comes first.
TEST_F(Tgis_ForestModel, SortOrdersNumbersAsNumbersNamesWithoutCaseAndGroupsByAgeClass)
{
    for (int number : {10, 9, 100})
        model->FindOrCreateSkupinaPath(5, 1, number, "b", "1", "1");
    for (const char* name : {"b", "A", "c"})
        model->FindOrCreateSkupinaPath(5, 1, 9, name, "1", "1");
    const std::vector<std::pair<std::string, int>> groups = {{"a", 7}, {"b", 3}, {"c", 5}};
    for (const auto& [name, age] : groups)
        model->FindOrCreateSkupinaPath(5, 1, 9, "A", "1", name)->SetVEK_ST(static_cast<std::uint8_t>(age));
    model->FindOrCreateLHC(2);
    // Writing the property triggers the sort whatever the value, so even "False" sorts. UpdateAll
    // behaves the same way further down.
    model->SetPropertyStringByName("Sort", "False");
    EXPECT_EQ(Names(model.get()), (std::vector<std::string>{"2", "5"}));
    auto* district = model->FindLHC(5)->FindItemByCislo(1);
    EXPECT_EQ(Names(district->GetItems()), (std::vector<std::string>{"9", "10", "100"}));
    auto* nine = district->FindItemByCislo(9);
    EXPECT_EQ(Names(nine->GetItems()), (std::vector<std::string>{"A", "b", "c"}));
    auto* stand = model->FindOrCreatePorostPath(5, 1, 9, "A", "1");
    EXPECT_EQ(Names(stand->GetItems()), (std::vector<std::string>{"1", "b", "c", "a"}));
    // The index follows the new order.
    EXPECT_EQ(nine->FindItemByName("B")->GetName(), "b");
    // Lookup by number and name must still reach the right unit after the lists were reordered.
    EXPECT_EQ(district->FindItemByCislo(100)->GetName(), "100");
}

// With no current LHC the first one is used and becomes current. Compartments of all its districts
// are gathered, 3 and 4 from district 1 and 9 from district 2, and the empty district 3 adds
// nothing.
TEST_F(Tgis_ForestModel, CompartmentListOfTheFirstLHC)
{
    model->FindOrCreateLHC(5);
    model->FindOrCreateLS(1);
    model->SetActualLHC(nullptr);
    EXPECT_EQ(model->GetOddeleniCount(), 0);
    // The caller takes over the returned list, hence the ElementPtr; an LHC without compartments
    // still gives a list, not null.
    auto empty = kernel::ElementPtr<TOwnerEntity>(model->GetOddeleniList());
    EXPECT_EQ(empty->GetName(), "ODDS");
    EXPECT_TRUE(empty->NoElements());

    model->FindOrCreateSkupinaPath(5, 1, 3, "a", "1", "1");
    model->FindOrCreateSkupinaPath(5, 1, 4, "a", "1", "1");
    model->FindOrCreateSkupinaPath(5, 2, 9, "a", "1", "1");
    model->FindOrCreateLS(3);
    model->SetActualLHC(nullptr);
    EXPECT_EQ(model->GetOddeleniCount(), 3);
    EXPECT_NE(model->GetActualLHC(), nullptr);
    {
        // The list is destroyed at the end of this block, and the check after it shows that the
        // compartments themselves live on in the model.
        auto list = kernel::ElementPtr<TOwnerEntity>(model->GetOddeleniList());
        EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"3", "4", "9"}));
    }
    EXPECT_EQ(model->FindOrCreateSkupinaPath(5, 1, 4, "a", "1", "1")->GetPropertyStringByName("Oddeleni"), "4");
}

// An empty model has no valid extent. The second rectangle starts at x = 900 and is 100 wide, so
// the model must reach 1000, while compartment 4, current after the last Group call, starts at
// 900.
TEST_F(Tgis_ForestModel, UpdateAllRecomputesTheTreeAndTheModelExtent)
{
    model->SetUpdateAll(true);
    EXPECT_FALSE(model->GetRect()->IsValid());
    Group("a", "1", "1")->SetGeometry(Rectangle(100, 100));
    Group("b", "1", "1", 4)->SetGeometry(Rectangle(100, 100, 900));
    model->SetPropertyStringByName("UpdateAll", "False");
    EXPECT_DOUBLE_EQ(model->GetRect()->GetMaxX(), 1000);
    EXPECT_DOUBLE_EQ(model->GetActualOddeleni()->GetRect()->GetMinX(), 900);
}

// The cursors are plain pointers to units, so they have to be reset along with the tree or they
// would point to freed memory.
TEST_F(Tgis_ForestModel, FreeingAllUnitsClearsTheCursors)
{
    Group("a", "1", "1");
    model->FreeAll();
    EXPECT_EQ(model->GetActualLHC(), nullptr);
    EXPECT_EQ(model->GetActualSkupina(), nullptr);
    EXPECT_EQ(model->FindLHC(5), nullptr);
}

} // namespace
