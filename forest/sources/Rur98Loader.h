#pragma once

class TLHC;
class TOddeleni;
class tciselnik;

/**
 * Loading a forest unit from an open Rur98 table set: the header from the current row of `LHC`, then one
 * compartment at a time with everything below it, read through the data module's detail tables (each shows the
 * rows of its parent's current row). Values go into the model through the elements' published properties by name,
 * so its setters normalise them; elements are made through the typed sets by name. A bad row (a duplicate
 * designation, non-forest land numbered 0) is reported through the notifier and skipped; a missing required column
 * raises the table layer's error.
 */
namespace forest_sources {

class TOvr98;

/// Fills the header from the current row of `LHC`.
void NactiLHC_DB98(TLHC& hlavicka, TOvr98& modul);

/**
 * Builds the compartment of the current `ODDELENI` row with all its rows and moves `ODDELENI` to its next row;
 * the caller owns the result. A storey table without `PODIL_ET` switches the module to the pre-2011 layout for
 * every later storey. A 2011 storey table whose `ZAKM_ET` cannot be read shows "Data nejsou kompatibilní s
 * rur2011. Je třeba provést konverzi." and raises the table layer's error; the program goes on. With the unit's
 * code lists, an office code of the old series (100000 to 199999) is replaced by the office of the element's
 * cadastral territory.
 */
TOddeleni* NactiOddeleni_DB98(TOvr98& modul, tciselnik* ciselnik = nullptr);

} // namespace forest_sources
