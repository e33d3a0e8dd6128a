#pragma once

#include <set>
#include <string>
#include <vector>

class TAreaElement;
class TOwnerEntity;
class Tgis_ForestModel;

namespace testsupport {

class Rur98SetBuilder;

/// A rectangle area of the given corner (model coordinates) and size with `vertices` vertices (4 or more, spread
/// over the edges), clockwise.
TAreaElement* RectangleOutline(double x, double y, double width, double height, int vertices = 4);

/// One stand as the graphic side needs it: its compartment, sub-compartment and name, and the names of its stand
/// groups and land records in order (a name met twice is one group).
struct GraphicStand
{
    int odd = 0;
    std::string dil;
    std::string por;
    std::vector<std::string> groups;
};

/// Where and how the graphic units are laid out, and the gaps a test wants.
struct GraphicUnitLayout
{
    int lhc = 0;
    int district = 1;
    /// The corner of the first compartment (model coordinates): a place in the middle of the country.
    double west = -740000;
    double north = -1050000;
    /// Edge of a stand-group square: the height of a sub-compartment's row.
    double groupSize = 100;
    int compartmentsPerRow = 10;
    int vertices = 4;
    /// Designations (compartment, DIL, POR, a blank and the group's name, "1a1 2") of groups left without geometry.
    std::set<std::string> groupsWithoutGeometry;
    /// Compartments left out of the model altogether.
    std::set<int> compartmentsLeftOut;
};

/**
 * Builds the graphic units of the stands in the model. Each sub-compartment is a row of one group-size height;
 * the rows of a compartment are stacked and all as wide as its longest row would be in squares, and each row is
 * shared out evenly among the groups of its stands in order (a stand without groups takes one share), so the
 * groups tile their stands, the stands their sub-compartments and the sub-compartments their compartment. The
 * compartments stand side by side in rows of `compartmentsPerRow`; the forest unit is outlined by their extent.
 * Stands of one compartment must follow each other.
 */
void BuildGraphicUnit(Tgis_ForestModel& model, const std::vector<GraphicStand>& stands,
                      const GraphicUnitLayout& layout);

/// The stands of the unit the builder holds (as GenerateRur98Unit fills it), in table order, with the numbers of
/// their stand groups, then of their non-forest land, other land and other areas.
std::vector<GraphicStand> Rur98Stands(Rur98SetBuilder& builder);

/**
 * Map layers under an entity named "Layers": "body" (points), "@linie" (lines), "plochy" (areas) and "texty"
 * (texts), each of `count` Dunel objects spread over the rectangle of the corner and size given, with kinds,
 * colours and symbols cycling through small ranges and angles and texts that vary. The caller frees the result.
 */
TOwnerEntity* GeneratedMapLayers(double west, double north, double width, double height, int count);

} // namespace testsupport
