#pragma once

#include "platform/LargeArrays.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace processing {

/**
 * Asks the memory for the line holding `at`, a hint only. The empty statement after the hint keeps the optimiser
 * from taking a function that holds nothing but hints for one without effects, whose calls it would drop.
 */
inline void FetchAhead(const void* at)
{
    __builtin_prefetch(at);
    asm volatile("");
}

/**
 * Straight segments between numbered vertices, filed in the square cells of a uniform grid, each in every cell its
 * band passes through, for asking which filed segments lie near a new one. A question walks only the cells along the
 * new segment (not its whole box), so a long diagonal costs its length in cells.
 *
 * A cell holds only the two vertex numbers of each segment; the places are read from the vertices' array of
 * places, which is small enough to stay in the cache while the cells are many. A cell is one line of memory holding
 * its first seven segments; more go to further lines chained to it, so a question mostly waits for one line a cell.
 *
 * The grid covers a fixed rectangle; a segment reaching beyond it is filed in (and asks) the border cells.
 */
class SegmentGrid
{
public:
    /// A filed segment, from vertex `a` to vertex `b`.
    struct Segment
    {
        std::uint32_t a, b;
    };

    /// A vertex's place; both coordinates side by side, so that a segment's ends cost two reads of memory.
    struct Point
    {
        double x, y;
    };

    /// A grid over the rectangle for about `expected` segments of the given typical length, between vertices
    /// whose places are `places` by number (kept, not copied: they must outlive the grid).
    SegmentGrid(std::span<const Point> places, double minX, double minY, double maxX, double maxY, std::size_t expected,
                double typicalLength);

    /// Files the segment from vertex `a` to vertex `b`.
    void Add(std::uint32_t a, std::uint32_t b);
    std::size_t Count() const { return m_count; }

    /**
     * Calls `visit(segment)` for every filed segment with a point within `margin` (on both axes) of the segment
     * from (x1, y1) to (x2, y2), and possibly for a few more further off, until a visit answers true; answers
     * whether one did. A segment filed in several of the cells walked is visited once per cell: the visit must be
     * a test whose answer does not change.
     */
    template <class Visit> bool AnyNear(double x1, double y1, double x2, double y2, double margin, Visit&& visit) const
    {
        bool found = false;
        ForEachCellAlong(x1, y1, x2, y2, margin, [&](std::size_t cell) {
            found = AnyInCell(static_cast<std::uint32_t>(cell), visit);
            return !found;
        });
        return found;
    }

    /// Appends the cells that `AnyNear` walks for the segment (at least one), in its order, the first `most` of them
    /// at most; answers whether those were all.
    bool CellsAlong(double x1, double y1, double x2, double y2, double margin, std::vector<std::uint32_t>& cells,
                    std::size_t most = std::numeric_limits<std::size_t>::max()) const
    {
        std::size_t found = 0;
        bool all = true;
        ForEachCellAlong(x1, y1, x2, y2, margin, [&](std::size_t cell) {
            if (found == most)
            {
                all = false;
                return false;
            }
            cells.push_back(static_cast<std::uint32_t>(cell));
            ++found;
            return true;
        });
        return all;
    }

    /// `AnyNear` without the first `skip` cells of its walk: after `AnyIn` over the cells that `CellsAlong` found,
    /// the rest of the same visits in the same order.
    template <class Visit>
    bool AnyNearAfter(double x1, double y1, double x2, double y2, double margin, std::size_t skip, Visit&& visit) const
    {
        bool found = false;
        std::size_t walked = 0;
        ForEachCellAlong(x1, y1, x2, y2, margin, [&](std::size_t cell) {
            if (walked++ < skip)
                return true;
            found = AnyInCell(static_cast<std::uint32_t>(cell), visit);
            return !found;
        });
        return found;
    }

    /// `AnyNear` over cells that `CellsAlong` found: the same visits, in the same order.
    template <class Visit> bool AnyIn(std::span<const std::uint32_t> cells, Visit&& visit) const
    {
        for (std::uint32_t cell : cells)
            if (AnyInCell(cell, visit))
                return true;
        return false;
    }

    /**
     * Hints to the memory that a question about the cells is coming, in two steps that should be some questions
     * apart: first the cells' own lines, then (when those have arrived) the lines chained to them. They answer
     * nothing and change nothing.
     */
    void FetchCellRecords(std::span<const std::uint32_t> cells) const
    {
        for (std::uint32_t cell : cells)
            FetchAhead(&m_blocks[cell]);
    }
    void FetchCellSegments(std::span<const std::uint32_t> cells) const
    {
        for (std::uint32_t cell : cells)
            if (const std::uint32_t next = m_blocks[cell].next)
                FetchAhead(&m_blocks[next]);
    }

private:
    /// One line of memory: a cell's first segments, or more of them chained to it (`next`: the following block, 0 at
    /// the end; block 0 is a cell's own, so never a chained one).
    struct alignas(64) Block
    {
        static constexpr std::uint32_t kRoom = 7;
        std::uint32_t count = 0;
        std::uint32_t next = 0;
        Segment segments[kRoom];
    };
    static_assert(sizeof(Block) == 64);

    template <class Visit> bool AnyInCell(std::uint32_t cell, Visit& visit) const
    {
        for (std::uint32_t at = cell;;)
        {
            const Block& block = m_blocks[at];
            for (std::uint32_t k = 0; k < block.count; ++k)
                if (visit(block.segments[k]))
                    return true;
            if (!block.next)
                return false;
            at = block.next;
        }
    }

    // A walk finds many cells: multiplying by the inverse side spares a division each. Rounding may put a point on a
    // cell's border in its neighbour; filing and asking walk with margins far wider than that.
    int Column(double x) const { return Clamped(std::floor((x - m_minX) * m_perSize), m_columns); }
    int Row(double y) const { return Clamped(std::floor((y - m_minY) * m_perSize), m_rows); }
    static int Clamped(double at, int count)
    {
        return !(at > 0) ? 0 : (at >= count - 1 ? count - 1 : static_cast<int>(at));
    }
    /// Calls `cell(index)` for each cell holding a point within `margin` of the segment, column by column, until it
    /// answers false.
    template <class Cell>
    void ForEachCellAlong(double x1, double y1, double x2, double y2, double margin, Cell&& cell) const;

    std::span<const Point> m_places;
    double m_minX, m_minY;
    double m_size;    // a cell's side
    double m_perSize; // its inverse
    int m_columns, m_rows;
    // The cells' own blocks column by column, as the walk goes, then the chained ones.
    std::vector<Block, platform::LargeArrayAllocator<Block>> m_blocks;
    /// Per cell, its last block (where the next segment goes); 0 while that is the cell's own.
    std::vector<std::uint32_t> m_lastBlock;
    std::size_t m_count = 0;
};

template <class Cell>
void SegmentGrid::ForEachCellAlong(double x1, double y1, double x2, double y2, double margin, Cell&& cell) const
{
    if (x2 < x1)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double perDx = 1.0 / dx; // beyond the doubles for a nearly upright segment: then its whole rise is taken
    const int firstColumn = Column(x1 - margin);
    const int lastColumn = Column(x2 + margin);
    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        // The part of the segment whose points lie within the margin of this column: its x range, then its y range.
        double fromY = y1, toY = y2;
        if (firstColumn != lastColumn && dx > 0 && std::isfinite(perDx))
        {
            const double left = m_minX + column * m_size - margin;
            const double right = m_minX + (column + 1) * m_size + margin;
            const double t0 = column == firstColumn ? 0.0 : std::clamp((left - x1) * perDx, 0.0, 1.0);
            const double t1 = column == lastColumn ? 1.0 : std::clamp((right - x1) * perDx, 0.0, 1.0);
            fromY = y1 + t0 * dy;
            toY = y1 + t1 * dy;
        }
        if (toY < fromY)
            std::swap(fromY, toY);
        const std::size_t columnStart = static_cast<std::size_t>(column) * static_cast<std::size_t>(m_rows);
        const int lastRow = Row(toY + margin);
        for (int row = Row(fromY - margin); row <= lastRow; ++row)
            if (!cell(columnStart + static_cast<std::size_t>(row)))
                return;
    }
}

} // namespace processing
