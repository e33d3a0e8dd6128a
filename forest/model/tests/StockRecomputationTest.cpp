// The storey's stock recomputation by the species' ways of entry, the felling volumes with their question, and the
// intervention areas of the felling map.
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "testsupport/forest/StoreyFixture.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using forest::TlacitkoDotazu;

/// The unit's storey "1" on a group of 2 ha covering it whole, with the recording question service.
struct Porost : storey_test::Unit
{
    // Group and storey have the same area, so a total is twice the stock per hectare, and a
    // felling area of 2.0 means the whole group.
    Porost()
    {
        skupina->SetPlocha(2.0);
        etaz->SetETAZ_PS(2.0);
    }
    /// A species entered by the way of entry's code (0 share, 1 per hectare, 2 total, 3 stems, 4 basal area).
    TDrevina* Zadana(const char* zkratka, const char* zpusob, std::int32_t zast = 0, TEtaz* in = nullptr)
    {
        // Sets the share and the way of entry but no stock, so a test has to give the stock
        // figures that its way of entry reads.
        TDrevina* drevina = Drevina(zkratka, zast, in);
        drevina->SetZPZADZAS(zpusob);
        return drevina;
    }
    std::vector<std::string> Hlaseni()
    {
        std::vector<std::string> texts;
        for (const auto& shown : notifier->GetShown())
            texts.push_back(shown.text);
        return texts;
    }
    // Writes through the published property name with the value as text. A failed ASSERT leaves
    // just this method, since gtest's ASSERT returns from the function it stands in; the calling
    // test runs on.
    void Zapis(const char* property, const std::string& value)
    {
        ASSERT_TRUE(SetPropStringByName(skupina, property, value)) << property;
    }

    testsupport::ScopedForestDialogs dialogs;
    testsupport::ScopedRecordingNotifier notifier;
};

} // namespace

// --- Stock ---

TEST(TEtaz, StockFollowsTheWayOfEntry)
{
    // The figure that the way of entry does not read starts at 0 in these cases, so a right result
    // there must have been computed and written.
    struct Case
    {
        const char* zpusob;
        std::int32_t zasobaHa, zasobaCel;
        std::int32_t ocekavanaHa, ocekavanaCel;
    };
    const Case cases[] = {
        {"1", 250, 0, 250, 500}, // per hectare on 2 ha
        {"2", 0, 301, 150, 301}, // in total: 150.5 goes to the even neighbour
        {"2", 0, 303, 152, 303}, // 151.5 likewise
        {"7", 99, 0, 99, 198},   // not known: as per hectare
    };
    for (const Case& c : cases)
    {
        // A new unit for each case keeps the edited mark and the stocks of one case out of the
        // next.
        Porost p;
        TDrevina* smrk = p.Zadana("SM", c.zpusob, 100);
        smrk->SetDR_ZAS_HA(c.zasobaHa);
        smrk->SetDR_ZAS_CEL(c.zasobaCel);
        // The entered figure is the source and the other is derived from it: code 1 doubles 250 to
        // 500, code 2 halves 301 to 150.5 and rounds to 150.
        p.etaz->PrepoctiZasobyDrevin();
        EXPECT_EQ(smrk->GetDR_ZAS_HA(), c.ocekavanaHa) << c.zpusob << " " << c.zasobaHa << " " << c.zasobaCel;
        EXPECT_EQ(smrk->GetDR_ZAS_CEL(), c.ocekavanaCel) << c.zpusob << " " << c.zasobaHa << " " << c.zasobaCel;
        EXPECT_TRUE(smrk->GetBylEditovan());
        EXPECT_EQ(smrk->GetZAST(), 100);
    }
}

TEST(TEtaz, StockByStemsUsesTheMeanTree)
{
    Porost p;
    p.SeznamDrevin();
    TDrevina* smrk = p.Zadana("SM", "3", 100);
    smrk->SetTLOUSTKA(30);
    smrk->SetVYSKA(25);
    smrk->SetPOCET_KMENU(100);
    // The mean tree is read before the recomputation because the expected total is built from it.
    // Were it 0, both expected stocks would be 0 and the test would prove nothing.
    const double strom = smrk->GetHMOT();
    ASSERT_GT(strom, 0);
    p.etaz->PrepoctiZasobyDrevin();
    // The total is rounded first and the stock per hectare is taken from the rounded total, so
    // rounding happens twice. Halving the unrounded product could give another number.
    const auto cel = static_cast<std::int32_t>(forest::ZaokrouhliNaSude(strom * 100));
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), cel);
    EXPECT_EQ(smrk->GetDR_ZAS_HA(), static_cast<std::int32_t>(forest::ZaokrouhliNaSude(cel / 2.0)));
    EXPECT_EQ(smrk->GetPOCET_KMENU(), 100);
}

TEST(TEtaz, SelectionForestTakesTheStockPerHectareFromTheTotal)
{
    Porost p;
    // Code 1 would make the total 20 out of 10 per hectare. The selection forest overrides it: the
    // total of 301 stands and gives 150 per hectare.
    p.porost->SetVyb_Les("A");
    TDrevina* buk = p.Zadana("BK", "1", 100);
    buk->SetDR_ZAS_HA(10);
    buk->SetDR_ZAS_CEL(301);
    p.etaz->PrepoctiZasobyDrevin();
    EXPECT_EQ(buk->GetDR_ZAS_HA(), 150);
    EXPECT_EQ(buk->GetDR_ZAS_CEL(), 301);
}

TEST(TEtaz, MeasuredSharesFollowTheReducedAreas)
{
    {
        Porost p;
        p.etaz->SetZAKM(10);
        TDrevina* smrk = p.Zadana("SM", "2", 50);
        TDrevina* buk = p.Zadana("BK", "2", 50);
        smrk->SetDR_ZAS_CEL(300);
        buk->SetDR_ZAS_CEL(200);
        // A stock divided by the table stock gives a reduced area: 300 / 400 = 0.75 ha and 200 /
        // 400 = 0.5 ha. Of their sum of 1.25 ha these are 60 and 40 percent, and 1.25 / 2 × 10 =
        // 6.25 is stored as stocking 6.
        for (TDrevina* d : {smrk, buk})
            d->SetZAS_TAB_HA(400);
        p.etaz->PrepoctiZasobyDrevin();
        EXPECT_EQ(smrk->GetZAST(), 60);
        EXPECT_EQ(buk->GetZAST(), 40);
        EXPECT_EQ(p.etaz->GetZAKM(), 6) << "1.25 ha of full stocking on 2 ha";
    }
    {
        Porost p;
        p.etaz->SetETAZ_PS(1.0);
        // The shares start unequal although the stocks will be equal, so the result can't be a
        // leftover. Each species has 0.25 ha of 0.75 ha, which is 33.3 percent; three times 33 is
        // 99, and the missing 1 goes to the first.
        std::vector<TDrevina*> dreviny = {p.Zadana("SM", "2", 10), p.Zadana("BK", "2", 20), p.Zadana("JD", "2", 70)};
        for (TDrevina* d : dreviny)
        {
            d->SetDR_ZAS_CEL(100);
            d->SetZAS_TAB_HA(400);
        }
        p.etaz->PrepoctiZasobyDrevin();
        EXPECT_EQ(dreviny[0]->GetZAST(), 34) << "the first of the equal shares takes up the rounding";
        EXPECT_EQ(dreviny[1]->GetZAST(), 33);
        EXPECT_EQ(dreviny[2]->GetZAST(), 33);
        EXPECT_EQ(p.etaz->GetZastoupeniDrevin(), 100);
        EXPECT_EQ(p.etaz->GetZAKM(), 8) << "7.5 goes to the even neighbour";
    }
}

TEST(TEtaz, MixedEntryTakesTheStoreysMethod)
{
    // For each method of the storey, the ways of entry that the two species should have after the
    // recomputation. They start as share and total.
    struct Case
    {
        std::int32_t metoda;
        TZpZadZas prvni, druha;
    };
    const Case cases[] = {
        {2, dleVsHA, dleVsHA},   {6, dleVsHA, dleVsHA},  {1, dleVsCel, dleVsCel}, {5, DleKmenu, DleKmenu},
        {3, DleKrZak, DleKrZak}, {7, dleZast, dleVsCel}, // no way of entry belongs to 7: the species keep theirs
        {0, dleZast, dleVsCel},
    };
    for (const Case& c : cases)
    {
        Porost p;
        p.etaz->SetM_Z_ZASOBY(c.metoda);
        TDrevina* smrk = p.Zadana("SM", "0", 50);
        TDrevina* buk = p.Zadana("BK", "2", 50);
        buk->SetDR_ZAS_CEL(200);
        // The replacement concerns a storey that mixes shares with measured stocks, which is kind
        // 2. If the set-up were not mixed, the cases below would test something else.
        ASSERT_EQ(p.etaz->DruhZadaniZasob(), 2);
        p.etaz->PrepoctiZasobyDrevin();
        EXPECT_EQ(smrk->GetZpZadZasT(), c.prvni) << c.metoda;
        EXPECT_EQ(buk->GetZpZadZasT(), c.druha) << c.metoda;
        EXPECT_EQ(p.etaz->GetZastoupeniDrevin(), 100) << c.metoda;
    }
}

TEST(TEtaz, KindOfStockEntry)
{
    Porost p;
    // The kind is 0 when no species has a measured stock, 1 when they are all measured and 2 for a
    // mixture.
    EXPECT_EQ(p.etaz->DruhZadaniZasob(), 0) << "no species";
    p.Zadana("SM", "0", 50);
    // An entry by free share counts as a share here and not as a measurement, so the kind stays 0.
    p.Zadana("BK", "5", 50)->SetZpZadZasT(dleZastVolne);
    EXPECT_EQ(p.etaz->DruhZadaniZasob(), 0);
    Porost measured;
    measured.Zadana("SM", "1", 50);
    measured.Zadana("BK", "4", 50);
    EXPECT_EQ(measured.etaz->DruhZadaniZasob(), 1);
}

TEST(TEtaz, MeasuredStockWithoutSumIsReportedAndTheBalancingSpeciesTakesTheRest)
{
    Porost p;
    // Method 4 replaces no way of entry, so the storey is still mixed when the shares are worked
    // out.
    p.etaz->SetM_Z_ZASOBY(4);
    TDrevina* smrk = p.Zadana("SM", "0", 60);
    TDrevina* jedle = p.Zadana("JD", "0", 5);
    // No stock is set for this species, so the sum of measured stocks is 0 and there is nothing to
    // derive a share from. The shares add up to 60 + 5 + 30 = 95, which leaves 5 to place.
    TDrevina* buk = p.Zadana("BK", "2", 30);
    p.etaz->PrepoctiZasobyDrevin();
    ASSERT_EQ(p.Hlaseni().size(), 1U);
    EXPECT_EQ(p.Hlaseni().front(),
              "V etáži " + buk->GetCeleOznaceni() + " je zpusob zjištění zasob různý od 0, ale SumaZasoby =0");
    EXPECT_EQ(buk->GetZAST(), 30) << "the measured share stays";
    EXPECT_EQ(smrk->GetZAST(), 65) << "the largest share entered by share takes up the difference";
    EXPECT_EQ(jedle->GetZAST(), 5);
    EXPECT_EQ(buk->GetZpZadZasT(), dleVsCel) << "method 4 keeps the ways of entry";
}

TEST(TEtaz, StoreyWithoutAreaIsLeftAlone)
{
    Porost p;
    // The area is small but not zero, so the skip has to rest on a tolerance and not on an exact
    // comparison with 0.
    p.etaz->SetETAZ_PS(0.0005);
    TDrevina* smrk = p.Zadana("SM", "1", 100);
    smrk->SetDR_ZAS_HA(250);
    p.etaz->PrepoctiZasobyDrevin();
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 0);
    EXPECT_FALSE(smrk->GetBylEditovan());
}

TEST(TEtaz, StockRecomputationWorksOverBarkAndGivesTheSwitchBack)
{
    Porost p;
    TDrevina* smrk = p.Zadana("SM", "1", 100);
    smrk->SetDR_ZAS_HA(250);
    {
        // Under this switch the volume getters and setters convert their values. The recomputation
        // must turn it off for its own work and restore it, or converted figures would be stored.
        forest::PrepocetBezKuryScope underBark(true);
        p.etaz->PrepoctiZasobyDrevin();
        EXPECT_TRUE(forest::PrepocetBezKury());
    }
    // Read after the scope has closed, since the getter would otherwise return the converted
    // value. The stored total is 250 × 2 ha.
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 500) << "the stored volumes stay over bark";
}

// --- Felling volumes ---

TEST(TEtaz, FellingVolumeQuestionPerMethodWithAnswersForAll)
{
    Porost p;
    // Adds a storey with its own felling method, an area of 1 ha out of the group's 2 ha and a
    // stock of 400. A computed felling volume is therefore 400 × 1 / 2 = 200, and 0 means that it
    // was not computed. The felling entry code 3 permits the recomputation.
    const auto storey = [&](const char* designation, const char* metoda) {
        TEtaz* etaz = p.PridejEtaz(designation);
        etaz->SetTO_ZPUSOB(metoda);
        etaz->SetTO_P(1.0);
        TDrevina* smrk = p.Zadana("SM", "1", 100, etaz);
        smrk->SetDR_ZAS_CEL(400);
        smrk->SetZpZadTO("3");
        return smrk;
    };
    TDrevina* prvni = storey("2", "4");
    // The button has to be scripted before the call, because the question is put and answered
    // inside DopoctiTezbu.
    p.dialogs->ScriptButton(TlacitkoDotazu::NeVsem);
    prvni->OwnerEtaz()->DopoctiTezbu();
    ASSERT_EQ(p.dialogs->Questions().size(), 1U);
    const forest::TdotazF1& box = p.dialogs->Questions().front();
    EXPECT_EQ(box.caption, "Dotaz na výpočet kubíků těžby .");
    EXPECT_EQ(box.label1, "Etaž :" + prvni->OwnerEtaz()->GetCeleOznaceni());
    EXPECT_EQ(box.label2, "Mají se vypočítat kubíky těžby je-li způsob těžby 4?");
    EXPECT_TRUE(box.label3.empty());
    EXPECT_TRUE(box.butAnoVsemVisible && box.butNeVsemVisible);
    EXPECT_EQ(box.activeControl, TlacitkoDotazu::Ano);
    EXPECT_EQ(prvni->GetDR_TO(), 0);

    // Another storey with the same method: the answer for all is remembered by method and not by
    // storey. Nothing is scripted here, so a question would show in the count below.
    TDrevina* druha = storey("3", "4");
    druha->OwnerEtaz()->DopoctiTezbu();
    EXPECT_EQ(p.dialogs->Questions().size(), 1U) << "\"Ne všem\" is not asked again";
    EXPECT_EQ(druha->GetDR_TO(), 0);

    // The remembered refusal for method 4 must not silence method 5.
    TDrevina* treti = storey("4", "5");
    p.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    treti->OwnerEtaz()->DopoctiTezbu();
    ASSERT_EQ(p.dialogs->Questions().size(), 2U) << "method 5 is still asked";
    EXPECT_EQ(p.dialogs->Questions().back().label2, "Mají se vypočítat kubíky těžby je-li způsob těžby 5?");
    EXPECT_EQ(treti->GetDR_TO(), 200);
    // The volume is already 200, yet the question comes again: it depends on the method and the
    // answers given, not on whether the volume would change.
    p.dialogs->ScriptButton(TlacitkoDotazu::AnoVsem);
    treti->OwnerEtaz()->DopoctiTezbu();
    treti->OwnerEtaz()->DopoctiTezbu();
    EXPECT_EQ(p.dialogs->Questions().size(), 3U) << "\"Ano\" asks again, \"Ano všem\" does not";

    TDrevina* ctvrta = storey("5", "6");
    p.dialogs->ScriptButton(TlacitkoDotazu::Ne);
    ctvrta->OwnerEtaz()->DopoctiTezbu();
    EXPECT_EQ(ctvrta->GetDR_TO(), 0);
    // Of the methods tried here, 4, 5 and 6 are asked about. Method 2 computes straight away, so
    // the count stays at 4.
    TDrevina* bez = storey("6", "2");
    bez->OwnerEtaz()->DopoctiTezbu();
    EXPECT_EQ(bez->GetDR_TO(), 200) << "other methods are not asked";
    EXPECT_EQ(p.dialogs->Questions().size(), 4U);

    // The answers for all are not part of a storey and last until they are cleared. After this the
    // storey that was refused at the start is asked about and computed.
    forest::ZapomenOdpovediProVsechny();
    p.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    druha->OwnerEtaz()->DopoctiTezbu();
    EXPECT_EQ(p.dialogs->Questions().size(), 5U) << "the reset asks again";
    EXPECT_EQ(druha->GetDR_TO(), 200);
    EXPECT_EQ(p.dialogs->Unscripted(), 0);
}

TEST(TEtaz, FellingTheWholeGroupFellsTheWholeStockNotEnteredByHand)
{
    Porost p;
    // The felling area equals the group's area, so a species whose volume may be computed gets its
    // whole stock: 300 for the spruce, though it has no felling entry code.
    p.etaz->SetTO_P(2.0);
    TDrevina* smrk = p.Zadana("SM", "1", 50);
    TDrevina* buk = p.Zadana("BK", "1", 50);
    smrk->SetDR_ZAS_CEL(300);
    buk->SetDR_ZAS_CEL(200);
    buk->SetDR_TO(50);
    // The colours belong to a list that must exist before one can be set. The colour clAqua marks
    // the value as entered by hand, so 50 survives.
    buk->ZajistiVlastnosti();
    buk->NastavBarvuVlastnosti("DR_TO", forest::clAqua);
    p.etaz->DopoctiTezbu();
    EXPECT_EQ(smrk->GetDR_TO(), 300);
    EXPECT_EQ(buk->GetDR_TO(), 50);
    EXPECT_TRUE(p.dialogs->Questions().empty());
}

TEST(TDrevina, FellingVolumeFromTheStockAndTheFellingArea)
{
    // With 400 in stock and 0.5 ha felled out of 2 ha, the computed volume is 400 × 0.5 / 2 = 100.
    // The case tells whether the code or the colour permits writing it and whether the species is
    // then marked as edited.
    struct Case
    {
        const char* zpusob;
        bool seznamBarev;
        forest::Barva barva;
        std::int32_t drTo;
        std::int32_t ocekavany;
        bool editovana;
    };
    const Case cases[] = {
        {"3", false, 0, 0, 100, true},              // entered by area
        {" 1", false, 0, 0, 100, true},             // by percentage
        {"2", false, 0, 0, 0, false},               // entered as a volume, no colour to tell it may change
        {"", true, forest::clInfoBk, 0, 100, true}, // a computed colour may be recomputed
        {"3", true, forest::clAqua, 70, 70, false}, // entered by hand
        {"3", false, 0, 100, 100, false},           // unchanged: not marked
    };
    for (const Case& c : cases)
    {
        Porost p;
        p.etaz->SetTO_P(0.5);
        TDrevina* smrk = p.Zadana("SM", "1", 100);
        smrk->SetDR_ZAS_CEL(400);
        smrk->SetDR_TO(c.drTo);
        smrk->SetZpZadTO(c.zpusob);
        // Without a list the entry code decides. With one the colour decides: clAqua protects 70
        // even though code 3 would allow the computation.
        if (c.seznamBarev)
        {
            smrk->ZajistiVlastnosti();
            smrk->NastavBarvuVlastnosti("DR_TO", c.barva);
        }
        // The edited mark follows an actual change: where 100 is already stored, the same result
        // leaves the species unmarked.
        smrk->DopoctiTO();
        EXPECT_EQ(smrk->GetDR_TO(), c.ocekavany) << "'" << c.zpusob << "' " << c.drTo;
        EXPECT_EQ(smrk->GetBylEditovan(), c.editovana) << "'" << c.zpusob << "' " << c.drTo;
    }
}

TEST(TDrevina, FellingVolumeOutsideAGroupIsLeftAlone)
{
    // The storey is built alone, with no group above it. Stock, felling area and entry code would
    // allow a volume, but there is no group area to divide by.
    auto etaz = kernel::MakeElement<TEtaz>();
    etaz->SetTO_P(0.5);
    auto* smrk = kernel::NewElement<TDrevina>();
    etaz->GetDrevinaMN()->AddElement(smrk);
    smrk->SetDR_ZAS_CEL(400);
    smrk->SetZpZadTO("3");
    smrk->DopoctiTO();
    EXPECT_EQ(smrk->GetDR_TO(), 0);
}

// --- Intervention areas of the felling map ---

TEST(TPorostniSkupina, FellingMapAreaGoesToTheOldestStoreyOrToEveryFelledOne)
{
    {
        // No storey has a felling area yet, so age decides. Storeys 2 and 3 are both 80 years old
        // and the earlier one wins.
        Porost p;
        p.etaz->SetVEK(30);
        TEtaz* stara = p.PridejEtaz("2");
        stara->SetVEK(80);
        TEtaz* mlada = p.PridejEtaz("3");
        mlada->SetVEK(80);
        p.Zapis("Skup_TO_P", "0.6");
        EXPECT_DOUBLE_EQ(stara->GetTO_P(), 0.6);
        EXPECT_DOUBLE_EQ(p.etaz->GetTO_P(), 0.0);
        EXPECT_DOUBLE_EQ(mlada->GetTO_P(), 0.0) << "the first of equal ages";
        EXPECT_TRUE(p.Hlaseni().empty());
    }
    {
        // Two storeys already have a felling area. The 0.6 is written whole into both of them and
        // not divided, and the user is told about it.
        Porost p;
        p.etaz->SetTO_P(0.3);
        TEtaz* druha = p.PridejEtaz("2");
        druha->SetTO_P(0.2);
        p.PridejEtaz("3");
        p.Zapis("Skup_TO_P", "0.6");
        EXPECT_DOUBLE_EQ(p.etaz->GetTO_P(), 0.6);
        EXPECT_DOUBLE_EQ(druha->GetTO_P(), 0.6);
        ASSERT_EQ(p.Hlaseni().size(), 1U);
        EXPECT_EQ(p.Hlaseni().front(), " Ve skupině " + p.skupina->GetCeleOznaceni() +
                                           " je mytní těžba ve více etážích. Bude načtena do všech etáží, kde je "
                                           "nenulová plocha TO.");
    }
}

// When the area can't be assigned to one storey, the write changes no area and gives one message
// naming the group.
TEST(TPorostniSkupina, FellingMapAreasThatCannotBePlacedAreReported)
{
    struct Case
    {
        const char* property;
        double prvni, druha; // the storeys' areas of that kind
        const char* hlaseni;
    };
    // An area of 0.0006 is not zero but too small to count as an area. It therefore gets another
    // message than 0: for thinnings, 0 in both storeys means that there is no thinning at all,
    // while 0.0006 means thinnings without a usable area. The combined intervention is refused
    // even with a single storey of 0.2, so there the kind itself is the obstacle.
    const Case cases[] = {
        {"Skup_TO_P", 0.0006, 0.0006, " není mytní těžba v žádné etáži s nenulovou plochou TO. To neumím načíst."},
        {"Skup_TV_P", 0, 0, " neni v Taxu předmýtní těžba. Ale v těžební mapě je."},
        {"Skup_TV_P", 0.2, 0.3, " je předmýtní těžba ve více etážích. To neumím načíst."},
        {"Skup_TV_P", 0.0006, 0.0006, " není předmýtní těžba v žádné etáži s nenulovou plochou. To neumím načíst."},
        {"Skup_PRO_P", 0, 0, " neni v Taxu prořezávka. Ale v těžební mapě je."},
        {"Skup_PRO_P", 0.2, 0.3, " je prořezávka ve více etážích. To neumím načíst."},
        {"Skup_TV_PRO_P", 0.2, 0, " je kombinovaný zásah prořezávka - probírka. To neumím načíst."},
        {"Skup_PomRek_DomVyst", 0, 0, " je pomístná rekonstrukce nebo domýcení výstavků. To neumím načíst."},
    };
    for (const Case& c : cases)
    {
        Porost p;
        TEtaz* druha = p.PridejEtaz("2");
        // Picks the area to prepare on the storeys. The properties Skup_TV_PRO_P and
        // Skup_PomRek_DomVyst have no area of their own here and use the thinning area.
        const std::string kind = std::string(c.property) == "Skup_TO_P"    ? "TO_P"
                                 : std::string(c.property) == "Skup_PRO_P" ? "PRO_P"
                                                                           : "TV_P";
        const auto set = [&](TEtaz* e, double v) {
            if (kind == "TO_P")
                e->SetTO_P(v);
            else if (kind == "PRO_P")
                e->SetPRO_P(v);
            else
                e->SetTV_P(v);
        };
        set(p.etaz, c.prvni);
        set(druha, c.druha);
        // No case starts with 0.9, so finding it in a storey afterwards would mean that the area
        // was written in spite of the message.
        p.Zapis(c.property, "0.9");
        ASSERT_EQ(p.Hlaseni().size(), 1U) << c.property << " " << c.prvni;
        EXPECT_EQ(p.Hlaseni().front(), " Ve skupině " + p.skupina->GetCeleOznaceni() + c.hlaseni);
        // Checks the three kinds of area and not just the one asked for, so an area put into the
        // wrong field is noticed too.
        for (TEtaz* e : {p.etaz, druha})
        {
            EXPECT_NE(e->GetTO_P(), 0.9) << c.property;
            EXPECT_NE(e->GetTV_P(), 0.9) << c.property;
            EXPECT_NE(e->GetPRO_P(), 0.9) << c.property;
        }
    }
}

TEST(TPorostniSkupina, FellingMapAreaOfASingleStoreyIsTakenIn)
{
    Porost p;
    // Just this storey has a thinning and a clearing area, so both writes have one possible target
    // and need no message.
    TEtaz* druha = p.PridejEtaz("2");
    druha->SetTV_P(0.4);
    druha->SetPRO_P(0.3);
    TDrevina* smrk = p.Zadana("SM", "1", 100, druha);
    smrk->SetDR_ZAS_HA(200);
    smrk->SetN_ProcentoTV(10);
    p.Zapis("Skup_TV_P", "0.5");
    EXPECT_DOUBLE_EQ(druha->GetTV_P(), 0.5);
    // Writing the area also recomputes the thinning: 10 percent of 200 per hectare is 20, and on
    // 0.5 ha that makes 10.
    EXPECT_EQ(smrk->GetDR_TV(), 10) << "the thinning follows the new area";
    p.Zapis("Skup_PRO_P", "0.7");
    EXPECT_DOUBLE_EQ(druha->GetPRO_P(), 0.7);
    EXPECT_DOUBLE_EQ(p.etaz->GetPRO_P(), 0.0);
    EXPECT_TRUE(p.Hlaseni().empty());
}
