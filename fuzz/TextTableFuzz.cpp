// Delimited text tables (the database-backed element classes' text source) through the codec.
#include "fuzz/FuzzSupport.h"

#include "platform/db/DbError.h"
#include "platform/db/TextTable.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        platform::db::ParseTextTable(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    }
    catch (const platform::db::DbError&)
    {
    }
    return 0;
}
