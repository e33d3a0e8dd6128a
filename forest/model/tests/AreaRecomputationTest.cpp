// The stand group's area recomputation: storeys rescaled to a new area, the questions it asks, partial areas and
// the merge of groups.
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TZalesneni.h"
#include "testsupport/forest/StoreyFixture.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using forest::TlacitkoDotazu;

/// The unit's group of `plocha` ha with the storeys "1" and, when asked, "2" with their shares.
struct Skupina : storey_test::Unit
{
    // Gives each storey the part of `plocha` that its share stands for: 2 ha with shares 60 and 40
    // makes storeys of 1.2 and 0.8 ha. With the default shares there is a single storey of 100
    // percent and `druha` stays null.
    explicit Skupina(double plocha, int podil1 = 100, int podil2 = 0)
    {
        skupina->SetPlocha(plocha);
        etaz->SetPODIL_ET(podil1);
        etaz->SetETAZ_PS(plocha * podil1 / 100);
        if (podil2 > 0)
        {
            druha = PridejEtaz("2");
            druha->SetPODIL_ET(podil2);
            druha->SetETAZ_PS(plocha * podil2 / 100);
        }
    }
    /// Writes the taxation area as a loader does.
    void NovaPlocha(double plocha) { ASSERT_TRUE(SetPropStringByName(skupina, "PSK_P_RUR", std::to_string(plocha))); }
    // Marks a property as entered by hand, the state in which the recomputation leaves a value
    // alone or asks before changing it. ZajistiVlastnosti runs before the colour is set, so that
    // the element has its property records to carry it.
    static void Modra(TObecnyLesniPrvek* prvek, const char* property)
    {
        prvek->ZajistiVlastnosti();
        prvek->NastavBarvuVlastnosti(property, forest::clAqua);
    }

    // Null unless the constructor got a second share; the tests that read it pass two shares. It
    // is a plain pointer into the group's set of storeys, so it dangles once that storey is freed.
    TEtaz* druha = nullptr;
    testsupport::ScopedForestDialogs dialogs;
};

} // namespace

TEST(TPorostniSkupina, NewAreaRescalesTheStoreysKeepingWhatWasEnteredByHand)
{
    {
        // Both storeys grow by 3.0 / 2.0 = 1.5, from 1.2 to 1.8 and from 0.8 to 1.2, and the area
        // before the change is kept as the old area.
        Skupina s(2.0, 60, 40);
        s.NovaPlocha(3.0);
        EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 1.8);
        EXPECT_DOUBLE_EQ(s.druha->GetETAZ_PS(), 1.2);
        EXPECT_DOUBLE_EQ(s.skupina->GetStaraPlocha(), 2.0);
        EXPECT_TRUE(s.etaz->GetETAZ_PSMenit());
        EXPECT_TRUE(s.dialogs->Questions().empty());
    }
    {
        Skupina s(2.0, 60, 40);
        // The entered 1.5 ha wins over the share, although the share is marked as entered too: the
        // share is derived again as 1.5 / 3.0 = 50 percent and its colour turns yellow. The other
        // storey still scales from 0.8 to 1.2, so the two need not add up to the group.
        s.etaz->SetETAZ_PS(1.5);
        Skupina::Modra(s.etaz, "ETAZ_PS");
        Skupina::Modra(s.etaz, "PODIL_ET");
        s.NovaPlocha(3.0);
        EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 1.5);
        EXPECT_EQ(s.etaz->GetPODIL_ET(), 50);
        EXPECT_EQ(s.etaz->BarvaVlastnosti("PODIL_ET"), forest::clYellow);
        EXPECT_FALSE(s.etaz->GetETAZ_PSMenit());
        EXPECT_DOUBLE_EQ(s.druha->GetETAZ_PS(), 1.2);
    }
    {
        Skupina s(2.0);
        s.etaz->SetETAZ_PS(1.7);
        Skupina::Modra(s.etaz, "ETAZ_PS");
        s.NovaPlocha(3.0);
        EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 1.7) << "a single storey keeps an entered area";
    }
    {
        Skupina s(2.0);
        s.NovaPlocha(3.0);
        EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 3.0);
        // One write of the area runs the whole chain: the storeys are rescaled first and the
        // partial areas are then computed from them.
        EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PP(), 3.0);
    }
}

TEST(TPorostniSkupina, InterventionAreasFollowTheGroupUnlessEntered)
{
    Skupina s(2.0, 50, 50);
    for (TEtaz* e : {s.etaz, s.druha})
    {
        // The values scale by 3.0 / 2.0 in the first storey, giving 0.75, 0.6 and 1.5. The second
        // storey starts with the same values, so a difference afterwards comes from the colours
        // alone.
        e->SetPRO_P(0.5);
        e->SetTV_P(0.4);
        e->SetTBH_P(1.0);
    }
    Skupina::Modra(s.druha, "PRO_P");
    // The colour belongs to the published property name, which here differs from the setter's: the
    // value goes in through SetTV_P, the mark sits on TV_P_RUR.
    Skupina::Modra(s.druha, "TV_P_RUR");
    Skupina::Modra(s.druha, "TBH_P_RUR");
    s.NovaPlocha(3.0);
    EXPECT_DOUBLE_EQ(s.etaz->GetPRO_P(), 0.75);
    EXPECT_DOUBLE_EQ(s.etaz->GetTV_P(), 0.6);
    EXPECT_DOUBLE_EQ(s.etaz->GetTBH_P(), 1.5);
    EXPECT_DOUBLE_EQ(s.druha->GetPRO_P(), 0.5);
    EXPECT_DOUBLE_EQ(s.druha->GetTV_P(), 0.4);
    EXPECT_DOUBLE_EQ(s.druha->GetTBH_P(), 1.0);
    EXPECT_FALSE(s.druha->GetPRO_PMenit());
}

TEST(TPorostniSkupina, FellingAndAfforestationAreasFollowTheirShareOfTheGroup)
{
    Skupina s(2.0);
    // The felling area keeps its share of the group: 0.5 of 2 ha is 0.25, and 0.25 of 3 ha is
    // 0.75. The afforestation below is set to the same 0.5, and that equality is what ties it to
    // the felling.
    s.etaz->SetTO_P(0.5);
    s.etaz->GetZalesneniMN()->SetNovyPrvek("SM");
    s.etaz->GetZalesneni()->SetZAL_DR_P(100);
    s.etaz->GetZalesneni()->SetZAL_P(0.5);
    s.NovaPlocha(3.0);
    EXPECT_DOUBLE_EQ(s.etaz->GetTO_P(), 0.75);
    EXPECT_DOUBLE_EQ(s.etaz->GetPodil_TO_P(), 0.25);
    EXPECT_DOUBLE_EQ(s.etaz->GetZAL_P(), 0.75) << "the afforestation followed the felling area it equalled";

    Skupina whole(2.0);
    whole.etaz->GetZalesneniMN()->SetNovyPrvek("BK");
    whole.etaz->GetZalesneni()->SetZAL_DR_P(100);
    // No felling area is set here. The afforestation equals the group's own 2.0 ha instead, so it
    // moves with the group to 2.5.
    whole.etaz->GetZalesneni()->SetZAL_P(2.0);
    whole.NovaPlocha(2.5);
    EXPECT_DOUBLE_EQ(whole.etaz->GetZAL_P(), 2.5) << "the afforestation of the whole group follows the group";
}

TEST(TPorostniSkupina, MissingNewAreaChangesNothing)
{
    testsupport::ScopedRecordingMainTool tool;
    Skupina s(2.0, 60, 40);
    s.etaz->SetPRO_P(0.5);
    // An area this small counts as missing, although it is not zero. std::to_string writes six
    // decimals, so the value reaches the group as 0.000500 and is not rounded away in the helper.
    s.NovaPlocha(0.0005);
    tool.Pump();
    EXPECT_EQ(tool->Protocol().size(), 1U) << "the protocol names the group that came without an area";
    EXPECT_DOUBLE_EQ(s.skupina->GetPlocha(), 2.0);
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 1.2);
    EXPECT_DOUBLE_EQ(s.etaz->GetPRO_P(), 0.5);
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PP(), 0.0) << "not even the partial areas are recomputed";
}

TEST(TPorostniSkupina, AreaQualityRecomputesWithOrWithoutStocks)
{
    Skupina s(2.0);
    TDrevina* smrk = s.Drevina("SM", 100);
    smrk->SetZPZADZAS("1"); // per hectare
    smrk->SetDR_ZAS_HA(300);
    // Writing a quality takes the new area from Plocha0, so Plocha0 has to be set before each
    // write of a PSK_KVAL property.
    s.skupina->SetPlocha0(3.0);
    ASSERT_TRUE(SetPropStringByName(s.skupina, "PSK_KVAL_BezVypoctu", "2"));
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 3.0);
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 0) << "without stocks";
    s.skupina->SetPlocha0(4.0);
    ASSERT_TRUE(SetPropStringByName(s.skupina, "PSK_KVAL_Vypocet", "2"));
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 4.0);
    // The total stock is the per hectare value times the new area, 300 * 4.0 = 1200. The earlier
    // write through PSK_KVAL_BezVypoctu rescaled the storey too, but left this total at 0.
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 1200);
    s.skupina->SetPlocha0(0);
    ASSERT_TRUE(SetPropStringByName(s.skupina, "PSK_KVAL_Vypocet", "3"));
    EXPECT_DOUBLE_EQ(s.skupina->GetPlocha(), 4.0) << "a quality without area keeps the area and the storeys";
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 4.0);
}

TEST(TPorostniSkupina, ZeroOldAreaIsReportedUntilTheUserDeclines)
{
    Skupina s(2.0);
    // With an old area of 0 there is no ratio to rescale by, so the recomputation reports the
    // group and leaves the storeys as they are.
    s.skupina->SetStaraPlocha(0);
    s.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    s.skupina->PrepoctiEtazeNaPlochu();
    ASSERT_EQ(s.dialogs->Questions().size(), 1U);
    // The reference points into the recorded questions, so it is read before the next call can add
    // another one.
    const forest::TdotazF1& box = s.dialogs->Questions().front();
    EXPECT_EQ(box.caption, "Oznámení nulové plochy.");
    EXPECT_EQ(box.label1,
              "U skupiny " + s.skupina->GetCeleOznaceni() + " je plocha skupiny rovna 0. Pravděpodobně chyba v P0110.");
    EXPECT_EQ(box.label2, "Má se tento fakt oznamovat i u dalších porostních skupin ?");
    EXPECT_TRUE(box.label3.empty());
    EXPECT_FALSE(box.butAnoVsemVisible);
    EXPECT_EQ(box.activeControl, TlacitkoDotazu::Ano);
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 2.0) << "nothing is rescaled";

    s.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    s.skupina->PrepoctiEtazeNaPlochu();
    // "Ano" keeps the reports coming, which makes this the third question. "Ne" is remembered
    // beyond the call, so the fourth call needs no scripted button.
    s.dialogs->ScriptButton(TlacitkoDotazu::Ne);
    s.skupina->PrepoctiEtazeNaPlochu();
    EXPECT_EQ(s.dialogs->Questions().size(), 3U);
    s.skupina->PrepoctiEtazeNaPlochu();
    EXPECT_EQ(s.dialogs->Questions().size(), 3U) << "after \"Ne\" later groups are skipped silently";

    forest::ZapomenOdpovediProVsechny();
    s.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    s.skupina->PrepoctiEtazeNaPlochu();
    EXPECT_EQ(s.dialogs->Questions().size(), 4U) << "the reset asks again";
    EXPECT_EQ(s.dialogs->Unscripted(), 0);
}

TEST(TPorostniSkupina, EnteredFellingAreaAgainstAreaEntryIsAskedOnceForAll)
{
    Skupina s(2.0, 50, 50);
    TDrevina* prvni = s.Drevina("SM", 100, s.etaz);
    TDrevina* druha = s.Drevina("BK", 100, s.druha);
    for (TEtaz* e : {s.etaz, s.druha})
    {
        // The question needs both halves of the contradiction: a felling area marked as entered,
        // and a species whose ZpZadTO is "3".
        e->SetTO_P(0.5);
        Skupina::Modra(e, "TO_P_RUR");
    }
    for (TDrevina* d : {prvni, druha})
    {
        d->SetZpZadTO("3");
        d->ZajistiVlastnosti();
    }
    // One scripted button has to serve two storeys. If the answer were not remembered, the second
    // storey would ask again and both the question count and Unscripted would show it.
    s.dialogs->ScriptButton(TlacitkoDotazu::AnoVsem);
    s.NovaPlocha(3.0);
    ASSERT_EQ(s.dialogs->Questions().size(), 1U) << "\"Ano všem\" holds for the second storey";
    const forest::TdotazF1& box = s.dialogs->Questions().front();
    EXPECT_EQ(box.caption, "Dotaz na změnu těž.plochy.");
    EXPECT_EQ(box.label1, "V etáži " + s.etaz->GetCeleOznaceni() + " je plocha TO modrá, ale zpZadTO je 3.");
    EXPECT_EQ(box.label2, "Má se plocha to změnit?");
    EXPECT_TRUE(box.butAnoVsemVisible && box.butNeVsemVisible);
    for (TEtaz* e : {s.etaz, s.druha})
    {
        EXPECT_EQ(e->BarvaVlastnosti("TO_P_RUR"), forest::clYellow);
        // After the consent the area follows the group like one never entered, 0.5 * 3.0 / 2.0 =
        // 0.75, and the yellow colour replaces the mark of entry.
        EXPECT_DOUBLE_EQ(e->GetTO_P(), 0.75);
    }
    EXPECT_EQ(s.dialogs->Unscripted(), 0);
}

TEST(TPorostniSkupina, DecliningTheFellingAreaChangeKeepsTheEnteredVolumes)
{
    Skupina s(2.0);
    TDrevina* smrk = s.Drevina("SM", 100);
    TDrevina* buk = s.Drevina("BK", 0);
    s.etaz->SetTO_P(0.5);
    Skupina::Modra(s.etaz, "TO_P_RUR");
    // One species with "3" is enough to raise the question. Declining then switches both species
    // of the storey to "2", including the beech that never had "3", and the colour of its entered
    // DR_TO survives.
    smrk->SetZpZadTO("3");
    buk->ZajistiVlastnosti();
    Skupina::Modra(buk, "DR_TO");
    s.dialogs->ScriptButton(TlacitkoDotazu::Ne);
    s.NovaPlocha(3.0);
    EXPECT_EQ(s.dialogs->Questions().size(), 1U);
    EXPECT_DOUBLE_EQ(s.etaz->GetTO_P(), 0.5);
    EXPECT_FALSE(s.etaz->GetTO_PMenit());
    EXPECT_EQ(smrk->GetZpZadTO(), "2");
    EXPECT_EQ(buk->GetZpZadTO(), "2");
    EXPECT_EQ(buk->BarvaVlastnosti("DR_TO"), forest::clAqua);

    // An entered felling area without species entered by area is kept without asking.
    Skupina bez(2.0);
    bez.etaz->SetTO_P(0.5);
    Skupina::Modra(bez.etaz, "TO_P_RUR");
    bez.NovaPlocha(3.0);
    EXPECT_DOUBLE_EQ(bez.etaz->GetTO_P(), 0.5);
    EXPECT_TRUE(bez.dialogs->Questions().empty());
}

TEST(TPorostniSkupina, PartialAreasByStocking)
{
    struct Case
    {
        // The areas ETAZ_PS and stockings ZAKM of the two storeys, then the partial areas expected
        // from them.
        double ps1;
        int zakm1;
        double ps2;
        int zakm2;
        const char* vedle2;
        double pp1, pp2;
    };
    // In the first row the stockings 10 and 5 split 2 ha into 2 * 10 / 15 = 1.333 and 2 * 5 / 15 =
    // 0.667. The tolerance below is 1e-9, so the results must already be rounded to two decimals.
    // In the second row the storey beside keeps 0.5 and leaves 2.0 - 0.5 = 1.5.
    const Case cases[] = {
        {1.0, 10, 1.0, 5, "", 1.33, 0.67}, // W = 15, the parts add up to the group
        {1.0, 7, 0.5, 9, "A", 1.5, 0.5},   // a storey beside keeps its area, the rest goes to the other
        {1.0, 0, 1.0, 0, "", 1.0, 1.0},    // without stocking every storey keeps its area
        {1.0, 10, 1.0, 10, "", 1.0, 1.0},  // equal storeys
        {0.3, 10, 0.3, 10, "", 1.0, 1.0},  // storeys smaller than the group are spread over it
    };
    for (const Case& c : cases)
    {
        Skupina s(2.0, 50, 50);
        // The row's values replace the even split made by the constructor; the group itself stays
        // at 2 ha in each case.
        s.etaz->SetETAZ_PS(c.ps1);
        s.etaz->SetZAKM(c.zakm1);
        s.druha->SetETAZ_PS(c.ps2);
        s.druha->SetZAKM(c.zakm2);
        s.druha->SetEtVedle(c.vedle2);
        s.skupina->VypoctiParcialniPlochy();
        EXPECT_NEAR(s.etaz->GetETAZ_PP(), c.pp1, 1e-9) << c.ps1 << " " << c.zakm1;
        EXPECT_NEAR(s.druha->GetETAZ_PP(), c.pp2, 1e-9) << c.ps2 << " " << c.zakm2;
        EXPECT_TRUE(s.druha->GetBylEditovan());
    }
}

TEST(TPorostniSkupina, BareLandKeepsItsAreaAndMarksEverythingEdited)
{
    Skupina s(3.0, 50, 50);
    s.etaz->SetETAZ_PS(1.0);
    s.etaz->SetZAL_DRUH("1");
    s.etaz->GetZalesneniMN()->SetNovyPrvek("SM");
    TZalesneni* zalesneni = s.etaz->GetZalesneni();
    s.druha->SetETAZ_PS(1.5);
    s.druha->SetZAKM(8);
    TDrevina* buk = s.Drevina("BK", 100, s.druha);
    s.druha->SetVEK(40);
    // Guards the setup: were the first storey not taken for bare land, the areas below would be
    // testing the split by stocking instead.
    ASSERT_TRUE(s.etaz->GetJeHolina());
    s.skupina->VypoctiParcialniPlochy();
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PP(), 1.0);
    // The bare storey keeps its 1.0 ha and the other takes the rest, 3.0 - 1.0 = 2.0, which is
    // more than its own ETAZ_PS of 1.5.
    EXPECT_DOUBLE_EQ(s.druha->GetETAZ_PP(), 2.0);
    // The element type is spelled out because the pointers have different classes, and a plain
    // braced list could not deduce a common one. The mark must reach down to the species and the
    // afforestation.
    for (TObecnyLesniPrvek* p : std::initializer_list<TObecnyLesniPrvek*>{s.skupina, s.etaz, s.druha, buk, zalesneni})
        EXPECT_TRUE(p->GetBylEditovan()) << p->GetName();
}

TEST(TPorostniSkupina, MergedGroupTakesTheSumOfThePartialAreas)
{
    Skupina s(1.0);
    s.etaz->SetETAZ_PP(1.0);
    s.etaz->SetZAKM(10);
    s.porost->GetPorostniSkupinaMN()->SetNovyPrvek("1b");
    // The getter returns the element just added, so it has to follow SetNovyPrvek. This `druha` is
    // a second group, not the fixture's second storey.
    auto* druha = s.porost->GetPorostniSkupina();
    druha->SetPSK("1b");
    druha->SetPlocha(0.5);
    druha->GetEtazMN()->SetNovyPrvek("2");
    TEtaz* etaz2 = druha->GetEtazMN()->GetEtaz();
    etaz2->SetETAZ("2");
    etaz2->SetETAZ_PP(0.5);
    etaz2->SetZAKM(9);
    // The groups are named in one text, separated by a slash. The first one survives and takes
    // over the other's storey, which is why `etaz2` can still be read afterwards.
    s.porost->OwnerDilec()->SlucSkupinyDleTextu("1a/1b", true);
    ASSERT_EQ(s.porost->GetPorostniSkupinaMN()->ElementsCount(), 1);
    EXPECT_DOUBLE_EQ(s.skupina->GetPlocha(), 1.5);
    EXPECT_DOUBLE_EQ(s.skupina->GetPlocha0(), 1.5);
    EXPECT_DOUBLE_EQ(s.skupina->GetVymera(), 1.5);
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 1.5);
    EXPECT_DOUBLE_EQ(etaz2->GetETAZ_PS(), 1.5);
    // Each storey now spans the whole 1.5 ha, so its stocking is thinned by its part of that area:
    // 10 * 1.0 / 1.5 = 6.67 gives 7, and 9 * 0.5 / 1.5 gives 3.
    EXPECT_EQ(s.etaz->GetZAKM(), 7);
    EXPECT_EQ(etaz2->GetZAKM(), 3);
}

TEST(TPorostniSkupina, SummingWithoutPartialAreasOrAreaLeavesTheStoreys)
{
    Skupina s(1.0);
    // A partial area of 0.0005 counts as none, and the group's area is set to 0 below. With
    // neither to go by, the storey keeps its area and stocking.
    s.etaz->SetETAZ_PP(0.0005);
    s.etaz->SetETAZ_PS(0.7);
    s.etaz->SetZAKM(8);
    s.skupina->SetPlocha(0);
    s.skupina->SectiPlochyEtazi();
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PS(), 0.7);
    EXPECT_EQ(s.etaz->GetZAKM(), 8);
    EXPECT_DOUBLE_EQ(s.skupina->GetPlocha(), 0.0);

    Skupina keeps(1.2);
    keeps.etaz->SetZAKM(10);
    keeps.skupina->SectiPlochyEtazi();
    EXPECT_DOUBLE_EQ(keeps.skupina->GetPlocha(), 1.2) << "without partial areas the stored area stays";
    // The group has an area but the storey has no partial area, so the storey is spread over 1.2
    // ha with a stocking of 10 * 0 / 1.2 = 0.
    EXPECT_EQ(keeps.etaz->GetZAKM(), 0);
    EXPECT_DOUBLE_EQ(keeps.etaz->GetETAZ_PS(), 1.2);
}

namespace {

/// A presenter that, while the question shows, lets a "handler" free an element of the model.
class FreeingDialogs : public testsupport::RecordingForestDialogs
{
public:
    explicit FreeingDialogs(std::function<void()> handler) : m_handler(std::move(handler)) {}
    forest::TlacitkoDotazu UkazDotaz(const forest::TdotazF1& box) override
    {
        // The handler is taken out of the member before it runs, so it runs once, even if it
        // raised a question itself. It runs before the answer is returned, so the recomputation
        // resumes with the element already gone.
        if (m_handler)
            std::exchange(m_handler, nullptr)();
        return RecordingForestDialogs::UkazDotaz(box);
    }

private:
    std::function<void()> m_handler;
};

/// Installs the presenter for one scope.
struct ScopedFreeingDialogs
{
    explicit ScopedFreeingDialogs(std::function<void()> handler)
    {
        auto made = std::make_unique<FreeingDialogs>(std::move(handler));
        // The plain pointer is taken before ownership moves into InstallDialogs, which hands back
        // the presenter installed until then.
        dialogs = made.get();
        previous = forest::InstallDialogs(std::move(made));
        forest::ZapomenOdpovediProVsechny();
    }
    // Puts the earlier presenter back and drops remembered answers, so that none leaks into a
    // later test. Declare this after the Skupina, so that it is undone before the fixture's own
    // presenter.
    ~ScopedFreeingDialogs()
    {
        forest::InstallDialogs(std::move(previous));
        forest::ZapomenOdpovediProVsechny();
    }
    // Not owned here; valid as long as the presenter stays installed.
    FreeingDialogs* dialogs;
    std::unique_ptr<forest::ForestDialogs> previous;
};

/// Two storeys of a 2 ha group, each with an entered felling area and a species entered by area: the first
/// storey's recomputation asks.
void FellingAreaQuestionInBothStoreys(Skupina& s)
{
    for (TEtaz* e : {s.etaz, s.druha})
    {
        e->SetTO_P(0.5);
        Skupina::Modra(e, "TO_P_RUR");
        s.Drevina("SM", 100, e)->SetZpZadTO("3");
    }
}

} // namespace

TEST(TPorostniSkupina, StoreyFreedWhileAQuestionShowsIsPassedOver)
{
    Skupina s(2.0, 50, 50);
    FellingAreaQuestionInBothStoreys(s);
    // A local copy for the handler to capture. After the handler has run, both this pointer and
    // `s.druha` dangle and must not be followed.
    TEtaz* druha = s.druha;
    ScopedFreeingDialogs freeing([&] { s.skupina->GetEtazMN()->FreeElement(druha); });
    // One button is enough: the first storey asks, the handler frees the second, and the loop must
    // skip it rather than ask about it.
    freeing.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    s.NovaPlocha(3.0);
    ASSERT_EQ(s.skupina->GetEtazMN()->ElementsCount(), 1);
    EXPECT_DOUBLE_EQ(s.etaz->GetTO_P(), 0.75);
    EXPECT_DOUBLE_EQ(s.etaz->GetETAZ_PP(), 3.0) << "the storey left takes up the whole group";
    EXPECT_EQ(freeing.dialogs->Unscripted(), 0);
}

TEST(TPorostniSkupina, GroupFreedWhileAQuestionShowsEndsTheRecomputation)
{
    Skupina s(2.0, 50, 50);
    FellingAreaQuestionInBothStoreys(s);
    // This frees the group whose area is being written, and its storeys with it. From then on
    // `s.skupina`, `s.etaz` and `s.druha` dangle, so the checks go through the stand and the
    // dialogs.
    ScopedFreeingDialogs freeing([&] { s.porost->GetPorostniSkupinaMN()->FreeElement(s.skupina); });
    freeing.dialogs->ScriptButton(TlacitkoDotazu::Ano);
    s.NovaPlocha(3.0);
    EXPECT_EQ(s.porost->GetPorostniSkupinaMN()->ElementsCount(), 0);
    // The second storey would have asked too; a single question shows that the loop over the
    // storeys stopped.
    EXPECT_EQ(freeing.dialogs->Questions().size(), 1U);
}
