#include "linenet/NodeIndex.h"

#include <bit>
#include <cmath>

namespace linenet {

namespace {

// A grid cell twice the tolerance wide: a point within the tolerance of another lies in the same cell or in the
// neighbouring one on the nearer side.
constexpr double kCellSide = 2 * NodeIndex::kTolerance;
// How close to a cell's middle a point counts as near both sides, so that rounding at the cell borders never
// hides a match.
constexpr double kMiddleSlack = 1e-6;

/// The grid position of a coordinate in cell units; values beyond the grid's range, and NaN, share position 0,
/// where the exact comparison still decides.
double GridPosition(double value)
{
    const double position = value / kCellSide;
    return position > -9e18 && position < 9e18 ? position : 0;
}

/// The cells of one axis to search: the point's own and the neighbours on the sides it is near.
int AxisCells(double position, std::int64_t cells[3])
{
    const double cell = std::floor(position);
    const double within = position - cell;
    int count = 0;
    if (within < 0.5 + kMiddleSlack)
        cells[count++] = static_cast<std::int64_t>(cell) - 1;
    cells[count++] = static_cast<std::int64_t>(cell);
    if (within > 0.5 - kMiddleSlack)
        cells[count++] = static_cast<std::int64_t>(cell) + 1;
    return count;
}

std::uint64_t Mix(std::int64_t column, std::int64_t row)
{
    std::uint64_t h = static_cast<std::uint64_t>(column) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(row) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    return h * 0xBF58476D1CE4E5B9ull;
}

} // namespace

std::size_t NodeIndex::SlotOf(std::int64_t column, std::int64_t row) const
{
    const std::size_t mask = m_cells.size() - 1;
    std::size_t slot = static_cast<std::size_t>(Mix(column, row) >> 7) & mask;
    while (m_cells[slot].head >= 0 && (m_cells[slot].column != column || m_cells[slot].row != row))
        slot = (slot + 1) & mask;
    return slot;
}

TNode* NodeIndex::Find(double x, double y) const
{
    if (m_entries.empty())
        return nullptr;
    std::int64_t columns[3], rows[3];
    const int columnCount = AxisCells(GridPosition(x), columns);
    const int rowCount = AxisCells(GridPosition(y), rows);
    std::int32_t best = -1;
    for (int c = 0; c < columnCount; ++c)
        for (int r = 0; r < rowCount; ++r)
        {
            const Cell& cell = m_cells[SlotOf(columns[c], rows[r])];
            for (std::int32_t i = cell.head; i >= 0; i = m_entries[i].next)
            {
                const Entry& entry = m_entries[i];
                if (std::fabs(entry.x - x) < kTolerance && std::fabs(entry.y - y) < kTolerance &&
                    (best < 0 || i < best))
                    best = i;
            }
        }
    return best >= 0 ? m_entries[best].node : nullptr;
}

void NodeIndex::Add(TNode* node, double x, double y)
{
    if (2 * (m_used + 1) > m_cells.size())
        Grow(m_cells.empty() ? 64 : 2 * m_cells.size());
    const auto column = static_cast<std::int64_t>(std::floor(GridPosition(x)));
    const auto row = static_cast<std::int64_t>(std::floor(GridPosition(y)));
    Cell& cell = m_cells[SlotOf(column, row)];
    if (cell.head < 0)
    {
        cell.column = column;
        cell.row = row;
        ++m_used;
    }
    const auto index = static_cast<std::int32_t>(m_entries.size());
    m_entries.push_back(Entry{x, y, node, cell.head});
    cell.head = index;
}

void NodeIndex::Reserve(std::size_t nodes)
{
    m_entries.reserve(nodes);
    const std::size_t wanted = std::bit_ceil(2 * nodes + 1);
    if (wanted > m_cells.size())
        Grow(wanted);
}

void NodeIndex::Grow(std::size_t capacity)
{
    std::vector<Cell> old = std::move(m_cells);
    m_cells.assign(capacity, Cell{});
    for (const Cell& cell : old)
        if (cell.head >= 0)
            m_cells[SlotOf(cell.column, cell.row)] = cell;
}

void NodeIndex::Clear()
{
    m_entries.clear();
    m_cells.clear();
    m_used = 0;
}

} // namespace linenet
