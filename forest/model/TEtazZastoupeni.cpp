// The storey's computations over its species: reduced areas and computed stocking, the shares recalculated from
// the stock, the species' areas, the distribution of a storey total over the species, and what writing or
// cancelling the thinning and felling proposals does to the species.

#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/MessagePump.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Converts between the storey's figures and those of its species in both directions. Shares come
// from each species' part of the reduced area, while a storey stock is split by those shares.
// Rounding each species separately rarely adds up exactly, so one species takes the remainder. The
// colour stored for a property steers the work: it tells whether a value was entered by hand or
// may be recalculated, and the methods recolour what they write. Changed species are marked as
// edited, and the thinning and felling methods update the storey's fields together with its
// species.
std::int32_t Zaokrouhli(double value)
{
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(value));
}

// Collects the species of a set in their order, skipping elements of other types. A null set gives
// an empty list, so callers test only for emptiness.
std::vector<TDrevina*> Dreviny(TDrevinaMN* set)
{
    std::vector<TDrevina*> dreviny;
    if (set)
        for (int i = 0; i < set->ElementsCount(); ++i)
            if (auto* drevina = dynamic_cast<TDrevina*>(set->Get(i)))
                dreviny.push_back(drevina);
    return dreviny;
}

/// The species with the largest value of a property; the first of equal values.
TDrevina* SNejvetsi(const std::vector<TDrevina*>& dreviny, double (*hodnota)(TDrevina&))
{
    TDrevina* best = nullptr;
    double bestValue = 0;
    // The first species is taken whatever its value, so a list of negative values still yields
    // one; only an empty list returns null.
    for (TDrevina* drevina : dreviny)
        if (const double value = hodnota(*drevina); !best || value > bestValue)
        {
            best = drevina;
            bestValue = value;
        }
    return best;
}

/// The storey total of a volume, read as the species' property reads it.
std::int32_t Soucet(const std::vector<TDrevina*>& dreviny, std::int32_t (TDrevina::*hodnota)())
{
    std::int32_t sum = 0;
    // Reads through the getter after the values have been written, so the sum contains the rounded
    // figures and the caller can work out the remainder from it.
    for (TDrevina* drevina : dreviny)
        sum += (drevina->*hodnota)();
    return sum;
}

double Zastoupeni(TDrevina& drevina)
{
    return drevina.GetZAST();
}

double PlochaDreviny(TDrevina& drevina)
{
    return drevina.GetPLOCHA_DREVINY();
}

// Blue is the colour of a value entered by hand; recalculation leaves such a value alone or asks
// first.
bool JeZadanoRucne(TObecnyLesniPrvek& element, const char* property)
{
    return forest::JeBarvaModra(element.BarvaVlastnosti(property));
}

bool LzePrepocitat(TObecnyLesniPrvek& element, const char* property)
{
    return forest::LzePrepocitat(element.BarvaVlastnosti(property));
}

/// A colour set only where the element keeps a list with the property's entry.
void Obarvi(TObecnyLesniPrvek& element, const char* property, forest::Barva barva)
{
    element.NastavBarvuVlastnosti(property, barva);
}

struct Obarveni
{
    const char* property;
    forest::Barva barva;
};

/// Several colours of one element, its list taken once.
void Obarvi(TObecnyLesniPrvek& element, std::initializer_list<Obarveni> barvy)
{
    if (TVlastnostiMN* list = element.GetVlastnostiMN())
        for (const Obarveni& o : barvy)
            if (TVlastnosti* entry = list->Zaznam(o.property))
                entry->SetUklBarva(o.barva);
}

} // namespace

double TEtaz::GetRedukovanaPlochaT0()
{
    double sum = 0;
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
        sum += drevina->GetRedukovanaPlochaDrevT0();
    return sum;
}

double TEtaz::GetRedukovanaPlochaEtDleZasoby()
{
    double sum = 0;
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
        sum += drevina->GetRedukovanaPlochaDrDleZasoby();
    return sum;
}

double TEtaz::GetPocitaneZakmeneniFlo()
{
    if (m_etazPS < 0.005)
        return 0;
    return GetRedukovanaPlochaEtDleZasoby() / m_etazPS * 10;
}

std::int32_t TEtaz::GetPocitaneZakmeneniInt()
{
    return Zaokrouhli(GetPocitaneZakmeneniFlo());
}

// Picks the species whose share absorbs the difference to 100. Species entered by free share come
// first, then those entered by share, then the rest; within a group the largest share wins and the
// first of equals is kept. The result is null only when the storey has no species.
TDrevina* TEtaz::DrevinaProDorovnani()
{
    // Each species' way of entry is looked up once: it reads several colours.
    struct Kandidat
    {
        TDrevina* drevina;
        TZpZadZas zpusob;
    };
    std::vector<Kandidat> kandidati;
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
        kandidati.push_back({drevina, drevina->GetZpZadZasT()});
    const auto nejvetsiZ = [&](auto bere) -> TDrevina* {
        TDrevina* best = nullptr;
        // Starts far below a real share, so a species with a share of 0 can still be chosen.
        std::int32_t bestShare = -9999999;
        for (const Kandidat& k : kandidati)
            if (bere(k.zpusob) && k.drevina->GetZAST() > bestShare)
            {
                best = k.drevina;
                bestShare = k.drevina->GetZAST();
            }
        return best;
    };
    if (TDrevina* volna = nejvetsiZ([](TZpZadZas z) { return z == dleZastVolne; }))
        return volna;
    if (TDrevina* dleZastoupeni = nejvetsiZ([](TZpZadZas z) { return z == dleZast; }))
        return dleZastoupeni;
    return nejvetsiZ([](TZpZadZas) { return true; });
}

// Recalculates the shares from the stock and then brings their sum to 100. A large or delicate
// correction needs the user's consent, and a refusal puts the old shares back. A storey whose
// single species has a blank code is left alone.
void TEtaz::VypoctiZastoupeni()
{
    // The bark switch is held by this named local until the method returns; an unnamed temporary
    // would end at the semicolon.
    forest::PrepocetBezKuryScope overBark(false);
    const std::vector<TDrevina*> dreviny = Dreviny(forest::NajdiMnozinu(*this, m_dreviny));
    if (dreviny.empty() || (dreviny.size() == 1 && forest::BezMezer(dreviny.front()->GetDR_ZKR()).empty()))
        return;

    // Taken once, before the shares are written, so that each species is divided by the same
    // total.
    const double r = GetRedukovanaPlochaEtDleZasoby();
    for (TDrevina* drevina : dreviny)
    {
        // The old share is kept in Volny for two later uses: restoring it after a refusal and
        // finding out which species changed. It must be stored before SetZAST, and for
        // hand-entered species too.
        drevina->SetVolny(drevina->GetZAST());
        // Reduced areas of 0.45 and 0.30 total 0.75 and give shares of 60 and 40. A share entered
        // by hand stays, as do all shares when the total is practically zero.
        if (!JeZadanoRucne(*drevina, "ZAST") && r > 0.00001)
            drevina->SetZAST(Zaokrouhli(drevina->GetRedukovanaPlochaDrDleZasoby() / r * 100));
    }

    std::int32_t s = 0;
    for (TDrevina* drevina : dreviny)
        s += drevina->GetZAST();
    if (s != 100)
    {
        // Cannot be null here, because the list of species was found not to be empty above.
        TDrevina* a = DrevinaProDorovnani();
        const bool aRucne = JeZadanoRucne(*a, "ZAST");
        // With a share of 10 and a sum of 115 the corrected share would be 10 - 115 + 100 = -5.
        const bool zaporne = a->GetZAST() - s + 100 < 0;
        if (aRucne || std::abs(s - 100) > 50 || zaporne)
        {
            forest::TdotazF1 box;
            box.caption = "Dotaz na změnu zastoupení.";
            // Several reasons may apply at once, but label1 holds one text. Later ones overwrite
            // earlier ones, so a negative result takes precedence over a bad sum, and that over a
            // hand entry.
            if (aRucne)
                box.label1 = "U dřeviny " + a->GetDR_ZKR() + " se bude měnit zastoupení, přestože byla zadána ručně.";
            if (std::abs(s - 100) > 50)
                box.label1 =
                    "Součet zastoupení jednotlivých dřevin je roven " + std::to_string(s) + ", a měl by být 100";
            if (zaporne)
                box.label1 = "Po přepočtu bude zastoupení dřeviny " + a->GetDR_ZKR() + " záporné.";
            box.label2 = "Má se zastoupení přesto změnit?";
            box.activeControl = forest::TlacitkoDotazu::Ano;
            box.ShowModal();
            kernel::PumpMessages();
            if (!box.GetOdpoved())
            {
                // The shares were already overwritten above, so a refusal has to write back every
                // remembered value. No species has been marked as edited at this point.
                for (TDrevina* drevina : dreviny)
                    drevina->SetZAST(drevina->GetVolny());
                return;
            }
        }
        // With a sum of 99 a share of 40 becomes 41.
        a->SetZAST(a->GetZAST() + 100 - s);
        a->SetBylEditovan(true);
        // Yellow replaces the hand-entry blue, since the share is no longer the number the user
        // typed.
        if (aRucne)
            Obarvi(*a, "ZAST", forest::clYellow);
    }

    // Compares with the share remembered at the start, so only species that ended up with a
    // different one are marked.
    for (TDrevina* drevina : dreviny)
        if (drevina->GetZAST() != drevina->GetVolny())
        {
            drevina->SetBylEditovan(true);
            if (JeZadanoRucne(*drevina, "ZAST"))
                Obarvi(*drevina, "ZAST", forest::clYellow);
        }
}

void TDrevinaMN::SpoctiPlochyDrevin()
{
    const std::vector<TDrevina*> dreviny = Dreviny(this);
    if (dreviny.empty())
        return;
    const TEtaz* etaz = dreviny.front()->OwnerEtaz();
    // The area comes from the storey owning the first species. Without an owner it is 0 and the
    // species' areas become 0 as well.
    const double pp = etaz ? etaz->GetETAZ_PP() : 0;
    double sum = 0;
    for (TDrevina* drevina : dreviny)
    {
        // Rounding the product before dividing by 100 leaves two decimals: 1.20 with a share of 33
        // gives 39.6, then 40, then 0.40.
        drevina->SetPLOCHA_DREVINY(forest::ZaokrouhliNaSude(pp * drevina->GetZAST()) / 100);
        sum += drevina->GetPLOCHA_DREVINY();
    }
    // The largest species evens out the rounding. Shares of 33, 33 and 34 of 1.20 give 0.40, 0.40
    // and 0.41, together 1.21, so the last goes down to 0.40.
    TDrevina* largest = SNejvetsi(dreviny, PlochaDreviny);
    largest->SetPLOCHA_DREVINY(largest->GetPLOCHA_DREVINY() + pp - sum);
}

// Splits a total stock by the species' shares and derives the stock per hectare from each part.
// The shares themselves are not changed.
void TEtaz::SetEtaz_ZAS_CELKRozpocit(std::int32_t total)
{
    forest::PrepocetBezKuryScope overBark(false);
    const std::vector<TDrevina*> dreviny = Dreviny(forest::NajdiMnozinu(*this, m_dreviny));
    if (dreviny.empty())
        return;
    // The stock per hectare divides by the storey's area: without one there is nothing sound to write.
    if (m_etazPS <= 0.001)
    {
        platform::Notify().ShowInformation(GetCeleOznaceni() +
                                           " : Etáž nemá plochu, zásobu nelze rozpočítat na dřeviny.");
        return;
    }
    for (TDrevina* drevina : dreviny)
    {
        // Dividing by 100.0 keeps the fraction until the rounding: a total of 10 with a share of
        // 34 gives 3.4 and then 3.
        drevina->SetDR_ZAS_CEL(Zaokrouhli(total * drevina->GetZAST() / 100.0));
        // Aqua goes to the figure that was distributed and clInfoBk to the derived one;
        // SetEtaz_ZAS_HARozpocit colours them the other way round.
        Obarvi(*drevina, {{"DR_ZAS_CEL", forest::clAqua}, {"DR_ZAS_HA", forest::clInfoBk}});
        drevina->SetDR_ZAS_HA(Zaokrouhli(drevina->GetDR_ZAS_CEL() / m_etazPS));
    }
    TDrevina* largest = SNejvetsi(dreviny, Zastoupeni);
    // A total of 10 over shares of 33, 33 and 34 gives 3 + 3 + 3 = 9, so the species with the
    // largest share goes up to 4. Its stock per hectare must be derived again afterwards.
    largest->SetDR_ZAS_CEL(largest->GetDR_ZAS_CEL() + total - Soucet(dreviny, &TDrevina::GetDR_ZAS_CEL));
    largest->SetDR_ZAS_HA(Zaokrouhli(largest->GetDR_ZAS_CEL() / m_etazPS));
    if (largest->GetDR_ZAS_CEL() < 0)
        largest->SetDR_ZAS_CEL(0);
}

// The counterpart for a stock per hectare: 250 with a share of 40 gives 100, and on an area of
// 0.50 a total of 50. It multiplies by the area, so it needs no check for a missing one.
void TEtaz::SetEtaz_ZAS_HARozpocit(std::int32_t perHectare)
{
    forest::PrepocetBezKuryScope overBark(false);
    const std::vector<TDrevina*> dreviny = Dreviny(forest::NajdiMnozinu(*this, m_dreviny));
    if (dreviny.empty())
        return;
    for (TDrevina* drevina : dreviny)
    {
        drevina->SetDR_ZAS_HA(Zaokrouhli(perHectare * drevina->GetZAST() / 100.0));
        Obarvi(*drevina, {{"DR_ZAS_HA", forest::clAqua}, {"DR_ZAS_CEL", forest::clInfoBk}});
        drevina->SetDR_ZAS_CEL(Zaokrouhli(drevina->GetDR_ZAS_HA() * m_etazPS));
    }
    TDrevina* largest = SNejvetsi(dreviny, Zastoupeni);
    // The remainder is settled on the stock per hectare, the figure the caller gave; the total
    // stock is then only recalculated from it.
    largest->SetDR_ZAS_HA(largest->GetDR_ZAS_HA() + perHectare - Soucet(dreviny, &TDrevina::GetDR_ZAS_HA));
    largest->SetDR_ZAS_CEL(Zaokrouhli(largest->GetDR_ZAS_HA() * m_etazPS));
    if (largest->GetDR_ZAS_HA() < 0)
        largest->SetDR_ZAS_HA(0);
}

void TEtaz::SetTV_P_RUR(double area)
{
    if (area == m_tvP)
        return;
    // Stored before the loop, so the storey already holds the new area when DopoctiTV runs for
    // each species.
    m_tvP = area;
    forest::PrepocetBezKuryScope overBark(false);
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        drevina->DopoctiTV();
        drevina->SetBylEditovan(true);
    }
}

void TEtaz::SetTO_P_RUR(double area)
{
    const double p = m_toP;
    if (area == p)
        return;
    forest::PrepocetBezKuryScope overBark(false);

    // Afforestation of kind 3 follows the felling area, unless the colour of its own area forbids
    // recalculating it.
    if (GetZAL_DRUH() == "3" && LzePrepocitat(*this, "ZAL_P_RUR"))
    {
        TZalesneniMN* zalesneni = GetZalesneniMN();
        double plocha = zalesneni->GetPlochaZalesneni();
        if (plocha > 0.004)
            plocha = p <= 0.004 ? area : forest::Zaokrouhli2(plocha * area / p);
        SetZAL_P_RUR(plocha);
    }

    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    const double plochaSkupiny = skupina ? skupina->GetPlocha() : 0;
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        if (!LzePrepocitat(*drevina, "DR_TO"))
            continue;
        const double zasobaHa = drevina->GetDR_ZAS_HA();
        const double tezbaBezHoliny = zasobaHa * m_tbhP * m_procentoTbh / 100;
        if (p <= 0.001)
            drevina->SetDR_TO(Zaokrouhli(tezbaBezHoliny));
        else if (forest::ShodaNaDesetinnaMista(3, area, plochaSkupiny))
            drevina->SetDR_TO(drevina->GetDR_ZAS_CEL());
        else
            drevina->SetDR_TO(Zaokrouhli(zasobaHa * area + tezbaBezHoliny));
        // Caps the felled volume at the species' stock as long as the felling area does not exceed
        // the group's area by 0.01 or more.
        if (drevina->GetDR_TO() > drevina->GetDR_ZAS_CEL() && area < plochaSkupiny + 0.01)
            drevina->SetDR_TO(drevina->GetDR_ZAS_CEL());
        drevina->SetBylEditovan(true);
    }
    m_toP = area;
}

void TEtaz::VypoctiDR_TOPoTBH()
{
    forest::PrepocetBezKuryScope overBark(false);
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        if (LzePrepocitat(*drevina, "DR_TO"))
        {
            const double zasobaHa = drevina->GetDR_ZAS_HA();
            // Works with the areas and percentage already stored in the storey, so they must be
            // set first. A stock of 200 per hectare with m_toP 0.30, m_tbhP 0.50 and 20 percent
            // gives 60 + 20 = 80.
            drevina->SetDR_TO(Zaokrouhli(zasobaHa * m_toP + zasobaHa * m_tbhP * m_procentoTbh / 100));
        }
        drevina->SetBylEditovan(true);
    }
}

void TEtaz::ZrusTV()
{
    SetBylEditovan(true);
    // The fields are cleared directly, because SetTV_P_RUR would start the species' thinning
    // computation, while here their values are simply set to zero below.
    m_tvP = 0;
    m_tvNal.clear();
    m_tvPoc = 0;
    for (const char* property : {"TV_P", "TV_POC", "TV_NAL"})
        Obarvi(*this, property, forest::clInfoBk);
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        drevina->SetBylEditovan(true);
        drevina->SetDR_TV(0);
        drevina->SetN_ProcentoTV(0);
        drevina->SetN_ObjemHaTV(0);
        for (const char* property : {"DR_TV", "N_ProcentoTV", "N_ObjemHaTV"})
            Obarvi(*drevina, property, forest::clInfoBk);
    }
}

void TEtaz::ZrusTO()
{
    // Written directly and not through SetTO_P_RUR, so cancelling the felling neither rescales the
    // afforestation area nor recalculates the species' volumes.
    m_toP = 0;
    m_toNal.clear();
    m_toDuvod.clear();
    m_toZpusob.clear();
    for (const char* property : {"TO_P_RUR", "TO_ZPUSOB", "TO_NAL"})
        Obarvi(*this, property, forest::clInfoBk);
    SetBylEditovan(true);
    for (TDrevina* drevina : Dreviny(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        // Must be tested before the volume is zeroed; a species that had no felling is not marked
        // as edited.
        if (drevina->GetDR_TO() != 0)
            drevina->SetBylEditovan(true);
        drevina->SetDR_TO(0);
        // The colour is reset along with the volume, so that a hand-entry mark does not outlive
        // the value it belonged to.
        Obarvi(*drevina, "DR_TO", forest::clInfoBk);
    }
}
