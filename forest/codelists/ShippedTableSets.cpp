#include "forest/codelists/ShippedTableSets.h"

#include "forest/codelists/ForestEnvironment.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PathHelpers.h"
#include "kernel/ShippedCopies.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <filesystem>
#include <memory>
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

void Rekni(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

/// The set is not opened: the root is never written in place of a copy the program cannot make or write.
void NelzeZkopirovat(const fs::path& original, const fs::path& copy, const std::error_code& reason)
{
    Rekni("Sadu tabulek \"" + original.string() + "\" z kořene programu nelze zkopírovat do \"" + copy.string() +
          "\". " + kernel::SayErrorCode(reason, copy.string()) + " Kořen programu se nemění, proto se sada neotevře.");
}

void NelzeZapisovat(const fs::path& copy, const std::error_code& reason)
{
    Rekni("Do kopie sady tabulek \"" + copy.string() + "\" nelze zapisovat. " +
          kernel::SayErrorCode(reason, copy.string()) + " Sada se neotevře, protože by se do ní nic neuložilo.");
}

/// A copy made from the root's folder as it was before: asks whether to make it again, the user's copy kept aside.
/// False when the copy was to be made again and could not be (already said).
bool ObnovStarouKopii(const fs::path& original, const fs::path& copy)
{
    const std::optional<std::string> mark = kernel::CopyMarkOf(copy);
    if (!mark || *mark == kernel::FolderSignature(original))
        return true;
    const platform::Answer answer = platform::Notify().AskYesNo(
        "Sada tabulek \"" + original.string() + "\" v kořeni programu se změnila po vytvoření vaší kopie \"" +
            copy.string() + "\". Vytvořit kopii znovu z kořene? Vaše dosavadní kopie se uschová vedle ní.",
        "Kopie sady tabulek", platform::Answer::No);
    if (answer != platform::Answer::Yes)
        return true;
    std::error_code error;
    const fs::path aside = kernel::SetCopyAside(copy, error);
    if (error)
    {
        Rekni("Kopii sady tabulek \"" + copy.string() + "\" nelze uschovat. " +
              kernel::SayErrorCode(error, copy.string()) + " Otevírá se dosavadní kopie.");
        return true;
    }
    if (const std::error_code failed = kernel::CopyFolderWhole(original, copy))
    {
        fs::rename(aside, copy, error);
        NelzeZkopirovat(original, copy, failed);
        return false;
    }
    Rekni("Kopie sady tabulek \"" + copy.string() + "\" je vytvořena znovu z kořene; vaše dosavadní kopie je " +
          "uschována v \"" + aside.string() + "\".");
    return true;
}

/// The user's copy of the root's `original` (at `relative` in the root), made now when missing, checked to be
/// current and writable. False when the set must not be opened (already said).
bool ZajistiKopii(const fs::path& original, const fs::path& relative, bool& nova)
{
    const fs::path copy = kernel::UserCopyPath(relative);
    std::error_code error;
    const bool folder = fs::is_directory(copy, error);
    if (error && error != std::errc::no_such_file_or_directory)
    {
        // The copy's name is there but cannot be reached (no right to look, a loop of links): a new copy in its
        // place would fail on the same and name another cause.
        Rekni("Kopii sady tabulek \"" + copy.string() + "\" nelze otevřít. " +
              kernel::SayErrorCode(error, copy.string()) + " Sada se neotevře.");
        return false;
    }
    if (folder)
    {
        if (!ObnovStarouKopii(original, copy))
            return false;
        if (const std::error_code unwritable = kernel::ProbeWritable(copy))
        {
            NelzeZapisovat(copy, unwritable);
            return false;
        }
        return true;
    }
    if (const std::error_code failed = kernel::CopyFolderWhole(original, copy))
    {
        NelzeZkopirovat(original, copy, failed);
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
    // Another instance may be copying the same set: its copy is waited for and then used as it is.
    auto lock = std::make_shared<const kernel::CopyLock>();
    if (lock->Error())
    {
        NelzeZkopirovat(original, kopie.slozka, lock->Error());
        return KopieSady{{}, false, true};
    }
    // The plan folder first: the set's copy is of no use without it.
    if (const std::optional<fs::path> phs = SourozenecPHS(original))
    {
        bool nova = false;
        if (!ZajistiKopii(*phs, relative.parent_path() / phs->filename(), nova))
            return KopieSady{{}, false, true};
        kopie.nova = nova;
    }
    bool nova = false;
    if (!ZajistiKopii(original, relative, nova))
        return KopieSady{{}, false, true};
    kopie.nova = kopie.nova || nova;
    kopie.zamek = std::move(lock);
    return kopie;
}

} // namespace forest
