// The tree tree: codes and names, the bark switch, site classes, genetic class, pollution zone, ways of entry,
// and its volumes, table values, stock checks and computations.
#include "forest/codelists/ModelTreeKinds.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/SiteClass.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TVlastnosti.h"
#include "testsupport/forest/StoreyFixture.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exceptions.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using storey_test::Unit;

namespace {

// In the default rounding mode nearbyint takes halves to the even neighbour, so 2.5 becomes 2
// where std::round would give 3.
std::int32_t Round(double value)
{
    return static_cast<std::int32_t>(std::nearbyint(value));
}

} // namespace

TEST(TDrevina, DeadStandingTreesReadAsTheirKind)
{
    Unit u;
    TDrevina* smrk = u.Drevina("SM ");
    TDrevina* buk = u.Drevina("BK");
    for (TDrevina* drevina : {smrk, buk})
    {
        drevina->SetDR_ZAS_CEL(1000);
        // With 100 percent dead wood the abbreviation is replaced at reading: SOJ for the conifer,
        // SOL for the broadleaf. At 99 percent the species' own code is read again.
        drevina->SetPROC_SOUS(100);
    }
    EXPECT_EQ(smrk->GetDR_ZKR(), "SOJ");
    EXPECT_EQ(buk->GetDR_ZKR(), "SOL");
    // The stored code is untouched by the replacement and is filled up to three characters.
    EXPECT_EQ(buk->UlozenaZkratka(), "BK ");
    forest::PrepocetBezKuryScope underBark(true);
    // The bark conversion still goes by the real species: 1000 / 1.1 is 909 for the spruce and
    // 1000 / 1.15 is 870 for the beech.
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 909) << "converted as a conifer";
    EXPECT_EQ(buk->GetDR_ZAS_CEL(), 870) << "converted as a broadleaf";
    smrk->SetPROC_SOUS(99);
    EXPECT_EQ(smrk->GetDR_ZKR(), "SM");
}

TEST(TDrevina, BarkSwitchConvertsOnlyReadingAndWriting)
{
    Unit u;
    TDrevina* smrk = u.Drevina("SM");
    smrk->SetDR_ZAS_CEL(1000);
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 1000);
    {
        forest::PrepocetBezKuryScope underBark(true);
        // Access by property name goes through the same conversion as the getter.
        EXPECT_EQ(smrk->GetPropertyLongIntByName("DR_ZAS_CEL"), 909);
        smrk->SetPropertyLongIntByName("DR_ZAS_CEL", 909);
        // The setter converts in the other direction: 909 × 1.1 = 999.9 is stored as 1000. Both
        // stored values are read after the scope has closed, otherwise they would be converted
        // back.
        smrk->SetTL8_16(909);
    }
    EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 1000) << "909 under bark stores 1000 over bark";
    EXPECT_EQ(smrk->GetTL8_16(), 1000);
}

TEST(TDrevina, BarkScopesRestoreOnEveryPath)
{
    EXPECT_FALSE(forest::PrepocetBezKury());
    {
        forest::PrepocetBezKuryScope outer(true);
        {
            // The inner value differs from the outer one, so a scope that merely reset the switch
            // to a fixed false would be caught by the check after it.
            forest::PrepocetBezKuryScope inner(false);
            EXPECT_FALSE(forest::PrepocetBezKury());
        }
        EXPECT_TRUE(forest::PrepocetBezKury()) << "a nested scope puts back the outer value";
        try
        {
            // The scope's destructor runs while the exception unwinds the stack, so the switch is
            // restored without any code in the handler.
            forest::PrepocetBezKuryScope failing(false);
            throw std::runtime_error("writer failed");
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_TRUE(forest::PrepocetBezKury()) << "an exception leaves the previous value";
    }
    EXPECT_FALSE(forest::PrepocetBezKury());
}

TEST(TDrevina, ComputationsLeaveTheSwitchAsTheyFoundIt)
{
    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    u.etaz->SetETAZ_PS(2);
    u.etaz->SetZAKM(10);
    u.etaz->SetTV_P(2);
    TDrevina* smrk = u.Drevina("SM", 100);
    smrk->SetTLOUSTKA(30);
    smrk->SetVYSKA(25);
    smrk->SetDR_ZAS_HA(1000);
    smrk->SetN_ProcentoTV(10);
    smrk->SetZPZADZAS("1");
    // Turned on after the inputs are set: the 1000 per hectare is stored unconverted, and just the
    // computations run under the switch.
    forest::PrepocetBezKuryScope underBark(true);
    smrk->VypoctiZasoby();
    EXPECT_TRUE(forest::PrepocetBezKury());
    smrk->DopoctiTV();
    EXPECT_TRUE(forest::PrepocetBezKury());
    {
        // A nested scope turns the conversion off for reading, so the checks see the stored
        // figures. The thinning is 10 percent of 1000, thus 100 per hectare and 200 on 2 ha.
        forest::PrepocetBezKuryScope overBark(false);
        EXPECT_EQ(smrk->GetDR_ZAS_CEL(), 2000) << "computed over bark: 1000 per ha × 2 ha";
        EXPECT_EQ(smrk->GetN_ObjemHaTV(), 100);
        EXPECT_EQ(smrk->GetDR_TV(), 200);
    }
    EXPECT_GT(smrk->GetPOCET_KMENUVypocteny(), 0) << "a computation inside a read";
    EXPECT_TRUE(forest::PrepocetBezKury());
}

TEST(TDrevina, CodesAndNamesFromTheTreeList)
{
    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    TDrevina* smrk = u.Drevina("SM");
    TDrevina* jedle = u.Drevina("JD");
    TDrevina* chybi = u.Drevina("XY");
    TDrevina* prazdna = u.Drevina("");
    // The list is added after the species, so names and codes must be looked up when they are read
    // and not when the abbreviation is set.
    u.SeznamDrevin();
    EXPECT_EQ(smrk->GetDR_KOD(), 1);
    EXPECT_EQ(chybi->GetDR_KOD(), -1) << "a missing code, without a message";
    EXPECT_TRUE(notifier->GetShown().empty());
    EXPECT_EQ(smrk->GetPropertyStringByName("DR_NAZ"), "smrk ztepilý");
    EXPECT_EQ(smrk->GetPropertyStringByName("DR_ZKR_nazev"), "smrk ztepilý");
    EXPECT_EQ(prazdna->GetDR_NAZ(), "");
    EXPECT_EQ(smrk->GetNazev_nemecky(), "Fichte");
    EXPECT_EQ(smrk->GetZkratka_nebo_Nazev_nemecky(), "Fi");
    EXPECT_EQ(jedle->GetZkratka_nebo_Nazev_nemecky(), "Tanne") << "a blank German code gives the name";
    EXPECT_EQ(smrk->GetCislo_SLHP(), 11);
    EXPECT_EQ(prazdna->GetCislo_SLHP(), 0);
    // The fir's number in the list can't be converted, and that throws. An empty abbreviation does
    // not get so far and gives 0.
    EXPECT_THROW(jedle->GetCislo_SLHP(), EConvertError);
    EXPECT_TRUE(smrk->GetDR_ZKRvPoradku());
    EXPECT_FALSE(chybi->GetDR_ZKRvPoradku());
    EXPECT_FALSE(prazdna->GetDR_ZKRvPoradku());
    EXPECT_NE(chybi->GetDR_NAZ().find('*'), std::string::npos) << "the look-up's marker";
}

TEST(TDrevina, CodeWithoutCodeListsIsReported)
{
    // The notice is given once per run, so an earlier test could have used it up. Clearing the
    // mark makes this test independent of the order of tests.
    forest::ZapomenOznameniChybejicichDat();
    testsupport::ScopedRecordingNotifier notifier;
    auto drevina = kernel::MakeElement<TDrevina>();
    drevina->SetDR_ZKR("sm");
    EXPECT_EQ(drevina->GetDR_KOD(), 1);
    EXPECT_EQ(drevina->GetDR_KOD(), 1);
    ASSERT_EQ(notifier->GetShown().size(), 1u) << "said once per run, not once per species";
    EXPECT_EQ(notifier->GetShown()[0].text,
              "Dřeviny nemají číselníky lesního celku (dřevina mimo celek nebo celek bez číselníků): jejich číselný kód "
              "je 1.");
    forest::ZapomenOznameniChybejicichDat();
    EXPECT_EQ(drevina->GetDR_NAZ(), "SM") << "without code lists the abbreviation itself";
    EXPECT_TRUE(drevina->GetDR_ZKRvPoradku());
}

TEST(TDrevina, SiteClassConversions)
{
    Unit u;
    TDrevina* smrk = u.Drevina("SM");
    const int modelova = forest::IndexModeloveDreviny("SM");
    // A written 3 is taken as a relative class and stored as the matching height. The other values
    // tried, 0, -4, 10 and 28, are stored as they come.
    struct Case
    {
        std::int32_t written;
        std::int32_t stored;
    };
    for (const Case& c : {Case{3, Round(forest::VyskaZRelativniBonity(modelova, 3))}, Case{28, 28}, Case{0, 0},
                          Case{-4, -4}, Case{10, 10}})
    {
        smrk->SetBON_A(c.written);
        EXPECT_EQ(smrk->GetBON_A(), c.stored) << c.written;
    }
    smrk->SetBON_A(52);
    EXPECT_EQ(smrk->GetBON_RVyhl(), 0);
    smrk->SetBON_A(10);
    EXPECT_EQ(smrk->GetBON_RVyhl(), Round(forest::RelativniBonitaZVysky(modelova, 10)));
    // Writing an invalid relative class does not keep the old 10 but clears the absolute class.
    smrk->SetBON_RVyhl(12);
    EXPECT_EQ(smrk->GetBON_A(), 0) << "a relative class outside 0 to 9";
    EXPECT_EQ(u.Drevina("KR")->GetBON_RVyhl(), 0);

    smrk->SetBON_A_XML(" 28");
    EXPECT_EQ(smrk->GetBON_A_XML(), "28");
    // Class 0 stands for no class and is exported as an empty text, not as "0".
    smrk->SetBON_A(0);
    EXPECT_EQ(smrk->GetBON_A_XML(), "");

    const forest::RozsahBonit range = forest::RozsahAbsolutniBonity(modelova);
    smrk->SetBON_A(range.dolni);
    EXPECT_TRUE(smrk->BON_AvPoradku());
    // Adding 2 keeps the parity of the upper bound, so the range is what rejects this value. The
    // next case lies just above the lower bound and fails for being odd.
    smrk->SetBON_A(range.horni + 2);
    EXPECT_FALSE(smrk->BON_AvPoradku());
    smrk->SetBON_A(range.dolni + 1);
    EXPECT_FALSE(smrk->BON_AvPoradku()) << "an odd class";
    TDrevina* kere = u.Drevina("KR");
    EXPECT_TRUE(kere->BON_AvPoradku()) << "shrubs only with class 0";
    kere->SetBON_A(20);
    EXPECT_FALSE(kere->BON_AvPoradku());

    u.etaz->SetVEK(80);
    smrk->SetBON_A(28);
    EXPECT_EQ(smrk->GetBON_R(), forest::RelativniBonitaZTabulky("SM", 80, 28));
    smrk->SetVYSKA(25);
    // AbsolutniBonita fills this through a reference, so the call must come before the comparison
    // with 2 below. The height fits the age while the difference stays under 2.
    double rozdil = 0;
    EXPECT_EQ(smrk->GetBON_AVypoctena(), forest::AbsolutniBonita("SM", 80, 25, rozdil));
    EXPECT_EQ(smrk->GetVyskaAVekVPoradku(), rozdil < 2);
}

TEST(TDrevina, GeneticClassByStoreyAge)
{
    // The cases stand on both sides of the age limits: BO has no class at 60 and gets C at 61, DG
    // changes between 40 and 41. A stored valid letter wins over the age and is read in upper
    // case, while an unknown "x" counts as empty.
    struct Case
    {
        const char* zkratka;
        const char* stored;
        std::int32_t vek;
        const char* read;
    };
    for (const Case& c :
         {Case{"BO", "b", 10, "B"}, Case{"BO", "s", 10, "S"}, Case{"BO", "", 61, "C"}, Case{"BO", "", 60, ""},
          Case{"OL", "", 31, "C"}, Case{"DG", "", 41, "C"}, Case{"DG", "", 40, ""}, Case{"BO", "x", 61, "C"}})
    {
        Unit u;
        TDrevina* drevina = u.Drevina(c.zkratka);
        drevina->SetGEN_KLAS(c.stored);
        // The age comes from the storey, so a species changes its class without being written to.
        u.etaz->SetVEK(c.vek);
        EXPECT_EQ(drevina->GetGEN_KLAS(), c.read) << c.zkratka << " '" << c.stored << "' " << c.vek;
    }
}

TEST(TDrevina, PollutionZoneAndSmallCodes)
{
    auto drevina = kernel::MakeElement<TDrevina>();
    // What is written, what is read back, and the form without slash or blanks that is written in
    // the second round.
    struct Case
    {
        const char* stored;
        const char* read;
        const char* kept;
    };
    for (const Case& c : {Case{"0 1", "0/1", "01"}, Case{"01", "0/1", "01"}, Case{"", "0", ""}, Case{" B ", "B", "B"}})
    {
        drevina->SetIMISE(c.stored);
        EXPECT_EQ(drevina->GetIMISE(), c.read) << c.stored;
        // Writes the value again in another accepted form, "0/1" or the short one. The published
        // property must then still read the same.
        drevina->SetIMISE(drevina->GetIMISE() == "0/1" ? "0/1" : c.kept);
        drevina->GetIMISE();
        EXPECT_EQ(GetPropStringByName(drevina.get(), "IMISE"), c.read);
    }
    drevina->SetIMISE("0/1");
    drevina->SetPROC_SOUS(0);
    EXPECT_EQ(drevina->GetIMISE(), "0/1");

    // The letter V stands for the number 99, and a text that is no number gives 0 instead of an
    // error.
    for (const auto& [stored, value] :
         std::vector<std::pair<std::string, std::int32_t>>{{"V", 99}, {"12", 12}, {"x", 0}})
    {
        drevina->SetVYB_STR(stored);
        EXPECT_EQ(drevina->GetVYB_STRInt(), value) << stored;
    }
    drevina->SetVYB_STRInt(7);
    EXPECT_EQ(drevina->GetVYB_STR(), "7");

    // The dead volume is kept as a percentage of the total stock. With no stock it can't be
    // expressed and is lost as 0; once the stock is 200, a volume of 50 is stored as 25 percent
    // and reads back as 50.
    drevina->SetOBJ_SOUS(50);
    EXPECT_EQ(drevina->GetPROC_SOUS(), 0) << "a zero stock";
    drevina->SetDR_ZAS_CEL(200);
    drevina->SetOBJ_SOUS(50);
    EXPECT_EQ(drevina->GetPROC_SOUS(), 25);
    EXPECT_EQ(drevina->GetOBJ_SOUS(), 50);

    drevina->SetGEN_PUVOD_OBLAST("12a");
    EXPECT_EQ(drevina->GetGEN_PUVOD_OBLAST_ZKR(), "12a");
    // The short form cuts the region to three characters.
    drevina->SetGEN_PUVOD_OBLAST("12abc");
    EXPECT_EQ(drevina->GetGEN_PUVOD_OBLAST_ZKR(), "12a");
    // Accepts a decimal comma, rounds to two places and writes a decimal point.
    drevina->SetPLOCHA_DREVINY_XML("1,256");
    EXPECT_EQ(drevina->GetPLOCHA_DREVINY_XML(), "1.26");
    EXPECT_DOUBLE_EQ(drevina->GetStihlKoef(), 1);
}

TEST(TDrevina, WaysOfEntry)
{
    Unit u;
    TDrevina* drevina = u.Drevina("SM");
    // Codes 6 and 7 both read as dleNevim, and that way is written as 7, so a 6 does not survive
    // being read and written back. A text that is no code counts as entry by share.
    for (const auto& [code, way] : std::vector<std::pair<std::string, TZpZadZas>>{
             {"0", dleZast}, {"3", DleKmenu}, {"5", dleZastVolne}, {"6", dleNevim}, {"7", dleNevim}, {"x", dleZast}})
    {
        drevina->SetZPZADZAS(code);
        EXPECT_EQ(drevina->GetZpZadZasT(), way) << code;
    }
    drevina->SetZpZadZasT(dleNevim);
    EXPECT_EQ(drevina->GetZPZADZAS(), "7");

    // Once the species has its list of property colours, the colours decide and the stored code no
    // longer does. With no value marked the way of entry is unknown.
    drevina->VytvorVlastnosti();
    EXPECT_EQ(drevina->GetZpZadZasT(), dleNevim) << "no value marked as entered";
    drevina->NastavBarvuVlastnosti("DR_ZAS_HA", forest::clAqua);
    EXPECT_EQ(drevina->GetZpZadZasT(), dleVsHA);
    drevina->NastavBarvuVlastnosti("POCET_KMENU", forest::clAqua);
    EXPECT_EQ(drevina->GetZpZadZasT(), DleKmenu);
    EXPECT_TRUE(drevina->GetMamodrouBarvuVZasobach());
    // The selection forest takes precedence over the marked values, although they are still there.
    u.porost->SetVyb_Les("A");
    EXPECT_EQ(drevina->GetZpZadZasT(), dleVyb_Les);

    drevina->SetZpZadTVT(TVDleCEL);
    EXPECT_EQ(drevina->GetZpZadTV(), "3");
    // Blanks around the code are ignored, and an empty, unknown or unreadable code means entry by
    // percentage.
    for (const auto& [code, way] : std::vector<std::pair<std::string, TZpZadTV>>{
             {"", TVDleProc}, {" 2 ", TVDleHA}, {"3", TVDleCEL}, {"4", TVDleProc}, {"x", TVDleProc}})
    {
        drevina->SetZpZadTV(code);
        EXPECT_EQ(drevina->GetZpZadTVT(), way) << code;
    }
    // The published form is the name of the enumerator. The porost is still a selection forest
    // from above, hence this value.
    EXPECT_EQ(GetPropStringByName(drevina, "ZpZadZasT"), "dleVyb_Les");
}

TEST(TDrevina, EditorSettersMarkOnlyChanges)
{
    auto drevina = kernel::MakeElement<TDrevina>();
    // The values are 0 already, so writing 0 is no edit. The mark appears with the first real
    // change.
    drevina->SetDR_ZAS_HAed(0);
    drevina->SetPOCET_KMENUed(0);
    EXPECT_FALSE(drevina->GetBylEditovan());
    drevina->SetDR_ZAS_CELed(5);
    EXPECT_TRUE(drevina->GetBylEditovan());
    EXPECT_EQ(drevina->GetDR_ZAS_CEL(), 5);
}

TEST(TDrevina, PublishesItsValuesInOrder)
{
    auto drevina = kernel::MakeElement<TDrevina>();
    const std::vector<std::string> expected = {"DR_ZKR", "DR_KOD",    "ZAST",       "TLOUSTKA",  "VYSKA",
                                               "BON_A",  "BON_A_XML", "ZAS_TAB_HA", "DR_ZAS_TAB"};
    // The order is checked from the position of DR_ZKR, so properties published before it do not
    // matter.
    const int first = GetPropIndex(drevina.get(), "DR_ZKR");
    ASSERT_GE(first, 0);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(GetPropName(drevina.get(), first + static_cast<int>(i)), expected[i]);
    EXPECT_EQ(GetPropName(drevina.get(), GetPropCount(drevina.get()) - 1), "GEN_PUVOD_NAZEV");
    drevina->VytvorVlastnosti();
    // Just a part of the published properties gets an entry in this list, so the count changes
    // when one is added to or taken from it.
    EXPECT_EQ(drevina->GetVlastnostiMN()->ElementsCount(), 24);
}

// --- Volumes and table values ---

TEST(TDrevina, VolumeGroups)
{
    struct Case
    {
        std::int32_t kod;
        int skupina;
    };
    // Many codes are neighbours across a boundary, such as 9 and 10 or 29 and 30, so a limit moved
    // by one is noticed. Codes with no group of their own, 0 and -1 included, fall into group 11.
    for (const Case& c :
         {Case{1, 1},   Case{9, 1},  Case{10, 2}, Case{19, 11}, Case{29, 3}, Case{30, 4},  Case{48, 5},  Case{49, 11},
          Case{50, 6},  Case{51, 7}, Case{59, 8}, Case{62, 5},  Case{63, 9}, Case{65, 10}, Case{66, 11}, Case{72, 5},
          Case{73, 11}, Case{74, 6}, Case{82, 6}, Case{83, 11}, Case{0, 11}, Case{-1, 11}})
        EXPECT_EQ(TDrevina::ObjemovaSkupina(c.kod), c.skupina) << c.kod;
}

TEST(TDrevina, MeanTreeVolume)
{
    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    u.SeznamDrevin();
    TDrevina* jedle = u.Drevina("JD");
    jedle->SetTLOUSTKA(90);
    jedle->SetVYSKA(28);
    EXPECT_DOUBLE_EQ(jedle->GetHMOT(), 4.63) << "the fixed volume of group 4";
    // A tree this thin has no volume: the result is 0 and not a small or negative figure from the
    // formula.
    jedle->SetTLOUSTKA(6);
    EXPECT_DOUBLE_EQ(jedle->GetHMOT(), 0);

    // This species is not in the list, so its code is -1 and the volume is computed with the
    // constants of group 11.
    TDrevina* chybi = u.Drevina("XY");
    chybi->SetTLOUSTKA(30);
    chybi->SetVYSKA(25);
    // Group 11: p = 3.533, 0.0378, -0.0719, 0.005276 with f = 25 × 100 / 30.
    const double f = 2500.0 / 30;
    // With f = 83.33 the bracket is 6.683 + 0.3678 × 30 = 17.716, and 706.5 × 17.716 × 0.0001 =
    // 1.2516. The method gives it rounded to 1.25.
    const double v = 900 * 0.785 * (3.533 + 0.0378 * f + (-0.0719 + 0.005276 * f) * 30) * 0.0001;
    EXPECT_NEAR(chybi->GetHMOT(), std::round(v * 100) / 100, 1e-9);
    EXPECT_EQ(chybi->GetHMOT_XML().find(','), std::string::npos);
    forest::PrepocetBezKuryScope underBark(true);
    // The bark is taken off the volume already rounded to two places, so the order of the two
    // steps matters.
    EXPECT_NEAR(chybi->GetHMOT(), forest::BezKury("XY", std::round(v * 100) / 100), 1e-9);
}

TEST(TDrevina, ReducedAreasAndShares)
{
    Unit u;
    u.etaz->SetETAZ_PP(2.0);
    u.etaz->SetETAZ_PS(2.0);
    TDrevina* drevina = u.Drevina("SM", 30);
    // 2 ha × 30 percent. Once the table stock of 400 is set, the area follows from the stock
    // instead: 200 / 400 = 0.5 ha.
    EXPECT_DOUBLE_EQ(drevina->GetRedukovanaPlochaDrDleZasoby(), 0.6) << "no table stock: area × share";
    EXPECT_DOUBLE_EQ(drevina->GetRedukovanaPlochaDrevT0(), 0);
    EXPECT_EQ(drevina->GetZastoupenizRedukPl(), 0) << "ZAKM 0";
    u.etaz->SetZAKM(10);
    EXPECT_DOUBLE_EQ(drevina->GetRedukovanaPlocha(), 0.6);
    EXPECT_EQ(drevina->GetZastoupenizRedukPl(), 30);
    drevina->SetZAS_TAB_HA(400);
    drevina->SetDR_ZAS_CEL(200);
    drevina->SetDR_TO(100);
    EXPECT_DOUBLE_EQ(drevina->GetRedukovanaPlochaDrDleZasoby(), 0.5);
    EXPECT_DOUBLE_EQ(drevina->GetRedukovanaPlochaDrevT0(), 0.25);
    // Table stock 400 × 2 ha × 30 percent at full stocking gives 240. The entered total of 200
    // plays no part.
    EXPECT_EQ(drevina->GetDR_ZAS_CELzeZASTaZAKM(), 240);
}

TEST(TDrevina, StockChecksByWayOfEntry)
{
    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    u.etaz->SetETAZ_PS(2.0);
    u.etaz->SetZAKM(10);
    TDrevina* drevina = u.Drevina("SM", 50);
    drevina->SetTLOUSTKA(30);
    drevina->SetVYSKA(25);
    // The two stocks contradict each other on purpose: 300 per hectare on 2 ha would be 600, not
    // 500. The result so shows which of them was the source.
    drevina->SetDR_ZAS_HA(300);
    drevina->SetDR_ZAS_CEL(500);
    // The table values are taken once before the loop, as they do not depend on the way of entry
    // that the cases change.
    const std::int32_t tabulkyHa = drevina->GetVypoctenaDR_ZAS_HAzTabulek();
    const std::int32_t tabulkyCel = drevina->GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS();
    ASSERT_GT(tabulkyHa, 0);
    struct Case
    {
        const char* code;
        std::int32_t ha;
        std::int32_t cel;
        bool haMessage;
        bool celMessage;
    };
    // An empty code uses the tables silently, codes 1 and 2 convert between the stocks by area,
    // and code 5 falls back to the tables with a message. Code 6 keeps the entered stock per
    // hectare and reports just the total.
    for (const Case& c : {Case{" ", tabulkyHa, tabulkyCel, false, false}, Case{"1", 300, 600, false, false},
                          Case{"2", 250, 500, false, false}, Case{"5", tabulkyHa, tabulkyCel, true, true},
                          Case{"6", 300, tabulkyCel, false, true}})
    {
        notifier->Clear();
        drevina->SetZPZADZAS(c.code);
        EXPECT_EQ(drevina->GetKontrolniDR_ZAS_HADleETAZ_PS(), c.ha) << c.code;
        EXPECT_EQ(notifier->GetShown().size(), c.haMessage ? 1u : 0u) << c.code;
        notifier->Clear();
        EXPECT_EQ(drevina->GetKontrolniDR_ZAS_CEL(), c.cel) << c.code;
        EXPECT_EQ(notifier->GetShown().size(), c.celMessage ? 1u : 0u) << c.code;
    }
    drevina->SetZPZADZAS("5");
    notifier->Clear();
    drevina->GetKontrolniDR_ZAS_HADleETAZ_PS();
    EXPECT_EQ(notifier->GetShown().at(0).text,
              drevina->GetCeleOznaceni() + "Chybný zp.zad.zas.-Počítám DR_ZAS_HA z tabulek.");
    // Code 2 divides the total by the area, which is impossible here. The result falls back to the
    // table value with one message, and no error reaches the caller.
    u.etaz->SetETAZ_PS(0);
    drevina->SetZPZADZAS("2");
    notifier->Clear();
    EXPECT_EQ(drevina->GetKontrolniDR_ZAS_HADleETAZ_PS(), drevina->GetVypoctenaDR_ZAS_HAzTabulek())
        << "a zero area fails the division";
    EXPECT_EQ(notifier->GetShown().size(), 1u);
}

TEST(TDrevina, CurrentIncrementIsCapped)
{
    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    TDrevina* drevina = u.Drevina("SM", 50);
    // The getter limits the value to 999 and reports the species. A value within the limit, such
    // as 40, is returned as it is.
    drevina->SetDR_CBP(1200);
    EXPECT_EQ(drevina->GetDR_CBP(), 999);
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].text, "Ve dřevině " + drevina->GetCeleOznaceni() + " příliš velký CBP.");
    drevina->SetDR_CBP(40);
    EXPECT_EQ(drevina->GetDR_CBP(), 40);
    drevina->SetDR_CBP(0);
    EXPECT_EQ(drevina->GetDR_CBP(), 0) << "no stock: no increment without code lists";
}

TEST(TDrevina, StockFromTheWayOfEntry)
{
    Unit u;
    u.etaz->SetZAKM(10);
    // With no area the total can still be computed from the stems, but not the stock per hectare,
    // so the old 77 must stay instead of being divided by 0.
    u.etaz->SetETAZ_PS(0);
    TDrevina* drevina = u.Drevina("SM", 100);
    drevina->SetTLOUSTKA(30);
    drevina->SetVYSKA(25);
    drevina->SetDR_ZAS_HA(77);
    drevina->SetPOCET_KMENU(500);
    drevina->SetZpZadZasT(DleKmenu);
    drevina->VypoctiZasoby();
    EXPECT_EQ(drevina->GetDR_ZAS_CEL(), Round(drevina->GetHMOT() * 500));
    EXPECT_EQ(drevina->GetDR_ZAS_HA(), 77) << "no area: the per-hectare stock stays";
    EXPECT_EQ(drevina->GetZAS_TAB_HA(), drevina->GetVypoctenaTabulkovaZasoba());
    EXPECT_TRUE(drevina->GetBylEditovan());

    TDrevina* nevim = u.Drevina("BK", 0);
    nevim->SetTLOUSTKA(30);
    nevim->SetVYSKA(25);
    nevim->SetDR_ZAS_HA(10);
    // With an unknown way of entry just the table stock is filled in. The stock per hectare of 10
    // is not carried over to the total.
    nevim->SetZpZadZasT(dleNevim);
    nevim->VypoctiZasoby();
    EXPECT_EQ(nevim->GetZAS_TAB_HA(), nevim->GetVypoctenaTabulkovaZasoba());
    EXPECT_EQ(nevim->GetDR_ZAS_HA(), 10);
    EXPECT_EQ(nevim->GetDR_ZAS_CEL(), 0);

    u.etaz->SetETAZ_PS(2);
    TDrevina* vsHa = u.Drevina("JD", 40);
    vsHa->SetTLOUSTKA(30);
    vsHa->SetVYSKA(25);
    vsHa->SetDR_ZAS_HA(150);
    vsHa->SetZpZadZasT(dleVsHA);
    vsHa->VypoctiZasoby();
    EXPECT_EQ(vsHa->GetDR_ZAS_CEL(), 300);
    EXPECT_EQ(vsHa->GetVYCETNI_ZAKLADNA(), std::round(vsHa->GetVYCETNI_ZAKLADNA())) << "whole m²";

    // No way of entry is set for this species. The selection forest alone makes the total the
    // source: 90 on 2 ha is 45 per hectare.
    TDrevina* vyber = u.Drevina("DB", 10);
    vyber->SetDR_ZAS_CEL(90);
    u.porost->SetVyb_Les("A");
    vyber->VypoctiZasoby();
    EXPECT_EQ(vyber->GetDR_ZAS_HA(), 45);
}

TEST(TDrevina, ThinningFromTheEnteredValue)
{
    Unit u;
    u.etaz->SetTV_P(2);
    TDrevina* drevina = u.Drevina("SM", 100);
    drevina->SetDR_ZAS_HA(300);
    drevina->SetN_ProcentoTV(10);
    // The code says total, but no value is marked as entered, so the computation resets it to
    // percentage: 10 percent of 300 is 30 per hectare, and on 2 ha 60.
    drevina->SetZpZadTV("3");
    drevina->DopoctiTV();
    EXPECT_EQ(drevina->GetZpZadTV(), "1") << "no value marked: by percentage";
    EXPECT_EQ(drevina->GetN_ObjemHaTV(), 30);
    EXPECT_EQ(drevina->GetDR_TV(), 60);
    EXPECT_TRUE(drevina->GetBylEditovan());

    drevina->VytvorVlastnosti();
    // Marking the total makes it the source, and the rest is worked out backwards: 90 / 2 ha = 45
    // per hectare, which is 15 percent of 300.
    drevina->NastavBarvuVlastnosti("DR_TV", forest::clAqua);
    drevina->SetDR_TV(90);
    drevina->DopoctiTV();
    EXPECT_EQ(drevina->GetZpZadTV(), "3");
    EXPECT_EQ(drevina->GetN_ObjemHaTV(), 45);
    EXPECT_EQ(drevina->GetN_ProcentoTV(), 15);
    EXPECT_EQ(drevina->GetKontrolniN_ObjemHaTV(), 45);
    drevina->SetDR_ZAS_CEL(600);
    EXPECT_EQ(drevina->GetPrumerTloustTV(), 0) << "no diameter";
    drevina->SetTLOUSTKA(20);
    // The thinned share of the stock is 90 / 600 = 0.15, so the factor is 0.15 × 0.3 + 0.7 =
    // 0.745. Applied to the diameter of 20 it gives 14.9, rounded to 15.
    EXPECT_EQ(drevina->GetPrumerTloustTV(), Round((90.0 / 600 * 0.3 + 0.7) * 20));
}

namespace {

/// Thinning tables that answer 12 and keep what they were asked.
class ThinningTables : public forest::DataSourceServices
{
public:
    int ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast, int bonitaA, char pismenoLT,
                   bool setritPrimesy) override
    {
        // The letter is put in quotes so that a blank one can still be seen in the recorded text.
        asked = zkratka + " " + std::to_string(zakm) + " " + std::to_string(vek) + " " + std::to_string(zast) + " " +
                std::to_string(zbytekZast) + " " + std::to_string(bonitaA) + " '" + pismenoLT + "' " +
                (setritPrimesy ? "A" : "N");
        return 12;
    }
    // Static because the object is handed over as a unique_ptr on installation, which leaves the
    // test with no pointer to ask.
    static inline std::string asked;
};

} // namespace

TEST(TDrevina, ThinningPercentageFromTheDataSources)
{
    Unit u;
    TDrevina* drevina = u.Drevina("SM", 70);
    drevina->SetDR_ZAS_HA(200);
    drevina->SetDR_ZAS_CEL(400);
    drevina->SetBON_A(28);
    u.etaz->SetZAKM(9);
    u.etaz->SetVEK(45);
    EXPECT_EQ(drevina->GetSpocteneN_ProcentoTV(), 99) << "the model alone has no thinning tables";
    // The services installed before are kept, since they are shared beyond this test and have to
    // be put back at its end.
    auto previous = forest::InstallZdroje(std::make_unique<ThinningTables>());
    u.skupina->SetLT("5B");
    forest::Prepinace().zasetrovatHodnotnePrimesy = true;
    EXPECT_EQ(drevina->GetSpocteneN_ProcentoTV(), 12);
    // The 30 is the rest of the storey beside this species' share of 70, and B is the letter taken
    // from the type 5B.
    EXPECT_EQ(ThinningTables::asked, "SM 9 45 70 30 28 'B' A");
    // The answer of 12 percent is applied to both stocks: 24 out of 200 per hectare and 48 out of
    // 400 in total.
    EXPECT_EQ(drevina->GetSpocteneN_ObjemHaTV(), 24);
    EXPECT_EQ(drevina->GetSpocteneDR_TV(), 48);
    u.skupina->SetLT("5");
    drevina->GetSpocteneN_ProcentoTV();
    EXPECT_EQ(ThinningTables::asked, "SM 9 45 70 30 28 ' ' A");
    // The checks above are EXPECTs, so a failed one still lets the test reach this line and
    // restore the services.
    forest::InstallZdroje(std::move(previous));
}

TEST(TDrevina, TableValuesAndDiameterClasses)
{
    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    u.etaz->SetZAKM(10);
    TDrevina* drevina = u.Drevina("SM", 50);
    drevina->SetTLOUSTKA(30);
    drevina->SetVYSKA(25);
    drevina->SetDR_ZAS_CEL(300);
    drevina->DopoctiTabulkoveUdaje();
    EXPECT_EQ(drevina->GetZAS_TAB_HA(), drevina->GetVypoctenaTabulkovaZasoba());
    EXPECT_EQ(drevina->GetPOCET_KMENU(), drevina->GetPOCET_KMENUVypocteny());
    // The table's basal area holds for a full share. The species has 50 percent, so half of it is
    // stored, rounded to a whole number.
    EXPECT_EQ(drevina->GetVYCETNI_ZAKLADNA(), Round(drevina->GetVYCETNI_ZAKLADNATabul() * 0.5));
    EXPECT_TRUE(notifier->GetShown().empty());

    drevina->SetTL8_16(1);
    drevina->SetTL16_24(2);
    drevina->SetTL24_36(3);
    drevina->SetTL36_52(4);
    drevina->SetTL52_72(5);
    drevina->SetTL72_plus(6);
    // The sum of the six classes, 1 + 2 + 3 + 4 + 5 + 6 = 21, replaces the former total of 300.
    // The values differ, so the sum also tells which class was left out.
    drevina->Zasoba_z_TL_ST();
    EXPECT_EQ(drevina->GetDR_ZAS_CEL(), 21);
}
