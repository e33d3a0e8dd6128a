#include "forest/forms/CompartmentInMemory.h"

#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TOddeleni.h"

namespace forest_forms {

TOddeleni* NactiOddeleni(TLesniCelek& celek, int cislo)
{
    TLHC* hlavicka = celek.GetLHC();
    if (!hlavicka)
        return nullptr;
    const auto vPameti = [hlavicka] { return hlavicka->AktualniOddeleniKdyzJe(); };
    if (!vPameti() || vPameti()->GetODD() != cislo)
    {
        // The sources read their compartments one after another: from the first until that one comes.
        celek.ZpetNaPrvniOddeleni();
        const std::size_t kroku = celek.GetSeznamOddeleni().size();
        for (std::size_t krok = 0; krok <= kroku && (!vPameti() || vPameti()->GetODD() != cislo); ++krok)
        {
            if (celek.JeKonecZdroje())
                break;
            celek.NactiDalsiOddeleni(false);
        }
    }
    // The compartment in memory is current even when it is not the one asked for: the unit's current storey is
    // always one of it.
    TOddeleni* oddeleni = vPameti();
    if (oddeleni)
        TLesniMnozina::NastavPrvniAktualni(oddeleni);
    return oddeleni && oddeleni->GetODD() == cislo ? oddeleni : nullptr;
}

} // namespace forest_forms
