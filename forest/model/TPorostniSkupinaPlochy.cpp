// The stand group's area recomputation: the storeys rescaled to a new area, the partial areas, the merge of groups
// and the intervention areas of the felling map.
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "kernel/MessagePump.h"
#include "kernel/Ref.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <string>
#include <vector>

namespace {

/// An area at or below this counts as missing.
constexpr double kChybejiciPlocha = 0.001;
/// A felling or afforestation area at or below this counts as missing.
constexpr double kChybejiciPlochaTezby = 0.004;

template <class T> std::vector<T*> Prvky(TLesniMnozina* set)
{
    std::vector<T*> prvky;
    for (int i = 0; set && i < set->ElementsCount(); ++i)
        if (auto* prvek = dynamic_cast<T*>(set->Get(i)))
            prvky.push_back(prvek);
    return prvky;
}

std::vector<TEtaz*> Etaze(TPorostniSkupina& skupina)
{
    return Prvky<TEtaz>(skupina.GetEtazMN());
}

/// A storey with a watch: a question pumps the queued messages, and a handler may free the storey meanwhile.
struct HlidanaEtaz
{
    TEtaz* etaz;
    kernel::Alive zije;
};

std::vector<HlidanaEtaz> HlidaneEtaze(const std::vector<TEtaz*>& etaze)
{
    std::vector<HlidanaEtaz> hlidane;
    for (TEtaz* etaz : etaze)
        hlidane.push_back({etaz, kernel::Alive(etaz)});
    return hlidane;
}

/// The colours of one element; an element without a colour list has no value entered by hand.
class Barvy
{
public:
    explicit Barvy(TObecnyLesniPrvek& prvek) : m_prvek(prvek), m_seznam(prvek.GetVlastnostiMN() != nullptr) {}
    bool JeModra(const char* property) const
    {
        return m_seznam && forest::JeBarvaModra(m_prvek.BarvaVlastnosti(property));
    }

private:
    TObecnyLesniPrvek& m_prvek;
    bool m_seznam;
};

/// The element's set of that class when it has one; none is created.
template <class S> S* Mnozina(TObecnyLesniPrvek& owner)
{
    return dynamic_cast<S*>(owner.FindElementName(S::StaticClass().name));
}

bool Shoda4(double a, double b)
{
    return forest::ShodaNaDesetinnaMista(4, a, b);
}

/// Whether groups whose old area is missing are still reported; the user may decline for the program's run.
forest::OdpovedProVsechny& NeoznamovatNulovouPlochu()
{
    static forest::OdpovedProVsechny answer;
    return answer;
}

/// The answer to the felling-area question when it was given for all further storeys.
forest::OdpovedProVsechny& ZmenitPlochuTOVsem()
{
    static forest::OdpovedProVsechny answer;
    return answer;
}

void OznamNulovouPlochu(TPorostniSkupina& skupina)
{
    if (NeoznamovatNulovouPlochu().Odpoved())
        return;
    forest::TdotazF1 box;
    box.caption = "Oznámení nulové plochy.";
    box.label1 = "U skupiny " + skupina.GetCeleOznaceni() + " je plocha skupiny rovna 0. Pravděpodobně chyba v P0110.";
    box.label2 = "Má se tento fakt oznamovat i u dalších porostních skupin ?";
    box.activeControl = forest::TlacitkoDotazu::Ano;
    box.ShowModal();
    kernel::PumpMessages();
    if (!box.GetOdpoved())
        NeoznamovatNulovouPlochu().Pamatuj(false);
}

/// Whether a felling area entered by hand is to follow the group's area after all (asked unless answered for all).
bool ZmenitPlochuTO(TEtaz& etaz)
{
    if (ZmenitPlochuTOVsem().Odpoved())
        return *ZmenitPlochuTOVsem().Odpoved();
    forest::TdotazF1 box;
    box.caption = "Dotaz na změnu těž.plochy.";
    box.label1 = "V etáži " + etaz.GetCeleOznaceni() + " je plocha TO modrá, ale zpZadTO je 3.";
    box.label2 = "Má se plocha to změnit?";
    box.activeControl = forest::TlacitkoDotazu::Ano;
    const bool zmenit = ZmenitPlochuTOVsem().Zeptej(box);
    kernel::PumpMessages();
    return zmenit;
}

/// The felling entries of the storey's species after a blue felling area: kept or let follow the area. False when
/// a handler run while the question showed freed the storey.
bool UrciZmenuTO(TEtaz& etaz, const Barvy& barvy)
{
    const std::vector<TDrevina*> dreviny = Prvky<TDrevina>(etaz.GetDrevinaMN());
    for (TDrevina* drevina : dreviny)
        if (Barvy(*drevina).JeModra("DR_TO"))
            drevina->SetZpZadTO("2");
    if (!barvy.JeModra("TO_P_RUR"))
        return true;
    bool zadanoPlochou = false;
    for (TDrevina* drevina : dreviny)
        zadanoPlochou = zadanoPlochou || forest::BezMezer(drevina->GetZpZadTO()) == "3";
    if (!zadanoPlochou)
        return true;
    const kernel::Alive zije(&etaz);
    const bool zmenit = ZmenitPlochuTO(etaz);
    if (!zije)
        return false;
    // The question pumped the queued messages: the species are read anew.
    const std::vector<TDrevina*> poDotazu = Prvky<TDrevina>(etaz.GetDrevinaMN());
    if (zmenit)
    {
        etaz.NastavBarvuVlastnosti("TO_P_RUR", forest::clYellow);
        for (TDrevina* drevina : poDotazu)
            drevina->SetZpZadTO("3");
        etaz.SetTO_PMenit(true);
    }
    else
    {
        for (TDrevina* drevina : poDotazu)
        {
            drevina->SetZpZadTO("2");
            drevina->NastavBarvuVlastnosti("DR_TO", forest::clAqua);
        }
        etaz.SetTO_PMenit(false);
    }
    return true;
}

/// The afforestation area after the felling area and the group's area changed, when it followed one of them.
double NovaPlochaZalesneni(double zalesneni, double staraTO, double novaTO, double staraPlocha, double plocha)
{
    if (Shoda4(zalesneni, staraTO) && zalesneni > kChybejiciPlochaTezby)
        return staraTO > kChybejiciPlochaTezby ? forest::Zaokrouhli2(zalesneni / staraTO * novaTO) : zalesneni;
    if (Shoda4(zalesneni, staraPlocha))
        return plocha;
    return zalesneni;
}

void PrepoctiEtaz(TEtaz& etaz, std::size_t pocetEtazi, double plocha, double staraPlocha)
{
    const Barvy barvy(etaz);
    if (pocetEtazi == 1)
    {
        if (!barvy.JeModra("ETAZ_PS"))
            etaz.SetETAZ_PS(plocha);
    }
    else if (barvy.JeModra("ETAZ_PS"))
    {
        // The storey keeps its entered area; its share is computed from it and no longer counts as entered.
        if (barvy.JeModra("PODIL_ET"))
            etaz.NastavBarvuVlastnosti("PODIL_ET", forest::clYellow);
        etaz.SetPODIL_ET(static_cast<std::int32_t>(forest::ZaokrouhliNaSude(etaz.GetETAZ_PS() / plocha * 100)));
    }
    else
        etaz.SetETAZ_PS(forest::ZaokrouhliNaSude(plocha * etaz.GetPODIL_ET()) / 100);

    if (etaz.GetPRO_PMenit())
        etaz.SetPRO_P(forest::Zaokrouhli2(plocha * etaz.GetPRO_P() / staraPlocha));
    if (etaz.GetTV_PMenit())
        etaz.SetTV_P(forest::Zaokrouhli2(plocha * etaz.GetTV_P() / staraPlocha));

    if (!UrciZmenuTO(etaz, barvy))
        return;

    const double staraTO = etaz.GetTO_P();
    if (etaz.GetTO_PMenit())
    {
        if (etaz.GetPodil_TO_P() < 0.0001)
            etaz.SetPodil_TO_P(staraTO / staraPlocha);
        etaz.SetTO_P_RUR(forest::Zaokrouhli2(plocha * etaz.GetPodil_TO_P()));
    }
    if (etaz.GetPlochaZalesneniMenit())
        etaz.SetZAL_P_RUR(NovaPlochaZalesneni(etaz.GetZAL_P(), staraTO, etaz.GetTO_P(), staraPlocha, plocha));
    if (!barvy.JeModra("TBH_P_RUR"))
        etaz.SetTBH_P(forest::Zaokrouhli2(plocha * etaz.GetTBH_P() / staraPlocha));
}

/// The storeys whose area of the kind (TO_P, TV_P, PRO_P) is given.
std::vector<TEtaz*> EtazeSPlochou(TPorostniSkupina& skupina, double (TEtaz::*plocha)() const)
{
    std::vector<TEtaz*> etaze;
    for (TEtaz* etaz : Etaze(skupina))
        if ((etaz->*plocha)() > kChybejiciPlocha)
            etaze.push_back(etaz);
    return etaze;
}

void Hlaseni(TPorostniSkupina& skupina, const std::string& text)
{
    platform::Notify().ShowInformation(" Ve skupině " + skupina.GetCeleOznaceni() + text);
}

} // namespace

void TPorostniSkupina::UrciCoMenit()
{
    for (TEtaz* etaz : Etaze(*this))
    {
        const Barvy barvy(*etaz);
        etaz->SetETAZ_PSMenit(!barvy.JeModra("ETAZ_PS"));
        etaz->SetPRO_PMenit(!barvy.JeModra("PRO_P"));
        etaz->SetTV_PMenit(!barvy.JeModra("TV_P_RUR"));
        etaz->SetTO_PMenit(!barvy.JeModra("TO_P_RUR"));
        etaz->SetPlochaZalesneniMenit(!barvy.JeModra("ZAL_P_RUR"));
    }
}

void TPorostniSkupina::PrepoctiSeZasobami()
{
    const kernel::Alive zije(this);
    PrepoctiEtazeNaPlochu();
    if (!zije)
        return;
    for (const HlidanaEtaz& h : HlidaneEtaze(Etaze(*this)))
    {
        if (h.zije)
            h.etaz->PrepoctiZasobyDrevin();
        if (!zije)
            return;
    }
    VypoctiParcialniPlochy();
}

void TPorostniSkupina::PrepoctiBezZasob()
{
    const kernel::Alive zije(this);
    PrepoctiEtazeNaPlochu();
    if (zije)
        VypoctiParcialniPlochy();
}

void TPorostniSkupina::PrepoctiEtazeNaPlochu()
{
    const double staraPlocha = GetStaraPlocha();
    if (staraPlocha < kChybejiciPlocha)
    {
        OznamNulovouPlochu(*this);
        return;
    }
    const double plocha = GetPlocha();
    // An area that reads as 0.00 after rounding cannot carry the storeys' shares.
    if (plocha < kChybejiciPlocha)
        return;
    const kernel::Alive zije(this);
    const std::vector<HlidanaEtaz> etaze = HlidaneEtaze(Etaze(*this));
    for (const HlidanaEtaz& h : etaze)
    {
        if (h.zije)
            PrepoctiEtaz(*h.etaz, etaze.size(), plocha, staraPlocha);
        if (!zije)
            return;
    }
}

void TPorostniSkupina::VypoctiParcialniPlochy()
{
    const std::vector<TEtaz*> etaze = Etaze(*this);
    const auto pevna = [](TEtaz& etaz) { return etaz.GetJeHolina() || etaz.GetEtVedle() == "A"; };
    double pevne = 0;
    double vaha = 0;
    for (TEtaz* etaz : etaze)
        if (pevna(*etaz))
            pevne += etaz->GetETAZ_PS();
        else
            vaha += etaz->GetZAKM() * etaz->GetETAZ_PS();

    const double plocha = GetPlocha();
    for (TEtaz* etaz : etaze)
        if (pevna(*etaz) || vaha < kChybejiciPlocha)
            etaz->SetETAZ_PP(etaz->GetETAZ_PS());
        else
            etaz->SetETAZ_PP(forest::Zaokrouhli2(etaz->GetETAZ_PS() * (plocha - pevne) * etaz->GetZAKM() / vaha));

    if (!etaze.empty())
    {
        // The largest partial area takes up what the rounding left over, so the parts add up to the group.
        TEtaz* nejvetsi = etaze.front();
        double soucet = 0;
        for (TEtaz* etaz : etaze)
        {
            soucet += etaz->GetETAZ_PP();
            if (etaz->GetETAZ_PP() > nejvetsi->GetETAZ_PP())
                nejvetsi = etaz;
        }
        nejvetsi->SetETAZ_PP(plocha - soucet + nejvetsi->GetETAZ_PP());
    }
    OznacEditovanou();
}

void TPorostniSkupina::OznacEditovanou()
{
    SetBylEditovan(true);
    for (TEtaz* etaz : Etaze(*this))
    {
        etaz->SetBylEditovan(true);
        for (TDrevina* drevina : Prvky<TDrevina>(etaz->GetDrevinaMN()))
        {
            drevina->SetBylEditovan(true);
            for (TPoskozeni* poskozeni : Prvky<TPoskozeni>(Mnozina<TPoskozeniMN>(*drevina)))
                poskozeni->SetBylEditovan(true);
        }
        for (TZalesneni* zalesneni : Prvky<TZalesneni>(Mnozina<TZalesneniMN>(*etaz)))
            zalesneni->SetBylEditovan(true);
    }
}

void TPorostniSkupina::SectiPlochyEtazi()
{
    const std::vector<TEtaz*> etaze = Etaze(*this);
    double soucet = 0;
    for (TEtaz* etaz : etaze)
        soucet += etaz->GetETAZ_PP();
    if (soucet > kChybejiciPlocha)
        SetPlocha(soucet);
    const double plocha = GetPlocha();
    // Without parts and without an area of its own the group has nothing to spread its storeys over.
    if (plocha <= kChybejiciPlocha)
        return;
    for (TEtaz* etaz : etaze)
    {
        etaz->SetZAKM(
            static_cast<std::int32_t>(forest::ZaokrouhliNaSude(etaz->GetZAKM() * etaz->GetETAZ_PP() / plocha)));
        etaz->SetETAZ_PS(plocha);
    }
    SetPlocha0(plocha);
    SetVymera(plocha);
}

// --- Intervention areas of the felling map ---

void TPorostniSkupina::SetSkup_TO_P(double area)
{
    const std::vector<TEtaz*> etaze = Etaze(*this);
    if (GetSkup_TO_P() <= kChybejiciPlocha)
    {
        if (etaze.empty())
            return;
        TEtaz* nejstarsi = etaze.front();
        for (TEtaz* etaz : etaze)
            if (etaz->GetVEK() > nejstarsi->GetVEK())
                nejstarsi = etaz;
        nejstarsi->SetTO_P(area);
        nejstarsi->SetTO_P_ZAL(area);
        nejstarsi->DopoctiTezbu();
        return;
    }
    const std::vector<HlidanaEtaz> sPlochou = HlidaneEtaze(EtazeSPlochou(*this, &TEtaz::GetTO_P));
    if (sPlochou.empty())
    {
        Hlaseni(*this, " není mytní těžba v žádné etáži s nenulovou plochou TO. To neumím načíst.");
        return;
    }
    const kernel::Alive zije(this);
    for (std::size_t i = 1; i < sPlochou.size(); ++i)
    {
        Hlaseni(*this, " je mytní těžba ve více etážích. Bude načtena do všech etáží, kde je nenulová plocha TO.");
        if (!zije)
            return;
        if (!sPlochou[i].zije)
            continue;
        sPlochou[i].etaz->SetTO_P(area);
        sPlochou[i].etaz->DopoctiTezbu();
    }
    if (!sPlochou.front().zije)
        return;
    TEtaz* cil = sPlochou.front().etaz;
    cil->SetTO_P_ZAL(area);
    cil->SetTO_P(area);
    cil->DopoctiTezbu();
}

void TPorostniSkupina::SetSkup_TV_P(double area)
{
    if (GetSkup_TV_P() <= kChybejiciPlocha)
    {
        Hlaseni(*this, " neni v Taxu předmýtní těžba. Ale v těžební mapě je.");
        return;
    }
    const std::vector<TEtaz*> sPlochou = EtazeSPlochou(*this, &TEtaz::GetTV_P);
    if (sPlochou.size() > 1)
        Hlaseni(*this, " je předmýtní těžba ve více etážích. To neumím načíst.");
    else if (sPlochou.empty())
        Hlaseni(*this, " není předmýtní těžba v žádné etáži s nenulovou plochou. To neumím načíst.");
    else
    {
        sPlochou.front()->SetTV_P(area);
        sPlochou.front()->DopoctiTVDrevin();
    }
}

void TPorostniSkupina::SetSkup_PRO_P(double area)
{
    if (GetSkup_PRO_P() <= kChybejiciPlocha)
    {
        Hlaseni(*this, " neni v Taxu prořezávka. Ale v těžební mapě je.");
        return;
    }
    const std::vector<TEtaz*> sPlochou = EtazeSPlochou(*this, &TEtaz::GetPRO_P);
    if (sPlochou.size() > 1)
        Hlaseni(*this, " je prořezávka ve více etážích. To neumím načíst.");
    else if (sPlochou.empty())
        Hlaseni(*this, " není prořezávka v žádné etáži s nenulovou plochou. To neumím načíst.");
    else
        sPlochou.front()->SetPRO_P(area);
}

void TPorostniSkupina::SetSkup_TV_PRO_P(double)
{
    Hlaseni(*this, " je kombinovaný zásah prořezávka - probírka. To neumím načíst.");
}

void TPorostniSkupina::SetSkup_PomRek_DomVyst(double)
{
    Hlaseni(*this, " je pomístná rekonstrukce nebo domýcení výstavků. To neumím načíst.");
}
