// Paradox tables (.DB): opened through the Paradox library and read whole; the same bytes as a primary index
// (.PX), whose header and size the opening checks.
#include "fuzz/FuzzSupport.h"
#include "fuzz/TableReading.h"

#include "platform/db/ParadoxFormat.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/Session.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const platform::db::Session session;
    (void)platform::db::paradox::PrimaryIndexFault({data, size});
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
