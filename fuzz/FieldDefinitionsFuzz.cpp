// Table templates: a .CRT text definition or a dBase header read into field definitions (the first byte picks
// which), whose SQL types are then asked for. Boxes of bad lines go to the silent notifier.
#include "fuzz/FuzzSupport.h"

#include "dunel/FieldDefinitions.h"

#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz::PrepareOnce();
    try
    {
        bool ok = false;
        const bool crt = data[0] % 2 == 0;
        const std::string path = fuzz::WriteScratch(data + 1, size - 1, crt ? ".CRT" : ".DBF");
        FieldDefinitions list = NactiDefiniciZeSouboru(path, ok);
        std::size_t length = 0;
        for (int i = 0; list && i < list->ElementsCount(); ++i)
            if (auto* field = dynamic_cast<TFieldDefElement*>(list->Get(i)))
                length += field->GetSQLType().size() + field->GetName().size();
        (void)length;
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
