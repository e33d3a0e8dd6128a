#pragma once

#include <string>

namespace shell {

/**
 * The project file to open in place of one that lies inside the program's root directory (a project shipped
 * with the program, such as the demo): the same path below the user's data folder (kernel::DataDirStr()), whose
 * folder is copied there from the shipped one on first use, whole or not at all (kernel::CopyFolderWhole, under
 * the data folder's copy lock). The program's folder may be read-only and is shared, so the lock file, the backups
 * and the saves go beside the copy. A copy folder without the mark of completion that lacks a file of the shipped
 * folder (or holds it empty) was left half made: it is kept aside and the copy made again, with a word. Empty when
 * no copy can be made (a box says why, and the project is not opened from the root instead). Any other project
 * file is answered as it is.
 */
std::string UserCopyOfShippedProject(const std::string& projectFile);

} // namespace shell
