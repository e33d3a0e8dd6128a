// Ini files: checked for damage as the options file is at the start, parsed, every section and key read, written
// back and parsed again.
#include "fuzz/FuzzSupport.h"

#include "platform/IniFile.h"
#include "shell/OptionsFile.h"

#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        (void)shell::IniTextDamage(text);
        const auto document = platform::IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
        std::size_t read = 0;
        for (const std::string& section : document.ReadSections())
        {
            for (const auto& [key, value] : document.ReadSectionValues(section))
                read +=
                    key.size() + value.size() + static_cast<std::size_t>(document.ReadInteger(section, key, 0) != 0);
        }
        const auto again = platform::IniDocument::Parse(document.Serialize());
        read += again.ReadSections().size();
        (void)read;
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
