#include "linenet/TNodeConector.h"

#include "graphics/TCoordinate.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "linenet/TNode.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyElement.h"
#include "space/TSpaceLineBegEndCell.h"

#include <exception>
#include <string>
#include <vector>

namespace {

const char* const kNodeFailed = "Uzel sítě linií se nepodařilo zapojit: plochy z ní nebudou úplné.";

/// A node left unlinked (or half joined): said once a run, and the run answers Error 1 so that its caller does not
/// take the network for whole.
void NodeFailed(TTool& tool, const std::string& text)
{
    if (tool.GetError() == 0)
        platform::Notify().ShowError(text);
    tool.SetError(1);
}

constexpr kernel::PropInfo kNodeConectorProperties[] = {
    kernel::Property<&TNodeConector::GetJoinDifferentLines, &TNodeConector::SetJoinDifferentLines>(
        "JoinDifferentLines"),
    kernel::Property<&TNodeConector::GetDeletePseudoNode, &TNodeConector::SetDeletePseudoNode>("DeletePseudoNode"),
    kernel::Property<&TNodeConector::GetMaxCoordsCount, &TNodeConector::SetMaxCoordsCount>("MaxCoordsCount"),
};

constexpr kernel::PropInfo kNodesConectorProperties[] = {
    kernel::Property<&TNodesConector::GetJoinDifferentLines, &TNodesConector::SetJoinDifferentLines>(
        "JoinDifferentLines"),
    kernel::Property<&TNodesConector::GetDeletePseudoNodes, &TNodesConector::SetDeletePseudoNodes>("DeletePseudoNodes"),
    kernel::Property<&TNodesConector::GetMaxCoordsCount, &TNodesConector::SetMaxCoordsCount>("MaxCoordsCount"),
};

TNodeBranch* BranchAt(const TNode& node, int index)
{
    TElement* child = index < node.ElementsCount() ? node.Get(index) : nullptr;
    return child && child->Is<TNodeBranch>() ? static_cast<TNodeBranch*>(child) : nullptr;
}

/// A chain whose children are exactly its vertices (not a pieced line), so vertices can move between chains.
bool IsPlainChain(const TPolyLineElement& line)
{
    return line.ElementsCount() == line.GetCoordsCount();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TNodeConector, TTool, kNodeConectorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNodesConector, TProchazecListuQTreeGauge, kNodesConectorProperties);

// ---------------------------------------------------------------------------------------------------------------
// TNodeConector

void TNodeConector::DoIt()
{
    SetError(0);
    TElement* input = GetInput();
    if (input && input->Is<TNode>())
        Connect(static_cast<TNode*>(input));
}

void TNodeConector::Connect(TNode* node)
{
    try
    {
        if (m_deletePseudoNode && node->GetBranchCount() == 2 && OKJoinLinesInPseudoNode(node))
        {
            kernel::Free(node);
            return;
        }
        LinkBranches(*node);
    }
    catch (const platform::Exception& e)
    {
        NodeFailed(*this, kernel::SayError(e));
    }
    catch (const std::exception&)
    {
        NodeFailed(*this, kNodeFailed);
    }
}

void TNodeConector::LinkBranches(TNode& node)
{
    const int count = node.ElementsCount();
    for (int i = 0; i < count && i < node.ElementsCount(); ++i)
    {
        TNodeBranch* branch = BranchAt(node, i);
        if (!branch || branch->GetNode())
            continue;
        TNode* other = nullptr;
        TNodeBranch* otherBranch = nullptr;
        branch->GiveLineSecondNodeBranch(other, otherBranch);
        branch->SetNode(other);
        if (otherBranch)
            otherBranch->SetNode(&node);
    }
}

bool TNodeConector::OKJoinLinesInPseudoNode(TNode* node)
{
    TNodeBranch* a = node ? BranchAt(*node, 0) : nullptr;
    TNodeBranch* b = node ? BranchAt(*node, 1) : nullptr;
    if (!a || !b)
        return false;
    TPolyLineElement* l1 = a->GetLine();
    TPolyLineElement* l2 = b->GetLine();
    if (!l1 || !l2 || l1 == l2 || !IsPlainChain(*l1) || !IsPlainChain(*l2))
        return false;
    const int n1 = l1->GetCoordsCount();
    const int n2 = l2->GetCoordsCount();
    if (m_maxCoordsCount > 0 && n1 + n2 - 1 > m_maxCoordsCount)
        return false;
    T2DCoordinate* e1 = l1->GetOrientedCoordElement(0, a->GetLineBegin());
    T2DCoordinate* e2 = l2->GetOrientedCoordElement(0, b->GetLineBegin());
    if (!e1 || !e2)
        return false;
    TNode* n1Node = nullptr;
    TNodeBranch* f1 = nullptr;
    a->GiveLineSecondNodeBranch(n1Node, f1);
    TNode* n2Node = nullptr;
    TNodeBranch* f2 = nullptr;
    b->GiveLineSecondNodeBranch(n2Node, f2);
    // The removed line's far end must have its node and branch, or the surviving line would end nowhere.
    if (f2 == a || !n2Node || !f2)
        return false;
    if (!m_joinDifferentLines && l1->GetPropertyLongIntByName("Druh") != l2->GetPropertyLongIntByName("Druh"))
        return false;

    // L2's vertices from the node outwards, without the one at the node.
    std::vector<T2DCoordinate*> moved;
    moved.reserve(n2 - 1);
    for (int k = 1; k < n2; ++k)
        moved.push_back(l2->GetOrientedCoordElement(k, b->GetLineBegin()));
    try
    {
        if (a->GetLineBegin())
        {
            // L1 starts at the node: L2's vertices go in front, the farthest first. Rebuilding the list once
            // costs n1 + n2 where inserting each at the front would cost n1 · n2.
            std::vector<TElement*> kept;
            kept.reserve(n1);
            for (int i = 0; i < n1; ++i)
                kept.push_back(l1->Get(i));
            l1->Clear();
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                l1->AddElement(*it);
            for (TElement* vertex : kept)
                l1->AddElement(vertex);
        }
        else
        {
            for (T2DCoordinate* vertex : moved)
                l1->AddElement(vertex);
        }
        if (e1 != e2)
            l2->FreeElement(e2);
        l2->Clear();
        n2Node->FreeElement(f2);
        kernel::Free(l2);
        l1->RecalculateRect();
        l1->CalculateLabelProps();
        if (TNodeBranch* arrived = n2Node->AddLine(l1, a->GetLineBegin()))
            arrived->SetNode(n1Node);
        if (f1)
            f1->SetNode(n2Node);
    }
    catch (const platform::Exception& e)
    {
        // The lines are changed already and the node goes as after a join; the run answers the failure.
        NodeFailed(*this, "Chyba při spojování v pseudouzlu linie č." + l1->GetPropertyStringByName("Cislo") + ": " +
                              kernel::SayError(e));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// TNodesConector

void TNodesConector::DoIt()
{
    SetError(0);
    TProchazecListuQTreeGauge::DoIt();
}

void TNodesConector::Process(TElement* element)
{
    try
    {
        CountLeaf();
        auto* nodes = dynamic_cast<TEntity*>(static_cast<TEntity*>(element)->FindElementName("NODES"));
        if (!nodes)
            return;
        auto connector = kernel::MakeElement<TNodeConector>();
        connector->SetJoinDifferentLines(m_joinDifferentLines);
        connector->SetDeletePseudoNode(m_deletePseudoNodes);
        connector->SetMaxCoordsCount(m_maxCoordsCount);
        // The run's state goes with the connector, so that its first failure alone is said in a box.
        connector->SetError(GetError());
        int i = 0;
        while (i < nodes->ElementsCount())
        {
            const int before = nodes->ElementsCount();
            if (TElement* child = nodes->Get(i); child && child->Is<TNode>())
                connector->Connect(static_cast<TNode*>(child));
            if (nodes->ElementsCount() == before)
                ++i;
        }
        SetError(connector->GetError());
    }
    catch (const std::exception&)
    {
        NodeFailed(*this, kNodeFailed);
    }
}
