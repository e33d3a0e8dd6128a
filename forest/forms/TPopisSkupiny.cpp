#include "forest/forms/TPopisSkupiny.h"

#include "forest/forms/CompartmentInMemory.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/TEntity.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <cctype>

namespace {

using P = TPopisSkupiny;

constexpr kernel::PropInfo kPopisSkupinyProperties[] = {
    kernel::Property<&P::GetODD, &P::SetODD>("ODD"),
    kernel::Property<&P::GetDIL, &P::SetDIL>("DIL"),
    kernel::Property<&P::GetPOR, &P::SetPOR>("POR"),
    kernel::Property<&P::GetPSK, &P::SetPSK>("PSK"),
    kernel::ReadOnly<&P::GetFound>("Found"),
    kernel::ReadOnly<&P::GetPlocha>("Plocha"),
    kernel::ReadOnly<&P::GetSKUPPARC>("SKUPPARC"),
};

/// A designation as the map and the descriptive data both know it: without blanks, in upper case (the tables
/// pad them, " 1A /2", and the map's builder lowers the stand's).
std::string Key(const std::string& designation)
{
    std::string key;
    for (char c : designation)
        if (c != ' ')
            key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return key;
}

/// The child of the set whose designation (read by `designation`) has that key; null when none has.
template <class T, class Designation> T* ChildWithKey(TEntity* set, const std::string& key, Designation designation)
{
    for (int i = 0; set && i < set->ElementsCount(); ++i)
        if (auto* child = dynamic_cast<T*>(set->Get(i)); child && Key(designation(*child)) == key)
            return child;
    return nullptr;
}

} // namespace

bool TPopisSkupiny::MuzeNahraditOddeleni(TLesniCelek& celek) const
{
    TLHC* hlavicka = celek.GetLHC();
    TOddeleni* vPameti = hlavicka ? hlavicka->AktualniOddeleniKdyzJe() : nullptr;
    if (!vPameti || vPameti->GetODD() == m_odd || !celek.GetZapsanoNeulozeno())
        return true;
    // Reading the stand's compartment replaces the one in memory, and with it values typed there and not saved.
    return platform::Notify().AskYesNo("V paměti je oddělení " + std::to_string(vPameti->GetODD()) +
                                           " se zapsanými údaji, které nejsou uloženy do zdroje lesního celku. Údaje "
                                           "porostu jsou v oddělení " + std::to_string(m_odd) +
                                           "; jeho načtením se zapsané údaje ztratí. Načíst ho přesto?",
                                       "Vlastnosti", platform::Answer::No) == platform::Answer::Yes;
}

QUORDA_DEFINE_ELEMENT_CLASS(TPopisSkupiny, TTool, kPopisSkupinyProperties);

void TPopisSkupiny::DoIt()
{
    TTool::DoIt();
    SetError(0);
    m_found = false;
    m_plocha = 0;
    m_skupparc.clear();
    auto* celek = dynamic_cast<TLesniCelek*>(GetInput());
    if (celek && !MuzeNahraditOddeleni(*celek))
        return;
    TOddeleni* oddeleni = nullptr;
    try
    {
        oddeleni = celek ? forest_forms::NactiOddeleni(*celek, m_odd) : nullptr;
    }
    catch (const std::exception& failure)
    {
        // A compartment the source cannot read is no "not found": the caller hears it was a failure.
        platform::Notify().ShowError("Oddělení " + std::to_string(m_odd) +
                                     " nelze načíst: " + kernel::SayError(failure));
        SetError(1);
        return;
    }
    auto* dilec = oddeleni ? ChildWithKey<TDilec>(oddeleni->GetDilecMN(), Key(m_dil),
                                                  [](TDilec& d) { return d.GetDIL(); })
                           : nullptr;
    auto* porost = dilec ? ChildWithKey<TPorost>(dilec->GetPorostMN(), Key(m_por),
                                                 [](TPorost& p) { return p.GetPOR(); })
                         : nullptr;
    auto* skupina = porost ? ChildWithKey<TPorostniSkupina>(porost->GetPorostniSkupinaMN(), Key(m_psk),
                                                            [](TPorostniSkupina& s) { return s.GetPSK(); })
                           : nullptr;
    if (!skupina)
        return;
    m_found = true;
    m_plocha = skupina->GetPlocha();
    m_skupparc = skupina->GetSKUPPARC();
}
