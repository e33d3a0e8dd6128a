#pragma once

#include "kernel/TTool.h"
#include "linenet/TPutNodesIntoQTree.h"

#include <cstdint>

class TNode;

/**
 * Links the branches of one node (the Input) to the nodes at the other ends of their lines, or, with
 * `DeletePseudoNode`, joins the two lines of a pseudo-node (a node with exactly two branches) into one and frees
 * the node.
 *
 * A join is all or nothing: OKJoinLinesInPseudoNode checks every condition before it changes anything (two
 * different lines, the removed line's far end has its node and branch, `MaxCoordsCount` (0 = no limit) and, unless
 * `JoinDifferentLines`, equal "Druh"), and a join refused leaves both lines and the node as they were.
 */
class TNodeConector : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TNodeConector)
public:
    /// Connect on the Input when it is a node.
    void DoIt() override;
    /// Joins the pseudo-node's lines and frees it when asked and allowed, else links its branches. A failure shows
    /// "TNodeConector.Process: Chyba".
    /// A failure is said in a box only while Error is 0, and sets Error 1: the node is not linked whole.
    void Connect(TNode* node);
    /// Joins the second line of the pseudo-node into its first: the surviving line keeps its own end flag at the
    /// node at the removed line's far end, where a new branch for it links back to the node at its other end.
    /// True when the lines were joined (the node is then left without them and may be freed).
    bool OKJoinLinesInPseudoNode(TNode* node);

    bool GetJoinDifferentLines() const { return m_joinDifferentLines; }
    void SetJoinDifferentLines(bool value) { m_joinDifferentLines = value; }
    bool GetDeletePseudoNode() const { return m_deletePseudoNode; }
    void SetDeletePseudoNode(bool value) { m_deletePseudoNode = value; }
    std::int32_t GetMaxCoordsCount() const { return m_maxCoordsCount; }
    void SetMaxCoordsCount(std::int32_t value) { m_maxCoordsCount = value; }

private:
    /// Sets the Node of every branch that has none, and of the branch at the other end of its line.
    void LinkBranches(TNode& node);

    bool m_joinDifferentLines = false;
    bool m_deletePseudoNode = false;
    std::int32_t m_maxCoordsCount = 0;
};

/** Runs one TNodeConector over every node of every leaf's "NODES", with this tool's settings. */
class TNodesConector : public TProchazecListuQTreeGauge
{
public:
    QUORDA_ELEMENT_CLASS(TNodesConector)
public:
    /// A node that cannot be linked is said once in a box; the others are still linked and the run answers Error 1.
    void DoIt() override;
    void Process(TElement* element) override;

    bool GetJoinDifferentLines() const { return m_joinDifferentLines; }
    void SetJoinDifferentLines(bool value) { m_joinDifferentLines = value; }
    bool GetDeletePseudoNodes() const { return m_deletePseudoNodes; }
    void SetDeletePseudoNodes(bool value) { m_deletePseudoNodes = value; }
    std::int32_t GetMaxCoordsCount() const { return m_maxCoordsCount; }
    void SetMaxCoordsCount(std::int32_t value) { m_maxCoordsCount = value; }

private:
    bool m_joinDifferentLines = false;
    bool m_deletePseudoNodes = false;
    std::int32_t m_maxCoordsCount = 0;
};
