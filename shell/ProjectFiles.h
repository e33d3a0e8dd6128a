#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/**
 * The files beside a project and its data file, and the steps that keep the data file's backups.
 *
 * A data file D is never written in place: a save writes D with the extension ".MEN" whole first; only then the
 * backups turn: the first backup (".ME_") becomes the second (".ME2"), D becomes the first backup and the new file
 * becomes D. Every step is a rename inside one folder, so at every moment the newest complete data are on disk
 * under one of these names. Older versions named the second backup ".ME " (with a blank, which file lists do not
 * show); such a file takes the visible name at the next turn.
 */
namespace shell {

/// A name that can stand as one file name in the project's folder: not empty, no separator of either kind, no
/// drive colon and not "." or "..". Project names from files must be such, so a file cannot aim elsewhere.
bool IsPlainFileName(std::string_view name);

/// The path with its extension replaced by `extension` (given with its point), or added when it has none.
std::string ChangeFileExt(const std::string& path, const std::string& extension);

/// The existing file that differs from `path` only in letter case (old projects), else `path` itself.
std::string ExistingOrSame(const std::string& path);

/// What tells one version of a file on disk from another: whether it is there, its size, its time of change and
/// which file it is (a save that renames a new file into place changes the last).
struct FileStamp
{
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t changed = 0; ///< nanoseconds
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file now (not there: `exists` false).
FileStamp StampOf(const std::string& path);

/// Whether anything at all stands under the name: a file, a folder, a pipe, a link even when it leads nowhere.
bool StandsThere(const std::string& path);

/// Why what stands under the name cannot be read as a file, in Czech ("je to pojmenovaná roura, ne soubor"), or
/// nothing when it is a regular file or nothing stands there.
std::optional<std::string> WhyNoRegularFile(const std::string& path);

/** The names of a data file and its companions. */
struct DataFiles
{
    explicit DataFiles(const std::string& dataFile);

    std::string data;   ///< D
    std::string fresh;  ///< ".MEN": the new data being written
    std::string first;  ///< ".ME_": the data before the last save
    std::string second; ///< ".ME2": the data before that
    std::string olderSecond; ///< ".ME ": the second backup as older versions named it
    std::string swap;   ///< ".ME1": used while a backup is tried in place of D

    /// The backups that are on disk, newest first.
    std::vector<std::string> Backups() const;
};

/// After `fresh` was written whole: the second backup goes, the first becomes the second, D the first and the
/// new file D. A step that fails raises platform::Exception with the system's reason; what is done stays done,
/// and no file is ever deleted except the oldest backup.
///
/// Called again after a turn that was cut off (a kill), it finishes that turn without turning once more: the
/// first backup already a second name of D means only the new file's rename is left. Where no data file stands
/// (missing, or a pipe or a link that leads nowhere), the backups are not turned at all: they may be the only
/// files that still hold the project's data.
void TurnDataBackups(const DataFiles& files);

/// Swaps D and a backup through the swap file (an old swap file is deleted first). A failing step puts back what
/// was moved and raises platform::Exception.
void SwapDataWithBackup(const DataFiles& files, const std::string& backup);
inline void SwapDataWithFirstBackup(const DataFiles& files)
{
    SwapDataWithBackup(files, files.first);
}

/// Copies a file that is whole to `backup` through a file of its own, so the backup is never half written.
/// Raises platform::Exception with the system's reason.
void CopyWholeTo(const std::string& file, const std::string& backup);

} // namespace shell
