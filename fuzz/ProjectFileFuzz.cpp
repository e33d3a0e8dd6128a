// A project file as the main tool opens it (the project element and the paths named after it), and the same bytes
// as the project's lock file.
#include "fuzz/FuzzSupport.h"

#include "shell/ProjectFileReader.h"
#include "shell/ProjectLock.h"
#include "shell/ShellPackage.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Shell_Initialize();
    const std::string path = fuzz::WriteScratch(data, size, ".mpr");
    try
    {
        kernel::ElementPtr<TMevraLHCProject> project = shell::ReadProjectFile(path);
        // What the main tool reads of a project before it touches a file.
        (void)project->GetDataFileName();
        (void)project->GetDataFileExists();
        (void)project->GetExternalDataExists();
    }
    catch (const std::exception&)
    {
    }
    const std::string lock = fuzz::WriteScratch(data, size, ".lck");
    shell::LockOwner found;
    try
    {
        shell::AcquireProjectLock(lock, "fuzz", "fuzz", "", found);
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
