// TDTDModel: DTD text into element models.
#include "fuzz/FuzzSupport.h"

#include "persistence/TDTDModel.h"

#include <exception>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    // Starts with one empty line so that back() is valid from the first byte. "a\nb\n" gives "a",
    // "b" and an empty last line; a '\r' stays in its line.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    auto model = kernel::MakeElement<TDTDModel>();
    try
    {
        model->ParseDTD(lines);
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
