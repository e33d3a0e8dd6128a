#pragma once

class TAreaElement;
class TDevice;

namespace mapdoc {

/**
 * The figures that highlight and error drawings mark geometries with, drawn through the device's model-coordinate
 * MoveTo/LineTo and PolyPolygon with the pen and brush the caller set.
 */

/// A square frame of half-side `half` about (x, y), drawn from the corner (x + half, y + half) round to it; the pen
/// is made solid (colour, width and mode stay) and left at the centre.
void SquareMark(TDevice& device, double x, double y, double half);

/// A horizontal and a vertical stroke through (x, y), each reaching `arm` to both sides.
void CrossMark(TDevice& device, double x, double y, double arm);

/// Fills and outlines the area with holes open: each part of a multi-part area, and an area pieced of line chains
/// through a plain copy of its rings (made and freed here).
void PolyPolygonParts(TDevice& device, TAreaElement& area);

} // namespace mapdoc
