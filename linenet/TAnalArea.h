#pragma once

#include "graphics/GeometryTypes.h"
#include "outside/symbol/TPlosnaZnacka.h"

#include <cstdint>

class TPolygonList;

/**
 * The label-point analysis of an area's rings in page pixels: the edge table of the scan-line fill (the hatch's
 * table of TPlosnaZnacka) built from the rings, and the middle of the widest inside span of the row halfway
 * between the ring's lowest and highest rows. The integer and single-precision arithmetic is part of the result:
 * label points must come out on the same pixels every time.
 */
class TAnalArea : public TPlosnaZnacka
{
public:
    QUORDA_ELEMENT_CLASS(TAnalArea)
public:
    /// Builds the edge table of the list's rings (allocating it for the list's points when the table is
    /// smaller), sorted by descending top row; `minY` is the smallest row of any point (10000 without points).
    void UvodniZpracovaniPolyHranice(const TPolygonList& list, std::int32_t& edgeCount, std::int32_t& minY);
    /// The raster point (column, row) of the label; (0, 0) when the rings have no edge. Allocates the edge table
    /// for the run and releases it. More than kMaxEdges points raise std::length_error.
    void FindCentroid(const TPolygonList& list, TPoint& p);
};
