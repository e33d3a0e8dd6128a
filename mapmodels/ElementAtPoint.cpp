#include "mapmodels/ElementAtPoint.h"

#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "mapmodels/PointSearchTree.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapmodels {

namespace {

/// An object over more cells than this is tested for every point instead of being filed in each of them.
constexpr double kWideAbove = 16;
/// The grid has about as many cells as objects, and never more than this many per object.
constexpr double kMostCellsPerObject = 4;
constexpr int kFetchAhead = 8;

} // namespace

ElementAtPoint::ElementAtPoint(TEntity& layer, std::string treeName)
    : m_layer(layer), m_layerAlive(&layer), m_layerVersion(layer.ChildListVersion()), m_treeName(std::move(treeName))
{
    BuildGrid();
}

ElementAtPoint::~ElementAtPoint()
{
    if (m_finder)
        kernel::Free(m_finder);
    if (m_tree)
        kernel::Free(m_tree);
}

void ElementAtPoint::BuildGrid()
{
    m_objects.reserve(static_cast<std::size_t>(std::max(0, m_layer.ElementsCount())));
    for (int i = 0; i < m_layer.ElementsCount(); ++i)
    {
        // A layer's objects lie scattered in memory: one a few places ahead is fetched while this one is read.
        if (const TElement* ahead = m_layer.ListedChild(i + kFetchAhead))
            __builtin_prefetch(ahead);
        // The tree files the same objects: valid rectangle entities, under their extent as it is now.
        TElement* child = m_layer.Get(i);
        if (!child || !child->Is<TRectEntity>())
            continue;
        auto* object = static_cast<TRectEntity*>(child);
        const TRectangle* rect = object->GetIsValid() ? object->GetRect() : nullptr;
        if (!rect)
            continue;
        // A valid extent is ordered and lies within ±1E30 (NaN never is valid).
        m_objects.push_back({rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY(), object});
    }
    if (m_objects.size() > std::numeric_limits<std::uint32_t>::max())
    {
        m_objects.clear();
        return;
    }
    m_gridUsable = true;
    if (m_objects.empty())
    {
        // Every point falls outside an empty extent.
        m_minX = m_minY = 1;
        m_maxX = m_maxY = 0;
        return;
    }
    m_minX = m_maxX = m_objects.front().x1;
    m_minY = m_maxY = m_objects.front().y1;
    for (const Entry& e : m_objects)
    {
        m_minX = std::min(m_minX, e.x1);
        m_minY = std::min(m_minY, e.y1);
        m_maxX = std::max(m_maxX, e.x2);
        m_maxY = std::max(m_maxY, e.y2);
    }
    const double width = m_maxX - m_minX, height = m_maxY - m_minY;
    // Left to the tree, which has always answered for them: extents the cells could not be sized for.
    if (!std::isfinite(width) || !std::isfinite(height))
    {
        m_gridUsable = false;
        m_objects.clear();
        return;
    }
    const double count = static_cast<double>(m_objects.size());
    // About one object per cell: the cell's area is the extent's area shared out; a flat extent (a row of objects,
    // or all of them on one spot) is cut along its length only.
    m_side = std::sqrt(width * height / count);
    if (!(m_side > 0) || !std::isfinite(m_side))
        m_side = std::max(width, height) / count;
    if (!(m_side > 0) || !std::isfinite(m_side))
        m_side = 1;
    const double mostCells = kMostCellsPerObject * count + 16;
    while (std::max(1.0, std::ceil(width / m_side)) * std::max(1.0, std::ceil(height / m_side)) > mostCells)
        m_side *= 1.5;
    m_columns = static_cast<int>(std::max(1.0, std::ceil(width / m_side)));
    m_rows = static_cast<int>(std::max(1.0, std::ceil(height / m_side)));

    // Filed cell by cell in two passes: the cells' counts first, then the objects in layer order.
    const std::size_t cells = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
    m_firstInCell.assign(cells + 1, 0);
    auto forEachCell = [&](const Entry& e, auto&& visit) {
        const int c1 = Column(e.x1), c2 = Column(e.x2), r1 = Row(e.y1), r2 = Row(e.y2);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(c));
    };
    auto isWide = [&](const Entry& e) {
        return (static_cast<double>(Column(e.x2) - Column(e.x1)) + 1) *
                   (static_cast<double>(Row(e.y2) - Row(e.y1)) + 1) >
               kWideAbove;
    };
    std::vector<bool> wide(m_objects.size());
    for (std::size_t k = 0; k < m_objects.size(); ++k)
    {
        wide[k] = isWide(m_objects[k]);
        if (wide[k])
            m_wide.push_back(static_cast<std::uint32_t>(k));
        else
            forEachCell(m_objects[k], [&](std::size_t cell) { ++m_firstInCell[cell + 1]; });
    }
    for (std::size_t cell = 0; cell < cells; ++cell)
        m_firstInCell[cell + 1] += m_firstInCell[cell];
    m_cellObjects.resize(m_firstInCell[cells]);
    std::vector<std::uint32_t> next(m_firstInCell.begin(), m_firstInCell.end() - 1);
    for (std::size_t k = 0; k < m_objects.size(); ++k)
        if (!wide[k])
            forEachCell(m_objects[k],
                        [&](std::size_t cell) { m_cellObjects[next[cell]++] = static_cast<std::uint32_t>(k); });
}

int ElementAtPoint::Column(double x) const
{
    // Monotone in x: an extent holding a point covers the point's cell.
    const double at = (x - m_minX) / m_side;
    return at <= 0 ? 0 : static_cast<int>(std::min(at, static_cast<double>(m_columns - 1)));
}

int ElementAtPoint::Row(double y) const
{
    const double at = (y - m_minY) / m_side;
    return at <= 0 ? 0 : static_cast<int>(std::min(at, static_cast<double>(m_rows - 1)));
}

ElementAtPoint::Hits ElementAtPoint::FromGrid(double x, double y, TElement*& found) const
{
    found = nullptr;
    // Outside every extent (a NaN coordinate included): no object takes the point.
    if (!(x >= m_minX && x <= m_maxX && y >= m_minY && y <= m_maxY))
        return Hits::None;
    const std::size_t cell =
        static_cast<std::size_t>(Row(y)) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(Column(x));
    // False at the second object that takes the point.
    auto test = [&](const Entry& e) {
        if (!(e.x1 <= x && x <= e.x2 && e.y1 <= y && y <= e.y2) || !e.object->IsHitByXY(x, y, 0))
            return true;
        if (found)
            return false;
        found = e.object;
        return true;
    };
    for (std::uint32_t k = m_firstInCell[cell]; k < m_firstInCell[cell + 1]; ++k)
        if (!test(m_objects[m_cellObjects[k]]))
            return Hits::Several;
    for (const std::uint32_t k : m_wide)
        if (!test(m_objects[k]))
            return Hits::Several;
    return found ? Hits::One : Hits::None;
}

TElement* ElementAtPoint::FromTree(double x, double y)
{
    if (!m_tree)
    {
        if (!m_layerAlive)
            return nullptr;
        m_tree = NewPointSearchTree(m_layer, 0, m_treeName);
        m_finder = kernel::NewElement<TFindRectEntityInQTreeByXY>();
        m_finder->SetNoProgress(true);
        m_finder->SetInput(m_tree);
        m_finder->SetTolerance(0);
    }
    m_finder->SetX(x);
    m_finder->SetY(y);
    m_finder->DoIt();
    return m_finder->GetOutput();
}

TElement* ElementAtPoint::At(double x, double y)
{
    if (!m_tree && m_gridUsable && m_layerAlive && m_layer.ChildListVersion() == m_layerVersion)
    {
        TElement* found = nullptr;
        if (FromGrid(x, y, found) != Hits::Several)
            return found;
    }
    return FromTree(x, y);
}

} // namespace mapmodels
