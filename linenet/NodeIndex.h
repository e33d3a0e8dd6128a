#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TNode;

namespace linenet {

/**
 * Finds the node of a line end by hashing node points into a grid, instead of scanning a leaf's nodes: a node
 * matches a point when both coordinate differences are strictly below the tolerance, and among several matches the
 * node registered first wins (the order in which nodes are created). One index may serve every leaf of an end-point
 * cell tree, so ends close to each other on two sides of a leaf border meet at one node.
 *
 * The grid cells are twice the tolerance wide, so a match lies in the point's cell or a neighbour on the side of
 * the cell the point is nearer to: a search probes two cells per axis (three when the point sits at a cell's
 * middle). Cells live in one open-addressing table, nodes in one array chained per cell: a network of hundreds
 * of thousands of nodes costs two allocations that grow by doubling, not one per node.
 *
 * The index holds node references only; the nodes must outlive it or leave it by Clear.
 */
class NodeIndex
{
public:
    /// Line ends closer than this on both axes coincide.
    static constexpr double kTolerance = 1e-4;

    /// The first registered node whose point is within the tolerance on both axes; null when none.
    TNode* Find(double x, double y) const;
    /// Registers a node at its point.
    void Add(TNode* node, double x, double y);
    /// Makes room for this many nodes without growing.
    void Reserve(std::size_t nodes);
    void Clear();
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry
    {
        double x;
        double y;
        TNode* node;
        std::int32_t next; ///< the next entry of the same grid cell, −1 at the end
    };
    struct Cell
    {
        std::int64_t column = 0;
        std::int64_t row = 0;
        std::int32_t head = -1; ///< −1: an empty slot
    };

    /// The slot of the cell, or the empty slot where it would go.
    std::size_t SlotOf(std::int64_t column, std::int64_t row) const;
    void Grow(std::size_t capacity);

    std::vector<Entry> m_entries;
    std::vector<Cell> m_cells; ///< power-of-two size, at most half full
    std::size_t m_used = 0;
};

} // namespace linenet
