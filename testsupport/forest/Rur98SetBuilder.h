#pragma once

#include "forest/sources/Rur98Layout.h"
#include "forest/sources/TOvr98.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

/// One row of a table: column name to value as text (absent columns stay empty).
using Rur98Row = std::map<std::string, std::string>;

/// Makes a Paradox table with the rows; `left` names columns the table was made without (their values are left
/// out with them).
void MakeParadoxTable(const std::string& path, const std::vector<platform::db::FieldDef>& fields,
                      const std::vector<Rur98Row>& rows = {}, const std::vector<std::string>& key = {},
                      const std::set<std::string>& left = {});

/**
 * A Rur98 table set on disk under a folder of the caller's: the data folder "sady/lhc1" with every data table of
 * the layout, "sady/PHS" beside it with the plan's code tables, a program folder with its CISELNIK code lists
 * (every general list the data module opens, the growth table RustTab keyed as the program's, and KatasCel), and
 * zoz.ini in a settings folder naming the data folder. Tables are made in the 2011 or the pre-2011 layout, with
 * their colour columns.
 *
 * Rows are collected per table and written by `Write`, which makes every table afresh; a table the caller
 * wants absent is named in `Omit`. The counter table gets, for every counter, the highest `ID` of its table.
 */
class Rur98SetBuilder
{
public:
    explicit Rur98SetBuilder(std::string root,
                             forest_sources::rur98::Layout layout = forest_sources::rur98::Layout::Rur2011);

    std::string Data() const { return m_root + "/sady/lhc1"; }
    std::string Phs() const { return m_root + "/sady/PHS"; }
    std::string Program() const { return m_root + "/program"; }
    std::string Ciselnik() const { return Program() + "/CISELNIK"; }
    std::string Settings() const { return m_root + "/nastaveni"; }
    /// Where a data module finds this set.
    forest_sources::UmisteniProgramu Umisteni() const { return {Settings(), Program()}; }
    /// The file of a table of the layout ("ETAZ" → the data folder's ETAZ.DB).
    std::string File(const std::string& table) const;
    forest_sources::rur98::Layout GetLayout() const { return m_layout; }

    /// The rows collected for a table of the layout (letter case of the name as in the layout).
    std::vector<Rur98Row>& Rows(const std::string& table) { return m_rows[table]; }
    /// Appends a row and returns it for further values.
    Rur98Row& Add(const std::string& table, Rur98Row row = {});
    /// Leaves a table out of the set (its file is deleted by the next Write).
    void Omit(const std::string& table) { m_omitted[table] = true; }
    /// Makes a table without one of its columns (and that column's colour column), as older sets come.
    void Drop(const std::string& table, const std::string& column) { m_dropped[table].insert(column); }

    /// Makes the folders, zoz.ini and every table with its rows.
    void Write();

private:
    void WriteTable(const forest_sources::rur98::TableLayout& table, const std::vector<Rur98Row>& rows) const;
    std::vector<Rur98Row> CounterRows() const;

    std::string m_root;
    forest_sources::rur98::Layout m_layout;
    std::map<std::string, std::vector<Rur98Row>> m_rows;
    std::map<std::string, bool> m_omitted;
    std::map<std::string, std::set<std::string>> m_dropped;
};

/// The sizes of a generated forest unit: counts per parent, except `stands`, spread over the sub-compartments.
struct Rur98UnitSize
{
    int compartments = 2;
    int subcompartmentsPerCompartment = 2;
    int stands = 6;
    int groupsPerStand = 2;
    int storeysPerGroup = 2;
    int speciesPerStorey = 3;
    /// Non-forest, other-land and other-area records of each kind per stand.
    int landPerStand = 1;
    /// Characters of every stand and group text (split into pieces of 255).
    int textLength = 300;
    std::uint32_t seed = 70;
};

/// The rows the generator wrote into each data table, for tests and benchmarks to check against.
struct Rur98UnitCounts
{
    std::map<std::string, int> rows;
    int Total() const;
};

/**
 * Fills the builder with a synthetic forest unit: the header row, then compartments with everything below them,
 * rows linked by ID and VAZBA and numbered per table from 1, values drawn from a generator with the given seed (the
 * same sizes and seed give the same rows). Species codes, site types and proposal kinds are taken from short
 * lists of valid codes, each species' absolute site class from its kind's range; every storey has thinning rows and
 * every other storey felling and cleaning rows. Besides the data tables the plan's code tables get a few rows each
 * (managers, management sets, MZD rules, organisation levels, cadastral territories).
 */
Rur98UnitCounts GenerateRur98Unit(Rur98SetBuilder& builder, const Rur98UnitSize& size = {});

} // namespace testsupport
