#include "processing/SegmentGrid.h"

#include <cmath>

namespace processing {

namespace {

/// Cells beyond this many per expected segment only cost memory: most would stay empty.
constexpr double kCellsPerSegment = 2.0;

} // namespace

SegmentGrid::SegmentGrid(std::span<const Point> places, double minX, double minY, double maxX, double maxY,
                         std::size_t expected, double typicalLength)
    : m_places(places), m_minX(minX), m_minY(minY)
{
    const double width = std::max(maxX - minX, 0.0);
    const double height = std::max(maxY - minY, 0.0);
    // A cell about three typical segments wide: a segment then lies in one to four cells, and a question walks
    // few cells that are nearly empty (measured on contour networks: two and four were slower).
    double size = 3 * typicalLength;
    const double area = width * height;
    const double cellsAtMost = kCellsPerSegment * static_cast<double>(std::max<std::size_t>(expected, 1));
    if (area > 0 && area / (size * size) > cellsAtMost)
        size = std::sqrt(area / cellsAtMost);
    if (!(size > 0) || !std::isfinite(size))
        size = std::max({width, height, 1.0});
    m_size = size;
    m_perSize = 1.0 / size;
    m_columns = std::max(1, static_cast<int>(std::min(width / size, cellsAtMost)) + 1);
    m_rows = std::max(1, static_cast<int>(std::min(height / size, cellsAtMost)) + 1);
    const std::size_t cells = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
    // Room for the chained blocks of the expected segments too, so that the blocks seldom move.
    m_blocks.reserve(cells + expected / 2);
    m_blocks.resize(cells);
    m_lastBlock.assign(cells, 0);
}

void SegmentGrid::Add(std::uint32_t a, std::uint32_t b)
{
    ++m_count;
    // A hair of margin, so that rounding in the walk never leaves out a cell the segment touches.
    constexpr double kHair = 1e-6;
    ForEachCellAlong(m_places[a].x, m_places[a].y, m_places[b].x, m_places[b].y, kHair, [&](std::size_t cell) {
        std::uint32_t& last = m_lastBlock[cell];
        std::uint32_t at = last ? last : static_cast<std::uint32_t>(cell);
        if (m_blocks[at].count == Block::kRoom)
        {
            const auto chained = static_cast<std::uint32_t>(m_blocks.size());
            m_blocks.emplace_back();
            m_blocks[at].next = chained;
            last = at = chained;
        }
        Block& block = m_blocks[at];
        block.segments[block.count++] = {a, b};
        return true;
    });
}

} // namespace processing
