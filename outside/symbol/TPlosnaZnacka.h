#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/GeometryTypes.h"
#include "kernel/TElement.h"
#include "outside/symbol/HatchFile.h"

#include <cstdint>
#include <vector>

/**
 * One edge of a scan-line fill: 16 bytes, four signed 32-bit integers in this order. Rows are page rows; the scan
 * runs from the larger row numbers down.
 */
class TDevice;

struct TScanEdge
{
    std::int32_t top = 0;  ///< the larger of the edge's two end rows
    std::int32_t x = 0;    ///< x of the edge at the current row, times 1000
    std::int32_t rows = 0; ///< rows the edge still spans; 0 when it is finished
    std::int32_t dxdy = 0; ///< the edge's dx/dy, times 1000
};
static_assert(sizeof(TScanEdge) == 16);

/**
 * An area hatch of the symbol library. Filling a ring with a pattern (and the label-point analysis built on it)
 * walks the ring row by row with an active-edge table: the table is sorted by descending `top`, and a range
 * [First, Last] of 1-based record numbers holds the edges met so far.
 *
 * The three scan-line operations keep this contract: after NalezniPrusecikyY, reading the records from First to
 * Last and skipping the finished ones gives the crossings of the row in ascending x, in pairs of entering and
 * leaving the area (even-odd rule). AktualizujSeznamHran moves finished records in front of First, so a row costs
 * the edges that span it, not every edge seen since the top.
 */
class TPlosnaZnacka : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TPlosnaZnacka)
public:
    /// The most records an edge table may hold.
    static constexpr std::int32_t kMaxEdges = 100000;

    /// The hatch's code in its library (1000 and up) and its families of lines.
    int GetCode() const { return m_code; }
    const std::vector<symbol::HatchFamily>& GetFamilies() const { return m_families; }
    void SetPattern(const symbol::HatchPattern& pattern);
    /// The colour the hatch is drawn in; set before each fill.
    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }

    /**
     * Hatches the area of `ringCount` rings on the device: `points` holds the rings' page pixels one ring after
     * another, `counts` the number of points of each. Each family of lines is stroked in the hatch's colour
     * through the device's SegmentsDevice, one call for the whole hatch (whose base passes each stroke on by
     * MoveToDevice and LineToDevice, so a forwarding device collects the strokes), inside the rings by the even-odd rule: a hole is not hatched. The lines run through the page point (minX, maxY),
     * the area's top left, so a hatch keeps its place as the area is redrawn; spacing and dashes are millimetres
     * of paper at the page's resolution. Only the part of the area on the page is hatched.
     */
    void VyplnPlochu(TDevice* device, const TPoint* points, const std::int32_t* counts, std::int32_t ringCount,
                     std::int32_t minX, std::int32_t maxY);

    /// Brings every record after Last whose top is at least y into the range (records are sorted, so the range
    /// grows at its end), after moving the finished records of the range in front of First.
    void AktualizujSeznamHran(std::int32_t edgeCount, std::int32_t y, std::int32_t& first, std::int32_t& last);
    /// Moves every unfinished record of the range to the next row down: x −= dx/dy, rows −= 1.
    void UpravSeznamHran(std::int32_t first, std::int32_t last);
    /// The same `rowCount` times over, at once: a record that finishes on the way stops there.
    void UpravSeznamHran(std::int32_t first, std::int32_t last, std::int32_t rowCount);
    /// Orders the range by ascending x; `count` is the number of its records that are not finished.
    void NalezniPrusecikyY(std::int32_t y, std::int32_t& count, std::int32_t first, std::int32_t last);

    /// Record `number` (1-based) of the table.
    const TScanEdge& GetEdge(std::int32_t number) const { return m_edges[static_cast<std::size_t>(number - 1)]; }
    /// The records the table holds (0 between runs).
    std::int32_t GetEdgeTableSize() const { return static_cast<std::int32_t>(m_edges.size()); }

protected:
    /// A table of `capacity` zero records; more than kMaxEdges raises std::length_error.
    void AllocateEdges(std::int32_t capacity);
    void ReleaseEdges();
    TScanEdge& Edge(std::int32_t number) { return m_edges[static_cast<std::size_t>(number - 1)]; }
    std::vector<TScanEdge>& Edges() { return m_edges; }

private:
    std::vector<TScanEdge> m_edges;
    int m_code = 0;
    std::vector<symbol::HatchFamily> m_families;
    graphics::Color m_color = graphics::clBlack;
};
