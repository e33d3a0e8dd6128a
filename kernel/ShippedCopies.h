#pragma once

#include <filesystem>
#include <string>
#include <system_error>

/**
 * The user's copies of what is shipped under the program's root. The root (RootDirectory, else the program's
 * folder) may be read-only and is shared by every user, so a project or a table set that lies inside it is worked
 * on in a copy at the same relative path below the user's data folder (DataDirStr), made on first use and kept.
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
 * Copies the plain files of the folder `from` (not its sub-folders, nor lock files left by a run: "*.lck") into the
 * folder `to`, which must not exist yet. The files are copied into a temporary folder beside `to` that is then
 * renamed, so a copy that fails half-way (it is removed) never passes for a whole one. False when it failed.
 */
bool CopyFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace kernel
