// The stand groups of a stand map coloured by the ages of their storeys in the descriptive data of their unit, read
// from a generated Rur98 table set.
#include "exchange/forestplan/TAgeClassColouring.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "exchange/forestplan/tests/ForestPlanFixture.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/TWorld.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace forestplan_tests {
namespace {

using AgeClassColouring = WriterFixture;

// Walks depth first and appends the groups in the order met; a group found is not searched for
// further groups inside it. The pointers are borrowed from the model, so they hold only as long as
// its elements do.
void CollectGroups(TElement* owner, std::vector<Tgis_PorostniSkupina*>& groups)
{
    // A null owner or an element that is no TEntity gives null here, which the loop condition
    // turns into no steps, ending the recursion at the leaves.
    auto* entity = dynamic_cast<TEntity*>(owner);
    for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(entity->Get(i)))
            groups.push_back(group);
        else
            CollectGroups(entity->Get(i), groups);
}

/// The age decade of each group of the unit's current compartment ("DIL POR PSK"), from its oldest storey.
std::map<std::string, int> DecadesOfFirstCompartment(TLesniCelek& unit)
{
    std::map<std::string, int> decades;
    TOddeleni* compartment = unit.GetLHC()->GetOddeleni();
    forestplan::ForEachChild(compartment->GetDilecMN(), [&](TElement& dilElement) {
        auto& dil = static_cast<TDilec&>(dilElement);
        forestplan::ForEachChild(dil.GetPorostMN(), [&](TElement& porElement) {
            auto& por = static_cast<TPorost&>(porElement);
            forestplan::ForEachChild(por.GetPorostniSkupinaMN(), [&](TElement& pskElement) {
                auto& psk = static_cast<TPorostniSkupina&>(pskElement);
                // Stays 0 for a group without storeys, which then gets decade 0.
                int oldest = 0;
                forestplan::ForEachChild(psk.GetEtazMN(), [&](TElement& storey) {
                    oldest = std::max(oldest, static_cast<TEtaz&>(storey).GetVEK());
                });
                // The blanks are taken out of PSK so that the key can equal the one the test
                // builds from a map group. The decade is rounded up: age 40 gives 49 / 10 = 4, age
                // 41 gives 50 / 10 = 5.
                decades[dil.GetDIL() + " " + por.GetPOR() + " " + forestplan::WithoutBlanks(psk.GetPSK())] =
                    (oldest + 9) / 10;
            });
        });
    });
    return decades;
}

} // namespace

TEST_F(AgeClassColouring, EveryGroupOfEveryCompartmentTakesTheColourOfItsAgeClassFilledWhole)
{
    testsupport::Rur98SetBuilder builder(folder / "sada");
    testsupport::Rur98UnitSize size;
    size.textLength = 20;
    UseGeneratedUnit(builder, size);
    std::vector<Tgis_PorostniSkupina*> groups;
    CollectGroups(model.get(), groups);
    // Must stop the test here: back() on an empty vector is undefined.
    ASSERT_FALSE(groups.empty());
    // A group of the map the descriptive data do not know keeps its colour.
    Tgis_PorostniSkupina* stranger = groups.back();
    // The new name has to be set before the tool runs. Colour 3 is neither in the table of class
    // colours nor the fallback 2, and mark 7 is not the 1 expected of coloured groups, so any
    // touch by the tool would show.
    stranger->SetName("99");
    stranger->SetBarva(3);
    stranger->SetZnacka(7);
    // World may be null; it then counts as 0 both before and after the run.
    const int worldChildren = World ? World->ElementsCount() : 0;

    auto colouring = kernel::MakeElement<TAgeClassColouring>();
    colouring->SetForestModel(model.get());
    colouring->SetRURDirectory(builder.Data());
    colouring->DoIt();

    // One less than the groups collected, for the renamed one.
    EXPECT_EQ(colouring->GetColoured(), static_cast<int>(groups.size()) - 1);
    EXPECT_EQ(stranger->GetBarva(), 3);
    EXPECT_EQ(stranger->GetZnacka(), 7);
    EXPECT_EQ(World ? World->ElementsCount() : 0, worldChildren) << "the unit read for the colours is gone";
    // The colour of an age class (the decade of the oldest storey) as the forest-plan reader colours groups.
    const std::map<int, int> colourOfClass = {{1, 14}, {2, 14}, {3, 11}, {4, 11},  {5, 9},   {6, 9},   {7, 10},
                                              {8, 10}, {9, 6},  {10, 6}, {11, 7},  {12, 7},  {13, 5},  {14, 5}};
    const std::map<std::string, int> firstCompartment = DecadesOfFirstCompartment(*celek);
    const int firstNumber = celek->GetLHC()->GetOddeleni()->GetODD();
    std::set<int> compartments;
    int checkedAgainstTheData = 0;
    for (Tgis_PorostniSkupina* group : groups)
    {
        if (group == stranger)
            continue;
        SCOPED_TRACE(std::to_string(group->GetOddeleni()) + " " + group->GetName());
        EXPECT_EQ(group->GetZnacka(), 1) << "filled whole";
        ASSERT_GT(group->GetVEK_ST(), 0);
        // A class beyond the table takes colour 2. An oldest storey of 40 years is class 4, so
        // colour 11; class 15 is not listed, so 2. This ties the colour only to the class the
        // group itself holds; whether that class is right is checked below against the data.
        const auto colour = colourOfClass.find(group->GetVEK_ST());
        EXPECT_EQ(group->GetBarva(), colour == colourOfClass.end() ? 2 : colour->second);
        compartments.insert(group->GetOddeleni());
        // The ages at hand cover just the fixture unit's current compartment, so groups of other
        // compartments end their checks here.
        if (group->GetOddeleni() != firstNumber)
            continue;
        // Sub-compartment and stand are held as character codes, so 97 becomes "a". The order and
        // the single spaces must match the keys of DecadesOfFirstCompartment.
        const std::string key = std::string(1, static_cast<char>(group->GetDilec())) + " " +
                                std::string(1, static_cast<char>(group->GetPorost())) + " " + group->GetSkupina();
        if (const auto found = firstCompartment.find(key); found != firstCompartment.end())
        {
            EXPECT_EQ(group->GetVEK_ST(), found->second) << key;
            ++checkedAgainstTheData;
        }
    }
    EXPECT_GE(compartments.size(), 2u) << "the compartments after the first are read too";
    // A key missing from the map is passed over silently above, so without this a change in the
    // key format would leave the ages unchecked and the test still green.
    EXPECT_GT(checkedAgainstTheData, 0);
}

TEST_F(AgeClassColouring, WithoutAModelOrPlanDataNothingIsColouredAndTheUserIsTold)
{
    std::filesystem::create_directories(folder / "prazdna");
    auto colouring = kernel::MakeElement<TAgeClassColouring>();
    // The first run has a folder but no model, the second, on the same tool, has both but the
    // folder is empty.
    colouring->SetRURDirectory(folder / "prazdna");
    colouring->DoIt();
    colouring->SetForestModel(model.get());
    colouring->DoIt();
    EXPECT_EQ(colouring->GetColoured(), 0);
    std::vector<std::string> texts;
    for (const testsupport::RecordingNotifier::Shown& shown : notifier->GetShown())
        texts.push_back(shown.text);
    // Comparing the whole list also fixes the order and allows one message a run: without a model
    // the empty folder is not reported as well.
    EXPECT_EQ(texts, (std::vector<std::string>{"Není nastaven model LHC",
                                               "V adresáři \"" + (folder / "prazdna") + "\" nejsou data LHP"}));
}

} // namespace forestplan_tests
