/*
 * Picks the path for each of the program's files, preferring an existing file whose name differs
 * only in letter case. Reading creates nothing and may answer a path that does not exist; the
 * functions for writing make the folder first.
 */
#include "shell/ProgramFiles.h"

#include "kernel/PathHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorKind.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace shell {

namespace {

/// The file in the folder, the existing one of any letter case when there is one.
std::string InFolder(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    if (std::optional<std::string> existing = platform::FindCaseInsensitive(path))
        return *existing;
    return path;
}

std::string MadeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An error is overlooked when the folder is there anyway; only a path that is still no
    // directory raises the exception.
    if (error && !std::filesystem::is_directory(folder))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             folder, "Nelze vytvořit složku " + folder + ": " + error.message());
    return folder;
}

} // namespace

std::string ShippedSettingsFile(const std::string& name)
{
    const std::string shipped = kernel::GetAbsolutePath(name);
    if (std::optional<std::string> existing = platform::FindCaseInsensitive(shipped))
        return *existing;
    return shipped;
}

std::string SettingsFileToRead(const std::string& name)
{
    const std::string own = InFolder(kernel::WinDirStr(), name);
    // Only a regular file counts, so a directory of that name leads to the shipped file.
    if (std::filesystem::is_regular_file(own))
        return own;
    return ShippedSettingsFile(name);
}

std::string SettingsFileToWrite(const std::string& name)
{
    // An existing "Quorda.ini" is answered for "quorda.INI", so saving does not leave a second
    // spelling beside it.
    return InFolder(MadeFolder(kernel::WinDirStr()), name);
}

std::string DataFileToWrite(const std::string& name)
{
    return InFolder(MadeFolder(kernel::DataDirStr()), name);
}

std::size_t RemoveLeftoversOfKilledSaves()
{
    // StartProgram calls this before the main tool starts.
    return platform::RemoveStaleTemporariesBelow(kernel::WinDirStr()) +
           platform::RemoveStaleTemporariesBelow(kernel::DataDirStr());
}

} // namespace shell
