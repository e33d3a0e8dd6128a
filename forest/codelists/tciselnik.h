#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TDatabaseClass.h"

#include <array>
#include <string_view>

namespace platform::db {
class Table;
}

/**
 * The code-list store of one forest unit: the forest unit creates it as one of its children and every forest
 * element below reaches it by climbing its owners. Not registered for creation by name.
 *
 * It holds three groups of code lists, each reached by its property name:
 * - tables of the "ciselnik" folder among the program's read-only resources (kernel::RootDirectory), opened on the
 *   first read; each is tried once per store, and a file that cannot be opened leaves the property nil for good;
 * - tables the forest-data source assigns (the per-stand tables, the ownership and organisation tables): nil until
 *   assigned;
 * - element lists (TDatabaseClass children of the store) over the file of one of those tables, made on the first
 *   read once the table is there.
 * Tables the store opened stay open as long as the program runs (look-ups may still hold them after the forest
 * unit is gone); assigned tables stay their owner's. The tables of the first two groups are published as checked
 * handles by their property names, so scripts and the property editor reach them.
 */
class tciselnik : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(tciselnik)

    static constexpr std::size_t kOpenedTableCount = 56;
    static constexpr std::size_t kAssignedTableCount = 22;
    static constexpr std::size_t kListCount = 46;

    tciselnik();
    ~tciselnik() override;

    /// The table of a property of the first two groups ("Tb_LT", "Tb_PorKtg"); a property of the first group
    /// opens its file on its first read. Nil for an unknown name.
    platform::db::Table* GetTable(std::string_view property);
    /// Assigns a table to a property of the first two groups; the store neither opens, closes nor frees it.
    /// False for an unknown name.
    bool SetTable(std::string_view property, platform::db::Table* table);

    /// The element list of a property of the third group ("Tb_LTClass"); nil for an unknown name and while its
    /// table is absent.
    TDatabaseClass* GetList(std::string_view property);
    template <std::size_t Index> TDatabaseClass* GetListAt() { return ListAt(Index); }

    /// The published table properties, numbered over both groups (the first group first): the table's handle
    /// (a first-group table opened on this read), and the assignment of a table by its handle (0 clears; a
    /// handle of no table changes nothing).
    template <std::size_t Index> std::int32_t GetTableHandleAt() { return TableHandleAt(Index); }
    template <std::size_t Index> void SetTableHandleAt(std::int32_t handle) { AssignTableHandleAt(Index, handle); }

    /// The forest-office code of a cadastral territory: 200000 and the territory's ORP number; 0 when the
    /// territory cannot be placed.
    int LesniUradDleKU(int ku);

    /// The property names of each group, in the store's order.
    static std::string_view OpenedTableName(std::size_t index);
    static std::string_view AssignedTableName(std::size_t index);
    static std::string_view ListName(std::size_t index);

private:
    struct Slot
    {
        platform::db::Table* table = nullptr;
        bool tried = false;
    };

    platform::db::Table* OpenOnce(std::size_t index);
    /// Puts a table into a slot of either group, holding it instead of the one there.
    static void Put(platform::db::Table*& slot, platform::db::Table* table);
    std::int32_t TableHandleAt(std::size_t index);
    void AssignTableHandleAt(std::size_t index, std::int32_t handle);
    platform::db::Table* TableOfProperty(std::string_view property, bool openOnRead);
    TDatabaseClass* ListAt(std::size_t index);

    std::array<Slot, kOpenedTableCount> m_opened;
    std::array<platform::db::Table*, kAssignedTableCount> m_assigned{};
    std::array<kernel::Ref<TDatabaseClass>, kListCount> m_lists{};
};
