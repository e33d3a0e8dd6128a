#pragma once

#include "kernel/TTool.h"

class TVlastnostiSloupcuMN;

/**
 * Opens the data-entry window of a forest unit (Input, `forest_forms::StandEntryWindow`): a compartment, stand and
 * storey chosen from lists, its species typed cell by cell with Enter under the cursor rules of the object model,
 * saved into the unit's Rur98 set. It starts where the window last saved or closed on the unit (kept in the user's
 * settings), else on the current storey, else on the unit's first. Error 1: no forest unit; 2: the unit has no
 * storey.
 */
class TZapisPorostu : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TZapisPorostu)

    static constexpr const char* kTitulek = "Zápis dat porostů";
    /// The grid's name, the first part of the keys of its cursor rules ("Dreviny#ZAST").
    static constexpr const char* kJmenoGridu = "Dreviny";

    /// The columns of the window's grid: code, share, site class, stocks and the thinning of a species.
    static TVlastnostiSloupcuMN* SloupceDrevin();

    void DoIt() override;
};
