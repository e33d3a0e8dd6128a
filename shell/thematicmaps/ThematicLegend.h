#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TThematicMap;

namespace thematicmaps {

/// One class of a thematic map's legend: its caption, the colour number its objects are drawn in and the name of
/// the map's layer it comes from.
struct LegendRow
{
    std::string caption;
    std::int32_t colour = 0;
    std::string layer;

    bool operator==(const LegendRow&) const = default;
};

/// The colour number of a plain geometry's black line: the darkest colour code (0 would mean "no colour").
constexpr std::int32_t kPlainGeometryColour = -1;

/**
 * The classes a thematic map shows, layer by layer in the map's order: the objects of a layer that carry a colour
 * number ("Barva", not 0) fall into classes by their age class ("VEK_ST" above 0, captioned "Věkový stupeň n") when
 * they have one, else by their colour (captioned by the layer's name and the colour number, or by the name alone
 * when the layer has one colour); each class once, in the order of its value, with the colour of its first object.
 * Layers whose objects carry no colour give no row. A class takes the colour the map draws it in: a shapefile
 * element that was not handed over as a Dunel element is drawn as its plain geometry, black, whatever its "Barva".
 */
std::vector<LegendRow> ThematicLegend(const TThematicMap& map);

} // namespace thematicmaps
