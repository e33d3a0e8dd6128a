#include "forest/codelists/ShippedTableSets.h"

#include "forest/codelists/ForestEnvironment.h"
#include "kernel/ShippedCopies.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <filesystem>
#include <system_error>

namespace forest {

namespace fs = std::filesystem;

namespace {

bool DrziTabulky(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
        if (platform::SameAsciiText(entry->path().extension().string(), ".db"))
            return true;
    return false;
}

/// The plan folder "PHS" beside `folder` as it is on disk (letter case ignored), or nothing.
std::optional<fs::path> SourozenecPHS(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder.parent_path(), error); !error && entry != fs::directory_iterator();
         entry.increment(error))
        if (platform::SameAsciiText(entry->path().filename().string(), "PHS") && entry->path() != folder &&
            entry->is_directory(error))
            return entry->path();
    return std::nullopt;
}

/// Copies `original` (inside the root at `relative`) to the user's copy unless it is there; false when it failed.
bool Zkopiruj(const fs::path& original, const fs::path& relative, bool& nova)
{
    const fs::path copy = kernel::UserCopyPath(relative);
    std::error_code error;
    if (fs::exists(copy, error))
        return true;
    fs::create_directories(copy.parent_path(), error);
    if (!kernel::CopyFolderFiles(original, copy))
    {
        platform::Notify().ShowInformation("Sadu tabulek \"" + original.string() +
                                           "\" z kořene programu nelze zkopírovat do \"" + copy.string() +
                                           "\"; čte se na místě a nic se do ní neuloží.");
        return false;
    }
    nova = true;
    return true;
}

} // namespace

std::optional<KopieSady> KopieSadyZKorene(const std::string& folder)
{
    const std::string disk = CestaNaDisku(folder);
    std::error_code error;
    if (!fs::is_directory(disk, error))
        return std::nullopt;
    const fs::path relative = kernel::PathInsideRoot(disk);
    if (relative.empty())
        return std::nullopt;
    const fs::path original = fs::weakly_canonical(disk, error);
    if (error || !DrziTabulky(original))
        return std::nullopt;
    KopieSady kopie{kernel::UserCopyPath(relative).string()};
    if (!Zkopiruj(original, relative, kopie.nova))
        return std::nullopt;
    if (const std::optional<fs::path> phs = SourozenecPHS(original))
    {
        bool nova = false;
        Zkopiruj(*phs, relative.parent_path() / phs->filename(), nova);
        kopie.nova = kopie.nova || nova;
    }
    return kopie;
}

} // namespace forest
