#include "processing/RectangleGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace processing {

namespace {

/// Listings per rectangle beyond which a grid would cost more to fill and read than the tree it stands for.
constexpr std::size_t kListingsPerRectangle = 16;
constexpr std::size_t kListingsAnyway = 4096;
/// Cells along each axis: about two per rectangle's square root, so a few rectangles share a cell.
constexpr int kMostCellsPerAxis = 1024;

} // namespace

bool RectangleGrid::Build(std::vector<Entry> entries)
{
    m_entries.clear();
    m_start.clear();
    m_listed.clear();
    m_columns = m_rows = 0;
    // Only rectangles that can be met: a NaN or reversed one is not filed (nothing a tree files is either).
    std::erase_if(entries, [](const Entry& e) { return !(e.x1 <= e.x2 && e.y1 <= e.y2); });
    const std::size_t n = entries.size();
    if (n == 0 || n >= UINT32_MAX / kListingsPerRectangle)
        return false;
    double lowX = entries[0].x1, lowY = entries[0].y1, highX = entries[0].x2, highY = entries[0].y2;
    for (const Entry& e : entries)
    {
        lowX = std::min(lowX, e.x1);
        lowY = std::min(lowY, e.y1);
        highX = std::max(highX, e.x2);
        highY = std::max(highY, e.y2);
    }
    const int side =
        std::clamp(static_cast<int>(std::ceil(2 * std::sqrt(static_cast<double>(n)))), 1, kMostCellsPerAxis);
    const double width = highX - lowX, height = highY - lowY;
    const int columns = width > 0 && std::isfinite(width) ? side : 1;
    const int rows = height > 0 && std::isfinite(height) ? side : 1;
    m_lowX = lowX;
    m_lowY = lowY;
    m_perUnitX = columns > 1 ? columns / width : 0.0;
    m_perUnitY = rows > 1 ? rows / height : 0.0;
    m_columns = columns;
    m_rows = rows;

    const std::size_t cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<std::uint32_t> count(cells + 1, 0);
    std::size_t listings = 0;
    for (const Entry& e : entries)
        listings += static_cast<std::size_t>(Column(e.x2) - Column(e.x1) + 1) *
                    static_cast<std::size_t>(Row(e.y2) - Row(e.y1) + 1);
    if (listings > kListingsPerRectangle * n + kListingsAnyway)
    {
        m_columns = m_rows = 0;
        return false;
    }
    for (const Entry& e : entries)
        for (int row = Row(e.y1); row <= Row(e.y2); ++row)
            for (int column = Column(e.x1); column <= Column(e.x2); ++column)
                ++count[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                        static_cast<std::size_t>(column) + 1];
    for (std::size_t c = 0; c < cells; ++c)
        count[c + 1] += count[c];
    m_start = count;
    m_listed.resize(listings);
    for (std::size_t i = 0; i < n; ++i)
    {
        const Entry& e = entries[i];
        for (int row = Row(e.y1); row <= Row(e.y2); ++row)
            for (int column = Column(e.x1); column <= Column(e.x2); ++column)
                m_listed[count[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                               static_cast<std::size_t>(column)]++] = static_cast<std::uint32_t>(i);
    }
    m_entries = std::move(entries);
    return true;
}

} // namespace processing
