#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

/**
 * The user's copies of what is shipped under the program's root. The root (RootDirectory, else the program's
 * folder) may be read-only and is shared by every user, so a project or a table set that lies inside it is worked
 * on in a copy at the same relative path below the user's data folder (DataDirStr), made on first use and kept.
 *
 * A copy is made whole or not at all: its files go into a staging folder of the copying process's own beside it,
 * which gets a mark of completion (the list of the root's files it was made from) and is then renamed into place.
 * Copies are made under the data folder's copy lock, so two instances starting together never see each other's
 * half copy: the second waits and finds the first one's finished copy.
 */
namespace kernel {

/// The path of `path` relative to the root when it lies inside the root (and not inside the user's data folder,
/// should that lie in the root); empty otherwise, or when either cannot be resolved.
std::filesystem::path PathInsideRoot(const std::string& path);

/// Where the user's copy of the root's `relative` lies: the same path below the user's data folder.
std::filesystem::path UserCopyPath(const std::filesystem::path& relative);

/// Copies the root's file `from` to `to` (never over an existing file) and makes the copy its owner's to write: an
/// installed root is read-only, and copying keeps a file's permissions, so the user's copy could not be upgraded or
/// saved. An error when the copy failed.
std::error_code CopyAsUsersFile(const std::filesystem::path& from, const std::filesystem::path& to);

/**
 * The copy lock of the user's data folder, held while the object lives (an exclusive flock on a hidden file in
 * the folder, which is made when missing; the lock goes with the process, also when it is killed). Waits while
 * another process holds it; a thread that holds it already takes it again at once, and it is given back when
 * the last of its objects goes. `Error` says why it could not be taken: the data folder cannot be made or written.
 */
class CopyLock
{
public:
    CopyLock();
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

    const std::error_code& Error() const { return m_error; }

private:
    int m_fd = -1;
    std::error_code m_error;
};

/// The name of the mark of completion inside a copy.
inline constexpr std::string_view kCopyMark = ".kopie-z-korene";

/// The plain files of `folder` (no lock files "*.lck", no mark of completion) as lines of name, size and time of
/// change, sorted: what a copy was made from, to tell later whether the root's folder has changed since.
std::string FolderSignature(const std::filesystem::path& folder);

/// The signature a copy was made from (its mark of completion), or nothing for a copy without one.
std::optional<std::string> CopyMarkOf(const std::filesystem::path& copy);

/**
 * Copies the plain files of the folder `from` (not its sub-folders, nor lock files left by a run: "*.lck") into
 * the folder `to`, which must not exist yet, with the mark of completion. The files are copied into a staging
 * folder of this process's own beside `to` and flushed to disk, then the folder is renamed into place, so a copy
 * that fails or is killed half-way never passes for a whole one; staging folders of processes that are gone are
 * removed first. The system's reason when it failed (`file_exists` when `to` is there).
 */
std::error_code CopyFolderWhole(const std::filesystem::path& from, const std::filesystem::path& to);

/// Renames the copy `copy` aside, to a free name beside it that says when ("<name>.uschovano-<date>-<time>"), and
/// answers the new path; empty with `error` set when it could not be renamed.
std::filesystem::path SetCopyAside(const std::filesystem::path& copy, std::error_code& error);

/**
 * A folder of this process's own below `parent` for scratch files (".<name>.~<pid>-0"), made when missing; such
 * folders of processes that are gone are removed first. Empty with `error` set when it cannot be made.
 */
std::filesystem::path OwnScratchFolder(const std::filesystem::path& parent, std::string_view name,
                                       std::error_code& error);

/// Whether a file can be made in `folder` now: the system's reason when not (a probe file is made and removed).
std::error_code ProbeWritable(const std::filesystem::path& folder);

} // namespace kernel
