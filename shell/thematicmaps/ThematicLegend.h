#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TThematicLayer;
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

/// The name a legend gives a map's layer: its comment (the shipped root's scripts write the layer's Czech name
/// there), else its name with blanks for underscores and without the extension of the file it came from
/// ("Porosty_body.shp" reads "Porosty body").
std::string LayerCaption(const TThematicLayer& layer);

/**
 * The classes a thematic map shows, layer by layer in the map's order, one row per colour of a layer: the objects
 * of a layer that carry a colour number ("Barva", not 0) fall into rows by their colour. A colour of objects with
 * an age class ("VEK_ST" above 0) is named by the range of the classes drawn in it ("Věkové stupně 1-2", the map
 * colours pairs of classes alike; "Věkový stupeň 3" for one class), in the order of the classes; the objects of such
 * a layer without an age class (bare land, groups without storeys) are named so. A layer without classes drawn in
 * one colour is named by its caption (LayerCaption), in several colours by its caption and the colour's name in
 * words. Layers whose objects carry no colour give no row, nor do switched-off and text layers, nor a layer that a
 * later layer of the map covers with areas in the plain colour (the stand map's outlines over its stand groups: the
 * map shows none of their colours). A class takes the
 * colour the map draws it in: a shapefile element that was not handed over as a Dunel element is drawn as its
 * plain geometry, black, whatever its "Barva"; an area of symbol 0 ("Znacka", or its collection's symbol) is not
 * filled and gives no row (the land register's parcels, drawn by their boundaries).
 */
std::vector<LegendRow> ThematicLegend(const TThematicMap& map);

} // namespace thematicmaps
