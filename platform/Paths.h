#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/**
 * Paths as old data store them, made usable on Linux.
 *
 * Stored paths use "\" separators and may carry a drive letter ("C:\LHP\Data.mev") or none ("\LHP\Data.mev").
 * A drive letter is dropped and the rest hangs from `driveRoot` (by default "/"), so a project moved to
 * Linux with its folders under one root opens as it was. UNC names ("\\server\share") become "//server/share".
 * Relative stored paths stay relative; ".." and "." are kept for the file system to resolve.
 */
std::string ToLinuxPath(std::string_view storedPath, std::string_view driveRoot = "/");

/// True when `storedPath` names a drive ("C:...") or starts with a separator of either kind.
bool IsAbsoluteStoredPath(std::string_view storedPath);

/**
 * Finds an existing file or folder whose path differs from `path` only in the case of its letters
 * (old data mix "LHC.DB" and "lhc.db"). An exact match wins; otherwise each component is matched
 * without regard to case, the first match in name order. Returns nothing when no such path exists.
 */
std::optional<std::string> FindCaseInsensitive(const std::string& path);

/// Folds a UTF-8 text for comparisons of file names: ASCII and the Latin letters of Central Europe.
std::string FoldFileNameCase(std::string_view utf8);

} // namespace platform
