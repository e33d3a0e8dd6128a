// The flat stand view's checks, warnings and program switches.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TCiselMevra.h"
#include "testsupport/forest/StandViewFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stand_view_test::Pohled;

// The storey's designation, age and stocking are varied against two checks that return 1 for
// agreement. Designation "0" must go with age 0 and any other with an age above 0; the stocking
// must fit the age in the same way.
TEST(TLHCPrezCele, ClearingAndStockingAgreeWithTheAge)
{
    struct Case
    {
        const char* etaz;
        std::int32_t vek, zakm;
        std::int32_t holina, zakmeneni;
    };
    const Case cases[] = {
        {"0", 0, 0, 1, 1},                      // a clearing of age 0
        {"0", 15, 7, 0, 1},                     // a clearing with an age
        {"1", 0, 7, 0, 0},                      // a storey of age 0 that is no clearing and is stocked
        {"1", 40, 7, 1, 1}, {"1", 40, 0, 1, 0}, // stocking 0 with an age
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.etaz) + " " + std::to_string(c.vek) + " " + std::to_string(c.zakm));
        Pohled p;
        p.u.etaz->SetETAZ(c.etaz);
        p.u.etaz->SetVEK(c.vek);
        p.u.etaz->SetZAKM(c.zakm);
        EXPECT_EQ(p.CtiCislo("HolinaAVek0vPoradku"), c.holina);
        EXPECT_EQ(p.CtiCislo("Vek0aZakmvPoradku"), c.zakmeneni);
        // This answer follows the age alone. Storey "0" aged 15 gives 0, while storey "1" aged 0
        // gives 1, although the check above finds both inconsistent.
        EXPECT_EQ(p.CtiCislo("JeToHolina"), c.vek == 0 ? 1 : 0);
    }
}

// The stock method says which value has to be entered by hand, and the colours say which ones
// were. Every species must carry the colour the method asks for, so one without it is enough for
// 0.
TEST(TLHCPrezCele, StockColoursAgreeWithTheStockMethod)
{
    Pohled p;
    EXPECT_EQ(p.CtiCislo("SediBarvaZasob_a_M_Z_ZASOBY"), 1) << "no species";
    TDrevina* sm = p.Drevina("SM", 60);
    TDrevina* bk = p.Drevina("BK", 40);
    sm->VytvorVlastnosti();
    bk->VytvorVlastnosti();
    // Method 4 is satisfied by entered shares, as the next steps show by colouring one species and
    // then the other.
    p.u.etaz->SetM_Z_ZASOBY(4);
    sm->NastavBarvuVlastnosti("ZAST", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("SediBarvaZasob_a_M_Z_ZASOBY"), 0) << "BK's share is not entered";
    bk->NastavBarvuVlastnosti("ZAST", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("SediBarvaZasob_a_M_Z_ZASOBY"), 1);
    p.u.etaz->SetM_Z_ZASOBY(3);
    EXPECT_EQ(p.CtiCislo("SediBarvaZasob_a_M_Z_ZASOBY"), 0) << "basal area is not entered";
    // For a method without a rule nothing can disagree, so the answer is 1 whatever the colours
    // are.
    p.u.etaz->SetM_Z_ZASOBY(9);
    EXPECT_EQ(p.CtiCislo("SediBarvaZasob_a_M_Z_ZASOBY"), 1) << "an unknown method";
}

// One value entered by hand is no conflict; a second one for the same species is.
TEST(TLHCPrezCele, StockEnteredTwoWaysIsAConflict)
{
    Pohled p;
    EXPECT_EQ(p.CtiCislo("KonfliktBarevVZasobach"), 0) << "no species";
    TDrevina* drevina = p.Drevina("SM", 100);
    drevina->VytvorVlastnosti();
    drevina->SetZPZADZAS("2");
    drevina->NastavBarvuVlastnosti("VYCETNI_ZAKLADNA", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("KonfliktBarevVZasobach"), 0);
    // Reading the check above is what clears the stored "2", so this line has to come after it.
    EXPECT_EQ(drevina->GetZPZADZAS(), "") << "the stored way is cleared and derived from the colours";
    drevina->NastavBarvuVlastnosti("POCET_KMENU", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("KonfliktBarevVZasobach"), 1);
    // The check changed the species while being read, yet that must not count as an edit by the
    // user.
    EXPECT_FALSE(drevina->GetBylEditovan());
}

// The answer describes the species before the current one, so SM is coloured while BK is current.
// The colours add up from step to step and show the precedence: the total stock alone gives 2, the
// stock per hectare beats it with 1, and an entered share beats both with 0.
TEST(TLHCPrezCele, PreviousSpeciesStockEntry)
{
    Pohled p;
    TDrevina* sm = p.Drevina("SM", 60);
    TDrevina* bk = p.Drevina("BK", 40);
    sm->VytvorVlastnosti();
    // BK was added last and is current, so SM is chosen here to test a species with none before
    // it.
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(sm);
    EXPECT_EQ(p.CtiCislo("PredchZadZasob"), 0) << "the first species";
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(bk);
    EXPECT_EQ(p.CtiCislo("PredchZadZasob"), 0) << "nothing entered";
    sm->NastavBarvuVlastnosti("DR_ZAS_CEL", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("PredchZadZasob"), 2);
    sm->NastavBarvuVlastnosti("DR_ZAS_HA", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("PredchZadZasob"), 1);
    sm->NastavBarvuVlastnosti("ZAST", forest::clAqua);
    EXPECT_EQ(p.CtiCislo("PredchZadZasob"), 0) << "a share entered wins";
}

TEST(TLHCPrezCele, SpeciesCodeChecks)
{
    Pohled p;
    EXPECT_EQ(p.CtiCislo("DR_ZKRvPoradku"), 1) << "no species";
    // A code of blanks is accepted while it is the storey's only species row.
    p.Drevina("   ");
    EXPECT_EQ(p.CtiCislo("DR_ZKRvPoradku"), 1) << "a single empty species row";
    EXPECT_EQ(p.CtiCislo("ZAL_DRvPoradku"), 1) << "no afforestation rows";
}

// Three species are used so that the first and the last differ. With no current one the storey
// falls back to SM, the first of three, and the answer is 0.
TEST(TLHCPrezCele, LastSpeciesOfTheStorey)
{
    Pohled p;
    TDrevina* a = p.Drevina("SM", 50);
    TDrevina* b = p.Drevina("BK", 30);
    TDrevina* c = p.Drevina("JD", 20);
    (void)a;
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(b);
    EXPECT_EQ(p.CtiCislo("PosledniDrevina"), 0);
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(c);
    EXPECT_EQ(p.CtiCislo("PosledniDrevina"), 1);
    p.u.etaz->GetDrevinaMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(p.CtiCislo("PosledniDrevina"), 0) << "without a current species the storey stands on its first";
}

// Asking must have no side effect: without a current storey the answer is 0, and the list still
// holds just the storey it had.
TEST(TLHCPrezCele, LastSpeciesWithoutAStoreyCreatesNothing)
{
    Pohled p;
    p.u.skupina->GetEtazMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(p.CtiCislo("PosledniDrevina"), 0);
    EXPECT_EQ(p.u.skupina->GetEtazMN()->GetPocetPrvku(), 1);
}

TEST(TLHCPrezCele, CodeListChecksOfEmptyNames)
{
    Pohled p;
    EXPECT_EQ(p.CtiCislo("CisHSvPoradku"), 0) << "a failed look-up: " << p.u.etaz->GetHS_nazev();
    auto* set = kernel::NewElement<TCisHs>();
    p.u.unit->GetCiselMevra()->GetCisHs()->AddElement(set);
    // The set gets the storey's own code, so from here on the look-up finds it.
    set->SetCISLO_HS(p.u.etaz->GetHS());
    EXPECT_EQ(p.CtiCislo("CisHSvPoradku"), 1) << "a management set without a name";
    // A name that begins with an asterisk counts as a failed look-up even though the set exists.
    set->SetNAZEV_HS("*x");
    EXPECT_EQ(p.CtiCislo("CisHSvPoradku"), 0);
    set->SetNAZEV_HS("hospodářský soubor");
    EXPECT_EQ(p.CtiCislo("CisHSvPoradku"), 1);
    // An empty name is judged differently by these checks: it passes for a management set but
    // fails for an owner.
    EXPECT_EQ(p.CtiCislo("CisMAJ_KODvPoradku"), 0) << "an owner without a name";
    // Where there is nothing to look up, the check passes.
    EXPECT_EQ(p.CtiCislo("CisZVL_STATUTvPoradku"), 1) << "no special status";
    EXPECT_EQ(p.CtiCislo("CisPOSKOZ_DvPoradku"), 1) << "no damage records";
    EXPECT_EQ(TLHCPrezCele::NazevVPoradku("*12"), 0);
    EXPECT_EQ(TLHCPrezCele::NazevVPoradku("smrk"), 1);
}

TEST(TLHCPrezCele, DesignationChecks)
{
    Pohled p;
    EXPECT_EQ(p.CtiCislo("OznEtazevPoradku"), 1);
    p.u.skupina->SetLT_BezZmeny("3A1");
    EXPECT_EQ(p.CtiCislo("LTvPoradku"), 1);
    p.u.skupina->SetLT_BezZmeny("Q");
    EXPECT_EQ(p.CtiCislo("LTvPoradku"), 0);
}

TEST(TLHCPrezCele, WarningsBeepAndShowTheirText)
{
    struct Case
    {
        const char* warning;
        const char* text;
    };
    const Case cases[] = {
        {"OzviSeNaCiselnik", "Hodnota není v číselníku!"},
        {"OzviSeZakmVetsi", "Zakmenění příliš vysoké."},
        {"OzviSeNaMZDzeZales", "Navržené dřeviny k zalesnění nedosahují procenta MZD."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        // A new view for each warning keeps the recorded messages and beeps apart.
        Pohled p;
        // Writing the property is what sets off the warning; the value written, even "0", doesn't
        // hold it back.
        p.Pis(c.warning, "0");
        EXPECT_EQ(p.Zpravy(), std::vector<std::string>{c.text});
        EXPECT_EQ(p.Pipnuti(), 32);
    }
}

TEST(TLHCPrezCele, WarningsThatNameTheSpecies)
{
    Pohled p;
    p.Drevina("SM", 50);
    p.Drevina("SM", 50);
    p.Akce("OzviSeNaStejnouDR_ZKR");
    // No stock is entered in this test, yet the text appears. The warning doesn't test for the
    // conflict itself, so a caller has to ask KonfliktBarevVZasobach first.
    p.Akce("OzviSeNaKonfliktBarev");
    EXPECT_EQ(p.Zpravy(), (std::vector<std::string>{"Etáž obsahuje dvakrát dřevinu \"SM\".",
                                                    "Zásoba u dřeviny SM je zadána dvěma konfliktními způsoby. "
                                                    "Změn tlačítkem $ modrou barvu jednoho z políček."}));
    Pohled jedna;
    jedna.Drevina("BK", 100);
    // The duplicate warning does look for itself: with a single species it stays silent and
    // doesn't beep.
    jedna.Akce("OzviSeNaStejnouDR_ZKR");
    EXPECT_TRUE(jedna.Zpravy().empty());
    EXPECT_EQ(jedna.Pipnuti(), 0);
}

// The switches are written through one view and read through another, so their state can't live in
// a view.
TEST(TLHCPrezCele, SwitchesAreSharedByEveryView)
{
    Pohled p;
    auto jiny = kernel::MakeElement<TLHCPrezCele>();
    jiny->SetLHC(p.u.header);
    EXPECT_EQ(jiny->GetPropertyLongIntByName("ProvadetDrevinaExit"), 1);
    p.Akce("NastavNeProvadetExitDreviny");
    EXPECT_EQ(jiny->GetPropertyLongIntByName("ProvadetDrevinaExit"), 0);
    p.Akce("NastavProvadetExitDreviny");
    EXPECT_EQ(jiny->GetPropertyLongIntByName("ProvadetDrevinaExit"), 1);
    p.Akce("NastavZobrazovatPoskozeni");
    EXPECT_EQ(jiny->GetPropertyLongIntByName("ZobrazovatPoskozeni"), 1);
    p.Akce("NastavNeZobrazovatPoskozeni");
    EXPECT_EQ(jiny->GetPropertyLongIntByName("ZobrazovatPoskozeni"), 0);

    // The offer of the remaining share reaches the model: a new species row is offered what the storey lacks.
    p.Drevina("SM", 70);
    // SM already has its 70 when the offer is switched on, so only the row added afterwards is
    // filled, with 100 - 70 = 30.
    p.Akce("NastavNabizetZast100");
    p.u.etaz->PridejDrevinu();
    EXPECT_EQ(p.u.etaz->GetDrevina()->GetZAST(), 30);
}

} // namespace
