/*
 * Publishes the settings of the workstation's forest units, raster folders and map rectangles, and
 * converts the values that also have a text form. The simple settings of a unit sit in arrays
 * indexed by enumerators, and small templates here turn each enumerator into a published property.
 * The list of units also serves two lists from zoz.ini, each loaded at its first read and kept
 * until Destroy. A map rectangle is likewise found or created when it is first asked for.
 */
#include "forest/model/UnitList.h"

#include "forest/codelists/TLesniStringListElement.h"
#include "kernel/CzechCollation.h"
#include "kernel/PathHelpers.h"

namespace {

using P = TpolozkaSeznamuCelku;

// The enumerator is a template argument, so each property gets its own pair of accessors without a
// data pointer. The published name is passed separately, and the compiler does not check that it
// matches the enumerator.
template <P::Text F> constexpr kernel::PropInfo Text(const char* name)
{
    return kernel::Property<&P::GetText<F>, &P::SetText<F>>(name);
}

template <P::Switch F> constexpr kernel::PropInfo Switch(const char* name)
{
    return kernel::Property<&P::GetSwitch<F>, &P::SetSwitch<F>>(name);
}

template <P::Print F> constexpr kernel::PropInfo Print(const char* name)
{
    return kernel::Property<&P::GetPrint<F>, &P::SetPrint<F>>(name);
}

// A second view of the slot that Print publishes. It is not stored, since the enumeration form
// already carries the value.
template <P::Print F> constexpr kernel::PropInfo PrintText(const char* name)
{
    return kernel::Property<&P::GetPrintText<F>, &P::SetPrintText<F>>(name).NotStored();
}

// The print switches appear twice, as an enumeration and as text, and a write to either form
// changes both. Their slots start at zero, which is Ano, so a new item prints until it is told
// otherwise.
constexpr kernel::PropInfo kPolozkaProperties[] = {
    kernel::Property<&P::GetLHC_KOD_Sc, &P::SetLHC_KOD_Sc>("LHC_KOD_Sc"),
    Text<P::LHC_NAZ_Sc>("LHC_NAZ_Sc"),
    Text<P::LHP_OD_Sc>("LHP_OD_Sc"),
    Text<P::LHP_DO_Sc>("LHP_DO_Sc"),
    Text<P::adresarObecnychDat_Sc>("adresarObecnychDat_Sc"),
    Text<P::AdresarMapy_SC>("AdresarMapy_SC"),
    Text<P::AdresarRastru_SC>("AdresarRastru_SC"),
    Text<P::AdresarVrstevnic_SC>("AdresarVrstevnic_SC"),
    Text<P::TypDatLHP_St_SC>("TypDatLHP_St_SC"),
    Text<P::TypMapyLHP_St_SC>("TypMapyLHP_St_SC"),
    kernel::Property<&P::GetLHC_KOD_ID_Sc, &P::SetLHC_KOD_ID_Sc>("LHC_KOD_ID_Sc"),
    Text<P::AdresarPomDat_SC>("AdresarPomDat_SC"),
    Text<P::AdresarSpolecnychPomDat_SC>("AdresarSpolecnychPomDat_SC"),
    Switch<P::NasobneRastry_SC>("NasobneRastry_SC"),
    Switch<P::ZobrazovatRastry_SC>("ZobrazovatRastry_SC"),
    Switch<P::ZobrazovatRastryNahore_SC>("ZobrazovatRastryNahore_SC"),
    Switch<P::ZobrazovatVrstevnice_SC>("ZobrazovatVrstevnice_SC"),
    Switch<P::NacitatMapuCelLHC_SC>("NacitatMapuCelLHC_SC"),
    Switch<P::NacitatVrstevnice_SC>("NacitatVrstevnice_SC"),
    Switch<P::SouvisleZobrazeni_SC>("SouvisleZobrazeni_SC"),
    kernel::Property<&P::GetVirtualScale_SC, &P::SetVirtualScale_SC>("VirtualScale_SC"),
    Switch<P::Osnovy_SC>("Osnovy_SC"),
    Switch<P::LHEvidence_SC>("LHEvidence_SC"),
    Text<P::Odkornene_SC1>("Odkornene_SC1"),
    Switch<P::Viditelny>("Viditelny"),
    Print<P::VychDo40_SC>("VychDo40_SC"),
    Print<P::RamcSmern_SC>("RamcSmern_SC"),
    Print<P::AdresaNeniSoucastiJmena_SC>("AdresaNeniSoucastiJmena_SC"),
    kernel::Property<&P::GetLHC_KOD_P0110_SC, &P::SetLHC_KOD_P0110_SC>("LHC_KOD_P0110_SC"),
    PrintText<P::VychDo40_SC>("VychDo40Str_SC"),
    PrintText<P::RamcSmern_SC>("RamcSmerStr_SC"),
    PrintText<P::AdresaNeniSoucastiJmena_SC>("AdresaNeniSoucastiJmenaStr_SC"),
    // The colour has no published form of its own: the text form stores it.
    kernel::Property<&P::GetColorStr_SC, &P::SetColorStr_SC>("ColorStr_SC"),
    kernel::ReadOnly<&P::GetLHC_KOD_nebo_P0110_KOD_SC>("LHC_KOD_nebo_P0110_KOD_SC"),
};

using L = TpolozkaSeznamuCelkuMN;

// The two lists from zoz.ini are read-only here, because their content comes from the file; the
// other settings can be written.
constexpr kernel::PropInfo kSeznamProperties[] = {
    kernel::ReadOnly<&L::GetNacitaneFormaty>("NacitaneFormaty"),
    kernel::ReadOnly<&L::GetProhledavaneDisky>("ProhledavaneDisky"),
    kernel::Property<&L::GetAdresarPomDatu, &L::SetAdresarPomDatu>("AdresarPomDatu"),
    kernel::Property<&L::GetKontrolovatSdileni, &L::SetKontrolovatSdileni>("KontrolovatSdileni"),
    kernel::Property<&L::GetMistoRozhodnutiDokumenty, &L::SetMistoRozhodnutiDokumenty>("MistoRozhodnutiDokumenty"),
    kernel::Property<&L::GetTriditLHC, &L::SetTriditLHC>("TriditLHC"),
    kernel::Property<&L::GetAdresaMojeMapSQL, &L::SetAdresaMojeMapSQL>("AdresaMojeMapSQL"),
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
    // Red takes the lowest byte, then green, then blue: yellow is 255 + 255 * 256 = 65535. Each
    // part must be within 0 to 255, or it spills into the next one.
    return red + green * 256 + blue * 65536;
}

// These serve as case labels in GetColorStr_SC, so they must stay compile-time constants with
// different values.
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
        // Leaves the switch for the common return, so a value outside the enumeration also reads
        // "podle dat".
        break;
    }
    return "podle dat";
}

TAnoNeRozhodniSeSam PrepinacZTextu(const std::string& text)
{
    // The whole text is compared, after lowering its case. "podle dat" needs no test of its own,
    // since any text that is not one of the two words gives RozhodniSeSam, and so the three texts
    // of TextPrepinace convert back to their values.
    const std::string lower = kernel::LowerCase(text);
    if (lower == "netisknout")
        return Ne;
    if (lower == "tisknout")
        return Ano;
    return RozhodniSeSam;
}

} // namespace forest

// Only the four named colours survive a trip through the text. A new item is black and reads
// "neznam", a word SetColorStr_SC does not know and therefore turns into white.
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
    // The texts must stay identical to those returned by GetColorStr_SC, accents included, because
    // the text is the form in which the colour is stored.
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
    // The two lists are not children of the set but belong to their own pointers, so they are
    // released here, before the base class takes the set down. Pointers obtained earlier from the
    // getters are invalid from then on.
    m_nacitaneFormaty.reset();
    m_prohledavaneDisky.reset();
    TLesniMnozina::Destroy();
}

// The slot is passed by reference, so that one routine fills either list. The slot keeps ownership
// and the caller must not delete the result. Later changes to the file go unnoticed while the slot
// is filled.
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
    // The emptiness test must come first, because front() needs at least one character. "FF0000"
    // becomes "$FF0000" in the field itself, which is why the getter is not const; the next read
    // finds the "$" and adds no second one.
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
    // Once the reference is set, later reads skip the search. A rectangle given through SetRecEnti
    // is returned in the same way, ahead of one found among the children.
    if (!m_rect)
    {
        // The children are searched before anything is created, because a rectangle loaded with
        // the item is already among them and a new one would duplicate it.
        TRectEntity* found = FindElementClass<TRectEntity>();
        if (!found)
        {
            found = kernel::NewElement<TRectEntity>();
            // Added as a child so that it is saved along with the item; the RecEnti property
            // itself is not stored.
            AddElement(found);
        }
        m_rect = found;
    }
    return m_rect.Get();
}

void TObdelnikyMN::Create()
{
    // The base class is set up first, so that the item class and the name prefix given here are
    // the last ones written.
    TLesniMnozina::Create();
    SetTridaPrvku(&TObdelniky::StaticClass());
    SetPredponaName("OBDEL");
}
