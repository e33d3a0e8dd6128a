/*
 * Checks the lists of categories and special statuses that a stand holds as child records. A text
 * of codes is split into records in order, and the records are joined back into text; writing a
 * new list replaces the old records, while one status property puts its codes in front instead.
 * Some values are not the record's own but are read from its surroundings: the stand above it, the
 * header of the unit or the statuses before it. The tests therefore compare a record inside a
 * stand or a loaded unit with one standing alone, where such values fall back to zero or to the
 * record's own code.
 */
#include "forest/model/CategoryRecords.h"

#include "ForestProbes.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/PropInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

// Reads the property by its published name, in the order of the set, so a comparison checks the
// order of the codes as well.
std::vector<std::string> Codes(TLesniMnozina& set, const char* property)
{
    std::vector<std::string> codes;
    for (int i = 0; i < set.ElementsCount(); ++i)
        codes.push_back(set.Get(i)->GetPropertyStringByName(property));
    return codes;
}

/// A stand as the stand class will publish it: its main category and KAT_SPEC.
class TPorostSKategorii : public TPorost
{
public:
    QUORDA_ELEMENT_CLASS(TPorostSKategorii)

    std::string GetHlavniKATEGORIE() const { return hlavni; }
    std::int32_t GetKAT_SPEC() const { return katSpec; }

    // Plain fields behind the getters, so that a test can set what the stand reports.
    std::string hlavni;
    std::int32_t katSpec = 0;
};

// The two values are published by name and read-only.
constexpr kernel::PropInfo kPorostSKategoriiProperties[] = {
    kernel::ReadOnly<&TPorostSKategorii::GetHlavniKATEGORIE>("HlavniKATEGORIE"),
    kernel::ReadOnly<&TPorostSKategorii::GetKAT_SPEC>("KAT_SPEC"),
};

/// A header with one compartment, sub-compartment and stand, each made through its set.
struct LoadedStand
{
    // Owns the header and, through its sets, the elements below it; `porost` is a plain pointer
    // that is valid as long as the header lives.
    kernel::ElementPtr<TLHC> header{kernel::NewElement<TLHC>()};
    TPorost* porost = nullptr;

    LoadedStand()
    {
        // Each level is made in its parent's set and then fetched as the current element, so the
        // steps must go from the top down.
        header->GetOddeleniMN()->SetNovyPrvek("1");
        TOddeleni* odd = header->GetOddeleni();
        odd->GetDilecMN()->SetNovyPrvek("a");
        odd->GetDilec()->GetPorostMN()->SetNovyPrvek("1");
        porost = odd->GetDilec()->GetPorost();
    }
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPorostSKategorii, TPorost, kPorostSKategoriiProperties);

// --- Categories ---

TEST(TKategorie1MN, ReplacingTheListFromText)
{
    struct Row
    {
        const char* name;
        const char* property;
        const char* text;
        std::vector<std::string> children;
        const char* joined;
        const char* withBlanks;
    };
    // A separator at the end adds no record, but an empty part in the middle does: "10//21" makes
    // three records, and the joined text leaves the empty one out. Commas separate only the input;
    // the list still reads back with slashes.
    const Row rows[] = {
        {"replaces_old", "NovaKategorieVcetnePrekryvu", "10/31a", {"KTG 10", "KTG 31a"}, "10/31a", "10 31a"},
        {"empty_removes_all", "NovaKategorieVcetnePrekryvu", "", {}, "", ""},
        {"trailing_separator", "NovaKategorieVcetnePrekryvu", "10/", {"KTG 10"}, "10", "10"},
        {"empty_part_kept_unjoined",
         "NovaKategorieVcetnePrekryvu",
         "10//21",
         {"KTG 10", "KTG ", "KTG 21"},
         "10/21",
         "10 21"},
        {"commas", "NovaKategorieVcetnePrekryvuSCarkama", "32,10", {"KTG 32", "KTG 10"}, "32/10", "32 10"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto porost = MakeElement<TPorost>();
        TKategorie1MN* kategorie = porost->GetKategorie1MN();
        // A list is there beforehand, so a record that was not removed would show up among the
        // children.
        kategorie->SetNovaKategorieVcetnePrekryvu("21/32");
        kategorie->SetPropertyStringByName(row.property, row.text);
        EXPECT_EQ(ChildNames(*kategorie), row.children);
        EXPECT_EQ(kategorie->GetPropertyStringByName("KategorieVcetnePrekryvu"), row.joined);
        EXPECT_EQ(kategorie->GetPropertyStringByName("KategorieVcetnePrekryvuSMezerama"), row.withBlanks);
        // The last element added is current.
        EXPECT_EQ(kategorie->GetKategorie1(),
                  row.children.empty() ? nullptr : kategorie->Get(kategorie->ElementsCount() - 1));
        // Replacing frees the old records: nothing goes to the deleted categories.
        EXPECT_FALSE(porost->GetMaSmazany());
    }
}

TEST(TKategorie1MN, ExistujeKategorieAndTheColourList)
{
    auto porost = MakeElement<TPorost>();
    TKategorie1MN* kategorie = porost->GetKategorie1MN();
    kategorie->SetNovaKategorieVcetnePrekryvu("10/31a");
    // The search ignores case and surrounding blanks, but compares the whole code: "31" does not
    // find "31a".
    EXPECT_TRUE(kategorie->ExistujeKategorie(" 31A"));
    EXPECT_FALSE(kategorie->ExistujeKategorie("31"));
    auto* first = kategorie->GetKategorie1();
    first->ZajistiVlastnosti();
    EXPECT_EQ(ChildNames(*first->GetVlastnostiMN()), std::vector<std::string>{"VLAS KATEGORIE"});
}

TEST(TKategorie1MN, NumbersReadFromTheStand)
{
    auto porost = MakeElement<TPorostSKategorii>();
    porost->hlavni = "31b";
    porost->katSpec = 3;
    TKategorie1MN* kategorie = porost->GetKategorie1MN();
    // The stand already has its main category, yet a list without records gives 0.
    EXPECT_EQ(kategorie->GetKATEGORIEint(), 0);
    kategorie->SetNovaKategorieVcetnePrekryvu("10");
    // The number comes from the stand's main category "31b", not from the record's own code "10".
    EXPECT_EQ(kategorie->GetPropertyLongIntByName("KATEGORIEint"), 312);
    EXPECT_EQ(kategorie->GetKategorie1()->GetPropertyLongIntByName("KAT_SPEC"), 3);
    // Outside a stand there is nothing to read.
    auto alone = MakeElement<TKategorie1MN>();
    alone->SetNovaKategorieVcetnePrekryvu("10");
    EXPECT_EQ(alone->GetKATEGORIEint(), 0);
    EXPECT_EQ(alone->GetKategorie1()->GetKAT_SPEC(), 0);
}

// --- Special statuses ---

TEST(TZvlStMN, ReplacingAndPrependingStatuses)
{
    auto porost = MakeElement<TPorost>();
    TZvlStMN* statuses = porost->GetZvlStMN();
    statuses->SetPropertyStringByName("NovaZvlStVcetnePrekryvu", "1/2");
    EXPECT_EQ(statuses->GetZvlStVcetnePrekryvu(), "1/2");
    // This property keeps the present records and puts the new one before them, so "5" written to
    // "1/2" reads "5/1/2".
    statuses->SetPropertyStringByName("ZvlStVcetnePrekryvuBezMazani", "5");
    EXPECT_EQ(statuses->GetZvlStVcetnePrekryvu(), "5/1/2");
    EXPECT_EQ(ChildNames(*statuses), (std::vector<std::string>{"ZVLST 5", "ZVLST 1", "ZVLST 2"}));
    statuses->SetZvlStVcetnePrekryvuBezMazani("1");
    EXPECT_EQ(statuses->GetZvlStVcetnePrekryvu(), "1/5/1/2"); // a present code is not detected
    statuses->SetNovaZvlStVcetnePrekryvuSCarkama("7,8");
    EXPECT_EQ(Codes(*statuses, "ZVL_STATUT"), (std::vector<std::string>{"7", "8"}));
    EXPECT_TRUE(statuses->ExistujeZvlSt("8 "));
    EXPECT_FALSE(porost->GetMaSmazany());
}

TEST(TZvlStMN, WritingTheCodeRenamesTheStatus)
{
    auto statuses = MakeElement<TZvlStMN>();
    statuses->SetNovyPrvek("x");
    // The record was made as "x". Writing the code changes its name as well, and the set's name of
    // the current element follows.
    statuses->GetZvlSt()->SetPropertyStringByName("ZVL_STATUT", "14");
    EXPECT_EQ(ChildNames(*statuses), std::vector<std::string>{"ZVLST 14"});
    EXPECT_EQ(statuses->GetJmenoAktualnihoPrvku(), "14");
    statuses->GetZvlSt()->ZajistiVlastnosti();
    EXPECT_EQ(ChildNames(*statuses->GetZvlSt()->GetVlastnostiMN()), std::vector<std::string>{"VLAS ZVL_STATUT"});
}

TEST(TZvlStMN, SortKeyBringsFourStatusesToTheFront)
{
    // The codes 2, 6, 10 and 11 get their number minus 50, for example 6 - 50 = -44, so they sort
    // before the others and in order among themselves. Other codes keep their leading number: "1a"
    // gives 1, and "x" without digits gives 0.
    const std::pair<const char*, int> rows[] = {{"6", -44}, {"2", -48}, {"10", -40}, {"11", -39},
                                                {"7", 7},   {"x", 0},   {"1a", 1},   {"", 0}};
    for (const auto& [code, key] : rows)
    {
        SCOPED_TRACE(code);
        auto status = MakeElement<TZvlSt>();
        status->SetZVL_STATUT(code);
        EXPECT_EQ(status->GetPropertyLongIntByName("CisloZvlStInduktDopredu"), key);
    }
}

TEST(TZvlStMN, ExchangeCodesOfAStandInALoadedUnit)
{
    for (const bool trumo : {false, true})
    {
        SCOPED_TRACE(trumo ? "enterprise export" : "state export");
        LoadedStand unit;
        unit.header->SetExportProTrumo(trumo);
        TZvlStMN* statuses = unit.porost->GetZvlStMN();
        // The code 29 is there twice with 53 between, so the rows show both the replacement of a
        // code and the handling of repeats.
        statuses->SetNovaZvlStVcetnePrekryvu("29/53/29/7");
        std::vector<std::string> reported;
        std::vector<std::string> exchanged;
        for (int i = 0; i < statuses->ElementsCount(); ++i)
        {
            reported.push_back(statuses->Get(i)->GetPropertyStringByName("ZVL_STATUT_P"));
            exchanged.push_back(statuses->Get(i)->GetPropertyStringByName("ZVL_STATUT_XML"));
        }
        if (trumo)
        {
            EXPECT_EQ(reported, (std::vector<std::string>{"29", "53", "29", "7"}));
            EXPECT_EQ(exchanged, (std::vector<std::string>{"29", "53", "", "7"}));
        }
        else
        {
            // In the state export 29 is reported as 53. Repeats are judged by the reported code,
            // so the list becomes 53, 53, 53, 7 and the exchange value stays filled for the first
            // 53 and for 7. In the enterprise export 29 stays itself, and just its second
            // occurrence is blanked.
            EXPECT_EQ(reported, (std::vector<std::string>{"53", "53", "53", "7"}));
            EXPECT_EQ(exchanged, (std::vector<std::string>{"53", "", "", "7"}));
        }
    }
}

TEST(TZvlStMN, StatusesOutsideALoadedUnitReportTheirOwnCode)
{
    auto porost = MakeElement<TPorost>();
    porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("29/29");
    // No header stands above this stand, so 29 is not replaced. The repeat is still blanked below,
    // since that needs only the neighbouring statuses.
    EXPECT_EQ(porost->ZvlStIndexem(1)->GetZVL_STATUT_P(), "29");
    EXPECT_EQ(porost->ZvlStIndexem(1)->GetZVL_STATUT_XML(), "");
    auto alone = MakeElement<TZvlSt>();
    alone->SetZVL_STATUT("29");
    EXPECT_EQ(alone->GetZVL_STATUT_P(), "29");
    // Without a set there is no earlier status to repeat, so the exchange value is the code
    // itself.
    EXPECT_EQ(alone->GetZVL_STATUT_XML(), "29");
    // Without code lists the names are empty.
    EXPECT_EQ(alone->GetPropertyStringByName("ZVL_STATUT_nazev"), "");
    EXPECT_EQ(alone->GetPropertyStringByName("ZVL_STATUT_nazevZkr"), "");
}
