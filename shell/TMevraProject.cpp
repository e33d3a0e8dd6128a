/*
 * Publishes the properties of project elements and derives file locations from them. The folders
 * are kept exactly as written and are converted to Linux paths on a copy at each query, so the
 * stored text never changes. The data file's name and both existence flags are worked out anew on
 * every read, which lets them follow changes in the properties and on disk.
 */
#include "shell/TMevraProject.h"

#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "platform/Paths.h"
#include "shell/ProjectFiles.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr kernel::PropInfo kProjectProperties[] = {
    kernel::Property<&TMevraProject::GetComment, &TMevraProject::SetComment>("Comment"),
    kernel::Property<&TMevraProject::GetAuthor, &TMevraProject::SetAuthor>("Author"),
};

constexpr kernel::PropInfo kLHCProjectProperties[] = {
    kernel::Property<&TMevraLHCProject::GetSymbolsDirectory, &TMevraLHCProject::SetSymbolsDirectory>(
        "SymbolsDirectory"),
    kernel::Property<&TMevraLHCProject::GetExternalDataDirectory, &TMevraLHCProject::SetExternalDataDirectory>(
        "ExternalDataDirectory"),
    kernel::Property<&TMevraLHCProject::GetDataDirectory, &TMevraLHCProject::SetDataDirectory>("DataDirectory"),
    kernel::Property<&TMevraLHCProject::GetLastChangesExported, &TMevraLHCProject::SetLastChangesExported>(
        "LastChangesExported"),
    kernel::Property<&TMevraLHCProject::GetModified, &TMevraLHCProject::SetModified>("Modified"),
    kernel::Property<&TMevraLHCProject::GetExternalParcelDirectory, &TMevraLHCProject::SetExternalParcelDirectory>(
        "ExternalParcelDirectory"),
    kernel::Property<&TMevraLHCProject::GetExportDataDirectory, &TMevraLHCProject::SetExportDataDirectory>(
        "ExportDataDirectory"),
    kernel::Property<&TMevraLHCProject::GetExportParcelDirectory, &TMevraLHCProject::SetExportParcelDirectory>(
        "ExportParcelDirectory"),
    kernel::ReadOnly<&TMevraLHCProject::GetDataFileName>("DataFileName"),
    kernel::ReadOnly<&TMevraLHCProject::GetDataFileExists>("DataFileExists"),
    kernel::ReadOnly<&TMevraLHCProject::GetExternalDataExists>("ExternalDataExists"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraProject, TOwnerEntity, kProjectProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraLHCProject, TMevraProject, kLHCProjectProperties);

void TMevraLHCProject::SetModified(bool value)
{
    // A caller that sets both flags must write Modified first: SetLastChangesExported(true)
    // followed by SetModified(false) leaves both false.
    m_modified = value;
    m_lastChangesExported = false;
}

std::string TMevraLHCProject::GetDataFileName() const
{
    if (!shell::IsPlainFileName(GetName()))
        return {};
    // Folder and name are joined below with nothing between them, so the separator has to be added
    // here. Folder "/data/forest" and name "Oak" give "/data/forest/Oak.mev".
    std::string folder = platform::ToLinuxPath(m_dataDirectory);
    kernel::AddBackSlash(folder);
    return kernel::GetAbsolutePath(folder + GetName() + ".mev");
}

bool TMevraLHCProject::GetDataFileExists() const
{
    const std::string file = GetDataFileName();
    std::error_code error;
    // The error_code overload turns a file system error into false instead of an exception. A
    // directory of that name does not count as the data file.
    return !file.empty() && std::filesystem::is_regular_file(shell::ExistingOrSame(file), error);
}

bool TMevraLHCProject::GetExternalDataExists() const
{
    // An unset folder answers false before any path is built from it.
    if (m_externalDataDirectory.empty())
        return false;
    std::string folder = kernel::GetAbsolutePath(platform::ToLinuxPath(m_externalDataDirectory));
    kernel::AddBackSlash(folder);
    std::error_code error;
    // DET.BLK has to be a directory here; a plain file of that name gives false.
    return std::filesystem::is_directory(shell::ExistingOrSame(folder + "DET.BLK"), error);
}
