#include "linenet/NodeIndex.h"

#include <cmath>

namespace linenet {

namespace {

// A grid cell twice the tolerance wide: a point within the tolerance of another lies in the same cell or in one
// of the eight around it, whatever rounding does at the cell borders.
constexpr double kCellSide = 2 * NodeIndex::kTolerance;

} // namespace

std::size_t NodeIndex::CellHash::operator()(const CellKey& key) const
{
    const auto a = static_cast<std::uint64_t>(key.column);
    const auto b = static_cast<std::uint64_t>(key.row);
    return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2)));
}

namespace {

/// The grid column (row) of a coordinate; values beyond the grid's range, and NaN, share column 0, where the exact
/// comparison still decides.
std::int64_t GridIndex(double value)
{
    const double cell = std::floor(value / kCellSide);
    return cell > -9e18 && cell < 9e18 ? static_cast<std::int64_t>(cell) : 0;
}

} // namespace

NodeIndex::CellKey NodeIndex::CellOf(double x, double y)
{
    return {GridIndex(x), GridIndex(y)};
}

TNode* NodeIndex::Find(double x, double y) const
{
    if (m_entries.empty())
        return nullptr;
    const CellKey centre = CellOf(x, y);
    std::int32_t best = -1;
    for (std::int64_t dc = -1; dc <= 1; ++dc)
        for (std::int64_t dr = -1; dr <= 1; ++dr)
        {
            const auto found = m_cells.find(CellKey{centre.column + dc, centre.row + dr});
            if (found == m_cells.end())
                continue;
            for (std::int32_t i = found->second; i >= 0; i = m_entries[i].next)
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
    const auto index = static_cast<std::int32_t>(m_entries.size());
    auto [slot, inserted] = m_cells.try_emplace(CellOf(x, y), index);
    m_entries.push_back(Entry{x, y, node, inserted ? -1 : slot->second});
    if (!inserted)
        slot->second = index;
}

void NodeIndex::Clear()
{
    m_entries.clear();
    m_cells.clear();
}

} // namespace linenet
