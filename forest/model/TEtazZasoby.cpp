// The storey's stock recomputation by the species' ways of entry, and the thinning and felling volumes after it.
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "kernel/MessagePump.h"
#include "kernel/Ref.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <string>
#include <vector>

namespace {

using std::int32_t;

/// A storey area below this counts as missing.
constexpr double kChybejiciPlocha = 0.001;
/// A felling area at or below this counts as missing.
constexpr double kChybejiciPlochaTezby = 0.004;

int32_t Zaokrouhli(double value)
{
    return static_cast<int32_t>(forest::ZaokrouhliNaSude(value));
}

std::vector<TDrevina*> Dreviny(TEtaz& etaz)
{
    std::vector<TDrevina*> dreviny;
    TDrevinaMN* set = etaz.GetDrevinaMN();
    for (int i = 0; i < set->ElementsCount(); ++i)
        if (auto* drevina = dynamic_cast<TDrevina*>(set->Get(i)))
            dreviny.push_back(drevina);
    return dreviny;
}

bool PodleZastoupeni(TZpZadZas zpusob)
{
    return zpusob == dleZast || zpusob == dleZastVolne;
}

/// A species with its way of entry, read once: reading it climbs to the stand.
struct Zadana
{
    TDrevina* drevina;
    TZpZadZas zpusob;
};

std::vector<Zadana> ZadaneDreviny(TEtaz& etaz)
{
    std::vector<Zadana> dreviny;
    for (TDrevina* drevina : Dreviny(etaz))
        dreviny.push_back({drevina, drevina->GetZpZadZasT()});
    return dreviny;
}

int32_t DruhZadani(const std::vector<Zadana>& dreviny)
{
    bool podleZastoupeni = false;
    bool jinak = false;
    for (const Zadana& z : dreviny)
        (PodleZastoupeni(z.zpusob) ? podleZastoupeni : jinak) = true;
    if (!jinak)
        return 0;
    return podleZastoupeni ? 2 : 1;
}

/// The area of the storey's stand group; 0 outside a group.
double PlochaSkupiny(TEtaz* etaz)
{
    TPorostniSkupina* skupina = etaz ? etaz->OwnerPorostniSkupina() : nullptr;
    return skupina ? skupina->GetPlocha() : 0;
}

/// Stock, stem count and basal area of a species that follows its share, from the tables.
void ZasobaZTabulek(TDrevina& drevina, double zakm)
{
    drevina.SetDR_ZAS_HA(drevina.GetVypoctenaDR_ZAS_HAzTabulek());
    drevina.SetDR_ZAS_CEL(drevina.GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS());
    drevina.SetPOCET_KMENU(drevina.GetPOCET_KMENUVypocteny());
    drevina.SetVYCETNI_ZAKLADNA(
        Zaokrouhli(drevina.GetVYCETNI_ZAKLADNATabul() * (zakm / 10) * (drevina.GetZAST() / 100.0)));
}

/// The basal area that the stock per hectare stands for.
void ZakladnaZeZasoby(TDrevina& drevina)
{
    const double tabulkova = drevina.GetZAS_TAB_HA();
    drevina.SetVYCETNI_ZAKLADNA(
        tabulkova > 0 ? Zaokrouhli(drevina.GetDR_ZAS_HA() / tabulkova * drevina.GetVYCETNI_ZAKLADNATabul()) : 0);
}

/// The other stock values of one species from the one its way of entry gives.
void PrepoctiDrevinu(TDrevina& drevina, TZpZadZas zpusob, double ps, double zakm)
{
    switch (zpusob)
    {
    case dleZast:
    case dleZastVolne:
        ZasobaZTabulek(drevina, zakm);
        break;
    case dleVsHA:
    case dleNevim:
        drevina.SetDR_ZAS_CEL(Zaokrouhli(drevina.GetDR_ZAS_HA() * ps));
        drevina.SetPOCET_KMENU(drevina.GetPOCET_KMENUVypocteny());
        ZakladnaZeZasoby(drevina);
        break;
    case dleVsCel:
        drevina.SetDR_ZAS_HA(Zaokrouhli(drevina.GetDR_ZAS_CEL() / ps));
        drevina.SetPOCET_KMENU(drevina.GetPOCET_KMENUVypocteny());
        ZakladnaZeZasoby(drevina);
        break;
    case DleKmenu:
        drevina.SetDR_ZAS_CEL(Zaokrouhli(drevina.GetHMOT() * drevina.GetPOCET_KMENU()));
        drevina.SetDR_ZAS_HA(Zaokrouhli(drevina.GetDR_ZAS_CEL() / ps));
        ZakladnaZeZasoby(drevina);
        break;
    case DleKrZak: {
        const double zakladnaTab = drevina.GetVYCETNI_ZAKLADNATabul();
        drevina.SetDR_ZAS_HA(
            zakladnaTab > 0 ? Zaokrouhli(drevina.GetZAS_TAB_HA() * drevina.GetVYCETNI_ZAKLADNA() / zakladnaTab) : 0);
        drevina.SetDR_ZAS_CEL(Zaokrouhli(drevina.GetDR_ZAS_HA() * ps));
        drevina.SetPOCET_KMENU(drevina.GetPOCET_KMENUVypocteny());
        break;
    }
    case dleVyb_Les:
        break;
    }
}

/// The answer to the felling-volume question of felling method 4, 5 or 6, given for all for the program's run.
forest::OdpovedProVsechny& OdpovedKubikyTezby(int metoda)
{
    static forest::OdpovedProVsechny odpovedi[3];
    return odpovedi[metoda - 4];
}

/// Whether the felling volumes of a storey felled by `metoda` are to be computed; asks unless answered for all.
bool SpocitatKubikyTezby(TEtaz& etaz, int metoda)
{
    forest::OdpovedProVsechny& odpoved = OdpovedKubikyTezby(metoda);
    if (odpoved.Odpoved())
        return *odpoved.Odpoved();
    forest::TdotazF1 box;
    box.caption = "Dotaz na výpočet kubíků těžby .";
    box.label1 = "Etaž :" + etaz.GetCeleOznaceni();
    box.label2 = "Mají se vypočítat kubíky těžby je-li způsob těžby " + std::to_string(metoda) + "?";
    box.activeControl = forest::TlacitkoDotazu::Ano;
    const bool spocitat = odpoved.Zeptej(box);
    kernel::PumpMessages();
    return spocitat;
}

} // namespace

std::int32_t TEtaz::DruhZadaniZasob()
{
    return DruhZadani(ZadaneDreviny(*this));
}

void TEtaz::NastavZpZadZasDleEtaze()
{
    TZpZadZas zpusob = dleNevim;
    switch (m_mZZasoby)
    {
    case 1:
        zpusob = dleVsCel;
        break;
    case 2:
    case 6:
        zpusob = dleVsHA;
        break;
    case 3:
        zpusob = DleKrZak;
        break;
    case 4:
        zpusob = dleZast;
        break;
    case 5:
        zpusob = DleKmenu;
        break;
    default:
        // No way of entry belongs to another method: the species keep the ways they were entered with.
        return;
    }
    for (TDrevina* drevina : Dreviny(*this))
        drevina->SetZpZadZasT(zpusob);
}

void TEtaz::PrepoctiZasobyDrevin()
{
    forest::PrepocetBezKuryScope overBark(false);
    const double ps = m_etazPS;
    if (ps < kChybejiciPlocha)
        return;
    std::vector<Zadana> dreviny = ZadaneDreviny(*this);
    int32_t druh = DruhZadani(dreviny);
    if (druh == 2 && m_mZZasoby != 4)
    {
        NastavZpZadZasDleEtaze();
        dreviny = ZadaneDreviny(*this);
        druh = 1;
    }

    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    TPorost* porost = skupina ? skupina->OwnerPorost() : nullptr;
    const bool vyberny = porost && porost->GetVyb_Les() == "A";
    for (const Zadana& z : dreviny)
    {
        z.drevina->SetBylEditovan(true);
        if (vyberny)
            z.drevina->SetDR_ZAS_HA(ps <= 0.00001 ? z.drevina->GetDR_ZAS_CEL()
                                                  : Zaokrouhli(z.drevina->GetDR_ZAS_CEL() / ps));
        PrepoctiDrevinu(*z.drevina, z.zpusob, ps, m_zakm);
    }

    const auto zastoupeni = [&dreviny] {
        int32_t soucet = 0;
        for (const Zadana& z : dreviny)
            soucet += z.drevina->GetZAST();
        return soucet;
    };
    if (druh == 1 && !dreviny.empty())
    {
        double suma = 0;
        for (const Zadana& z : dreviny)
            suma += z.drevina->GetRedukovanaPlochaDrDleZasoby();
        if (suma >= 0.003)
        {
            m_zakm = Zaokrouhli(suma / ps * 10);
            for (const Zadana& z : dreviny)
                z.drevina->SetZAST(Zaokrouhli(z.drevina->GetRedukovanaPlochaDrDleZasoby() / suma * 100));
        }
        TDrevina* nejvetsi = dreviny.front().drevina;
        for (const Zadana& z : dreviny)
            if (z.drevina->GetZAST() > nejvetsi->GetZAST())
                nejvetsi = z.drevina;
        nejvetsi->SetZAST(nejvetsi->GetZAST() + 100 - zastoupeni());
    }
    else if (druh == 2)
    {
        double suma = 0;
        for (const Zadana& z : dreviny)
            suma += z.drevina->GetRedukovanaPlochaDrDleZasoby();
        for (const Zadana& z : dreviny)
        {
            if (PodleZastoupeni(z.zpusob))
                continue;
            if (suma > 0.001)
                z.drevina->SetZAST(Zaokrouhli(z.drevina->GetRedukovanaPlochaDrDleZasoby() / suma * 100));
            else
                platform::Notify().ShowInformation("V etáži " + z.drevina->GetCeleOznaceni() +
                                                   " je zpusob zjištění zasob různý od 0, ale SumaZasoby =0");
        }
        if (const int32_t soucet = zastoupeni(); soucet != 100)
            if (TDrevina* dorovnani = DrevinaProDorovnani())
            {
                dorovnani->SetZAST(dorovnani->GetZAST() + 100 - soucet);
                ZasobaZTabulek(*dorovnani, m_zakm);
            }
    }

    DopoctiTVDrevin();
    DopoctiTezbu();
}

void TEtaz::DopoctiTVDrevin()
{
    for (TDrevina* drevina : Dreviny(*this))
        drevina->DopoctiTV();
}

void TEtaz::DopoctiTezbu()
{
    forest::PrepocetBezKuryScope overBark(false);
    const std::string zpusob = GetTO_ZPUSOB();
    for (int metoda = 4; metoda <= 6; ++metoda)
        if (zpusob == std::to_string(metoda))
        {
            // The question pumps the queued messages; a handler may free the storey meanwhile.
            const kernel::Alive zije(this);
            if (!SpocitatKubikyTezby(*this, metoda) || !zije)
                return;
        }

    const std::vector<TDrevina*> dreviny = Dreviny(*this);
    if (forest::ShodaNaDesetinnaMista(2, PlochaSkupiny(this), m_toP))
        // The whole group is felled: so is the whole stock of every species not entered by hand.
        for (TDrevina* drevina : dreviny)
            if (!forest::JeBarvaModra(drevina->BarvaVlastnosti("DR_TO")))
                drevina->SetDR_TO(drevina->GetDR_ZAS_CEL());
    if (m_toP > kChybejiciPlochaTezby)
        for (TDrevina* drevina : dreviny)
            drevina->DopoctiTO();
}

void TDrevina::DopoctiTO()
{
    forest::PrepocetBezKuryScope overBark(false);
    const std::string zpusob = forest::BezMezer(m_zpZadTO);
    if (zpusob != "3" && zpusob != "1" && !forest::LzePrepocitat(BarvaVlastnosti("DR_TO")))
        return;
    TEtaz* etaz = OwnerEtaz();
    const double plocha = PlochaSkupiny(etaz);
    // A species outside a group with an area has nothing to share the felling by.
    if (!etaz || plocha <= kChybejiciPlocha)
        return;
    const int32_t objem = Zaokrouhli(GetDR_ZAS_CEL() / plocha * etaz->GetTO_P());
    if (GetDR_TO() != objem && !forest::JeBarvaModra(BarvaVlastnosti("DR_TO")))
    {
        SetDR_TO(objem);
        SetBylEditovan(true);
    }
}
