/*
 * Checks the forest tree as one linked structure, from the header down to the damage record. Most
 * tests start from Plan, which builds one element per level; the sets remember a current element,
 * and the header's chains follow these current elements downwards. Further tests cover sets made
 * on first request, names derived from designations, removed records that wait in deleted sets,
 * climbs back to the owners and a round trip through a stream. Whether an owner counts as loaded
 * or new decides what happens to records removed from it, so several tests set that mark first.
 */
#include "ForestProbes.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestPackage.h"
#include "forest/model/ForestSets.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;
using kernel::Ref;

namespace {

/// A header with one compartment 7, sub-compartment 'b', stand '1', stand group ' 1 ', storey ' 1 ', species
/// 'SM ' and damage record 5, each made through its set and named by its designation setter.
struct Plan
{
    // The header holds the tree, and the raw pointers below only look into it. They stay usable as
    // long as their element is in the tree: adding another compartment frees the current one with
    // its whole subtree.
    kernel::ElementPtr<TLHC> header{NewElement<TLHCMoje>()};
    TOddeleni* odd = nullptr;
    TDilec* dilec = nullptr;
    TPorost* porost = nullptr;
    TPorostniSkupina* skupina = nullptr;
    TEtaz* etaz = nullptr;
    TDrevina* drevina = nullptr;
    TPoskozeni* poskozeni = nullptr;

    Plan()
    {
        header->SetLHC_KOD(605);
        // The same step repeats on each level: SetNovyPrvek makes an element and makes it current,
        // the getter returns that current element, and the designation setter then names it. The
        // order has to run from the top down, since each set is reached through the element made
        // before it.
        header->GetOddeleniMN()->SetNovyPrvek("7");
        odd = header->GetOddeleni();
        odd->SetODD(7);
        odd->GetDilecMN()->SetNovyPrvek("b");
        dilec = odd->GetDilec();
        dilec->SetDIL("b");
        dilec->GetPorostMN()->SetNovyPrvek("1");
        porost = dilec->GetPorost();
        porost->SetPOR("1");
        porost->GetPorostniSkupinaMN()->SetNovyPrvek("1");
        skupina = porost->GetPorostniSkupina();
        skupina->SetPSK("1");
        skupina->GetEtazMN()->SetNovyPrvek("1");
        etaz = skupina->GetEtazMN()->GetEtaz();
        etaz->SetETAZ("1");
        etaz->GetDrevinaMN()->SetNovyPrvek("SM");
        drevina = etaz->GetDrevinaMN()->GetDrevina();
        drevina->SetDR_ZKR("sm");
        drevina->GetPoskozeniMN()->SetNovyPrvek("5");
        poskozeni = drevina->GetPoskozeniMN()->GetPoskozeni();
        poskozeni->SetPOSKOZ_D(5);
    }
};

/// Marks an element as read from its data source.
void Nacteny(TObecnyLesniPrvek* element)
{
    // A text other than kNovePrvek takes away the mark of a new element, and with it the element
    // counts as loaded.
    element->SetPuvodni_oznaceni("nacteno");
}

} // namespace

// --- The base element: its sets, deletions and look-ups ---

TEST(TLesniPrvek, EachSetAppearsOnceOnFirstRequestAsAChild)
{
    struct Row
    {
        const char* name;
        std::function<TEntity*(TPorost&)> accessor;
    };
    // The explicit return type lets accessors of different set classes share one function type.
    const Row rows[] = {
        {"skupiny", [](TPorost& p) -> TEntity* { return p.GetPorostniSkupinaMN(); }},
        {"bezlesi", [](TPorost& p) -> TEntity* { return p.GetBezlesiMN(); }},
        {"jine", [](TPorost& p) -> TEntity* { return p.GetJinyPozemekMN(); }},
        {"ostatni", [](TPorost& p) -> TEntity* { return p.GetOstatniMN(); }},
        {"kategorie", [](TPorost& p) -> TEntity* { return p.GetKategorie1MN(); }},
        {"zvlst", [](TPorost& p) -> TEntity* { return p.GetZvlStMN(); }},
        {"orgu", [](TPorost& p) -> TEntity* { return p.GetOrg_UrovenMN(); }},
        {"smazane_kategorie", [](TPorost& p) -> TEntity* { return p.GetSmazanaKategorie1MN(); }},
        {"smazane_zvlst", [](TPorost& p) -> TEntity* { return p.GetSmazanyZvlStMN(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new stand for each row, so that the set asked for must be the first and only child.
        auto porost = MakeElement<TPorost>();
        EXPECT_EQ(porost->ElementsCount(), 0); // no set is made with its owner
        TEntity* first = row.accessor(*porost);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(porost->IndexOf(first), 0);
        EXPECT_EQ(row.accessor(*porost), first);
        EXPECT_EQ(porost->ElementsCount(), 1);
    }
    // The live and the deleted categories are two sets of one class.
    auto porost = MakeElement<TPorost>();
    // Since both sets have one class, the stand cannot tell them apart by class alone. The static
    // form accepts a missing owner and answers null.
    EXPECT_NE(porost->GetKategorie1MN(), porost->GetSmazanaKategorie1MN());
    EXPECT_EQ(TLesniPrvek::GetKategorie1MN(nullptr), nullptr);
}

TEST(TLesniPrvek, NewElementsCarryTheMarkerAndCompartmentsNever)
{
    auto porost = MakeElement<TPorost>();
    EXPECT_TRUE(porost->GetBylNoveVytvoren());
    EXPECT_EQ(porost->GetRId(), -1);
    auto odd = MakeElement<TOddeleni>();
    EXPECT_FALSE(odd->GetBylNoveVytvoren());
    // A compartment starts with "-1" as its original designation instead of the mark of a new
    // element, so it counts as loaded from the start.
    EXPECT_EQ(odd->GetPuvodni_oznaceni(), "-1");
    auto vlastnik = MakeElement<TNasobny_Vlastnik>();
    EXPECT_FALSE(vlastnik->GetBylNoveVytvoren());
}

// A record removed from a loaded owner waits in the deleted set; under a new owner it is freed at once.
TEST(TLesniPrvek, RemovedRecordsGoToTheDeletedSetsOfLoadedOwnersOnly)
{
    struct Row
    {
        const char* name;
        bool loaded;
    };
    for (const Row row : {Row{"loaded", true}, Row{"new", false}})
    {
        SCOPED_TRACE(row.name);
        auto porost = MakeElement<TPorost>();
        auto etaz = MakeElement<TEtaz>();
        if (row.loaded)
        {
            Nacteny(porost.get());
            Nacteny(etaz.get());
        }
        // The text holds two categories separated by a slash, so index 0 is "10", and "21" remains
        // after the removal.
        porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10/21");
        porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("5");
        etaz->GetZalesneniMN()->SetNovyPrvek("BK");
        // A Ref turns null when its element is freed. That is how the checks below tell a record
        // that was moved from one that is gone, where a plain pointer could not be tested.
        Ref<TKategorie1> kategorie(porost->KategorieIndexem(0));
        Ref<TZvlSt> status(porost->ZvlStIndexem(0));
        Ref<TZalesneni> zalesneni(etaz->ZalesneniIndexem(0));

        // The owner's state decides, not the record's: only the stand and the storey were marked
        // as loaded, while the three records were just made in both cases.
        porost->SmazKategorii(kategorie.Get());
        porost->SmazZvlSt(status.Get());
        etaz->SmazZalesneni(zalesneni.Get());

        EXPECT_EQ(porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "21");
        EXPECT_EQ(porost->GetZvlStMN()->GetPocetPrvku(), 0);
        EXPECT_EQ(etaz->GetZalesneniMN()->GetPocetPrvku(), 0);
        EXPECT_EQ(kategorie.Get() != nullptr, row.loaded);
        EXPECT_EQ(status.Get() != nullptr, row.loaded);
        EXPECT_EQ(zalesneni.Get() != nullptr, row.loaded);
        EXPECT_EQ(porost->GetMaSmazany(), row.loaded);
        EXPECT_EQ(etaz->GetMaSmazany(), row.loaded);
        if (row.loaded)
        {
            EXPECT_EQ(porost->GetSmazanaKategorie1MN()->IndexOf(kategorie.Get()), 0);
            EXPECT_EQ(porost->GetSmazanyZvlStMN()->IndexOf(status.Get()), 0);
            EXPECT_EQ(etaz->GetSmazaneZalesneniMN()->IndexOf(zalesneni.Get()), 0);
        }
    }
    // A record the owner does not hold is left alone.
    auto porost = MakeElement<TPorost>();
    auto cizi = MakeElement<TKategorie1>();
    // The category belongs to no set of this stand, so nothing is moved and the stand reports no
    // deleted record.
    porost->SmazKategorii(cizi.get());
    EXPECT_FALSE(porost->GetMaSmazany());
}

TEST(TLesniPrvek, MaSmazanyRekurzSeesDeletedRecordsAnywhereBelowACompartment)
{
    Plan plan;
    // Each level below the compartment is marked as loaded, because one new element on the way
    // would stop the search. The compartment needs no mark, as it is never new.
    for (TObecnyLesniPrvek* element : std::vector<TObecnyLesniPrvek*>{plan.dilec, plan.porost, plan.skupina, plan.etaz,
                                                                      plan.drevina, plan.poskozeni})
        Nacteny(element);
    EXPECT_FALSE(plan.odd->GetMaSmazanyRekurz());

    plan.drevina->GetSmazanyPoskozeniMN()->SetNovyPrvek("9");
    // GetMaSmazany looks at the element's own deleted sets, so the species answers true and the
    // compartment false. The recursive query goes down through the levels and finds the record
    // five levels below.
    EXPECT_TRUE(plan.drevina->GetMaSmazany());
    EXPECT_TRUE(plan.odd->GetMaSmazanyRekurz());
    EXPECT_FALSE(plan.odd->GetMaSmazany());

    // A new sub-compartment hides what is below it.
    plan.dilec->SetPuvodni_oznaceni(TObecnyLesniPrvek::kNovePrvek);
    EXPECT_FALSE(plan.odd->GetMaSmazanyRekurz());

    // The compartment's own deleted set is one it asks directly, so the plain query now answers
    // true even though the only live sub-compartment is new.
    plan.odd->GetSmazanyDilecMN()->SetNovyPrvek("c");
    EXPECT_TRUE(plan.odd->GetMaSmazany());
}

TEST(TLesniPrvek, DesignationsAreNormalisedAndNameTheElementInItsSet)
{
    Plan plan;
    struct Row
    {
        const char* name;
        std::function<TObecnyLesniPrvek*(Plan&, const std::string&)> write;
        const char* value;
        const char* stored;
        const char* elementName;
    };
    // A storey takes three places: a number aligned right in two, then a letter or a blank, in
    // lower case. So "2" becomes " 2 ", "21" becomes "21 " and "2A" becomes " 2a". A species is
    // read back as "SM" but named with its padded form. A blank stand designation is ignored, so
    // the old "1" stays.
    const Row rows[] = {
        {"etaz_one",
         [](Plan& p, const std::string& v) {
             p.etaz->SetETAZ(v);
             return p.etaz;
         },
         "2", " 2 ", "ETAZ  2 "},
        {"etaz_two_digits",
         [](Plan& p, const std::string& v) {
             p.etaz->SetETAZ(v);
             return p.etaz;
         },
         "21", "21 ", "ETAZ 21 "},
        {"etaz_letter",
         [](Plan& p, const std::string& v) {
             p.etaz->SetETAZ(v);
             return p.etaz;
         },
         "2A", " 2a", "ETAZ  2a"},
        {"drevina",
         [](Plan& p, const std::string& v) {
             p.drevina->SetDR_ZKR(v);
             return p.drevina;
         },
         "sm", "SM", "DREV SM "},
        {"dil",
         [](Plan& p, const std::string& v) {
             p.dilec->SetDIL(v);
             return p.dilec;
         },
         "c", "c", "DIL c"},
        {"por_blank_ignored",
         [](Plan& p, const std::string& v) {
             p.porost->SetPOR(v);
             return p.porost;
         },
         "  ", "1", "POR 1"},
        {"poskozeni",
         [](Plan& p, const std::string& v) {
             p.poskozeni->SetPropertyStringByName("POSKOZ_D", v);
             return p.poskozeni;
         },
         "12", "12", "POSK 12"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TObecnyLesniPrvek* element = row.write(plan, row.value);
        std::string designation;
        // The rows write to different kinds of elements, so the designation is looked for by
        // property name. An element is asked only for properties it has.
        for (const char* property : {"ETAZ", "DR_ZKR", "DIL", "POR", "POSKOZ_D"})
            if (element->HasPropertyByName(property))
                designation = element->GetPropertyStringByName(property);
        EXPECT_EQ(designation, row.stored);
        EXPECT_EQ(element->GetName(), row.elementName);
    }
    // The renamed element stays current and is found under its new name.
    EXPECT_EQ(plan.etaz->OwnerPorostniSkupina()->GetEtazMN()->GetEtaz(), plan.etaz);
    EXPECT_EQ(plan.porost->OwnerDilec()->GetPorostMN()->FindElementName("POR 1"), plan.porost);
}

TEST(TLesniPrvek, DesignationsOutsideASetUseTheirFixedWordOrKeepTheName)
{
    auto dilec = MakeElement<TDilec>();
    dilec->SetDIL("a");
    EXPECT_EQ(dilec->GetName(), "DIL a");
    auto porost = MakeElement<TPorost>();
    porost->SetPOR("3");
    EXPECT_EQ(porost->GetName(), "POR 3");
    auto etaz = MakeElement<TEtaz>();
    // The name is given first, to show that the storey's and the compartment's setters leave it
    // alone outside a set, unlike the two setters above.
    etaz->SetName("moje");
    etaz->SetETAZ("2");
    EXPECT_EQ(etaz->GetName(), "moje");
    auto odd = MakeElement<TOddeleni>();
    odd->SetName("moje");
    odd->SetODD(12);
    EXPECT_EQ(odd->GetName(), "moje");
}

TEST(TLesniPrvek, ExistujeZvlStAndIndexAccess)
{
    auto porost = MakeElement<TPorost>();
    porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("5/abc");
    // The search ignores case and surrounding blanks, so " ABC " finds the status stored as "abc",
    // the second of the two made from "5/abc".
    EXPECT_TRUE(porost->ExistujeZVL_ST(" ABC "));
    EXPECT_FALSE(porost->ExistujeZVL_ST("6"));
    EXPECT_EQ(porost->ZvlStIndexem(1)->GetZVL_STATUT(), "abc");
    porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
    EXPECT_EQ(porost->KategorieIndexem(0)->GetKATEGORIE(), "10");
}

TEST(TLesniPrvek, EverySetIsFoundAgainAfterAStreamRoundTrip)
{
    Plan plan;
    // One entry goes into each of the further sets, live and deleted, so that a set lost or
    // confused on the way shows up as a wrong count or name. Live and deleted sets of one class
    // get different values, such as 10 and 21.
    plan.porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("10");
    plan.porost->GetSmazanaKategorie1MN()->SetNovyPrvek("21");
    plan.porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("5");
    plan.porost->GetSmazanyZvlStMN()->SetNovyPrvek("6");
    plan.porost->GetOrg_UrovenMN()->SetNovyPrvek("1");
    plan.porost->GetBezlesiMN()->SetNovyPrvek("1");
    plan.porost->GetJinyPozemekMN()->SetNovyPrvek("1");
    plan.porost->GetOstatniMN()->SetNovyPrvek("1");
    plan.skupina->GetNasobny_VlastnikMN()->Pridej("4");
    plan.skupina->GetEVL_KODmn()->Pridej("7");
    plan.skupina->GetNPP_KODmn()->Pridej("8");
    plan.etaz->GetZalesneniMN()->SetNovyPrvek("BK");
    plan.etaz->GetSmazaneZalesneniMN()->SetNovyPrvek("DB");
    plan.drevina->GetSmazanyPoskozeniMN()->SetNovyPrvek("3");
    plan.odd->GetSmazanyDilecMN()->SetNovyPrvek("x");

    Forest_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
    const std::string path = folder / "oddeleni.mev";
    auto saver = MakeElement<TSave>();
    // Only the compartment's subtree is saved, so the loaded tree has the compartment as its root
    // and no header above it.
    saver->SetInput(plan.odd);
    saver->SetFileName(path);
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(path);
    loader->DoIt();
    // The test takes over the loaded tree here and frees it at the end.
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* odd = dynamic_cast<TOddeleni*>(loaded.get());
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->GetODD(), 7);
    // Counted before a set is asked for. The accessors make a missing set on request, so one that
    // was not recognised after loading would be made a second time and raise this count.
    const int compartmentChildren = odd->ElementsCount();
    TDilec* dilec = odd->DilecIndexem(0);
    ASSERT_NE(dilec, nullptr);
    EXPECT_EQ(dilec->GetName(), "DIL b");
    // The loaded set has no current element, which is why the levels below are reached by index.
    EXPECT_EQ(odd->GetSmazanyDilecMN()->GetJmenoAktualnihoPrvku(), "PrvekNeni");
    EXPECT_EQ(ChildNames(*odd->GetSmazanyDilecMN()), std::vector<std::string>{"DIL x"});
    EXPECT_TRUE(odd->GetMaSmazany());
    TPorost* porost = dilec->PorostIndexem(0);
    ASSERT_NE(porost, nullptr);
    EXPECT_EQ(porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "10");
    EXPECT_EQ(ChildNames(*porost->GetSmazanaKategorie1MN()), std::vector<std::string>{"KTG 21"});
    EXPECT_EQ(porost->GetZvlStMN()->GetZvlStVcetnePrekryvu(), "5");
    EXPECT_EQ(ChildNames(*porost->GetSmazanyZvlStMN()), std::vector<std::string>{"ZVLST 6"});
    EXPECT_EQ(porost->GetOrg_UrovenMN()->ElementsCount(), 1);
    EXPECT_EQ(porost->GetBezlesiMN()->ElementsCount(), 1);
    EXPECT_EQ(porost->GetJinyPozemekMN()->ElementsCount(), 1);
    EXPECT_EQ(porost->GetOstatniMN()->ElementsCount(), 1);
    TPorostniSkupina* skupina = porost->SkupinaIndexem(0);
    ASSERT_NE(skupina, nullptr);
    EXPECT_EQ(skupina->GetPSK(), " 1 ");
    EXPECT_EQ(skupina->GetNasobny_VlastnikMN()->GetSDolarem(), "4");
    EXPECT_EQ(skupina->GetEVL_KODmn()->GetSDolarem(), "7");
    EXPECT_EQ(skupina->GetNPP_KODmn()->GetSDolarem(), "8");
    TEtaz* etaz = skupina->EtazIndexem(0);
    ASSERT_NE(etaz, nullptr);
    EXPECT_EQ(etaz->GetZalesneniMN()->ElementsCount(), 1);
    EXPECT_EQ(ChildNames(*etaz->GetSmazaneZalesneniMN()), std::vector<std::string>{"ZAL DB"});
    TDrevina* drevina = etaz->DrevinaIndexem(0);
    ASSERT_NE(drevina, nullptr);
    EXPECT_EQ(drevina->UlozenaZkratka(), "SM ");
    EXPECT_EQ(drevina->PoskozeniIndexem(0)->GetPOSKOZ_D(), 5);
    EXPECT_EQ(ChildNames(*drevina->GetSmazanyPoskozeniMN()), std::vector<std::string>{"POSK 3"});
    // Nothing was made twice: every set came back as the child it was.
    EXPECT_EQ(odd->ElementsCount(), compartmentChildren);
    // The stand has the eight sets filled above and the set of stand groups from Plan, 9 together.
    // The stand group has its storeys and three sets of codes, which makes 4.
    EXPECT_EQ(ChildNames(*porost).size(), 9u);
    EXPECT_EQ(ChildNames(*skupina).size(), 4u);
}

// --- The header ---

TEST(TLHC, AddingTheNextCompartmentFreesThePreviousWithItsSubtree)
{
    Plan plan;
    // Refs are used because the pointers in Plan are left pointing at freed elements after the
    // next step.
    Ref<TOddeleni> first(plan.odd);
    Ref<TPorost> stand(plan.porost);
    Ref<TPoskozeni> damage(plan.poskozeni);
    // The header's set keeps one compartment at a time: the new one replaces the old instead of
    // joining it, and everything below the old one is freed with it.
    plan.header->GetOddeleniMN()->SetNovyPrvek("8");
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(stand.Get(), nullptr);
    EXPECT_EQ(damage.Get(), nullptr);
    EXPECT_EQ(ChildNames(*plan.header->GetOddeleniMN()), std::vector<std::string>{"ODD 8"});
    EXPECT_EQ(plan.header->GetOddeleni()->GetName(), "ODD 8");
}

TEST(TLHC, KdyzJeCreatesNothingWhereVzdyCreatesTheMissingLevels)
{
    Plan plan;
    // Adding "c" makes it current, so the header's chains now lead into a sub-compartment without
    // stands.
    plan.header->GetOddeleni()->GetDilecMN()->SetNovyPrvek("c");
    TDilec* empty = plan.odd->GetDilec();
    ASSERT_EQ(empty->GetName(), "DIL c");
    EXPECT_EQ(plan.header->AktualniPorostKdyzJe(), nullptr);
    // The set of stands exists by now but is empty, which shows that the query did not add a
    // stand.
    EXPECT_EQ(empty->GetPorostMN()->ElementsCount(), 0);
    TPorost* created = plan.header->AktualniPorostVzdy();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "POR Vzdy");
    EXPECT_EQ(empty->GetPorostMN()->ElementsCount(), 1);

    // Without a current element KdyzJe takes the last one, VzdyN the first.
    plan.odd->GetDilecMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(plan.header->AktualniDilecKdyzJe(), empty);
    TEtazMN* etaze = plan.skupina->GetEtazMN();
    etaze->SetNovyPrvek("2");
    // Leads the chain back to the first sub-compartment and, below, to the first storey, because
    // adding "c" and storey "2" had made those current.
    plan.odd->GetDilecMN()->SetAktualniPrvek(plan.dilec);
    TDrevinaMN* dreviny = plan.etaz->GetDrevinaMN();
    etaze->SetAktualniPrvek(plan.etaz);
    dreviny->SetNovyPrvek("BK");
    dreviny->SetAktualniPrvek(nullptr);
    EXPECT_EQ(plan.header->AktualniDrevinaVzdyN(), plan.drevina);
    // Cleared again, so that a species made current by the call above cannot answer for the
    // fallback.
    dreviny->SetAktualniPrvek(nullptr);
    // The last species is the one added as "BK". Its designation is empty because it was given a
    // name through the set but never a DR_ZKR. The count of 2 shows that neither call made a
    // species.
    EXPECT_EQ(plan.header->AktualniDrevinaKdyzJe()->GetDR_ZKR(), "");
    EXPECT_EQ(dreviny->ElementsCount(), 2);
}

TEST(TLHC, VzdyChainsBuildTheWholePathOnAnEmptyHeader)
{
    auto header = MakeElement<TLHC>();
    // One call makes the missing elements on the whole path. Each gets "Vzdy" in place of a
    // designation, so a made-up element can be recognised by its name.
    TPoskozeni* damage = header->AktualniPoskozeniVzdy();
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->GetName(), "POSK Vzdy");
    EXPECT_EQ(header->AktualniOddeleniKdyzJe()->GetName(), "ODD Vzdy");
    EXPECT_EQ(header->AktualniSkupinaKdyzJe()->GetName(), "SKUP vzdy"); // the set normalises the name
    EXPECT_EQ(header->AktualniEtazKdyzJe()->GetName(), "ETAZ vzdy");
    EXPECT_EQ(header->AktualniPoskozeniKdyzJe(), damage);
    EXPECT_EQ(header->AktualniZvlStVzdy()->GetName(), "ZVLST Vzdy");
    EXPECT_EQ(header->AktualniBezlesiVzdy()->GetName(), "BZL Vzdy");
    EXPECT_EQ(header->AktualniJinyPozemekVzdy()->GetName(), "JINE Vzdy");
    EXPECT_EQ(header->AktualniOstatniVzdy()->GetName(), "OST Vzdy");
    // Reforestation records are not on the path to the damage record, so none exists yet, and
    // KdyzJe answers null until VzdyN makes one.
    EXPECT_EQ(header->AktualniZalesneniKdyzJe(), nullptr);
    EXPECT_EQ(header->AktualniZalesneniVzdyN()->GetName(), "ZAL Vzdy");

    // The storey's record rows are its own set, not its child, and a row made there is the current one.
    TRadekLHEvidence* row = header->AktualniRadekLHEvidenceVzdy();
    ASSERT_NE(row, nullptr);
    TEtaz* etaz = header->AktualniEtazKdyzJe();
    EXPECT_EQ(etaz->GetRadekLHEvidenceMN()->GetAktualniPrvek(), row);
    // A negative index means that the storey does not hold this set among its children, so code
    // that walks the children does not meet it.
    EXPECT_LT(etaz->IndexOf(etaz->GetRadekLHEvidenceMN()), 0);
}

TEST(TLHC, OwnerLookUpsClimbToTheHeader)
{
    Plan plan;
    plan.header->SetLHC_NAZ("Horní les");
    EXPECT_EQ(plan.odd->GetPropertyLongIntByName("OwnerLHC_KOD"), 605);
    EXPECT_EQ(plan.odd->GetPropertyStringByName("OwnerLHC_NAZ"), "Horní les");
    EXPECT_EQ(plan.poskozeni->OwnerLHC(), plan.header.get());
    EXPECT_EQ(plan.poskozeni->OwnerDrevina(), plan.drevina);
    EXPECT_EQ(plan.drevina->OwnerEtaz(), plan.etaz);
    EXPECT_EQ(plan.etaz->OwnerPorostniSkupina(), plan.skupina);
    EXPECT_EQ(plan.skupina->OwnerPorost(), plan.porost);
    EXPECT_EQ(plan.porost->OwnerDilec(), plan.dilec);
    EXPECT_EQ(plan.dilec->OwnerOddeleni(), plan.odd);
    auto alone = MakeElement<TOddeleni>();
    // Without a header above, the look-ups answer 0, an empty text and null instead of raising, so
    // callers cannot tell a missing header from a code of 0 by the number alone.
    EXPECT_EQ(alone->GetOwnerLHC_KOD(), 0);
    EXPECT_EQ(alone->GetOwnerLHC_NAZ(), "");
    EXPECT_EQ(alone->OwnerLHC(), nullptr);
}

TEST(TLHC, TheStoreyFreesItsRowSetButNotTheRowsItShares)
{
    auto record = MakeElement<TRadekLHEvidenceMN>();
    record->SetNovyPrvek("1");
    Ref<TElement> row(record->Get(0));
    // Declared outside the block, so that it can still be asked after the storey is gone.
    Ref<TRadekLHEvidenceMN> rows;
    {
        auto etaz = MakeElement<TEtaz>();
        rows = etaz->GetRadekLHEvidenceMN();
        // The row already belongs to the first set. Adding it here shares it without moving
        // ownership, so it survives when the storey frees its own set.
        rows->AddElement(row.Get());
        EXPECT_EQ(etaz->GetRadekLHEvidenceMN(), rows.Get());
    }
    EXPECT_EQ(rows.Get(), nullptr);
    EXPECT_NE(row.Get(), nullptr);
    EXPECT_EQ(record->ElementsCount(), 1);
}

// --- Compartments and sub-compartments ---

TEST(TOddeleni, DilecJmenemFindsWithoutMovingTheCurrentElement)
{
    Plan plan;
    TDilecMN* dilce = plan.odd->GetDilecMN();
    dilce->SetNovyPrvek("c");
    // The new element "c" is current. The look-ups below must leave it so both when the name is
    // found and when it is not, since the header's chains depend on the current element.
    TElement* current = dilce->GetAktualniPrvek();
    EXPECT_EQ(plan.odd->DilecJmenem("b"), plan.dilec);
    EXPECT_EQ(dilce->GetAktualniPrvek(), current);
    EXPECT_EQ(plan.odd->DilecJmenem("z"), nullptr);
    EXPECT_EQ(dilce->GetAktualniPrvek(), current);
    // Without a current element there is none afterwards either.
    dilce->SetAktualniPrvek(nullptr);
    // The case without a current element matters separately: the found element must not become
    // current by the search.
    EXPECT_EQ(plan.odd->DilecJmenem("b"), plan.dilec);
    EXPECT_EQ(dilce->GetAktualniPrvek(), nullptr);

    EXPECT_EQ(plan.odd->DilecIndexem(1)->GetName(), "DIL c");
    EXPECT_EQ(plan.odd->GetPropertyStringByName("Dilec"), "0");
}

TEST(TOddeleni, NumberRenamesTheCompartmentInItsSet)
{
    Plan plan;
    // Written as text through the published property, the way a loader would, and converted to the
    // number 12. The set reports the current element by its designation, without the prefix "ODD".
    plan.odd->SetPropertyStringByName("ODD", "12");
    EXPECT_EQ(plan.odd->GetODD(), 12);
    EXPECT_EQ(plan.odd->GetName(), "ODD 12");
    EXPECT_EQ(plan.header->GetOddeleniMN()->GetJmenoAktualnihoPrvku(), "12");
}

TEST(TDilec, FullDesignationsOfEveryLevel)
{
    Plan plan;
    plan.porost->GetBezlesiMN()->SetNovyPrvek("1");
    auto* bezlesi = dynamic_cast<TBezlesi*>(plan.porost->BezlesiIndexem(0));
    bezlesi->SetBZL(3);
    plan.porost->GetJinyPozemekMN()->SetNovyPrvek("1");
    plan.porost->JinyPozemekIndexem(0)->SetJP(4);
    plan.porost->GetOstatniMN()->SetNovyPrvek("1");
    plan.porost->OstatniIndexem(0)->SetOST(5);
    plan.etaz->GetZalesneniMN()->SetNovyPrvek("x");
    plan.etaz->ZalesneniIndexem(0)->SetZAL_DR("bk");
    plan.porost->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu("31a");
    plan.porost->GetZvlStMN()->SetNovaZvlStVcetnePrekryvu("6");
    plan.porost->GetOrg_UrovenMN()->SetNovyPrvek("1");
    plan.porost->GetOrg_UrovenMN()->GetOrg_Uroven()->SetORG_UROVEN(12);
    // Stored as " 1a/ 2 ". The full designation shows the blanks, and the short one leaves them
    // out.
    plan.skupina->SetPSK("1a/2");

    struct Row
    {
        const char* name;
        TElement* element;
        const char* full;
        const char* brief;
    };
    // Each level takes its owner's designation and adds its own label and value. Below the stand
    // group the full form grows: "Porost: ODD 7b1", then " Skup: " with " 1a/ 2 ", then the storey
    // and so on. Records held directly by the stand start from its short form "7b1" instead. A
    // null in the last column means that the short form is not checked.
    const Row rows[] = {
        {"dilec", plan.dilec, "ODD 7b", "7b"},
        {"porost", plan.porost, "Porost: ODD 7b1", "7b1"},
        {"skupina", plan.skupina, "Porost: ODD 7b1 Skup:  1a/ 2 ", "7b11a/2"},
        {"etaz", plan.etaz, "Porost: ODD 7b1 Skup:  1a/ 2  Etáž:  1 ", nullptr},
        {"drevina", plan.drevina, "Porost: ODD 7b1 Skup:  1a/ 2  Etáž:  1  Drev: SM ", nullptr},
        {"poskozeni", plan.poskozeni, "Porost: ODD 7b1 Skup:  1a/ 2  Etáž:  1  Drev: SM  Posk: 5", nullptr},
        {"zalesneni", plan.etaz->ZalesneniIndexem(0), "Porost: ODD 7b1 Skup:  1a/ 2  Etáž:  1  Zales: BK ", nullptr},
        {"bezlesi", bezlesi, "7b1 Bezlesí: 3", "7b13"},
        {"jiny", plan.porost->JinyPozemekIndexem(0), "7b1 JinPoz: 4", "7b14"},
        {"ostatni", plan.porost->OstatniIndexem(0), "7b1 Ostatni: 5", "7b15"},
        {"kategorie", plan.porost->KategorieIndexem(0), "7b1 Ktg: 31a", nullptr},
        {"zvlst", plan.porost->ZvlStIndexem(0), "7b1 zvl.st.: 6", nullptr},
        {"orgu", plan.porost->GetOrg_UrovenMN()->Get(0), "7b1 Org_U: 12", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.element->GetPropertyStringByName("CeleOznaceni"), row.full);
        if (row.brief)
            EXPECT_EQ(row.element->GetPropertyStringByName("CeleOznaceniKratce"), row.brief);
    }
}

TEST(TDilec, FullDesignationsWithoutTheirOwners)
{
    auto dilec = MakeElement<TDilec>();
    dilec->SetDIL("b");
    EXPECT_EQ(dilec->GetCeleOznaceni(), "b");
    EXPECT_EQ(dilec->GetCeleOznaceniKratce(), "b");
    auto porost = MakeElement<TPorost>();
    porost->SetPOR("2");
    EXPECT_EQ(porost->GetCeleOznaceni(), "Porost: 2");
    auto skupina = MakeElement<TPorostniSkupina>();
    skupina->SetPSK("1/2");
    // With no owner the part above is empty, but the element's own label stays with its leading
    // blank. The short form has no label and no padding, so it is just "1/2".
    EXPECT_EQ(skupina->GetCeleOznaceni(), " Skup:  1 / 2 ");
    EXPECT_EQ(skupina->GetCeleOznaceniKratce(), "1/2");
    auto status = MakeElement<TZvlSt>();
    status->SetZVL_STATUT("29");
    EXPECT_EQ(status->GetCeleOznaceni(), " zvl.st.: 29");
    auto bezlesi = MakeElement<TBezlesi>();
    bezlesi->SetBZL(4);
    EXPECT_EQ(bezlesi->GetCeleOznaceni(), " Bezlesí: 4");
    EXPECT_EQ(bezlesi->GetCeleOznaceniKratce(), "4");
}

TEST(TDilec, StandLookUpsAndTheFirstFreeLetter)
{
    auto dilec = MakeElement<TDilec>();
    TPorostMN* porosty = dilec->GetPorostMN();
    for (const char* por : {"a", "b", "d"})
    {
        porosty->SetNovyPrvek(por);
        porosty->GetPorost()->SetPOR(por);
    }
    // The letters a, b and d are taken, so the first gap is c, not the letter after the last one.
    // An empty set gives "a".
    EXPECT_EQ(porosty->PrvniVolnePismeno(), "c");
    EXPECT_EQ(dilec->PorostJmenem("b"), dilec->PorostIndexem(1));
    // The stand added last is still current, so the look-up of "b" by name did not move it.
    EXPECT_EQ(porosty->GetPorost(), dilec->PorostIndexem(2));
    EXPECT_EQ(dilec->PorostJmenem("e"), nullptr);
    auto empty = MakeElement<TPorostMN>();
    EXPECT_EQ(empty->PrvniVolnePismeno(), "a");
}

// --- Stand groups and storeys ---

TEST(TPorostniSkupinaMN, DesignationIsNormalisedAsAPath)
{
    Plan plan;
    // Each part between slashes is brought to three places on its own: " 1A " becomes " 1a" and
    // "2" becomes " 2 ", which joined give " 1a/ 2 ".
    plan.skupina->SetPSK(" 1A /2");
    EXPECT_EQ(plan.skupina->GetPSK(), " 1a/ 2 ");
    EXPECT_EQ(plan.skupina->GetName(), "SKUP  1a/ 2 ");
    TPorostniSkupinaMN* skupiny = plan.porost->GetPorostniSkupinaMN();
    skupiny->SetAktualniPrvek(nullptr);
    // The set normalises the text before it searches, so the short "1a/2" selects the stored
    // group. For the same reason SetNovyPrvek below finds the existing group and adds no second
    // one.
    skupiny->SetJmenoAktualnihoPrvku("1a/2");
    EXPECT_EQ(skupiny->GetPorostniSkupina(), plan.skupina);
    skupiny->SetNovyPrvek("1A/2");
    EXPECT_EQ(skupiny->ElementsCount(), 1);
}

TEST(TPorostniSkupinaMN, ASiblingsDesignationIsRefusedWithAWarning)
{
    testsupport::ScopedRecordingNotifier notifier;
    Plan plan;
    TPorostniSkupinaMN* skupiny = plan.porost->GetPorostniSkupinaMN();
    skupiny->SetNovyPrvek("2");
    TPorostniSkupina* second = skupiny->GetPorostniSkupina();
    second->SetPSK("2");
    // Messages from building the plan and the second group are dropped, so that only those of the
    // refused change are counted.
    notifier->Clear();

    // " 1 " belongs to the first group. The setter refuses before changing anything, so the second
    // group keeps both its designation and its name.
    second->SetPSK("1");
    EXPECT_EQ(second->GetPSK(), " 2 ");
    EXPECT_EQ(second->GetName(), "SKUP  2 ");
    EXPECT_EQ(plan.skupina->GetPSK(), " 1 ");
    int beeps = 0;
    // Beeps are recorded beside the texts, so they are counted by kind; the comparison adds 1 for
    // each of them.
    for (const auto& shown : notifier->GetShown())
        beeps += shown.kind == testsupport::RecordingNotifier::Kind::Beep;
    EXPECT_EQ(beeps, 32);
    EXPECT_EQ(notifier->Texts(),
              std::vector<std::string>{"Porostní skupina \" 1 \" už existuje. Stávající skupina nebude přejmenována."});

    // Its own designation written again is no conflict.
    notifier->Clear();
    second->SetPSK("2");
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(TEtazMN, TheSetNormalisesTheDesignationItIsGiven)
{
    auto skupina = MakeElement<TPorostniSkupina>();
    TEtazMN* etaze = skupina->GetEtazMN();
    // "2", " 2" and "2 " all become " 2 ". The second call therefore selects the existing storey
    // instead of adding one, and selecting by "2 " finds it too.
    etaze->SetNovyPrvek("2");
    EXPECT_EQ(ChildNames(*etaze), std::vector<std::string>{"ETAZ  2 "});
    etaze->SetNovyPrvek(" 2");
    EXPECT_EQ(etaze->ElementsCount(), 1);
    etaze->SetJmenoAktualnihoPrvku("2 ");
    EXPECT_EQ(etaze->GetEtaz(), etaze->Get(0));
    EXPECT_EQ(etaze->GetJmenoAktualnihoPrvku(), " 2 ");
    EXPECT_EQ(skupina->EtazIndexem(0), etaze->Get(0));
}

TEST(TEtazMN, TheStoreyTakesASpeciesSetReadBackFromAStream)
{
    auto etaz = MakeElement<TEtaz>();
    auto* read = NewElement<TDrevinaMN>();
    // A loader adds sets as plain children without telling the storey. The accessor has to look
    // among the children first; otherwise it would make a second, empty set and hide the species
    // that were read.
    etaz->AddElement(read);
    EXPECT_EQ(etaz->GetDrevinaMN(), read);
    EXPECT_EQ(etaz->ElementsCount(), 1);
}

TEST(TOrg_UrovenMN, NovyPrvekAlwaysCreates)
{
    auto porost = MakeElement<TPorost>();
    TOrg_UrovenMN* urovne = porost->GetOrg_UrovenMN();
    urovne->SetPropertyStringByName("NovyPrvek", "1");
    urovne->GetOrg_Uroven()->SetORG_UROVEN(10);
    // Unlike the sets above, this one does not look for an element of the same name, so the second
    // call makes another "ORGU 1" and makes it current. The first keeps its value 10, and since
    // the names are equal, the two can be told apart only by index.
    urovne->SetPropertyStringByName("NovyPrvek", "1");
    EXPECT_EQ(ChildNames(*urovne), (std::vector<std::string>{"ORGU 1", "ORGU 1"}));
    EXPECT_EQ(urovne->GetOrg_Uroven(), urovne->Get(1));
    EXPECT_EQ(urovne->GetOrg_Uroven()->OwnerPorost(), porost.get());
    EXPECT_EQ(dynamic_cast<TOrg_Uroven*>(urovne->Get(0))->GetORG_UROVEN(), 10);
}
