#pragma once

#include <string>

class TOddeleni;

namespace forest_sources {

/**
 * Merges the stand groups of each sub-compartment of a compartment read from old plan files as the map's detail
 * block groups them: the rows of the block's attribute table (P0110.DBF at `soubor`) whose ODDELENI is the
 * compartment's number and whose POROST (when no row has it, DILEC) is the sub-compartment's letter, taken in the
 * order of their SKUPINA texts, each merged with TDilec::SlucSkupinyDleTextu ("1a/1b" merges group 1b into 1a in
 * the first stand holding 1a). The table is only read, through the dBase layer; neither the path nor the
 * designations ever go into a query text. A table that cannot be opened or lacks ODDELENI or SKUPINA raises the
 * table layer's error naming the file; groups merged before stay merged. A row whose ODDELENI is no number (a blank
 * one is 0) raises the same error naming the file, the row and the value before any group is merged.
 */
void NactiSkupinyZBloku(const std::string& soubor, TOddeleni& oddeleni);

} // namespace forest_sources
