/*
 * Turns each field of a store's live records into display text, so that both reading and
 * formatting run over the data.
 */
#include "fuzz/TableReading.h"

#include "platform/db/DisplayFormat.h"

#include <string>

namespace fuzz {

void ReadWholeTable(const platform::db::RecordStore& store)
{
    // Adds up the text lengths only to give each result a use; the total is dropped.
    std::size_t shown = 0;
    const auto& fields = store.Fields();
    for (std::size_t position = 0; position < store.Count(); ++position)
    {
        const platform::db::RowId row = store.RowAt(position);
        // Rows that are not live are passed over before any of their fields is read.
        if (!store.IsLive(row))
            continue;
        for (std::size_t field = 0; field < fields.size(); ++field)
            shown += platform::db::DisplayText(store.Read(row, static_cast<int>(field)), fields[field].type).size();
    }
    (void)shown;
}

} // namespace fuzz
