// The flat stand view's editing actions, run by writing their properties.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TZalesneni.h"
#include "testsupport/forest/StandViewFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stand_view_test::Pohled;

// The edited flag is cleared by hand before an action, so its value afterwards tells whether that
// action wrote anything. A second run on a normalised value must leave it clear.
TEST(TLHCPrezCele, NormalisationsWriteOnlyWhatChanges)
{
    {
        Pohled p;
        TDilec* dilec = p.u.header->GetOddeleni()->GetDilec();
        // The blanks and the digit go and the letter becomes a capital, so "  b2" ends as "B".
        dilec->SetDIL("  b2");
        dilec->SetBylEditovan(false);
        p.Akce("UpravDIL");
        EXPECT_EQ(dilec->GetDIL(), "B");
        EXPECT_TRUE(dilec->GetBylEditovan());
        // The element's name in its list is built from the designation, so the action has to
        // change both together.
        EXPECT_EQ(dilec->GetName(), p.u.header->GetOddeleni()->GetDilecMN()->CeleJmeno("B")) << "renamed";
        dilec->SetBylEditovan(false);
        p.Akce("UpravDIL");
        EXPECT_EQ(dilec->GetDIL(), "B");
        EXPECT_FALSE(dilec->GetBylEditovan()) << "nothing to change, nothing marked";
    }
    {
        Pohled p;
        p.u.skupina->SetDAN("a");
        p.u.skupina->SetBylEditovan(false);
        p.Akce("UpravDAN");
        EXPECT_EQ(p.u.skupina->GetDAN(), "A");
        p.u.skupina->SetBylEditovan(false);
        p.Akce("UpravDAN");
        EXPECT_FALSE(p.u.skupina->GetBylEditovan());
    }
    {
        Pohled p;
        // Stands go the other way from sub-compartments: "X7" loses its digit too, but the letter
        // ends in lower case.
        p.u.porost->SetPOR("X7");
        p.Akce("UpravPOR");
        EXPECT_EQ(p.u.porost->GetPOR(), "x");
        // Blanks are removed inside the code as well as in front of it, and the letter is raised:
        // " 3a 1" becomes "3A1".
        p.u.skupina->SetLT_BezZmeny(" 3a 1");
        p.Akce("UpravLT");
        EXPECT_EQ(p.u.skupina->GetLT(), "3A1");
        // This runs after UpravLT because it takes its value from the normalised code, here "3A"
        // out of "3A1".
        p.Akce("DoplnSLT");
        EXPECT_EQ(p.u.skupina->GetSLT(), "3A");
    }
}

TEST(TLHCPrezCele, SpeciesCodesAreNormalisedOnlyWhenTheyDiffer)
{
    Pohled p;
    TDrevina* drevina = p.Drevina("SM", 100);
    p.Akce("UpravDR_ZKR");
    EXPECT_FALSE(drevina->GetBylEditovan()) << "a code already in its form";
    SetPropStringByName(drevina, "GEN_KLAS", "b");
    p.Akce("UpravGEN_KLAS");
    EXPECT_EQ(drevina->GetGEN_KLAS(), "B");
    EXPECT_TRUE(drevina->GetBylEditovan());

    TZalesneniMN* radky = p.u.etaz->GetZalesneniMN();
    radky->SetNovyNeboAktualniPrvek("BK ");
    TZalesneni* radek = radky->GetZalesneni();
    // The code is put in lower case after the row exists, so the first UpravZAL_DR has something
    // to change.
    radek->SetZAL_DR("bk");
    radek->SetBylEditovan(false);
    p.Akce("UpravZAL_DR");
    EXPECT_EQ(radek->GetZAL_DR(), "BK");
    p.Akce("UpravZAL_DR");
    // The flag is cleared after the second run, so the check below speaks for the third run alone,
    // when the code is already "BK".
    radek->SetBylEditovan(false);
    p.Akce("UpravZAL_DR");
    EXPECT_FALSE(radek->GetBylEditovan());
}

// The expected text is taken from the group's own derivation, not from a literal. The second
// storey makes the stored designation differ from it, which the set flag confirms. The repeated
// action finds them equal and writes nothing.
TEST(TLHCPrezCele, StandGroupDesignationFromItsStoreys)
{
    Pohled p;
    p.u.PridejEtaz("2");
    p.u.skupina->SetBylEditovan(false);
    p.Akce("DoplnOznPSKdleEtazi");
    EXPECT_EQ(p.u.skupina->GetPSK(), p.u.skupina->GetPSKzEtazi3());
    EXPECT_TRUE(p.u.skupina->GetBylEditovan());
    p.u.skupina->SetBylEditovan(false);
    p.Akce("DoplnOznPSKdleEtazi");
    EXPECT_FALSE(p.u.skupina->GetBylEditovan());
}

// The current sub-compartment is "A" in every case and only its neighbours vary. Beside A, B and C
// it moves to "D", with the whole alphabet taken it falls back to "-", and beside "B" alone it
// keeps its letter.
TEST(TLHCPrezCele, DuplicateSubCompartmentTakesTheNextFreeLetter)
{
    struct Case
    {
        std::vector<std::string> ostatni; // designations of the other sub-compartments
        std::string vysledek;
        std::string zprava;
    };
    std::vector<std::string> abeceda;
    for (char c = 'A'; c <= 'Z'; ++c)
        abeceda.emplace_back(1, c);
    const Case cases[] = {
        {{"A", "B", "C"}, "D", "Dilec \"A\" existuje. Přejmenuji stávající dílec na \"D\""},
        {abeceda, "-", "Oddělení už obsahuje celou abecedu dílců. Přejmenovávám dílec na \"-\"."},
        {{"B"}, "A", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vysledek);
        Pohled p;
        TOddeleni* oddeleni = p.u.header->GetOddeleni();
        TDilecMN* dilce = oddeleni->GetDilecMN();
        TDilec* aktualni = oddeleni->GetDilec();
        aktualni->SetDIL("A");
        for (const std::string& ozn : c.ostatni)
        {
            auto* dalsi = kernel::NewElement<TDilec>();
            dilce->AddElement(dalsi);
            dalsi->SetDIL(ozn);
        }
        // The action works on the current sub-compartment, so the one under test is made current
        // after its neighbours were added.
        dilce->SetAktualniPrvek(aktualni);
        p.Akce("DuplicitaDIL");
        EXPECT_EQ(aktualni->GetDIL(), c.vysledek);
        // An empty zprava stands for no message at all, so it is compared with an empty list and
        // not with a list holding an empty text.
        EXPECT_EQ(p.Zpravy(), c.zprava.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.zprava});
    }
}

// The search for a free stand letter must end in both cases. From "z" it wraps round to "a"; from
// "1" it gives up after one turn and writes "-".
TEST(TLHCPrezCele, DuplicateStandWrapsAndEnds)
{
    struct Case
    {
        std::string oznaceni;
        std::vector<std::string> ostatni;
        std::string vysledek;
    };
    std::vector<std::string> kandidati = {"1"};
    // Characters are counted up by their codes. '1' is 49, so the loop runs from '2' (50) to 'K'
    // (75), signs such as ':' included. That makes 26 candidates besides "1" itself.
    for (char c = '2'; c <= '1' + 26; ++c)
        kandidati.emplace_back(1, c);
    const Case cases[] = {
        {"z", {"z"}, "a"}, {"1", kandidati, "-"}, // outside the wrapping range, every candidate of a turn taken
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.oznaceni);
        Pohled p;
        TDilec* dilec = p.u.header->GetOddeleni()->GetDilec();
        TPorost* aktualni = p.u.porost;
        for (const std::string& ozn : c.ostatni)
        {
            auto* dalsi = kernel::NewElement<TPorost>();
            dilec->GetPorostMN()->AddElement(dalsi);
            SetPropStringByName(dalsi, "POR", ozn);
        }
        SetPropStringByName(aktualni, "POR", c.oznaceni);
        // Set after the neighbours are in place, since DuplicitaPOR renames the current stand.
        dilec->GetPorostMN()->SetAktualniPrvek(aktualni);
        p.Akce("DuplicitaPOR");
        EXPECT_EQ(aktualni->GetPOR(), c.vysledek);
    }
}

// Both digits of the type count: "14" gives "B" while "24" gives "D". "16" and an empty type
// belong to no group and give empty text.
TEST(TLHCPrezCele, TerrainGroupFromTheTerrainType)
{
    const std::pair<const char*, const char*> cases[] = {{"24", "D"}, {"16", ""},  {"", ""},   {"12", "A"},
                                                         {"14", "B"}, {"15", "C"}, {"33", "E"}};
    for (const auto& [typ, skupina] : cases)
    {
        SCOPED_TRACE(typ);
        Pohled p;
        // A group is stored beforehand so that the types without one show that the old value is
        // cleared and not left standing.
        p.u.skupina->SetTerenni_skupina("X");
        p.u.skupina->SetTER_TYP(typ);
        p.Akce("DoplnTerenniSkupinu");
        EXPECT_EQ(p.u.skupina->GetTerenni_skupina(), skupina);
        EXPECT_TRUE(p.u.skupina->GetBylEditovan());
    }
}

// Area and share are derived from each other over the group's area of 2.35. An action runs only
// from a value whose colour says it was entered by hand.
TEST(TLHCPrezCele, StoreyAreaFromItsShare)
{
    Pohled p;
    p.u.skupina->SetPSK_P(2.35);
    // The storey's properties are created before any colour is set on them.
    p.u.etaz->VytvorVlastnosti();
    p.u.etaz->SetPODIL_ET(40);
    p.Akce("DoplnEtaz_PSDlePODIL_ET");
    // The share is 40 but carries no entry colour yet, so the area stays at 0.
    EXPECT_DOUBLE_EQ(p.u.etaz->GetETAZ_PS(), 0) << "the share was not entered by hand";
    p.u.etaz->NastavBarvuVlastnosti("PODIL_ET", forest::clAqua);
    p.u.etaz->NastavBarvuVlastnosti("ETAZ_PS", forest::clAqua);
    p.Akce("DoplnEtaz_PSDlePODIL_ET");
    // 40 % of 2.35 is 0.94.
    EXPECT_DOUBLE_EQ(p.u.etaz->GetETAZ_PS(), 0.94);
    // The area was marked as entered too. Once it is computed from the share it must lose that
    // mark, or both values would claim to be the source.
    EXPECT_EQ(forest::BarvaNaKod(p.u.etaz->BarvaVlastnosti("ETAZ_PS")), 2) << "the area entered before turns yellow";

    // The last action turned the area yellow, so it has to be marked as entered again before the
    // share can be derived from it.
    p.u.etaz->NastavBarvuVlastnosti("ETAZ_PS", forest::clAqua);
    p.u.etaz->SetETAZ_PS(1.175);
    p.Akce("DoplnPODIL_ETdleETAZ_PS");
    // 1.175 of 2.35 is one half, hence 50.
    EXPECT_EQ(p.u.etaz->GetPODIL_ET(), 50);
}

// With a group area of 0 the share would need a division by zero, and the area would come out as 0
// and overwrite the 0.5 entered. Both actions must leave values and colours alone.
TEST(TLHCPrezCele, StoreyShareOnAGroupWithoutAreaChangesNothing)
{
    Pohled p;
    SetPropStringByName(p.u.skupina, "Plocha", "0");
    // The rest proves nothing unless the area really is 0, so the setup is checked first.
    ASSERT_EQ(p.u.skupina->GetPlocha(), 0);
    p.u.etaz->VytvorVlastnosti();
    p.u.etaz->SetPODIL_ET(40);
    p.u.etaz->SetETAZ_PS(0.5);
    p.u.etaz->NastavBarvuVlastnosti("PODIL_ET", forest::clAqua);
    p.u.etaz->NastavBarvuVlastnosti("ETAZ_PS", forest::clAqua);
    p.Akce("DoplnEtaz_PSDlePODIL_ET");
    p.Akce("DoplnPODIL_ETdleETAZ_PS");
    EXPECT_DOUBLE_EQ(p.u.etaz->GetETAZ_PS(), 0.5);
    EXPECT_EQ(p.u.etaz->GetPODIL_ET(), 40);
    EXPECT_EQ(forest::BarvaNaKod(p.u.etaz->BarvaVlastnosti("ETAZ_PS")), 5);
}

TEST(TLHCPrezCele, AfforestationRowsAreProposedTheRest)
{
    Pohled p;
    TZalesneniMN* radky = p.u.etaz->GetZalesneniMN();
    radky->SetNovyNeboAktualniPrvek("SM ");
    radky->GetZalesneni()->SetZAL_DR("SM");
    radky->GetZalesneni()->SetZAL_DR_P(70);
    p.Akce("PridejZalesneni");
    ASSERT_EQ(radky->GetPocetPrvku(), 2);
    TZalesneni* novy = radky->GetZalesneni();
    // The rows so far hold 70, so the new one is offered 100 - 70 = 30.
    EXPECT_EQ(novy->GetZAL_DR_P(), 30);
    EXPECT_EQ(forest::BarvaNaKod(novy->BarvaVlastnosti("ZAL_DR_P")), 5) << "the proposal counts as entered";
    EXPECT_TRUE(p.Zpravy().empty());

    // The row just added has a share but no species code, so it still counts as empty. The action
    // goes to it and adds no third row.
    p.Akce("PridejZalesneni");
    EXPECT_EQ(radky->GetPocetPrvku(), 2) << "the empty row is shown instead";
    EXPECT_EQ(p.Zpravy(), std::vector<std::string>{
                              "Prázdný řádek dřeviny zalesnění existuje. Zobrazuji existujicí dřevinný řádek."});
    EXPECT_EQ(p.Pipnuti(), 32);
}

TEST(TLHCPrezCele, RowActionsWithoutTheRowAboveWarn)
{
    Pohled p;
    // Freeing the storey also takes it out of the group's list, as the count of 0 at the end
    // shows. Species and afforestation rows need a storey above them, a damage row needs a
    // species.
    kernel::Free(p.u.etaz);
    p.Akce("PridejDrevinu");
    p.Akce("PridejZalesneni");
    p.Akce("PridejPoskozeni");
    EXPECT_EQ(p.Zpravy(),
              (std::vector<std::string>{"Napřed přidej etáž", "Napřed přidej etáž", "Napřed přidej dřevinu"}));
    EXPECT_EQ(p.u.skupina->GetEtazMN()->GetPocetPrvku(), 0) << "nothing created";
}

TEST(TLHCPrezCele, SpeciesRowsAreAddedAndWalked)
{
    Pohled p;
    TDrevina* sm = p.Drevina("SM", 60);
    TDrevina* bk = p.Drevina("BK", 40);
    p.Akce("NastavNaPrvniDrevinu");
    EXPECT_EQ(p.u.etaz->GetDrevina(), sm);
    p.Akce("NastavNaDalsiDrevinu");
    EXPECT_EQ(p.u.etaz->GetDrevina(), bk);
    // Stepping on from the last species must neither wrap to the first nor leave the storey
    // without a current one.
    p.Akce("NastavNaDalsiDrevinu");
    EXPECT_EQ(p.u.etaz->GetDrevina(), bk) << "the last stays";

    // The answer is scripted before the action that asks. "No" keeps the two rows and "Yes" adds a
    // third.
    p.notifier->ScriptAnswer(platform::Answer::No);
    p.Akce("ZeptejSeAPridejDrevinu");
    EXPECT_EQ(p.u.etaz->GetDrevinaMN()->GetPocetPrvku(), 2);
    p.notifier->ScriptAnswer(platform::Answer::Yes);
    p.Akce("ZeptejSeAPridejDrevinu");
    EXPECT_EQ(p.u.etaz->GetDrevinaMN()->GetPocetPrvku(), 3);
}

TEST(TLHCPrezCele, DamageRowsAreAddedAndZeroCodesRemoved)
{
    Pohled p;
    TDrevina* drevina = p.Drevina("SM", 100);
    // The id is set before the damage row is added, because the row takes its link from the
    // species at that moment.
    drevina->SetRId(41);
    p.Akce("PridejPoskozeni");
    TPoskozeniMN* zaznamy = drevina->GetPoskozeniMN();
    ASSERT_EQ(zaznamy->GetPocetPrvku(), 1);
    EXPECT_EQ(zaznamy->GetPoskozeni()->GetVazba(), 41);

    Pohled q;
    TDrevina* druha = q.Drevina("BK", 100);
    // Records with code 0 stand on both sides of the one to keep, so the removal has to reach the
    // first and the last position without losing the middle one.
    Pohled::Poskozeni(druha, 0, 10);
    Pohled::Poskozeni(druha, 26, 20);
    Pohled::Poskozeni(druha, 0, 30);
    q.Akce("SmazPoskozeni0");
    ASSERT_EQ(druha->GetPoskozeniMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(static_cast<TPoskozeni*>(druha->GetPoskozeniMN()->Get(0))->GetPOSKOZ_D(), 26);
}

TEST(TLHCPrezCele, StoreyDesignationAndManagementDefaults)
{
    Pohled p;
    p.u.etaz->SetHOSP_TV("");
    p.Akce("HOSP_TVnaV");
    EXPECT_EQ(p.u.etaz->GetHOSP_TV(), "V");
    p.Akce("NastavVedleDoEtaze");
    EXPECT_EQ(p.u.etaz->GetEtVedle(), "A");
    p.u.skupina->SetPSK(" 2 ");
    p.Akce("DoplnEtazZPSK");
    // The designation is taken over as it stands, with the blanks on both sides.
    EXPECT_EQ(p.u.etaz->GetETAZ(), " 2 ");
    p.Akce("ObnovObrazovku");
    EXPECT_TRUE(p.Zpravy().empty());
}

TEST(TLHCPrezCele, CategoriesFollowTheStandTables)
{
    Pohled p;
    TKategorie1MN* kategorie = p.u.porost->GetKategorie1MN();
    kategorie->SetNovaKategorieVcetnePrekryvu("21/32");
    // The text is read back from the list, so the later comparisons use the list's own form of it.
    const std::string predtim = kategorie->GetKategorieVcetnePrekryvu();
    // From the separate per-stand tables: a unit without them keeps its categories.
    p.Akce("DoplnKategorii");
    EXPECT_EQ(kategorie->GetKategorieVcetnePrekryvu(), predtim);
    // From the stand table: the categories become the table's.
    forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
    p.Akce("DoplnKategorii");
    EXPECT_EQ(kategorie->GetKategorieVcetnePrekryvu(), p.u.porost->GetKategorieVcetnePrekryvu_zTabulkyPorostu());
    // Together with the check above, this shows that the table really replaced the categories.
    // Equality alone would also hold if both had been the same from the start.
    EXPECT_NE(kategorie->GetKategorieVcetnePrekryvu(), predtim);
}

TEST(TLHCPrezCele, SpecialStatusesFromTheStandTableKeepTheRowJustAdded)
{
    // With the switch off the statuses come from the stand's own table; without code lists that reads empty, so a
    // stand with a status differs and is refilled, while the empty row the user has just added stays current.
    Pohled p;
    forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek = false;
    TZvlStMN* statuty = p.u.porost->GetZvlStMN();
    statuty->SetNovyPrvek("7");
    statuty->GetZvlSt()->SetZVL_STATUT("7");
    statuty->SetNovyPrvek("novy");
    // The pointer is kept so that the checks after the refill can tell this very row from a new
    // one with the same content.
    TZvlSt* novy = statuty->GetZvlSt();
    ASSERT_NE(novy, nullptr);
    // A status of blanks only makes this the empty row that has to survive.
    novy->SetZVL_STATUT("  ");
    // The refill happens only when the two texts differ. Were they equal, the action would leave
    // everything in place and the checks on the new row would prove nothing.
    ASSERT_NE(p.u.porost->GetZvlStVcetnePrekryvu_zTabulkyPorostu(), statuty->GetZvlStVcetnePrekryvu());
    p.Akce("DoplnZvlSt");
    EXPECT_TRUE(statuty->ObsahujePrvek(novy));
    EXPECT_EQ(statuty->GetZvlSt(), novy);
    // The filled status "7" is missing from the stand's table, so the refill drops it while the
    // empty row stays.
    EXPECT_FALSE(p.u.porost->ExistujeZVL_ST("7"));
}

} // namespace
