// The storey's computations over its species: shares from the stock (with the question and its undo), the species'
// areas, the distribution of a storey total, and the writes and cancels of the thinning and felling proposals.
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "forest/model/TZalesneni.h"
#include "testsupport/forest/StoreyFixture.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using forest::TlacitkoDotazu;

/// A species with a table stock of 100 m³/ha, so its reduced area by stock is its stock / 100.
TDrevina* SeZasobou(storey_test::Unit& u, const std::string& zkratka, std::int32_t zast, std::int32_t zasobaCelkem,
                    const char* zpusobZadani = "1")
{
    TDrevina* drevina = u.Drevina(zkratka, zast);
    drevina->SetZAS_TAB_HA(100);
    drevina->SetDR_ZAS_CEL(zasobaCelkem);
    // The way of entry matters later for rounding: it decides which species takes up the
    // difference when the computed shares do not add up to 100.
    drevina->SetZPZADZAS(zpusobZadani);
    return drevina;
}

std::vector<std::int32_t> Podily(const std::vector<TDrevina*>& dreviny)
{
    std::vector<std::int32_t> shares;
    for (TDrevina* drevina : dreviny)
        shares.push_back(drevina->GetZAST());
    return shares;
}

TEST(TEtaz, VypoctiZastoupeniLeavesASingleSpeciesWithoutCode)
{
    storey_test::Unit u;
    testsupport::ScopedForestDialogs dialogs;
    // By its stock this species would get 100, as it is alone. The blank code keeps its share at
    // 50 and leaves it unmarked.
    TDrevina* blank = SeZasobou(u, "   ", 50, 60);
    u.etaz->VypoctiZastoupeni();
    EXPECT_EQ(blank->GetZAST(), 50);
    EXPECT_FALSE(blank->GetBylEditovan());
    EXPECT_TRUE(dialogs->Questions().empty());
}

TEST(TEtaz, VypoctiZastoupeniFromReducedAreasWithoutQuestion)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> stocks;
        std::vector<std::int32_t> before;
        std::vector<const char*> ways;
        std::vector<std::int32_t> after;
    };
    // A share is the species' reduced area divided by the sum. Stocks of 10 give 0.1 ha each, so
    // 33.3 is rounded to 33 and the sum is 99. The missing 1 goes to the species entered as "5",
    // else to one entered as "0", else to the first of the largest shares.
    const Case cases[] = {
        {"0.6 and 0.4 ha", {60, 40}, {60, 40}, {"1", "1"}, {60, 40}},
        {"0.6 and 0.4 ha from other shares", {60, 40}, {10, 20}, {"1", "1"}, {60, 40}},
        {"33/33/33: the free share takes up 1", {10, 10, 10}, {0, 0, 0}, {"1", "0", "5"}, {33, 33, 34}},
        {"33/33/33: else the share entry", {10, 10, 10}, {0, 0, 0}, {"1", "0", "2"}, {33, 34, 33}},
        {"33/33/33: else the first largest", {10, 10, 10}, {0, 0, 0}, {"1", "2", "2"}, {34, 33, 33}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        storey_test::Unit u;
        testsupport::ScopedForestDialogs dialogs;
        std::vector<TDrevina*> dreviny;
        for (std::size_t i = 0; i < c.stocks.size(); ++i)
            dreviny.push_back(SeZasobou(u, "D" + std::to_string(i), c.before[i], c.stocks[i], c.ways[i]));
        // No species has a property list here, so no share is marked as entered by hand and the
        // computation runs without a question.
        u.etaz->VypoctiZastoupeni();
        EXPECT_EQ(Podily(dreviny), c.after);
        EXPECT_TRUE(dialogs->Questions().empty());
        for (std::size_t i = 0; i < dreviny.size(); ++i)
        {
            // Only a share that really changed marks its species as edited, so the first case,
            // where the result equals the input, marks none.
            EXPECT_EQ(dreviny[i]->GetBylEditovan(), c.before[i] != c.after[i]) << i;
            EXPECT_EQ(dreviny[i]->GetVolny(), c.before[i]) << "the previous share is kept in Volny";
        }
    }
}

/// Two species: SM with its share entered by hand, BK computed from a reduced area of `stockBK` / 100 ha.
struct BlueShare
{
    storey_test::Unit u;
    // The scripted dialogs have to be in place before the computation runs, as the question is
    // asked and answered in the middle of it.
    testsupport::ScopedForestDialogs dialogs;
    TDrevina* sm = nullptr;
    TDrevina* bk = nullptr;

    BlueShare(std::int32_t zastSM, std::int32_t stockSM, std::int32_t stockBK)
    {
        sm = SeZasobou(u, "SM", zastSM, stockSM);
        // The list must exist before a colour can be set. The aqua colour on ZAST is what marks
        // the share as entered by hand. BK gets no list and so counts as computed.
        sm->VytvorVlastnosti();
        sm->NastavBarvuVlastnosti("ZAST", forest::clAqua);
        bk = SeZasobou(u, "BK", 5, stockBK);
    }
};

TEST(TEtaz, VypoctiZastoupeniAsksBeforeChangingAShareEnteredByHand)
{
    {
        SCOPED_TRACE("Ne restores every share");
        BlueShare b(50, 60, 40);
        // The answer is prepared first, because the call below does not return until the question
        // is answered. The stocks would give SM 60 instead of the 50 entered by hand, hence the
        // question.
        b.dialogs->ScriptButton(TlacitkoDotazu::Ne);
        b.u.etaz->VypoctiZastoupeni();
        ASSERT_EQ(b.dialogs->Questions().size(), 1u);
        const forest::TdotazF1& box = b.dialogs->Questions().front();
        EXPECT_EQ(box.caption, "Dotaz na změnu zastoupení.");
        EXPECT_EQ(box.label1, "U dřeviny SM se bude měnit zastoupení, přestože byla zadána ručně.");
        EXPECT_EQ(box.label2, "Má se zastoupení přesto změnit?");
        EXPECT_EQ(box.label3, "");
        EXPECT_EQ(box.activeControl, TlacitkoDotazu::Ano);
        EXPECT_EQ(b.sm->GetZAST(), 50);
        EXPECT_EQ(b.bk->GetZAST(), 5);
        // After a refusal the storey must look untouched: BK was already recomputed for the
        // question, so its 5 has to be put back and neither species may stay marked.
        EXPECT_FALSE(b.sm->GetBylEditovan());
        EXPECT_FALSE(b.bk->GetBylEditovan());
        EXPECT_EQ(b.dialogs->Unscripted(), 0);
    }
    {
        SCOPED_TRACE("Ano: the entered share takes up the difference and turns computed");
        BlueShare b(50, 60, 40);
        b.dialogs->ScriptButton(TlacitkoDotazu::Ano);
        b.u.etaz->VypoctiZastoupeni();
        // BK gets 0.4 / (0.6 + 0.4), which is 40, and SM takes the rest, 100 - 40 = 60. The yellow
        // colour records that the share is no longer the one entered by hand, so it is not
        // protected any more.
        EXPECT_EQ(b.bk->GetZAST(), 40);
        EXPECT_EQ(b.sm->GetZAST(), 60);
        EXPECT_EQ(b.sm->BarvaVlastnosti("ZAST"), forest::clYellow);
        EXPECT_TRUE(b.sm->GetBylEditovan());
        EXPECT_TRUE(b.bk->GetBylEditovan());
    }
    {
        SCOPED_TRACE("a sum far from 100 replaces the first line");
        // BK computes to 90 while SM keeps its entered 90, so the sum is 180. Accepting gives SM
        // the difference: 90 - 80 = 10.
        BlueShare b(90, 10, 90);
        b.dialogs->ScriptButton(TlacitkoDotazu::AnoVsem);
        b.u.etaz->VypoctiZastoupeni();
        ASSERT_EQ(b.dialogs->Questions().size(), 1u);
        EXPECT_EQ(b.dialogs->Questions().front().label1,
                  "Součet zastoupení jednotlivých dřevin je roven 180, a měl by být 100");
        EXPECT_EQ(b.sm->GetZAST(), 10);
        EXPECT_EQ(b.bk->GetZAST(), 90);
    }
    {
        SCOPED_TRACE("a negative share replaces it in turn");
        // Here the three shares 60, 100 and 60 are entered by hand, so none is computed and the
        // sum is 220. The difference of -120 falls to BK as the largest share and would leave it
        // at -20. This message takes priority over the one about the sum.
        BlueShare b(60, 10, 90);
        b.bk->VytvorVlastnosti();
        b.bk->SetZAST(100);
        b.bk->NastavBarvuVlastnosti("ZAST", forest::clAqua);
        TDrevina* db = SeZasobou(b.u, "DB", 60, 0);
        db->VytvorVlastnosti();
        db->NastavBarvuVlastnosti("ZAST", forest::clAqua);
        b.dialogs->ScriptButton(TlacitkoDotazu::Ne);
        b.u.etaz->VypoctiZastoupeni();
        ASSERT_EQ(b.dialogs->Questions().size(), 1u);
        EXPECT_EQ(b.dialogs->Questions().front().label1, "Po přepočtu bude zastoupení dřeviny BK záporné.");
        EXPECT_EQ(Podily({b.sm, b.bk, db}), (std::vector<std::int32_t>{60, 100, 60}));
    }
}

TEST(TEtaz, DrevinaProDorovnani)
{
    storey_test::Unit u;
    // Without species there is nothing to take up a difference, so callers have to expect a null
    // pointer.
    EXPECT_EQ(u.etaz->DrevinaProDorovnani(), nullptr);
    TDrevina* a = SeZasobou(u, "SM", 40, 0, "1");
    // BK has a smaller share than SM and is still chosen, because the way of entry "0" comes
    // before the size of the share. The size decides only between species with the same priority.
    TDrevina* b = SeZasobou(u, "BK", 30, 0, "0");
    TDrevina* c = SeZasobou(u, "DB", 30, 0, "0");
    EXPECT_EQ(u.etaz->DrevinaProDorovnani(), b) << "the first of equal share entries";
    c->SetZAST(31);
    EXPECT_EQ(u.etaz->DrevinaProDorovnani(), c);
    a->SetZPZADZAS("5");
    EXPECT_EQ(u.etaz->DrevinaProDorovnani(), a) << "a free share comes first";
    for (TDrevina* d : {a, b, c})
        d->SetZPZADZAS("2");
    EXPECT_EQ(u.etaz->DrevinaProDorovnani(), a) << "else the largest share of all";
}

TEST(TDrevinaMN, SpoctiPlochyDrevin)
{
    struct Case
    {
        double pp;
        std::vector<double> areas;
    };
    // Areas are rounded to hundredths. With 0.1 ha the three species get 0.03 each, which is 0.09,
    // and the missing 0.01 goes to the first, even though the third has the larger share.
    for (const Case& c : {Case{1.0, {0.33, 0.33, 0.34}}, Case{0.1, {0.04, 0.03, 0.03}}})
    {
        SCOPED_TRACE(c.pp);
        storey_test::Unit u;
        u.etaz->SetETAZ_PP(c.pp);
        std::vector<TDrevina*> dreviny{u.Drevina("SM", 33), u.Drevina("BK", 33), u.Drevina("DB", 34)};
        u.etaz->GetDrevinaMN()->SpoctiPlochyDrevin();
        double sum = 0;
        for (std::size_t i = 0; i < dreviny.size(); ++i)
        {
            EXPECT_NEAR(dreviny[i]->GetPLOCHA_DREVINY(), c.areas[i], 1e-9) << i;
            sum += dreviny[i]->GetPLOCHA_DREVINY();
        }
        EXPECT_NEAR(sum, c.pp, 1e-12);
    }
    auto empty = kernel::MakeElement<TDrevinaMN>();
    // An empty list has no species to take the remainder. The test only requires that the call
    // returns normally.
    empty->SpoctiPlochyDrevin();
}

TEST(TEtaz, DistributesAStoreyStockOverTheSpecies)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> shares;
        std::int32_t total;
        std::vector<std::int32_t> stocks;
        std::vector<std::int32_t> perHectare;
    };
    // The storey has 2 ha. In the second case 50.5 rounds to the even 50 twice, and the missing 1
    // makes the first 51. In the third the shares give 10, 6 and 6, which is 12 too much. The
    // first falls to -2 and is stored as 0, while its stock per hectare is still -2 / 2 = -1.
    const Case cases[] = {
        {"100 over 33/33/34", {33, 33, 34}, 100, {33, 33, 34}, {16, 16, 17}},
        {"101 over 50/50: the first takes up the remainder", {50, 50}, 101, {51, 50}, {26, 25}},
        {"a negative remainder stops at 0, its stock per ha stays", {100, 60, 60}, 10, {0, 6, 6}, {-1, 3, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        storey_test::Unit u;
        u.etaz->SetETAZ_PS(2.0);
        std::vector<TDrevina*> dreviny;
        for (std::int32_t share : c.shares)
        {
            dreviny.push_back(u.Drevina("D" + std::to_string(dreviny.size()), share));
            dreviny.back()->VytvorVlastnosti();
        }
        u.etaz->SetPropertyLongIntByName("Etaz_ZAS_CELKRozpocit", c.total);
        std::int32_t sum = 0;
        for (std::size_t i = 0; i < dreviny.size(); ++i)
        {
            EXPECT_EQ(dreviny[i]->GetDR_ZAS_CEL(), c.stocks[i]) << i;
            EXPECT_EQ(dreviny[i]->GetDR_ZAS_HA(), c.perHectare[i]) << i;
            // The colours show which value leads: the distributed total is marked as entered, and
            // the stock per hectare derived from it as computed.
            EXPECT_EQ(dreviny[i]->BarvaVlastnosti("DR_ZAS_CEL"), forest::clAqua);
            EXPECT_EQ(dreviny[i]->BarvaVlastnosti("DR_ZAS_HA"), forest::clInfoBk);
            sum += c.stocks[i];
        }
        // Reading the property sums the species and does not return the number written. In the
        // third case 10 was written and 12 is read.
        EXPECT_EQ(u.etaz->GetPropertyLongIntByName("Etaz_ZAS_CELKRozpocit"), sum);
    }
}

TEST(TEtaz, DistributesAStockPerHectare)
{
    storey_test::Unit u;
    u.etaz->SetETAZ_PS(0.5);
    TDrevina* sm = u.Drevina("SM", 50);
    TDrevina* bk = u.Drevina("BK", 50);
    // Only SM gets a property list, so the test can show that the distribution does not create one
    // for BK.
    sm->VytvorVlastnosti();
    u.etaz->SetEtaz_ZAS_HARozpocit(301);
    EXPECT_EQ(sm->GetDR_ZAS_HA(), 151) << "150.5 rounds to 150, then the remainder 1";
    EXPECT_EQ(bk->GetDR_ZAS_HA(), 150);
    // The total is derived from the corrected 151, not from the rounded 150: 151 × 0.5 = 75.5. The
    // colours are therefore the reverse of those for a distributed total.
    EXPECT_EQ(sm->GetDR_ZAS_CEL(), 76) << "75.5 rounds to the even neighbour";
    EXPECT_EQ(bk->GetDR_ZAS_CEL(), 75);
    EXPECT_EQ(sm->BarvaVlastnosti("DR_ZAS_HA"), forest::clAqua);
    EXPECT_EQ(bk->BarvaVlastnosti("DR_ZAS_HA"), forest::cl3DLight) << "a species without a list stays without";
}

TEST(TEtaz, ATotalStockOnAStoreyWithoutAreaChangesNothing)
{
    storey_test::Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    TDrevina* sm = u.Drevina("SM", 100);
    // A stock of 7 makes it visible that the old value is kept. With 0 it could not be told from a
    // cleared one.
    sm->SetDR_ZAS_CEL(7);
    u.etaz->SetEtaz_ZAS_CELKRozpocit(100);
    EXPECT_EQ(sm->GetDR_ZAS_CEL(), 7);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_NE(notifier->Texts().front().find("nemá plochu"), std::string::npos);
}

TEST(TEtaz, TheComputationsWorkOverBarkWhateverTheSwitch)
{
    storey_test::Unit u;
    u.etaz->SetETAZ_PS(1.0);
    TDrevina* sm = u.Drevina("SM", 100);
    {
        forest::PrepocetBezKuryScope underBark(true);
        u.etaz->SetEtaz_ZAS_CELKRozpocit(200);
        // This must be checked inside the scope. Once the scope ends, the switch is put back
        // anyway and the check would say nothing about the computation.
        EXPECT_TRUE(forest::PrepocetBezKury()) << "the switch is put back";
    }
    EXPECT_EQ(sm->GetDR_ZAS_CEL(), 200);
    EXPECT_EQ(sm->GetDR_ZAS_HA(), 200);
}

TEST(TEtaz, ReducedAreasAndComputedStocking)
{
    storey_test::Unit u;
    u.etaz->SetETAZ_PS(2.0);
    TDrevina* sm = SeZasobou(u, "SM", 60, 120);
    SeZasobou(u, "BK", 40, 80);
    sm->SetDR_TO(50);
    // The reduced areas are 120 / 100 + 80 / 100 = 2.0 ha, and 50 / 100 = 0.5 ha for the felling.
    // On a storey of 2 ha the stocking is 2.0 / 2.0 × 10 = 10.
    EXPECT_DOUBLE_EQ(u.etaz->GetRedukovanaPlochaEtDleZasoby(), 2.0);
    EXPECT_DOUBLE_EQ(u.etaz->GetRedukovanaPlochaT0(), 0.5);
    EXPECT_DOUBLE_EQ(u.etaz->GetPocitaneZakmeneniFlo(), 10.0);
    EXPECT_EQ(u.etaz->GetPropertyLongIntByName("PocitaneZakmeneniInt"), 10);
    u.etaz->SetETAZ_PS(0.004);
    // An area as small as 0.004 ha counts as none. Dividing by it would give a stocking of 5000.
    EXPECT_EQ(u.etaz->GetPocitaneZakmeneniFlo(), 0.0);
}

/// A storey of a 2 ha stand group with one recomputable species of 150 m³/ha, 300 m³ in all.
struct Felling
{
    storey_test::Unit u;
    TDrevina* sm = nullptr;

    // Sets the state before the write under test. The felling of 11 fits none of the formulas, so
    // a result of 11 means that nothing was recomputed. TO_P is set by the plain setter, which
    // leaves the species alone, unlike SetTO_P_RUR.
    explicit Felling(double feltBefore)
    {
        u.skupina->SetPlocha(2.0);
        u.etaz->SetETAZ_PS(2.0);
        u.etaz->SetTBH_P(0.5);
        u.etaz->SetProcentoTBH(20);
        sm = u.Drevina("SM", 100);
        sm->VytvorVlastnosti();
        sm->SetDR_ZAS_HA(150);
        sm->SetDR_ZAS_CEL(300);
        sm->SetDR_TO(11);
        u.etaz->SetTO_P(feltBefore);
    }
};

TEST(TEtaz, WritingTheFellingArea)
{
    struct Case
    {
        const char* name;
        double before;
        double written;
        std::int32_t felling;
        bool edited;
    };
    // The TBH part is 150 × 0.5 × 20 / 100 = 15, and it is the whole felling when the area was
    // zero before. Otherwise the new area is added: 150 × 1.0 + 15 = 165. For 1.995 ha this would
    // be 314.25, more than the stock, so it stops at 300.
    const Case cases[] = {
        {"unchanged", 0.7, 0.7, 11, false},
        {"from zero: stock per ha × TBH_P × ProcentoTBH / 100", 0.0, 0.7, 15, true},
        {"equal to the stand group: the whole stock", 0.7, 2.0, 300, true},
        {"another area: per ha × area plus the part of the TBH area", 0.7, 1.0, 165, true},
        {"capped by the stock below the group's area", 0.7, 1.995, 300, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Felling f(c.before);
        f.u.etaz->SetTO_P_RUR(c.written);
        EXPECT_EQ(f.sm->GetDR_TO(), c.felling);
        EXPECT_EQ(f.sm->GetBylEditovan(), c.edited);
        EXPECT_EQ(f.u.etaz->GetTO_P(), c.written);
    }
    {
        SCOPED_TRACE("a felling entered by hand stays");
        Felling f(0.7);
        // The aqua colour protects the felling: the species is skipped completely and is not even
        // marked as edited.
        f.sm->NastavBarvuVlastnosti("DR_TO", forest::clAqua);
        f.u.etaz->SetTO_P_RUR(1.0);
        EXPECT_EQ(f.sm->GetDR_TO(), 11);
        EXPECT_FALSE(f.sm->GetBylEditovan());
    }
    {
        SCOPED_TRACE("VypoctiDR_TOPoTBH marks every species");
        Felling f(1.0);
        TDrevina* kept = f.u.Drevina("BK", 0);
        kept->VytvorVlastnosti();
        kept->NastavBarvuVlastnosti("DR_TO", forest::clAqua);
        kept->SetDR_TO(5);
        // Recomputes from the area already stored, here 1.0 ha. It also respects a felling entered
        // by hand, but unlike the write of the area it marks that species as edited too.
        f.u.etaz->VypoctiDR_TOPoTBH();
        EXPECT_EQ(f.sm->GetDR_TO(), 165);
        EXPECT_EQ(kept->GetDR_TO(), 5);
        EXPECT_TRUE(kept->GetBylEditovan());
    }
}

TEST(TEtaz, TheFellingAreaCarriesTheAfforestationOfKind3)
{
    // The afforested area grows in proportion to the felling area: 0.3 × 0.8 / 0.4 = 0.6. From a
    // felling area of zero there is no ratio, so it takes over the new area, 0.8.
    for (const auto& [before, zalesneni, expected] : {std::tuple{0.0, 0.3, 0.8}, std::tuple{0.4, 0.3, 0.6}})
    {
        SCOPED_TRACE(before);
        Felling f(before);
        f.u.etaz->VytvorVlastnosti();
        auto* zaznam = kernel::NewElement<TZalesneni>();
        f.u.etaz->GetZalesneniMN()->AddElement(zaznam);
        zaznam->SetZAL_DR("BK");
        zaznam->SetZAL_DR_P(100);
        zaznam->SetZAL_P(zalesneni);
        // The kind has to be set before the felling area is written, because the afforestation is
        // adjusted during that write. The single record holds 100 percent, so its area equals the
        // storey's.
        f.u.etaz->SetZAL_DRUH("3");
        f.u.etaz->SetTO_P_RUR(0.8);
        EXPECT_NEAR(f.u.etaz->GetZAL_P_RUR(), expected, 1e-9);
        EXPECT_NEAR(zaznam->GetZAL_P(), expected, 1e-9);
    }
}

TEST(TEtaz, WritingTheThinningArea)
{
    storey_test::Unit u;
    u.etaz->SetTV_P(0.5);
    TDrevina* sm = u.Drevina("SM", 100);
    // Writing the value already stored is not a change and must not mark the species. Only the
    // write of 0.8 does.
    u.etaz->SetTV_P_RUR(0.5);
    EXPECT_FALSE(sm->GetBylEditovan());
    u.etaz->SetTV_P_RUR(0.8);
    EXPECT_EQ(u.etaz->GetTV_P(), 0.8);
    EXPECT_TRUE(sm->GetBylEditovan());
}

TEST(TEtaz, CancellingTheProposals)
{
    storey_test::Unit u;
    u.etaz->VytvorVlastnosti();
    u.etaz->SetTO_P(1.2);
    u.etaz->SetTO_NAL("1");
    u.etaz->SetTO_DUVOD("3");
    u.etaz->SetTO_ZPUSOB("2");
    u.etaz->NastavBarvuVlastnosti("TO_P_RUR", forest::clAqua);
    TDrevina* withFelling = u.Drevina("SM", 60);
    TDrevina* without = u.Drevina("BK", 40);
    withFelling->VytvorVlastnosti();
    withFelling->SetDR_TO(80);
    withFelling->NastavBarvuVlastnosti("DR_TO", forest::clAqua);

    // Cancelling clears the storey's four felling values and the species' volumes together. The
    // colours also return from entered to computed, or a later computation would take the zeros
    // for values entered by hand.
    u.etaz->ZrusTO();
    EXPECT_EQ(u.etaz->GetTO_P(), 0.0);
    EXPECT_EQ(u.etaz->GetTO_NAL(), "");
    EXPECT_EQ(u.etaz->GetTO_DUVOD(), "");
    EXPECT_EQ(u.etaz->GetTO_ZPUSOB(), "");
    EXPECT_EQ(u.etaz->BarvaVlastnosti("TO_P_RUR"), forest::clInfoBk);
    EXPECT_TRUE(u.etaz->GetBylEditovan());
    EXPECT_EQ(withFelling->GetDR_TO(), 0);
    EXPECT_EQ(withFelling->BarvaVlastnosti("DR_TO"), forest::clInfoBk);
    EXPECT_TRUE(withFelling->GetBylEditovan());
    EXPECT_FALSE(without->GetBylEditovan()) << "a species without felling is not marked";

    u.etaz->SetTV_P(0.4);
    u.etaz->SetTV_POC(2);
    // This species was still unmarked after the felling was cancelled, so its mark at the end
    // comes from the thinning. Its volume, its percentage and its volume per hectare must all go
    // back to 0.
    without->SetDR_TV(30);
    without->SetN_ProcentoTV(10);
    without->SetN_ObjemHaTV(15);
    u.etaz->ZrusTV();
    EXPECT_EQ(u.etaz->GetTV_P(), 0.0);
    EXPECT_EQ(u.etaz->GetTV_POC(), 0);
    EXPECT_EQ(without->GetDR_TV(), 0);
    EXPECT_EQ(without->GetN_ProcentoTV(), 0);
    EXPECT_EQ(without->GetN_ObjemHaTV(), 0);
    EXPECT_TRUE(without->GetBylEditovan());
}

} // namespace
