#include "processing/SegmentGrid.h"

#include <cmath>

namespace processing {

namespace {

/// Cells beyond this many per expected segment only cost memory: most would stay empty.
constexpr double kCellsPerSegment = 2.0;

/// The room a cell gets with its first segment.
constexpr std::size_t kFirstRoom = 8;

} // namespace

SegmentGrid::SegmentGrid(std::span<const double> xs, std::span<const double> ys, double minX, double minY,
                         double maxX, double maxY, std::size_t expected, double typicalLength)
    : m_xs(xs), m_ys(ys), m_minX(minX), m_minY(minY)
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
    m_columns = std::max(1, static_cast<int>(std::min(width / size, cellsAtMost)) + 1);
    m_rows = std::max(1, static_cast<int>(std::min(height / size, cellsAtMost)) + 1);
    m_cells.resize(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
}

void SegmentGrid::Add(std::uint32_t a, std::uint32_t b)
{
    ++m_count;
    // A hair of margin, so that rounding in the walk never leaves out a cell the segment touches.
    constexpr double kHair = 1e-6;
    ForEachCellAlong(m_xs[a], m_ys[a], m_xs[b], m_ys[b], kHair, [&](std::size_t cell) {
        std::vector<Segment>& filed = m_cells[cell];
        // A cell mostly ends with a few segments: room for them at once saves growing step by step.
        if (filed.capacity() == 0)
            filed.reserve(kFirstRoom);
        filed.push_back({a, b});
        return true;
    });
}

} // namespace processing
