#pragma once

#include <string>
#include <vector>

/**
 * Plug-ins are shared objects that register their classes through the exported `MevraPluginInitialize()`. A
 * plug-in runs with the program's rights, so only libraries inside the program's plug-in folders are loaded:
 * "plugins" beside the program (installed with it) and "plugins" in the per-user data folder. A list file naming
 * a library elsewhere (a copied project, a shared root) cannot make the program run it: its resolved path,
 * symbolic links followed, must lie inside one of those folders.
 */
namespace shell {

/// The name of the entry point every plug-in exports (C linkage, no arguments, no result).
inline constexpr const char* kPlugInEntryPoint = "MevraPluginInitialize";

/// The folders plug-ins are loaded from.
std::vector<std::string> PlugInFolders();

/// Whether the file, its links followed, lies inside one of the folders (each also resolved).
bool IsInsideFolders(const std::string& file, const std::vector<std::string>& folders);

/**
 * Loads the library and runs its entry point. Answers empty text on success, else why it was not loaded (outside
 * the folders, the loader's message, no entry point); a library that loads without an entry point is unloaded
 * again. A loaded plug-in stays loaded: the classes it registered live in it.
 */
std::string LoadPlugInLibrary(const std::string& file, const std::vector<std::string>& folders);

} // namespace shell
