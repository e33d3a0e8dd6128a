#pragma once

#include <string>
#include <string_view>

/**
 * The files beside a project and its data file, and the steps that keep the data file's backups.
 *
 * A data file D is never written in place: a save writes D with the extension ".MEN" whole first; only then the
 * backups turn: the first backup (".ME_") becomes the second (".ME ", with a blank), D becomes the first backup and
 * the new file becomes D. Every step is a rename inside one folder, so at every moment the newest complete data
 * are on disk under one of these names.
 */
namespace shell {

/// A name that can stand as one file name in the project's folder: not empty, no separator of either kind, no
/// drive colon and not "." or "..". Project names from files must be such, so a file cannot aim elsewhere.
bool IsPlainFileName(std::string_view name);

/// The path with its extension replaced by `extension` (given with its point), or added when it has none.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

/// The existing file that differs from `path` only in letter case (old projects), else `path` itself.
std::string ExistingOrSame(const std::string& path);

/** The names of a data file and its companions. */
struct DataFiles
{
    explicit DataFiles(const std::string& dataFile);

    std::string data;   ///< D
    std::string fresh;  ///< ".MEN": the new data being written
    std::string first;  ///< ".ME_": the data before the last save
    std::string second; ///< ".ME ": the data before that
    std::string swap;   ///< ".ME1": used while the first backup is tried in place of D
};

/// After `fresh` was written whole: the second backup goes, the first becomes the second, D the first and the
/// new file D. A step that fails raises platform::Exception with the system's reason; what is done stays done,
/// and no file is ever deleted except the oldest backup.
void TurnDataBackups(const DataFiles& files);

/// Swaps D and its first backup through the swap file (an old swap file is deleted first). A failing step puts
/// back what was moved and raises platform::Exception.
void SwapDataWithFirstBackup(const DataFiles& files);

} // namespace shell
