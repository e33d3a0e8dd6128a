#pragma once

#include <string>
#include <string_view>

/**
 * The program's own files found relative to a root directory.
 *
 * Old files store paths the Windows way ("data\x.mev", "C:\LHP\Data.mev", "\\server\share"); the answers here
 * are Linux paths, made through the platform's path translation, so they open as they are. A separator is "\"
 * or "/" wherever these functions look for one; where they add one it is "/".
 */
namespace kernel {

/// The base directory of relative paths, set by the program from "Root.ini" at start. Empty: the program's folder.
extern std::string RootDirectory;

/// The folder of the running program with a trailing "/".
std::string ExecPath();

/// The folder where the program keeps its configuration, the place old data looked for shared files in the
/// Windows folder: $XDG_CONFIG_HOME/quorda, else ~/.config/quorda (without a trailing "/"; it may not exist).
std::string WinDirStr();

/// The folder where the program keeps the files it writes for itself that are no settings (session logs, table
/// copies, developer files): $XDG_DATA_HOME/quorda, else ~/.local/share/quorda (without a trailing "/"; it may
/// not exist).
std::string DataDirStr();

/// The text that replaces "$USR" in script paths and level expressions: "USR" at start.
extern std::string USR;

/// False when the path contains ":" anywhere, begins with "\\" or begins with "/"; true otherwise, so a stored
/// path beginning with a single "\" counts as relative to the root, as old data mean it.
bool IsRelativePath(std::string_view path);

/// The path made absolute against `RootDirectory` (or `ExecPath` when that is empty): the empty path gives the
/// base with its trailing "/", a relative path is put after the base, any other path is only translated
/// ("C:\x" gives "/x", "\\srv\x" gives "//srv/x").
std::string GetAbsolutePath(std::string_view path);

/// The same against `base`; an empty base means the one-argument form.
std::string GetAbsolutePath(std::string_view base, std::string_view path);

/// Adds "/" to a non-empty text that does not end with a separator, and answers it. An empty text stays empty
/// and the answer is "/". The two names are the same function.
std::string CheckBackSlash(std::string& text);
std::string AddBackSlash(std::string& text);

/// Removes one trailing separator and answers the text; "/" alone, the Linux root, stays.
std::string RemoveBackSlash(std::string& text);

} // namespace kernel
