// Every species value the demo ships passes the checks Data → Zápis porostů makes as the cursor goes through its
// cells: a forester who only looks at the shipped stands meets no "Absolutní bonita je chybná." nor a species code
// outside the code list, in the table set and in the FST files alike.
#include "ProgramOnDemo.h"

#include "forest/forms/CompartmentInMemory.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/TWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_tests::ChooseFolder;

class ShippedValuesValid : public app_tests::ProgramOnDemoCopy
{
protected:
    static TLesniCelek* Unit()
    {
        TLesniCelek* unit = nullptr;
        for (int i = 0; World && i < World->ElementsCount(); ++i)
            if (auto* candidate = dynamic_cast<TLesniCelek*>(World->Get(i)))
                unit = candidate;
        return unit;
    }

    /// Each species of the compartment that a check of the grid calls wrong, with its storey and why.
    static void CollectWrong(TOddeleni& oddeleni, std::vector<std::string>& wrong, int& species)
    {
        for (int d = 0; d < oddeleni.GetDilecMN()->ElementsCount(); ++d)
        {
            auto* dilec = static_cast<TDilec*>(oddeleni.GetDilecMN()->Get(d));
            for (int p = 0; p < dilec->GetPorostMN()->ElementsCount(); ++p)
            {
                auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(p));
                for (int s = 0; porost && s < porost->GetPorostniSkupinaMN()->ElementsCount(); ++s)
                {
                    auto* skupina = static_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(s));
                    for (int e = 0; e < skupina->GetEtazMN()->ElementsCount(); ++e)
                    {
                        auto* etaz = static_cast<TEtaz*>(skupina->GetEtazMN()->Get(e));
                        for (int r = 0; r < etaz->GetDrevinaMN()->ElementsCount(); ++r)
                        {
                            auto* drevina = static_cast<TDrevina*>(etaz->GetDrevinaMN()->Get(r));
                            ++species;
                            const std::string where = etaz->GetCeleOznaceni() + " " + drevina->GetDR_ZKR();
                            if (!drevina->BON_AvPoradku())
                                wrong.push_back(where + ": absolutní bonita " + std::to_string(drevina->GetBON_A()));
                            if (!drevina->GetDR_ZKRvPoradku())
                                wrong.push_back(where + ": dřevina mimo číselník");
                        }
                    }
                }
            }
        }
    }

    /// Data → Lesní celek on `folder`, then every compartment of the unit read and checked.
    void ExpectEveryValueValid(const std::string& folder)
    {
        program->answers.Then(ChooseFolder(folder));
        program->Run("Data", "Lesní celek");
        TLesniCelek* unit = Unit();
        ASSERT_NE(unit, nullptr);
        std::vector<std::string> wrong;
        int species = 0;
        int compartments = 0;
        for (const std::string& padded : std::vector<std::string>(unit->GetSeznamOddeleni()))
        {
            TOddeleni* oddeleni = forest_forms::NactiOddeleni(*unit, std::stoi(padded));
            ASSERT_NE(oddeleni, nullptr) << padded;
            ++compartments;
            CollectWrong(*oddeleni, wrong, species);
        }
        EXPECT_GT(compartments, 1);
        EXPECT_GT(species, 100) << "the demo's species were read";
        EXPECT_EQ(wrong, std::vector<std::string>{});
    }
};

TEST_F(ShippedValuesValid, EverySpeciesOfTheTableSetPassesTheGridsChecks)
{
    ExpectEveryValueValid({});
}

TEST_F(ShippedValuesValid, EverySpeciesOfTheFstFilesPassesTheGridsChecks)
{
    ExpectEveryValueValid(scene.root + "Data/FST");
}

} // namespace
