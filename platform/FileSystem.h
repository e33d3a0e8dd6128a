#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

/**
 * Files and folders as the old program saw them through the Windows file calls, on Linux paths (translate stored
 * Windows paths with `ToLinuxPath` first).
 *
 * Attributes are the Windows bits. Linux has some of them: read-only is a file whose owner may not write it,
 * hidden a name starting with ".", directory a folder, archive every regular file, and system every entry that
 * is neither a regular file nor a folder (devices, pipes, sockets), so that listings leave those out unless
 * asked. Volume labels do not exist. Entries are given in name order (letters compared without regard to case),
 * the order the old file system listed them in.
 */
inline constexpr std::uint32_t faReadOnly = 0x01;
inline constexpr std::uint32_t faHidden = 0x02;
inline constexpr std::uint32_t faSysFile = 0x04;
inline constexpr std::uint32_t faVolumeID = 0x08;
inline constexpr std::uint32_t faDirectory = 0x10;
inline constexpr std::uint32_t faArchive = 0x20;
inline constexpr std::uint32_t faAnyFile = 0x3F;

using FileTime = std::chrono::system_clock::time_point;

/// One directory entry, as a file search reports it.
struct FileEntry
{
    std::string name; ///< entry name without its folder
    std::uint32_t attributes = 0;
    std::int64_t size = 0; ///< bytes; 0 for folders
    FileTime modified{};
    bool isLink = false; ///< a symbolic link: a walk must not descend into a linked folder (loops)
};

/**
 * Matches a file name against a Windows mask, without regard to case: "*" any run of characters, "?" one
 * character (or none at the end of the name or before a "."), "*.*" every name, "*." names without an extension,
 * "*.mev" names whose last extension is mev. An empty mask matches nothing.
 */
bool MatchesMask(std::string_view name, std::string_view mask);

/**
 * The entries of `folder` whose names match `mask`, as a Windows file search with `attributes` finds them: plain
 * files always, and hidden, system and directory entries only when their bits are among `attributes`. "." and
 * ".." are never listed. A folder that cannot be read gives no entries and sets `error`.
 */
std::vector<FileEntry> FindFiles(const std::string& folder, std::string_view mask, std::uint32_t attributes,
                                 std::error_code* error = nullptr);

/// The entry of one path (a file or a folder), or nothing when there is none.
std::optional<FileEntry> FindFile(const std::string& path);

bool FileExists(const std::string& path); ///< exists and is no folder
bool DirectoryExists(const std::string& path);

/// The size of a file that can be opened for reading; nothing otherwise.
std::optional<std::int64_t> GetFileSize(const std::string& path);

/**
 * Applies the attribute bits Linux can hold: read-only removes every write permission, clearing it gives the
 * owner write permission back. The other bits cannot be stored and are ignored.
 */
std::error_code SetFileAttributes(const std::string& path, std::uint32_t attributes);

/// Sets the modification time (the access time stays).
std::error_code SetFileModified(const std::string& path, FileTime time);

/**
 * Renames a file or folder. An existing `to` is never replaced (the answer is `file_exists`), as on Windows;
 * only a change of letter case of the same entry goes through on a file system that ignores case.
 */
std::error_code RenameFile(const std::string& from, const std::string& to);

/// Deletes a file (not a folder).
std::error_code DeleteFile(const std::string& path);

/// Removes an empty folder.
std::error_code RemoveDirectory(const std::string& path);

/**
 * Deletes a folder with everything in it. Symbolic links are removed, never followed. At the first entry that
 * cannot be deleted it stops and names it in `failedPath`. A missing folder counts as deleted.
 */
std::error_code DeleteTree(const std::string& path, std::string* failedPath = nullptr);

/// Writes a whole file so that it is either the old file or the new one, even after a crash (see AtomicFile).
std::error_code WriteFileAtomically(const std::string& path, std::string_view bytes);

/// The kinds of drives, numbered as the old drive-type query answered them.
enum class DriveKind
{
    Unknown = 0,
    DontExists = 1,
    Removable = 2,
    HardDisk = 3,
    Network = 4,
    CDROM = 5,
    RAM = 6
};

/// A file-system root: "/" or the mount point of removable media or a share.
struct DriveRoot
{
    std::string path;
    std::string device;     ///< as the mount table names it
    std::string fileSystem; ///< "ext4", "vfat", "iso9660", "nfs", ...
    DriveKind kind = DriveKind::Unknown;
};

/**
 * The roots the user sees as drives: "/" first, then the mounts of removable and optical media and of shares
 * (those the system marks removable, and what is mounted at /mnt/x, /media/x, /media/user/x or
 * /run/media/user/x), in path order.
 */
std::vector<DriveRoot> ListDrives();

/// `ListDrives` from a mount table in the form of /proc/mounts; `isRemovable` answers for a device path.
std::vector<DriveRoot> DrivesFromMounts(std::string_view mounts,
                                        const std::function<bool(const std::string& device)>& isRemovable);

/// The kind of the drive that holds `path`: `DontExists` for a missing path.
DriveKind DriveKindOf(const std::string& path);

struct SpaceInfo
{
    std::uint64_t total = 0;
    std::uint64_t free = 0; ///< what an ordinary user may still write
};

std::optional<SpaceInfo> GetSpace(const std::string& path);

/**
 * Opens a file in the program the desktop has for it: starts `handler` (xdg-open) with the absolute path as its
 * only argument, from an argument vector, never through a shell, and does not wait. Answers an error when the
 * file does not exist or the handler cannot be started.
 */
std::error_code OpenInDesktop(const std::string& path, const std::string& handler = "xdg-open");

} // namespace platform
