// The storey's management set proposed by the unit's management-set rules, the values of its management set and
// the share of soil-improving species.
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/MzdTable.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "forest/model/TZalesneni.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/StoreyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/** The flat stand view as a condition sees it: a few properties, and a count of the views alive. */
class TPohledProbe : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TPohledProbe)

    static inline int zive = 0;
    // Static because the test never holds the view itself: the age has to be set before the
    // calculation asks the data sources for one. The value outlives a test, so whoever depends on
    // it sets it first.
    static inline std::int32_t vek = 0;

    // Counts the view only once the base class has created it; Destroy takes it off the count
    // before the base class tears it down. A view left alive after a calculation therefore shows
    // up as a count above zero.
    void Create() override
    {
        TElement::Create();
        ++zive;
    }
    void Destroy() override
    {
        --zive;
        TElement::Destroy();
    }
    std::int32_t GetVEK() const { return vek; }
    std::string GetLT() const { return "3A"; }
};

namespace {

// These are the names by which a condition such as "VEK > 50" reaches the getters. The table has
// to stand before the class definition below, which takes it as an argument.
constexpr kernel::PropInfo kPohledProbeProperties[] = {
    kernel::ReadOnly<&TPohledProbe::GetVEK>("VEK"),
    kernel::ReadOnly<&TPohledProbe::GetLT>("LT"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPohledProbe, TElement, kPohledProbeProperties);

namespace {

// The reason expected when no rule row fits, shared by several tests. The trailing blank belongs
// to the text, as the comparisons are exact.
std::string zadnyRadekText()
{
    return "V KALVO jsem nenašel odpovídající řádek pro kategorii, zvl.st. a ochranu přírody. ";
}

/// Data-source services that hand out the probe view.
class PohledoveZdroje : public forest::DataSourceServices
{
public:
    // Hands out a fresh view on each call as a bare pointer, so releasing it is left to the
    // caller. The test of special conditions checks this through the count of live views.
    TElement* VytvorPohledNaPorost(TLHC&) override { return kernel::NewElement<TPohledProbe>(); }
};

// Installs the probe services for the length of a scope and puts the previous ones back at its
// end. Copying is ruled out because two objects would both try to restore the same predecessor.
class ScopedPohled
{
public:
    ScopedPohled() : m_previous(forest::InstallZdroje(std::make_unique<PohledoveZdroje>())) {}
    ~ScopedPohled() { forest::InstallZdroje(std::move(m_previous)); }
    ScopedPohled(const ScopedPohled&) = delete;
    ScopedPohled& operator=(const ScopedPohled&) = delete;

private:
    std::unique_ptr<forest::DataSourceServices> m_previous;
};

/**
 * A storey of a stand of category 10 in a group of forest type 3A, with the unit's rules: forest type 3A is
 * column 0, and each rule row leads through its row number to one management set.
 */
struct Pravidla
{
    // Declared before the notifier, so the unit is built first and destroyed last. The recording
    // notifier is in place only while the unit exists.
    storey_test::Unit u;
    testsupport::ScopedRecordingNotifier notifier;
    // Borrowed from the unit and valid only as long as it; the unit keeps ownership.
    TCiselMevra* mevra = nullptr;

    // Sets the switch between the newer and the older procedure explicitly in both directions, so
    // no test depends on what an earlier one left there. The recorded messages are cleared last,
    // so a test sees only those raised after the set-up.
    explicit Pravidla(bool starsiPostup = false)
    {
        mevra = u.unit->GetCiselMevra();
        forest::Prepinace().pocitatHSdleKalvoPostaru = starsiPostup;
        u.skupina->SetLT_BezZmeny("3A");
        u.porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
        auto* typy = kernel::NewElement<TLesTypPhs>();
        // Column 0 is the only one given a forest type. Radek writes its management set into the
        // same column, which is how a storey of type 3A arrives at that set.
        typy->SetSloupec(0, "3A");
        mevra->GetLesTypPhs()->AddElement(typy);
        notifier->Clear();
    }

    // Adds one rule as two records: the condition (species, supporting species, category) and the
    // row of management sets. Radek(1, "SM", "21") means that species SM in category 10 leads to
    // set 21 for forest type 3A. Each rule in a test needs its own number, since the number is the
    // link between the two. The condition is returned so that a test can fill in further columns;
    // the unit's list already holds it.
    TDrKtgPhs* Radek(std::int32_t n, const std::string& druhy, const std::string& hs, const std::string& podpurne = "",
                     const std::string& kategorie = "10")
    {
        auto* podminka = kernel::NewElement<TDrKtgPhs>();
        podminka->SetCisRadku(n);
        podminka->SetKtg_ZvlSt(kategorie);
        podminka->SetZkrDrev(druhy);
        podminka->SetDrevPodpur(podpurne);
        mevra->GetDrKtgPhs()->AddElement(podminka);
        auto* soubory = kernel::NewElement<THospSoubPhs>();
        // Must equal the number given to SetCisRadku above, or the condition would lead to no set.
        soubory->SetCisRad1(n);
        soubory->SetSloupec(0, hs);
        mevra->GetHospSoubPhs()->AddElement(soubory);
        return podminka;
    }
};

// Each species votes with its share for the set its row leads to. The cases go from a clear
// majority, through shares added up over several species, to votes where the supporting species
// tip the result.
TEST(TEtaz, HSdleKalvoNasVotesBySharesAndRoles)
{
    struct Druh
    {
        const char* zkratka;
        std::int32_t zast;
    };
    struct Case
    {
        const char* name;
        std::vector<Druh> druhy;
        std::vector<std::vector<std::string>> radky; // species, set, supporting species
        std::int32_t hs;
    };
    // In the second case BK and DB add up to 30 + 30 = 60 for set 23 against 40 for set 21. In the
    // third the main shares are 40, 35 and 25, and SM as a supporting species brings set 25 to 25
    // + 40 = 65. In the fourth BK also supports set 21, which reaches 40 + 35 = 75 and passes the
    // 65 of set 25.
    const Case cases[] = {
        {"60/40 on 21 and 23", {{"SM", 60}, {"BK", 40}}, {{"SM", "21", ""}, {"BK", "23", ""}}, 21},
        {"40/30/30 on 21, 23, 23: a main share of 60",
         {{"SM", 40}, {"BK", 30}, {"DB", 30}},
         {{"SM", "21", ""}, {"BK,DB", "23", ""}},
         23},
        {"40/35/25 on 21, 23, 25: the supporting share decides",
         {{"SM", 40}, {"BK", 35}, {"DB", 25}},
         {{"SM", "21", ""}, {"BK", "23", ""}, {"DB", "25", "SM"}},
         25},
        {"40/35/25 with BK supporting 21",
         {{"SM", 40}, {"BK", 35}, {"DB", 25}},
         {{"SM", "21", "BK"}, {"BK", "23", ""}, {"DB", "25", "SM"}},
         21},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new unit for each case, so that neither rules nor species carry over into the next
        // vote.
        Pravidla p;
        std::int32_t n = 0;
        for (const auto& radek : c.radky)
            p.Radek(++n, radek[0], radek[1], radek[2]);
        for (const Druh& druh : c.druhy)
            p.u.Drevina(druh.zkratka, druh.zast);
        // Read by property name, which checks the published property along with the calculation
        // behind it.
        EXPECT_EQ(p.u.etaz->GetPropertyLongIntByName("HSdleKalvoNas"), c.hs);
        EXPECT_TRUE(p.notifier->Texts().empty());
    }
}

TEST(TEtaz, HSdleKalvoNasKeepsMoreThanTwentyOneSets)
{
    Pravidla p;
    for (int i = 1; i <= 25; ++i)
    {
        const std::string zkratka = "S" + std::to_string(i);
        p.Radek(i, zkratka, std::to_string(100 + i));
        // The first 24 species have 3 each and the last has 10, every one voting for a set of its
        // own. Set 125 can win only if the twenty-fifth set is still counted; a list cut short
        // would give one of the sets with 3.
        p.u.Drevina(zkratka, i == 25 ? 10 : 3);
    }
    EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 125);
}

TEST(TEtaz, HSdleKalvoNasReportsWhatTheRulesLack)
{
    // Taken from a unit of its own that is gone before the cases start. It serves as the expected
    // prefix because the storey of every fixture unit carries the same designation.
    const std::string oznaceni = [] {
        storey_test::Unit u;
        return u.etaz->GetCeleOznaceni();
    }();
    const std::string zadnyRadek = zadnyRadekText();
    {
        SCOPED_TRACE("no row for the larger share");
        Pravidla p;
        p.Radek(1, "BK", "23");
        p.u.Drevina("SM", 60);
        p.u.Drevina("BK", 40);
        // BK has a row leading to set 23, but the larger share, SM with 60, has none. The smaller
        // share must not decide alone, so the result is 0 and a message.
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.notifier->Texts(), std::vector<std::string>{oznaceni + " : " + zadnyRadek});
    }
    {
        SCOPED_TRACE("ZAPIS CHYBU keeps the reason and shows nothing");
        Pravidla p;
        p.u.Drevina("SM", 100);
        // This preset text switches the reporting: the reason replaces it in the same property and
        // no message is shown. The stored reason comes without the storey's designation, which
        // prefixes the text in the message.
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs(), zadnyRadek);
        EXPECT_TRUE(p.notifier->Texts().empty());
    }
    {
        SCOPED_TRACE("a set number out of range");
        Pravidla p;
        p.Radek(1, "SM", "12345");
        p.u.Drevina("SM", 100);
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs(), "  Hosp.soub=12345. Příliš vysoké číslo. ");
    }
    {
        SCOPED_TRACE("a set that is no number is no set 0");
        Pravidla p;
        // Text that is no number must be told apart from a real set 0, so the reason quotes the
        // text and gives the row number where it stands.
        p.Radek(1, "SM", "xx");
        p.u.Drevina("SM", 100);
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs(),
                  "V Kalvo je na řádku číslo 1 hospodářský soubor \"xx\", který není číslo. ");
    }
    {
        SCOPED_TRACE("a forest type the rules do not know");
        Pravidla p;
        p.Radek(1, "SM", "21");
        // Replaces the 3A set by the fixture. Column 0 holds only 3A, so no column fits 9Z,
        // although the row for SM itself would.
        p.u.skupina->SetLT_BezZmeny("9Z");
        p.u.Drevina("SM", 100);
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs(), "Lesni typ \"9Z\" neni v Kalvo. ");
    }
    {
        SCOPED_TRACE("neither species nor afforestation: no reason, and no box of a designation alone");
        Pravidla p;
        p.Radek(1, "SM", "21");
        // With nothing to vote there is no reason to give, and a message holding only the storey's
        // designation would tell the user nothing.
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.notifier->Texts(), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("afforestation records vote when there are no species");
        Pravidla p;
        p.Radek(1, "BK", "23");
        auto* zaznam = kernel::NewElement<TZalesneni>();
        p.u.etaz->GetZalesneniMN()->AddElement(zaznam);
        // The record supplies the species and its share in place of a stand species: BK with 100
        // votes through row 1 for set 23.
        zaznam->SetZAL_DR("BK");
        zaznam->SetZAL_DR_P(100);
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 23);
    }
}

// The stand has category 10 and status 5. The first half writes both into one column as
// "category:status", the second half uses separate columns for category, status and protected
// landscape area. Rules are added and changed between the checks, so the order of the steps
// matters.
TEST(TEtaz, HSdleKalvoNasMatchesTheCombinedAndTheSeparateColumns)
{
    Pravidla p;
    p.u.porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("5");
    p.u.Drevina("SM", 100);
    p.Radek(1, "SM", "21", "", "10");
    p.Radek(2, "SM", "22", "", "10:6");
    // Row 1 names no status and fits any. Row 2 asks for status 6 while the stand has 5, so it
    // drops out although it comes later.
    EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 21) << "the status 6 is missing";
    // Fits because 10 is among the listed categories "30/10" and the status after the colon is 5.
    // Row 1 still fits too, and the later row prevails.
    p.Radek(3, "SM", "23", "", "30/10:5");
    EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 23) << "the last fitting row wins";

    // From here on the separate columns count. Rows 1 to 3 fill only the combined one, so they no
    // longer fit and row 4 alone decides between 24 and 0.
    p.mevra->GetDrKtgPhs()->SetKTGaZvlStDohromady(false);
    TDrKtgPhs* radek = p.Radek(4, "SM", "24", "", "");
    radek->SetKtgPhs("10");
    radek->SetZvlStPHS("5");
    // "V" asks for some protected landscape area without naming one: it fails while the group has
    // no code and fits once code 7 is set. The "8" tried later names a particular area and does
    // not fit 7.
    radek->SetCHKOphs("V");
    EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0) << "no protected landscape area";
    p.u.skupina->SetCHKO_KOD(7);
    EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 24);
    radek->SetCHKOphs("8");
    EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
}

TEST(TEtaz, HSdleKalvoNasWeighsTheSpecialConditionOverTheStandView)
{
    // Has to be in place before the calculation asks for a view, and outlives each unit created in
    // the blocks below.
    ScopedPohled pohled;
    struct Case
    {
        const char* podminka;
        std::int32_t hs;
        const char* reason;
    };
    // The age is 80 in every case. "VEK > 50" holds, so row 2 wins as the last fitting row; "VEK <
    // 50" does not, which leaves row 1 with 21. The unfinished "VEK >" cannot be evaluated and
    // rules out only its own row, so row 1 still gives 21.
    const Case cases[] = {
        {"VEK > 50", 22, ""},
        {"VEK < 50", 21, ""},
        {"VEK >", 21, "Chyba v podmínce \"VEK >\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.podminka);
        TPohledProbe::vek = 80;
        Pravidla p;
        p.u.Drevina("SM", 100);
        p.Radek(1, "SM", "21");
        p.Radek(2, "SM", "22")->SetSpecPodminka(c.podminka);
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), c.hs);
        // Checked while the unit is still alive, so the calculation itself must have released the
        // view and not the clean-up of the unit.
        EXPECT_EQ(TPohledProbe::zive, 0) << "the view is freed";
    }
    {
        SCOPED_TRACE("a condition that does not compile is named in the reason");
        Pravidla p;
        p.u.Drevina("SM", 100);
        p.Radek(2, "SM", "22")->SetSpecPodminka("VEK >");
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        // A search limited to position 0 tests whether the reason starts with this text; what
        // follows it is left open.
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs().rfind("Chyba v podmínce \"VEK >\"", 0), 0u)
            << p.u.etaz->GetChybaHSDlePhs();
    }
}

// The older procedure compares whole category texts: first the categories with the status, "10:5",
// and then the categories alone, "10". The three cases cover a hit on the first text, a hit on the
// second and no hit at all.
TEST(TEtaz, HSdleKalvoNasStaryTriesTheCategoryTexts)
{
    {
        SCOPED_TRACE("categories with the status");
        Pravidla p(true);
        p.u.porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("5");
        p.Radek(1, "SM", "21", "", "10");
        p.Radek(2, "SM", "22", "", "10:5");
        p.u.Drevina("SM", 100);
        // Asks for the newer property on purpose: with the switch on, it must hand over to the
        // older procedure. Row 2 matches "10:5" on the first attempt, so row 1 is not reached.
        EXPECT_EQ(p.u.etaz->GetPropertyLongIntByName("HSdleKalvoNas"), 22) << "the switch takes the older procedure";
    }
    {
        SCOPED_TRACE("the categories alone when no row names the status");
        Pravidla p(true);
        p.u.porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("5");
        p.Radek(1, "SM", "21", "", "10");
        p.u.Drevina("SM", 100);
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNasStary(), 21);
        EXPECT_TRUE(p.notifier->Texts().empty());
    }
    {
        SCOPED_TRACE("the first attempt's reason names the species and the category text");
        Pravidla p(true);
        p.Radek(1, "BK", "23", "", "10");
        p.u.Drevina("SM", 100);
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNasStary(), 0);
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs(),
                  "Pro drevinu \"SM\" a kategorii \"10\" jsem v Kalvo nenašel odpovídající řádek. ");
    }
}

TEST(TEtaz, HSdleKalvoNasWithoutTheRuleSets)
{
    testsupport::TempFolder prazdna;
    {
        SCOPED_TRACE("the older rule says the missing table once, naming it and its folder");
        // The program remembers which missing tables it has already announced, and that memory
        // outlasts a single unit. It is cleared first so that the message appears at all, and
        // again at the end so that later tests start afresh.
        forest::ZapomenOznameniChybejicichDat();
        Pravidla p(true);
        p.u.Drevina("SM", 100);
        p.u.Drevina("BK", 100);
        p.mevra->NactiPHS(prazdna.Path(), false);
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNasStary(), 0);
        // The second call, like the second species above, must not raise the message again.
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNasStary(), 0);
        EXPECT_EQ(p.notifier->Texts(), std::vector<std::string>{"Chybí tabulka KALVO LTPhs.Mev (LesTypPhsMN) v adresáři "
                                                                "PHS \"\": hospodářské soubory se podle KALVO neurčí."})
            << "no box per storey or species";
        forest::ZapomenOznameniChybejicichDat();
    }
    {
        SCOPED_TRACE("the newer rule gives the reason");
        Pravidla p;
        p.Radek(1, "SM", "21");
        p.u.Drevina("SM", 100);
        // Rules are read from an empty folder after row 1 was added. That row would have given 21,
        // so the 0 shows that the reading leaves nothing of the earlier rules in effect.
        p.mevra->NactiPHS(prazdna.Path(), false);
        p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
        EXPECT_EQ(p.u.etaz->GetHSdleKalvoNas(), 0);
        EXPECT_EQ(p.u.etaz->GetChybaHSDlePhs(), zadnyRadekText());
    }
}

TEST(TEtaz, HSdleKalvoNasSortsTheCategoriesFirstWhenAsked)
{
    Pravidla p;
    p.u.porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("30/10");
    // With the switch still off, the calculation must leave the order of the categories in the
    // stand alone. The result does not matter here, and the messages it raises are cleared.
    p.u.etaz->GetHSdleKalvoNasStary();
    p.notifier->Clear();
    EXPECT_EQ(p.u.porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "30/10");
    forest::Prepinace().triditKategoriePredHSdleKALVO = true;
    p.u.etaz->SetChybaHSDlePhs("ZAPIS CHYBU");
    // Called for its side effect: the sorted order is written back into the stand, so "30/10"
    // reads "10/30" afterwards.
    p.u.etaz->GetHSdleKalvoNas();
    EXPECT_EQ(p.u.porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "10/30");
}

TEST(TEtaz, ManagementSetValuesNeedTheCodeSets)
{
    // A storey made on its own belongs to no unit, so it has no code sets to reach. Its properties
    // must answer with fixed values rather than fail.
    kernel::ElementPtr<TEtaz> bezCelku(kernel::MakeElement<TEtaz>());
    EXPECT_EQ(bezCelku->GetPropertyStringByName("zasahDlePHS"), "neni CiselMevra");
    EXPECT_EQ(bezCelku->GetODVOZ_TEZzHS(), "D");
    EXPECT_TRUE(bezCelku->PovolenaTezbaPod80());
    testsupport::ScopedRecordingNotifier notifier;
    forest::Prepinace().pocitatHSdleKalvoPostaru = false;
    bezCelku->SetChybaHSDlePhs("ZAPIS CHYBU");
    EXPECT_EQ(bezCelku->GetHSdleKalvoNas(), 0) << "no code sets, no vote";
    // The switches are shared by the whole program, and the one changed above would otherwise
    // carry over into the next test.
    forest::ObnovPrepinace();
}

TEST(TEtaz, ManagementSetNameFromTheUnitsSets)
{
    Pravidla p;
    p.u.etaz->SetHS(21);
    auto* soubor = kernel::NewElement<TCisHs>();
    soubor->SetCISLO_HS(21);
    soubor->SetNAZEV_HS("exponovaná stanoviště");
    // "N" keeps the set out of the report. A set the unit does not know, such as 23 below, is
    // named "*" and counts as included.
    soubor->SetJdeDoSestavDTO("N");
    p.mevra->GetCisHs()->AddElement(soubor);
    EXPECT_EQ(p.u.etaz->GetPropertyStringByName("HS_nazev"), "exponovaná stanoviště");
    EXPECT_FALSE(p.u.etaz->GetHS_JdeDoSestavDTO());
    p.u.etaz->SetHS(23);
    EXPECT_EQ(p.u.etaz->GetHS_nazev(), "*");
    EXPECT_TRUE(p.u.etaz->GetHS_JdeDoSestavDTO());
}

TEST(TEtaz, ManagementSetNameFromTheCodeListWithoutUnitSets)
{
    storey_test::Unit u;
    testsupport::ScopedRecordingNotifier notifier; // the unit's code sets find no decision types here
    // With no sets among the unit's own, the name and the report flag come from this code list,
    // where "N" reads as false and "A" as true.
    u.Prirad("Tb_HS", "HS.DB", {"CISLO_HS", "NAZEV_HS", "SEST_DTO"},
             {{"21", "exponovaná", "N"}, {"23", "kyselá", "A"}});
    u.etaz->SetHS(21);
    EXPECT_EQ(u.etaz->GetHS_nazev(), "exponovaná");
    EXPECT_FALSE(u.etaz->GetHS_JdeDoSestavDTO());
    u.etaz->SetHS(23);
    EXPECT_EQ(u.etaz->GetHS_nazev(), "kyselá");
    EXPECT_TRUE(u.etaz->GetHS_JdeDoSestavDTO());
}

/// The code list of soil-improving species, keyed by management set and first species.
void MelioracniDreviny(storey_test::Unit& u, const codelists_test::Rows& rows, bool mzdAsText = false)
{
    using platform::db::FieldType;
    // The order of the columns is the set, ten species, the forest types and the share: 13 cells,
    // which Mel fills in the same order. A column changed here has to be changed there too.
    std::vector<platform::db::FieldDef> fields{{"Cislo_HS", FieldType::ftInteger}};
    for (int i = 1; i <= 10; ++i)
        fields.push_back({"Mel_DR" + std::to_string(i), FieldType::ftString, 3});
    fields.push_back({"LT", FieldType::ftString, 40});
    if (mzdAsText)
        fields.push_back({"MZD", FieldType::ftString, 10});
    else
        fields.push_back({"MZD", FieldType::ftInteger});
    const std::string path = u.program.Other("MEL_DREV.DB");
    codelists_test::WriteTable(path, fields, {"Cislo_HS", "Mel_DR1"}, rows);
    // The list in the unit holds the open table, while the code lists get only a bare pointer to
    // it. The table must therefore be stored first and kept for as long as the unit uses it.
    u.assigned.push_back(codelists_test::OpenTable(path));
    u.unit->GetCiselnik()->SetTable("TB_Mel_Drev", u.assigned.back().get());
}

// Builds one row for MelioracniDreviny. Missing species are padded with empty cells up to ten, so
// {"BK", "JD"} gives two names and eight empty cells, and species beyond the tenth are dropped.
codelists_test::Rows::value_type Mel(const std::string& hs, const std::vector<std::string>& dreviny,
                                     const std::string& lt, const std::string& mzd)
{
    codelists_test::Rows::value_type row{hs};
    for (int i = 0; i < 10; ++i)
        row.push_back(i < static_cast<int>(dreviny.size()) ? dreviny[i] : "");
    row.push_back(lt);
    row.push_back(mzd);
    return row;
}

TEST(TEtaz, SoilImprovingSpeciesFromTheCodeList)
{
    struct Case
    {
        const char* name;
        const char* lt;
        codelists_test::Rows rows;
        std::int32_t mzd;
        const char* vsechny;
    };
    // In the first case pass 1 finds "3A" in "3A 4B", pass 2 finds "3A " in the same row, and pass
    // 3 takes the row marked X, hence BK,JD,BK,JD,LP. The share comes from the first row found,
    // 25. In the second case "3AB" occurs in no row, but "3A " does, so the share is 30. The third
    // shows that blanks around X do not matter, and the fourth that only rows of the storey's own
    // set count.
    const Case cases[] = {
        {"pass 1: the forest type; a row of two passes gives its species twice",
         "3A",
         {Mel("21", {"BK", "JD"}, "3A 4B", "25"), Mel("21", {"DB"}, "3B ", "30"), Mel("21", {"LP"}, "X", "10")},
         25,
         "BK,JD,BK,JD,LP"},
        {"pass 2: its first two characters and a blank",
         "3AB",
         {Mel("21", {"DB"}, "3A 4B", "30"), Mel("21", {"LP"}, "", "10")},
         30,
         "DB,LP"},
        {"pass 3: no forest type", "3A", {Mel("21", {"LP"}, " X ", "10"), Mel("21", {"DB"}, "5C", "40")}, 10, "LP"},
        {"rows only for other sets", "3A", {Mel("22", {"BK"}, "X", "25")}, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        storey_test::Unit u;
        u.skupina->SetLT_BezZmeny(c.lt);
        u.etaz->SetHS(21);
        MelioracniDreviny(u, c.rows);
        EXPECT_EQ(u.etaz->GetPropertyLongIntByName("MZDDleHS"), c.mzd);
        EXPECT_EQ(u.etaz->GetPropertyStringByName("VsechnyMZDr"), c.vsechny);
    }
}

TEST(TEtaz, SoilImprovingShareWrittenAsTextIsReadByItsDigitsAndAWordFails)
{
    struct Case
    {
        const char* mzd;
        std::int32_t share; // -2: the reading fails
    };
    // Digits may have blanks or a percent sign around them, and an empty cell means 0. Text
    // without any digit has to fail.
    for (const Case& c : {Case{"20 %", 20}, Case{" 35", 35}, Case{"", 0}, Case{"x", -2}, Case{"%", -2}})
    {
        SCOPED_TRACE(c.mzd);
        storey_test::Unit u;
        u.skupina->SetLT_BezZmeny("3A");
        u.etaz->SetHS(21);
        MelioracniDreviny(u, {Mel("21", {"BK"}, "3A", c.mzd)}, true);
        if (c.share != -2)
        {
            EXPECT_EQ(u.etaz->GetMZDDleHS(), c.share);
            continue;
        }
        // Read as 0, the word proposed no soil-improving share at all.
        try
        {
            u.etaz->GetMZDDleHS();
            // Records the failure without throwing, so the handler below is entered only by an
            // error from the reading itself.
            ADD_FAILURE() << "a share with no digit was read";
        }
        catch (const platform::Exception& error)
        {
            // The message has to lead to the faulty cell: the table, the key of the row (set 21
            // and first species BK), the column and the text as written.
            EXPECT_EQ(std::string(error.what()), "Tabulka melioračních dřevin " + u.assigned.back()->TableName() +
                                                     " má na řádku 21 / BK ve sloupci MZD hodnotu \"" + c.mzd +
                                                     "\", která není celé číslo.");
        }
    }
}

TEST(TEtaz, SoilImprovingSpeciesOfTheAfforestation)
{
    storey_test::Unit u;
    u.skupina->SetLT_BezZmeny("3A");
    u.etaz->SetHS(21);
    // With nothing planted the share counts as full, not as 0.
    EXPECT_EQ(u.etaz->GetPropertyLongIntByName("MZDzeZales"), 100) << "no afforestation records";
    MelioracniDreviny(u, {Mel("21", {"BK", "JD"}, "3A", "25")});
    for (const auto& [zkratka, podil] : {std::pair{"BK", 30}, std::pair{"SM", 50}, std::pair{"JD", 20}})
    {
        auto* zaznam = kernel::NewElement<TZalesneni>();
        u.etaz->GetZalesneniMN()->AddElement(zaznam);
        zaznam->SetZAL_DR(zkratka);
        zaznam->SetZAL_DR_P(podil);
    }
    EXPECT_TRUE(u.etaz->ZalesneniIndexem(0)->GetPropertyBooleanByName("ZAL_DRjeMelioracni"));
    EXPECT_FALSE(u.etaz->ZalesneniIndexem(1)->GetZAL_DRjeMelioracni());
    // BK with 30 and JD with 20 are in the list for set 21 and add up to 50; SM with its 50 is not
    // and stays out.
    EXPECT_EQ(u.etaz->GetMZDzeZales(), 50);
}

TEST(TEtaz, SoilImprovingSpeciesFromTheBuiltInTableWithoutACodeList)
{
    storey_test::Unit u;
    u.skupina->SetLT_BezZmeny("3A");
    u.etaz->SetHS(21);
    u.Drevina("SM", 100);
    std::string dreviny;
    int procento = -1;
    // The expected share is taken from the built-in table itself, so the test checks that the
    // storey falls back to it without fixing a number here.
    forest::MZDDleSLTaHS("3A", "SM", dreviny, procento);
    EXPECT_EQ(u.etaz->GetMZDDleHS(), procento);
    // Only the share falls back to the built-in table; the list of species stays empty without a
    // code list.
    EXPECT_EQ(u.etaz->GetVsechnyMZDr(), "");
    MelioracniDreviny(u, {});
    EXPECT_EQ(u.etaz->GetMZDDleHS(), procento) << "an empty list falls back as well";
    u.skupina->SetLT_BezZmeny("");
    // An empty forest type finds no row, and the result is -1 rather than 0, which keeps "unknown"
    // apart from a share of nothing.
    EXPECT_EQ(u.etaz->GetMZDDleHS(), -1) << "no row of the built-in table";
}

} // namespace
