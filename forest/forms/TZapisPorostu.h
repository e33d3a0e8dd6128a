#pragma once

#include "kernel/TTool.h"

class TVlastnostiSloupcuMN;

/**
 * The data-entry window of a forest unit (Input): the species of the current storey in the data-entry grid, typed
 * cell by cell with Enter under the cursor rules of the object model. Without a current storey the first one of
 * the unit is taken. Error 1: no forest unit; 2: the unit has no storey.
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
