#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform::db {
class Table;
}

/**
 * Numbering of new rows of a table set through its counter table "ID.DB": one row per counted table, keyed by
 * the counter name `Tabulka` (8 characters) with the last number given in `ID`.
 */
namespace forest_sources {

/// Counter names are stored in 8 characters; a longer name is cut to them when stored and when looked up alike.
constexpr std::size_t kCounterNameLength = 8;

/// Posts `dataSet` when it is being edited or a new row is being inserted into it; does nothing otherwise.
void UlozPokudEdituje(platform::db::Table& dataSet);

/**
 * Gives the row being edited or inserted in `dataSet` the next number of the counter `counterName` and writes
 * both tables to disk; a counter not yet in the table starts at 1. The data set is left in edit mode on its row,
 * or, when it shows no rows afterwards, the notifier says so.
 *
 * The counter is read, raised and written while this process holds a write lock on the counter file, one that
 * other programs numbering into the same table set take too (an open-file lock, apart from the shared and
 * exclusive opening locks of the table layer), and the counter table is opened afresh under that lock, so two
 * programs never hand out one number. A counter table that cannot be opened, locked or written raises the table
 * layer's error and gives no number. The fresh reading holds as long as no other table object of the session
 * keeps the counter file open beside `counterTable`.
 *
 * With `vlastni` the number comes from those counters instead (a counter table no other program sees): the
 * counter table is neither locked nor read or written for the row, and the row is left being inserted or edited
 * with its number, for the caller to fill and post once.
 */
void PridelID(platform::db::Table& counterTable, platform::db::Table& dataSet, std::string_view counterName,
              class VlastniCitace* vlastni = nullptr);

/**
 * The counters of a counter table no other program sees (the copy a save writes into): each counter is read from
 * the table when first used and then raised in memory; `Zapis` writes the raised counters back into the table.
 */
class VlastniCitace
{
public:
    /// The next number of the counter: one more than the table's or the last one given here (1 for a new one).
    std::int64_t Dalsi(platform::db::Table& counterTable, std::string_view counterName);
    /// Writes every counter given out into its row of the table (adding rows for new counters).
    void Zapis(platform::db::Table& counterTable);

private:
    std::map<std::string, std::int64_t, std::less<>> m_posledni;
};

} // namespace forest_sources
