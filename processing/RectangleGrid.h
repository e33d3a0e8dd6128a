#pragma once

#include "kernel/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TElement;

namespace processing {

/**
 * Rectangles filed by a uniform grid of cells over their joint extent, for very many small look-ups against a few
 * thousand rectangles (the objects of a layer against its filter areas): a look-up reads the cells its window
 * covers and compares the rectangles listed there, from contiguous memory, where a tree is walked from its root
 * for every window.
 *
 * ForEachOver visits every filed rectangle that overlaps the window (edges touching count), as a tree's search by
 * the same comparisons does; a rectangle listed in several cells the window covers is visited once per such cell,
 * in no particular order. A window or rectangle with a NaN coordinate meets nothing. Where the rectangles would be
 * listed too many times over (many spanning many cells), Build makes no grid and answers false: the caller keeps
 * its tree.
 */
class RectangleGrid
{
public:
    struct Entry
    {
        double x1, y1, x2, y2;
        /// Held by reference, not by address: a caller that pumps messages between look-ups may see an element
        /// freed meanwhile (the user deletes a filter area), and a freed element is then skipped, not visited.
        kernel::Ref<TElement> element;
    };

    /// Files the entries; false (and no grid) for none, or when they would fill too many cells.
    bool Build(std::vector<Entry> entries);

    template <class Visit> void ForEachOver(double x1, double y1, double x2, double y2, Visit&& visit) const
    {
        const int firstColumn = Column(x1), lastColumn = Column(x2);
        const int firstRow = Row(y1), lastRow = Row(y2);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column)
            {
                const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                                         static_cast<std::size_t>(column);
                for (std::uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k)
                {
                    const Entry& e = m_entries[m_listed[k]];
                    if ((e.x1 <= x2) & (e.x2 >= x1) & (e.y1 <= y2) & (e.y2 >= y1))
                        if (TElement* element = e.element.Get())
                            visit(element);
                }
            }
    }

private:
    /// The cell of a coordinate, clamped into the grid (NaN into the first: no comparison meets it there).
    static int CellOf(double value, double low, double perUnit, int cells)
    {
        const double t = (value - low) * perUnit;
        if (!(t > 0))
            return 0;
        if (t >= cells)
            return cells - 1;
        return static_cast<int>(t);
    }
    int Column(double x) const { return CellOf(x, m_lowX, m_perUnitX, m_columns); }
    int Row(double y) const { return CellOf(y, m_lowY, m_perUnitY, m_rows); }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_start;  ///< per cell, row by row, where its list begins in m_listed; one more
    std::vector<std::uint32_t> m_listed; ///< entry positions, cell by cell
    double m_lowX = 0, m_lowY = 0, m_perUnitX = 0, m_perUnitY = 0;
    int m_columns = 0, m_rows = 0;
};

} // namespace processing
