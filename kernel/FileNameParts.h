#pragma once

#include <string>
#include <string_view>

/**
 * The parts of stored file names. Old data write "C:\LHP\data.mev", new data "/home/x/data.mev"; both "\" and "/"
 * separate folders, and a drive letter ("C:") ends a folder part too. Where a separator is added it is the one
 * the name already uses ("\" in a name with "\" only, "/" otherwise), so stored names keep their style.
 */
namespace kernel {

/// The folder part with its trailing separator ("C:\a\" of "C:\a\b.txt"); empty when there is none.
std::string ExtractFilePath(std::string_view fileName);
/// The name after the folder part ("b.txt").
std::string ExtractFileName(std::string_view fileName);
/// The extension of the name part with its dot (".txt"); empty when the name part has no ".".
std::string ExtractFileExt(std::string_view fileName);
/// The name with its extension replaced by `extension` (given with its dot, or empty to drop it), or with
/// `extension` appended when it has none.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
/// The folder followed by the name, with a separator between them when the folder does not end with one.
std::string JoinFileName(std::string_view folder, std::string_view name);

} // namespace kernel
