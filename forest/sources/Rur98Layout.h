#pragma once

#include "forest/model/PlanAttributes.h"
#include "platform/db/FieldDef.h"

#include <string>
#include <string_view>
#include <vector>

/**
 * The layout of a Rur98 table set in one place: every table the loader, the saver and the code-list transfer
 * touch, each column with the way the program treats it, the model property it feeds (taken from the plan's
 * attribute table where that names the column, so the pairs of names live in one place), whether it may be missing,
 * the edition setting that gates it and its colour column, and how rows of the tables are linked (parent table,
 * counter name, order of the rows under one parent).
 *
 * The delivered table files fix the storage types; the layer reads a column by name whatever its type, so the
 * types below matter only where a table is made here (the data module creating `ZvlSt`, the test builder of
 * table sets). The widths chosen for such tables: designations as long as the longest one the model keeps
 * (`ODD` is a number, `DIL` 2, `POR` 1, `PSK` 3, `ETAZ` 3, species codes 3, category codes 4), codes of the
 * protection columns 40 (several joined with "$"), general texts 40, notes and text pieces 255, and colour
 * columns Paradox shorts (their codes are 0, 1, 2, 5 and -1). Column names are matched without regard to letter
 * case, so the spellings the tables come with (`Maj_Kod`, `KTG_Str`, `N_Druh_Vykonu`) need no second entry.
 */
namespace forest_sources {
class TOvr98;
}

namespace forest_sources::rur98 {

/// How the program reads and writes a column: a 32-bit integer, a double or a string.
enum class ColumnKind
{
    Integer,
    Real,
    Text
};

/// Which of the loader (read) and the saver (write) use a column.
enum ColumnUse : unsigned
{
    kRead = 1,
    kWrite = 2,
    kReadWrite = kRead | kWrite
};

/// The setting of the data module that gates a column of an edition; `Always` for the common columns.
enum class Edition
{
    Always,
    Zonace,
    Vyberu,
    Lokalit,
    /// Read with `PolozkyLokalit` or with `PolozkaTypManag` (the column `TypManag`).
    LokalitOrTypManag
};

/// The two layouts of the storey table: 2011 has `PODIL_ET`, `ZAKM_ET` and `EtVedle`, the older one `ZAKM`.
enum class Layout
{
    Rur2011,
    Pre2011
};

/// In which layouts a column exists.
enum class InLayouts
{
    Both,
    Only2011,
    OnlyPre2011
};

struct Column
{
    std::string name;
    ColumnKind kind = ColumnKind::Integer;
    /// Characters of a text column when a table is made here; 0 for numbers.
    int width = 0;
    /// The model property the column feeds or is written from; empty when it is no property of its own.
    std::string property;
    unsigned use = kReadWrite;
    bool optional = false;
    Edition edition = Edition::Always;
    /// The companion colour column; empty when the column has none.
    std::string colour;
    InLayouts layouts = InLayouts::Both;
};

/// The three databases of a set: the forest unit's data folder, PHS beside it and the program's CISELNIK.
enum class Database
{
    Data,
    Phs,
    Ciselnik
};

struct TableLayout
{
    /// The table name as the files carry it ("ETAZ" for ETAZ.DB).
    std::string name;
    Database database = Database::Data;
    /// The table whose `ID` the rows' `VAZBA` holds; empty for `LHC` and the code tables.
    std::string parent;
    /// The counter that numbers new rows; empty when rows get no number from it (`POSKOZ`, `LHC`, code tables).
    std::string counter;
    /// The order of the rows under one parent ("VAZBA", for `NAVRH` "Vazba;N_Druh_vykonu;ID"); empty for tables
    /// without a parent.
    std::string detailOrder;
    /// The leading key fields of the primary index of a table made here.
    std::vector<std::string> key;
    std::vector<Column> columns;

    /// The column of that name (letter case ignored) in the given layout; null when there is none.
    const Column* Find(std::string_view column, Layout layout = Layout::Rur2011) const;
};

/// The data tables in the order of the tree (parents first), then the counter table `ID`, then the code tables.
const std::vector<TableLayout>& Tables();

/// The table of that name (letter case ignored); raises std::out_of_range for an unknown name.
const TableLayout& Table(std::string_view name);

/// Whether the module's settings let the loader and saver use the columns of an edition.
bool EditionOn(Edition edition, const TOvr98& modul);

/// Whether a column exists in the layout.
bool InLayout(const Column& column, Layout layout);

/**
 * The fields of a table made here: every column of the layout and, with `withColours`, its colour column after
 * it. Colour columns shared by two columns are listed once.
 */
std::vector<platform::db::FieldDef> Fields(const TableLayout& table, Layout layout, bool withColours);

/// The set's column of a kind's property as the plan's table names it (`DR_ZAS_CELK` for the species'
/// `DR_ZAS_CEL`); the property itself when the table names no column for it.
std::string ColumnOfProperty(forest::plan::ElementKind kind, std::string_view property);

/// The rows of a kind the plan's table names both a column of the set and a model property for: the values the
/// set's reader and saver carry through the table.
std::vector<const forest::plan::PlanAttribute*> RowsWithColumn(forest::plan::ElementKind kind);

/// The layout's column of a row the plan's table names a Rur98 column for; null when the layout has none.
const Column* ColumnOfRow(const forest::plan::PlanAttribute& row);

/// The unit header's rows the set's reader and saver carry through the plan's table, in its order: the columns
/// every set has, then from the felling cut on those an older set may lack.
struct HeaderRows
{
    std::vector<const forest::plan::PlanAttribute*> always;
    std::vector<const forest::plan::PlanAttribute*> later;
};
HeaderRows UnitHeaderRows();

/// The species' values one kind of proposal row carries (a thinning's, or with `felling` a felling's), in the
/// plan table's order: the species' rows kept in the proposal table, whose properties name their proposal by "TV"
/// or "TO" ("DR_TV", "N_ObjemHaTV", "TO_STAV_ZPRAC").
std::vector<const forest::plan::PlanAttribute*> SpeciesProposalRows(bool felling);

/// The counter name of every counted data table, in the order of `Tables()`.
std::vector<std::string> CounterNames();

/// The maximal length of one piece of a stand or group text.
constexpr std::size_t kTextPieceLength = 255;

} // namespace forest_sources::rur98
