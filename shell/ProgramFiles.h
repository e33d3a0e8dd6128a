#pragma once

#include <cstddef>
#include <string>

/**
 * Where the program's own files live. An installed program's folder is not writable: read-only resources stay
 * beside the program and are found through the root directory (kernel::GetAbsolutePath), while every file the
 * program writes for itself goes to a per-user folder made on first write: settings and lists to the
 * configuration folder (kernel::WinDirStr), everything else to the data folder (kernel::DataDirStr).
 *
 * A settings file that the program also ships in its root directory (the options file, "Plugin.mev") is read
 * from the configuration folder once the user has one there, else from the root directory, and is always written
 * to the configuration folder. Names are found without regard to letter case.
 */
namespace shell {

/// The options file's name in both places.
inline constexpr const char* kOptionsFileName = "quorda.INI";

/// The settings file as it is read: the per-user copy when there is one, else the shipped one in the root
/// directory (which need not exist either).
std::string SettingsFileToRead(const std::string& name);
/// The settings file the root directory ships (which need not exist), found without regard to letter case.
std::string ShippedSettingsFile(const std::string& name);
/// The per-user settings file; its folder is created. Raises platform::Exception (EFCreateError) when the folder
/// cannot be made.
std::string SettingsFileToWrite(const std::string& name);
/// The per-user data file (session logs, table copies); its folder is created as above.
std::string DataFileToWrite(const std::string& name);

/// Removes the temporary files that saves killed in the middle left in the per-user folders (and the folders
/// below them); the program does this when it starts. Answers how many went.
std::size_t RemoveLeftoversOfKilledSaves();

} // namespace shell
