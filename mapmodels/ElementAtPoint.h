#pragma once

#include "kernel/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TElement;
class TRectEntity;
class TRectEntityQTree;
class TFindRectEntityInQTreeByXY;

namespace mapmodels {

/**
 * The map object of a layer under a point, for many points: the answer a point search tree of the layer
 * (NewPointSearchTree) gives through TFindRectEntityInQTreeByXY with tolerance 0, the first object in the tree's
 * order whose extent holds the point and which IsHitByXY accepts.
 *
 * Where only one object of the layer takes the point, the tree's order does not matter: such points are answered
 * from a grid of the objects' extents, read once, and nothing is filed anywhere. A point two or more objects take
 * (on a shared border, say) goes to the tree, which is built at the first such point and answers every later
 * point too. Once the layer's child list changes (a handler freed an object, say) the grid is no longer read and
 * every point goes to the tree, built over the layer as it is then.
 */
class ElementAtPoint
{
public:
    /// Reads the extents of the layer's valid map objects; `treeName` names the tree if one is built.
    ElementAtPoint(TEntity& layer, std::string treeName);
    ~ElementAtPoint();
    ElementAtPoint(const ElementAtPoint&) = delete;
    ElementAtPoint& operator=(const ElementAtPoint&) = delete;

    /// The object under the point; null for none (or once the layer is gone and no tree was built).
    TElement* At(double x, double y);
    /// Whether a tree has been built (a point taken by two objects or a changed layer); for tests.
    bool UsesTree() const { return m_tree != nullptr; }

private:
    struct Entry
    {
        double x1, y1, x2, y2;
        TRectEntity* object;
    };
    enum class Hits
    {
        None,
        One,
        Several,
    };

    void BuildGrid();
    /// The grid's answer: how many objects take the point (counting stops at two), the one in `found`.
    Hits FromGrid(double x, double y, TElement*& found) const;
    TElement* FromTree(double x, double y);
    int Column(double x) const;
    int Row(double y) const;

    TEntity& m_layer;
    kernel::Alive m_layerAlive;
    std::uint64_t m_layerVersion = 0;
    std::string m_treeName;
    /// False when the grid cannot answer: an extent that is not finite, or nothing filed.
    bool m_gridUsable = false;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    double m_side = 1;
    int m_columns = 1, m_rows = 1;
    /// The objects read, in layer order.
    std::vector<Entry> m_objects;
    /// Cell c holds the objects m_cellObjects[m_firstInCell[c] .. m_firstInCell[c + 1]) (positions in m_objects).
    std::vector<std::uint32_t> m_firstInCell;
    std::vector<std::uint32_t> m_cellObjects;
    /// Objects over so many cells that filing them in each would cost more than testing them for every point.
    std::vector<std::uint32_t> m_wide;
    TRectEntityQTree* m_tree = nullptr;
    TFindRectEntityInQTreeByXY* m_finder = nullptr;
};

} // namespace mapmodels
