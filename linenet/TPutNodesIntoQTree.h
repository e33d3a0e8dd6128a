#pragma once

#include "kernel/Ref.h"
#include "linenet/NodeIndex.h"
#include "linenet/TProchazecObjektu.h"

#include <cstdint>

class TNode;
class TOwnerEntity;
class TPolyLineElement;

/**
 * Finds the node of one end of the Input line (`LineBegin` tells which): of the line's owners that are nodes with
 * a branch for that end, the last one becomes the Output; none leaves the Output null.
 */
class TNodeFinderForLine : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TNodeFinderForLine)
public:
    void DoIt() override;

    bool GetLineBegin() const { return m_lineBegin; }
    void SetLineBegin(bool value) { m_lineBegin = value; }

private:
    bool m_lineBegin = false;
};

/**
 * Gathers the line ends of one leaf of an end-point cell tree (the Input) into nodes kept in the leaf's entity
 * "NODES" (a TOwnerEntity, created on the first line): lines met in the leaf's "BEGINS" list at their first end,
 * those in "ENDS" at their last end, lines anywhere else at both. An end joins the node found by FindNode, else
 * a new node appended to "NODES" takes it.
 *
 * Nodes are found through a NodeIndex. Run alone the tool keeps its own; TPutNodesIntoQTree hands every leaf's
 * tool one index for the whole tree, so an end finds a node of another leaf within the tolerance (the node stays
 * in the "NODES" of the leaf that created it).
 */
class TPutLinesIntoNodes : public TProchazecLinii
{
public:
    QUORDA_ELEMENT_CLASS(TPutLinesIntoNodes)
public:
    void DoIt() override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;

    /// The first node (in creation order) within the tolerance of the point on both axes; null when none.
    TNode* FindNode(double x, double y) const;
    void PutIntoNodes(TPolyLineElement* line, bool lineBegin);

    /// Shares an index over several leaves (not owned; it must outlive the runs). Null returns to the tool's own.
    void SetSharedIndex(linenet::NodeIndex* index) { m_shared = index; }

private:
    linenet::NodeIndex& Index() { return m_shared ? *m_shared : m_ownIndex; }
    const linenet::NodeIndex& Index() const { return m_shared ? *m_shared : m_ownIndex; }
    /// The leaf's "NODES", created and added to the Input leaf when the tool has none yet.
    TOwnerEntity* Nodes();

    kernel::Ref<TOwnerEntity> m_nodes; ///< the "NODES" entity: a handler run by a pump may have freed it
    bool m_bothEnds = true;
    bool m_lineBegin = true;
    linenet::NodeIndex m_ownIndex;
    linenet::NodeIndex* m_shared = nullptr;
};

/** Walks the leaves of an end-point cell tree (the Input) and counts them in `LeavesCount`. */
class TProchazecListuQTree : public TProchazecObjektu
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecListuQTree)
public:
    void DoIt() override;
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    std::int32_t GetLeavesCount() const { return m_leavesCount; }

protected:
    /// LeavesCount + 1 and the progress position.
    void CountLeaf();

    std::int32_t m_leavesCount = 0;
};

/** The leaf walk with a progress display above 100 leaves (counted first by a TProchazecListuQTree). */
class TProchazecListuQTreeGauge : public TProchazecListuQTree
{
public:
    QUORDA_ELEMENT_CLASS(TProchazecListuQTreeGauge)
public:
    void DoIt() override;
};

/**
 * Gathers the line ends of every leaf into its "NODES" (TPutLinesIntoNodes per leaf, one index for the tree). A line
 * end that cannot be filed (a line without vertices) is said once a run with the line's number, the walk goes on and
 * the run answers Error 1: the nodes miss that end, and the network must not be taken for whole.
 */
class TPutNodesIntoQTree : public TProchazecListuQTreeGauge
{
public:
    QUORDA_ELEMENT_CLASS(TPutNodesIntoQTree)
public:
    void DoIt() override;
    void Process(TElement* element) override;

private:
    linenet::NodeIndex m_index;
};

/** Frees every leaf's "BEGINS" and "ENDS" lists: from then on the lines are reached through the nodes only. */
class TDeleteDirectRelationsToLinesInQTree : public TProchazecListuQTreeGauge
{
public:
    QUORDA_ELEMENT_CLASS(TDeleteDirectRelationsToLinesInQTree)
public:
    void Process(TElement* element) override;
};

namespace linenet {

/// Whether the element is an end-point cell that is a leaf.
bool IsEndPointLeaf(const TElement* element);

} // namespace linenet
