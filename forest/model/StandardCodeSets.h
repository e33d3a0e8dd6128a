#pragma once

#include <string>

class TEntity;
class TLesniMnozina;
class TmajetkyMN;

/**
 * Code sets filled from the files of the forest-plan exchange standard: a code list or the owners file, one
 * element per row, every column that names a published property of the element setting it. The files are read
 * through the reader that the exchange library installs among the data-source services; without one (the model
 * alone) nothing is read.
 */
namespace forest {

/// Fills the set from a code-list file: one new element per row, named by the row's number.
void NactiCiselnikZeStandardu(const std::string& file, TLesniMnozina& set);
/// Fills the owner set from the owners file: column MAJ_KOD sets MAJ_KOD_C, and so on.
void NactiMajetkyZeStandardu(const std::string& file, TmajetkyMN& owners);

/// The names of the entity's elements joined by ",", each name once, in the order of first appearance.
std::string SeznamJmenBezDuplicit(const TEntity& entity);

} // namespace forest
