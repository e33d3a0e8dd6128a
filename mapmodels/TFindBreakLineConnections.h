#pragma once

#include "device/TPageProjection.h"
#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "linenet/TPutNodesIntoQTree.h"

#include <cstdint>

/**
 * Builds the nodes of a set of lines and hands out those with a given number of line ends: 1 the free ends, 2
 * the pseudo-nodes, any other count those nodes, and with `AllNodes` every node. With `ByProjection` and a
 * `Projection` only lines over the projection's model view are looked at and only nodes strictly inside it are
 * kept.
 *
 * Input is a rectangle entity of lines (anything else leaves everything as it was); the Output (a new entity,
 * held by the tool, when none is set) receives the nodes, which keep their branches and line links while the
 * lines are unchanged. The node structure is built afresh for every run and freed at its end.
 *
 * A step that fails (the lines cannot be read, a line end cannot be filed into a node, a node cannot be linked)
 * has said why; the later steps do not run and `Error` is that step's (a search that fails half way keeps the
 * nodes it handed out before).
 */
class TFindBreakLineConnections : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindBreakLineConnections)
public:
    bool GetByProjection() const { return m_byProjection; }
    void SetByProjection(bool value) { m_byProjection = value; }
    TProjection* GetProjection() const { return m_projection.Get(); }
    void SetProjection(TProjection* projection) { m_projection = projection; }
    std::int32_t GetConnectionsNumber() const { return m_connectionsNumber; }
    void SetConnectionsNumber(std::int32_t value) { m_connectionsNumber = value; }
    bool GetAllNodes() const { return m_allNodes; }
    void SetAllNodes(bool value) { m_allNodes = value; }

    void DoIt() override;

private:
    bool m_byProjection = false;
    kernel::Ref<TProjection> m_projection;
    std::int32_t m_connectionsNumber = 0;
    bool m_allNodes = false;
};

/**
 * Walks the leaves of an end-point cell tree and adds to its Output every node of a leaf's "NODES" with
 * `BranchCount` line ends (every node when it is 0). A leaf that fails is said in a box (once a run), the walk goes
 * on with the other leaves, and `Error` is kSingleNodesIncomplete: the list lacks that leaf's nodes.
 */
class TFindSingleNodesInQTree : public TProchazecListuQTreeGauge
{
public:
    QUORDA_ELEMENT_CLASS(TFindSingleNodesInQTree)
public:
    static constexpr std::int32_t kSingleNodesIncomplete = 1;

    std::int32_t GetBranchCount() const { return m_branchCount; }
    void SetBranchCount(std::int32_t value) { m_branchCount = value; }

    void DoIt() override;
    void Process(TElement* element) override;

private:
    std::int32_t m_branchCount = 0;
};
