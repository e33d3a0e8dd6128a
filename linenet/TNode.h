#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class TAreaElement;
class TNode;
class TPolyLineElement;
class T2DCoordinate;

/**
 * One line end at a node: the line, which of its ends lies at the node, and what the network tools fill in later:
 * the node at the line's other end (`Node`), the area on the branch's right looking from the node along the line
 * (`RightArea`) and the mark of a face that could not be closed (`NotRegularArea`).
 *
 * None of the references is owned. The line is kept alive by the node, which holds it as a child; the node drops
 * the branches of a line that leaves it. `RightArea` is held as a checked handle, so an area freed elsewhere reads
 * back as none.
 */
class TNodeBranch : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TNodeBranch)
public:
    /// The limit of one face walk: a walk that has not come back to its branch by then is open.
    static constexpr std::int32_t kMaxFaceSteps = 10000;

    void SetNode(TNode* node) { m_node = node; }
    TNode* GetNode() const { return m_node; }

    bool GetLineBegin() const { return m_lineBegin; }
    /// A new end or line tells the nodes holding the branch, which find their branches by both.
    void SetLineBegin(bool value);
    bool GetNotRegularArea() const { return m_notRegularArea; }
    void SetNotRegularArea(bool value) { m_notRegularArea = value; }
    TPolyLineElement* GetLine() const { return m_line; }
    void SetLine(TPolyLineElement* line);
    TAreaElement* GetRightArea() const;
    void SetRightArea(TAreaElement* area);

    /// The direction in which the line leaves the node (ATan2M of its first segment from the node end, so due east
    /// and a zero-length segment give 2π); 0 without a line.
    double GetAngle() const;
    /// The length-weighted mean direction of the first half of the line (plain mean of the angle values, no wrap
    /// handling); Angle for lines of up to three vertices and when those segments have no length.
    double GetMAngle() const;
    /// The line's second vertex counted from the node end; 0 without a line or with fewer than two vertices.
    double GetX2() const;
    double GetY2() const;

    /// The node and the branch at the other end of the line: the first owner of the line that is a node with a
    /// branch for the other end, other than this branch (a closed line finds its second branch at the same node).
    /// Both null when there is none; a failure of the search raises.
    void GiveLineSecondNodeBranch(TNode*& node, TNodeBranch*& branch) const;
    /// The next branch of the face to the right: along the line to the node at its other end (`node`), then the
    /// next branch counter-clockwise there. Null when the line has no node at its other end.
    TNodeBranch* GetNextNodeBranchRight(TNode*& node) const;
    /// The RightArea of the branch at the line's other end; null when there is none.
    TAreaElement* GetLeftArea() const;
    /// Walks the face to the right of this branch and sums the signed area of its boundary (positive for a bounded
    /// face, negative around the outside). `ok` is false when the walk does not close, meets a branch marked
    /// NotRegularArea or reaches kMaxFaceSteps; `area` is left alone when the first step has nowhere to go.
    /// SetIrregular marks every branch walked. Never raises. With `walked`, the branches met after this one are
    /// appended to it in walk order (the area maker builds the face from them instead of walking it again).
    void GiveRightAreaPropertyAndSet(double& area, bool& ok, std::int32_t& steps, bool setIrregular,
                                     std::vector<TNodeBranch*>* walked = nullptr);

private:
    friend class TNode;

    /// The node the branch was placed in looks it up again.
    void KeyChanged();

    bool m_lineBegin = false;
    bool m_notRegularArea = false;
    kernel::Ref<TAreaElement> m_rightArea;
    /// The node the branch was placed in (a branch records no owners).
    kernel::Ref<TNode> m_holder;
    TNode* m_node = nullptr;
    TPolyLineElement* m_line = nullptr;
};

/**
 * The meeting point of line ends in a line network. Its children are first its branches (TNodeBranch, one per
 * line end), in ascending Angle, then the lines of those branches, each once: holding the line makes the node one
 * of its owners, which is how a line finds the nodes at its ends. Its extent covers its lines.
 *
 * The point is private (not a child), set by the first line end added and never moved by later ones; a node
 * without a point reads (0, 0) and ignores writes of X and Y. The Name is the named entity's, kept and streamed
 * as there.
 *
 * A line leaving the node (freed elsewhere, or removed) takes its branches with it.
 */
class TNode : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TNode)
public:
    void Destroy() override;

    double GetX() const;
    double GetY() const;
    void SetX(double x);
    void SetY(double y);
    bool HasPoint() const { return m_point != nullptr; }

    /// Registers one line end at the node and returns its branch (the existing one when the end is there already).
    /// A missing line or one without vertices raises platform::Exception naming the line; the node is unchanged.
    TNodeBranch* AddLine(TPolyLineElement* line, bool lineBegin);
    /// Inserts the branch after the last branch whose Angle is not greater; the branches being in ascending Angle,
    /// that is before the first child that is no branch or whose Angle is greater: equal angles keep their order
    /// of arrival.
    void AddBranchSorted(TNodeBranch* branch);
    std::int32_t GetBranchCount() const;
    TNodeBranch* GetBranchOfLine(const TPolyLineElement* line, bool lineBegin) const;
    /// The first branch of the line, whichever end.
    TNodeBranch* GetBranchOfLineSimp(const TPolyLineElement* line) const;
    /// The line when it is a child of the node, else null.
    TPolyLineElement* GetLine(const TPolyLineElement* line) const;
    /// The neighbour counter-clockwise (left) and clockwise (right), wrapping round; null for a branch that is not
    /// a child of the node.
    TNodeBranch* GetNextBranchLeft(const TNodeBranch* branch) const;
    TNodeBranch* GetNextBranchRight(const TNodeBranch* branch) const;

    /// Strictly closer than |tolerance| to the node's point.
    bool IsHit(const TCoordinate* coordinate, double tolerance) override;
    bool IsHitByXY(double x, double y, double tolerance) override;

    void RemoveElement(TElement* element) override;
    void FreeElement(TElement* element) override;

    /// A branch's line or end changed: the branches are looked up afresh.
    void ForgetBranchIndex() const { m_indexValid = false; }

private:
    using BranchKey = std::pair<const TPolyLineElement*, bool>;
    struct BranchKeyHash
    {
        std::size_t operator()(const BranchKey& key) const noexcept
        {
            return std::hash<const void*>()(key.first) * 2 + (key.second ? 1 : 0);
        }
    };

    /// Child 0 when it is a branch, else null.
    TElement* FirstBranch() const;
    /// Frees the branches that refer to the line (it is leaving the node).
    void DropBranchesOf(const TElement* line);
    /// Whether the index still describes the children; when not, it is built again from them.
    void SyncBranchIndex() const;
    /// The line is one of the node's children (it lists the node among its owners).
    bool HoldsLine(const TPolyLineElement* line) const;

    T2DCoordinate* m_point = nullptr;
    /// The branches by line and end (the first of each, in child order) and how many there are, for a node of
    /// many children. Where thousands of lines meet at one node, finding a line's branch by walking the branches made the network's building
    /// quadratic. The index is valid while the child list is at the version it was made at (`AddLine` keeps it
    /// so); children that change another way, and a branch given another line or end, make it build again.
    mutable std::unordered_map<BranchKey, kernel::Ref<TNodeBranch>, BranchKeyHash> m_branchIndex;
    mutable std::int32_t m_indexedBranches = 0;
    mutable std::uint64_t m_indexedVersion = 0;
    mutable bool m_indexValid = false;
};

/// The node and branch of a line end: the first owner of the line that is a node with a branch for that end. Both
/// null when there is none or `line` is null.
void GiveNodeBranchForLine(const TPolyLineElement* line, bool lineBegin, TNode*& node, TNodeBranch*& branch);
