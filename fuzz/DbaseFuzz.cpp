// dBase tables (.DBF with their .DBT memo file): opened read-only, read whole and searched for number cells that
// hold no number.
#include "fuzz/FuzzSupport.h"
#include "fuzz/TableReading.h"

#include "platform/db/DbfStore.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch(data, size, ".dbf");
    try
    {
        if (const auto store = platform::db::DbfStore::Open(path, false))
        {
            fuzz::ReadWholeTable(*store);
            (void)platform::db::DescribeNumbersNotRead(path, store->FindNumbersNotRead());
        }
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
