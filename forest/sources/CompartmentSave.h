#pragma once

class TOddeleni;

namespace forest_sources {

class TOvr98;

/**
 * Writes one compartment of a forest unit back into the Rur98 set it was read from, in place of its rows there:
 * the rows of the compartment's `ODDELENI` row (its `RId`; by its number when it has none) and every row below it
 * are taken out and the compartment is appended as the saver writes it. The save goes through copies of the set's
 * tables (`TableSetSaving`): a failure raises the table layer's error with a Czech text and leaves the set as it
 * was, and the compartment in memory keeps what was typed, so the user can save it again. Other compartments of
 * the set keep their rows; the saved one comes last in `ODDELENI`.
 */
void SaveCompartmentToSet(TOddeleni& oddeleni, TOvr98& modul);

} // namespace forest_sources
