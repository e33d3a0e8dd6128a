#pragma once

// The temporary folder of a benchmark's generated input.

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace bench {

/// The folder "quorda-bench-<name>-<process>" in the temporary folder, made empty on first use and removed with
/// everything in it when the program ends: runs side by side keep apart, and nothing stays behind.
inline const std::filesystem::path& ScratchFolder(const std::string& name)
{
    struct Folder
    {
        explicit Folder(const std::string& name)
            : path(std::filesystem::temp_directory_path() /
                   ("quorda-bench-" + name + "-" + std::to_string(::getpid())))
        {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder(name);
    return folder.path;
}

} // namespace bench
