/*
 * Answers which frame unit a point hits, giving what a depth-first walk of the forest model would,
 * from a grid built once. Build records the units above the frames as levels linked by parent
 * index, and the frames as candidates numbered in walk order, then files those numbers by extent.
 * Find reads one cell, merges it with the list of large units and tests each candidate, then its
 * ancestors, until one passes. Extents and structure are those met by Build, so a changed model
 * needs a new index.
 */
#include "mapmodels/ForestFrameIndex.h"

#include "graphics/TRectangle.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_ForestUnit.h"

#include <algorithm>
#include <cmath>

namespace mapmodels {

namespace {

/// A unit over more cells than this is kept in one list that every point looks at, not filed in each cell.
constexpr long kLargeSpan = 64;
// Limits each axis when the area is long and thin: 100 units over 1,000,000 by 1 would otherwise
// ask for 10,000 columns.
constexpr int kMostCellsAcross = 4096;

// Null on either side answers false, so without a reference class no unit counts as a reference.
bool IsOfClass(const kernel::ElementClass* cls, const kernel::ElementClass* of)
{
    return cls && of && cls->InheritsFrom(*of);
}

bool Hits(Tgis_ForestUnit& unit, double x, double y)
{
    return unit.PointIsInside(x, y) && unit.IsHitByXY(x, y, 0);
}

/// The cell of a coordinate along one axis, clamped to the grid: a coordinate off the grid meets the edge cells,
/// whose units then fail their own tests.
int CellOf(double value, double origin, double size, int count)
{
    const double cell = std::floor((value - origin) / size);
    // The negated test also catches NaN, and both bounds are checked before the cast because
    // converting an out-of-range double to int is undefined. With origin 100, size 10 and 5 cells,
    // 137 gives cell 3 and 170 is clamped from 7 to 4.
    if (!(cell >= 0))
        return 0;
    return cell >= count - 1 ? count - 1 : static_cast<int>(cell);
}

} // namespace

// Null means the model's shape does not let the index stand for the walk; a model without frames
// still gets an index, which finds nothing.
std::unique_ptr<ForestFrameIndex> ForestFrameIndex::Build(Tgis_ForestModel& model,
                                                          const kernel::ElementClass& frameClass,
                                                          const kernel::ElementClass* referenceClass)
{
    std::unique_ptr<ForestFrameIndex> index(new ForestFrameIndex);
    index->m_model = &model;
    index->m_frameClass = &frameClass;
    index->m_referenceClass = referenceClass;
    std::vector<Level>& levels = index->m_levels;
    int referenceDepth = -1;

    // The walk's own order: a unit with items is gone into, the children of a level of frames are its answers.
    const auto visit = [&](auto& self, int level, int depth) -> bool {
        Tgis_ForestUnit* unit = levels[level].unit;
        auto* holder = unit->Is<Tgis_ItemsForestUnit>() ? static_cast<Tgis_ItemsForestUnit*>(unit) : nullptr;
        TEntity* items = holder ? holder->GetItems() : nullptr;
        if (!items || items->ElementsCount() == 0)
            return true;
        if (IsOfClass(&unit->ClassType(), referenceClass))
        {
            if (referenceDepth >= 0 && referenceDepth != depth)
                return false;
            referenceDepth = depth;
            // Replaces the reference inherited from the parent; levels pushed below copy this
            // value.
            levels[level].reference = level;
        }
        // The holder's item class decides for the whole level, so its children are either
        // candidates, which are not descended into, or further levels.
        const kernel::ElementClass* childClass = holder->ItemClass();
        const bool framesBelow = childClass && childClass->InheritsFrom(frameClass);
        const bool referencesBelow = IsOfClass(childClass, referenceClass);
        for (int i = 0; i < items->ElementsCount(); ++i)
        {
            auto* child = dynamic_cast<Tgis_ForestUnit*>(items->Get(i));
            if (!child)
                continue;
            if (framesBelow)
            {
                index->m_candidates.push_back({child, level});
                continue;
            }
            // The walk gives up the whole level at a unit without items: the answer would hang on its siblings.
            if (!child->Is<Tgis_ItemsForestUnit>())
                return false;
            // Reference units are marked untested, so Reachable passes them without asking
            // PointIsInside. The recursion gets an index because push_back may move the vector's
            // elements.
            levels.push_back({child, level, !referencesBelow, levels[level].reference});
            if (!self(self, static_cast<int>(levels.size()) - 1, depth + 1))
                return false;
        }
        return true;
    };
    for (int i = 0; i < model.ElementsCount(); ++i)
    {
        auto* top = dynamic_cast<Tgis_ForestUnit*>(model.Get(i));
        if (!top)
            continue;
        // Parent -1 ends the climb in Reachable. A top unit is only ever a level, not a candidate.
        levels.push_back({top, -1, !IsOfClass(&top->ClassType(), referenceClass), -1});
        if (!visit(visit, static_cast<int>(levels.size()) - 1, 0))
            return nullptr;
    }
    // Reference units at one depth only: the last the walk passed before an answer is then the answer's own.
    if (referenceDepth >= 0)
        for (const Candidate& candidate : index->m_candidates)
            if (levels[candidate.parent].reference < 0)
                return nullptr;

    // The grid: about one unit a cell, over the extents of the units a point can hit.
    struct Extent
    {
        double minX, minY, maxX, maxY;
    };
    // Both vectors share the candidates' numbering, so skipping a unit does not shift the walk
    // order.
    std::vector<Extent> extents(index->m_candidates.size());
    std::vector<bool> placed(index->m_candidates.size(), false);
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::size_t count = 0;
    for (std::size_t i = 0; i < index->m_candidates.size(); ++i)
    {
        const TRectangle* rect = index->m_candidates[i].unit->GetRect();
        const Extent extent{rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY()};
        // An empty or broken extent holds no point: such a unit is never an answer.
        if (!(extent.minX <= extent.maxX && extent.minY <= extent.maxY) || !std::isfinite(extent.minX) ||
            !std::isfinite(extent.maxX) || !std::isfinite(extent.minY) || !std::isfinite(extent.maxY))
            continue;
        extents[i] = extent;
        placed[i] = true;
        ++count;
        minX = std::min(minX, extent.minX);
        minY = std::min(minY, extent.minY);
        maxX = std::max(maxX, extent.maxX);
        maxY = std::max(maxY, extent.maxY);
    }
    if (count == 0)
        return index;
    const double width = maxX - minX, height = maxY - minY;
    const double cells = static_cast<double>(count);
    int columns = 1, rows = 1;
    if (width > 0 && height > 0)
    {
        // Aims at square cells: 200 units over 400 by 200 give sqrt(200 * 2) = 20 columns and 10
        // rows, each cell 20 by 20.
        columns = static_cast<int>(std::clamp(std::round(std::sqrt(cells * width / height)), 1.0,
                                              static_cast<double>(kMostCellsAcross)));
        rows = static_cast<int>(
            std::clamp(std::round(cells / columns), 1.0, static_cast<double>(kMostCellsAcross)));
    }
    else if (width > 0)
        columns = static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(kMostCellsAcross)));
    else if (height > 0)
        rows = static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(kMostCellsAcross)));
    index->m_minX = minX;
    index->m_minY = minY;
    index->m_columns = columns;
    index->m_rows = rows;
    // An axis of zero length gets cell size 1, which keeps CellOf from dividing by zero.
    index->m_cellWidth = width > 0 ? width / columns : 1;
    index->m_cellHeight = height > 0 ? height / rows : 1;

    // Filing uses the same Column and Row as Find, so a point within an extent falls into one of
    // the cells visited here. Origin, counts and cell sizes must be set before this runs.
    const auto forEachCell = [&](const Extent& extent, auto&& take) {
        const int c0 = index->Column(extent.minX), c1 = index->Column(extent.maxX);
        const int r0 = index->Row(extent.minY), r1 = index->Row(extent.maxY);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                take(static_cast<std::size_t>(r) * columns + c);
    };
    // A span of 8 by 8 cells is still filed; 9 by 8 makes 72 and goes to the large list.
    const auto large = [&](const Extent& extent) {
        const long across = index->Column(extent.maxX) - index->Column(extent.minX) + 1;
        const long down = index->Row(extent.maxY) - index->Row(extent.minY) + 1;
        return across * down > kLargeSpan;
    };
    // Counts go one slot late, so the running sum turns them into offsets: cells with 2, 0 and 3
    // units give 0, 2, 2, 5, and cell c owns the items from start[c] up to start[c + 1].
    std::vector<std::uint32_t>& start = index->m_cellStart;
    start.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
    for (std::size_t i = 0; i < extents.size(); ++i)
        if (placed[i] && !large(extents[i]))
            forEachCell(extents[i], [&](std::size_t cell) { ++start[cell + 1]; });
    for (std::size_t cell = 1; cell < start.size(); ++cell)
        start[cell] += start[cell - 1];
    index->m_cellItems.resize(start.back());
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    // Numbers are filed in ascending order, so each cell and m_large come out sorted, as the merge
    // in Find requires. The large test must match that of the counting pass, or the offsets would
    // not fit.
    for (std::size_t i = 0; i < extents.size(); ++i)
    {
        if (!placed[i])
            continue;
        if (large(extents[i]))
            index->m_large.push_back(static_cast<std::uint32_t>(i));
        else
            forEachCell(extents[i],
                        [&](std::size_t cell) { index->m_cellItems[next[cell]++] = static_cast<std::uint32_t>(i); });
    }
    return index;
}

int ForestFrameIndex::Column(double x) const
{
    return CellOf(x, m_minX, m_cellWidth, m_columns);
}

int ForestFrameIndex::Row(double y) const
{
    return CellOf(y, m_minY, m_cellHeight, m_rows);
}

// The grid knows only the candidate's own extent, so the ancestors the walk would have tested are
// tested here, from the parent up.
bool ForestFrameIndex::Reachable(const Candidate& candidate, double x, double y) const
{
    for (int level = candidate.parent; level >= 0; level = m_levels[level].parent)
        if (m_levels[level].tested && !m_levels[level].unit->PointIsInside(x, y))
            return false;
    return true;
}

ForestFrameIndex::Answer ForestFrameIndex::Find(double x, double y) const
{
    // NaN is turned away here because CellOf would put it in cell 0.
    if (m_columns == 0 || std::isnan(x) || std::isnan(y))
        return {};
    const std::size_t cell = static_cast<std::size_t>(Row(y)) * m_columns + Column(x);
    const std::uint32_t* own = m_cellItems.data() + m_cellStart[cell];
    const std::uint32_t* ownEnd = m_cellItems.data() + m_cellStart[cell + 1];
    auto large = m_large.begin();
    // The cell's units and the large ones, merged in walk order: the first that passes is the walk's answer.
    while (own != ownEnd || large != m_large.end())
    {
        // Takes the smaller number next: a cell with 3 and 9 and a large unit 5 are tried as 3, 5,
        // 9. A unit is in the cells or in the large list, not both, so there are no ties.
        const bool fromCell = large == m_large.end() || (own != ownEnd && *own < *large);
        const std::uint32_t number = fromCell ? *own++ : *large++;
        const Candidate& candidate = m_candidates[number];
        if (!Hits(*candidate.unit, x, y) || !Reachable(candidate, x, y))
            continue;
        const int reference = m_levels[candidate.parent].reference;
        return {candidate.unit, reference >= 0 ? m_levels[reference].unit : nullptr};
    }
    return {};
}

} // namespace mapmodels
