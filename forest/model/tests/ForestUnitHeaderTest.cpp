// The upper levels of the plan tree: the common element, the forest-unit header with its exchange forms, the
// compartment's tidy-up, MZD and owner operations, the sub-compartment and the area table.
#include "testsupport/forest/CodeListFixture.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A stand group with the values of the later stand-group class that the upper levels read by name.
class TSkupinaHodnotyProbe : public TPorostniSkupina
{
public:
    // Only declares the element class. The parent and the property table are bound by the matching
    // QUORDA_DEFINE_ELEMENT_CLASS line further down, so the two have to be kept in step.
    QUORDA_ELEMENT_CLASS(TSkupinaHodnotyProbe)

    double GetPlocha() const { return plocha; }
    void SetPlocha(double value) { plocha = value; }
    const std::string& GetSLT() const { return slt; }
    void SetSLT(const std::string& text) { slt = text; }
    const std::string& GetLT() const { return lt; }
    void SetLT(const std::string& text) { lt = text; }
    std::int32_t GetKU_KOD() const { return kuKod; }
    void SetKU_KOD(std::int32_t code) { kuKod = code; }

    // Zero and empty defaults mean a group adds nothing until a test fills it. The fields are
    // public so that tests can write them without going through the setters.
    double plocha = 0;
    std::string slt;
    std::string lt;
    std::int32_t kuKod = 0;
};

/// A storey with its management set and fellings.
class TEtazHodnotyProbe : public TEtaz
{
public:
    QUORDA_ELEMENT_CLASS(TEtazHodnotyProbe)

    std::int32_t GetHS() const { return hs; }
    void SetHS(std::int32_t value) { hs = value; }
    double GetTO() const { return to; }
    void SetTO(double value) { to = value; }
    double GetTV() const { return tv; }
    void SetTV(double value) { tv = value; }

    std::int32_t hs = 0;
    double to = 0;
    double tv = 0;
};

// The strings are the contract: the upper levels find these values by published name, so changing
// one still compiles but cuts the value off from the code that looks it up.
constexpr kernel::PropInfo kSkupinaProbeProperties[] = {
    kernel::Property<&TSkupinaHodnotyProbe::GetPlocha, &TSkupinaHodnotyProbe::SetPlocha>("Plocha"),
    kernel::Property<&TSkupinaHodnotyProbe::GetSLT, &TSkupinaHodnotyProbe::SetSLT>("SLT"),
    kernel::Property<&TSkupinaHodnotyProbe::GetLT, &TSkupinaHodnotyProbe::SetLT>("LT"),
    kernel::Property<&TSkupinaHodnotyProbe::GetKU_KOD, &TSkupinaHodnotyProbe::SetKU_KOD>("KU_KOD"),
};

// The fellings are published as Etaz_TO and Etaz_TV, not under the bare accessor names. Only HS
// keeps the same name in both places.
constexpr kernel::PropInfo kEtazProbeProperties[] = {
    kernel::Property<&TEtazHodnotyProbe::GetHS, &TEtazHodnotyProbe::SetHS>("HS"),
    kernel::Property<&TEtazHodnotyProbe::GetTO, &TEtazHodnotyProbe::SetTO>("Etaz_TO"),
    kernel::Property<&TEtazHodnotyProbe::GetTV, &TEtazHodnotyProbe::SetTV>("Etaz_TV"),
};

} // namespace

// The unnamed namespace is closed before these definitions and reopened after them, so they stand
// at file level while still seeing the probe classes and their tables.
QUORDA_DEFINE_ELEMENT_CLASS(TSkupinaHodnotyProbe, TPorostniSkupina, kSkupinaProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TEtazHodnotyProbe, TEtaz, kEtazProbeProperties);

namespace {

// Builds one branch, compartment to sub-compartment to stand, and returns the stand. It relies on
// SetNovyPrvek making the new element the current one, because GetAktualniPrvek is read straight
// afterwards and cast without a check. Callers keep odd alive while they use the pointer and do
// not release it.
TPorost* NovyPorost(TOddeleni& odd, const std::string& dil, const std::string& por)
{
    odd.GetDilecMN()->SetNovyPrvek(dil);
    auto* dilec = static_cast<TDilec*>(odd.GetDilecMN()->GetAktualniPrvek());
    dilec->SetDIL(dil);
    dilec->GetPorostMN()->SetNovyPrvek(por);
    auto* porost = static_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek());
    porost->SetPOR(por);
    return porost;
}

// Adds a group to the stand's list and fills it afterwards. The raw pointer from NewElement is
// handed to the list, and tests use the returned one only to set more values. The cadastre code
// and lt stay at their defaults unless the caller sets them.
TSkupinaHodnotyProbe* NovaSkupina(TPorost& porost, const std::string& psk, double plocha, const std::string& slt)
{
    auto* skupina = kernel::NewElement<TSkupinaHodnotyProbe>();
    porost.GetPorostniSkupinaMN()->AddElement(skupina);
    skupina->SetPSK(psk);
    skupina->plocha = plocha;
    skupina->slt = slt;
    return skupina;
}

TEST(TLesniPrvek, ConstructionAndSubtreeSums)
{
    auto odd = kernel::MakeElement<TOddeleniMoje>();
    EXPECT_EQ(odd->GetPuvodni_oznaceni(), "-1");
    auto dilec = kernel::MakeElement<TDilecMoje>();
    EXPECT_EQ(dilec->GetRId(), -1);
    EXPECT_EQ(dilec->GetPuvodni_oznaceni(), "+-=+-=");
    EXPECT_TRUE(dilec->GetJeNactenCely());

    TPorost* porost = NovyPorost(*odd, "a", "1");
    TSkupinaHodnotyProbe* skupina = NovaSkupina(*porost, "1", 1, "3K");
    // Each storey carries the same number in both fellings, so each of the two sums is 10.5 + 11.5
    // + 0.5 = 22.5.
    for (double value : {10.5, 11.5, 0.5})
    {
        auto* etaz = kernel::NewElement<TEtazHodnotyProbe>();
        etaz->to = value;
        etaz->tv = value;
        skupina->GetEtazMN()->AddElement(etaz);
    }
    // 22.5 rounds to 22 (even); the two sums are rounded on their own.
    EXPECT_EQ(GetPropStringByName(odd.get(), "TezbyVychovne"), "22");
    // Shows where the rounding happens: 22 + 22 = 44, whereas adding first would give 22.5 + 22.5
    // = 45.
    EXPECT_EQ(odd->GetTezbyCelkem(), 44);
    EXPECT_EQ(GetPropStringByName(odd.get(), "ZasobaCelkem"), "0") << "nothing publishes the stock here";
}

TEST(TLHC, ExchangeFormsAndConversions)
{
    auto header = kernel::MakeElement<TLHCMoje>();
    EXPECT_EQ(header->GetUHUL_KOD(), "0");
    header->SetLHO(" a");
    EXPECT_EQ(header->GetLHO(), "A");
    // The leading blank and the lower case did not matter above, but the whole word is not taken
    // as that letter: "ano" reads back as "N" even though it begins with an a.
    header->SetLHO("ano");
    EXPECT_EQ(header->GetLHO(), "N");
    // Nothing above sets this value, so it is the one a new header starts with.
    EXPECT_EQ(header->GetZpusobVyplneniPovinnehoMZD(), TZpusobVyplneniPovinnehoMZD::Zpusob2);

    SetPropStringByName(header.get(), "LHO_OD", "2020");
    EXPECT_EQ(header->GetLHP_OD(), "2020") << "the LHO_ alias writes the same field";
    // The exchange form accepts surrounding blanks and a decimal comma, and gives back two
    // decimals with a point: 1,257 becomes 1.26.
    SetPropStringByName(header.get(), "MVYCH_DO40_XML", " 1,257 ");
    EXPECT_EQ(GetPropStringByName(header.get(), "MVYCH_DO40_XML"), "1.26");

    // The switches are shared by the whole process, so they are reset before the first reading,
    // which has to see the export switched off.
    forest::ObnovPrepinace();
    header->SetETAT_TO(1000);
    header->SetETAT_TV(300);
    header->SetLHC_IND_TV(30);
    header->SetLHC_IND(50);
    EXPECT_EQ(header->GetETAT_TO_XML(), 1000);
    EXPECT_EQ(header->GetETAT_TV_XML(), 300);
    // With the switch on, the same getters subtract the LHC_IND amounts: TV gives 300 - 30 = 270,
    // and TO gives 1000 - (50 - 30) = 980. The stored fields are not touched in between.
    forest::Prepinace().exportXMLBezi = true;
    EXPECT_EQ(header->GetETAT_TO_XML(), 980);
    EXPECT_EQ(header->GetETAT_TV_XML(), 270);
    // Without this reset the export switch would stay on for tests that run later in the same
    // process. A failed EXPECT does not leave the test, so the line is still reached.
    forest::ObnovPrepinace();
}

TEST(TLHC, UnitCodeTranslation)
{
    codelists_test::CodeListFolder program;
    auto header = kernel::MakeElement<TLHCMoje>();
    header->SetLHC_KOD(123456);
    // Notices already given are remembered outside the header. Forgetting them here lets the first
    // missing-table message appear even if an earlier test has caused it.
    forest::ZapomenOznameniChybejicichDat();
    {
        testsupport::ScopedRecordingNotifier notifier;
        EXPECT_EQ(header->GetLHC_KOD_XML(), 123456) << "nothing to translate without the enterprise export";
        header->SetExportProTrumo(true);
        // Each export asks again (once per compartment's header too); the user hears it once, with the real path.
        for (int export_ = 0; export_ < 3; ++export_)
            EXPECT_EQ(header->GetLHC_KOD_XML(), 123456);
        EXPECT_EQ(notifier->Texts(),
                  std::vector<std::string>{"V tabulce \"" + program.File("LHC_Trumo.DB") +
                                           "\" není uveden LHC_KOD a LHC_KOD_Trumo exportovaného LHC 123456. V XML "
                                           "bude uveden LHC_KOD pro státní správu."});
        // Back from the enterprise's code, the other table is named.
        header->SetExportProTrumo(false);
        header->SetLHC_KOD(777);
        EXPECT_EQ(header->GetLHC_KOD_XML(), 777);
        // Has to be an ASSERT, because the next line indexes the second text and would read past
        // the end if only one had been recorded.
        ASSERT_EQ(notifier->Texts().size(), 2u);
        EXPECT_NE(notifier->Texts()[1].find(program.File("LHC_SSL_Trumo.DB")), std::string::npos);
        // Puts the flag and the code back, so that the lookup after the tables are written starts
        // from 123456 in the enterprise direction.
        header->SetExportProTrumo(true);
        header->SetLHC_KOD(123456);
    }
    forest::ZapomenOznameniChybejicichDat();
    // The two tables are mirror images, each keyed by the code it translates from. This one turns
    // 123456 into 777 when the enterprise export is on; the next turns 777 back into 123456 when
    // it is off.
    codelists_test::WriteTable(program.File("LHC_Trumo.DB"), codelists_test::TextFields({"LHC_KOD", "LHC_KOD_Trumo"}),
                               {"LHC_KOD"}, {{"123456", "777"}});
    codelists_test::WriteTable(program.File("LHC_SSL_Trumo.DB"),
                               codelists_test::TextFields({"LHC_KOD_Trumo", "LHC_KOD"}), {"LHC_KOD_Trumo"},
                               {{"777", "123456"}});
    EXPECT_EQ(header->GetLHC_KOD_XML(), 777);
    header->SetExportProTrumo(false);
    header->SetLHC_KOD(777);
    EXPECT_EQ(header->GetLHC_KOD_XML(), 123456);
    // Writing the exchange form stores the number as given; 5 stands in neither table.
    header->SetLHC_KOD_XML(5);
    EXPECT_EQ(header->GetLHC_KOD(), 5);
}

TEST(TOddeleni, FirstElementsOnAnEmptyCompartment)
{
    auto odd = kernel::MakeElement<TOddeleniMoje>();
    odd->NastavPrvniPrvky();
    // The missing levels are created as well as selected: one sub-compartment and one stand, both
    // designated "-". The ASSERTs stop the test before a null pointer or an empty list is used.
    ASSERT_EQ(odd->GetDilecMN()->ElementsCount(), 1);
    TDilec* dilec = odd->GetDilec();
    ASSERT_NE(dilec, nullptr);
    EXPECT_EQ(dilec->GetDIL(), "-");
    ASSERT_EQ(dilec->GetPorostMN()->ElementsCount(), 1);
    ASSERT_NE(dilec->GetPorost(), nullptr);
    EXPECT_EQ(dilec->GetPorost()->GetPOR(), "-");
}

TEST(TOddeleni, SelectedSpecialStatusesLeave)
{
    auto odd = kernel::MakeElement<TOddeleniMoje>();
    TPorost* porost = NovyPorost(*odd, "a", "1");
    // Codes are compared whole, not by their beginning: 1 leaves while 14 stays. The others that
    // leave are 13, 28, 45 and 56. Text that is not a number stays, and the survivors keep their
    // order.
    for (const char* code : {"1", "14", "13", "27", "28", "32", "45", "abc", "56"})
    {
        auto* status = kernel::NewElement<TZvlSt>();
        status->SetZVL_STATUT(code);
        porost->GetZvlStMN()->AddElement(status);
    }
    odd->OdeberVybraneZvlSt();
    std::vector<std::string> kept;
    for (int i = 0; i < porost->GetZvlStMN()->ElementsCount(); ++i)
        kept.push_back(static_cast<TZvlSt*>(porost->GetZvlStMN()->Get(i))->GetZVL_STATUT());
    EXPECT_EQ(kept, (std::vector<std::string>{"14", "27", "32", "abc"}));
    EXPECT_FALSE(porost->GetMaSmazany()) << "not moved to the deleted statuses";
}

TEST(TOddeleni, OrganisationIdentifier)
{
    // A whole forest unit is needed here, not a lone compartment, because the identifier also
    // depends on the header's PUVOD_DAT.
    auto unit = kernel::MakeElement<TLesniCelek>();
    TLHC* header = unit->GetLHC();
    TOddeleni* odd = header->AktualniOddeleniVzdy();
    EXPECT_EQ(odd->Id_z_Orgur(), 0) << "no stand";
    TPorost* porost = header->AktualniPorostVzdy();
    for (int level : {1, 2, 3})
    {
        auto* record = kernel::NewElement<TOrg_Uroven>();
        record->SetORG_UROVEN(level);
        porost->GetOrg_UrovenMN()->AddElement(record);
    }
    // The levels are packed with three decimal digits for each lower one: 1 * 1000000 + 2 * 1000 +
    // 3 = 1002003.
    EXPECT_EQ(odd->Id_z_Orgur(), 1002003);
    // With this origin text the same three records give just 1, so the result changes without any
    // change in the stand.
    header->SetPUVOD_DAT("LHP 160");
    EXPECT_EQ(odd->Id_z_Orgur(), 1);
    EXPECT_EQ(GetPropStringByName(odd, "ODD_ID"), std::to_string(odd->GetRId()));
}

TEST(TOddeleni, MzdPairsStaySortedAndSingle)
{
    auto unit = kernel::MakeElement<TLesniCelek>();
    // The result is dropped, so the call is made for its effect, ahead of DoplnMZDHospSoub; the
    // pair list is read from the same object afterwards.
    unit->GetCiselMevra();
    TOddeleni* odd = unit->GetLHC()->AktualniOddeleniVzdy();
    TPorost* porost = unit->GetLHC()->AktualniPorostVzdy();
    struct Storey
    {
        const char* lt;
        int hs;
    };
    // The order is deliberately unsorted, and the pair 3A with 21 comes twice, so six storeys must
    // end as five pairs.
    for (const Storey& s : std::vector<Storey>{{"3A", 21}, {"1B", 21}, {"3A", 13}, {"3A", 21}, {"9Z", 99}, {"0A", 1}})
    {
        TSkupinaHodnotyProbe* skupina = NovaSkupina(*porost, std::to_string(s.hs) + s.lt, 1, "");
        skupina->lt = s.lt;
        auto* etaz = kernel::NewElement<TEtazHodnotyProbe>();
        etaz->hs = s.hs;
        skupina->GetEtazMN()->AddElement(etaz);
    }
    odd->DoplnMZDHospSoub();
    TMZDHospSoubMN* pairs = unit->GetCiselMevra()->GetMZDHospSoub();
    std::vector<std::string> keys;
    for (int i = 0; i < pairs->ElementsCount(); ++i)
        keys.push_back(static_cast<TMZDHospSoub*>(pairs->Get(i))->GetCISLOHS_LTSLT());
    // A key is the management set padded with zeros to five digits, then the site type padded with
    // a blank to three characters: 13 and 3A give "000133A ". The zero padding makes text order
    // agree with number order, so 1 comes before 13 and 13 before 21.
    EXPECT_EQ(keys, (std::vector<std::string>{"000010A ", "000133A ", "000211B ", "000213A ", "000999Z "}));
}

TEST(TOddeleni, PrevailingSiteTypeAndZone)
{
    auto odd = kernel::MakeElement<TOddeleniMoje>();
    TPorost* porost = NovyPorost(*odd, "a", "1");
    NovaSkupina(*porost, "1", 2.0, "3K");
    NovaSkupina(*porost, "2", 1.5, "4B");
    NovaSkupina(*porost, "3", 0.5, "3K");
    // Areas are added up per type before they are compared: 3K has 2.0 + 0.5 = 2.5 against 1.5 for
    // 4B. The zone is the leading digit of the type, here 3.
    EXPECT_EQ(porost->PrevazujiciSLT(), "3K");
    EXPECT_EQ(odd->PrevazujiciLVS(), 3);

    auto tie = kernel::MakeElement<TOddeleniMoje>();
    TPorost* other = NovyPorost(*tie, "b", "2");
    NovaSkupina(*other, "1", 1.0, "3K");
    NovaSkupina(*other, "2", 1.0, "4B");
    // At 5.0 this group outweighs the other two together, which is what makes the zone and the
    // type disagree below.
    NovaSkupina(*other, "3", 5.0, "");
    EXPECT_EQ(other->PrevazujiciLVS(), 3) << "the first wins a tie; groups without SLT have no zone";
    EXPECT_EQ(other->PrevazujiciSLT(), "") << "an empty SLT collects its own area";
}

TEST(TDilec, PropertyColoursNameTheDesignationAlone)
{
    auto dilec = kernel::MakeElement<TDilecMoje>();
    dilec->VytvorVlastnosti();
    EXPECT_EQ(dilec->BarvaVlastnosti("DIL"), dilec->BarvaVlastnosti("dil"));
    ASSERT_NE(dilec->GetVlastnostiMN(), nullptr);
    // Counted after both colour queries, so asking for a colour, in either letter case, leaves the
    // single entry alone.
    EXPECT_EQ(dilec->GetVlastnostiMN()->ElementsCount(), 1);
}

TEST(TDilec, MergingGroupsMovesTheStoreys)
{
    auto odd = kernel::MakeElement<TOddeleniMoje>();
    TPorost* porost = NovyPorost(*odd, "a", "1");
    TSkupinaHodnotyProbe* target = NovaSkupina(*porost, "1", 1, "");
    TSkupinaHodnotyProbe* source = NovaSkupina(*porost, "2", 1, "");
    // One storey in each group, so a complete move shows as 1 + 1 = 2 in the target.
    for (TSkupinaHodnotyProbe* skupina : {target, source})
        skupina->GetEtazMN()->AddElement(kernel::NewElement<TEtazHodnotyProbe>());
    TDilec* dilec = odd->GetDilec();
    dilec->SlucSkupinyDleTextu("1", false);
    EXPECT_EQ(porost->GetPorostniSkupinaMN()->ElementsCount(), 2) << "a text without / merges nothing";
    // The group named before the slash survives and takes over the storeys; the one after it
    // leaves the list. From here on only target is read, not source.
    dilec->SlucSkupinyDleTextu("1/2", false);
    ASSERT_EQ(porost->GetPorostniSkupinaMN()->ElementsCount(), 1);
    EXPECT_EQ(target->GetEtazMN()->ElementsCount(), 2);
    EXPECT_EQ(target->GetName(), "SKUP " + target->GetPSK());
}

TEST(TFPole, AreasPerCadastreAndTheClassifierLimit)
{
    auto odd = kernel::MakeElement<TOddeleniMoje>();
    TPorost* porost = NovyPorost(*odd, "a", "1");
    // The group number is the current count plus one, giving 1, 2 and 3. The first cadastre comes
    // back in the third group, so its areas have to be joined.
    for (auto [ku, plocha] : std::vector<std::pair<int, double>>{{600001, 1.5}, {600002, 2.25}, {600001, 0.25}})
        NovaSkupina(*porost, std::to_string(porost->GetPorostniSkupinaMN()->ElementsCount() + 1), plocha, "")->kuKod =
            ku;
    // No area is set on this element, so the total stays at 1.5 + 2.25 + 0.25 = 4.0.
    auto* bezlesi = kernel::NewElement<TBezlesi>();
    porost->GetBezlesiMN()->AddElement(bezlesi);
    EXPECT_DOUBLE_EQ(porost->GetPlochaPUPFL(), 4.0);
    EXPECT_DOUBLE_EQ(odd->GetPlochaPUPFL(), 4.0) << "the compartment sums its sub-compartments";

    // Fills the table, so it has to run before the count and the rows are read. Rows are numbered
    // from 1, and 600001 collects 1.5 + 0.25 = 1.75.
    porost->SpoctiPlochyKatastru();
    ASSERT_EQ(porost->GetPocetKatastru(), 2);
    TFPole* table = porost->GetPole();
    EXPECT_EQ(table->Radek(1)->GetKlasifikator(), "600001");
    EXPECT_DOUBLE_EQ(table->Radek(1)->GetProPlocha(), 1.75);
    EXPECT_DOUBLE_EQ(table->Radek(2)->GetProPlocha(), 2.25);
    // The table ends at row 40, which is used below although only two rows were filled. A number
    // past the end gives null, so callers have to check.
    EXPECT_EQ(table->Radek(41), nullptr);

    // Must be in place before the classifier is set, since the cut from 31 to 30 characters is
    // announced at that moment.
    testsupport::ScopedRecordingNotifier notifier;
    table->Radek(40)->SetKlasifikator(std::string(31, 'x'));
    EXPECT_EQ(table->Radek(40)->GetKlasifikator(), std::string(30, 'x'));
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Pozor uřezávám Klasifikátor"});
}

} // namespace
