// The editing actions of the flat stand view, which the cursor rules of the data-entry grid run by writing their
// properties: they tidy what the user typed and manage the rows under the current elements.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "kernel/ErrorSentence.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string Velka(std::string text)
{
    // Works byte by byte on its own copy of the text. The unsigned parameter keeps toupper defined
    // for bytes above 127; in the default C locale only the letters A to Z are affected, so
    // accented letters stay as they are.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Mala(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// The first character of the text without blanks; the text itself when nothing is left.
std::string PrvniZnak(const std::string& text)
{
    // A blank text comes back unchanged instead of empty. The callers test the result for blanks
    // themselves and then leave the element alone.
    const std::string bez = forest::BezMezer(text);
    return bez.empty() ? text : bez.substr(0, 1);
}

bool Modra(TObecnyLesniPrvek& prvek, const char* vlastnost)
{
    // Colour code 5 is the blue that marks a value entered by hand. The storey computations and
    // HOSP_TVnaV below use this test to decide which value they may derive from or must leave.
    return forest::BarvaNaKod(prvek.BarvaVlastnosti(vlastnost)) == 5;
}

} // namespace

// Takes the action as a member pointer, so one handler serves every action passed to it. Whatever
// standard exception the action raises leaves as platform::Exception; its original type is lost
// and only its sentence is kept.
void TLHCPrezCele::Proved(void (TLHCPrezCele::*akce)())
{
    try
    {
        (this->*akce)();
    }
    catch (const std::exception& e)
    {
        // Which stand the failure happened on, for the user who only sees the grid.
        TPorost* porost = Celek().AktualniPorostKdyzJe();
        // The stand is asked for only if it exists, so reporting a failure creates nothing;
        // without a stand the sentence goes out without a prefix. When the view has no header,
        // Celek() raises again inside the handler and that exception reaches the caller instead.
        throw platform::Exception((porost ? porost->GetCeleOznaceni() + ": " : std::string()) + kernel::SayError(e));
    }
}

// --- Normalisations ---

void TLHCPrezCele::UpravDIL()
{
    TDilec* dilec = Celek().AktualniDilecVzdy();
    // " b2" becomes "b" and then "B". A blank designation or one already in order returns before
    // anything is written, so the edited mark is set only for a real change. The other
    // normalisations keep the same rule.
    const std::string nove = Velka(PrvniZnak(dilec->GetDIL()));
    if (forest::BezMezer(nove).empty() || nove == dilec->GetDIL())
        return;
    dilec->SetDIL(nove);
    dilec->SetBylEditovan(true);
}

void TLHCPrezCele::UpravPOR()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    // Stands use lower case where sub-compartments use upper case: "B1" becomes "b". This matches
    // the ranges a to z and A to Z that the duplicate checks step through.
    const std::string nove = Mala(PrvniZnak(porost->GetPOR()));
    if (forest::BezMezer(nove).empty() || nove == porost->GetPOR())
        return;
    porost->SetPOR(nove);
    porost->SetBylEditovan(true);
}

void TLHCPrezCele::UpravDAN()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    const std::string nove = Velka(PrvniZnak(skupina->GetDAN()));
    if (forest::BezMezer(nove).empty() || nove == skupina->GetDAN())
        return;
    skupina->SetDAN(nove);
    skupina->SetBylEditovan(true);
}

void TLHCPrezCele::UpravPSK()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    // There is no test for blanks here, unlike in the single-letter designations: whatever
    // UpravOznaceniCesty returns is stored as soon as it differs.
    const std::string nove = forest::UpravOznaceniCesty(skupina->GetPSK());
    if (nove == skupina->GetPSK())
        return;
    skupina->SetPSK(nove);
    skupina->SetBylEditovan(true);
}

void TLHCPrezCele::UpravETAZ()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    const std::string nove = forest::UpravOznaceniCesty(etaz->GetETAZ());
    if (nove == etaz->GetETAZ())
        return;
    etaz->SetETAZ(nove);
    etaz->SetBylEditovan(true);
}

void TLHCPrezCele::UpravLT()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    // The whole text is kept, only without blanks and in upper case: " 3 k1" becomes "3K1".
    const std::string nove = Velka(forest::BezMezer(skupina->GetLT()));
    if (nove == skupina->GetLT())
        return;
    skupina->SetLT(nove);
    skupina->SetBylEditovan(true);
}

void TLHCPrezCele::DoplnSLT()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    // SLT is the first two characters of LT, so "3K1" gives "3K"; a shorter text is taken whole.
    // LT is copied as it stands, so UpravLT has to run first if blanks or lower case are not to be
    // carried over.
    const std::string nove = skupina->GetLT().substr(0, 2);
    if (nove == skupina->GetSLT())
        return;
    skupina->SetSLT(nove);
    skupina->SetBylEditovan(true);
}

void TLHCPrezCele::UpravDR_ZKR()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // With no species the action ends before the current species is asked for, so tidying a code
    // does not create a row.
    if (etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
        return;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    // Compared with the code as stored (three characters), not as read (trimmed).
    std::string nove = drevina->UlozenaZkratka();
    // Works in place on the copy; the stored code stays untouched for the comparison that follows.
    forest::UpravZkratkuDreviny(nove);
    if (nove == drevina->UlozenaZkratka())
        return;
    drevina->SetDR_ZKR(nove);
    drevina->SetBylEditovan(true);
}

void TLHCPrezCele::UpravZAL_DR()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (etaz->GetZalesneniMN()->GetPocetPrvku() == 0)
        return;
    TZalesneni* radek = Celek().AktualniZalesneniVzdy();
    // The row keeps its code in three characters; it reads trimmed.
    const std::string ulozena = forest::DoplnZprava(radek->GetZAL_DR(), 3, U' ');
    std::string nove = ulozena;
    forest::UpravZkratkuDreviny(nove);
    // Both sides are in the padded form, so a code such as "SM", kept as "SM ", does not count as
    // edited merely because it reads trimmed.
    if (nove == ulozena)
        return;
    radek->SetZAL_DR(nove);
    radek->SetBylEditovan(true);
}

void TLHCPrezCele::UpravGEN_KLAS()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
        return;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    const std::string nove = Velka(drevina->GetGEN_KLAS());
    // Compared with the stored value, not with what the getter returns, so a class that is stored
    // differently from how it reads is written back.
    if (nove == drevina->UlozenaGEN_KLAS())
        return;
    drevina->SetGEN_KLAS(nove);
    drevina->SetBylEditovan(true);
}

// --- Duplicate designations ---

namespace {

/**
 * The designation a duplicate is renamed to: its first character stepped through the wrapping range until no
 * element has it; "-" when every candidate of one full turn is taken (also for a designation outside the range,
 * which would otherwise never come back to itself). Empty when the designation is not a duplicate or has no
 * character to step.
 */
std::string NovyNazevDuplicity(TLesniMnozina& set, const char* vlastnost, const std::string& oznaceni, char od, char po)
{
    // The element being checked is in the set and counts itself, so a single match means the
    // designation is unique.
    if (set.PocetShodnych(vlastnost, oznaceni) <= 1 || oznaceni.empty())
        return {};
    std::string kandidat = oznaceni;
    // The bound is inclusive, so A to Z allows 26 steps, one full turn. From "C" with "D" taken
    // the result is "E", and "Z" is followed by "A". Only the first character moves: "C1" tries
    // "D1".
    for (int krok = 0; krok <= po - od; ++krok)
    {
        // The byte is handled as unsigned so that comparing and stepping it do not depend on
        // whether char is signed.
        unsigned char& prvni = reinterpret_cast<unsigned char&>(kandidat[0]);
        prvni = prvni == static_cast<unsigned char>(po) ? static_cast<unsigned char>(od) : prvni + 1;
        if (kandidat == oznaceni)
            break;
        if (!set.ExistujePrvek(vlastnost, kandidat))
            return kandidat;
    }
    return "-";
}

} // namespace

void TLHCPrezCele::DuplicitaDIL()
{
    TOddeleni* oddeleni = Celek().AktualniOddeleniVzdy();
    TDilec* dilec = Celek().AktualniDilecVzdy();
    const std::string stare = dilec->GetDIL();
    // The designation only has to be unique within its own compartment, so the sets of other
    // compartments are not searched.
    const std::string nove = NovyNazevDuplicity(*oddeleni->GetDilecMN(), "DIL", stare, 'A', 'Z');
    if (nove.empty())
        return;
    if (nove == "-")
        forest::Upozorni("Oddělení už obsahuje celou abecedu dílců. Přejmenovávám dílec na \"-\".");
    else
        forest::Upozorni("Dilec \"" + stare + "\" existuje. Přejmenuji stávající dílec na \"" + nove + "\"");
    dilec->SetDIL(nove);
}

void TLHCPrezCele::DuplicitaPOR()
{
    TDilec* dilec = Celek().AktualniDilecVzdy();
    TPorost* porost = Celek().AktualniPorostVzdy();
    const std::string stare = porost->GetPOR();
    // Here the search covers the stands of the current sub-compartment, and the letters run from a
    // to z.
    const std::string nove = NovyNazevDuplicity(*dilec->GetPorostMN(), "POR", stare, 'a', 'z');
    if (nove.empty())
        return;
    if (nove == "-")
        forest::Upozorni("Oddělení už obsahuje celou abecedu porostů. Přejmenovávám porost na \"-\".");
    else
        forest::Upozorni("Porost \"" + stare + "\" existuje. Přejmenuji stávající porost na \"" + nove + "\"");
    porost->SetPOR(nove);
}

// --- Stand group, storey and terrain ---

void TLHCPrezCele::DoplnOznPSKdleEtazi()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    // The group takes its designation from its storeys; DoplnEtazZPSK below works the other way,
    // from the group to the current storey.
    const std::string zEtazi = skupina->GetPSKzEtazi3();
    if (skupina->GetPSK() == zEtazi)
        return;
    skupina->SetPSK(zEtazi);
    skupina->SetBylEditovan(true);
}

void TLHCPrezCele::DoplnEtazZPSK()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    // A group designation that is not also a valid storey designation must not reach the storey.
    // The test comes before the storey is asked for, so in that case none is created either.
    if (!forest::JeOznaceniEtaze(skupina->GetPSK()))
        return;
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (etaz->GetETAZ() == skupina->GetPSK())
        return;
    etaz->SetETAZ(skupina->GetPSK());
    etaz->SetBylEditovan(true);
}

void TLHCPrezCele::DoplnTerenniSkupinu()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    // Starts empty and stays so for a blank type or one outside the listed ranges, which clears a
    // group stored earlier. Type 12 gives "A", 24 gives "D" and 16 gives an empty text.
    std::string nova;
    if (!forest::BezMezer(skupina->GetTER_TYP()).empty())
    {
        const std::int32_t typ = forest::TextNaCele(skupina->GetTER_TYP());
        if (typ >= 11 && typ <= 13)
            nova = "A";
        else if (typ == 14)
            nova = "B";
        else if (typ == 15)
            nova = "C";
        else if (typ >= 21 && typ <= 25)
            nova = "D";
        else if (typ >= 31 && typ <= 35)
            nova = "E";
    }
    if (nova == skupina->GetTerenni_skupina())
        return;
    skupina->SetTerenni_skupina(nova);
    skupina->SetBylEditovan(true);
}

// --- Storey area and share ---

void TLHCPrezCele::DoplnEtaz_PS()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // The storey gets the whole area of its group. The exact comparison is enough because the
    // value is copied, not computed, so a second run finds it equal and does not mark the storey
    // as edited.
    const double plocha = skupina->GetPlocha();
    if (etaz->GetETAZ_PS() == plocha)
        return;
    etaz->SetETAZ_PS(plocha);
    etaz->SetBylEditovan(true);
}

void TLHCPrezCele::DoplnEtaz_PSDlePODIL_ET()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TPorostniSkupina* skupina = etaz->OwnerPorostniSkupina();
    // A group without area gives no share to compute from.
    if (!Modra(*etaz, "PODIL_ET") || !skupina || skupina->GetPlocha() <= 0)
        return;
    // When both values are blue, the share wins. The area becomes a computed value and is turned
    // yellow, so that DoplnPODIL_ETdleETAZ_PS, which starts only from a blue area, does not
    // compute back from it.
    if (Modra(*etaz, "ETAZ_PS"))
        etaz->NastavBarvuVlastnosti("ETAZ_PS", forest::clYellow);
    // The share is a percentage, so its product with the area is in hundredths; rounding there and
    // dividing by 100 leaves two decimals. Share 30 of an area of 2.51 gives 75.3, then 75, then
    // 0.75.
    etaz->SetETAZ_PS(forest::ZaokrouhliNaSude(etaz->GetPODIL_ET() * skupina->GetPlocha()) / 100);
    // The species stocks and the partial areas are recomputed only after the new area is stored,
    // because they are to follow it.
    etaz->PrepoctiZasobyDrevin();
    Celek().AktualniSkupinaVzdy()->VypoctiParcialniPlochy();
}

void TLHCPrezCele::DoplnPODIL_ETdleETAZ_PS()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TPorostniSkupina* skupina = etaz->OwnerPorostniSkupina();
    // The area of the group is the divisor below, so a group with zero or negative area must stop
    // here.
    if (!Modra(*etaz, "ETAZ_PS") || !skupina || skupina->GetPlocha() <= 0)
        return;
    if (Modra(*etaz, "PODIL_ET"))
        etaz->NastavBarvuVlastnosti("PODIL_ET", forest::clYellow);
    // The reverse of the computation above, rounded to a whole percentage: 0.75 of 2.5 gives 30.
    etaz->SetPODIL_ET(
        static_cast<std::int32_t>(forest::ZaokrouhliNaSude(etaz->GetETAZ_PS() / skupina->GetPlocha() * 100)));
    etaz->PrepoctiZasobyDrevin();
    Celek().AktualniSkupinaVzdy()->VypoctiParcialniPlochy();
}

// --- Categories and special statuses from the per-stand tables ---

void TLHCPrezCele::DoplnKategorii()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    TKategorie1MN* kategorie = porost->GetKategorie1MN();
    // Runs from the end because each deletion moves the later rows down; counting up would skip
    // the row after a deleted one.
    const auto smazVse = [&] {
        for (int i = kategorie->ElementsCount() - 1; i >= 0; --i)
            if (auto* k = dynamic_cast<TKategorie1*>(kategorie->Get(i)))
                porost->SmazKategorii(k);
    };
    if (forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek)
    {
        const std::optional<std::string> zTabulky = porost->KategorieZTabulky();
        // An absent value means the table has nothing to say for this stand, and the existing
        // categories are then not cleared. They are cleared only when the table gives a different
        // text; the fill below runs either way.
        if (zTabulky && kategorie->GetKategorieVcetnePrekryvu() != *zTabulky)
            smazVse();
        porost->DoplnKategorieZTabulky();
        return;
    }
    const std::string zTabulky = porost->GetKategorieVcetnePrekryvu_zTabulkyPorostu();
    if (kategorie->GetKategorieVcetnePrekryvu() == zTabulky)
        return;
    // The old categories have to go before the new text is set, otherwise rows from both would
    // stand side by side.
    smazVse();
    kategorie->SetNovaKategorieVcetnePrekryvu(zTabulky);
}

void TLHCPrezCele::DoplnZvlSt()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    TZvlStMN* statuty = porost->GetZvlStMN();
    const auto smazVse = [&](TZvlSt* krome) {
        for (int i = statuty->ElementsCount() - 1; i >= 0; --i)
            if (auto* z = dynamic_cast<TZvlSt*>(statuty->Get(i)); z && z != krome)
                porost->SmazZvlSt(z);
    };
    if (forest::Prepinace().doplnovatKtgZvlOchrZeSamostTabulek)
    {
        // Follows the same rule as the categories: no value from the table clears nothing, a
        // different one clears all before the fill.
        const std::optional<std::string> zTabulky = porost->ZvlStZTabulky();
        if (zTabulky && statuty->GetZvlStVcetnePrekryvu() != *zTabulky)
            smazVse(nullptr);
        porost->DoplnZvlStZTabulky();
        return;
    }
    // A row the user has just added (still without a code) survives the refill and stays current.
    TZvlSt* novy = statuty->AktualniJePrvkem() ? statuty->GetZvlSt() : nullptr;
    // A current row that already has a code is not a new one and is treated like the others.
    if (novy && !forest::BezMezer(novy->GetZVL_STATUT()).empty())
        novy = nullptr;
    const std::string zTabulky = porost->GetZvlStVcetnePrekryvu_zTabulkyPorostu();
    // Blanks are ignored on both sides, so a difference in spacing alone does not rebuild the
    // rows.
    if (forest::BezMezer(statuty->GetZvlStVcetnePrekryvu()) != forest::BezMezer(zTabulky))
    {
        // Holds the new row while it is outside the set. Taking it out first protects it from the
        // deletion below, and if a later step raises, the holder still owns it.
        kernel::ElementPtr<TZvlSt> drzeny;
        if (novy)
        {
            statuty->RemoveElement(novy);
            drzeny.reset(novy);
        }
        smazVse(nullptr);
        // The row that was current may just have been deleted, so the set must not keep pointing
        // at it during the refill.
        statuty->SetAktualniPrvek(nullptr);
        statuty->SetNovaZvlStVcetnePrekryvu(zTabulky);
        if (novy)
        {
            // Ownership goes back to the set, and the row is made current again so that the user
            // can go on filling in its code.
            statuty->AddElement(drzeny.release());
            statuty->SetAktualniPrvek(novy);
        }
    }
}

// --- Nature protection ---

void TLHCPrezCele::DoplnOchrPrirDleKategPor_PSK()
{
    // Like the other actions that only fill in existing records, this one uses the guarded access:
    // without a current record nothing happens and nothing is created.
    if (TPorostniSkupina* skupina = Celek().AktualniSkupinaKdyzJe())
        skupina->DoplnOchrPrir(true);
}

void TLHCPrezCele::DoplnOchrPrirDleKategPor_BZL()
{
    if (TBezlesi* zaznam = Celek().AktualniBezlesiKdyzJe())
        zaznam->DoplnOchrPrir(true);
}

void TLHCPrezCele::DoplnOchrPrirDleKategPor_JP()
{
    if (TJinyPozemek* zaznam = Celek().AktualniJinyPozemekKdyzJe())
        zaznam->DoplnOchrPrir(true);
}

void TLHCPrezCele::DoplnOchrPrirDleKategPor_OST()
{
    if (TOstatni* zaznam = Celek().AktualniOstatniKdyzJe())
        zaznam->DoplnOchrPrir(true);
}

void TLHCPrezCele::DoplnOchrPrirDleKategPor_DoPorostu()
{
    // This variant leaves the work to the stand instead of handling one current record.
    if (TPorost* porost = Celek().AktualniPorostKdyzJe())
        porost->DoplnOchrPrirDleKategPor();
}

void TLHCPrezCele::DoplnPoznamkuDleKategPor_PSK()
{
    if (TPorostniSkupina* skupina = Celek().AktualniSkupinaKdyzJe())
        skupina->DoplnPoznamkuOchrPrir();
}

void TLHCPrezCele::DoplnPoznamkuDleKategPor_BZL()
{
    if (TBezlesi* zaznam = Celek().AktualniBezlesiKdyzJe())
        zaznam->DoplnPoznamkuOchrPrir();
}

void TLHCPrezCele::DoplnPoznamkuDleKategPor_JP()
{
    if (TJinyPozemek* zaznam = Celek().AktualniJinyPozemekKdyzJe())
        zaznam->DoplnPoznamkuOchrPrir();
}

void TLHCPrezCele::DoplnPoznamkuDleKategPor_OST()
{
    if (TOstatni* zaznam = Celek().AktualniOstatniKdyzJe())
        zaznam->DoplnPoznamkuOchrPrir();
}

void TLHCPrezCele::PrvniMistoPSKDleParkDoPozn()
{
    if (TPorostniSkupina* skupina = Celek().AktualniSkupinaKdyzJe())
        skupina->ZapisZnakPSKDoPoznamky();
}

void TLHCPrezCele::SpoctiPLT_PSK()
{
    if (TPorostniSkupina* skupina = Celek().AktualniSkupinaKdyzJe())
    {
        const std::string plt = skupina->SpoctiPLT();
        // Writes only a changed value, so repeating the computation does not mark the group as
        // edited.
        if (plt != skupina->GetPLT())
        {
            skupina->SetPLT(plt);
            skupina->SetBylEditovan(true);
        }
    }
}

void TLHCPrezCele::SpoctiPLT_BZL()
{
    if (TBezlesi* zaznam = Celek().AktualniBezlesiKdyzJe())
    {
        const std::string plt = zaznam->SpoctiPLT();
        if (plt != zaznam->GetPLT())
        {
            zaznam->SetPLT(plt);
            zaznam->SetBylEditovan(true);
        }
    }
}

void TLHCPrezCele::NastavVedleDoEtaze()
{
    // Unlike the guarded actions above, this one takes the storey through the walk that creates it
    // when missing.
    Celek().AktualniEtazVzdy()->SetEtVedle("A");
}

void TLHCPrezCele::HOSP_TVnaV()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // Fills in "V" only where the field is blank and not blue. A blank field that the user
    // coloured by entering it by hand stays blank, and an existing text is not replaced.
    if (!Modra(*etaz, "HOSP_TV") && forest::BezMezer(etaz->GetHOSP_TV()).empty())
        etaz->SetHOSP_TV("V");
}

// --- Species rows ---

void TLHCPrezCele::PridejDrevinu()
{
    if (TEtaz* etaz = Celek().AktualniEtazKdyzJe())
        etaz->PridejDrevinu();
    else
        forest::Upozorni("Napřed přidej etáž");
}

void TLHCPrezCele::ZeptejSeAPridejDrevinu()
{
    forest::TdotazF1 dotaz;
    dotaz.caption = "Dotaz";
    dotaz.label1 = "Mám přidat další dřevinu ?";
    dotaz.ShowModal();
    // The answer is valid only after the modal dialog has closed. PridejDrevinu checks for the
    // storey itself, so a "yes" without a storey ends in its warning.
    if (dotaz.GetOdpoved())
        PridejDrevinu();
}

void TLHCPrezCele::NastavNaPrvniDrevinu()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    // A storey without species is left alone, since there is no row at index 0 to make current.
    if (etaz && etaz->GetDrevinaMN()->GetPocetPrvku() > 0)
        etaz->GetDrevinaMN()->SetAktualniPrvek(etaz->DrevinaIndexem(0));
}

void TLHCPrezCele::NastavNaDalsiDrevinu()
{
    if (TEtaz* etaz = Celek().AktualniEtazKdyzJe())
        etaz->GetDrevinaMN()->DalsiPrvek();
}

// --- Afforestation rows ---

void TLHCPrezCele::PridejRadekZalesneni(bool plochou)
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz)
    {
        forest::Upozorni("Napřed přidej etáž");
        return;
    }
    TZalesneniMN* radky = etaz->GetZalesneniMN();
    // The count before the call is the only sign of what happened: SetNovyNeboAktualniPrvek either
    // adds a row for the blank code or makes an existing blank one current.
    const int pred = radky->ElementsCount();
    radky->SetNovyNeboAktualniPrvek("   ");
    TZalesneni* radek = radky->GetZalesneni();
    // If the count did not grow, a blank row was already there. It is only shown, and the values
    // it holds are not overwritten by a new proposal.
    if (radky->ElementsCount() <= pred || !radek)
    {
        forest::Upozorni("Prázdný řádek dřeviny zalesnění existuje. Zobrazuji existujicí dřevinný řádek.");
        return;
    }
    radek->SetZAL_DR("   ");
    radek->SetZAL_DRUH(etaz->GetZAL_DRUH());
    // Ties the row to its storey by the record id of the storey.
    radek->SetVazba(etaz->GetRId());
    // Proposes what is still missing. With a storey area of 1.2 and rows covering 0.7 the area
    // variant gives 0.5; with rows adding up to 60 percent the share variant gives 40.
    if (plochou)
        radek->SetZAL_P(etaz->GetZAL_P_RUR() - radky->GetPlochaZalesneni());
    else
        radek->SetZAL_DR_P(100 - etaz->GetZastoupeniDrevinZal());
    radek->ZajistiVlastnosti();
    // Only the proposed value is coloured, which sets it apart from blue values entered by hand.
    // The area is written through ZAL_P, but its colour belongs to the property ZAL_P_st.
    radek->NastavBarvuVlastnosti(plochou ? "ZAL_P_st" : "ZAL_DR_P", forest::clAqua);
}

void TLHCPrezCele::PridejZalesneni()
{
    PridejRadekZalesneni(false);
}

void TLHCPrezCele::PridejZalesneniPL()
{
    PridejRadekZalesneni(true);
}

void TLHCPrezCele::ZrusZalesneni()
{
    if (TEtaz* etaz = Celek().AktualniEtazKdyzJe())
        etaz->ZrusZalesneni();
}

void TLHCPrezCele::UpravPlochyZalesneni()
{
    if (TEtaz* etaz = Celek().AktualniEtazKdyzJe())
        etaz->UpravPlochyZalesneni();
}

void TLHCPrezCele::UpravProcentaZalesneni()
{
    if (TEtaz* etaz = Celek().AktualniEtazKdyzJe())
        etaz->UpravProcentaZalesneni();
}

// --- Damage rows ---

void TLHCPrezCele::PridejPoskozeni()
{
    TDrevina* drevina = Celek().AktualniDrevinaKdyzJe();
    if (!drevina)
    {
        forest::Upozorni("Napřed přidej dřevinu");
        return;
    }
    TPoskozeniMN* zaznamy = drevina->GetPoskozeniMN();
    const int pred = zaznamy->ElementsCount();
    zaznamy->SetNovyNeboAktualniPrvek("   ");
    // The link to the species is set only on a row that was really added. An existing blank record
    // just becomes current, here without a message.
    if (zaznamy->ElementsCount() > pred)
        if (TPoskozeni* zaznam = zaznamy->GetPoskozeni())
            zaznam->SetVazba(drevina->GetRId());
}

void TLHCPrezCele::SmazPoskozeni0()
{
    TDrevina* drevina = Celek().AktualniDrevinaKdyzJe();
    if (!drevina)
        return;
    TPoskozeniMN* zaznamy = drevina->GetPoskozeniMN();
    // Deletes only records with damage code 0. Counting down keeps the remaining indexes valid
    // when a freed record leaves the list.
    for (int i = zaznamy->ElementsCount() - 1; i >= 0; --i)
        if (auto* zaznam = dynamic_cast<TPoskozeni*>(zaznamy->Get(i)); zaznam && zaznam->GetPOSKOZ_D() == 0)
            kernel::Free(zaznam);
}

void TLHCPrezCele::ObnovObrazovku()
{
    // The data-entry grid repaints itself after every action; there is nothing more to do here.
}
