// The area elements of a stand and the stand itself: areas, office and territory, site and protection codes, the
// stand's owner, statuses, levels and texts, the stand group's notes and storey sums, and the non-forest land.
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/forest/CodeListFixture.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using codelists_test::Rows;

namespace {

/// A forest unit with one stand (compartment 7, sub-compartment b, stand 1) and a program folder of its own, so
/// code lists written by a test are the unit's code lists.
struct Unit
{
    // Members are destroyed in reverse order: the tables in `assigned` first, then the unit, then
    // the folder that holds their files.
    codelists_test::CodeListFolder program;
    kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
    // Read from `unit`, so it has to stay declared after it; the pointer is borrowed.
    TLHC* header = unit->GetLHC();
    TPorost* porost = nullptr;
    // Keeps the opened tables alive, because SetTable is handed a plain pointer.
    std::vector<std::unique_ptr<platform::db::Table>> assigned;

    // Builds the chain from the top down: each set gets a new element, which is then fetched as
    // the current one and given its designation before the next level is opened.
    Unit()
    {
        header->GetOddeleniMN()->SetNovyPrvek("7");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("b");
        odd->GetDilec()->SetDIL("b");
        odd->GetDilec()->GetPorostMN()->SetNovyPrvek("1");
        porost = odd->GetDilec()->GetPorost();
        porost->SetPOR("1");
    }
    // Runs also when an ASSERT leaves the test early, so a changed switch does not reach the next
    // test.
    ~Unit() { forest::ObnovPrepinace(); }

    // Adds a group to the stand and gives it the designation and the area. The pointer returned is
    // borrowed from the set, so callers must not delete it.
    TPorostniSkupina* Skupina(const std::string& psk, double area)
    {
        TPorostniSkupinaMN* set = porost->GetPorostniSkupinaMN();
        set->SetNovyPrvek(psk);
        TPorostniSkupina* group = set->GetPorostniSkupina();
        group->SetPSK(psk);
        group->SetPlocha(area);
        return group;
    }
    // Adds a numbered element to any of the stand's sets and writes the number through the named
    // property as well. MN is deduced from the set, while T is named by the caller and must be the
    // class the set creates, since the cast result is used directly.
    template <class T, class MN> T* Prvek(MN* set, const char* property, int number)
    {
        set->SetNovyPrvek(std::to_string(number));
        auto* element = dynamic_cast<T*>(set->GetAktualniPrvek());
        SetPropStringByName(element, property, std::to_string(number));
        return element;
    }
    /// A table the data source would assign: written to the program folder, opened and given to the code lists.
    void Prirad(const char* property, const std::string& file, const std::vector<std::string>& fields, const Rows& rows)
    {
        // The first field doubles as the table's key, so `fields` must not be empty, and each
        // column is created as text.
        codelists_test::WriteTable(program.Other(file), codelists_test::TextFields(fields), {fields.front()}, rows);
        assigned.push_back(codelists_test::OpenTable(program.Other(file)));
        unit->GetCiselnik()->SetTable(property, assigned.back().get());
    }
};

// Reads through the published name, so a test checks the property's text form and not just the
// getter behind it.
std::string Cti(TElement* element, const char* property)
{
    return GetPropStringByName(element, property);
}

// A failed ASSERT_TRUE leaves just this helper, and the calling test goes on. Success means that
// the property was found and written to, not that the value was taken: tests below pass refused
// values through here and check the refusal separately.
void Zapis(TElement* element, const char* property, const std::string& value)
{
    ASSERT_TRUE(SetPropStringByName(element, property, value)) << property;
}

} // namespace

// --- Area element ---

TEST(TLesniPlosnyPrvek, AreasRoundHalvesAwayAndExchangeFormsToEven)
{
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // 2.125 is exact in binary and so a true half: rounding away from zero gives 2.13, rounding to
    // the even neighbour gives 2.12.
    group->SetVymera(2.125);
    group->SetPlocha(1.2);
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 1.2);
    EXPECT_EQ(Cti(group.get(), "PSK_V_XML"), "2.1200");
    // From here the area is read from the 2.125 set by SetVymera, and the 1.2 set by SetPlocha is
    // passed over.
    group->SetPouzivatPlochuJakoVymeru(true);
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 2.13) << "the area read rounds a half away from zero";
    EXPECT_EQ(Cti(group.get(), "PSK_P_XML"), "2.12") << "the exchange form rounds a half to the even neighbour";
    group->SetPouzivatPlochuJakoVymeru(false);

    // A decimal comma and a trailing blank are accepted. The stored area is checked, since
    // GetPlocha can answer with another value, as above.
    Zapis(group.get(), "PSK_P_XML", "1,5 ");
    EXPECT_DOUBLE_EQ(group->GetUlozenaPlocha(), 1.5);
    // Another exact half: 0.125 goes to the even 0.12 and is written with four decimals.
    Zapis(group.get(), "PSK_P0_XML", " 0.125");
    EXPECT_EQ(Cti(group.get(), "PSK_P0_XML"), "0.1200");
}

TEST(TLesniPlosnyPrvek, OfficeCodesKeepTheirKindApart)
{
    auto element = kernel::MakeElement<TBezlesi>();
    struct Case
    {
        const char* mode;
        std::int32_t stored;
        std::int32_t expected; // the stored code after writing LES_URAD 45
    };
    // A stored code of 200000 and more carries a mark that sets its kind apart. With dleDat the
    // old code decides: 200123 keeps the mark and becomes 200045, while 17 becomes 45. KU6MIST
    // sets the mark whatever was stored and KU9MIST leaves it out. An unknown mode ignores the
    // write. Blanks and letter case in the mode do not matter.
    for (const Case& c : {Case{"dleDat", 200123, 200045}, Case{"dleDat", 17, 45}, Case{" ku6mist ", 17, 200045},
                          Case{"KU9MIST", 200123, 45}, Case{"jinak", 17, 17}})
    {
        forest::Prepinace().katastr6mist9Mist = c.mode;
        element->SetLLES_URAD(c.stored);
        element->SetLES_URAD(45);
        EXPECT_EQ(element->GetLLES_URAD(), c.expected) << c.mode << " " << c.stored;
    }
    // This test has no Unit whose destructor would put the switches back, so it does so itself.
    forest::ObnovPrepinace();
    // Reading through LES_URAD takes the mark off: 200123 is read as 123.
    element->SetLLES_URAD(200123);
    EXPECT_EQ(element->GetLES_URAD(), 123);
    element->SetLES_URAD(200500);
    EXPECT_EQ(element->GetLLES_URAD(), 200500) << "a code with the mark is stored as given";
    // ORP accepts the code with or without the mark: both 500 and 200500 are stored as 200500 and
    // read back as 500.
    for (std::int32_t written : {500, 200500})
    {
        element->SetORP(written);
        EXPECT_EQ(element->GetLLES_URAD(), 200500);
        EXPECT_EQ(element->GetORP(), 500);
    }
    // The first four digits of the written number become the office code, and the mark of the
    // 200500 stored before is not carried over.
    Zapis(element.get(), "LES_URAD_Z_KU_KOD", "123456789");
    EXPECT_EQ(element->GetLLES_URAD(), 1234);
}

TEST(TLesniPlosnyPrvek, OfficeNamesRegionAndTerritoryFromTheCodeLists)
{
    Unit u;
    // ORP.DB is keyed by the marked code, so ORP 500 has to be looked up as 200500.
    codelists_test::WriteTable(u.program.File("ORP.DB"), codelists_test::TextFields({"KOD", "POPIS", "KN"}), {"KOD"},
                               {{"200500", "5-Brno", "CZ061"}, {"200600", "Praha", "CZ011"}});
    u.program.WriteCodeList("CIS_LDU.DB", {{"17", "LHC - Křtiny"}});
    u.program.WriteCodeList("KU6.DB", {{"612345", "Bílovice"}});
    // The second row has a word where the office number belongs; it serves the refusal checked at
    // the end of the test.
    u.Prirad("tb_Katastry", "KATASTRY.DB", {"Kod", "POPIS", "ORP"},
             {{"61234500", "Dlouhá", "500"}, {"61234501", "Krátká", "Brno"}});
    TPorostniSkupina* group = u.Skupina("1", 1);

    group->SetORP(500);
    EXPECT_EQ(group->GetLES_URAD_Nazev(), "5-Brno");
    // The name is cut after the hyphen: "5-Brno" gives "Brno". In "LHC - Křtiny" the blank behind
    // the hyphen stays, as checked below.
    EXPECT_EQ(group->GetLES_URAD_NazevBezCisla(), "Brno");
    // The KN value of the list is not returned as it stands: CZ061 comes out as CZ063, and CZ011
    // as CZ010 below.
    EXPECT_EQ(group->GetKRAJ(), "CZ063");
    group->SetORP(600);
    EXPECT_EQ(group->GetKRAJ(), "CZ010");
    group->SetLLES_URAD(17);
    EXPECT_EQ(group->GetLES_URAD_Nazev(), "LHC - Křtiny");
    EXPECT_EQ(group->GetLES_URAD_NazevBezCisla(), " Křtiny");
    EXPECT_EQ(group->GetKRAJ(), "*++") << "a forest-office code has no region";

    // The six-digit code is found in KU6.DB, and the eight-digit one below in the assigned
    // tb_Katastry.
    group->SetKU_KOD(612345);
    EXPECT_EQ(Cti(group, "KU_NAZ"), "Bílovice");
    group->SetKU_KOD(61234500);
    EXPECT_EQ(group->GetNazevKatastru(), "Dlouhá");
    group->SetKU_KOD(61234599);
    EXPECT_NE(group->GetNazevKatastru().find('*'), std::string::npos) << "a missing territory shows the marker";

    // With this switch the office found through the territory is stored with the mark: the ORP
    // column's 500 becomes 200500.
    forest::Prepinace().katastr6mist9Mist = "KU6MIST";
    Zapis(group, "NactiORPzKU", "61234500");
    EXPECT_EQ(group->GetLLES_URAD(), 200500);
    // The territory is not in the table, so its look-up yields a marker text instead of an office
    // number.
    Zapis(group, "NactiORPzKU", "61234599");
    EXPECT_EQ(group->GetLES_URAD(), 0) << "the marker's digits must not become an office code";
    // A word in the column was office 0 without a word: the office stays and the value is refused.
    Zapis(group, "NactiORPzKU", "61234500");
    {
        // The block limits the collecting to this one write, which must add exactly one refusal.
        kernel::PropertyRefusals refusals;
        Zapis(group, "NactiORPzKU", "61234501");
        EXPECT_EQ(refusals.Count(), 1);
    }
    EXPECT_EQ(group->GetLLES_URAD(), 200500);
    // Called directly, the setter raises to its caller; no property write stands between them to
    // turn the exception into a counted refusal.
    EXPECT_THROW(group->SetNactiORPzKU(61234501), platform::Exception);
}

TEST(TLesniPlosnyPrvek, TerritoryIsRegisteredInTheUnitsCodeSet)
{
    Unit u;
    TPorostniSkupina* group = u.Skupina("1", 1);
    TKodPopisMN* katastry = u.unit->GetCiselMevra()->GetKatastry();
    // An unset code is written as empty text and not as 0.
    EXPECT_EQ(group->GetKU_KOD_xml(), "");
    Zapis(group, "KU_KOD_xml", "61234500");
    // Another group writes the same code through the other property name. Both names register in
    // the same set, which must recognise the code it already holds.
    Zapis(u.Skupina("2", 1), "KATUZE_KOD", "61234500");
    ASSERT_EQ(katastry->ElementsCount(), 1) << "a territory is registered once";
    EXPECT_EQ(GetPropStringByName(katastry->Get(0), "Kod"), "61234500");
    EXPECT_EQ(group->GetKU_KOD(), 61234500);
    // The registered entry gets a name here; the read that follows must find it without any code
    // list having been written.
    SetPropStringByName(katastry->Get(0), "Popis", "Z kódů");
    EXPECT_EQ(group->GetNazevKatastru(), "Z kódů") << "the unit's code set goes before the code lists";

    // Without a unit there is nothing to search, so the name is empty and no missing-value marker
    // appears.
    auto alone = kernel::MakeElement<TBezlesi>();
    alone->SetKU_KOD(612345);
    EXPECT_EQ(alone->GetNazevKatastru(), "") << "an element outside a unit has no names";
}

TEST(TLesniPlosnyPrvek, SiteCodes)
{
    Unit u;
    TPorostniSkupina* group = u.Skupina("1", 1);
    // One site type feeds three readings: 3k2 is stored in capitals as 3K2, its first two
    // characters give the SLT 3K, and the letter gives K.
    group->SetLT("3k2");
    EXPECT_EQ(group->GetLT(), "3K2");
    EXPECT_EQ(group->GetSLT(), "3K");
    EXPECT_EQ(group->GetSTAN_RADA(), "K");
    // An SLT of its own wins over the one derived from the LT, which is still 3K2 here.
    group->SetSLT("5S");
    EXPECT_EQ(group->GetSLT(), "5S");
    // Asterisks are exported as 0 and blanks as empty text, so a reader can tell the two apart; a
    // real code passes unchanged.
    for (const auto& [plt, xml] :
         std::vector<std::pair<std::string, std::string>>{{"***", "0"}, {"  ", ""}, {"4", "4"}})
    {
        group->SetPLT(plt);
        EXPECT_EQ(group->GetPLT_XML(), xml) << plt;
    }

    TPorostniSkupina* other = u.Skupina("2", 2.0);
    TPorostniSkupina* third = u.Skupina("3", 1.5);
    // Both are cleared, because an empty SLT alone would still be derived from the LT and give
    // this group a zone.
    group->SetSLT("");
    group->SetLT("");
    group->SetPlocha(0.5);
    other->SetSLT("4B");
    third->SetSLT("5S");
    // The zone is the leading digit of the SLT. 4B covers 2.0 ha and 5S 1.5 ha, so zone 4 prevails
    // for the group that has none.
    EXPECT_EQ(group->GetLVS_XML(), 4) << "the zone covering the most area of the stand";
    // A zone set on the group itself goes before the stand's prevailing one.
    group->SetLVS(7);
    EXPECT_EQ(group->GetLVS_XML(), 7);
}

TEST(TLesniPlosnyPrvek, ProtectionSummaryRoundTrips)
{
    auto element = kernel::MakeElement<TBezlesi>();
    // The summary is a list of "mark:code; " items, and writing it spreads the codes over the
    // separate properties.
    Zapis(element.get(), "OCHR_PRIR", "PO:5; NPR:12/13; ");
    EXPECT_EQ(element->GetCHKO_KOD(), 0);
    EXPECT_EQ(element->GetPO_KOD(), 5);
    EXPECT_EQ(element->GetPR_KOD(), 0) << "PR: is not found inside NPR:";
    EXPECT_EQ(element->GetNPR_KODLom(), "12/13");
    EXPECT_EQ(element->GetOCHR_PRIR(), "PO:5; NPR:12/13; ");

    // Changing the single codes rebuilds the summary: EVL is placed before PO, and the emptied NPR
    // drops out.
    element->SetEVL_KODLom("1234/5678");
    element->SetPO_KOD(12);
    element->SetNPR_KODLom("");
    EXPECT_EQ(element->GetOCHR_PRIR(), "EVL:1234/5678; PO:12; ");
    // A write replaces the whole set, so PO:12 is gone, and the items come back in the element's
    // fixed order, not in the order written.
    Zapis(element.get(), "OCHR_PRIR", "SCHU:3; NP-Z:2; NP:1; EVL:7; ");
    EXPECT_EQ(element->GetOCHR_PRIR(), "EVL:7; NP:1; NP-Z:2; SCHU:3; ") << "items in any order";
    // NP and NP-Z do not appear among the abbreviations, and each abbreviation is followed by a
    // blank.
    EXPECT_EQ(element->GetOCHR_PRIR_zkratky(), "EVL SCHU ");
    // MNG_REZIM has no item in the summary, so emptying the summary must leave it alone.
    element->SetMNG_REZIM("A");
    Zapis(element.get(), "OCHR_PRIR", "");
    EXPECT_EQ(element->GetOCHR_PRIR(), "");
    EXPECT_EQ(element->GetMNG_REZIM(), "A");

    EXPECT_EQ(element->GetEVL_KOD_XML(), "0");
    // A 0 stands for no code: writing back what was just read must not add an entry to the set.
    element->SetEVL_KOD_XML("0");
    EXPECT_EQ(element->GetEVL_KODmn()->ElementsCount(), 0);
    // The $ is the stored separator and blanks around it are dropped, so the slash form reads 3/4.
    element->SetNPP_KOD("3 $ 4");
    EXPECT_EQ(element->GetNPP_KODLom(), "3/4");
    // A second kind of code is added, so that the clearing call is checked on more than the NPP
    // codes.
    element->SetPP_KOD(9);
    element->VymazOchrPrir();
    EXPECT_EQ(element->GetOCHR_PRIR(), "");
}

TEST(TLesniPlosnyPrvek, PrintableLinesNamesAndTheCheck)
{
    Unit u;
    u.program.WriteCodeList("C_OCHR_EVL.DB", {{"1", "Údolí"}});
    u.program.WriteCodeList("C_OCHR_CHKO.DB", {{"3", "Moravský kras"}});
    // Code 0 has a name in this list, so the empty PO_Nazev_HEL below comes from the code being 0
    // and not from a missing row.
    u.program.WriteCodeList("C_OCHR_PO.DB", {{"0", "žádná"}});
    TPorostniSkupina* group = u.Skupina("1", 1);
    group->SetEVL_KOD("1");
    group->SetCHKO_KOD(3);
    group->SetCHKO_Z_KOD(2);
    // One line each for EVL and CHKO, and a third for the zone, although the names below print the
    // zone within the CHKO line.
    EXPECT_EQ(group->GetOCHR_PRIR_pocet_RadkuProTisk(), 3) << "the zone counts as a line of its own";
    // Each printed line ends with @$&, the last one included.
    EXPECT_EQ(group->GetOCHR_PRIR_Nazvy(),
              "Evropsky významná lokalita: Údolí@$&Chráněná krajinná oblast: Moravský kras  2.zóna @$&");
    EXPECT_EQ(Cti(group, "CHKO_Nazev_HEL"), "Moravský kras");
    EXPECT_EQ(Cti(group, "CHKO_Z_KOD_HEL"), "2");
    EXPECT_EQ(Cti(group, "PO_Nazev_HEL"), "") << "no bird area";
    EXPECT_EQ(Cti(group, "EVL_NazevMN_HEL"), "Údolí");
    EXPECT_EQ(group->NazevEVL(0), "Údolí");

    // 99 is not in the PO list and no list of zones was written, so the report names these two.
    // CHKO 3 and EVL 1 have rows and must not appear in it.
    group->SetPO_KOD(99);
    const std::string report = group->GetChybaVOchrPrir();
    EXPECT_NE(report.find("  PO=99 ,kod není v poradku."), std::string::npos) << report;
    EXPECT_NE(report.find("  CHKO_Z=2 ,kod není v poradku."), std::string::npos) << "the zone list is missing";
    EXPECT_EQ(report.find("CHKO=3"), std::string::npos);
    EXPECT_EQ(report.find("EVL="), std::string::npos);
    EXPECT_EQ(report.find("SCHU"), std::string::npos) << "no special-purpose area, no name to check";

    group->SetSCHU_KOD(4);
    // A code without a matching entry shows an asterisk, where code 0 had nothing to report above.
    EXPECT_EQ(group->GetSCHU_Nazev(), "*") << "the unit has no special-purpose areas";
    auto* area = kernel::NewElement<TCisSCHU>();
    area->SetSCHU_KOD(4);
    area->SetSCHU_NAZEV("Smluvní");
    // Added after the first read, so the changed answer also shows that the name is looked up
    // again on each call.
    u.unit->GetCiselMevra()->GetCisSCHU()->AddElement(area);
    EXPECT_EQ(group->GetSCHU_Nazev(), "Smluvní");
}

TEST(TLesniPlosnyPrvek, ProtectionEntriesFollowTheGroupsOwn)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // The list does not exist before VytvorVlastnosti, so filling it has to end in a message.
    group->DoplnVlastnostiOchrany();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Pozor, vlastnosti nejdou doplnit, protože jsou nil"});
    group->VytvorVlastnosti();
    TVlastnostiMN* list = group->GetVlastnostiMN();
    ASSERT_NE(list, nullptr);
    // The group's own 28 entries take indexes 0 to 27 and the 12 protection entries follow at 28
    // to 39. The ASSERT stops the test before a shorter list is indexed.
    ASSERT_EQ(list->ElementsCount(), 28 + 12);
    EXPECT_EQ(list->Get(27)->GetName(), "VLAS LVS");
    EXPECT_EQ(list->Get(28)->GetName(), "VLAS EVL_KOD");
    EXPECT_EQ(list->Get(39)->GetName(), "VLAS MNG_REZIM");
}

// --- Stand ---

TEST(TPorost, AreasSumTheGroupsOnly)
{
    Unit u;
    u.Skupina("1", 1.25)->SetVymera(1.3);
    u.Skupina("2", 2.5)->SetVymera(2.0);
    // Its 0.3 ha must be missing from the sum: POR_P is 1.25 + 2.5 = 3.75, and POR_V is 1.3 + 2.0
    // = 3.3.
    u.Prvek<TBezlesi>(u.porost->GetBezlesiMN(), "BZL", 1)->SetPlocha(0.3);
    EXPECT_DOUBLE_EQ(u.porost->GetPOR_P(), 3.75);
    EXPECT_DOUBLE_EQ(u.porost->GetPOR_V(), 3.3);
    u.Prvek<TOstatni>(u.porost->GetOstatniMN(), "OST", 1);
    u.Prvek<TOstatni>(u.porost->GetOstatniMN(), "OST", 2);
    // Two groups, one non-forest piece and two other areas make 5. The next line takes the larger
    // of the last two counts, which is 2.
    EXPECT_EQ(u.porost->GetPocetSkupinBezlaJPaOst(), 5);
    EXPECT_EQ(u.porost->GetNejvyssiPocetzBzlJPOst(), 2);
}

TEST(TPorost, PlochaPUPFLAndCadastresOfTheUnitsAreas)
{
    Unit u;
    u.Skupina("1", 1.5)->SetKU_KOD(11);
    u.Skupina("2", 2.25)->SetKU_KOD(12);
    // The same territory as the first group, so three groups give two territories.
    u.Skupina("3", 1.0)->SetKU_KOD(11);
    u.Prvek<TBezlesi>(u.porost->GetBezlesiMN(), "BZL", 1)->SetPlocha(0.25);
    u.Prvek<TOstatni>(u.porost->GetOstatniMN(), "OST", 1)->SetPlocha(1.0);
    // 1.5 + 2.25 + 1.0 from the groups and 0.25 from the non-forest land; the 1.0 ha of TOstatni
    // is left out.
    EXPECT_DOUBLE_EQ(u.porost->GetPlochaPUPFL(), 5.0) << "groups and non-forest land; other areas do not count";
    EXPECT_EQ(u.porost->GetPocetKatastruZeSkupin(), 2);
    // Row 1 is territory 11, whose two groups add up to 1.5 + 1.0 = 2.5.
    EXPECT_DOUBLE_EQ(u.porost->GetPole()->Radek(1)->GetProPlocha(), 2.5);
}

TEST(TPorost, OwnerAsSixCharacters)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto porost = kernel::MakeElement<TPorostMoje>();
    // The owner text is the kind digit followed by the code, filled with zeros from the left to
    // five characters: 1 and 77 give 100077.
    porost->SetMAJ_KOD("77");
    porost->SetMAJ_DRUH(1);
    EXPECT_EQ(porost->GetVLASTNIK(), "100077");
    Zapis(porost.get(), "VLASTNIK", "312345");
    EXPECT_EQ(porost->GetMAJ_DRUH(), 3);
    EXPECT_EQ(porost->GetMAJ_KOD(), "12345");
    // Four characters cannot be split into a kind and a code, so the write leaves both as they
    // were and sends a message.
    Zapis(porost.get(), "VLASTNIK", "1234");
    EXPECT_EQ(porost->GetVLASTNIK(), "312345") << "a wrong length keeps the owner";
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"U porostu Porost:  není vlastník \"1234\" šestimístný."});
    // Padding lengthens a short code but never cuts a long one: kind 3 and seven digits give eight
    // characters.
    porost->SetMAJ_KOD("1234567");
    EXPECT_EQ(porost->GetVLASTNIK(), "31234567") << "a longer code is kept whole";
}

TEST(TPorost, OwnerAndManagerNamesAndTheirRegistration)
{
    Unit u;
    // The owner row points to its manager through OLH, and that code is the key into the second
    // table.
    u.Prirad("tb_Majetky", "MAJETKY.DB", {"MAJ_KOD", "MAJ_NAZ", "OLH"}, {{"77", "Obec Lesná", "9"}});
    u.Prirad("tb_OLH", "OLH.DB", {"Kod", "POPIS", "OLH_LIC", "OLH_PRAV_TIT", "OLH_ID"},
             {{"9", "Ing. Novák", "L-12", "Ing.", "id9"}});
    TPorost* porost = u.porost;
    porost->SetMAJ_KOD("77");
    porost->SetMAJ_DRUH(2);
    porost->SetOLH_98("9");
    EXPECT_EQ(porost->GetMAJ_NAZ(), "Obec Lesná");
    // This manager code comes from the owner's row in tb_Majetky; the names that follow belong to
    // the stand's own OLH_98.
    EXPECT_EQ(porost->GetOlH_DleTb_Majetky(), "9");
    EXPECT_EQ(porost->GetOLH_nazev(), "Ing. Novák");
    EXPECT_EQ(porost->GetOLH_LIC(), "L-12");
    EXPECT_EQ(porost->GetOLH_ID(), "id9");

    // Writing the name registers the owner in the unit's set under the stand's current code and
    // kind, which is why both were set before.
    Zapis(porost, "MAJ_NAZ_xml", "Z výměny");
    TmajetkyMN* owners = u.unit->GetCiselMevra()->GetMajetky();
    ASSERT_EQ(owners->ElementsCount(), 1);
    EXPECT_EQ(GetPropStringByName(owners->Get(0), "MAJ_DRUH_C"), "2");
    EXPECT_EQ(porost->GetMAJ_NAZ(), "Z výměny") << "the owner code set goes before tb_Majetky";
    Zapis(porost, "MAJ_NAZ_xml", "Podruhé");
    EXPECT_EQ(owners->ElementsCount(), 1) << "an owner is registered once";

    // Writing the manager's code registers an entry and fills its licence from tb_OLH, while the
    // name stays empty although the table has one.
    Zapis(porost, "OLH_XML", "9");
    TOLHMN* managers = u.unit->GetCiselMevra()->GetOLHMN();
    ASSERT_EQ(managers->ElementsCount(), 1);
    auto* manager = dynamic_cast<TOLH*>(managers->Get(0));
    EXPECT_EQ(manager->GetKOD(), "9");
    EXPECT_EQ(manager->GetCIS_LIC(), "L-12");
    EXPECT_EQ(manager->GetJMENO(), "");

    // The land has no owner of its own; its _BZL properties answer with the stand's code, kind and
    // name.
    u.Prvek<TBezlesi>(u.porost->GetBezlesiMN(), "BZL", 1);
    TBezlesi* land = u.porost->BezlesiIndexem(0);
    EXPECT_EQ(Cti(land, "MAJ_KOD_BZL"), "77");
    EXPECT_EQ(Cti(land, "MAJ_DRUH_BZL"), "2");
    EXPECT_EQ(Cti(land, "MAJ_NAZ_BZL"), "Z výměny");
}

TEST(TPorost, OwnerNameWithoutCodeListsIsReported)
{
    // The notice is given once per run, so an earlier test could have used it up; forgetting it
    // makes this test independent of the order.
    forest::ZapomenOznameniChybejicichDat();
    testsupport::ScopedRecordingNotifier notifier;
    auto porost = kernel::MakeElement<TPorostMoje>();
    EXPECT_EQ(porost->GetMAJ_NAZ(), "");
    EXPECT_EQ(porost->GetMAJ_NAZ(), "");
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Porosty nemají číselníky lesního celku (tb_Majetky; porost "
                                                          "mimo celek nebo celek bez číselníků): názvy majetků zůstanou "
                                                          "prázdné."})
        << "once per run";
    // Forgotten again, so that a later test can still get the notice that was raised here.
    forest::ZapomenOznameniChybejicichDat();
    auto land = kernel::MakeElement<TBezlesi>();
    EXPECT_EQ(land->GetMAJ_KODPorostu(), "");
    EXPECT_EQ(land->GetMAJ_DRUHPorostu(), 0) << "outside a stand";
}

TEST(TPorost, SpecialStatusesAndOrganisationLevels)
{
    auto porost = kernel::MakeElement<TPorostMoje>();
    // Writing the third status of an empty stand fills the two before it with 0, which keeps the X
    // in third place.
    Zapis(porost.get(), "ZVL_STATUT3", "X");
    EXPECT_EQ(porost->GetZVL_STATUTLom(), "0/0/X");
    EXPECT_EQ(porost->GetZVL_STATUT3(), "X");
    // The exchange form replaces the whole list, so the 0/0/X from above is gone.
    Zapis(porost.get(), "ZVL_STATUT_XML", "5$7");
    EXPECT_EQ(porost->GetZVL_STATUTLom(), "5/7");
    // The blanks are dropped before the comparison, so " 7 " is recognised as the 7 already held;
    // the 8 that follows is new and goes to the end.
    Zapis(porost.get(), "ZVL_ST_Pridej", " 7 ");
    Zapis(porost.get(), "ZVL_ST_Pridej", "8");
    EXPECT_EQ(porost->GetZVL_STATUTLom(), "5/7/8") << "a present status is not added again";
    // A blank clears the list and does not leave one empty status behind.
    Zapis(porost.get(), "ZVL_STATUT_XML", " ");
    EXPECT_EQ(porost->GetZVL_STATUT(), "");
    Zapis(porost.get(), "ZVL_STATUT2", " ");
    EXPECT_EQ(porost->GetZVL_STATUTLom(), "0") << "the first is filled with 0, a blank second ends the write";

    // The levels are filled in the same way: the missing first one becomes 0 and gives 0$15, and
    // the third reads as empty.
    Zapis(porost.get(), "ORG_UROVEN2", "15");
    EXPECT_EQ(porost->GetORG_UROVEN(), "0$15");
    EXPECT_EQ(porost->GetORG_UROVEN1(), "0");
    EXPECT_EQ(porost->GetORG_UROVEN3(), "");
    // Replaces the 0 put there as a filler and leaves the second level as it was.
    Zapis(porost.get(), "ORG_UROVEN1", "4");
    // A blank at the end of the list adds neither a level nor a separator.
    Zapis(porost.get(), "ORG_UROVEN3", " ");
    EXPECT_EQ(porost->GetORG_UROVEN(), "4$15");
    Zapis(porost.get(), "ORG_UROVEN", "1$2$3");
    EXPECT_EQ(porost->GetORG_UROVEN3(), "3");
}

TEST(TPorost, OrganisationLevelsAndOwnerKindThatAreNoNumberAreRefused)
{
    // Read by their digits a word was level 0 and "12a" level 12, an owner "X12345" of kind 0: values no reader
    // was handed. A refused value keeps what the stand held, and a reader's collection counts it.
    struct Case
    {
        const char* property;
        const char* value;
        const char* message;
    };
    // For the list "1$x$3" the message names just the part that failed, x, while the other cases
    // quote the whole value.
    const Case cases[] = {
        {"ORG_UROVEN1", "abc", "Organizační úroveň \"abc\" porostu Porost:  není celé číslo."},
        {"ORG_UROVEN2", "12a", "Organizační úroveň \"12a\" porostu Porost:  není celé číslo."},
        {"ORG_UROVEN", "1$x$3", "Organizační úroveň \"x\" porostu Porost:  není celé číslo."},
        {"VLASTNIK", "X12345", "U porostu Porost:  nezačíná vlastník \"X12345\" číslicí druhu vlastnictví."},
    };
    for (const Case& c : cases)
    {
        // Names the property and the value in each failure, as the checks below are the same for
        // each case.
        SCOPED_TRACE(c.property + std::string(" ") + c.value);
        auto porost = kernel::MakeElement<TPorostMoje>();
        // Known values are written first, so that a write applied in part would show: refusing
        // 1$x$3 must leave 4$15, not 1$15.
        Zapis(porost.get(), "ORG_UROVEN", "4$15");
        Zapis(porost.get(), "VLASTNIK", "312345");
        const kernel::PropertyList& list = kernel::PropertiesOf(porost->ClassType());
        const kernel::PropInfo* info = list.At(list.IndexOf(c.property));
        ASSERT_NE(info, nullptr);
        try
        {
            // The raising setter is used here to get at the message text.
            SetPropByStringOrRaise(porost.get(), info, c.value);
            // Reached just when the setter accepted the value without raising.
            ADD_FAILURE() << "taken";
        }
        catch (const std::exception& error)
        {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        {
            // The same write again through the ordinary setter, where the refusal is counted and
            // does not raise.
            kernel::PropertyRefusals refusals;
            SetPropStringByName(porost.get(), c.property, c.value);
            EXPECT_EQ(refusals.Count(), 1);
        }
        EXPECT_EQ(porost->GetORG_UROVEN(), "4$15");
        EXPECT_EQ(porost->GetVLASTNIK(), "312345");
    }
    auto porost = kernel::MakeElement<TPorostMoje>();
    // A blank in the kind's place is accepted and read as 0, in contrast to the letter refused
    // above.
    Zapis(porost.get(), "VLASTNIK", " 12345");
    EXPECT_EQ(porost->GetMAJ_DRUH(), 0) << "a blank kind is none";
}

namespace {

/// The enterprise's look-ups as a data source would hand them over.
class Podnik : public forest::NazvyPodniku
{
public:
    // The answers are built from the arguments, so each check shows which values the stand passed
    // and in which order.
    std::string NazevKatastru(const std::string& kod) override { return "-" + kod + "-"; }
    std::string NazevMajetku(const std::string& kod, const std::string& druh) override { return druh + "/" + kod; }
    std::string NazevOLH(const std::string& kod) override { return "OLH " + kod; }
    std::string NazevOrgUrovne(const std::string& uroven, const std::string& kod) override
    {
        return uroven + ":" + kod;
    }
};

} // namespace

TEST(TPorost, NamesFromTheEnterprisesLookUps)
{
    Unit u;
    Podnik podnik;
    // The unit is given the address of a local object. `podnik` is declared after `u` and is
    // destroyed before it, so the link has to be cut at the end of the test.
    u.unit->GetCiselMevra()->SetVnejsiCiselnik(&podnik);
    u.porost->SetMAJ_KOD("77");
    u.porost->SetMAJ_DRUH(1);
    Zapis(u.porost, "ORG_UROVEN", "5$6$7");
    // Kind 1 and code 77 arrive as separate arguments and the look-up joins them; no owner has
    // been registered in the unit.
    EXPECT_EQ(u.porost->GetMAJ_NAZ(), "1/77");
    EXPECT_EQ(u.porost->GetORG_UROVEN2_nazev(), "2:6");
    // The third level is not passed to the look-up: a fixed text is returned, although the level
    // holds 7.
    EXPECT_EQ(u.porost->GetORG_UROVEN3_nazev(), "ORG_UROVEN3 neumím");
    TPorostniSkupina* group = u.Skupina("1", 1);
    group->SetKU_KOD(61234500);
    // The look-up receives the code with xx1x in front; the hyphens are added by Podnik.
    EXPECT_EQ(group->GetNazevKatastru(), "-xx1x61234500-");
    // Cut before `podnik` goes out of scope, since the unit outlives it.
    u.unit->GetCiselMevra()->SetVnejsiCiselnik(nullptr);
}

TEST(TPorost, TextLinesZoneAndRegions)
{
    auto porost = kernel::MakeElement<TPorostMoje>();
    // A stand without text lines must give empty text in both forms.
    EXPECT_EQ(porost->GetPOR_TEXT_Vse(), "");
    EXPECT_EQ(porost->GetPOR_TEXT_1Radek(), "");
    for (const char* line : {"a", " b ", "c", "d", "e", "f", "g", "h"})
        porost->GetPOR_TEXT()->AddString(line);
    // The eight lines are trimmed and packed into four: the first three together, d alone, then
    // two pairs. The form without breaks puts two blanks between the lines.
    EXPECT_EQ(porost->GetPOR_TEXT_Vse(), "a b c@$&d@$&e f@$&g h");
    EXPECT_EQ(porost->GetPOR_TEXT_Vse_BezZavin(), "a  b  c  d  e  f  g  h");
    // The text is split at @$& and replaces the eight lines, leaving two.
    Zapis(porost.get(), "POR_TEXT_Xml", "x@$&y");
    EXPECT_EQ(porost->GetPOR_TEXT()->Count(), 2);
    EXPECT_EQ(porost->GetPOR_TEXT_1Radek(), "x");

    // A hyphen and an empty zone are both exported as D, so the XML holds a zone even when the
    // stand has none.
    for (const char* zone : {"-", ""})
    {
        porost->SetPAS_OHR(zone);
        EXPECT_EQ(porost->GetPAS_OHR_XML(), "D");
    }
    // Blanks are dropped wherever they stand and the letter is raised: " b 1" becomes B1.
    porost->SetPAS_OHR(" b 1");
    EXPECT_EQ(porost->GetPAS_OHR(), "B1");

    // The number is aligned to two places and its letter lowered, so 5A is stored as " 5a" and 41B
    // as 41b. XXX has no number and stays as written.
    for (const auto& [written, stored] : std::vector<std::pair<std::string, std::string>>{
             {"5A", " 5a"}, {"41", "41"}, {" 7 ", " 7"}, {"XXX", "XXX"}, {"41B", "41b"}})
    {
        Zapis(porost.get(), "LES_OBL_XML", written);
        EXPECT_EQ(porost->GetLES_OBL(), stored) << written;
    }
    EXPECT_EQ(porost->GetLES_OBL_XML(), "41b");
}

TEST(TPorost, MainCategoryAndItsNumber)
{
    Unit u;
    TPorost* porost = u.porost;
    // Two overlapping categories: normally the first one is the main category, and with the park
    // version switched on it is 31c.
    porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("31a/31c");
    EXPECT_EQ(porost->GetHlavniKATEGORIE(), "31a");
    u.header->SetVerzeProPark3(true);
    EXPECT_EQ(porost->GetHlavniKATEGORIE(), "31c");
    // The letter becomes a third digit, a to 1, b to 2 and c to 3. A category without a letter
    // gets 0, so 10 gives 100.
    EXPECT_EQ(porost->GetCisHlKATEG(), "313");
    porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
    EXPECT_EQ(porost->GetCisHlKATEG(), "100");
    porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("31b");
    EXPECT_EQ(porost->GetKategorie1MN()->GetKATEGORIEint(), 312);
    // Written on the stand but kept in its first category record, where the next line finds it.
    porost->SetKAT_SPEC(4);
    EXPECT_EQ(porost->KategorieIndexem(0)->GetKAT_SPEC(), 4);
}

// --- Stand group ---

TEST(TPorostniSkupina, AreaWritesIgnoreMissingAreasWithAProtocolLine)
{
    // Stands in for the main tool and records the protocol lines, so that they can be counted.
    testsupport::ScopedRecordingMainTool tool;
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // A new group starts with 1 ha, the value that the ignored writes below must leave untouched.
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 1.0);
    EXPECT_TRUE(group->GetBylNoveVytvoren());
    Zapis(group.get(), "PSK_P", "0");
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 1.0);
    // So small an area is treated as missing, just as 0 is, and adds the second protocol line.
    Zapis(group.get(), "PSK_P_RUR", "0.001");
    // The tool is pumped before the protocol is read, so that lines still waiting are counted too.
    tool.Pump();
    EXPECT_EQ(tool->Protocol().size(), 2u);
    Zapis(group.get(), "PSK_P", "0.5");
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 0.5);
    // This write also remembers the area it replaces, 0.5.
    Zapis(group.get(), "PSK_P_RUR", "2");
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 2.0);
    EXPECT_DOUBLE_EQ(group->GetStaraPlocha(), 0.5);
    // The two accepted writes must add nothing, so the count stays at the two lines of the ignored
    // ones.
    tool.Pump();
    EXPECT_EQ(tool->Protocol().size(), 2u);
}

TEST(TPorostniSkupina, AreaFromTheAreaQuality)
{
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // The two sources differ, so the result shows which one a quality selects: 1 takes this value,
    // rounded to 2.13, and -1 takes the 3.0 below.
    group->SetVymera(2.125);
    group->SetPlocha0(3.0);
    Zapis(group.get(), "PSK_KVAL_Vypocet", "1");
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 2.13);
    // The old area is the 1 ha that a new group starts with.
    EXPECT_DOUBLE_EQ(group->GetStaraPlocha(), 1.0);
    Zapis(group.get(), "PSK_KVAL_BezVypoctu", "-1");
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 3.0);
    // The source is emptied, so quality 2 finds no area; the 3.0 stays, yet the quality itself is
    // stored.
    group->SetPlocha0(0);
    Zapis(group.get(), "PSK_KVAL_Vypocet", "2");
    EXPECT_DOUBLE_EQ(group->GetPlocha(), 3.0) << "a quality leading to no area keeps the old one";
    EXPECT_EQ(group->GetKVAL_P(), 2);
}

TEST(TPorostniSkupina, NotesInTheText)
{
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // The note runs up to the first mark, and each marked text up to the next mark or the end. The
    // blank before a mark belongs to the text in front of it, hence "abc " and "x ".
    group->SetPSK_TEXT("abc NMD:x DTO:y");
    EXPECT_TRUE(group->GetJePritomenNMD_DTO());
    EXPECT_EQ(group->GetPoznamka_Text(), "abc ");
    EXPECT_EQ(group->GetNMD_Text(), "x ");
    EXPECT_EQ(group->GetDTO_Text(), "y");
    // With the marks swapped the trailing blank moves to the DTO text, and the note is empty
    // because nothing stands before the first mark.
    group->SetPSK_TEXT("DTO:y NMD:x");
    EXPECT_EQ(group->GetNMD_Text(), "x");
    EXPECT_EQ(group->GetDTO_Text(), "y ");
    EXPECT_EQ(group->GetPoznamka_Text(), "");
    // Without either mark the whole text is the note.
    group->SetPSK_TEXT("jen text");
    EXPECT_FALSE(group->GetJePritomenNMD_DTO());
    EXPECT_EQ(group->GetPoznamka_Text(), "jen text");
    EXPECT_EQ(group->GetNMD_Text(), "");
}

TEST(TPorostniSkupina, InterventionSlotsPartsAndManagementCodes)
{
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // The intervention code picks the slot in which the area is kept, so it has to be set before
    // the area: 31046 leads to slot 4 and 31002 to slot 1.
    group->SetZPUSOB_P0135(31046);
    Zapis(group.get(), "Pl_Zasahu_P0135", "0.7");
    EXPECT_DOUBLE_EQ(group->GetPl_Zasahu_P0135(), 0.7);
    EXPECT_DOUBLE_EQ(group->GetTO_P_P0135(), 0) << "slot 4, not slot 1";
    group->SetZPUSOB_P0135(31002);
    group->SetPl_Zasahu_P0135(0.2);
    EXPECT_DOUBLE_EQ(group->GetTO_P_P0135(), 0.2);
    // Code 9 leads to no slot, so the area written is dropped and reads back as 0.
    group->SetZPUSOB_P0135(9);
    group->SetPl_Zasahu_P0135(5);
    EXPECT_DOUBLE_EQ(group->GetPl_Zasahu_P0135(), 0);

    // Czech uses one plural form for two to four and another from five up; a single part is not
    // worth a word.
    for (const auto& [parts, words] : std::vector<std::pair<int, std::string>>{
             {1, ""}, {2, "2 části."}, {3, "3 části."}, {4, "4 části."}, {5, "5 částí."}})
    {
        group->SetPocetCasti(parts);
        EXPECT_EQ(group->GetPocetCastiSlovne(), words);
    }
    // The worded form is for reading; writing to it leaves the count at 5.
    Zapis(group.get(), "PocetCastiSlovne", "x");
    EXPECT_EQ(group->GetPocetCasti(), 5);

    Zapis(group.get(), "DAN", "ab");
    EXPECT_EQ(group->GetDAN(), "AB");
    // The year is written under one property name and read back through another getter, so both
    // have to share the value.
    Zapis(group.get(), "BIOTOP_REVIZE_ROK", "2020");
    EXPECT_EQ(group->GetRok_Sum(), 2020);
    Zapis(group.get(), "PLT_PSK", "7");
    EXPECT_EQ(group->GetPLT(), "7");
}

TEST(TPorostniSkupina, StoreyTextsAndSums)
{
    Unit u;
    TPorostniSkupina* group = u.Skupina("1", 1);
    TEtazMN* storeys = group->GetEtazMN();
    // The designation 1 comes twice, on purpose, to tell the two texts apart.
    for (const char* etaz : {"1", "21", "1"})
    {
        auto* storey = kernel::NewElement<TEtaz>();
        storeys->AddElement(storey);
        storey->SetETAZ(etaz);
    }
    // This form names each designation once, 21 before 1. The other keeps the three storeys in
    // their order, each padded to two characters.
    EXPECT_EQ(group->GetPSKzEtazi3(), "21 / 1 ");
    EXPECT_EQ(group->GetPSKzEtaziProKont1(), " 1/21/ 1");

    for (const char* species : {"SM", "BK", "JD"})
        group->EtazIndexem(0)->GetDrevinaMN()->SetNovyPrvek(species);
    // Removes the second "1". The storey with three species needs 3 + 1 lines and the empty 21
    // needs 2, which makes 6.
    storeys->FreeElement(storeys->Get(2));
    EXPECT_EQ(group->GetPocetRadkuProPlanPece(), 6) << "three species plus one, and two for a storey without";
    EXPECT_DOUBLE_EQ(group->GetPSK_PzEtaz_PP(), 0) << "storeys without partial areas add nothing";
}

TEST(TPorostniSkupina, ADesignationOfASiblingIsRefused)
{
    testsupport::ScopedRecordingNotifier notifier;
    Unit u;
    u.Skupina("1", 1);
    TPorostniSkupina* second = u.Skupina("2", 1);
    // The designation 1 is taken in this stand, so the group keeps its 2. PSK reads with a blank
    // on each side, and the exchange form without them.
    second->SetPSK("1");
    EXPECT_EQ(second->GetPSK(), " 2 ");
    EXPECT_EQ(Cti(second, "PSK_XML"), "2");
    EXPECT_EQ(Cti(second, "Ozn"), " 2 ");
}

// --- Non-forest land ---

TEST(TBezlesi, TwinsGridFormsAndSiteTypes)
{
    Unit u;
    TBezlesi* land = u.Prvek<TBezlesi>(u.porost->GetBezlesiMN(), "BZL", 1);
    land->SetPlocha(1.5);
    // The expected text is built by the kernel's own formatter, because the decimal separator
    // depends on the user's settings; the next line checks just the part before it.
    EXPECT_EQ(Cti(land, "BZL_P_st"), kernel::DoubleToStr(1.5, 6, 2)) << "the grids write the user's separator";
    EXPECT_EQ(Cti(land, "BZL_P_st").substr(0, 3), "  1");
    // A leading blank and a decimal comma are accepted when a grid writes the value back.
    Zapis(land, "BZL_V_st", " 2,25");
    EXPECT_DOUBLE_EQ(land->GetVymera(), 2.25);
    Zapis(land, "BZL_VYUZ", "pole");
    // Writing to the second name does not replace the use already stored, so it still reads as
    // pole.
    Zapis(land, "BZL_VYUZ1", "louka");
    EXPECT_EQ(Cti(land, "BZL_VYUZ1"), "pole");
    // Written through LT_BZL the site type keeps its small letter, while LT raises it to 3K2.
    Zapis(land, "LT_BZL", "3k2");
    EXPECT_EQ(land->GetLT(), "3k2");
    Zapis(land, "LT", "3k2");
    EXPECT_EQ(land->GetLT(), "3K2");
    // Two names for one stored value: what is written to the first is read from POT_VLAST.
    Zapis(land, "KAT_PAR_KOD_BZL", "3");
    EXPECT_EQ(Cti(land, "POT_VLAST"), "3");
    // The slash typed by the user becomes the $ that the exchange form uses between numbers.
    Zapis(land, "CISLO_TEL_BZL", "5/6");
    EXPECT_EQ(Cti(land, "CISLO_TEL_XML"), "5$6");

    // With its own site type cleared, the land falls back on the stand's groups, here the single
    // one with 4B.
    land->SetLT("");
    u.Skupina("1", 2.0)->SetSLT("4B");
    EXPECT_EQ(Cti(land, "SLT_XML"), "4B") << "the stand's prevailing site type";
    // A value of its own ends the fallback, although the group with 4B is still there.
    Zapis(land, "SLT_BZL", "6K");
    EXPECT_EQ(Cti(land, "SLT_XML"), "6K");
    // Compartment 7, sub-compartment b and stand 1 are put before the kind and number of the land.
    EXPECT_EQ(Cti(land, "CeleOznaceni"), "7b1 Bezlesí: 1");
}

TEST(TBezlesi, AreaFromTheQualityAndTheGroupsCompartmentFallBack)
{
    Unit u;
    TBezlesi* land = u.Prvek<TBezlesi>(u.porost->GetBezlesiMN(), "BZL", 1);
    // Quality 3 takes this area and rounds the half away from zero, to 0.13. Quality 0 takes the
    // 0.4 below, and the 0.13 becomes the old area.
    land->SetPlocha0(0.125);
    land->SetVymera(0.4);
    Zapis(land, "BZL_KVAL_Vypocet", "3");
    EXPECT_DOUBLE_EQ(land->GetUlozenaPlocha(), 0.13);
    Zapis(land, "BZL_KVAL_Vypocet", "0");
    EXPECT_DOUBLE_EQ(land->GetPlocha(), 0.4);
    EXPECT_DOUBLE_EQ(land->GetStaraPlocha(), 0.13);

    // The stand has no group with a site type: the compartment's prevailing one is taken.
    TDilec* dilec = u.porost->OwnerDilec();
    // A second stand in the same sub-compartment. The first one has no groups at all, so the 2A
    // set here is the one site type to be found.
    dilec->GetPorostMN()->SetNovyPrvek("2");
    TPorost* other = dilec->GetPorost();
    other->GetPorostniSkupinaMN()->SetNovyPrvek("1");
    other->GetPorostniSkupina()->SetSLT("2A");
    EXPECT_EQ(Cti(land, "SLT_BZL"), "2A");
}

TEST(TJinyPozemek, KindNamesAndTheirCheck)
{
    Unit u;
    u.program.WriteCodeList("CIS_JINE.DB", {{"3", "Cesta"}});
    u.program.WriteCodeList("DRUH_POZ.DB", {{"10", "Zahrada"}});
    TJinyPozemek* land = u.Prvek<TJinyPozemek>(u.porost->GetJinyPozemekMN(), "JP", 2);
    // The blanks around the code do not get in the way of the look-up.
    Zapis(land, "JP_DRUH", " 3 ");
    EXPECT_EQ(Cti(land, "JP_DRUH_nazev"), "Cesta");
    EXPECT_EQ(Cti(land, "JP_DRUHVPoradku"), "True");
    // CIS_JINE.DB has no code 4, so the check fails; the name is printed with the failure to show
    // what the look-up gave.
    Zapis(land, "JP_DRUH", "4");
    EXPECT_EQ(Cti(land, "JP_DRUHVPoradku"), "False") << Cti(land, "JP_DRUH_nazev");
    // This kind is looked up in its own list, DRUH_POZ.DB, and does not touch JP_DRUH.
    Zapis(land, "DRUH_POZ_JP", "10");
    EXPECT_EQ(Cti(land, "DRUH_POZ_JP_nazev"), "Zahrada");
    EXPECT_EQ(Cti(land, "Ozn"), "2");

    auto alone = kernel::MakeElement<TJinyPozemek>();
    // The same code 4 that failed above passes here, because there is no list to check it against.
    alone->SetVYUZITI("4");
    EXPECT_TRUE(alone->GetJP_DRUHVPoradku()) << "an element without code lists has an empty name";
}

TEST(TOstatni, OpIsTheSameAsOst)
{
    Unit u;
    u.program.WriteCodeList("CIS_OST.DB", {{"1", "Skládka"}});
    TOstatniMN* set = u.porost->GetOstatniMN();
    // The element is added without Prvek, which would write OST as well; the number 3 must arrive
    // through OP alone.
    set->SetNovyPrvek("1");
    auto* other = dynamic_cast<TOstatni*>(set->GetAktualniPrvek());
    EXPECT_EQ(u.porost->GetOstatni(), other);
    // A set without elements has no current one, so the getter answers with a null pointer.
    EXPECT_EQ(u.porost->GetBezlesi(), nullptr);
    Zapis(other, "OP", "3");
    EXPECT_EQ(other->GetOST(), 3);
    EXPECT_EQ(other->GetName(), "OST 3");
    // The OP names write the same area, kind and protection codes that the OST names read.
    Zapis(other, "OP_P", "0.75");
    EXPECT_EQ(Cti(other, "OST_P_XML"), "0.75");
    Zapis(other, "OP_DRUH", "1");
    EXPECT_EQ(Cti(other, "OP_DRUH_nazev"), "Skládka");
    Zapis(other, "OCHR_PRIR_OST", "PP:4; ");
    EXPECT_EQ(other->GetPP_KOD(), 4);

    other->VytvorVlastnosti();
    ASSERT_NE(other->GetVlastnostiMN(), nullptr);
    // The land's own 14 entries are followed by the 12 protection entries, the same number as a
    // stand group gets.
    EXPECT_EQ(other->GetVlastnostiMN()->ElementsCount(), 14 + 12);
}

TEST(TPorostniSkupina, ACopyKeepsTheStoredValuesAndAZeroArea)
{
    auto group = kernel::MakeElement<TPorostniSkupinaMoje>();
    // The setter stores a 0, unlike a write to PSK_P, which ignores it.
    group->SetPlocha(0);
    group->SetLLES_URAD(200045);
    group->SetSLT("");
    group->SetLT("3K2");
    group->SetPSK_TEXT("abc");
    // The copy belongs to the caller, so it is put into an ElementPtr at once.
    kernel::ElementPtr<TObecnyLesniPrvek> copy(group->Kopie());
    auto* kopie = dynamic_cast<TPorostniSkupina*>(copy.get());
    // The copy must be of the group's own class, and the checks below need the pointer.
    ASSERT_NE(kopie, nullptr);
    EXPECT_DOUBLE_EQ(kopie->GetUlozenaPlocha(), 0) << "a group's fresh area is 1 ha, so its 0 must travel";
    EXPECT_EQ(kopie->GetLLES_URAD(), 200045);
    EXPECT_EQ(kopie->GetLT(), "3K2");
    EXPECT_EQ(kopie->GetPSK_TEXT(), "abc");
}
