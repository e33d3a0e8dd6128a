#pragma once

#include "layers/ShpReader.h"

#include <cstddef>
#include <vector>

class TAreaElement;
class TPolyLineElement;

/**
 * The translation of polyline and polygon contents into geometries, after shapelib's shape2ogr: the codec
 * (ShpReader.h) gives the parts and points, this file makes areas and lines of them.
 *
 * Polygons follow the shapefile standard's ring orientation: a clockwise ring is an outer ring, a counter-clockwise
 * ring a hole of the smallest outer ring that contains it. A counter-clockwise ring inside no outer ring is an
 * outer ring itself; a record without any clockwise ring takes its first ring as the outer ring and every other
 * ring as its hole. A ring needs four points (a triangle and its closing point); shorter rings are left out.
 */
namespace lumaro {

/// The points of one part: indexes `begin` .. `end` − 1 into the content's points.
struct PartRange
{
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t Size() const { return end - begin; }
};

/**
 * The parts of a content as point ranges, in file order; the last part ends at the last point. Raises
 * EShapeFileError for a content without parts or points, and for part indexes that do not ascend within the
 * points.
 */
std::vector<PartRange> PartRanges(const ShpPolyContent& poly);

/**
 * The area of a polygon content: a `TAreaElement` with its holes for one outer ring, a `TMultiAreaElement` of such
 * areas for several; null when no ring has four points. Every area's extent covers its vertices. The caller owns
 * the result.
 */
TAreaElement* BuildArea(const ShpPolyContent& poly);

/**
 * The line of a polyline content: a `TPolyLineElement` for one part, a `TMultiPolyLineElement` whose pieces are the
 * parts, each travelled forwards, for several. A part needs two points; shorter ones are left out, and a content
 * without a part of two points gives null. The caller owns the result.
 */
TPolyLineElement* BuildLine(const ShpPolyContent& poly);

} // namespace lumaro
