// The management-set proposal of storeys whose unit lacks one of the Kalvo rule sets: the missing table is said
// once for the run, and a storey in the recording mode still keeps the reason of its failure.
#include "forest/codelists/MissingForestData.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/RuleSets.h"
#include "forest/model/SetFiles.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/StoreyFixture.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/**
 * Two storeys of spruce 60 % and beech 40 % in a stand of category 10 and forest type 3A, with a rule row that
 * would give the species it lists management set 21. Only the rule sets named are written to the unit's PHS folder, and the unit's code
 * sets are read from there, so the others are missing.
 */
struct UnitWithoutARuleSet
{
    storey_test::Unit u;
    testsupport::TempFolder phs;
    testsupport::ScopedRecordingNotifier notifier;
    TEtaz* druha = nullptr;

    UnitWithoutARuleSet(bool starsiPostup, const std::vector<std::string>& zapsane,
                        const std::string& druhyPravidla = "SM,BK")
    {
        forest::ZapomenOznameniChybejicichDat();
        forest::Prepinace().pocitatHSdleKalvoPostaru = starsiPostup;
        u.skupina->SetLT_BezZmeny("3A");
        u.porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
        druha = u.PridejEtaz("2");
        for (TEtaz* etaz : {u.etaz, druha})
        {
            u.Drevina("SM", 60, etaz);
            u.Drevina("BK", 40, etaz);
        }
        TCiselMevra* mevra = u.unit->GetCiselMevra();
        auto* typ = kernel::NewElement<TLesTypPhs>();
        typ->SetSloupec(0, "3A");
        mevra->GetLesTypPhs()->AddElement(typ);
        auto* radek = kernel::NewElement<TDrKtgPhs>();
        radek->SetCisRadku(1);
        radek->SetKtg_ZvlSt("10");
        radek->SetZkrDrev(druhyPravidla);
        mevra->GetDrKtgPhs()->AddElement(radek);
        auto* soubor = kernel::NewElement<THospSoubPhs>();
        soubor->SetCisRad1(1);
        soubor->SetSloupec(0, "21");
        mevra->GetHospSoubPhs()->AddElement(soubor);
        // The progress of writing and reading the set files goes to a main tool of its own; the storeys then run
        // without one, as a tool outside the program does, so the missing table is said in a box.
        testsupport::ScopedRecordingMainTool mainTool;
        for (const std::string& jmeno : zapsane)
        {
            TElement* set = jmeno == "LTPhs.Mev"      ? static_cast<TElement*>(mevra->GetLesTypPhs())
                            : jmeno == "DrKtgPhs.Mev" ? static_cast<TElement*>(mevra->GetDrKtgPhs())
                                                      : static_cast<TElement*>(mevra->GetHospSoubPhs());
            forest::UlozObjektovySoubor(set, phs / jmeno, 0);
        }
        mevra->NactiPHS(phs.Path(), false);
        mainTool.Pump();
        notifier->Clear();
    }
    ~UnitWithoutARuleSet() { forest::ZapomenOznameniChybejicichDat(); }
};

TEST(RecordingModeReasons, EachStoreyKeepsTheReasonAndTheTableIsSaidOnce)
{
    struct Case
    {
        const char* name;
        bool starsiPostup;
        std::vector<std::string> zapsane;
        std::string duvod;
        std::string hlaseni;
    };
    const Case cases[] = {
        {"the older rule without the forest types", true, {}, "Chybí údaje v KALVO(LesTypPhsMN). ", "LTPhs.Mev (LesTypPhsMN)"},
        {"the newer rule without the forest types",
         false,
         {"DrKtgPhs.Mev", "HsPhs.Mev"},
         "Chybí údaje v KALVO(LesTypPhsMN). ",
         "LTPhs.Mev (LesTypPhsMN)"},
        {"the older rule without the rule rows",
         true,
         {"LTPhs.Mev", "HsPhs.Mev"},
         "Chybí údaje v KALVO(DrKtgPhsMN). ",
         "DrKtgPhs.Mev (DrKtgPhsMN)"},
        {"the older rule without the management sets",
         true,
         {"LTPhs.Mev", "DrKtgPhs.Mev"},
         "Chybí údaje v KALVO(HospSoubPhsMN). ",
         "HsPhs.Mev (HospSoubPhsMN)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UnitWithoutARuleSet unit(c.starsiPostup, c.zapsane);
        for (int pokus = 0; pokus < 2; ++pokus)
            for (TEtaz* etaz : {unit.u.etaz, unit.druha})
            {
                etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
                EXPECT_EQ(etaz->GetHSdleKalvoNas(), 0);
                EXPECT_EQ(etaz->GetChybaHSDlePhs(), c.duvod) << etaz->GetCeleOznaceni();
            }
        ASSERT_EQ(unit.notifier->Texts().size(), 1U) << "the missing table once for the run, not per storey";
        EXPECT_EQ(unit.notifier->Texts()[0].rfind(std::string("Chybí tabulka KALVO ") + c.hlaseni, 0), 0U)
            << unit.notifier->Texts()[0];
    }
}

TEST(RecordingModeReasons, WithoutTheRecordingModeNoStoreyShowsTheMissingTable)
{
    for (const bool starsiPostup : {true, false})
    {
        SCOPED_TRACE(starsiPostup ? "older rule" : "newer rule");
        UnitWithoutARuleSet unit(starsiPostup, {"DrKtgPhs.Mev", "HsPhs.Mev"});
        EXPECT_EQ(unit.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(unit.druha->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(unit.notifier->Texts().size(), 1U) << "said once, no box per storey";
        EXPECT_EQ(unit.u.etaz->GetChybaHSDlePhs(), "") << "nothing is stored outside the recording mode";
    }
}

TEST(RecordingModeReasons, AStoreysOwnReasonIsStillShownWithoutTheRecordingMode)
{
    // Beech has no rule row (its reason is its own), spruce meets the missing forest types: the box names both.
    UnitWithoutARuleSet unit(false, {"DrKtgPhs.Mev", "HsPhs.Mev"}, "SM");
    EXPECT_EQ(unit.u.etaz->GetHSdleKalvoNas(), 0);
    ASSERT_EQ(unit.notifier->Texts().size(), 2U);
    EXPECT_EQ(unit.notifier->Texts()[1],
              unit.u.etaz->GetCeleOznaceni() +
                  " : Chybí údaje v KALVO(LesTypPhsMN). V KALVO jsem nenašel odpovídající řádek pro kategorii, "
                  "zvl.st. a ochranu přírody. ");
}

} // namespace
