// Parameter files ("[Section]" and "key=value" lines) and definition files, read line by line to the end.
#include "fuzz/FuzzSupport.h"

#include "kernel/ParameterFile.h"

#include <exception>

// Writes the input to one scratch file and opens it with two readers in turn; an exception from
// the first skips the second but still reaches Settle.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".par");
    try
    {
        bool ok = false;
        TCteniParametru parameters(path, ok);
        bool isValue = false;
        bool isSection = false;
        bool eof = !ok;
        std::string key;
        std::string text;
        while (!eof)
        {
            parameters.DejRadek(isValue, isSection, eof, key, text);
            if (isValue)
            {
                // The conversions take no argument, so they depend on the row DejRadek has just
                // read.
                parameters.DejBooleanParametr();
                parameters.DejRealParametr();
                parameters.DejLongIntParametr();
            }
        }
        TCtiDefInfa definitions(path, ok);
        // The first loop leaves eof true, so without this reset the definitions would never be
        // read.
        eof = !ok;
        while (!eof)
            definitions.DejRadek(isSection, eof, text);
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
