/*
 * Splits, changes and joins file names purely as text, without touching the disk. NameStart
 * decides where the folder part ends, and the extracting and extension functions rely on it, so
 * path and name put together always give the original string.
 */
#include "kernel/FileNameParts.h"

namespace kernel {

namespace {

// Index just past the folder part: after the last separator, or after a drive letter's ":".
std::size_t NameStart(std::string_view fileName)
{
    const std::size_t separator = fileName.find_last_of("\\/");
    if (separator != std::string_view::npos)
        return separator + 1;
    // Reached only without a separator: "C:b.txt" splits into "C:" and "b.txt".
    if (fileName.size() >= 2 && fileName[1] == ':')
        return 2;
    return 0;
}

// Old names ("C:\a", "C:") go on with "\", every other name with "/".
char SeparatorOf(std::string_view fileName)
{
    // A "/" anywhere decides, even in a name that also has "\" or a drive letter.
    if (fileName.find('/') != std::string_view::npos)
        return '/';
    const bool drive = fileName.size() >= 2 && fileName[1] == ':';
    return drive || fileName.find('\\') != std::string_view::npos ? '\\' : '/';
}

} // namespace

std::string ExtractFilePath(std::string_view fileName)
{
    return std::string(fileName.substr(0, NameStart(fileName)));
}

std::string ExtractFileName(std::string_view fileName)
{
    return std::string(fileName.substr(NameStart(fileName)));
}

std::string ExtractFileExt(std::string_view fileName)
{
    const std::size_t start = NameStart(fileName);
    const std::size_t dot = fileName.rfind('.');
    // A dot in a folder name is no extension: in "C:\a.b\c" the dot is at 4 and the name starts at
    // 7.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
    const std::size_t start = NameStart(fileName);
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < start)
        dot = fileName.size();
    std::string result(fileName.substr(0, dot));
    result += extension;
    return result;
}

std::string JoinFileName(std::string_view folder, std::string_view name)
{
    std::string result(folder);
    // An empty folder gets no separator, which would turn a relative name into an absolute one;
    // "C:" and "a" give "C:\a".
    if (!result.empty() && result.back() != '\\' && result.back() != '/')
        result += SeparatorOf(folder);
    result += name;
    return result;
}

} // namespace kernel
