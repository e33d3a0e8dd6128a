#pragma once

#include "kernel/TElement.h"
#include "space/TGeometryElementCollection.h"

#include <vector>

class TAreaElement;
class TEntity;
class TPolyLineCollection;
class TQTree;
class TRectEntityQTree;

/**
 * The overlay under the cadastral reports: two line layers copied, joined (the first layer's lines never move) and
 * merged into one collection, whose quad tree then gives, for any rectangle, the faces that the lines around it
 * bound. Each line reported by several leaves of the tree reaches the area builder once.
 */
namespace cadastral_reports {

/// Copies the lines of both layers, joins the second copy to the first and appends the lines of both copies
/// (fixed ones first, each once) to `merged`. Progress texts go to the caller.
void JoinLayers(TEntity* fixedLayer, TEntity* otherLayer, TPolyLineCollection& merged);

/// A new quad tree named `name` holding every element of `elements`.
kernel::ElementPtr<TRectEntityQTree> TreeOf(TEntity* elements, const char* name);

/** The faces built around a rectangle, with the lines they were built of. */
struct Faces
{
    /// The lines the tree gave, each once, in a temporary entity named "L" (shared with the merged collection).
    kernel::ElementPtr<TPolyLineCollection> lines;
    /// The builder's output; null when no face could be built.
    kernel::ElementPtr<TElement> areas;
    /// The faces that are areas.
    std::vector<TAreaElement*> faces;
};

/// Builds the faces from the lines of `tree` over the rectangle (grown by 1 map unit).
Faces FacesAround(TQTree& tree, double x1, double y1, double x2, double y2);

/// The extent of the element's geometry (or of the element itself); false without one.
bool ExtentOf(TElement* element, double& x1, double& y1, double& x2, double& y2);

} // namespace cadastral_reports
