#pragma once

#include <string>

/**
 * Copies of a Paradox table made while its structure is changed: the table file and its primary index are
 * copied into the program's per-user data folder (kernel::DataDirStr; the program's own folder is not writable),
 * changed there and copied back. The copies go to a folder of the process's own there (".kopie-tabulek.~<pid>-0"),
 * so two instances never take each other's; the copy of a table "LHC.DB" is "lhc"'s stem with ".db" in it, its
 * index the same with ".px"; file names of the table set are found without regard to letter case.
 */
namespace forest_sources {

/**
 * Copies the table at `tablePath` and, when it has one, its primary index (the name with the extension's last two
 * letters replaced by "px") into the data folder, which is made when missing, and answers the copy's path in
 * `copyPath`. A copied index left there from an earlier copy of a table without one is removed. A copy that
 * fails raises the table layer's error.
 */
void ZkopirujTabulkuKProgramu(const std::string& tablePath, std::string& copyPath);

/**
 * Puts the copy made by ZkopirujTabulkuKProgramu (with its index when the copy has one) back in place of the table
 * at `tablePath` and removes the copies from the data folder. The files are first written beside the originals
 * under temporary names and then renamed into place together; when any step fails the originals are left as
 * they were, the copies stay in the data folder and the table layer's error is raised.
 */
void VratTabulkuOdProgramu(const std::string& tablePath);

/**
 * Puts back what a VratTabulkuOdProgramu killed half-way left in `folder`: the originals it had kept aside (files
 * "<name>.<pid>.old" of a process that is gone) return over the files, some of which may already be the new ones,
 * so every table has its own index again, and the unplaced new files ("<name>.<pid>.new") go. The change is then
 * made again by the next upgrade. True when anything was put back.
 */
bool VratPrerusenouVymenu(const std::string& folder);

} // namespace forest_sources
