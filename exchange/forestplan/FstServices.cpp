/*
 * Connects the forest unit to the readers of the exchange standard, which it gets only through
 * their base interfaces, and lets the user pick the folder of the standard's files. The folder is
 * kept in an ini file between calls.
 */
#include "exchange/forestplan/FstServices.h"

#include "exchange/forestplan/FstCodeListReader.h"
#include "exchange/forestplan/FstDataReader.h"
#include "exchange/forestplan/TImportStandardPP_FST.h"
#include "forest/codelists/ForestEnvironment.h"
#include "kernel/PathHelpers.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace forestplan {

std::vector<std::string> SluzbyStandardu::SloupceSouboruStandardu(const std::string& file)
{
    // Building the reader already reads the header, so no row is needed for the names. A file that
    // cannot be read gives an empty list.
    const TPrenasecZeStandarduData reader(file);
    std::vector<std::string> columns;
    for (const auto& [name, value] : reader.Radek())
        columns.push_back(name);
    return columns;
}

std::unique_ptr<forest::StandardFileReader> SluzbyStandardu::OtevriCiselnikStandardu(const std::string& file)
{
    // Never null, but a bad count in the code list's header raises an exception here, whereas the
    // data reader shows a message and comes back without columns.
    return std::make_unique<TPrenasecZeStandarduCiselnik>(file);
}

std::unique_ptr<forest::StandardDataReader> SluzbyStandardu::OtevriDataStandardu(const std::string& file)
{
    return std::make_unique<TPrenasecZeStandarduData>(file);
}

std::unique_ptr<forest::StandardRowImport> SluzbyStandardu::VytvorImportStandardu(TLesniCelek& unit)
{
    return std::make_unique<ImportStandardu>(unit);
}

std::string SluzbyStandardu::VyberAdresarISHUL()
{
    const std::string ini = kernel::WinDirStr() + "/zoz.ini";
    const char* home = std::getenv("HOME");
    const std::string fallback = home && *home ? home : "/";
    std::string start = forest::CtiZIni(ini, "DATABASE", "IS_HUL", fallback);
    // With an error code, is_directory does not throw, and a path that cannot be examined counts
    // as gone.
    std::error_code error;
    if (start.empty() || !fs::is_directory(start, error))
        start = fallback;
    const std::string chosen = VyberAdresar(false, start, "Vyhledej adresář IS HÚL .", 0, false, "*.FST");
    if (chosen.empty() || chosen == kNicSeNevybralo)
        return kNicSeNevybralo;
    // The configuration folder may not exist yet, so it is made before the ini file is written; a
    // failure to make it is not reported here.
    fs::create_directories(kernel::WinDirStr(), error);
    forest::ZapisDoIni(ini, "DATABASE", "IS_HUL", chosen);
    return chosen;
}

} // namespace forestplan
