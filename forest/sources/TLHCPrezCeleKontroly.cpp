// The checks, warnings and switches of the flat stand view that the cursor rules of the data-entry grid read and
// write: a rule reads a check in its condition and, when it fails, writes the matching warning.
#include "forest/sources/TLHCPrezCele.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "kernel/PublishedProperties.h"

#include <string>

namespace {

/// A value marked as entered by hand.
bool Modra(TObecnyLesniPrvek& prvek, const char* vlastnost)
{
    // Colour code 5 is the blue that the conflict warning below speaks of. The colour is what
    // records manual entry here, so recolouring a property also changes what these checks answer.
    return forest::BarvaNaKod(prvek.BarvaVlastnosti(vlastnost)) == 5;
}

std::int32_t Jedna(bool podminka)
{
    return podminka ? 1 : 0;
}

} // namespace

// An empty name fails, and testing for it first keeps nazev[0] from being read on an empty string.
// A check that accepts a blank entry has to return 1 before it gets here.
std::int32_t TLHCPrezCele::NazevVPoradku(const std::string& nazev)
{
    return Jedna(!nazev.empty() && nazev[0] != '*');
}

// Answers 1 while there is nothing to judge: no stand, no status rows or a blank code. The rows
// are counted before the current status is fetched, so an empty set never reaches
// AktualniZvlStVzdy.
std::int32_t TLHCPrezCele::GetCisZVL_STATUTvPoradku()
{
    TPorost* porost = Celek().AktualniPorostVzdy();
    if (!porost || porost->GetZvlStMN()->GetPocetPrvku() == 0)
        return 1;
    TZvlSt* status = Celek().AktualniZvlStVzdy();
    if (!status || forest::BezMezer(status->GetZVL_STATUT()).empty())
        return 1;
    return NazevVPoradku(GetPropStringByName(status, "ZVL_STATUT_nazev"));
}

// Looks at the name alone, not at the code as its neighbours do: an empty name passes, and only
// one starting with '*' fails.
std::int32_t TLHCPrezCele::GetCisHSvPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    const std::string nazev = etaz ? etaz->GetHS_nazev() : std::string();
    return Jedna(nazev.empty() || NazevVPoradku(nazev));
}

// A blank code passes, but a filled code whose name comes back empty fails, because NazevVPoradku
// rejects empty names.
std::int32_t TLHCPrezCele::GetCisIMISEvPoradku()
{
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    if (!drevina || forest::BezMezer(drevina->GetIMISE()).empty())
        return 1;
    return NazevVPoradku(drevina->GetIMISE_nazev());
}

// Zero in POSKOZ_D is taken as nothing entered and passes, as do a missing species and a species
// without damage rows.
std::int32_t TLHCPrezCele::GetCisPOSKOZ_DvPoradku()
{
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    if (!drevina || drevina->GetPoskozeniMN()->GetPocetPrvku() == 0)
        return 1;
    TPoskozeni* zaznam = Celek().AktualniPoskozeniVzdy();
    if (!zaznam || zaznam->GetPOSKOZ_D() == 0)
        return 1;
    return NazevVPoradku(zaznam->GetPOSKOZ_D_nazev());
}

// Without a current group the answer is 0, whereas the code list checks above answer 1 when their
// element is missing. The ETAZ and LT checks below follow this stricter rule too.
std::int32_t TLHCPrezCele::GetOznSkupinyvPoradku()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    return Jedna(skupina && forest::JeOznaceniSkupiny(skupina->GetPSK()));
}

std::int32_t TLHCPrezCele::GetOznEtazevPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    return Jedna(etaz && forest::JeOznaceniEtaze(etaz->GetETAZ()));
}

std::int32_t TLHCPrezCele::GetLTvPoradku()
{
    TPorostniSkupina* skupina = Celek().AktualniSkupinaVzdy();
    return Jedna(skupina && forest::JeKodLesnihoTypu(skupina->GetLT()));
}

// A designation starting with a space and '0' demands age 0, any other demands an age above 0. So
// " 0" with age 5 gives 0, and " 3" with age 40 gives 1. A designation shorter than two characters
// falls under the second rule.
std::int32_t TLHCPrezCele::GetHolinaAVek0vPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (!etaz)
        return 0;
    const std::string& oznaceni = etaz->GetETAZ();
    const bool holina = oznaceni.size() >= 2 && oznaceni[0] == ' ' && oznaceni[1] == '0';
    return Jedna(holina ? etaz->GetVEK() == 0 : etaz->GetVEK() > 0);
}

// ZAKM and VEK must be zero together or the age must be positive: ZAKM 0 with age 0 passes, ZAKM 8
// with age 0 fails.
std::int32_t TLHCPrezCele::GetVek0aZakmvPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (!etaz)
        return 0;
    return Jedna(etaz->GetZAKM() == 0 ? etaz->GetVEK() == 0 : etaz->GetVEK() > 0);
}

// Decided by age 0 and an empty species set; the designation that GetHolinaAVek0vPoradku goes by
// plays no part here.
std::int32_t TLHCPrezCele::GetJeToHolina()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    return Jedna(etaz && etaz->GetVEK() == 0 && etaz->GetDrevinaMN()->GetPocetPrvku() == 0);
}

// Two states pass without asking the species: no rows at all, and a single row whose code is still
// blank. From the second row on, a blank code gets no such exemption and the current species
// decides.
std::int32_t TLHCPrezCele::GetDR_ZKRvPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TDrevinaMN* dreviny = etaz ? etaz->GetDrevinaMN() : nullptr;
    if (!dreviny || dreviny->GetPocetPrvku() == 0)
        return 1;
    if (dreviny->GetPocetPrvku() == 1)
        if (auto* jedina = dynamic_cast<TDrevina*>(dreviny->Get(0));
            jedina && forest::BezMezer(jedina->GetDR_ZKR()).empty())
            return 1;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    return Jedna(drevina && drevina->GetDR_ZKRvPoradku());
}

// Same pattern as GetDR_ZKRvPoradku, applied to the afforestation rows, with the row's own verdict
// read through its published property.
std::int32_t TLHCPrezCele::GetZAL_DRvPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TZalesneniMN* radky = etaz ? etaz->GetZalesneniMN() : nullptr;
    if (!radky || radky->GetPocetPrvku() == 0)
        return 1;
    if (radky->GetPocetPrvku() == 1)
        if (auto* jediny = dynamic_cast<TZalesneni*>(radky->Get(0));
            jediny && forest::BezMezer(jediny->GetZAL_DR()).empty())
            return 1;
    TZalesneni* radek = Celek().AktualniZalesneniVzdyN();
    return Jedna(radek && radek->GetPropertyBooleanByName("ZAL_DRvPoradku"));
}

std::int32_t TLHCPrezCele::GetVyskaAVekVPoradku()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (!etaz || etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
        return 1;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    return Jedna(drevina && drevina->GetVyskaAVekVPoradku());
}

std::int32_t TLHCPrezCele::GetBON_AvPoradku()
{
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    return Jedna(drevina && drevina->BON_AvPoradku());
}

// The position is counted from 1. With no current species it is assumed to be 1, so a set of one
// row answers 1 and an empty set answers 0.
std::int32_t TLHCPrezCele::GetPosledniDrevina()
{
    TEtaz* etaz = Celek().AktualniEtazKdyzJe();
    if (!etaz)
        return 0;
    TDrevinaMN* dreviny = etaz->GetDrevinaMN();
    const std::int32_t pozice = dreviny->AktualniJePrvkem() ? dreviny->GetPoradiAktualnihoPrvku() + 1 : 1;
    return Jedna(dreviny->GetPocetPrvku() == pozice);
}

std::int32_t TLHCPrezCele::GetMusiBytMZDi()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    return Jedna(etaz && etaz->GetMusiBytMZD());
}

std::int32_t TLHCPrezCele::GetMusiBytDTOi()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    return Jedna(etaz && etaz->GetMusiBytDTO() && etaz->GetHS_JdeDoSestavDTO());
}

// Tells how the stock of the species just before the current one was entered, so the result
// depends on the order of rows. The codes 1 to 4 follow the order of the tests, and the first blue
// input wins; 0 means there is nothing to take over.
std::int32_t TLHCPrezCele::GetPredchZadZasob()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TDrevinaMN* dreviny = etaz ? etaz->GetDrevinaMN() : nullptr;
    if (!dreviny || dreviny->GetPocetPrvku() == 0)
        return 0;
    TDrevina* aktualni = Celek().AktualniDrevinaVzdyN();
    int index = 0;
    while (index < dreviny->ElementsCount() && dreviny->Get(index) != aktualni)
        ++index;
    // Index 0 has no predecessor, and reaching the count means the current species was not found
    // in the set.
    if (index == 0 || index >= dreviny->ElementsCount())
        return 0;
    auto* predchozi = dynamic_cast<TDrevina*>(dreviny->Get(index - 1));
    // ZAST is tested before the others, so a blue ZAST gives 0 even when a stock input is blue as
    // well.
    if (!predchozi || Modra(*predchozi, "ZAST"))
        return 0;
    if (Modra(*predchozi, "DR_ZAS_HA"))
        return 1;
    if (Modra(*predchozi, "DR_ZAS_CEL"))
        return 2;
    if (Modra(*predchozi, "POCET_KMENU"))
        return 3;
    if (Modra(*predchozi, "VYCETNI_ZAKLADNA"))
        return 4;
    return 0;
}

// M_Z_ZASOBY names the one input that must be blue in every species of the storey. With value 2
// and three species, two of them blue in DR_ZAS_HA, the answer is 0. An empty storey or a value
// outside 1 to 6 passes.
std::int32_t TLHCPrezCele::GetSediBarvaZasob_a_M_Z_ZASOBY()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TDrevinaMN* dreviny = etaz ? etaz->GetDrevinaMN() : nullptr;
    if (!dreviny || dreviny->GetPocetPrvku() == 0)
        return 1;
    const char* vstup = nullptr;
    switch (etaz->GetM_Z_ZASOBY())
    {
    case 1:
        vstup = "DR_ZAS_CEL";
        break;
    case 2:
    case 6:
        vstup = "DR_ZAS_HA";
        break;
    case 3:
        vstup = "VYCETNI_ZAKLADNA";
        break;
    case 4:
        vstup = "ZAST";
        break;
    case 5:
        vstup = "POCET_KMENU";
        break;
    default:
        return 1;
    }
    for (int i = 0; i < dreviny->ElementsCount(); ++i)
        if (auto* drevina = dynamic_cast<TDrevina*>(dreviny->Get(i)); drevina && !Modra(*drevina, vstup))
            return 0;
    return 1;
}

// Answers 1 for a conflict, so here 1 is the bad result, unlike in the checks named vPoradku.
std::int32_t TLHCPrezCele::GetKonfliktBarevVZasobach()
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    if (!etaz || etaz->GetDrevinaMN()->GetPocetPrvku() == 0)
        return 0;
    TDrevina* drevina = Celek().AktualniDrevinaVzdyN();
    if (!drevina)
        return 0;
    // Reading this check also writes to the species: ZPZADZAS is emptied before the way of entry
    // is asked for below.
    drevina->SetZPZADZAS("");
    const char* const vsechny[] = {"ZAST", "DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU", "VYCETNI_ZAKLADNA"};
    // The input the way of entry stands for; the others must not be blue as well.
    const char* vlastni = nullptr;
    switch (drevina->GetZpZadZasT())
    {
    case dleZast:
    case dleZastVolne:
        vlastni = "ZAST";
        break;
    case dleVsHA:
        vlastni = "DR_ZAS_HA";
        break;
    case dleVsCel:
        vlastni = "DR_ZAS_CEL";
        break;
    case DleKmenu:
        vlastni = "POCET_KMENU";
        break;
    case DleKrZak:
        vlastni = "VYCETNI_ZAKLADNA";
        break;
    default:
        return 0;
    }
    // For dleVsHA, blue in DR_ZAS_HA alone gives 0, and blue in POCET_KMENU as well gives 1. An
    // own input that is not blue is no conflict.
    for (const char* vstup : vsechny)
        if (std::string(vstup) != vlastni && Modra(*drevina, vstup))
            return 1;
    return 0;
}

// --- Warnings ---

void TLHCPrezCele::SetOzviSeNaBON_AvPoradku(bool)
{
    // The argument is ignored: writing either value triggers the test. The site class is checked
    // again here, so the write stays silent when it is in order.
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    if (drevina && !drevina->BON_AvPoradku())
        forest::Upozorni("Absolutní bonita je chybná.");
}

// Warns without testing anything, so the caller must have read GetKonfliktBarevVZasobach first, as
// VypoctiVsechnyZasobyvEtazi does.
void TLHCPrezCele::SetOzviSeNaKonfliktBarev(bool)
{
    TDrevina* drevina = Celek().AktualniDrevinaVzdy();
    forest::Upozorni("Zásoba u dřeviny " + (drevina ? drevina->GetDR_ZKR() : std::string()) +
                     " je zadána dvěma konfliktními způsoby. Změn tlačítkem $ modrou barvu jednoho z políček.");
}

void TLHCPrezCele::SetOzviSeNaStejnouDR_ZKR(bool)
{
    TEtaz* etaz = Celek().AktualniEtazVzdy();
    TDrevinaMN* dreviny = etaz ? etaz->GetDrevinaMN() : nullptr;
    if (!dreviny || dreviny->GetPocetPrvku() == 0)
        return;
    TDrevina* aktualni = Celek().AktualniDrevinaVzdyN();
    if (!aktualni)
        return;
    const std::string kod = aktualni->GetDR_ZKR();
    int stejnych = 0;
    for (int i = 0; i < dreviny->ElementsCount(); ++i)
        if (auto* drevina = dynamic_cast<TDrevina*>(dreviny->Get(i)); drevina && drevina->GetDR_ZKR() == kod)
            ++stejnych;
    // The count includes the current species itself, which is why a duplicate starts at 2.
    if (stejnych >= 2)
        forest::Upozorni("Etáž obsahuje dvakrát dřevinu \"" + kod + "\".");
}

// --- Switches ---

void TLHCPrezCele::SetNastavProvadetExitDreviny(bool)
{
    // These setters ignore their argument; the property chosen decides the value, so writing false
    // here still switches on. The flags live in the shared Prepinace() object, not in the view.
    forest::Prepinace().provadetDrevinaExit = 1;
}

void TLHCPrezCele::SetNastavNeProvadetExitDreviny(bool)
{
    forest::Prepinace().provadetDrevinaExit = 0;
}

void TLHCPrezCele::SetNastavZobrazovatPoskozeni(bool)
{
    forest::Prepinace().zobrazovatPoskozeni = 1;
}

void TLHCPrezCele::SetNastavNeZobrazovatPoskozeni(bool)
{
    forest::Prepinace().zobrazovatPoskozeni = 0;
}

// This switch and the next have no counterpart here that sets them back to 0.
void TLHCPrezCele::SetNastavNabizetZast100(bool)
{
    forest::Prepinace().nabizetZast100 = 1;
}

void TLHCPrezCele::SetNastavNezobrazovatNMD_DTO(bool)
{
    forest::Prepinace().nezobrazovatNMD_DTO = 1;
}
