#pragma once

#include <string>

namespace testsupport {

class Rur98SetBuilder;

/**
 * Writes the unit the builder holds as a folder of the forest-plan exchange standard (the IS 98 edition): its
 * catalogue KATALOG.FST, LHC.FST with the header, Maj.FST with the plan's owners, the code lists Cis_051.FST to
 * Cis_053.FST (management sets, organisation levels 1 and 2), PP.FST with one row per species
 * of each storey (a storey without species has one row without DR_ZKR), BZL.FST and JP.FST with the non-forest and
 * other-land records, all in the builder's order (by compartment), in code page 852.
 *
 * PP.FST carries what the tables hold of the stand (owner and its name, categories joined as multiple values, the
 * text), the group (its text), the storey (its cleaning, thinning and felling from the first proposal of each kind,
 * the afforestation as multiple values) and the species (volumes, proposed thinning and felling, damage in tens
 * of percent). Other areas have no file of their own in the standard and are left out.
 */
void WriteFstFolder(Rur98SetBuilder& builder, const std::string& folder);

/**
 * A forest-plan XML from the header to its end without what a folder written by `WriteFstFolder` cannot carry: the
 * other areas (no file of their own), the code set of special-purpose forests (SCHU rows: no code-list file), and the
 * header's ETAT (no column the import takes), ETAT_TV and ETAT_TO (the export takes the unit's LHC_IND_TV and
 * LHC_IND off them, which the files have no column for). The XML of a table set and of its exchange files compare
 * equal this way.
 */
std::string WhatFstFilesCarry(const std::string& xml);

} // namespace testsupport
