// The proposals and computations of the flat stand view: the cursor rules of the data-entry grid write these
// properties as the user leaves a cell, so the storey's stock, thinning, cleaning, felling, afforestation,
// management set, soil-improving share and site class are completed from what was typed.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "forest/sources/TKolonkaDotazu.h"
#include "kernel/ErrorSentence.h"
#include "kernel/TElement.h"
#include "outside/zarvo/TCondCreator.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The result must fit 32 bits, since the cast does not check the range. How halves are rounded is
// left to ZaokrouhliNaSude, so proposals and the comparisons made before them round alike.
std::int32_t Zaokrouhli(double value)
{
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(value));
}

// Must stay the same rule as in the checks of the view: the computations here decide by the same
// colours whether a value may be overwritten.
bool Modra(TObecnyLesniPrvek& prvek, const char* vlastnost)
{
    return forest::BarvaNaKod(prvek.BarvaVlastnosti(vlastnost)) == 5;
}

// Replaces whatever colour the properties had, including a mark of manual entry, so call it only
// for values that have just been computed.
void ObnovBarvy(TObecnyLesniPrvek& prvek, std::initializer_list<const char*> vlastnosti)
{
    for (const char* vlastnost : vlastnosti)
        prvek.NastavBarvuVlastnosti(vlastnost, forest::clInfoBk);
}

// Returns a separate list of borrowed pointers in set order, which lets callers move the set's
// current element while they loop. An empty storey gives an empty list.
std::vector<TDrevina*> DrevinyEtaze(TEtaz& etaz)
{
    std::vector<TDrevina*> dreviny;
    for (int i = 0; i < etaz.GetDrevinaMN()->GetPocetPrvku(); ++i)
        dreviny.push_back(etaz.DrevinaIndexem(i));
    return dreviny;
}

/// The elements of class T among the set's children, in set order.
template <class T> std::vector<T*> Prvky(TLesniMnozina* mnozina)
{
    // A null set gives an empty list, so callers can pass a missing code list straight in and
    // their loops simply do nothing.
    std::vector<T*> prvky;
    if (!mnozina)
        return prvky;
    for (int i = 0; i < mnozina->ElementsCount(); ++i)
        if (auto* prvek = dynamic_cast<T*>(mnozina->Get(i)))
            prvky.push_back(prvek);
    return prvky;
}

// Shows a modal question and waits for the answer. The preselected button is No unless the caller
// passes another one, as the management set question does.
bool Zeptej(const std::string& titulek, const std::string& radek1, const std::string& radek2,
            forest::TlacitkoDotazu vychozi = forest::TlacitkoDotazu::Ne)
{
    forest::TdotazF1 dotaz;
    dotaz.caption = titulek;
    dotaz.label1 = radek1;
    dotaz.label2 = radek2;
    dotaz.activeControl = vychozi;
    dotaz.ShowModal();
    return dotaz.GetOdpoved();
}

// Compares whole codes exactly, so the caller has to trim and upper-case the code first.
bool JeVKodech(const std::string& kod, std::initializer_list<const char*> kody)
{
    return std::any_of(kody.begin(), kody.end(), [&](const char* k) { return kod == k; });
}

/**
 * A thinning percentage adjusted for a species of small share: valuable admixtures (broadleaves, larch) keep more,
 * the main conifers and oaks less. The divisions only when `deleni`; the doubling always.
 */
std::int32_t UpravProcentoDleDreviny(const std::string& zkratka, std::int32_t procento, bool deleni)
{
    std::string kod = forest::BezMezer(zkratka);
    // The character goes through unsigned char because toupper is undefined for negative values,
    // which accented letters can have in a plain char.
    std::transform(kod.begin(), kod.end(), kod.begin(), [](unsigned char c) { return std::toupper(c); });
    if (kod.size() < 2)
    {
        platform::Notify().ShowInformation("Chybné zadání dřeviny");
        return procento;
    }
    // Longer codes are judged by their first three characters, while two-letter codes stay whole.
    // The length test above has already ruled out anything shorter.
    kod = kod.substr(0, 3);
    // Integer division drops the remainder: 20 percent becomes 6 here, and 15 percent becomes 7 in
    // the group halved below.
    if (JeVKodech(kod, {"SM", "SMP", "SMC", "SMS", "SMO", "SME", "SMX", "JD", "JDO", "JDJ", "JDK", "JDV", "JDX",
                        "DG", "BO",  "BOC", "VJ",  "LMB", "BOP", "BOX", "BL", "MD",  "MDX", "JX",  "OR",  "ORC"}))
        return deleni ? procento / 3 : procento;
    if (JeVKodech(kod, {"DB",  "DBS", "DBZ", "DBC", "DBP", "DBB", "DBX", "CER", "BK",  "HB",
                        "JV",  "KL",  "BB",  "JVJ", "JVX", "JS",  "JSA", "JSU", "JL",  "JLH",
                        "JLV", "LTX", "LP",  "LPV", "LPS", "OL",  "OLS", "OLZ", "TP",  "TPC"}))
        return deleni ? procento / 2 : procento;
    // Doubling can pass 100, for example 60 becomes 120; the caller has to cap the result.
    if (JeVKodech(kod, {"AK", "BR", "BRP", "JR", "BRK", "MK", "TR", "STR", "HR", "JB", "OS", "JIV", "VR"}))
        return procento * 2;
    return procento;
}

/// Whether the condition text holds over the view: an empty text and "VZDY" always do.
bool PodminkaPlatiNaPohledu(TElement& pohled, const std::string& text)
{
    // The trimmed, upper-cased copy serves only to recognise "VZDY"; the condition itself is built
    // from the text as it was given.
    std::string bez = forest::BezMezer(text);
    std::transform(bez.begin(), bez.end(), bez.begin(), [](unsigned char c) { return std::toupper(c); });
    if (bez.empty() || bez == "VZDY")
        return true;
    // The condition is evaluated over the view, so its result follows whichever species or damage
    // record is current. Callers looping over rows must set the current element first. Errors from
    // building or evaluating the text pass through to the caller.
    kernel::ElementPtr<TCondition> podminka(forest_sources::VytvorPodminku(text));
    return forest_sources::SplnujePodminku(pohled, podminka.get());
}

// Derives both volumes from the percentage already stored, so N_ProcentoTV must be set before the
// call. With 15 percent, a total stock of 200 gives DR_TV 30 and a stock per hectare of 100 gives
// N_ObjemHaTV 15.
void ProbirkaZProcenta(TDrevina& drevina)
{
    drevina.SetDR_TV(Zaokrouhli(drevina.GetN_ProcentoTV() * static_cast<double>(drevina.GetDR_ZAS_CEL()) / 100));
    drevina.SetN_ObjemHaTV(Zaokrouhli(drevina.GetN_ProcentoTV() * static_cast<double>(drevina.GetDR_ZAS_HA()) / 100));
}

} // namespace

// The result is null when the owner is absent or of another type, and every user of it here tests
// for that.
TCiselMevra* TLHCPrezCele::Ciselniky()
{
    return dynamic_cast<TCiselMevra*>(Celek().GetciselMevraOwnEnt());
}

// --- Stocks ---

void TLHCPrezCele::DopoctiZastoupeniPo(const char* vstup)
{
    // Handles only species whose `vstup` is blue. Their ZAST is recomputed, then ZAST and the
    // other three inputs lose their colour, so `vstup` alone keeps its mark. `vstup` must be
    // spelled as in the list below, because it is compared by text.
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz)
        return;
    static const char* const vstupy[] = {"DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"};
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        if (!Modra(*drevina, vstup))
            continue;
        drevina->SetZAST(drevina->GetZastoupenizRedukPl());
        drevina->NastavBarvuVlastnosti("ZAST", forest::clInfoBk);
        for (const char* jiny : vstupy)
            if (std::string(jiny) != vstup)
                drevina->NastavBarvuVlastnosti(jiny, forest::clInfoBk);
    }
}

void TLHCPrezCele::DopoctiPoDR_ZAS_CEL()
{
    DopoctiZastoupeniPo("DR_ZAS_CEL");
}

void TLHCPrezCele::DopoctiPoDR_ZAS_HA()
{
    DopoctiZastoupeniPo("DR_ZAS_HA");
}

void TLHCPrezCele::DopoctiPoPOCET_KMENU()
{
    DopoctiZastoupeniPo("POCET_KMENU");
}

void TLHCPrezCele::DopoctiPoVYCETNI_ZAKLADNA()
{
    DopoctiZastoupeniPo("VYCETNI_ZAKLADNA");
}

void TLHCPrezCele::VypoctiZasoby()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz || etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
        return;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    // The stock comes first because felling and thinning volumes are shares of it; completing them
    // earlier would use the old stock.
    drevina->VypoctiZasoby();
    drevina->DopoctiTO();
    drevina->DopoctiTV();
}

// Calls the species' own VypoctiZasoby, not the method of the view, so DopoctiTO and DopoctiTV are
// not run from here.
void TLHCPrezCele::Zasoba_z_TL_ST()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz || etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
        return;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    drevina->Zasoba_z_TL_ST();
    drevina->VypoctiZasoby();
}

void TLHCPrezCele::VypoctiVsechnyZasobyvEtazi()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        // The conflict check, the computation and the warning all work on the current species, so
        // each one is made current before it is tested. A conflict skips only that species, and
        // the last species stays current afterwards.
        etaz->GetDrevinaMN()->SetAktualniPrvek(drevina);
        if (GetKonfliktBarevVZasobach() == 0)
            VypoctiZasoby();
        else
            SetOzviSeNaKonfliktBarev(true);
    }
}

void TLHCPrezCele::VypoctiZastoupeni()
{
    Celek().AktualniEtazVzdy()->VypoctiZastoupeni();
}

void TLHCPrezCele::VypoctiParcialniPlochy()
{
    Celek().AktualniSkupinaVzdy()->VypoctiParcialniPlochy();
}

void TLHCPrezCele::VypoctiZakmeneni()
{
    if (Celek().AktualniPorostVzdy()->GetVyb_Les() == "A")
        return;
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    const std::int32_t pocitane = etaz->GetPocitaneZakmeneniInt();
    // Nothing is rewritten when ZAKM already equals the computed value, or when the stock derived
    // from ZAST and ZAKM already matches the storey's total. The partial areas are not recomputed
    // then either.
    if (etaz->GetZAKM() == pocitane || etaz->GetEtazZAS_CELzeZASTaZAKM() == etaz->GetEtaz_ZAS_CELK())
        return;
    // The mark is read before ZAKM is written, so the decision to warn rests on the state the user
    // left. The user is told of the change, not asked.
    const bool rucne = Modra(*etaz, "ZAKM");
    etaz->SetZAKM(pocitane);
    etaz->SetBylEditovan(true);
    if (rucne)
    {
        forest::Upozorni("Zakmenění bylo zadáno ručně, ale neodpovídá vypočítanému, bude změněno.");
        etaz->NastavBarvuVlastnosti("ZAKM", forest::clYellow);
    }
    VypoctiParcialniPlochy();
}

void TLHCPrezCele::M_Z_ZASOBYVypln4()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // Only an untouched zero is filled in; a zero entered by hand stays. Value 4 is the one
    // GetSediBarvaZasob_a_M_Z_ZASOBY pairs with ZAST.
    if (!Modra(*etaz, "M_Z_ZASOBY") && etaz->GetM_Z_ZASOBY() == 0)
        etaz->SetM_Z_ZASOBY(4);
}

void TLHCPrezCele::DoplnRok_zjisteni_zasoby()
{
    Celek().AktualniEtazVzdy()->SetRok_zjisteni_zasoby(platform::CurrentClock().LocalNow().year);
}

// --- Cleaning and thinning ---

void TLHCPrezCele::NavrhniPror()
{
    // Proposes the whole storey area with a single pass, replacing values entered by hand and
    // their marks.
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    etaz->SetPRO_P(etaz->GetETAZ_PS());
    etaz->SetPRO_NAL("1");
    etaz->SetPRO_POC(1);
    etaz->SetBylEditovan(true);
    ObnovBarvy(*etaz, {"PRO_P", "PRO_POC", "PRO_NAL"});
}

void TLHCPrezCele::NavrhniTVJenPlochu()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    etaz->SetBylEditovan(true);
    etaz->SetTV_P(etaz->GetETAZ_PS());
    // Age 40 still gives "1"; from 41 on it is "0".
    etaz->SetTV_NAL(etaz->GetVEK() <= 40 ? "1" : "0");
    etaz->SetTV_POC(1);
    ObnovBarvy(*etaz, {"TV_P", "TV_POC", "TV_NAL"});
}

void TLHCPrezCele::NavrhniTVDleVyhlPuv()
{
    // Area, TV_NAL and TV_POC are set first; the loop then takes each percentage from the species'
    // own computation rather than from the thinning table.
    NavrhniTVJenPlochu();
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // Colours are touched only when the storey has a property object.
    const bool barvy = etaz->GetVlastnosti() != nullptr;
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        drevina->SetBylEditovan(true);
        drevina->SetN_ProcentoTV(drevina->GetSpocteneN_ProcentoTV());
        ProbirkaZProcenta(*drevina);
        if (barvy)
            ObnovBarvy(*drevina, {"N_ProcentoTV", "DR_TV", "N_ObjemHaTV"});
    }
}

// Takes the thinning percentage from the table rows. `castEtaze` also proposes the storey's area,
// `deleni` allows the divisions for species of small share, and `vynechModre` keeps the percentage
// of species with a thinning value entered by hand and leaves colours alone.
void TLHCPrezCele::NavrhniTVzRadku(bool castEtaze, bool deleni, bool vynechModre)
{
    if (castEtaze)
        NavrhniTVJenPlochu();
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
    // The loop below moves the current species, so the original one is held here and put back at
    // the end.
    kernel::Ref<TElement> puvodni(dreviny->GetAktualniPrvek());
    const bool barvy = !vynechModre && etaz->GetVlastnosti() != nullptr;
    TCiselMevra* ciselniky = Ciselniky();
    const std::vector<TProbirkaPhs*> radky = Prvky<TProbirkaPhs>(ciselniky ? ciselniky->GetProbirkaPhs() : nullptr);
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        // Row conditions are evaluated over the view and must see this species as the current one.
        dreviny->SetAktualniPrvek(drevina);
        drevina->SetBylEditovan(true);
        // One blue value among the three is enough to protect the species' percentage.
        const bool modra = vynechModre && (Modra(*drevina, "N_ProcentoTV") || Modra(*drevina, "N_ObjemHaTV") ||
                                           Modra(*drevina, "DR_TV"));
        for (TProbirkaPhs* radek : radky)
        {
            // Every matching row is applied in table order, so the last match decides. A species
            // without a match keeps its former percentage and volumes.
            if (!radek->ObsahujeDrevinu(drevina->GetDR_ZKR()) || !PodminkaPlatiNaPohledu(*this, radek->GetPodminka()))
                continue;
            drevina->SetBylEditovan(true);
            if (!modra)
            {
                std::int32_t procento = radek->ProcentoTV(etaz->GetVEK());
                // Only shares below 25 are adjusted. A 20 percent row at share 10 gives 40 for BR,
                // and 6 for SM when dividing is allowed; 60 for BR would give 120 and is cut to
                // 100.
                if (procento > 0 && drevina->GetZAST() < 25)
                    procento = std::min(UpravProcentoDleDreviny(drevina->GetDR_ZKR(), procento, deleni), 100);
                drevina->SetN_ProcentoTV(procento);
            }
            // Runs for protected species as well: their percentage is kept, but both volumes are
            // derived from it anew.
            ProbirkaZProcenta(*drevina);
            if (barvy)
                ObnovBarvy(*drevina, {"N_ProcentoTV", "DR_TV", "N_ObjemHaTV"});
        }
    }
    dreviny->SetAktualniPrvek(puvodni.Get());
}

void TLHCPrezCele::NavrhniTVPuv()
{
    NavrhniTVzRadku(true, true, false);
}

void TLHCPrezCele::NavrhniJenKubikyTVTabul()
{
    // The storey's area stays as it is, and the shared switch decides whether percentages of small
    // shares may be divided.
    NavrhniTVzRadku(false, forest::Prepinace().zasetrovatHodnotnePrimesy, false);
}

void TLHCPrezCele::NavrhniKubikyTVTabulVynechModre()
{
    NavrhniTVzRadku(false, true, true);
}

void TLHCPrezCele::NavrhniTVDleVyhl()
{
    if (forest::Prepinace().probirkyZTabulky)
        NavrhniTVPuv();
    else
        NavrhniTVDleVyhlPuv();
}

void TLHCPrezCele::DopoctiTV()
{
    if (TEtaz* etaz = Celek().AktualniEtazKdyzJe())
        for (TDrevina* drevina : DrevinyEtaze(*etaz))
            drevina->DopoctiTV();
}

// Works back from a DR_TV entered by hand. With DR_TV 30, TV_P 2 and a total stock of 200, it
// gives 15 per hectare and 15 percent. Species without that mark are left alone.
void TLHCPrezCele::DopoctiTVHa_Proc()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz)
        return;
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        if (!Modra(*drevina, "DR_TV"))
            continue;
        const double tv = drevina->GetDR_TV();
        // A thinning area of practically zero gives 0 instead of a division by zero; the
        // percentage below is guarded in the same way.
        drevina->SetN_ObjemHaTV(etaz->GetTV_P() > 0.001 ? Zaokrouhli(tv / etaz->GetTV_P()) : 0);
        const double zasoba = drevina->GetDR_ZAS_CEL();
        drevina->SetN_ProcentoTV(zasoba > 0 ? Zaokrouhli(tv / zasoba * 100) : 0);
        ObnovBarvy(*drevina, {"N_ProcentoTV", "N_ObjemHaTV"});
    }
}

// The counterpart for an N_ObjemHaTV entered by hand: 15 per hectare on 2 hectares gives DR_TV 30,
// and against a stock per hectare of 100 it gives 15 percent.
void TLHCPrezCele::DopoctiDRTV_Proc()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz)
        return;
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        if (!Modra(*drevina, "N_ObjemHaTV"))
            continue;
        const double naHektar = drevina->GetN_ObjemHaTV();
        drevina->SetDR_TV(Zaokrouhli(naHektar * etaz->GetTV_P()));
        const double zasoba = drevina->GetDR_ZAS_HA();
        drevina->SetN_ProcentoTV(zasoba > 0 ? Zaokrouhli(naHektar / zasoba * 100) : 0);
        ObnovBarvy(*drevina, {"N_ProcentoTV", "DR_TV"});
    }
}

// --- Felling and cancelling ---

void TLHCPrezCele::NavrhniTO()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    etaz->SetTO_NAL("0");
    const std::int32_t proc = etaz->GetPROC_HS();
    // PROC_HS is a percentage, so the product is already in hundredths of the area unit and is
    // rounded there: 30 percent of 2.5 gives 75, stored as 0.75. Without a positive percentage the
    // whole storey is proposed.
    etaz->SetTO_P(proc <= 0 ? etaz->GetETAZ_PS() : Zaokrouhli(proc * etaz->GetETAZ_PS()) / 100.0);
    etaz->SetTO_DUVOD("0");
    etaz->SetTO_ZPUSOB("2");
    ObnovBarvy(*etaz, {"TO_P_RUR", "TO_ZPUSOB", "TO_NAL"});
    etaz->SetBylEditovan(true);
    TPorostniSkupina* skupina = etaz->OwnerPorostniSkupina();
    const double plocha = skupina ? skupina->GetPlocha() : 0;
    // Relies on TO_P having been set above. A stock of 400 with 0.75 felled out of a group area of
    // 2.5 gives DR_TO 120.
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        drevina->SetBylEditovan(true);
        // A stand group without area has no felling share to give.
        drevina->SetDR_TO(plocha > 0 ? Zaokrouhli(drevina->GetDR_ZAS_CEL() * etaz->GetTO_P() / plocha) : 0);
    }
}

void TLHCPrezCele::vypoctiDR_TOPoTBH()
{
    Celek().AktualniEtazVzdy()->VypoctiDR_TOPoTBH();
}

void TLHCPrezCele::ZeptejZrusZasahy()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz)
        return;
    // Areas below 0.001 count as none. Thinning, felling and afforestation are all tested; the
    // PRO_ values of cleaning are not.
    const bool bezZasahu = etaz->GetTV_P() < 0.001 && etaz->GetEtaz_TV() == 0 && etaz->GetTO_P() < 0.001 &&
                           etaz->GetTO_NAL().empty() && etaz->GetTO_ZPUSOB().empty() && etaz->GetTO_DUVOD().empty() &&
                           etaz->GetEtaz_TO() == 0 && etaz->GetZAL_P_RUR() < 0.001 &&
                           etaz->GetZalesneniMN()->GetPocetPrvku() == 0;
    // The question comes only when something would be lost, and refusing leaves everything as it
    // is. A storey without interventions goes through the cancelling calls unasked.
    if (!bezZasahu && !Zeptej("Dotaz", "V etáži už je hospodářský zásah.", "Mám jej zrušit a navrhnout dle PHS?"))
        return;
    etaz->ZrusTV();
    etaz->ZrusTO();
    etaz->ZrusZalesneni();
}

void TLHCPrezCele::NavrhniZasahDlePHS()
{
    // "p1" leads to cleaning, "v10" to thinning and any code starting with 't' to felling. Other
    // codes, an empty one included, propose nothing.
    const std::string zasah = Celek().AktualniEtazVzdy()->GetzasahDlePHS();
    if (zasah == "p1")
        NavrhniPror();
    else if (zasah == "v10")
        NavrhniTVDleVyhl();
    else if (!zasah.empty() && zasah[0] == 't')
        NavrhniTO();
}

// --- Afforestation ---

void TLHCPrezCele::NavrhniZalesneni()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // An existing afforestation area ends the proposal, so running it again does not add further
    // rows.
    if (etaz->GetZAL_P_RUR() >= 0.001)
        return;
    PridejZalesneni();
    etaz->SetBylEditovan(true);
    TZalesneniMN* radky = etaz->GetZalesneniMN();
    // Listed only after PridejZalesneni so that a row it adds is seen too; the first row then
    // becomes current.
    const std::vector<TZalesneni*> vsechny = Prvky<TZalesneni>(radky);
    if (!vsechny.empty())
        radky->SetAktualniPrvek(vsechny.front());
    if (etaz->GetTO_P() > 0.001)
    {
        etaz->SetZAL_DRUH("3");
        etaz->SetZAL_P_RUR(etaz->GetTO_P());
    }
    // Comes after the felling case on purpose: at age 0 it overrides it. With TO_P 0.75 and a
    // group area of 2.5, the result is ZAL_DRUH "1" and 2.5.
    if (etaz->GetVEK() == 0)
    {
        etaz->SetZAL_DRUH("1");
        TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
        etaz->SetZAL_P_RUR(skupina->GetPlocha());
    }
}

void TLHCPrezCele::SpoctiZAL_P()
{
    TZalesneni* radek = Celek().AktualniZalesneniKdyzJe();
    if (!radek)
        return;
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // Percent times area gives hundredths: 60 percent of 1.25 is 75, stored as 0.75. Comparing as
    // whole hundredths keeps tiny floating-point differences from marking the row as edited.
    const std::int32_t dlePodilu = Zaokrouhli(radek->GetZAL_DR_P() * etaz->GetZAL_P_RUR());
    if (Zaokrouhli(radek->GetZAL_P() * 100) == dlePodilu)
        return;
    radek->SetZAL_P(dlePodilu / 100.0);
    radek->SetBylEditovan(true);
}

// The reverse of SpoctiZAL_P: 0.75 out of 1.25 gives 60 percent. An unchanged share returns early,
// without marking the row as edited.
void TLHCPrezCele::DopoctiZAL_DR_P()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz || etaz->GetZalesneniMN()->GetPocetPrvku() == 0)
        return;
    TZalesneni* radek = Celek().AktualniZalesneniVzdy();
    const double plocha = etaz->GetZAL_P_RUR();
    // Without an afforestation area there is no share to give.
    const std::int32_t podil = plocha > 0 ? Zaokrouhli(radek->GetZAL_P() / plocha * 100) : 0;
    if (podil == radek->GetZAL_DR_P())
        return;
    radek->SetBylEditovan(true);
    radek->SetZAL_DR_P(podil);
}

// --- Management set ---

void TLHCPrezCele::VypoctiHospSoub()
{
    // Starts from the set given by GetHSdleKalvoNas, lets the special conditions override it, and
    // asks the user only at the end if the set was entered by hand. The original number is kept
    // for errors and for a refusal.
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    const std::int32_t puvodni = etaz->GetHS();
    etaz->SetHS(etaz->GetHSdleKalvoNas());
    TCiselMevra* ciselniky = Ciselniky();
    TSpecPodHSPhsMN* mnozina = ciselniky ? ciselniky->GetSpecPodHSPhs() : nullptr;
    const std::vector<TSpecPodHSPhs*> podminky = Prvky<TSpecPodHSPhs>(mnozina);

    // A condition that cannot be evaluated, or a number of the rule set that is none, would leave the storey with
    // whatever set the conditions before it gave: the action stops with the storey's set as it was, and the error
    // names the storey and the condition.
    const auto neurceno = [&](const std::string& proc) {
        // Restores the set before building the exception; it only returns the exception, so each
        // caller has to throw it.
        etaz->SetHS(puvodni);
        return platform::Exception("Hospodářský soubor pro " + etaz->GetCeleOznaceni() + " nelze určit: " + proc +
                                   ".");
    };
    const auto plati = [&](const TSpecPodHSPhs& podminka) {
        try
        {
            return PodminkaPlatiNaPohledu(*this, podminka.GetPodminHS());
        }
        catch (const std::exception& chyba)
        {
            throw neurceno("podmínku \"" + podminka.GetPodminHS() + "\" nelze vyhodnotit (" + kernel::SayError(chyba) +
                           ")");
        }
    };
    // Called only for values actually needed, so a bad UrciHS in a condition that does not apply
    // raises no error.
    const auto cislo = [&](const TSpecPodHSPhs& podminka, const std::string& sloupec, const std::string& text) {
        std::int32_t hodnota = 0;
        if (!forest::CeleZTextu(text, hodnota))
            throw neurceno("podmínka \"" + podminka.GetPodminHS() + "\" má v " + sloupec + " \"" + text +
                           "\", což není celé číslo");
        return hodnota;
    };

    // Without species there are no shares to add up: every condition that holds sets HS, and the
    // last one wins.
    if (etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
    {
        for (TSpecPodHSPhs* podminka : podminky)
            if (plati(*podminka))
                etaz->SetHS(cislo(*podminka, "UrciHS", podminka->GetUrciHS()));
    }
    else
    {
        // The sums live in the shared code list records, so they must be cleared or shares from an
        // earlier computation would be counted again.
        for (TSpecPodHSPhs* podminka : podminky)
            podminka->SetZastoupHS(0);
        TDrevinaMN* dreviny = etaz->GetDrevinaMN();
        for (TDrevina* drevina : DrevinyEtaze(*etaz))
        {
            dreviny->SetAktualniPrvek(drevina);
            // Adds the share of the current species to every condition that holds for it, and
            // reports whether there was one.
            const auto pricti = [&] {
                bool nektera = false;
                for (TSpecPodHSPhs* podminka : podminky)
                    if (plati(*podminka))
                    {
                        podminka->SetZastoupHS(podminka->GetZastoupHS() + drevina->GetZAST());
                        nektera = true;
                    }
                return nektera;
            };
            const std::vector<TPoskozeni*> poskozeni = Prvky<TPoskozeni>(drevina->GetPoskozeniMN());
            if (poskozeni.empty())
            {
                pricti();
                continue;
            }
            bool nalezeno = false;
            for (TPoskozeni* zaznam : poskozeni)
            {
                drevina->GetPoskozeniMN()->SetAktualniPrvek(zaznam);
                // After the first damage record that meets a condition, no more shares are added.
                // A species with share 60 and two matching records therefore counts as 60, not
                // 120.
                if (!nalezeno)
                    nalezeno = pricti();
            }
        }
        bool proslo = false;
        for (TSpecPodHSPhs* podminka : podminky)
            if (cislo(*podminka, "MinZastoupHS", podminka->GetMinZastoupHS()) < podminka->GetZastoupHS())
            {
                etaz->SetHS(cislo(*podminka, "UrciHS", podminka->GetUrciHS()));
                proslo = true;
            }
        // When no minimum was exceeded, the condition with the largest share still decides if it
        // reaches 50. With 55 against a minimum of 60 its set is used; with 45 the starting set
        // remains.
        if (!proslo && mnozina)
            if (auto* nejvetsi = dynamic_cast<TSpecPodHSPhs*>(mnozina->PrvekSMaximem("ZastoupHS"));
                nejvetsi && nejvetsi->GetZastoupHS() >= 50)
                etaz->SetHS(cislo(*nejvetsi, "UrciHS", nejvetsi->GetUrciHS()));
    }

    const std::int32_t nove = etaz->GetHS();
    if (nove == puvodni)
        return;
    etaz->SetBylEditovan(true);
    // A set not entered by hand is replaced without asking.
    if (!Modra(*etaz, "HS"))
        return;
    const std::string stary = std::to_string(puvodni);
    const std::string novy = std::to_string(nove);
    // HS already holds the new number at this point, so agreeing only changes the colour, while
    // refusing writes the old number back.
    if (Zeptej("Dotaz na změnu hospodářského souboru.",
               "Hospodářský soubor " + stary + " byl zadán ručně, ale dle Kalvo zde má být soubor " + novy + ".",
               "Ma se soubor " + stary + " přepsat na " + novy + "?", forest::TlacitkoDotazu::Ano))
        etaz->NastavBarvuVlastnosti("HS", forest::clYellow);
    else
        etaz->SetHS(puvodni);
}

// Looks the storey's HS up in the code list and makes the result the current record there, even
// when nothing was found. Null means no code list or no such number, and callers supply their own
// defaults.
TCisHs* TLHCPrezCele::ZaznamHospSouboru(TEtaz& etaz)
{
    TCiselMevra* ciselniky = Ciselniky();
    TCisHsMN* tabulka = ciselniky ? ciselniky->GetCisHs() : nullptr;
    if (!tabulka)
        return nullptr;
    auto* zaznam = dynamic_cast<TCisHs*>(tabulka->PrvekPodleHodnotyProperty("CISLO_HS", std::to_string(etaz.GetHS())));
    tabulka->SetAktualniPrvek(zaznam);
    return zaznam;
}

void TLHCPrezCele::VypoctiObmytiObnDobu()
{
    // Reads HS, so it has to run after the management set is settled. An unknown set writes zeros
    // over the previous values.
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TCisHs* zaznam = ZaznamHospSouboru(*etaz);
    etaz->SetOBMYTI(zaznam ? zaznam->GetOBMYTI() : 0);
    etaz->SetOBN_DOBA(zaznam ? zaznam->GetOBN_DOBA() : 0);
    etaz->SetPOC_OBNOVY(zaznam ? zaznam->GetPOC_OBNOVY() : 0);
    etaz->SetBylEditovan(true);
}

void TLHCPrezCele::VypoctiHOSP_ZP()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TCisHs* zaznam = ZaznamHospSouboru(*etaz);
    // An unknown set falls back to 1 here, not to 0.
    Celek().AktualniSkupinaVzdy()->SetHOSP_ZP(zaznam ? zaznam->GetHOSP_ZP() : 1);
}

void TLHCPrezCele::DoplnMZD()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    // A value entered by hand is given up only with the user's consent; refusing leaves both value
    // and colour untouched.
    if (Modra(*etaz, "MZDs"))
    {
        if (!Zeptej("Dotaz", "V etáži už je MZD zadáno ručně.", "Mám jej zrušit a navrhnout dle PHS?"))
            return;
        etaz->NastavBarvuVlastnosti("MZDs", forest::clWhite);
    }
    // When no share is required the text is blanked, which differs from storing a zero through
    // SetMZDi.
    if (!etaz->GetMusiBytMZD())
    {
        etaz->SetMZDs("");
        return;
    }
    const std::int32_t dleHS = etaz->GetMZDDleHS();
    if (etaz->GetMZDi() == dleHS)
        return;
    etaz->SetMZDi(dleHS);
    etaz->SetBylEditovan(true);
}

void TLHCPrezCele::SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD zpusob)
{
    Celek().SetZpusobVyplneniPovinnehoMZD(zpusob);
}

// --- Site class ---

void TLHCPrezCele::VypoctiBonA()
{
    // Overwrites without looking at the colour, so callers have to deal with values entered by
    // hand beforehand.
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    const std::int32_t vypoctena = drevina->GetBON_AVypoctena();
    if (vypoctena == drevina->GetBON_A())
        return;
    drevina->SetBylEditovan(true);
    drevina->SetBON_A(vypoctena);
}

void TLHCPrezCele::ZeptejSeAVypoctiBonA()
{
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    const std::int32_t vypoctena = drevina->GetBON_AVypoctena();
    // There is no question when the computed class equals the entered one, and the mark of manual
    // entry then stays.
    if (vypoctena == drevina->GetBON_A())
        return;
    if (!Zeptej("Dotaz",
                "Mám u dřeviny " + forest::BezMezer(drevina->GetDR_ZKR()) +
                    "znovu vypočítat bonitu, přestože byla zadána ručně?",
                ""))
        return;
    drevina->SetBylEditovan(true);
    drevina->SetBON_A(vypoctena);
    drevina->NastavBarvuVlastnosti("BON_A", forest::clWhite);
}

void TLHCPrezCele::ZeptejSeAVypoctiVsechnyBonAvEtazi()
{
    Celek().AktualniDrevinaVzdy();
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    for (TDrevina* drevina : DrevinyEtaze(*etaz))
    {
        // Both computations below read the current species, so it is set before either runs.
        // Species entered by hand are asked about one by one, the others are recomputed silently,
        // and the last species remains current.
        etaz->GetDrevinaMN()->SetAktualniPrvek(drevina);
        if (Modra(*drevina, "BON_A"))
            ZeptejSeAVypoctiBonA();
        else
            VypoctiBonA();
    }
}
