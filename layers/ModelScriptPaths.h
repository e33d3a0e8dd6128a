#pragma once

#include <string>

/**
 * Where the layers of a model script may search for their data. A layer path with wildcards lists folders, and
 * with a leading "+" every folder below its base: a script must not turn that into a walk of the whole machine
 * (from "/" it would list /proc, /sys and every network share, for minutes or for ever). So a search
 *
 * - never starts at the file system's root, nor in /proc, /sys or /dev (after following links);
 * - starts under the data folder it is expanded against or under the program's root folder, unless the layer
 *   names its folder with an absolute path;
 * - and a search of sub-folders stays on the file system it starts on (TDirSurfer::SetOneFileSystem).
 *
 * A refused search finds nothing and the layer reports why as a protocol line.
 */
namespace lumaro {

/// Why a search starting in `base` may not run, as the line for the user; empty when it may. `explicitFolder`:
/// the layer named the folder with an absolute path.
std::string RefusedSearch(const std::string& base, const std::string& dataFolder, bool explicitFolder);

} // namespace lumaro
