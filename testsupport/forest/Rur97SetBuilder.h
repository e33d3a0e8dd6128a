#pragma once

#include "forest/sources/TOvr.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

/**
 * An older Rur97 table set on disk under a folder of the caller's: the data folder "sady/lhc97" with every table
 * the Rur97 module opens, made with its declared columns (and LHC.DB with the header's), PHS beside it and the
 * program's CISELNIK as a Rur98 set has them (with CIS_NALE.DB), and zoz.ini naming the data folder with
 * MANAGER "NE" unless told otherwise.
 */
class Rur97SetBuilder
{
public:
    explicit Rur97SetBuilder(std::string root);

    std::string Data() const { return m_root + "/sady/lhc97"; }
    std::string Phs() const { return m_codes.Phs(); }
    std::string Settings() const { return m_codes.Settings(); }
    forest_sources::UmisteniProgramu Umisteni() const { return m_codes.Umisteni(); }
    /// The file of a data table ("POROST" → the data folder's POROST.DB).
    std::string File(const std::string& table) const { return Data() + "/" + table + ".DB"; }

    Rur98Row& Add(const std::string& table, Rur98Row row = {});
    /// Makes a table without one of its columns, as older sets come.
    void Drop(const std::string& table, const std::string& column) { m_dropped[table].insert(column); }
    /// The [DATABASE] MANAGER line of zoz.ini; empty leaves it out.
    std::string manager = "NE";

    void Write();

private:
    std::string m_root;
    Rur98SetBuilder m_codes;
    std::map<std::string, std::vector<Rur98Row>> m_rows;
    std::map<std::string, std::set<std::string>> m_dropped;
};

/**
 * Fills the builder with a small unit: compartment 1 with sub-compartments A (stands 1 and 2) and B (stand 1),
 * groups with storeys, species, proposals, damage, non-forest land, and compartment 2 without sub-compartments
 * holding only other land and another area. Rows are linked by ID and VAZBA.
 */
void GenerateRur97Unit(Rur97SetBuilder& builder);

} // namespace testsupport
