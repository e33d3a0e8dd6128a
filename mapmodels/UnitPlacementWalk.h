#pragma once

#include <functional>
#include <string>

class TEntity;
class TElement;
class TGeometryElement;
class TTool;

namespace kernel {
struct ElementClass;
}

namespace mapmodels {

/// The problems a placement walk met.
struct PlacementCounts
{
    /// Parts (or single areas) that lie on no unit.
    int missing = 0;
    /// Units whose parts lie on different units.
    int multiple = 0;
};

/**
 * What a placement walk is told: where a point lies, and what to do with a unit placed on what was found there.
 * `locate` answers the unit under a point (null when none); `place` hangs a unit under it (null: a single area that
 * lies on nothing); `progressText` words the counts for the progress display.
 */
struct PlacementRules
{
    std::function<TElement*(double x, double y)> locate;
    std::function<void(TGeometryElement& unit, TElement* found)> place;
    std::function<std::string(const PlacementCounts&)> progressText;
};

/**
 * Places every element of `layer` of class `unitClass` that has geometry on the unit under its geometry: each part
 * of a multi-part geometry is located at its reference point, and the first part found decides; a part on nothing
 * puts the element into `missing` (once per such part), a later part on another unit puts it into `multiple` and
 * ends the element. A single area is located at its reference point and placed on what is found, even nothing.
 * The tool's progress position follows the layer's index and the queue is pumped at each element.
 */
PlacementCounts PlaceUnits(TTool& tool, TEntity& layer, const kernel::ElementClass& unitClass, TEntity& missing,
                           TEntity& multiple, const PlacementRules& rules);

} // namespace mapmodels
