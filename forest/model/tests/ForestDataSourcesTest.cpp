// The unit-wide switches and the data-source services the model calls upward through.
#include "forest/model/ForestDataSources.h"

#include "ForestProbes.h"

#include "forest/model/ForestSwitches.h"
#include "outside/zarvo/ConditionProgram.h"
#include "outside/zarvo/TCondCreator.h"
#include "testsupport/forest/RecordingDataSources.h"

#include <gtest/gtest.h>

TEST(ForestDataSources, SwitchesStartWithTheirValues)
{
    // The reference is to the one shared set of switches, which ObnovPrepinace resets in place, so
    // the checks below see the result through it. The six switches written here get values other
    // than their initial ones; otherwise a reset that did nothing could pass.
    forest::ModelSwitches& switches = forest::Prepinace();
    switches.nabizetZast100 = 1;
    switches.pocitatHSdleKalvoPostaru = false;
    switches.provadetDrevinaExit = 0;
    switches.zobrazovatPoskozeni = 1;
    switches.nezobrazovatNMD_DTO = 0;
    switches.rokKurovce = 2020;
    forest::ObnovPrepinace();
    EXPECT_EQ(switches.katastr6mist9Mist, "dleDat");
    EXPECT_TRUE(switches.doplnovatKtgZvlOchrZeSamostTabulek);
    EXPECT_FALSE(switches.odvozTezZHS);
    EXPECT_FALSE(switches.vMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt);
    EXPECT_FALSE(switches.zasetrovatHodnotnePrimesy);
    EXPECT_TRUE(switches.pocitatHSdleKalvoPostaru);
    EXPECT_FALSE(switches.triditKategoriePredHSdleKALVO);
    EXPECT_EQ(switches.nabizetZast100, 0);
    EXPECT_FALSE(switches.prezCeleSTexty);
    EXPECT_EQ(switches.provadetDrevinaExit, 1);
    EXPECT_EQ(switches.zobrazovatPoskozeni, 0);
    EXPECT_EQ(switches.nezobrazovatNMD_DTO, 1);
    EXPECT_EQ(switches.rokKurovce, 0);
}

TEST(ForestDataSources, ConditionsCompileThroughTheInstalledServices)
{
    auto element = kernel::MakeElement<TXmlProbe>();
    element->SetVyska(12);
    {
        testsupport::ScopedDataSources sources;
        // Declared after the scoped services, so the condition is destroyed before they are taken
        // away.
        kernel::ElementPtr<TCondition> condition(forest::VytvorPodminku("Vyska > 10"));
        ASSERT_NE(condition, nullptr);
        // Object 0 is the element whose Vyska the expression reads: 12 > 10 is true.
        condition->SetObject(0, element.get());
        EXPECT_TRUE(condition->Evaluate());
        EXPECT_EQ(forest::VytvorPodminku("  "), nullptr) << "no condition";
        // The blank text reaches the services too, although its result is null.
        EXPECT_EQ(sources->conditions, (std::vector<std::string>{"Vyska > 10", "  "}));
    }
    // An unfinished expression raises instead of answering null, so null is left to mean that
    // there is no condition.
    EXPECT_THROW(forest::VytvorPodminku("Vyska >"), EConditionError) << "the model's own services after the scope";
}
