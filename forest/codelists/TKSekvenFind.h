#pragma once

#include <cstdint>
#include <string>

namespace platform::db {
class Table;
} // namespace platform::db

/**
 * A search of a table record by record for a field whose text equals a given one: where it starts (the current
 * record, the first, or the next), with or without regard to case, and whether it returns to the starting record
 * also after a find. The table is not owned.
 */
class TKSekvenFind
{
public:
    enum class TFindStyle
    {
        FromCurrent,
        FromTop,
        FromNext
    };

    platform::db::Table* dataSource = nullptr;
    std::string dataField;
    TFindStyle findStyle = TFindStyle::FromCurrent;
    /// Return to the starting record also after a successful search.
    bool toBack = false;

    /**
     * Walks the records for one whose field text equals `text` (both upper-cased unless case-sensitive). A find
     * stays on the found record unless toBack is set; no find goes back to where the walk began (after the
     * FromTop or FromNext move when toBack is off). False at once without a table, a field name or such a field.
     */
    bool Najdi(const std::string& text, bool caseSensitive);
    /// The number of records whose field text equals `text` exactly; the current record stays. 0 without a table
    /// or a field.
    std::int32_t PocetVyskytu(const std::string& text);
};
