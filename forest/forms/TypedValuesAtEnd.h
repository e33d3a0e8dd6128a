#pragma once

#include "kernel/ElementClass.h"
#include "kernel/Ref.h"
#include "kernel/TElement.h"

class TLesniCelek;

/**
 * Stands in the world while values typed in Data → Zápis porostů live only in memory (the window was closed with
 * Ne, or its unit's source takes no values back). Before the program ends (tm_QueryEnd) it asks about them: Ano
 * saves the compartment into the unit's table set, Ne gives the values up, Storno (or a save that fails) keeps the
 * program running with them. For a source that takes no values back it asks whether to end all the same.
 */
class TZapsaneNeulozene : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TZapsaneNeulozene)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    /// Puts one into the world for the unit, unless one watches it already.
    static void Hlidej(TLesniCelek& celek);

private:
    /// Whether the program may end over the unit's typed values; asks, and saves on Ano.
    bool SmiSkoncit(TLesniCelek& celek);

    kernel::Ref<TLesniCelek> m_celek;
};
