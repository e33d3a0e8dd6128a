#pragma once

class TLHC;
class TOddeleni;

/**
 * Saving a forest unit into an open Rur98 table set: the header into the current row of `LHC` (a new row in an
 * empty table), and each compartment appended with everything below it. Values are read from the model through
 * the elements' published properties by name; every row is posted and written to disk at once. Colour columns are
 * not written, so rows added here leave them empty.
 */
namespace forest_sources {

class TOvr98;

/// Writes the header; `LHO` is added to the table first when it lacks it ("Nejde přidat LHO do tabulky LHC" when
/// it cannot be added, and the rest of the header is still written).
void UlozLHC_DB98(TLHC& hlavicka, TOvr98& modul);

/**
 * Appends the compartment with its sub-compartments, stands, categories, special statuses, land records, groups,
 * texts, storeys with their cleaning, thinning, felling and afforestation rows, species and damage. The
 * compartment's `RId` and `Vazba` become those of its new `ODDELENI` row. The module's handlers of the species
 * table and of the thinning and felling views are off while it writes and are attached again afterwards, also
 * after a failure; a failure also removes the rows appended for the compartment and then passes on.
 */
void UlozOddeleni_DB98(TOddeleni& oddeleni, TOvr98& modul);

} // namespace forest_sources
