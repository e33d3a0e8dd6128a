#pragma once

#include <string>

namespace shell {

/**
 * The project file to open in place of one that lies inside the program's root directory (a project shipped
 * with the program, such as the demo): the same path below the user's data folder (kernel::DataDirStr()), whose
 * folder is copied there from the shipped one on first use. The program's folder may be read-only and is shared,
 * so the lock file, the backups and the saves go beside the copy. Any other project file is answered as it is.
 */
std::string UserCopyOfShippedProject(const std::string& projectFile);

} // namespace shell
