/*
 * Builds the upper-case path of a block file and looks up the file that exists under that name in
 * whatever case.
 */
#include "dunel/DunelFileNames.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::string dunel::BlockFilePath(std::string_view directory, std::string_view name)
{
    std::string upper(name);
    // The unsigned char parameter matters, since toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string path(directory);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + upper;
}

std::optional<std::string> dunel::FindBlockFile(std::string_view directory, std::string_view name)
{
    std::optional<std::string> found = platform::FindCaseInsensitive(BlockFilePath(directory, name));
    std::error_code error;
    // A directory of that name, or a status that cannot be read, counts as no file.
    if (found && !std::filesystem::is_regular_file(*found, error))
        return std::nullopt;
    return found;
}
