#include "shell/ShippedProject.h"

#include "kernel/PathHelpers.h"
#include "kernel/ShippedCopies.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

namespace {

void Say(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

void CannotCopy(const fs::path& from, const fs::path& to, const std::error_code& reason)
{
    Say("Projekt \"" + from.string() + "\" z kořene programu nelze zkopírovat do \"" + to.string() + "\": " +
        reason.message() + ". Kořen programu se nemění, proto se projekt neotevře. Uvolněte místo na disku nebo " +
        "povolte zápis do složky \"" + kernel::DataDirStr() + "\" a otevřete projekt znovu.");
}

/// A copy folder made before copies carried their mark: whole when it holds every file of the shipped folder, none
/// of them empty where the shipped one is not (a copy killed half-way leaves files missing or cut short at zero).
bool LooksWhole(const fs::path& shipped, const fs::path& copy)
{
    std::error_code error;
    for (fs::directory_iterator entry(shipped, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        std::error_code kind;
        if (!entry->is_regular_file(kind) || entry->path().extension() == ".lck")
            continue;
        const fs::path copied = copy / entry->path().filename();
        if (!fs::is_regular_file(copied, kind))
            return false;
        if (fs::file_size(copied, kind) == 0 && entry->file_size(kind) > 0)
            return false;
    }
    return !error;
}

/// Gives a whole copy without a mark its mark, so that it is not looked over again.
void MarkAsWhole(const fs::path& shipped, const fs::path& copy)
{
    std::ofstream mark(copy / kernel::kCopyMark, std::ios::binary | std::ios::trunc);
    mark << kernel::FolderSignature(shipped);
}

/// Makes sure the copy folder `copy` of the shipped `shipped` is whole; false when it cannot be (said).
bool WholeCopy(const fs::path& shipped, const fs::path& copy)
{
    std::error_code error;
    if (fs::is_directory(copy, error))
    {
        if (kernel::CopyMarkOf(copy))
            return true;
        if (LooksWhole(shipped, copy))
        {
            MarkAsWhole(shipped, copy);
            return true;
        }
        const fs::path aside = kernel::SetCopyAside(copy, error);
        if (error)
        {
            Say("Kopie projektu \"" + copy.string() + "\" není úplná a nelze ji uschovat: " + error.message() +
                ". Přejmenujte ji nebo ji smažte a otevřete projekt znovu.");
            return false;
        }
        if (const std::error_code failed = kernel::CopyFolderWhole(shipped, copy))
        {
            CannotCopy(shipped, copy, failed);
            return false;
        }
        Say("Kopie projektu \"" + copy.string() + "\" nebyla úplná (její vytvoření bylo přerušeno), a proto je " +
            "vytvořena znovu z kořene programu; neúplná kopie je uschována v \"" + aside.string() + "\".");
        return true;
    }
    if (const std::error_code failed = kernel::CopyFolderWhole(shipped, copy))
    {
        CannotCopy(shipped, copy, failed);
        return false;
    }
    return true;
}

/// A project lying at the top of the root shares its folder with the root's own files: only its missing files are
/// copied, each through a temporary name, so that none is ever found half written.
bool CopyMissingFiles(const fs::path& shipped, const fs::path& copy)
{
    std::error_code error;
    fs::create_directories(copy, error);
    if (error)
    {
        CannotCopy(shipped, copy, error);
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped, error))
    {
        std::error_code kind;
        if (!entry.is_regular_file(kind) || entry.path().extension() == ".lck")
            continue;
        const fs::path target = copy / entry.path().filename();
        if (fs::exists(target, kind))
            continue;
        fs::path temporary = copy / ("." + entry.path().filename().string() + ".~kopie");
        fs::remove(temporary, kind);
        if (std::error_code failed = kernel::CopyAsUsersFile(entry.path(), temporary))
        {
            fs::remove(temporary, kind);
            CannotCopy(shipped, copy, failed);
            return false;
        }
        fs::rename(temporary, target, kind);
        if (kind)
        {
            fs::remove(temporary, error);
            CannotCopy(shipped, copy, kind);
            return false;
        }
    }
    return true;
}

} // namespace

std::string UserCopyOfShippedProject(const std::string& projectFile)
{
    const fs::path relative = kernel::PathInsideRoot(projectFile);
    if (relative.empty())
        return projectFile;
    std::error_code error;
    const fs::path file = fs::weakly_canonical(projectFile, error);
    if (error)
        return projectFile;
    const fs::path copy = kernel::UserCopyPath(relative);
    // Another instance starting on the same project at the same time makes the copy or waits for it.
    const kernel::CopyLock lock;
    if (lock.Error())
    {
        CannotCopy(file.parent_path(), copy.parent_path(), lock.Error());
        return {};
    }
    const bool whole = relative.has_parent_path() ? WholeCopy(file.parent_path(), copy.parent_path())
                                                  : CopyMissingFiles(file.parent_path(), copy.parent_path());
    if (!whole)
        return {};
    if (!fs::exists(copy, error))
    {
        CannotCopy(file, copy, std::make_error_code(std::errc::no_such_file_or_directory));
        return {};
    }
    return copy.string();
}

} // namespace shell
