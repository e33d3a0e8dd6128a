#include "shell/ShippedProject.h"

#include "kernel/ShippedCopies.h"

#include <filesystem>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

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
    if (!fs::exists(copy, error))
    {
        fs::create_directories(copy.parent_path(), error);
        if (error)
            return projectFile;
        // The shipped folder's files, without what a run may have left there.
        for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file(error) || extension == ".lck")
                continue;
            const fs::path target = copy.parent_path() / entry.path().filename();
            if (!fs::exists(target, error))
                kernel::CopyAsUsersFile(entry.path(), target);
        }
        if (!fs::exists(copy, error))
            return projectFile;
    }
    return copy.string();
}

} // namespace shell
