// The flat stand view over a forest unit loaded from a generated Rur98 table set: the rule rows' conditions, a
// script that edits the unit through the view, and the edited unit saved and read back.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/sources/TOvr98.h"
#include "kernel/PublishedProperties.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A generated unit loaded compartment by compartment: the first compartment is the header's, with its first
/// elements current.
class PohledNaCelek : public rur98test::Rur98Environment
{
protected:
    // The steps build on each other: the package is initialised, the set written, the source
    // opened, the header read and the first compartment loaded. The view is bound last, when the
    // header already has current elements to show.
    void SetUp() override
    {
        Rur98Environment::SetUp();
        ForestSources_Initialize();
        testsupport::GenerateRur98Unit(m_builder);
        m_builder.Write();
        m_source = std::make_unique<forest_sources::Rur98Source>(*m_unit, m_builder.Umisteni());
        m_header = m_unit->GetLHC();
        m_source->NactiHlavicku(*m_header);
        m_source->NaPrvniOddeleni();
        TOddeleni* oddeleni = m_source->NactiOddeleni();
        // A failed assertion here leaves SetUp, and GoogleTest then skips the test body but still
        // runs TearDown.
        ASSERT_NE(oddeleni, nullptr);
        m_header->GetOddeleniMN()->AddElement(oddeleni);
        // The compartment is already in the header's list when its first elements are made
        // current, so the header's Aktualni calls can reach them.
        oddeleni->NastavPrvniPrvky();
        m_view->SetLHC(m_header);
    }
    void TearDown() override
    {
        // The view looks at the unit's header and the source was built on the unit, so both go
        // before it. They are reset here and not left to the destructors, because those run only
        // after the base class has torn its environment down.
        m_view.reset();
        m_source.reset();
        m_unit.reset();
        Rur98Environment::TearDown();
    }

    std::string Cti(const std::string& name) { return GetPropStringByName(m_view.get(), name); }

    testsupport::Rur98SetBuilder m_builder{m_root / "sada"};
    kernel::ElementPtr<TLesniCelek> m_unit{kernel::MakeElement<TLesniCelek>()};
    std::unique_ptr<forest_sources::Rur98Source> m_source;
    // The header belongs to the unit, so this pointer is good only until m_unit is reset.
    TLHC* m_header = nullptr;
    kernel::ElementPtr<TLHCPrezCele> m_view{kernel::MakeElement<TLHCPrezCele>()};
};

/// The values of one column of a table as pxlib reads them.
std::vector<std::string> Sloupec(const std::string& file, const std::string& name)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(file);
    // A column the table does not have leaves the result empty, so the caller sees a count of 0
    // and not an error.
    const auto it = std::find(view.fieldNames.begin(), view.fieldNames.end(), name);
    std::vector<std::string> values;
    for (const auto& record : view.records)
        if (it != view.fieldNames.end())
            values.push_back(record[static_cast<std::size_t>(it - view.fieldNames.begin())]);
    return values;
}

TEST_F(PohledNaCelek, TheViewShowsTheLoadedCurrentStand)
{
    TEtaz* etaz = m_header->AktualniEtazKdyzJe();
    ASSERT_NE(etaz, nullptr);
    // The value read through the view is compared with the one in the model, not with a fixed
    // number, so the test does not depend on what the generator puts into the stand.
    EXPECT_EQ(Cti("VEK"), std::to_string(etaz->GetVEK()));
    EXPECT_EQ(Cti("ETAZ"), etaz->GetETAZ());
    EXPECT_EQ(Cti("LHC_KOD"), GetPropStringByName(m_header, "LHC_KOD"));
    EXPECT_EQ(Cti("DR_ZKR"), m_header->AktualniDrevinaVzdy()->GetDR_ZKR());
    // Compartment 1 is filled up with dashes to four places. Only that part is compared, as the
    // rest of the text depends on the generated stand.
    EXPECT_EQ(Cti("OddDilPorPskEtMinus").substr(0, 4), "---1");
    EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(PohledNaCelek, RuleRowConditionsAreTestedOverTheView)
{
    // Rules of the unit that give the current storey's species management set 21, or 22 where the row's special
    // condition holds for the storey as the view shows it.
    forest::Prepinace().pocitatHSdleKalvoPostaru = false;
    TEtaz* etaz = m_header->AktualniEtazKdyzJe();
    TPorostniSkupina* skupina = m_header->AktualniSkupinaKdyzJe();
    TPorost* porost = m_header->AktualniPorostKdyzJe();
    ASSERT_TRUE(etaz && skupina && porost);
    // The stand gets the category that both rule rows name in Ktg_ZvlSt, so the category cannot be
    // what tells the rows apart.
    porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
    std::string druhy;
    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
    // The rows list every species of the storey, joined by commas. SM and BK would give "SM,BK",
    // so a row fits whichever species decides.
    for (int i = 0; i < dreviny->ElementsCount(); ++i)
        druhy += (druhy.empty() ? "" : ",") + static_cast<TDrevina*>(dreviny->Get(i))->GetDR_ZKR();
    TCiselMevra* mevra = m_unit->GetCiselMevra();
    // The three tables are emptied first, so that only the rows added below can decide the
    // management set.
    mevra->GetLesTypPhs()->Vyprazdni();
    mevra->GetDrKtgPhs()->Vyprazdni();
    mevra->GetHospSoubPhs()->Vyprazdni();
    auto* typy = kernel::NewElement<TLesTypPhs>();
    // The one site type row holds the stand group's own LT, which ties the group to the rules.
    typy->SetSloupec(0, skupina->GetLT());
    mevra->GetLesTypPhs()->AddElement(typy);
    // Adds one rule as a pair of records: the category row with its condition, and the management
    // set row that carries the result. The shared number n joins them, through CisRadku on one
    // side and CisRad1 on the other. The category row is returned so that its condition can be
    // changed later.
    const auto radek = [&](std::int32_t n, const std::string& hs, const std::string& podminka) {
        auto* pravidlo = kernel::NewElement<TDrKtgPhs>();
        pravidlo->SetCisRadku(n);
        pravidlo->SetKtg_ZvlSt("10");
        pravidlo->SetZkrDrev(druhy);
        pravidlo->SetSpecPodminka(podminka);
        mevra->GetDrKtgPhs()->AddElement(pravidlo);
        auto* soubory = kernel::NewElement<THospSoubPhs>();
        soubory->SetCisRad1(n);
        soubory->SetSloupec(0, hs);
        mevra->GetHospSoubPhs()->AddElement(soubory);
        return pravidlo;
    };
    // Row 1 has no condition and is the fallback that gives 21. Row 2 differs only in its
    // condition and its result, and goes before row 1 when the condition holds.
    radek(1, "21", "");
    TDrKtgPhs* zvlastni = radek(2, "22", "");

    const std::string vek = std::to_string(etaz->GetVEK());
    struct Case
    {
        std::string podminka;
        std::int32_t hs;
    };
    // The conditions are built from the storey's own values. If its age were 40, "VEK = 40" with
    // the right LHC_KOD would hold and give 22, while "VEK > 40" would not and leaves 21. The
    // third case compares text in quotes, one of the values being put together by the view.
    const Case cases[] = {
        {"VEK = " + vek + " AND LHC_KOD = " + Cti("LHC_KOD"), 22},
        {"VEK > " + vek, 21},
        {"ETAZ = '" + etaz->GetETAZ() + "' AND OddDilPorPskEtMinus = '" + Cti("OddDilPorPskEtMinus") + "'", 22},
        {"DR_ZKRvPoradku = 7", 21},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.podminka);
        // Only the condition of row 2 changes from case to case, so a result moving between 21 and
        // 22 comes from that condition. The set is worked out afresh at each call.
        zvlastni->SetSpecPodminka(c.podminka);
        EXPECT_EQ(etaz->GetHSdleKalvoNas(), c.hs) << etaz->GetChybaHSDlePhs();
    }
}

TEST_F(PohledNaCelek, AScriptEditsTheUnitThroughTheViewAndTheSavedSetHoldsIt)
{
    // The unit read by the loader alone, without the unit's code lists bound (as the saver's own round trip reads
    // it), so that saving depends on nothing but the rows.
    Zarvo_Initialize();
    // The module is opened with FormCreate and both tables are put on their first row before the
    // loaders run, since these read from the module's current position.
    forest_sources::TOvr98 zdroj(m_builder.Umisteni());
    zdroj.FormCreate();
    zdroj.TB_LHC.First();
    zdroj.TB_ODD.First();
    auto header = kernel::MakeElement<TLHC>();
    forest_sources::NactiLHC_DB98(*header, zdroj);
    TOddeleni* oddeleni = forest_sources::NactiOddeleni_DB98(zdroj);
    ASSERT_NE(oddeleni, nullptr);
    header->GetOddeleniMN()->AddElement(oddeleni);
    // As in the fixture, the compartment joins the header and gets its current elements before the
    // view is bound, because the script's assignments go to those current elements.
    oddeleni->NastavPrvniPrvky();
    auto view = kernel::MakeElement<TLHCPrezCele>();
    view->SetLHC(header.get());
    TEtaz* etaz = header->AktualniEtazVzdy();

    auto script = kernel::MakeElement<TCommandLine>();
    // The script reaches the view under the name Input, so each Input.X in it reads or writes the
    // published property X.
    script->SetInput(view.get());
    // The script covers a number, a text and a value worked out from the one already there. The
    // last line reads the values back through the view and joins them, giving for example 123/V/1
    // for a storey named 1.
    script->SetLine("Input.VEK = 123\n"
                    "Input.HOSP_TV = 'V'\n"
                    "Input.ZAST = Input.ZAST + 1\n"
                    "return Input.VEK .. '/' .. Input.HOSP_TV .. '/' .. Input.ETAZ");
    // The old share is taken before the script runs, since the script overwrites it.
    const std::int32_t zast = header->AktualniDrevinaVzdy()->GetZAST();
    script->DoIt();
    // A script error ends the test here, as the values below would then say nothing about the
    // view.
    ASSERT_EQ(script->GetError(), 0) << script->GetErrorText();
    EXPECT_EQ(script->GetResultLine(), "123/V/" + etaz->GetETAZ());
    // These checks go to the model's own objects, which shows that the view passes the values on
    // and does not merely keep them itself.
    EXPECT_EQ(etaz->GetVEK(), 123) << "the model changed";
    EXPECT_EQ(etaz->GetHOSP_TV(), "V");
    EXPECT_EQ(header->AktualniDrevinaVzdy()->GetZAST(), zast + 1);

    // Saved into a fresh set and read back with pxlib: the storey's row holds the values the script wrote.
    testsupport::Rur98SetBuilder cil(m_root / "cil");
    // The target set has tables but no rows from the generator, so the rows found afterwards come
    // from the saving.
    cil.Write();
    forest_sources::TOvr98 modul(cil.Umisteni());
    modul.FormCreate();
    modul.TB_LHC.First();
    modul.TB_ODD.First();
    forest_sources::UlozLHC_DB98(*header, modul);
    forest_sources::UlozOddeleni_DB98(*oddeleni, modul);
    // Exactly one row may hold 123. A count of 0 would mean the edit was not saved, and more than
    // 1 that it reached other storeys as well.
    const std::vector<std::string> veky = Sloupec(cil.File("ETAZ"), "VEK");
    EXPECT_EQ(std::count(veky.begin(), veky.end(), "123"), 1);
    // The new share only has to occur somewhere in the column, because another species may have
    // the same share by itself.
    const std::vector<std::string> podily = Sloupec(cil.File("DREVINA"), "ZAST");
    EXPECT_NE(std::find(podily.begin(), podily.end(), std::to_string(zast + 1)), podily.end());
    EXPECT_TRUE(Messages().empty()) << Messages().front();
}

} // namespace
