#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/WalkPacing.h"

#include <cstdint>
#include <vector>

class TAreaPointPlacer;
class TNodeBranch;
class TPolyLineAreaElement;
class TRectEntityQTree;

/**
 * Removes dangling lines from the nodes of every leaf of an end-point cell tree: a node with a single branch is
 * freed, and the branch of its line at the far node with it (the line itself stays in its layer). One pass: a far
 * node left with one branch goes in the same pass only when it lies later in the backward walk of its leaf.
 */
class TRemoveSingleLinesInQTree : public TProchazecListuQTreeGauge
{
public:
    QUORDA_ELEMENT_CLASS(TRemoveSingleLinesInQTree)
public:
    /// A leaf that fails is said once in a box; the run goes on with the other leaves and answers Error 1.
    void DoIt() override;
    void Process(TElement* element) override;
};

/**
 * Makes the area of the face to the right of one branch (the Input): a TPolyLineAreaElement whose pieces are the
 * lines of the face's branches in walk order, each with the orientation of its branch. A bounded face gets a label
 * point and is the RightArea of every branch round it; the outside of a network becomes an area marked IsHole,
 * the RightArea of every boundary branch but the one it started from. The area's FixedArea is the face's absolute
 * signed area; `AreaValue` is the signed sum of the last walk. The Output is the new area (the caller owns it) or
 * null.
 *
 * A face is walked first without building anything, marking its branches NotRegularArea: one that does not close,
 * meets a marked branch, has kMaxRegularSteps or more branches or no area (at most 0.001) keeps the marks, so it is
 * not tried again.
 */
class TCreateAreaForBranch : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateAreaForBranch)
public:
    /// A face with this many boundary branches or more is irregular.
    static constexpr std::int32_t kMaxRegularSteps = 5000;
    /// A face whose absolute area is not above this has none.
    static constexpr double kMinArea = 0.001;

    void DoIt() override;
    /// DoIt's work for one branch: the new area (the caller's) or null.
    TPolyLineAreaElement* MakeArea(TNodeBranch* branch);

    double GetAreaValue() const { return m_areaValue; }
    /// Whether the last run gave up on a face for its length (not closed within the steps, or too many branches).
    bool GetStepLimited() const { return m_stepLimited; }
    /// Whether a bounded face gets its label point (on by default). A caller that places the label points of all
    /// its areas later, once their holes are in, turns it off rather than have every point placed twice.
    void SetPlaceLabelPoints(bool place) { m_placeLabelPoints = place; }

private:
    /// Walks the face a second time, adding its lines to `area` and linking its branches.
    void BuildArea(TNodeBranch& start, bool outside, TPolyLineAreaElement& area);
    /// Frees the area and clears the RightArea links the walk set to it.
    void Discard(TNodeBranch& start, TPolyLineAreaElement*& area);
    TAreaPointPlacer* Placer();

    double m_areaValue = 0.0;
    bool m_stepLimited = false;
    bool m_placeLabelPoints = true;
    std::vector<TNodeBranch*> m_face;     ///< the branches the pre-walk met after the input, in walk order
    TAreaPointPlacer* m_placer = nullptr; ///< a child, kept for the next faces
    linenet::WalkPacer m_pacer;
};

/**
 * Makes the areas of every face of the nodes in the leaves of an end-point cell tree (the Input): for each node of
 * a leaf's "NODES" and each of its branches that has a line, no RightArea and no NotRegularArea mark, a
 * TCreateAreaForBranch; every area made, the outside ones too, goes into a new TRectEntityQTree, the Output, which
 * the caller owns with the areas in it.
 */
class TCreateAreasForQTree : public TProchazecListuQTreeGauge
{
public:
    QUORDA_ELEMENT_CLASS(TCreateAreasForQTree)
public:
    /// A leaf that fails is said once in a box; the other leaves are still walked and the run answers Error 1.
    void DoIt() override;
    void Process(TElement* element) override;

    std::int32_t GetAreaCount() const { return m_areaCount; }
    /// The faces of the last run that the step limits made irregular.
    std::int32_t GetStepLimitedCount() const { return m_stepLimitedCount; }
    /// Whether the bounded areas get their label points (on by default; see TCreateAreaForBranch).
    void SetPlaceLabelPoints(bool place) { m_placeLabelPoints = place; }

private:
    /// Adds a new area to the output tree; an area that no tree took is freed.
    void FileArea(TElement* area);

    kernel::Ref<TRectEntityQTree> m_tree;
    kernel::ElementPtr<TCreateAreaForBranch> m_maker;
    std::int32_t m_areaCount = 0;
    std::int32_t m_stepLimitedCount = 0;
    bool m_placeLabelPoints = true;
    linenet::WalkPacer m_pacer;
};
