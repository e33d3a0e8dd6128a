/*
 * Holds back the end of the program while a forest unit has typed values not yet saved. Hlidej
 * ties an element in the world to one unit, and HandleMessage reads that unit's flag only when the
 * end is queried, so values saved in the meantime raise no question. SmiSkoncit then asks the
 * user, and its false answer becomes a handled message, which keeps the program running.
 */
#include "forest/forms/TypedValuesAtEnd.h"

#include "forest/forms/StandEntryWindow.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/CompartmentSave.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/EndQuery.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>
#include <string>

QUORDA_DEFINE_ELEMENT_CLASS(TZapsaneNeulozene, TElement);

namespace {

constexpr const char* kTitulek = forest_forms::StandEntryWindow::kTitulek;

} // namespace

// Elements are matched by the unit's address, so repeated calls for one unit leave a single
// question at the end, while two units get one each.
void TZapsaneNeulozene::Hlidej(TLesniCelek& celek)
{
    if (!World)
        return;
    for (int i = 0; i < World->ElementsCount(); ++i)
        if (auto* hlidac = dynamic_cast<TZapsaneNeulozene*>(World->Get(i)); hlidac && hlidac->m_celek.Get() == &celek)
            return;
    auto* hlidac = kernel::NewElement<TZapsaneNeulozene>();
    hlidac->m_celek = &celek;
    World->AddElement(hlidac);
}

void TZapsaneNeulozene::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    TElement::HandleMessage(msg, handled);
    // Tested after the base class has run, since it receives both arguments by reference and may
    // change them.
    if (handled || !msg || msg->GetMessage() != tm_QueryEnd)
        return;
    TLesniCelek* celek = m_celek.Get();
    if (celek && celek->GetZapsanoNeulozeno() && !SmiSkoncit(*celek))
        handled = true;
}

bool TZapsaneNeulozene::SmiSkoncit(TLesniCelek& celek)
{
    TOddeleni* oddeleni = celek.GetLHC() ? celek.GetLHC()->AktualniOddeleniKdyzJe() : nullptr;
    if (!oddeleni)
        return true;
    const std::string cislo = std::to_string(oddeleni->GetODD());
    // A set another program holds is only read: nothing is saved into it (as in the window).
    auto* zdroj = celek.GetZdroj() == TLesniCelek::kRur98 && !celek.GetSadaJenProCteni()
                      ? dynamic_cast<forest_sources::Rur98Source*>(celek.ZdrojDruhu(TLesniCelek::kRur98))
                      : nullptr;
    // A null source covers a unit of another kind, a set open only for reading and a failed cast;
    // only Yes lets the program end.
    if (!zdroj)
        return platform::Notify().AskYesNo("Zapsané údaje oddělení " + cislo +
                                               " nelze uložit do zdroje lesního celku; ukončením aplikace se ztratí. "
                                               "Ukončit přesto?",
                                           kTitulek, platform::Answer::No) == platform::Answer::Yes;
    const platform::Answer odpoved = platform::Notify().AskYesNoCancel(
        "Zapsané údaje oddělení " + cislo +
            " nejsou uloženy do tabulek lesního celku. Uložit je před ukončením aplikace?",
        kTitulek, platform::Answer::Cancel);
    // No returns true and the program ends without saving; Cancel returns false and it stays.
    if (odpoved != platform::Answer::Yes)
        return odpoved == platform::Answer::No;
    forest_sources::TOvr98& modul = zdroj->Modul();
    try
    {
        forest_sources::SaveCompartmentToSet(*oddeleni, modul);
    }
    catch (const std::exception& chyba)
    {
        // The values stay in memory: the user may mend what kept them from the tables and quit again.
        platform::Notify().ShowError(forest_sources::ZpravaONeulozeni(modul.AdresarDat(), chyba), kTitulek);
        return false;
    }
    // Reached only when the save threw nothing, so the unit is never told of a write that failed.
    celek.PoZapisuOddeleniDoZdroje();
    return true;
}
