// TPrenasecZeStandarduCiselnik: a whole read of an FST code-list file.
#include "fuzz/FuzzSupport.h"

#include "exchange/forestplan/FstCodeListReader.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".FST");
    try
    {
        TPrenasecZeStandarduCiselnik reader(path);
        while (!reader.Konec())
            reader.NactiRadek();
    }
    catch (const platform::Exception&)
    {
        // A count line that is no number is the reader's documented refusal.
    }
    fuzz::Settle();
    return 0;
}
