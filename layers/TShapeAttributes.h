#pragma once

#include "kernel/TTool.h"

#include <string>
#include <utility>
#include <vector>

class TElement;
class TSHPFileElement;

namespace lumaro {

/// The shapefile object that answers an element's attributes: the element itself when it was read from a
/// shapefile, or the source of its attribute link (a shapefile read into Dunel objects); null for any other.
TSHPFileElement* ShapeObjectOf(TElement* element);

/// The fields of a shapefile map object's row in its attribute table, in the table's order, each with its name as
/// the table writes it and the row's text: the object itself read from a shapefile, or a map object that reads its
/// attributes through a shapefile object (a shapefile read into Dunel objects). Empty for any other element, and
/// for an object whose table or row cannot be read.
std::vector<std::pair<std::string, std::string>> ShapeAttributes(TElement* element);

} // namespace lumaro

/**
 * The attribute row of a shapefile map object (Input) for scripts: `Output` becomes a new string list of
 * name=value items, one per field of the object's table in the table's order; none when the element has no
 * shapefile row (`Found` false). The caller owns the list.
 */
class TShapeAttributes : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TShapeAttributes)

    void DoIt() override;
    bool GetFound() const { return m_found; }

private:
    bool m_found = false;
};
