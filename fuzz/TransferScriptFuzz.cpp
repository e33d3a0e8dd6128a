// Transfer scripts (.TDS) read into their pairs through the file reader of the container, and the same bytes read
// as a kind table's .IND index, entry by entry, at numbers the bytes themselves name.
#include "fuzz/FuzzSupport.h"

#include "dunel/DunelIndexFile.h"
#include "dunel/TMovedItemContainer.h"

#include <exception>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    try
    {
        const std::string path = fuzz::WriteScratch(data, size, ".TDS");
        kernel::ElementPtr<TMovedItemContainer> items(kernel::NewElement<TMovedItemContainer>());
        items->ReadItems(path);
        std::size_t length = 0;
        for (int i = 0; i <= items->ElementsCount(); ++i)
            length += items->GetSourceItem(i).size() + items->GetTargetItem(i).size();
        (void)length;

        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        dunel::IndexReader index(stream);
        std::int64_t number = index.EntryCount();
        for (int i = 0; i < 16 && i < static_cast<int>(size); ++i)
            number = index.Entry(static_cast<std::int64_t>(data[i]) * 7 + number % 1000);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
