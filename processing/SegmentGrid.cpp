#include "processing/SegmentGrid.h"

#include <cmath>

namespace processing {

namespace {

/// Cells beyond this many per expected segment only cost memory: most would stay empty.
constexpr double kCellsPerSegment = 2.0;

} // namespace

SegmentGrid::SegmentGrid(double minX, double minY, double maxX, double maxY, std::size_t expected,
                         double typicalLength)
    : m_minX(minX), m_minY(minY)
{
    const double width = std::max(maxX - minX, 0.0);
    const double height = std::max(maxY - minY, 0.0);
    // A cell about twice the typical segment: a segment then lies in one to four cells, and a question along a
    // segment of that length walks few of them.
    double size = 2 * typicalLength;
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
    m_segments.reserve(expected);
    m_seen.reserve(expected);
}

int SegmentGrid::Column(double x) const
{
    const double at = std::floor((x - m_minX) / m_size);
    return !(at > 0) ? 0 : (at >= m_columns - 1 ? m_columns - 1 : static_cast<int>(at));
}

int SegmentGrid::Row(double y) const
{
    const double at = std::floor((y - m_minY) / m_size);
    return !(at > 0) ? 0 : (at >= m_rows - 1 ? m_rows - 1 : static_cast<int>(at));
}

void SegmentGrid::Add(const Segment& segment)
{
    const auto index = static_cast<std::uint32_t>(m_segments.size());
    m_segments.push_back(segment);
    m_seen.push_back(0);
    // A hair of margin, so that rounding in the walk never leaves out a cell the segment touches.
    constexpr double kHair = 1e-6;
    ForEachCellAlong(segment.x1, segment.y1, segment.x2, segment.y2, kHair, [&](std::size_t cell) {
        m_cells[cell].push_back(index);
        return true;
    });
}

} // namespace processing
