#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class TElement;

namespace mapmodels {

/**
 * A digest of what a user can change in the parts of a stand map (its model and the layers a build fills): the
 * tree of every part with each element's class, name and stored values and every vertex's coordinates. Two
 * states differ when a vertex moved, an element came or went or an attribute changed. What the program derives
 * and keeps up itself (extents, reference points, identifiers, links to other elements) is left out, so drawing
 * or saving the map does not change its state. An element shared by several parts counts once.
 *
 * None when a stored value cannot be read: a change there could not be told, so such a map counts as changed.
 */
std::optional<std::uint64_t> StandMapState(const std::vector<TElement*>& parts);

} // namespace mapmodels
