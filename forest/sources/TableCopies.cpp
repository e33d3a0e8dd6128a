#include "forest/sources/TableCopies.h"

#include "kernel/PathHelpers.h"
#include "kernel/ShippedCopies.h"
#include "platform/ErrorKind.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace forest_sources {

namespace {

namespace fs = std::filesystem;

/// The existing file `path` names, found without regard to letter case.
std::optional<fs::path> Existing(const fs::path& path)
{
    if (const auto found = platform::FindCaseInsensitive(path.string()))
        return fs::path(*found);
    return std::nullopt;
}

/// The primary index beside a table: the extension's last two letters replaced by "px", in the letter case of
/// the table's extension (found without regard to case when it exists).
fs::path IndexPathOf(const fs::path& table)
{
    std::string extension = table.extension().string();
    const bool upper = !extension.empty() && std::isupper(static_cast<unsigned char>(extension.back()));
    extension = extension.substr(0, extension.size() >= 2 ? extension.size() - 2 : 0) + (upper ? "PX" : "px");
    if (extension.front() != '.')
        extension = "." + extension;
    fs::path index = table;
    index.replace_extension(extension);
    return Existing(index).value_or(index);
}

/// The scratch folder of this process's own in the data folder: two instances upgrading tables at once never
/// take each other's copies. Empty when it cannot be made (`error` says why).
fs::path CopyFolder(std::error_code& error)
{
    return kernel::OwnScratchFolder(fs::path(kernel::DataDirStr()), "kopie-tabulek", error);
}

fs::path CopyFolder()
{
    std::error_code error;
    const fs::path folder = CopyFolder(error);
    if (error)
        throw platform::Named<platform::db::DbError>(
            platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), kernel::DataDirStr(),
            "Nelze vytvořit složku pro kopie tabulek v \"" + kernel::DataDirStr() + "\": " + error.message());
    return folder;
}

fs::path CopyOf(const fs::path& table)
{
    return CopyFolder() / (table.stem().string() + ".db");
}

fs::path IndexCopyOf(const fs::path& table)
{
    return CopyFolder() / (table.stem().string() + ".px");
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path)
{
    throw platform::db::DbError(what + ": " + path.string());
}

void CopyFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        Fail("Cannot copy the table file", from);
}

/// One file put back in place of an original.
struct Replacement
{
    Replacement(fs::path from, fs::path to) : source(std::move(from)), target(std::move(to)) {}

    fs::path source;
    fs::path target;
    fs::path temporary;
    fs::path backup; ///< a link to the original while it is being replaced; empty without an original
    bool placed = false;
};

std::string ProcessSuffix(const char* what)
{
    return "." + std::to_string(::getpid()) + what;
}

/// Undoes what was done for the replacements so far: the originals back in place, every temporary file gone.
void RollBack(std::vector<Replacement>& replacements)
{
    std::error_code ignored;
    for (Replacement& replacement : replacements)
    {
        if (replacement.placed)
        {
            if (!replacement.backup.empty())
                fs::rename(replacement.backup, replacement.target, ignored);
            else
                fs::remove(replacement.target, ignored);
        }
        fs::remove(replacement.temporary, ignored);
        if (!replacement.backup.empty())
            fs::remove(replacement.backup, ignored);
    }
}

void Replace(std::vector<Replacement>& replacements)
{
    std::error_code error;
    for (Replacement& replacement : replacements)
    {
        replacement.temporary = replacement.target;
        replacement.temporary += ProcessSuffix(".new");
        fs::copy_file(replacement.source, replacement.temporary, fs::copy_options::overwrite_existing, error);
        if (error)
        {
            RollBack(replacements);
            Fail("Cannot write the table file back", replacement.target);
        }
    }
    for (Replacement& replacement : replacements)
    {
        if (!fs::is_regular_file(replacement.target, error))
            continue;
        replacement.backup = replacement.target;
        replacement.backup += ProcessSuffix(".old");
        fs::remove(replacement.backup, error);
        fs::create_hard_link(replacement.target, replacement.backup, error);
        if (error)
            fs::copy_file(replacement.target, replacement.backup, fs::copy_options::overwrite_existing, error);
        if (error)
        {
            replacement.backup.clear();
            RollBack(replacements);
            Fail("Cannot write the table file back", replacement.target);
        }
    }
    for (Replacement& replacement : replacements)
    {
        fs::rename(replacement.temporary, replacement.target, error);
        if (error)
        {
            RollBack(replacements);
            Fail("Cannot write the table file back", replacement.target);
        }
        replacement.placed = true;
    }
    for (Replacement& replacement : replacements)
        if (!replacement.backup.empty())
            fs::remove(replacement.backup, error);
}

/// The original's name and the writer's process of a file ".../<name>.<pid>.new" or ".old"; false for others.
bool LeftByReplace(const std::string& file, const std::string& suffix, std::string& original, pid_t& process)
{
    if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string rest = file.substr(0, file.size() - suffix.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size() || rest.size() - dot > 10)
        return false;
    for (std::size_t at = dot + 1; at < rest.size(); ++at)
        if (rest[at] < '0' || rest[at] > '9')
            return false;
    original = rest.substr(0, dot);
    process = static_cast<pid_t>(std::stol(rest.substr(dot + 1)));
    return process > 0;
}

bool Gone(pid_t process)
{
    return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

} // namespace

bool VratPrerusenouVymenu(const std::string& folder)
{
    std::error_code error;
    std::vector<std::pair<fs::path, fs::path>> restore;
    std::vector<fs::path> remove;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        std::string original;
        pid_t process = 0;
        if (LeftByReplace(name, ".old", original, process) && Gone(process))
            restore.emplace_back(entry->path(), entry->path().parent_path() / original);
        else if (LeftByReplace(name, ".new", original, process) && Gone(process))
            remove.push_back(entry->path());
    }
    for (const auto& [backup, target] : restore)
    {
        fs::rename(backup, target, error);
        // A file not yet replaced is the backup's own link, and a rename between two links of one file leaves both.
        if (!error)
            fs::remove(backup, error);
    }
    for (const fs::path& file : remove)
        fs::remove(file, error);
    return !restore.empty();
}

void ZkopirujTabulkuKProgramu(const std::string& tablePath, std::string& copyPath)
{
    const std::optional<fs::path> table = Existing(tablePath);
    if (!table)
        Fail("Cannot copy the table file", tablePath);
    std::error_code error;
    const fs::path copy = CopyOf(*table);
    CopyFile(*table, copy);
    const fs::path index = IndexPathOf(*table);
    if (fs::is_regular_file(index, error))
        CopyFile(index, IndexCopyOf(*table));
    else
        fs::remove(IndexCopyOf(*table), error);
    copyPath = copy.string();
}

void VratTabulkuOdProgramu(const std::string& tablePath)
{
    const fs::path table = Existing(tablePath).value_or(fs::path(tablePath));
    const fs::path copy = CopyOf(table);
    const fs::path indexCopy = IndexCopyOf(table);
    std::error_code error;
    if (!fs::exists(copy, error))
        Fail("There is no copy of the table", copy);
    std::vector<Replacement> replacements;
    replacements.emplace_back(copy, table);
    if (fs::exists(indexCopy, error))
        replacements.emplace_back(indexCopy, IndexPathOf(table));
    Replace(replacements);
    fs::remove(copy, error);
    fs::remove(indexCopy, error);
    fs::remove(copy.parent_path(), error); // the process's scratch folder, once nothing else is in it
}

} // namespace forest_sources
