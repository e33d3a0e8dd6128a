#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class TNode;

namespace linenet {

/**
 * Finds the node of a line end by hashing node points into a grid, instead of scanning a leaf's nodes: a node
 * matches a point when both coordinate differences are strictly below the tolerance, and among several matches the
 * node registered first wins (the order in which nodes are created). One index may serve every leaf of an end-point
 * cell tree, so ends close to each other on two sides of a leaf border meet at one node.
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
    struct CellKey
    {
        std::int64_t column;
        std::int64_t row;
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash
    {
        std::size_t operator()(const CellKey& key) const;
    };

    static CellKey CellOf(double x, double y);

    std::vector<Entry> m_entries;
    /// The first entry of each occupied cell.
    std::unordered_map<CellKey, std::int32_t, CellHash> m_cells;
};

} // namespace linenet
