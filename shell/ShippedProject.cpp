#include "shell/ShippedProject.h"

#include "kernel/ErrorSentence.h"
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

/// The copy cannot be made or used: the reason met at `where` (the copy, or a file in it) is said by its kind, so
/// a loop of links or a missing right is not taken for a full disk.
void CannotCopy(const fs::path& from, const fs::path& to, const std::error_code& reason, const fs::path& where = {})
{
    Say("Projekt \"" + from.string() + "\" z kořene programu nelze zkopírovat do \"" + to.string() + "\". " +
        kernel::SayErrorCode(reason, (where.empty() ? to : where).string()) +
        " Kořen programu se nemění, proto se projekt neotevře. Program pokračuje bez projektu.");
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
    const bool folder = fs::is_directory(copy, error);
    if (error && error != std::errc::no_such_file_or_directory)
    {
        // The copy's name is there but cannot be reached (a loop of links, no right to look): making a copy in its
        // place would fail on the same, and say another cause.
        CannotCopy(shipped, copy, error);
        return false;
    }
    if (folder)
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
            Say("Kopie projektu \"" + copy.string() + "\" není úplná a nelze ji uschovat. " +
                kernel::SayErrorCode(error, copy.string()) +
                " Pak ji přejmenujte nebo smažte a otevřete projekt znovu.");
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
        // The user's project file in the copy may be a link that leads nowhere, or round in a loop: that is the
        // cause, not a missing file.
        CannotCopy(file, copy, error ? error : std::make_error_code(std::errc::no_such_file_or_directory), copy);
        return {};
    }
    return copy.string();
}

} // namespace shell
