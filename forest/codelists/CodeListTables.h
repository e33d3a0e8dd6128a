#pragma once

#include <cstdint>
#include <memory>

namespace platform::db {
class Table;
}

/**
 * The tables of the code-list stores as scripts and the property editor see them, and the keeping of the tables
 * the stores open themselves.
 *
 * A table travels as text as a checked handle, in the kernel's number space (a number never names a table and an
 * element or window at once): a store holds each table it shows, and the handle resolves while at least one
 * store holds the table, to nothing afterwards. Main thread only.
 */
namespace forest {

/// The table's handle (given on first request); 0 for null and for a table no store holds.
std::int32_t HandleOfTable(platform::db::Table* table);
/// The table of that handle; null for 0, for handles of elements or windows and for tables no store holds.
platform::db::Table* TableOfHandle(std::int64_t handle);

/// One holder more or fewer of the table (null: nothing); the last one gone forgets its handle.
void HoldTable(platform::db::Table* table);
void ReleaseTable(platform::db::Table* table);

/// Keeps a table a store opened open as long as the program runs, whatever becomes of the store: code lists are
/// opened once and look-ups may still use a table after the forest unit that opened it is gone. Answers the table.
platform::db::Table* KeepOpenWhileTheProgramRuns(std::unique_ptr<platform::db::Table> table);

} // namespace forest
