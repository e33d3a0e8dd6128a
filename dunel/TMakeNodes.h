#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "linenet/TProchazecObjektu.h"
#include "space/TQTree.h"

#include <cstdint>

class TSpaceLineBegEndCell;

/**
 * Builds the nodes of a line layer for the block export: the lines' ends are filed into an end-point tree, nodes
 * are made there and linked, the cells' end lists dropped and pseudo-nodes joined (JoinDifferentLines,
 * DeletePseudoNodes), and the lines of the network collected. The tree (NodesQTree) and the line result are the
 * tool's children until it is freed; the result is the Output. Each step goes through the tree's cells, so the
 * cost grows with the lines, not with their square.
 */
class TMakeNodes : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TMakeNodes)

    bool GetJoinDifferentLines() const { return m_joinDifferentLines; }
    void SetJoinDifferentLines(bool value) { m_joinDifferentLines = value; }
    bool GetDeletePseudoNodes() const { return m_deletePseudoNodes; }
    void SetDeletePseudoNodes(bool value) { m_deletePseudoNodes = value; }
    /// The first child that is an end-point tree; null before a run.
    TSpaceLineBegEndCell* GetNodesQtree() const;

    void DoIt() override;

private:
    bool m_joinDifferentLines = false;
    bool m_deletePseudoNodes = false;
};

/**
 * Hangs every area of an area tree that is marked as a hole into the smallest area enclosing it: an area, itself
 * no hole, whose rectangle holds the hole's, that is larger, shares no boundary piece with it and holds the
 * hole's first vertex. Candidates are the areas the tree gives near that vertex. A hole is looked at once: one
 * that already lies in an area is passed over, so a second run changes nothing.
 */
class TSubAreaMakerInQTree : public TProchazecPlochGauge
{
public:
    QUORDA_ELEMENT_CLASS(TSubAreaMakerInQTree)

    TRectEntityQTree* GetAreaQTree() const { return m_areaQTree.Get(); }
    void SetAreaQTree(TRectEntityQTree* tree) { m_areaQTree = tree; }
    std::int32_t Visited() const { return m_visited; }

    void DoIt() override;
    void Process(TElement* element) override;

private:
    kernel::Ref<TRectEntityQTree> m_areaQTree;
    std::int32_t m_visited = 0;
};
