// The storey: construction, stored and derived properties, descriptions, checks and its record rows.
#include "forest/model/TEtaz.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestPackage.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TRadekLHEvidence.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/Exceptions.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kernel::MakeElement;
using kernel::NewElement;

/// A header down to one storey: compartment 7, sub-compartment "a", stand "1", stand group "1a", storey "1".
struct Plan
{
    // The header owns the whole tree. The raw pointers below it are borrowed, so they dangle as
    // soon as the header is reset.
    kernel::ElementPtr<TLHC> header{NewElement<TLHCMoje>()};
    TOddeleni* odd = nullptr;
    TDilec* dilec = nullptr;
    TPorost* porost = nullptr;
    TPorostniSkupina* skupina = nullptr;
    TEtaz* etaz = nullptr;

    // Builds the path from the top down, because each level can only be reached through its
    // parent. SetNovyPrvek makes the new element the current one of its list, and the getter
    // called next picks it up. The key is then written to the element itself.
    Plan()
    {
        header->GetOddeleniMN()->SetNovyPrvek("7");
        odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("a");
        dilec = odd->GetDilec();
        dilec->SetDIL("a");
        dilec->GetPorostMN()->SetNovyPrvek("1");
        porost = dilec->GetPorost();
        porost->SetPOR("1");
        porost->GetPorostniSkupinaMN()->SetNovyPrvek("1a");
        skupina = porost->GetPorostniSkupina();
        skupina->SetPSK("1a");
        skupina->GetEtazMN()->SetNovyPrvek("1");
        etaz = skupina->GetEtazMN()->GetEtaz();
        etaz->SetETAZ("1");
    }
};

// Adds one species to the storey and returns it, so that a test can chain a further setter onto
// the call. The storey's list takes over the new element. Thickness and height stay 0 unless
// given, which is enough for tests that look only at shares or volumes.
TDrevina* PridejProbe(TEtaz& etaz, const std::string& zkratka, std::int32_t zast, std::int32_t tloustka = 0,
                      std::int32_t vyska = 0)
{
    auto* drevina = NewElement<TDrevina>();
    etaz.GetDrevinaMN()->AddElement(drevina);
    drevina->SetDR_ZKR(zkratka);
    drevina->SetZAST(zast);
    drevina->SetTLOUSTKA(tloustka);
    drevina->SetVYSKA(vyska);
    return drevina;
}

// Fixture for tests that check messages or whose calls may raise them. The notifier records what
// would be shown, in order, and each test starts with an empty record.
class TEtazMessages : public ::testing::Test
{
protected:
    // The switches are global to the process, so they are put back after each test, also after one
    // that stopped at a failed ASSERT.
    void TearDown() override { forest::ObnovPrepinace(); }

    testsupport::ScopedRecordingNotifier m_notifier;
};

TEST(TEtaz, NewStorey)
{
    auto etaz = MakeElement<TEtaz>();
    EXPECT_EQ(etaz->GetPODIL_ET(), 100);
    // -1 means that no MZD was entered. The three readings of that state differ: the stored value
    // is -1, the text is empty and the integer form is 0, so only the first two tell a missing
    // entry from an entered 0.
    EXPECT_EQ(etaz->GetMZD(), -1);
    EXPECT_EQ(etaz->GetMZDs(), "");
    EXPECT_EQ(etaz->GetMZDi(), 0);
    EXPECT_EQ(etaz->GetZAL_DRUH(), "-");
    EXPECT_EQ(etaz->GetPropertyStringByName("ZAL_DRUH"), "-");
    etaz->SetVEK(100);
    etaz->SetOBMYTI(100);
    etaz->SetOBN_DOBA(20);
    // Without this guard the next comparison could pass with 0 on both sides and would not show
    // that the missing percentage falls back to PROC_HS.
    ASSERT_NE(etaz->GetPROC_HS(), 0);
    EXPECT_EQ(etaz->GetM_TEZ_PROC(), etaz->GetPROC_HS()) << "no percentage entered";
    etaz->SetM_TEZ_PROC(7);
    EXPECT_EQ(etaz->GetM_TEZ_PROC(), 7);
    // The storey stands alone here, so it has no position in a stand group. The index inside a
    // group starts at 0, which leaves -1 free for this case.
    EXPECT_EQ(etaz->GetIEtaze(), -1);
    EXPECT_EQ(etaz->GetCeleOznaceni(), " Etáž: ");
    EXPECT_EQ(etaz->GetRadekLHEvidenceMN()->ElementsCount(), 0) << "outside a forest unit no rows";
}

TEST(TEtaz, ValuesOtherThanTheConstructorsSurviveAStream)
{
    Forest_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
    const std::string path = folder / "etaz.mev";
    auto etaz = MakeElement<TEtaz>();
    etaz->SetETAZ("2");
    // The zeros are the hard part of this round trip. The constructor leaves 100 in PODIL_ET, no
    // entry in M_TEZ_PROC and -1 in MZD, so a stream that left out zero values would bring those
    // defaults back instead of the entered 0.
    etaz->SetPODIL_ET(0);
    etaz->SetM_TEZ_PROC(0);
    etaz->SetMZDs("0");
    etaz->SetVEK(45);
    etaz->SetTO_NAL("3");
    auto saver = MakeElement<TSave>();
    saver->SetInput(etaz.get());
    saver->SetFileName(path);
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(path);
    loader->DoIt();
    // The loader hands over its output and this pointer frees it at the end of the test. The cast
    // pointer below only borrows it.
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* back = dynamic_cast<TEtaz*>(loaded.get());
    ASSERT_NE(back, nullptr);
    // The storey code reads back padded with a blank on each side, so comparing it with a bare "2"
    // would fail. GetETAZ_XML gives the form without blanks.
    EXPECT_EQ(back->GetETAZ(), " 2 ");
    EXPECT_EQ(back->GetPODIL_ET(), 0) << "not the constructor's 100";
    EXPECT_EQ(back->GetM_TEZ_PROC(), 0) << "an entered 0, not the table's percentage";
    EXPECT_EQ(back->GetMZD(), 0);
    EXPECT_EQ(back->GetVEK(), 45);
    EXPECT_EQ(back->GetTO_NAL(), "3");
}

TEST(TEtaz, AgeClassStockingAndIndexLetters)
{
    auto etaz = MakeElement<TEtaz>();
    // A class spans ten years and the division rounds up: ages 1 to 10 give 1, 11 already gives 2,
    // and 125 gives 13. Age 0 has the class 0 to itself.
    for (auto [vek, stupen] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {10, 1}, {11, 2}, {125, 13}})
    {
        etaz->SetVEK(vek);
        EXPECT_EQ(etaz->GetVekovyStupen(), stupen) << vek;
    }
    // The loop above leaves age 125 behind, so the age goes back to 0 before the bare storey is
    // checked. With no stocking stored, the exchange form is 10 without species and 0 with one,
    // while a stored stocking such as 7 is passed on as it is.
    etaz->SetVEK(0);
    EXPECT_EQ(etaz->GetZAKM_XML(), 10) << "nothing grows on it";
    PridejProbe(*etaz, "SMP", 100);
    EXPECT_EQ(etaz->GetZAKM_XML(), 0) << "one species";
    etaz->SetZAKM(7);
    EXPECT_EQ(etaz->GetZAKM_XML(), 7);

    // A letter after the number makes the storey an index one, and the number itself does not
    // matter: "1v" and "2x" count, "1" does not.
    for (auto [oznaceni, index] : std::vector<std::pair<const char*, bool>>{{"1", false}, {"1v", true}, {"2x", true}})
    {
        etaz->SetETAZ(oznaceni);
        EXPECT_EQ(etaz->GetJeIndex_vxyz(), index) << oznaceni;
    }
}

TEST(TEtaz, UrgencyForms)
{
    // One urgency code with its two derived texts: the form for the exchange file and the form for
    // the management record.
    struct Case
    {
        const char* kod;
        const char* xml;
        const char* hosp;
    };
    // The codes 4 and 5 show that the two forms are not derived from each other: 4 gives "1" and
    // "2", 5 gives "0" and "1". An unknown code gives two empty texts. So does " 4", because the
    // look-up takes the stored text with its blank, even for TO, whose getter strips blanks.
    const Case cases[] = {{"", "", ""},    {"0", "0", "3"}, {"1", "1", "1"}, {"2", "0", "2"}, {"3", "0", "3"},
                          {"4", "1", "2"}, {"5", "0", "1"}, {"7", "", ""},   {" 4", "", ""}};
    auto etaz = MakeElement<TEtaz>();
    for (const Case& c : cases)
    {
        etaz->SetPRO_NAL(c.kod);
        etaz->SetTV_NAL(c.kod);
        etaz->SetTO_NAL(c.kod);
        etaz->SetTVYB_NAL(c.kod);
        // The same table must hold for four interventions. The property names are put together
        // from the prefix, for example "TV" and "_NAL_XML", so this also checks that each form is
        // published under its name.
        for (const char* prefix : {"PRO", "TV", "TO", "TVYB"})
        {
            EXPECT_EQ(etaz->GetPropertyStringByName(std::string(prefix) + "_NAL_XML"), c.xml) << prefix << c.kod;
            EXPECT_EQ(etaz->GetPropertyStringByName(std::string(prefix) + "_NAL_HOSP"), c.hosp) << prefix << c.kod;
        }
    }
    // The integer forms are more lenient than the look-up above: blanks around the digit are
    // accepted and an empty code is 0. Text that is no number throws instead of turning into 0.
    etaz->SetPRO_NAL(" 3 ");
    EXPECT_EQ(etaz->GetPRO_NALi(), 3);
    etaz->SetPRO_NAL("");
    EXPECT_EQ(etaz->GetPRO_NALi(), 0);
    etaz->SetTV_NAL("x");
    EXPECT_THROW(etaz->GetTV_NALi(), EConvertError);
}

TEST(TEtaz, StoredCodesAsRead)
{
    auto etaz = MakeElement<TEtaz>();
    // The method "0" reads as empty, so callers see it the same way as no method at all. Other
    // codes only lose their blanks.
    etaz->SetTO_ZPUSOB("0");
    EXPECT_EQ(etaz->GetTO_ZPUSOB(), "");
    etaz->SetTO_ZPUSOB(" 3");
    EXPECT_EQ(etaz->GetTO_ZPUSOB(), "3");
    etaz->SetTO_NAL(" 2 ");
    EXPECT_EQ(etaz->GetTO_NAL(), "2");
    etaz->SetTO_DUVOD("1 ");
    EXPECT_EQ(etaz->GetTO_DUVOD(), "1");

    // The MZD texts: empty clears, a number is stored, anything else is the conversion error.
    etaz->SetMZDs("15");
    EXPECT_EQ(etaz->GetMZD(), 15);
    EXPECT_EQ(etaz->GetPropertyStringByName("MZDs"), "15");
    etaz->SetMZDs("");
    EXPECT_EQ(etaz->GetMZD(), -1);
    // The conversion fails before anything is stored, so the cleared value -1 from the step above
    // is still there after the exception.
    EXPECT_THROW(etaz->SetMZDs("abc"), EConvertError);
    EXPECT_EQ(etaz->GetMZD(), -1);

    // EtVedle: "A" in any case with blanks, blanks clear it, anything else leaves it.
    etaz->SetPropertyStringByName("EtVedle", "a ");
    EXPECT_EQ(etaz->GetEtVedle(), "A");
    etaz->SetEtVedle("x");
    EXPECT_EQ(etaz->GetEtVedle(), "A");
    etaz->SetEtVedle("  ");
    EXPECT_EQ(etaz->GetEtVedle(), "");

    // Exchange forms of areas.
    etaz->SetPRO_P(0.125);
    EXPECT_EQ(etaz->GetPRO_P_XML(), "0.12") << "rounded to hundredths, half to even";
    etaz->SetTVYB_P(1.005);
    EXPECT_EQ(etaz->GetTVYB_P_XML(), "1.00") << "formatted without rounding first";
    // Input may have blanks and a decimal comma. The output has a decimal point and no blanks, so
    // a text does not necessarily come back as it was written.
    etaz->SetETAZ_PS_XML(" 1,25 ");
    EXPECT_DOUBLE_EQ(etaz->GetETAZ_PS(), 1.25);
    EXPECT_EQ(etaz->GetETAZ_PS_XML(), "1.25");
    etaz->SetETAZ_XML("2");
    EXPECT_EQ(etaz->GetETAZ(), " 2 ");
    EXPECT_EQ(etaz->GetETAZ_XML(), "2");
}

TEST(TEtaz, FellingSharesMerge)
{
    auto etaz = MakeElement<TEtaz>();
    // Writing TO_NAL_P0135 merges a code into TO_NAL instead of replacing it. The lower number
    // wins, as 1 is the most urgent: 3 merged with 2 gives 2, and 4 then changes nothing. A 0
    // carries no urgency and must not win as the smallest number.
    etaz->SetTO_NAL("3");
    etaz->SetPropertyStringByName("TO_NAL_P0135", "2");
    EXPECT_EQ(etaz->GetTO_NAL(), "2") << "the more urgent one";
    etaz->SetPropertyStringByName("TO_NAL_P0135", "4");
    EXPECT_EQ(etaz->GetTO_NAL(), "2");
    etaz->SetPropertyStringByName("TO_NAL_P0135", "0");
    EXPECT_EQ(etaz->GetTO_NAL(), "2");
    // For the method the comparison runs the other way and the higher code wins: 3 merged with 5
    // gives 5, and a later 4 is ignored.
    etaz->SetTO_ZPUSOB("3");
    etaz->SetPropertyStringByName("TO_ZPUSOB_P0135", "5");
    EXPECT_EQ(etaz->GetTO_ZPUSOB(), "5");
    etaz->SetPropertyStringByName("TO_ZPUSOB_P0135", "4");
    EXPECT_EQ(etaz->GetTO_ZPUSOB(), "5");
    etaz->SetTO_ZPUSOB("");
    etaz->SetPropertyStringByName("TO_ZPUSOB_P0135", " 4 ");
    EXPECT_EQ(etaz->GetTO_ZPUSOB(), "4") << "an empty code takes the written one without blanks";
    // Read by its digits "1a" was 1, the most urgent, and a word 0, dropped without a word.
    for (const char* property : {"TO_NAL_P0135", "TO_ZPUSOB_P0135"})
        for (const char* code : {"1a", "x"})
        {
            // The counter lives for one write, so each refusal is counted on its own. A refused
            // code must also leave the merged values alone, which the two checks after the loops
            // confirm.
            kernel::PropertyRefusals refusals;
            etaz->SetPropertyStringByName(property, code);
            EXPECT_EQ(refusals.Count(), 1) << property << " " << code;
        }
    EXPECT_EQ(etaz->GetTO_NAL(), "2");
    EXPECT_EQ(etaz->GetTO_ZPUSOB(), "4");
}

TEST_F(TEtazMessages, PlannedInterventionAndCarePlan)
{
    auto etaz = MakeElement<TEtaz>();
    PridejProbe(*etaz, "SMP", 100);
    EXPECT_EQ(etaz->GetPlanovanyZasah(), "");
    // The text is built from one part for each planned intervention, in the order cleaning,
    // thinning, felling, joined by commas. An area above zero brings in the first two, and the
    // method code brings in the third. The volumes are 0 m3 because the species was given none.
    etaz->SetPRO_P(0.5);
    EXPECT_EQ(etaz->GetPlanovanyZasah(), "prořezávka");
    etaz->SetTO_ZPUSOB("0");
    EXPECT_EQ(etaz->GetPlanovanyZasah(), "prořezávka") << "no felling part for the method 0";
    etaz->SetTV_P(1);
    EXPECT_EQ(etaz->GetPlanovanyZasah(), "prořezávka,probírka 0 m3");
    etaz->SetTO_ZPUSOB("2");
    // Without code lists the name of the method is the look-up's marker text.
    const std::string withFelling = etaz->GetPlanovanyZasah();
    // The rfind call with position 0 is a test for the beginning of the text. Only the beginning
    // and the last five characters are compared, as the marker text in between is not fixed here.
    EXPECT_EQ(withFelling.rfind("prořezávka,probírka 0 m3,*zz1*", 0), 0u) << withFelling;
    EXPECT_EQ(withFelling.substr(withFelling.size() - 5), " 0 m3");

    // Urgency for the care plan: the cleaning's, the thinning's, the felling's, while none says 1.
    etaz->SetPRO_NAL("4");
    etaz->SetTV_NAL("1");
    etaz->SetTO_NAL("3");
    EXPECT_EQ(etaz->GetNalehavostProPlanPece(), "1");
    etaz->SetTV_NAL("2");
    EXPECT_EQ(etaz->GetNalehavostProPlanPece(), "3") << "the felling's urgency comes last";
    etaz->SetTO_ZPUSOB("0");
    EXPECT_EQ(etaz->GetNalehavostProPlanPece(), "2");
    // A storey of age 0 without species is urgent although nothing is planned on it. One with an
    // age and no plan has no urgency.
    auto bare = MakeElement<TEtaz>();
    EXPECT_EQ(bare->GetNalehavostProPlanPece(), "1") << "age 0 without species";
    bare->SetVEK(5);
    EXPECT_EQ(bare->GetNalehavostProPlanPece(), "");
}

TEST(TEtaz, ChecksOfWhatMustBeFilledIn)
{
    Plan plan;
    TEtaz* etaz = plan.etaz;
    // The default, third mode: a bare storey of 0.05 ha needs MZD only when it has one.
    etaz->SetZAL_DRUH("1");
    etaz->SetETAZ_PS(0.05);
    EXPECT_TRUE(etaz->GetJeHolina());
    EXPECT_FALSE(etaz->GetMusiBytMZD());
    EXPECT_EQ(etaz->GetMZD_xml(), "");
    etaz->SetETAZ_PS(0.1);
    EXPECT_TRUE(etaz->GetMusiBytMZD());
    EXPECT_EQ(etaz->GetMZD_xml(), "0");
    forest::Prepinace().vMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = true;
    EXPECT_EQ(etaz->GetMZD_xml(), "");
    // This test has no fixture to restore the global switches, so it does so itself. Otherwise the
    // switch would stay on for the tests that run later in the same process.
    forest::ObnovPrepinace();
    etaz->SetETAZ_PS(0.05);
    etaz->SetMZDs("10");
    EXPECT_TRUE(etaz->GetMusiBytMZD());
    EXPECT_EQ(etaz->GetMZD_xml(), "10");

    // The first mode counts a bare storey whatever its area; the second also any felling percentage.
    etaz->SetMZDs("");
    plan.header->SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD::Obvykle);
    EXPECT_TRUE(etaz->GetMusiBytMZD());
    // With "-" the storey no longer counts as bare and the need for MZD ends, although the mode is
    // unchanged.
    etaz->SetZAL_DRUH("-");
    EXPECT_FALSE(etaz->GetMusiBytMZD());
    etaz->SetVEK(100);
    etaz->SetOBMYTI(100);
    etaz->SetOBN_DOBA(20);
    // Makes sure that these settings give a percentage at all, since a table without any would
    // make the comparison further down meaningless.
    ASSERT_GT(etaz->GetPROC_HS(), 0);
    etaz->SetVEK(80);
    etaz->SetPOC_OBNOVY(0);
    plan.header->SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD::Zpusob1);
    // The expected answer is taken from the percentage itself, so the check holds whether or not
    // the storey has one at age 80.
    EXPECT_EQ(etaz->GetMusiBytMZD(), etaz->GetPROC_HS() > 0);
    etaz->SetVEK(81);
    plan.header->SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD::Obvykle);
    // Age alone can now require MZD: the mode and the "-" are the same as in the check that gave
    // false at age 0.
    EXPECT_TRUE(etaz->GetMusiBytMZD());

    // The felling records.
    auto young = MakeElement<TEtaz>();
    // Two different rules meet here. At 40 years a felling area, even 0.002 ha, is enough to need
    // the record. At 90 years the same area is not, and the reason code "6" brings the need back.
    young->SetVEK(40);
    EXPECT_FALSE(young->GetMusiBytDTO());
    young->SetTO_P(0.002);
    EXPECT_TRUE(young->GetMusiBytDTO());
    young->SetVEK(90);
    EXPECT_FALSE(young->GetMusiBytDTO());
    young->SetTO_DUVOD("6");
    EXPECT_TRUE(young->GetMusiBytDTO());
}

TEST(TEtaz, KindOfOperation)
{
    auto etaz = MakeElement<TEtaz>();
    EXPECT_EQ(etaz->GetDruhVykonu(), 0);
    // The interventions are added one after another without removing the earlier ones, so each
    // step shows which takes precedence: thinning (11) over cleaning (12), and felling (10) over
    // both. The felling is recognised by the species' volume, as no felling area is set.
    etaz->SetPRO_P(0.01);
    EXPECT_EQ(etaz->GetDruhVykonu(), 12);
    etaz->SetTV_P(0.02);
    EXPECT_EQ(etaz->GetDruhVykonu(), 11);
    PridejProbe(*etaz, "SMP", 100)->SetDR_TO(3);
    EXPECT_EQ(etaz->GetDruhVykonu(), 10);
    EXPECT_EQ(etaz->GetCIL_HSzHS(), 1);
    // The target code is the management set without its last digit: 421 gives 42. Before a set is
    // entered it reads 1.
    etaz->SetHS(421);
    EXPECT_EQ(etaz->GetCIL_HSzHS(), 42);
}

TEST_F(TEtazMessages, SingleAreaSpeciesAreReportedOncePerExtraSpecies)
{
    Plan plan;
    // The first flagged species is normal and gives no message. The second and the third give one
    // each, hence two messages for three species.
    for (const char* zkratka : {"SMP", "BKS", "JDK"})
        PridejProbe(*plan.etaz, zkratka, 30)->SetJedinaProTO_P(true);
    EXPECT_TRUE(plan.etaz->GetExistujeJedinaProTO_P());
    ASSERT_EQ(m_notifier->GetShown().size(), 2u);
    EXPECT_EQ(m_notifier->GetShown()[0].text,
              "Pozor v etáži \"" + plan.etaz->GetCeleOznaceni() + "\" je TO_P zapsána u dvou dřevin");
    // The thinning has a flag of its own, so the felling flags neither count for it nor add
    // messages.
    EXPECT_FALSE(plan.etaz->GetExistujeJedinaProTV_P());
    EXPECT_EQ(m_notifier->GetShown().size(), 2u);
}

TEST_F(TEtazMessages, AddingASpeciesRowTwiceWarns)
{
    Plan plan;
    plan.etaz->SetRId(77);
    plan.etaz->PridejDrevinu();
    TDrevinaMN* dreviny = plan.etaz->GetDrevinaMN();
    ASSERT_EQ(dreviny->ElementsCount(), 1);
    TDrevina* nova = dreviny->GetDrevina();
    ASSERT_NE(nova, nullptr);
    // Three blanks in place of a species code mark the row as not filled in yet. The second call
    // finds the row by this and does not add another. The new row is tied to its storey by the
    // storey's record id, here 77.
    EXPECT_EQ(nova->UlozenaZkratka(), "   ");
    EXPECT_EQ(nova->GetVazba(), 77);
    EXPECT_TRUE(m_notifier->GetShown().empty());

    plan.etaz->PridejDrevinu();
    EXPECT_EQ(dreviny->ElementsCount(), 1);
    EXPECT_EQ(dreviny->GetDrevina(), nova);
    // Has to be an ASSERT, because calling back() on an empty list is undefined.
    ASSERT_FALSE(m_notifier->GetShown().empty());
    EXPECT_EQ(m_notifier->GetShown().back().text,
              "Prázdný dřevinný řádek existuje. Zobrazuji existujicí dřevinný řádek.");
}

TEST(TEtaz, Descriptions)
{
    auto etaz = MakeElement<TEtaz>();
    etaz->SetVEK(80);
    etaz->SetZAKM(9);
    // Without species the fixed parts keep their blanks: one after the stocking, and in the longer
    // text also one in front, where the site class is missing. "xxx" stands in for the code of a
    // main species that does not exist.
    EXPECT_EQ(etaz->GetETAZzkrPopis(), "V80Z9 ");
    EXPECT_EQ(etaz->GetPopisZast(), "");
    EXPECT_EQ(etaz->GetPopisBonVekZakmZast(), " 80 9 ");
    EXPECT_EQ(etaz->GetDrevinaSMaxZast(), "xxx");

    PridejProbe(*etaz, "SMP", 60, 28, 25)->SetBON_A(28);
    PridejProbe(*etaz, "BKS", 40, 24, 22)->SetBON_A(30);
    // Clears the current species so that the description has to fall back on the first one, whose
    // 28 then leads the text. With the second species current it is 30, while the list of shares
    // stays the same.
    etaz->GetDrevinaMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(etaz->GetPopisZast(), "SMP60, BKS40");
    EXPECT_EQ(etaz->GetETAZzkrPopis(), "V80Z9  SMP 60%D28H25 BKS 40%D24H22");
    EXPECT_EQ(etaz->GetPopisBonVekZakmZast(), "28 80 9 SMP60, BKS40") << "without a current species the first";
    etaz->GetDrevinaMN()->SetAktualniPrvek(etaz->DrevinaIndexem(1));
    EXPECT_EQ(etaz->GetPopisBonVekZakmZast(), "30 80 9 SMP60, BKS40");
    EXPECT_EQ(etaz->GetDrevinaSMaxZast(), "SMP");
    EXPECT_EQ(etaz->GetZastoupeniDrevin(), 100);
    EXPECT_EQ(etaz->GetPrumernaVyskaProPlanPece(), 24); // 25 × 0.6 + 22 × 0.4 = 23.8
    EXPECT_EQ(etaz->GetPocetRadkuDrevVcetnePoskozeni(), 2);
    // A species takes one row for each damage but at least one row. Two damages on the first
    // species and none on the second give 2 + 1 = 3 rows, for 2 damages.
    etaz->DrevinaIndexem(0)->GetPoskozeniMN()->SetNovyPrvek("1");
    etaz->DrevinaIndexem(0)->GetPoskozeniMN()->SetNovyPrvek("2");
    EXPECT_EQ(etaz->GetPocetRadkuDrevVcetnePoskozeni(), 3);
    EXPECT_EQ(etaz->GetPocetPoskozeniVEtazi(), 2);
}

TEST(TEtaz, SumsOverTheSpeciesReachTheSubtreeSums)
{
    Plan plan;
    PridejProbe(*plan.etaz, "SMP", 50)->SetDR_ZAS_CEL(10);
    PridejProbe(*plan.etaz, "BKS", 50)->SetDR_ZAS_CEL(20);
    // The same 30 is read in three ways: by the getter, through the published property, and from
    // the stand two levels up, which sums its subtree.
    EXPECT_EQ(plan.etaz->GetEtaz_ZAS_CELK(), 30);
    EXPECT_EQ(plan.etaz->GetPropertyLongIntByName("Etaz_ZAS_CELK"), 30);
    EXPECT_EQ(plan.etaz->GetEtaz_TV(), 0) << "a value no species has";
    EXPECT_EQ(plan.porost->GetZasobaCelkem(), 30);
}

TEST(TEtaz, HaulageCode)
{
    Plan plan;
    TEtaz* etaz = plan.etaz;
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "D");
    etaz->SetODVOZ_TEZ("X");
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "D") << "the stored code is not read";

    plan.porost->GetZvlStMN()->SetNovyPrvek("2");
    auto* status = plan.porost->ZvlStIndexem(0);
    // The status is compared without its blanks, so " 2" counts as 2.
    status->SetZVL_STATUT(" 2");
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "I");
    plan.header->SetVerzeProPark3(true);
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "D") << "status 2 counts only outside the third park edition";
    status->SetZVL_STATUT("10");
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "I");
    // Status 3 gives no "I" of its own. It has to replace the 10 here, or the checks of the
    // category below would pass because of the status.
    status->SetZVL_STATUT("3");

    plan.porost->GetKategorie1MN()->SetNovyPrvek("21a");
    plan.porost->KategorieIndexem(0)->SetKATEGORIE(" 21a");
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "I");
    plan.porost->KategorieIndexem(0)->SetKATEGORIE("31");
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "D");

    // With the switch the management set's code: "D" when the unit has no management sets.
    forest::Prepinace().odvozTezZHS = true;
    EXPECT_EQ(etaz->GetODVOZ_TEZ(), "D");
    forest::ObnovPrepinace();
}

TEST(TEtaz, ColourListAndPublishedOrder)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto etaz = MakeElement<TEtaz>();
    etaz->VytvorVlastnosti();
    ASSERT_NE(etaz->GetVlastnostiMN(), nullptr);
    // A new property with a colour changes this count. The silent notifier shows that building the
    // list reported nothing.
    EXPECT_EQ(etaz->GetVlastnostiMN()->ElementsCount(), 36);
    EXPECT_TRUE(notifier->GetShown().empty());

    EXPECT_TRUE(etaz->HasPropertyByName("ZalesneniDoPece")) << "declared for the afforestation records";
    EXPECT_TRUE(etaz->HasPropertyByName("STROMOVA_VRSTVA"));
    // STROMOVA_VRSTVA is a second name for STR_VRS, so writing one is seen through the other.
    // TBH_P_RUR likewise writes TBH_P, and its text may use a decimal comma.
    etaz->SetPropertyStringByName("STROMOVA_VRSTVA", "2");
    EXPECT_EQ(etaz->GetSTR_VRS(), "2");
    etaz->SetPropertyStringByName("TBH_P_RUR", "1,5");
    EXPECT_DOUBLE_EQ(etaz->GetTBH_P(), 1.5);
}

TEST(TEtaz, IndexInItsStandGroup)
{
    Plan plan;
    plan.skupina->GetEtazMN()->SetNovyPrvek("2");
    TEtaz* second = plan.skupina->GetEtazMN()->GetEtaz();
    EXPECT_EQ(plan.etaz->GetIEtaze(), 0);
    EXPECT_EQ(second->GetIEtaze(), 1);
}

// --- The storey's rows of the forest-management record ---

TRadekLHEvidence* Radek(TRadekLHEvidenceMN& record, std::int32_t odd, const char* dil, const char* por, const char* psk,
                        const char* etaz, std::int32_t vykon)
{
    // The row receives its whole key before it joins the record. The callers add rows in sorted
    // order, and the record owns them afterwards.
    auto* row = NewElement<TRadekLHEvidence>();
    row->SetODD(odd);
    row->SetDIL(dil);
    row->SetPOR(por);
    row->SetPSK(psk);
    row->SetETAZ(etaz);
    row->SetVykon(vykon);
    record.AddElement(row);
    return row;
}

TEST(TEtaz, SelectsItsRowsFromTheHeadersRecord)
{
    Plan plan;
    auto record = MakeElement<TRadekLHEvidenceMN>();
    // Sorted by OddDilPorPskEtMinus, as the header's record is kept.
    Radek(*record, 7, "a", "1", "1a", "", 100);
    Radek(*record, 7, "a", "1", "1a", "1", 101);
    // The current row lies in the middle of the three matching ones, so taking the first or the
    // last match as current would be noticed. The neighbours differ in one key part each: no
    // storey, storey 2, and compartment 12, which sorts after 7 as a number.
    TRadekLHEvidence* current = Radek(*record, 7, "a", "1", "1a", "1", 102);
    Radek(*record, 7, "a", "1", "1a", "1", 103);
    Radek(*record, 7, "a", "1", "1a", "2", 104);
    Radek(*record, 12, "a", "1", "1a", "1", 105);
    record->SetAktualniPrvek(current);
    platform::db::Table activityTable; // only handed on, never opened
    platform::db::Table* activities = &activityTable;
    record->SetTabulkaCinnosti(activities);
    // The test keeps its own pointer to the record, which is why the record can still be examined
    // after the header is gone.
    plan.header->SetRadekLHEvidenceMN(record.get());

    TRadekLHEvidenceMN* rows = plan.etaz->GetRadekLHEvidenceMN();
    ASSERT_EQ(rows->ElementsCount(), 3);
    std::vector<std::int32_t> codes;
    for (int i = 0; i < rows->ElementsCount(); ++i)
        codes.push_back(static_cast<TRadekLHEvidence*>(rows->Get(i))->GetVykon());
    EXPECT_EQ(codes, (std::vector<std::int32_t>{101, 102, 103}));
    EXPECT_EQ(rows->GetAktualniPrvek(), current);
    EXPECT_EQ(rows->GetTabulkaCinnosti(), activities);
    EXPECT_EQ(record->ElementsCount(), 6) << "the rows stay in the record";
    EXPECT_LT(plan.etaz->IndexOf(rows), 0) << "no child of the storey";
    // The set is built on the first call and the same one is returned afterwards, so pointers to
    // it stay valid as long as the storey lives.
    EXPECT_EQ(plan.etaz->GetRadekLHEvidenceMN(), rows) << "filled once";

    // A storey without rows gets an empty set and no current row.
    plan.skupina->GetEtazMN()->SetNovyPrvek("3");
    // The record does have a current row, but it belongs to storey 1, so it must not be carried
    // over into this set.
    TRadekLHEvidenceMN* none = plan.skupina->GetEtazMN()->GetEtaz()->GetRadekLHEvidenceMN();
    EXPECT_EQ(none->ElementsCount(), 0);
    EXPECT_EQ(none->GetAktualniPrvek(), nullptr);

    // Freeing the plan frees the storeys' row sets, not the rows.
    kernel::Ref<TElement> row(current);
    plan.header.reset();
    EXPECT_NE(row.Get(), nullptr);
    EXPECT_EQ(record->ElementsCount(), 6);
}

} // namespace
