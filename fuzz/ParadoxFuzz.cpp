// Paradox tables (.DB): opened through the Paradox library and read whole.
#include "fuzz/FuzzSupport.h"
#include "fuzz/TableReading.h"

#include "platform/db/ParadoxStore.h"
#include "platform/db/Session.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const platform::db::Session session;
    const std::string path = fuzz::WriteScratch(data, size, ".db");
    try
    {
        if (const auto store = platform::db::OpenParadoxStore(path, session, false))
            fuzz::ReadWholeTable(*store);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
