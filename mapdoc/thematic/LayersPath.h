#pragma once

#include <string>

class TEntity;

namespace mapdoc {

/**
 * Finds the entity that a stored layers path names, reading only: the path starts at `World` and goes on by
 * published element properties of elements that are no tools (".ObjectModel") and children by name (":FindElementByName(\"DATA\")" or
 * "[\"DATA\"]"; a "." step that is no element property also looks for a child of that name). A leading "return"
 * is allowed, as a script would write it.
 *
 * Maps files come from anywhere, so their paths are not run as scripts: nothing is created, run or written while
 * one is followed. Any other text, and a step that finds nothing, answers null.
 */
TEntity* FindLayersEntity(const std::string& path);

} // namespace mapdoc
