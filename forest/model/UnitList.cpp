#include "forest/model/UnitList.h"

#include "forest/codelists/TLesniStringListElement.h"
#include "kernel/CzechCollation.h"
#include "kernel/PathHelpers.h"

namespace {

using Polozka = TpolozkaSeznamuCelku;

template <Polozka::Text F> constexpr kernel::PropInfo Text(const char* name)
{
    return kernel::Property<&Polozka::GetText<F>, &Polozka::SetText<F>>(name);
}

template <Polozka::Switch F> constexpr kernel::PropInfo Switch(const char* name)
{
    return kernel::Property<&Polozka::GetSwitch<F>, &Polozka::SetSwitch<F>>(name);
}

template <Polozka::Print F> constexpr kernel::PropInfo Print(const char* name)
{
    return kernel::Property<&Polozka::GetPrint<F>, &Polozka::SetPrint<F>>(name);
}

template <Polozka::Print F> constexpr kernel::PropInfo PrintText(const char* name)
{
    return kernel::Property<&Polozka::GetPrintText<F>, &Polozka::SetPrintText<F>>(name).NotStored();
}

constexpr kernel::PropInfo kPolozkaProperties[] = {
    kernel::Property<&Polozka::GetLHC_KOD_Sc, &Polozka::SetLHC_KOD_Sc>("LHC_KOD_Sc"),
    Text<Polozka::LHC_NAZ_Sc>("LHC_NAZ_Sc"),
    Text<Polozka::LHP_OD_Sc>("LHP_OD_Sc"),
    Text<Polozka::LHP_DO_Sc>("LHP_DO_Sc"),
    Text<Polozka::adresarObecnychDat_Sc>("adresarObecnychDat_Sc"),
    Text<Polozka::AdresarMapy_SC>("AdresarMapy_SC"),
    Text<Polozka::AdresarRastru_SC>("AdresarRastru_SC"),
    Text<Polozka::AdresarVrstevnic_SC>("AdresarVrstevnic_SC"),
    Text<Polozka::TypDatLHP_St_SC>("TypDatLHP_St_SC"),
    Text<Polozka::TypMapyLHP_St_SC>("TypMapyLHP_St_SC"),
    kernel::Property<&Polozka::GetLHC_KOD_ID_Sc, &Polozka::SetLHC_KOD_ID_Sc>("LHC_KOD_ID_Sc"),
    Text<Polozka::AdresarPomDat_SC>("AdresarPomDat_SC"),
    Text<Polozka::AdresarSpolecnychPomDat_SC>("AdresarSpolecnychPomDat_SC"),
    Switch<Polozka::NasobneRastry_SC>("NasobneRastry_SC"),
    Switch<Polozka::ZobrazovatRastry_SC>("ZobrazovatRastry_SC"),
    Switch<Polozka::ZobrazovatRastryNahore_SC>("ZobrazovatRastryNahore_SC"),
    Switch<Polozka::ZobrazovatVrstevnice_SC>("ZobrazovatVrstevnice_SC"),
    Switch<Polozka::NacitatMapuCelLHC_SC>("NacitatMapuCelLHC_SC"),
    Switch<Polozka::NacitatVrstevnice_SC>("NacitatVrstevnice_SC"),
    Switch<Polozka::SouvisleZobrazeni_SC>("SouvisleZobrazeni_SC"),
    kernel::Property<&Polozka::GetVirtualScale_SC, &Polozka::SetVirtualScale_SC>("VirtualScale_SC"),
    Switch<Polozka::Osnovy_SC>("Osnovy_SC"),
    Switch<Polozka::LHEvidence_SC>("LHEvidence_SC"),
    Text<Polozka::Odkornene_SC1>("Odkornene_SC1"),
    Switch<Polozka::Viditelny>("Viditelny"),
    Print<Polozka::VychDo40_SC>("VychDo40_SC"),
    Print<Polozka::RamcSmern_SC>("RamcSmern_SC"),
    Print<Polozka::AdresaNeniSoucastiJmena_SC>("AdresaNeniSoucastiJmena_SC"),
    kernel::Property<&Polozka::GetLHC_KOD_P0110_SC, &Polozka::SetLHC_KOD_P0110_SC>("LHC_KOD_P0110_SC"),
    PrintText<Polozka::VychDo40_SC>("VychDo40Str_SC"),
    PrintText<Polozka::RamcSmern_SC>("RamcSmerStr_SC"),
    PrintText<Polozka::AdresaNeniSoucastiJmena_SC>("AdresaNeniSoucastiJmenaStr_SC"),
    // The colour has no published form of its own: the text form stores it.
    kernel::Property<&Polozka::GetColorStr_SC, &Polozka::SetColorStr_SC>("ColorStr_SC"),
    kernel::ReadOnly<&Polozka::GetLHC_KOD_nebo_P0110_KOD_SC>("LHC_KOD_nebo_P0110_KOD_SC"),
};

using PolozkaMN = TpolozkaSeznamuCelkuMN;

constexpr kernel::PropInfo kSeznamProperties[] = {
    kernel::ReadOnly<&PolozkaMN::GetNacitaneFormaty>("NacitaneFormaty"),
    kernel::ReadOnly<&PolozkaMN::GetProhledavaneDisky>("ProhledavaneDisky"),
    kernel::Property<&PolozkaMN::GetAdresarPomDatu, &PolozkaMN::SetAdresarPomDatu>("AdresarPomDatu"),
    kernel::Property<&PolozkaMN::GetKontrolovatSdileni, &PolozkaMN::SetKontrolovatSdileni>("KontrolovatSdileni"),
    kernel::Property<&PolozkaMN::GetMistoRozhodnutiDokumenty, &PolozkaMN::SetMistoRozhodnutiDokumenty>(
        "MistoRozhodnutiDokumenty"),
    kernel::Property<&PolozkaMN::GetTriditLHC, &PolozkaMN::SetTriditLHC>("TriditLHC"),
    kernel::Property<&PolozkaMN::GetAdresaMojeMapSQL, &PolozkaMN::SetAdresaMojeMapSQL>("AdresaMojeMapSQL"),
};

constexpr kernel::PropInfo kAdresarRastruProperties[] = {
    kernel::Property<&TAdresarRastru::GetadresarRastru, &TAdresarRastru::SetadresarRastru>("adresarRastru"),
    kernel::Property<&TAdresarRastru::GetBarvaRastru, &TAdresarRastru::SetBarvaRastru>("BarvaRastru"),
    kernel::Property<&TAdresarRastru::GetVrstvaRastru, &TAdresarRastru::SetVrstvaRastru>("VrstvaRastru"),
};

constexpr kernel::PropInfo kObdelnikyProperties[] = {
    kernel::Property<&TObdelniky::GetAdresarMapy1, &TObdelniky::SetAdresarMapy1>("AdresarMapy1"),
    // The rectangle is a child and streams as one.
    kernel::Property<&TObdelniky::GetRecEnti, &TObdelniky::SetRecEnti>("RecEnti").NotStored(),
};

constexpr graphics::Color Rgb(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

constexpr graphics::Color kZelena = Rgb(0, 128, 0);
constexpr graphics::Color kZluta = Rgb(255, 255, 0);
constexpr graphics::Color kSeda = Rgb(192, 192, 192);
constexpr graphics::Color kBila = Rgb(255, 255, 255);

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TpolozkaSeznamuCelku, TObecnyLesniPrvek, kPolozkaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TpolozkaSeznamuCelkuMN, TLesniMnozina, kSeznamProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAdresarRastru, TObecnyLesniPrvek, kAdresarRastruProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAdresarRastruMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TObdelniky, TObecnyLesniPrvek, kObdelnikyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TObdelnikyMN, TLesniMnozina);

namespace forest {

std::string TextPrepinace(TAnoNeRozhodniSeSam value)
{
    switch (value)
    {
    case Ano:
        return "tisknout";
    case Ne:
        return "netisknout";
    case RozhodniSeSam:
        break;
    }
    return "podle dat";
}

TAnoNeRozhodniSeSam PrepinacZTextu(const std::string& text)
{
    const std::string lower = kernel::LowerCase(text);
    if (lower == "netisknout")
        return Ne;
    if (lower == "tisknout")
        return Ano;
    return RozhodniSeSam;
}

} // namespace forest

std::string TpolozkaSeznamuCelku::GetColorStr_SC() const
{
    switch (m_color)
    {
    case kZelena:
        return "zelená";
    case kZluta:
        return "žlutá";
    case kSeda:
        return "šedá";
    case kBila:
        return "bílá";
    default:
        return "neznam";
    }
}

void TpolozkaSeznamuCelku::SetColorStr_SC(const std::string& text)
{
    if (text == "žlutá")
        m_color = kZluta;
    else if (text == "zelená")
        m_color = kZelena;
    else if (text == "šedá")
        m_color = kSeda;
    else
        m_color = kBila;
}

void TpolozkaSeznamuCelkuMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TpolozkaSeznamuCelku::StaticClass());
    SetPredponaName("POL_LHC");
}

void TpolozkaSeznamuCelkuMN::Destroy()
{
    m_nacitaneFormaty.reset();
    m_prohledavaneDisky.reset();
    TLesniMnozina::Destroy();
}

TLesniStringListElement* TpolozkaSeznamuCelkuMN::SeznamZozIni(kernel::ElementPtr<TLesniStringListElement>& slot,
                                                              const char* section)
{
    // Read once: a missing file or section is reported on the first read only, and the empty wrapper is kept.
    if (!slot)
        slot.reset(forest::NactiSeznamZIni(kernel::WinDirStr() + "/zoz.ini", section));
    return slot.get();
}

TLesniStringListElement* TpolozkaSeznamuCelkuMN::GetNacitaneFormaty()
{
    return SeznamZozIni(m_nacitaneFormaty, "NacitaneFormaty");
}

TLesniStringListElement* TpolozkaSeznamuCelkuMN::GetProhledavaneDisky()
{
    return SeznamZozIni(m_prohledavaneDisky, "ProhledavaneDisky");
}

const std::string& TAdresarRastru::GetBarvaRastru()
{
    if (!m_barva.empty() && m_barva.front() != '$')
        m_barva.insert(0, "$");
    return m_barva;
}

void TAdresarRastruMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TAdresarRastru::StaticClass());
    SetPredponaName("AdrRastr");
}

TRectEntity* TObdelniky::GetRecEnti()
{
    if (!m_rect)
    {
        TRectEntity* found = FindElementClass<TRectEntity>();
        if (!found)
        {
            found = kernel::NewElement<TRectEntity>();
            AddElement(found);
        }
        m_rect = found;
    }
    return m_rect.Get();
}

void TObdelnikyMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TObdelniky::StaticClass());
    SetPredponaName("OBDEL");
}
