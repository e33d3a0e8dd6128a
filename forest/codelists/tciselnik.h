#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TDatabaseClass.h"

#include <array>
#include <memory>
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
 * Tables the store opened are its own and close with it; assigned tables stay their owner's.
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
        std::unique_ptr<platform::db::Table> opened; ///< what the store opened itself
        bool tried = false;
    };

    platform::db::Table* OpenOnce(std::size_t index);
    platform::db::Table* TableOfProperty(std::string_view property, bool openOnRead);
    TDatabaseClass* ListAt(std::size_t index);

    std::array<Slot, kOpenedTableCount> m_opened;
    std::array<platform::db::Table*, kAssignedTableCount> m_assigned{};
    std::array<kernel::Ref<TDatabaseClass>, kListCount> m_lists{};
};
