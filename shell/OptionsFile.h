#pragma once

#include <optional>
#include <string>
#include <string_view>

/**
 * The health of a settings file of the ini kind (the options file): a file that a disk fault or another program
 * left holding what no ini file holds is set aside and written anew, not read for settings nobody chose.
 */
namespace shell {

/// Why an ini text is damaged (NUL bytes, a line that is neither blank, a comment, a section header nor a key), or
/// nothing for a sound text; a leading UTF-8 byte-order mark is skipped.
std::optional<std::string> IniTextDamage(std::string_view text);

/// Why the ini file at `path` is damaged (NUL bytes, a line that is neither blank, a comment, a section header nor
/// a key), or nothing for a sound file and for one that is missing or cannot be read.
std::optional<std::string> IniFileDamage(const std::string& path);

/// Moves the damaged file aside, to "<path>.poskozeny" (over an earlier one), and answers that path; empty when
/// it could not be moved.
std::string SetDamagedFileAside(const std::string& path);

} // namespace shell
