/*
 * Ties table handles to a count of holders kept in one map. HoldTable has to come before
 * HandleOfTable will register a table with the kernel, and both directions of the look-up answer
 * only for tables in the map. When the last holder leaves, ReleaseTable drops the entry and the
 * kernel's registration together.
 */
#include "forest/codelists/CodeListTables.h"

#include "kernel/ElementHandle.h"
#include "platform/db/Table.h"

#include <unordered_map>
#include <vector>

namespace forest {

namespace {

/// How many holders each table with a possible handle has.
std::unordered_map<const platform::db::Table*, int>& Holders()
{
    static std::unordered_map<const platform::db::Table*, int> holders;
    return holders;
}

} // namespace

std::int32_t HandleOfTable(platform::db::Table* table)
{
    if (!table || Holders().count(table) == 0)
        return 0;
    if (const std::int32_t handle = kernel::HandleOfPlatformObject(table))
        return handle;
    return kernel::RegisterPlatformObject(table);
}

platform::db::Table* TableOfHandle(std::int64_t handle)
{
    void* object = kernel::PlatformObjectOfHandle(handle);
    // The kernel's object may be an element or window, so the pointer is a mere key until the map
    // shows it is a table.
    const auto found = Holders().find(static_cast<const platform::db::Table*>(object));
    return found == Holders().end() ? nullptr : static_cast<platform::db::Table*>(object);
}

void HoldTable(platform::db::Table* table)
{
    if (table)
        ++Holders()[table];
}

void ReleaseTable(platform::db::Table* table)
{
    const auto found = table ? Holders().find(table) : Holders().end();
    // With two holders, the first release leaves 1 and returns; the second reaches 0 and goes on.
    if (found == Holders().end() || --found->second > 0)
        return;
    Holders().erase(found);
    kernel::ReleasePlatformObject(table);
}

platform::db::Table* KeepOpenWhileTheProgramRuns(std::unique_ptr<platform::db::Table> table)
{
    // Never freed: the tables close when the program ends, after everything that could still read them.
    static auto* kept = new std::vector<std::unique_ptr<platform::db::Table>>;
    platform::db::Table* held = table.get();
    HoldTable(held);
    kept->push_back(std::move(table));
    return held;
}

} // namespace forest
