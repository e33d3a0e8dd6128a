/*
 * Prepares the species columns a forester types into and runs the entry window on the forest unit
 * given as input. DoIt opens the window only once a current storey is found; otherwise it shows a
 * notice and leaves an error code. The window runs until it is closed, and only then is the unit's
 * unsaved flag read.
 */
#include "forest/forms/TZapisPorostu.h"

#include "forest/forms/StandEntryWindow.h"
#include "forest/forms/TypedValuesAtEnd.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TVlastnosti.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <string>

QUORDA_DEFINE_ELEMENT_CLASS(TZapisPorostu, TTool);

namespace {

struct Sloupec
{
    const char* vlastnost;
    const char* nadpis;
    char druh;
    int delka;
};

// What a forester types for each species: code, share, site class, stock and the thinning.
constexpr Sloupec kSloupce[] = {
    {"DR_ZKR", "Dřevina", 'A', 3},      {"ZAST", "Zast.", 'I', 3},        {"BON_A", "Bonita", 'I', 2},
    {"DR_ZAS_HA", "Zásoba/ha", 'I', 5}, {"DR_ZAS_CEL", "Zásoba", 'I', 6}, {"N_ProcentoTV", "TV %", 'I', 3},
    {"DR_TV", "TV m3", 'I', 6},
};

} // namespace

// Starts from the whole descriptor list of TDrevina and hides what kSloupce does not name, so the
// hidden columns stay in the list. Columns keep the order ProTridu gave them; reordering kSloupce
// changes nothing.
TVlastnostiSloupcuMN* TZapisPorostu::SloupceDrevin()
{
    TVlastnostiSloupcuMN* sloupce = TVlastnostiSloupcuMN::ProTridu(TDrevina::StaticClass());
    for (int i = 0; i < sloupce->ElementsCount(); ++i)
        if (auto* s = dynamic_cast<TVlastnostiSloupcu*>(sloupce->Get(i)))
        {
            s->viditelny = false;
            for (const Sloupec& popis : kSloupce)
                if (s->jmenoVlastnosti == popis.vlastnost)
                {
                    s->viditelny = true;
                    s->nadpis = popis.nadpis;
                    s->druhHodnoty = popis.druh;
                    s->maxDelka = popis.delka;
                    // Alignment follows the kind: ZAST with 'I' gets 1, DR_ZKR with 'A' gets 0.
                    s->zarovnani = popis.druh == 'I' ? 1 : 0;
                    s->sirka = 70;
                }
        }
    return sloupce;
}

void TZapisPorostu::DoIt()
{
    TTool::DoIt();
    // Clears the code of an earlier run, as the successful path sets none.
    SetError(0);
    auto* celek = dynamic_cast<TLesniCelek*>(GetInput());
    if (!celek)
    {
        platform::Notify().ShowInformation("Napřed otevři lesní celek.");
        SetError(1);
        return;
    }
    TLHC* hlavicka = celek->GetLHC();
    TEtaz* etaz = hlavicka->AktualniEtazKdyzJe();
    // With no storey current yet, the first compartment is made current and the question is asked
    // again; a second null means there is nothing to enter data for.
    if (!etaz)
    {
        TLesniMnozina::NastavPrvniAktualni(hlavicka->GetOddeleniMN());
        etaz = hlavicka->AktualniEtazKdyzJe();
    }
    if (!etaz)
    {
        platform::Notify().ShowInformation("Lesní celek nemá žádnou etáž k zápisu.");
        SetError(2);
        return;
    }
    forest_forms::StandEntryWindow okno(*celek);
    okno.exec();
    // Values left only in memory are asked about again when the program ends.
    if (celek->GetZapsanoNeulozeno())
        TZapsaneNeulozene::Hlidej(*celek);
}
