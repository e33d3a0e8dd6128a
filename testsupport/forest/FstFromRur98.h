#pragma once

#include <string>

namespace testsupport {

class Rur98SetBuilder;

/**
 * Writes the unit the builder holds as a folder of the forest-plan exchange standard (the IS 98 edition): its
 * catalogue KATALOG.FST, LHC.FST
 * with the header, PP.FST with one row per species of each storey (a storey without species has one row without
 * DR_ZKR), BZL.FST and JP.FST with the non-forest and other-land records, all in the builder's order (by
 * compartment), in code page 852. Other areas have no file of their own in the standard and are left out.
 */
void WriteFstFolder(Rur98SetBuilder& builder, const std::string& folder);

} // namespace testsupport
