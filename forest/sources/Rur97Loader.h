#pragma once

class TLHC;
class TOddeleni;
class tciselnik;
namespace forest {
class TextovyPrvek;
}

/**
 * Reading a forest unit from an open Rur97 table set: the header from the current row of `LHC`, then one
 * compartment at a time with everything below it, through the module's detail tables. Values go into the model
 * through the elements' published properties by name; a bad row (a duplicate designation, non-forest land numbered
 * 0) is reported and skipped, a failure while filling a record below the storey is reported with its designation.
 */
namespace forest_sources {

class TOvr;

/// Points the unit's code lists at the module's open code tables.
void NastavCiselnik_db(tciselnik& ciselnik, TOvr& modul);

/// Fills the header from the current row of `LHC`; `PUVOD_DAT` is "RUR 97" unless the row names another origin.
void NactiLHC_db(TLHC& hlavicka, TOvr& modul);

/**
 * Builds the compartment of the current `ODDELENI` row with all its rows (the caller owns it and moves the table
 * on). Other land and other areas of the compartment go to the first stand of its first sub-compartment.
 * Progress texts go to `prubeh` when given.
 */
TOddeleni* NactiOddeleni_db(TOvr& modul, forest::TextovyPrvek* prubeh = nullptr);

} // namespace forest_sources
