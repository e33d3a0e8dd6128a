/*
 * Turns the line ends held in the leaves of an end-point cell tree into nodes, and looks up the
 * node at one end of a line. TPutNodesIntoQTree walks the leaves and runs a fresh
 * TPutLinesIntoNodes on each, all of them sharing one index, so ends from neighbouring leaves can
 * meet in one node. The leaf walks build on TProchazecListuQTree, and the gauge variant first
 * counts the leaves in a separate walk. Gathering reads the leaf lists, so it has to run before
 * TDeleteDirectRelationsToLinesInQTree frees them.
 */
#include "linenet/TPutNodesIntoQTree.h"

#include "kernel/ElementHandle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "linenet/TNode.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TSpaceLineBegEndCell.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

constexpr kernel::PropInfo kNodeFinderForLineProperties[] = {
    kernel::Property<&TNodeFinderForLine::GetLineBegin, &TNodeFinderForLine::SetLineBegin>("LineBegin"),
};

constexpr kernel::PropInfo kListuQTreeProperties[] = {
    kernel::ReadOnly<&TProchazecListuQTree::GetLeavesCount>("LeavesCount"),
};

// Compared with `>`, so a tree of exactly 100 leaves is still walked without starting a gauge.
constexpr std::int32_t kProgressAbove = 100;

const char* const kNodesName = "NODES";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNodeFinderForLine, TTool, kNodeFinderForLineProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPutLinesIntoNodes, TProchazecLinii);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecListuQTree, TProchazecObjektu, kListuQTreeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProchazecListuQTreeGauge, TProchazecListuQTree);
QUORDA_DEFINE_ELEMENT_CLASS(TPutNodesIntoQTree, TProchazecListuQTreeGauge);
QUORDA_DEFINE_ELEMENT_CLASS(TDeleteDirectRelationsToLinesInQTree, TProchazecListuQTreeGauge);

namespace linenet {

bool IsEndPointLeaf(const TElement* element)
{
    return element && element->Is<TSpaceLineBegEndCell>() &&
           static_cast<const TSpaceLineBegEndCell*>(element)->GetLast();
}

} // namespace linenet

// ---------------------------------------------------------------------------------------------------------------
// TNodeFinderForLine

void TNodeFinderForLine::DoIt()
{
    // Cleared first, so a run that finds nothing does not leave the node of an earlier run in the
    // Output.
    SetOutput(nullptr);
    TElement* input = GetInput();
    if (!linenet::IsPolyLine(input))
        return;
    auto* line = static_cast<TPolyLineElement*>(input);
    // A node may own the line through its other end only; asking for the branch of this end passes
    // such a node over. The loop runs on after a match, so a later owner replaces an earlier one.
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (TEntity* owner = line->GetOwnerEntity(i); owner && owner->Is<TNode>())
            if (static_cast<TNode*>(owner)->GetBranchOfLine(line, m_lineBegin))
                SetOutput(owner);
}

// ---------------------------------------------------------------------------------------------------------------
// TPutLinesIntoNodes

void TPutLinesIntoNodes::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TSpaceLineBegEndCell>())
        return;
    TProchazecObjektu::DoIt();
}

bool TPutLinesIntoNodes::QGoInside(TElement* element)
{
    // Entering a container also sets which ends Process files, so the mode is that of the
    // container entered last. A name counts only on a TPolyLineString: "BEGINS" gives the first
    // end, "ENDS" the last, and an entity of another class gives both even under one of these
    // names.
    if (!element || !element->Is<TRectEntity>() || linenet::IsPolyLine(element))
        return false;
    const bool isList = element->Is<TPolyLineString>();
    const std::string name = isList ? element->GetName() : std::string();
    m_bothEnds = !(name == "BEGINS" || name == "ENDS");
    m_lineBegin = name == "BEGINS";
    return true;
}

TOwnerEntity* TPutLinesIntoNodes::Nodes()
{
    // The entity is kept across runs, so one tool serves one leaf: with another Input it would go
    // on filling the first leaf's entity.
    if (auto* nodes = m_nodes.Get())
        return nodes;
    auto* leaf = dynamic_cast<TEntity*>(GetInput());
    if (!leaf)
        return nullptr;
    auto* nodes = kernel::NewElement<TOwnerEntity>();
    nodes->SetName(kNodesName);
    leaf->AddElement(nodes);
    m_nodes = nodes;
    return nodes;
}

void TPutLinesIntoNodes::Process(TElement* element)
{
    GaugeSet(m_count);
    auto* line = static_cast<TPolyLineElement*>(element);
    if (m_bothEnds)
    {
        PutIntoNodes(line, true);
        PutIntoNodes(line, false);
    }
    else
    {
        PutIntoNodes(line, m_lineBegin);
    }
    // The mark is set but not tested here, so a line met in "BEGINS" and again in "ENDS" gets both
    // ends filed.
    line->SetIsDone(true);
    ++m_count;
}

TNode* TPutLinesIntoNodes::FindNode(double x, double y) const
{
    return Index().Find(x, y);
}

void TPutLinesIntoNodes::PutIntoNodes(TPolyLineElement* line, bool lineBegin)
{
    double x = 0, y = 0;
    line->GetOrientedCoord(0, lineBegin, x, y);
    TNode* node = FindNode(x, y);
    if (!node)
    {
        TOwnerEntity* nodes = Nodes();
        if (!nodes)
            return;
        node = kernel::NewElement<TNode>();
        nodes->AddElement(node);
        // The node is indexed once, at the end that created it. Later ends within the tolerance
        // join it without moving that position.
        Index().Add(node, x, y);
    }
    node->AddLine(line, lineBegin);
}

// ---------------------------------------------------------------------------------------------------------------
// Leaf walks

void TProchazecListuQTree::DoIt()
{
    m_leavesCount = 0;
    TProchazecObjektu::DoIt();
}

bool TProchazecListuQTree::QGoInside(TElement* element)
{
    // Only cells are entered, so the walk stays out of the lists and nodes that the leaves hold.
    return element && element->Is<TSpaceLineBegEndCell>();
}

bool TProchazecListuQTree::QProcessBefore(TElement* element)
{
    return linenet::IsEndPointLeaf(element);
}

void TProchazecListuQTree::Process(TElement*)
{
    ++m_leavesCount;
}

void TProchazecListuQTree::CountLeaf()
{
    ++m_leavesCount;
    GaugeSet(m_leavesCount);
}

void TProchazecListuQTreeGauge::DoIt()
{
    // The counting uses a plain TProchazecListuQTree, whose Process only adds one. Walking with
    // this tool instead would run the derived Process on the leaves twice.
    std::int32_t leaves = 0;
    {
        auto counter = kernel::MakeElement<TProchazecListuQTree>();
        counter->SetInput(GetInput());
        counter->DoIt();
        leaves = counter->GetLeavesCount();
    }
    if (leaves > kProgressAbove)
        StartGauge(leaves);
    TProchazecListuQTree::DoIt();
}

void TPutNodesIntoQTree::DoIt()
{
    SetError(0);
    // Needed although the end of the run clears the index too: a walk left by an exception skips
    // that second clearing, and nodes of an earlier tree could then be found.
    m_index.Clear();
    // Most nodes join two or more line ends: room for half as many nodes as ends up front.
    if (auto* tree = dynamic_cast<TSpaceLineBegEndCell*>(GetInput()))
        m_index.Reserve(static_cast<std::size_t>(std::max(0, tree->GetCount() / 2)));
    TProchazecListuQTreeGauge::DoIt();
    m_index.Clear();
}

void TPutNodesIntoQTree::Process(TElement* element)
{
    CountLeaf();
    // A new tool for each leaf starts without a "NODES" entity, so new nodes go into the leaf
    // being processed.
    auto gatherer = kernel::MakeElement<TPutLinesIntoNodes>();
    gatherer->SetSharedIndex(&m_index);
    gatherer->SetInput(element);
    try
    {
        gatherer->DoIt();
    }
    catch (const std::exception& error)
    {
        // Error is still 0 only at the first failure, which limits the box to one a run. The
        // exception has ended this leaf's gatherer, so the lines after the failing one in the leaf
        // are not filed either.
        if (GetError() == 0)
            platform::Notify().ShowError(std::string("Uzly sítě linií se nepodařilo vytvořit: ") +
                                         kernel::SayError(error));
        SetError(1);
    }
}

void TDeleteDirectRelationsToLinesInQTree::Process(TElement* element)
{
    CountLeaf();
    static_cast<TSpaceLineBegEndCell*>(element)->FreeBegEndLists();
}
