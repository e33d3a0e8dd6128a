#pragma once

/**
 * The faults the demo's stand map carries on purpose, so that a forester trying the checks finds something and the
 * tests can tell each check found it where it lies. All lie in the south-east compartments (28 to 30), away from
 * the first lines and stand groups other tests pick; none cuts a stand group, so the map keeps its 300 stand groups.
 * Coordinates in metres, as the map's model coordinates (S-JTSK, x to the east, y to the north).
 */
namespace demodata {

/// A place of the map.
struct MapPlace
{
    double x;
    double y;
};

/// A line that leaves the unit's south border at a corner and ends 30 m outside it, meeting nothing.
inline constexpr MapPlace kDanglingLineStart{-695900, -1100300};
inline constexpr MapPlace kDanglingLineEnd{-695900, -1100330};

/// A line lying on a stretch of the border between stand groups 30a2 and 30b2, its ends inside that border.
inline constexpr MapPlace kOverlapStart{-696180, -1100200};
inline constexpr MapPlace kOverlapEnd{-696120, -1100200};

/// A second line between the ends of the border of stand groups 29a3 and 29b3, bent 0.3 m north at its middle: a
/// thin area without a label point between it and the border.
inline constexpr MapPlace kSliverStart{-696600, -1100200};
inline constexpr MapPlace kSliverBend{-696550, -1100199.7};
inline constexpr MapPlace kSliverEnd{-696500, -1100200};

/// The label point of stand group 28a3 lies outside its hectare, in a thin strip (like the sliver above) cut off the
/// hectare's south edge: the strip becomes the stand group's area, and the hectare an area without a stand group.
inline constexpr MapPlace kMisplacedLabelArea{-697050, -1100150};
inline constexpr MapPlace kMisplacedLabelPoint{-697050, -1100199.9};
inline constexpr MapPlace kStripStart{-697100, -1100200};
inline constexpr MapPlace kStripBend{-697050, -1100199.7};
inline constexpr MapPlace kStripEnd{-697000, -1100200};

} // namespace demodata
