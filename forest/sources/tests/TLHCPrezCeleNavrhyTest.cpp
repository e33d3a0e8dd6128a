// The flat stand view's proposals and computations, run by writing their properties.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TZalesneni.h"
#include "testsupport/forest/StandViewFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stand_view_test::Pohled;

/// A thinning-rule row of the unit's code sets: the same percentage at every age.
TProbirkaPhs* RadekProbirky(Pohled& p, const std::string& dreviny, std::int32_t procento,
                            const std::string& podminka = "")
{
    // The row joins the unit's table before its fields are filled, and rows stay in the order of
    // the calls. Tests about several rows rely on that order, because the last row that applies
    // decides.
    auto* radek = kernel::NewElement<TProbirkaPhs>();
    p.u.unit->GetCiselMevra()->GetProbirkaPhs()->AddElement(radek);
    radek->SetDrevina(dreviny);
    radek->SetPodminka(podminka);
    // Columns count from 1 up to and including kSloupcu. Filling them all makes the percentage
    // independent of the column that the storey's age selects.
    for (int k = 1; k <= TProbirkaPhs::kSloupcu; ++k)
        radek->SetProcTV(k, procento);
    return radek;
}

// Adds a special condition for the management set: where podminka holds, hs is proposed if the
// share of the species exceeds minimum. All three are passed as text, so a test can also hand in a
// condition or number that cannot be read.
TSpecPodHSPhs* SpecialniPodminka(Pohled& p, const std::string& podminka, const std::string& hs,
                                 const std::string& minimum = "0")
{
    auto* radek = kernel::NewElement<TSpecPodHSPhs>();
    p.u.unit->GetCiselMevra()->GetSpecPodHSPhs()->AddElement(radek);
    radek->SetPodminHS(podminka);
    radek->SetUrciHS(hs);
    radek->SetMinZastoupHS(minimum);
    return radek;
}

// Marks a property as entered by hand, which the model records as the colour clAqua. The property
// list is created only when missing, so colours set earlier on the same element stay.
void Modra(TObecnyLesniPrvek* prvek, const char* vlastnost)
{
    if (!prvek->GetVlastnosti())
        prvek->VytvorVlastnosti();
    prvek->NastavBarvuVlastnosti(vlastnost, forest::clAqua);
}

// Reads the mark back through the colour code: clAqua translates to 5, so any other colour, or
// none, gives false.
bool JeModra(TObecnyLesniPrvek* prvek, const char* vlastnost)
{
    return forest::BarvaNaKod(prvek->BarvaVlastnosti(vlastnost)) == 5;
}

// The felling area is a share of the storey area, but the volume is spread over the area of the
// whole stand group. At VEK 90 the area is 30 % of 2.5 = 0.75 and the volume 400 * 0.75 / 5 = 60.
// At VEK 10 the table's 0 % leaves the whole 2.5 to fell, which gives 200.
TEST(TLHCPrezCele, FellingTakesTheManagementSharesOfTheStoreyArea)
{
    struct Case
    {
        std::int32_t vek;
        double toP;
    };
    // VEK 90 with rotation 100 and regeneration 30 reads 30 % from the felling table; VEK 10 reads 0 %.
    for (const Case c : {Case{90, 0.75}, Case{10, 2.5}})
    {
        SCOPED_TRACE(c.vek);
        Pohled p;
        p.u.skupina->SetPSK_P(5);
        p.u.etaz->SetETAZ_PS(2.5);
        p.u.etaz->SetVEK(c.vek);
        p.u.etaz->SetOBMYTI(100);
        p.u.etaz->SetOBN_DOBA(30);
        TDrevina* sm = p.Drevina("SM", 100);
        sm->SetDR_ZAS_CEL(400);
        p.Akce("NavrhniTO");
        EXPECT_DOUBLE_EQ(p.u.etaz->GetTO_P(), c.toP);
        EXPECT_EQ(p.u.etaz->GetTO_ZPUSOB(), "2");
        EXPECT_EQ(p.u.etaz->GetTO_NAL(), "0");
        EXPECT_TRUE(p.u.etaz->GetBylEditovan());
        EXPECT_EQ(sm->GetDR_TO(), static_cast<std::int32_t>(400 * c.toP / 5));
    }
    Pohled p;
    // The group area is the divisor of the volume, so zero must be caught before dividing; the
    // expected volume is then 0 although the stock is 400.
    SetPropStringByName(p.u.skupina, "Plocha", "0");
    p.u.etaz->SetETAZ_PS(2.5);
    TDrevina* sm = p.Drevina("SM", 100);
    sm->SetDR_ZAS_CEL(400);
    p.Akce("NavrhniTO");
    EXPECT_EQ(sm->GetDR_TO(), 0) << "a stand group without area gives nothing to fell";
}

// The row's percentage is adjusted for some species of small share: SM at 20 drops from 30 to 10,
// and DB at 10 from 31 to 15, the fraction being dropped. BK at 30 and KS at 10 keep the row's
// value. BR goes to 100 in all three variants, so its adjustment does not depend on the switch.
TEST(TLHCPrezCele, ThinningByRuleRowsAdjustsSpeciesOfSmallShare)
{
    struct Case
    {
        const char* zkratka;
        std::int32_t zast;
        std::int32_t procentoRadku;
        std::int32_t vsePuv;       // NavrhniTVPuv
        std::int32_t jenKubikyBez; // NavrhniJenKubikyTVTabul, ZasetrovatHodnotnePrimesy off
        std::int32_t jenKubikySe;  // and on
    };
    const Case cases[] = {
        {"SM", 20, 30, 10, 30, 10}, {"BR", 20, 60, 100, 100, 100}, {"BK", 30, 30, 30, 30, 30},
        {"DB", 10, 31, 15, 31, 15}, {"KS", 10, 30, 30, 30, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zkratka);
        for (int varianta = 0; varianta < 3; ++varianta)
        {
            // Each variant starts from a fresh stand, so a percentage left by the previous action
            // cannot pass for the result of the next one.
            Pohled p;
            p.u.etaz->SetETAZ_PS(2);
            p.u.etaz->SetVEK(50);
            TDrevina* drevina = p.Drevina(c.zkratka, c.zast);
            // With a total stock of 200 and 100 per hectare, the volume must come out as twice the
            // percentage and the volume per hectare as the percentage itself: 10 % gives 20 and
            // 10.
            drevina->SetDR_ZAS_CEL(200);
            drevina->SetDR_ZAS_HA(100);
            // The species stands second in the list, so a row is found only if the list is split
            // at its commas and not compared as a whole.
            RadekProbirky(p, std::string("XX,") + c.zkratka, c.procentoRadku, "VZDY");
            // The switch lives outside the fixture object, so it is set for each variant. It is
            // off for NavrhniTVPuv too, yet the adjusted values are expected there: only the
            // volume action obeys it.
            forest::Prepinace().zasetrovatHodnotnePrimesy = varianta == 2;
            p.Akce(varianta == 0 ? "NavrhniTVPuv" : "NavrhniJenKubikyTVTabul");
            const std::int32_t ocekavane = varianta == 0 ? c.vsePuv : varianta == 1 ? c.jenKubikyBez : c.jenKubikySe;
            EXPECT_EQ(drevina->GetN_ProcentoTV(), ocekavane) << varianta;
            EXPECT_EQ(drevina->GetDR_TV(), ocekavane * 2) << varianta;
            EXPECT_EQ(drevina->GetN_ObjemHaTV(), ocekavane) << varianta;
            EXPECT_DOUBLE_EQ(p.u.etaz->GetTV_P(), varianta == 0 ? 2.0 : 0.0) << "the storey part only in the full one";
        }
    }
}

// Rows are tried in table order and a later one that applies overwrites an earlier one. SM gets 20
// from the first row and 25 from the second; BK keeps 20, because VEK > 40 fails at age 30.
TEST(TLHCPrezCele, ThinningRowsApplyInTurnAndKeepTheCurrentSpecies)
{
    Pohled p;
    p.u.etaz->SetVEK(30);
    TDrevina* sm = p.Drevina("SM", 60);
    TDrevina* bk = p.Drevina("BK", 40);
    TDrevina* md = p.Drevina("MD", 0);
    md->SetN_ProcentoTV(7);
    RadekProbirky(p, "SM,BK", 20);
    // The padded lower-case word must count as the condition that always holds, like VZDY; the row
    // above it has an empty condition and applies as well.
    RadekProbirky(p, "SM", 25, "  vzdy ");
    RadekProbirky(p, "BK", 90, "VEK > 40");
    // BK is neither the first nor the last species, so finding it current afterwards shows that
    // the action restored the selection after walking through the species.
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(bk);
    p.Akce("NavrhniTVPuv");
    EXPECT_EQ(sm->GetN_ProcentoTV(), 25) << "the second applying row decides";
    EXPECT_EQ(bk->GetN_ProcentoTV(), 20) << "a row whose condition fails is passed over";
    EXPECT_EQ(md->GetN_ProcentoTV(), 7) << "no row applies: the values stay";
    EXPECT_EQ(p.u.etaz->GetDrevina(), bk);
    EXPECT_EQ(p.u.etaz->GetTV_NAL(), "1");

    p.Akce("VypoctiVsechnyZasobyvEtazi");
    EXPECT_EQ(p.u.etaz->GetDrevina(), md) << "the stock computation leaves the last species current";
}

// SM is marked as entered by hand and keeps its 12 %, though the row offers 20. Both volumes are
// recomputed from the final percentages: 300 * 12 % = 36 and 300 * 20 % = 60.
TEST(TLHCPrezCele, ThinningVolumesKeepPercentagesEnteredByHand)
{
    Pohled p;
    p.u.etaz->SetVEK(50);
    TDrevina* sm = p.Drevina("SM", 60);
    sm->SetDR_ZAS_CEL(300);
    sm->SetN_ProcentoTV(12);
    Modra(sm, "N_ProcentoTV");
    TDrevina* bk = p.Drevina("BK", 40);
    bk->SetDR_ZAS_CEL(300);
    RadekProbirky(p, "SM,BK", 20);
    p.Akce("NavrhniKubikyTVTabulVynechModre");
    EXPECT_EQ(sm->GetN_ProcentoTV(), 12);
    EXPECT_EQ(sm->GetDR_TV(), 36) << "the volume still follows the percentage";
    EXPECT_TRUE(JeModra(sm, "N_ProcentoTV")) << "colours stay";
    EXPECT_EQ(bk->GetN_ProcentoTV(), 20);
    EXPECT_EQ(bk->GetDR_TV(), 60);
}

// The two actions work in opposite directions from a volume entered by hand. The first divides the
// total by the thinning area, 50 / 2 = 25 per hectare, and must not divide by the zero stock for
// the percentage.
TEST(TLHCPrezCele, ThinningFromVolumesEnteredByHandGuardsItsDivisions)
{
    Pohled p;
    p.u.etaz->SetTV_P(2);
    TDrevina* sm = p.Drevina("SM", 100);
    sm->SetDR_ZAS_CEL(0);
    sm->SetDR_TV(50);
    Modra(sm, "DR_TV");
    p.Akce("DopoctiTVHa_Proc");
    EXPECT_EQ(sm->GetN_ObjemHaTV(), 25);
    EXPECT_EQ(sm->GetN_ProcentoTV(), 0) << "no stock, no share";

    // Now the volume per hectare is the input: 30 * 2 = 60 replaces the earlier total of 50, and
    // 30 of 200 per hectare is 15 %. The total stock is still 0, so the percentage has to come
    // from the stock per hectare.
    sm->SetDR_ZAS_HA(200);
    sm->SetN_ObjemHaTV(30);
    Modra(sm, "N_ObjemHaTV");
    p.Akce("DopoctiDRTV_Proc");
    EXPECT_EQ(sm->GetDR_TV(), 60);
    EXPECT_EQ(sm->GetN_ProcentoTV(), 15);
}

// A single afforestation row is enough to count as an intervention and bring up the question. Yes
// removes the row, No leaves it in place.
TEST(TLHCPrezCele, CancellingInterventionsAsksOnlyWhenThereAreAny)
{
    {
        Pohled p;
        p.Akce("ZeptejZrusZasahy");
        EXPECT_TRUE(p.notifier->GetShown().empty()) << "nothing proposed: cleared without a question";
    }
    for (const bool ano : {false, true})
    {
        Pohled p;
        p.u.etaz->GetZalesneniMN()->SetNovyNeboAktualniPrvek("BK ");
        // The answer has to be scripted before the action runs, because the question is asked
        // inside it.
        p.notifier->ScriptAnswer(ano ? platform::Answer::Yes : platform::Answer::No);
        p.Akce("ZeptejZrusZasahy");
        const std::vector<std::string> zpravy = p.Zpravy();
        // This must stop the test when there is no message, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(zpravy.empty());
        EXPECT_NE(zpravy.back().find("V etáži už je hospodářský zásah."), std::string::npos);
        EXPECT_EQ(p.u.etaz->GetZalesneniMN()->GetPocetPrvku(), ano ? 0 : 1);
    }
}

// With VEK 0 the proposal takes the stand group's area, 3.4, and not the felling area of 1.2 that
// the storey also carries.
TEST(TLHCPrezCele, AfforestationOfABareStoreyTakesTheGroupArea)
{
    Pohled p;
    p.u.skupina->SetPSK_P(3.4);
    p.u.etaz->SetVEK(0);
    p.u.etaz->SetTO_P(1.2);
    p.Akce("NavrhniZalesneni");
    EXPECT_EQ(p.u.etaz->GetZAL_DRUH(), "1");
    EXPECT_DOUBLE_EQ(p.u.etaz->GetZAL_P_RUR(), 3.4);
    EXPECT_TRUE(p.u.etaz->GetBylEditovan());

    // The share is a quotient by the afforestation area, which is zero here. The row starts with
    // 40, so the expected 0 shows that the stale share is overwritten and not just left alone.
    Pohled q;
    q.u.etaz->SetZAL_P_RUR(0);
    q.u.etaz->GetZalesneniMN()->SetNovyNeboAktualniPrvek("BK ");
    TZalesneni* radek = q.u.etaz->GetZalesneniMN()->GetZalesneni();
    radek->SetZAL_P(0);
    radek->SetZAL_DR_P(40);
    q.Akce("DopoctiZAL_DR_P");
    EXPECT_EQ(radek->GetZAL_DR_P(), 0) << "no afforestation area: no share";
}

// An unreadable condition, set or minimum must end the action with an exception that names the
// storey and quotes the offending text. The unreadable condition is tried with and without
// species, because the error must not depend on there being a species to test it on.
TEST(TLHCPrezCele, ManagementSetThatCannotBeDecidedIsAnErrorNamingTheStorey)
{
    // Once a broken condition was passed over with a box and the set stayed as the conditions before it left it.
    struct Case
    {
        const char* name;
        bool species;
        const char* condition;
        const char* set;
        const char* minimum;
        const char* said;
    };
    const Case cases[] = {
        {"condition that does not compile, no species", false, "VEK >", "77", "0", "podmínku \"VEK >\" nelze vyhodnotit"},
        {"condition that does not compile, species", true, "VEK >", "77", "0", "podmínku \"VEK >\" nelze vyhodnotit"},
        {"set that is no number, no species", false, "VEK >= 0", "4x", "0", "má v UrciHS \"4x\""},
        {"minimum that is no number", true, "VEK >= 0", "41", "padesát", "má v MinZastoupHS \"padesát\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Pohled p;
        if (c.species)
            p.Drevina("SM", 100);
        // A condition that holds comes first: the set it gives must not stay when a later one fails.
        SpecialniPodminka(p, "VEK >= 0", "45");
        SpecialniPodminka(p, c.condition, c.set, c.minimum);
        // 21 is none of the sets the conditions offer, so any partial write by the action would
        // show in the check at the end.
        p.u.etaz->SetHS(21);
        const std::string storey = p.u.etaz->GetCeleOznaceni();
        // The exception is caught by hand because its text is checked. ADD_FAILURE does not leave
        // the test, so the remaining cases still run.
        try
        {
            p.Akce("VypoctiHospSoub");
            ADD_FAILURE() << "the action answered success";
        }
        catch (const std::exception& error)
        {
            const std::string message = error.what();
            EXPECT_NE(message.find("Hospodářský soubor pro " + storey + " nelze určit"), std::string::npos) << message;
            EXPECT_NE(message.find(c.said), std::string::npos) << message;
        }
        EXPECT_EQ(p.u.etaz->GetHS(), 21) << "the storey keeps its set";
    }

    // A blank minimum is none.
    Pohled p;
    p.Drevina("SM", 100);
    SpecialniPodminka(p, "VEK >= 0", "41", " ");
    p.Akce("VypoctiHospSoub");
    EXPECT_EQ(p.u.etaz->GetHS(), 41);
}

TEST(TLHCPrezCele, ManagementSetByShareOfSpeciesUnderConditions)
{
    {
        // The share must exceed the minimum; reaching it is not enough. The largest share decides from 50 up.
        Pohled p;
        // Neither condition passes: 50 does not exceed 50, nor does it exceed 60. The fallback to
        // the largest share then applies, and between two equal shares of 50 the first species,
        // SM, gives its set 41.
        p.Drevina("SM", 50);
        p.Drevina("BK", 50);
        SpecialniPodminka(p, "DR_ZKR = 'SM'", "41", "50");
        SpecialniPodminka(p, "DR_ZKR = 'BK'", "43", "60");
        p.Akce("VypoctiHospSoub");
        EXPECT_EQ(p.u.etaz->GetHS(), 41);
    }
    {
        Pohled p;
        // SM has the largest share, but 60 does not exceed its minimum of 70, while BK's 40
        // exceeds 30. The fallback would have given 41.
        p.Drevina("SM", 60);
        p.Drevina("BK", 40);
        SpecialniPodminka(p, "DR_ZKR = 'SM'", "41", "70");
        SpecialniPodminka(p, "DR_ZKR = 'BK'", "43", "30");
        p.Akce("VypoctiHospSoub");
        EXPECT_EQ(p.u.etaz->GetHS(), 43) << "a condition above its minimum wins over the largest share";
    }
    {
        // A set entered by hand is kept when the user says no, and the storey still counts as edited.
        Pohled p;
        // The condition holds with 100 over 10, so only the user's answer stands between 21 and
        // 41. Accepting the computed set also removes the hand-entered mark.
        p.Drevina("SM", 100);
        SpecialniPodminka(p, "DR_ZKR = 'SM'", "41", "10");
        p.u.etaz->SetHS(21);
        Modra(p.u.etaz, "HS");
        p.notifier->ScriptAnswer(platform::Answer::No);
        p.Akce("VypoctiHospSoub");
        EXPECT_EQ(p.u.etaz->GetHS(), 21);
        EXPECT_TRUE(p.u.etaz->GetBylEditovan());
        p.notifier->ScriptAnswer(platform::Answer::Yes);
        p.Akce("VypoctiHospSoub");
        EXPECT_EQ(p.u.etaz->GetHS(), 41);
        EXPECT_FALSE(JeModra(p.u.etaz, "HS"));
    }
}

// Values are looked up by the storey's set number. Rotation and regeneration go to the storey,
// HOSP_ZP to the stand group.
TEST(TLHCPrezCele, RotationAndRegenerationFromTheManagementSetTable)
{
    Pohled p;
    auto* zaznam = kernel::NewElement<TCisHs>();
    p.u.unit->GetCiselMevra()->GetCisHs()->AddElement(zaznam);
    zaznam->SetCISLO_HS(45);
    zaznam->SetOBMYTI(110);
    zaznam->SetOBN_DOBA(30);
    zaznam->SetHOSP_ZP(3);
    p.u.etaz->SetHS(45);
    p.Akce("VypoctiObmytiObnDobu");
    p.Akce("VypoctiHOSP_ZP");
    EXPECT_EQ(p.u.etaz->GetOBMYTI(), 110);
    EXPECT_EQ(p.u.etaz->GetOBN_DOBA(), 30);
    EXPECT_EQ(p.u.skupina->GetHOSP_ZP(), 3);

    // No record has the number 99. The earlier 110 and 3 must not linger: the rotation falls back
    // to 0 and HOSP_ZP to 1.
    p.u.etaz->SetHS(99);
    p.Akce("VypoctiObmytiObnDobu");
    p.Akce("VypoctiHOSP_ZP");
    EXPECT_EQ(p.u.etaz->GetOBMYTI(), 0);
    EXPECT_EQ(p.u.skupina->GetHOSP_ZP(), 1);
}

// Small actions checked on one storey, each writing its own fields so that they do not disturb one
// another. At age 60 TV_NAL is "0", whereas the storey aged 30 in the thinning test gets "1".
TEST(TLHCPrezCele, StorePartsAndProposalsOfTheStorey)
{
    Pohled p;
    p.u.etaz->SetETAZ_PS(1.5);
    p.u.etaz->SetVEK(60);
    p.Akce("NavrhniPror");
    EXPECT_DOUBLE_EQ(p.u.etaz->GetPRO_P(), 1.5);
    EXPECT_EQ(p.u.etaz->GetPRO_NAL(), "1");
    p.Akce("NavrhniTVJenPlochu");
    EXPECT_EQ(p.u.etaz->GetTV_NAL(), "0") << "older than 40";
    p.Akce("M_Z_ZASOBYVypln4");
    EXPECT_EQ(p.u.etaz->GetM_Z_ZASOBY(), 4);
    // The property takes a word and stores the matching enumeration value in the header, not in
    // the storey.
    p.Pis("ZpusobVyplneniPovinnehoMZD", "normalne");
    EXPECT_EQ(p.u.header->GetZpusobVyplneniPovinnehoMZD(), TZpusobVyplneniPovinnehoMZD::Obvykle);
    p.Pis("ZpusobVyplneniPovinnehoMZD", "dlePodiluDrevin");
    EXPECT_EQ(p.u.header->GetZpusobVyplneniPovinnehoMZD(), TZpusobVyplneniPovinnehoMZD::Zpusob2);
}

// The class starts two above the computed one, so a recomputation cannot go unnoticed. No keeps
// the entered value; Yes replaces it and removes the mark.
TEST(TLHCPrezCele, SiteClassEnteredByHandIsRecomputedOnlyOnYes)
{
    Pohled p;
    TDrevina* sm = p.Drevina("SM", 100);
    sm->SetBON_A(sm->GetBON_AVypoctena() + 2);
    Modra(sm, "BON_A");
    const std::int32_t rucni = sm->GetBON_A();
    p.notifier->ScriptAnswer(platform::Answer::No);
    p.Akce("ZeptejSeAVypoctiVsechnyBonAvEtazi");
    EXPECT_EQ(sm->GetBON_A(), rucni);
    p.notifier->ScriptAnswer(platform::Answer::Yes);
    p.Akce("ZeptejSeAVypoctiVsechnyBonAvEtazi");
    EXPECT_EQ(sm->GetBON_A(), sm->GetBON_AVypoctena());
    EXPECT_FALSE(JeModra(sm, "BON_A"));
}

} // namespace
