#include "linenet/TCreateAreasForQTree.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TNode.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

constexpr kernel::PropInfo kCreateAreaForBranchProperties[] = {
    kernel::ReadOnly<&TCreateAreaForBranch::GetAreaValue>("AreaValue"),
};

const char* const kRemoveFailed =
    "Volné konce sítě linií se nepodařilo odstranit ve všech buňkách: plochy z ní nebudou úplné.";
const char* const kAreasFailed = "Plochy se nepodařilo sestavit ve všech buňkách sítě linií: vrstva ploch není úplná.";

/// A leaf the walk could not finish: said once a run, and the run answers Error 1 so that its caller does not take
/// the result for whole.
void LeafFailed(TTool& tool, const char* text)
{
    if (tool.GetError() == 0)
        platform::Notify().ShowError(text);
    tool.SetError(1);
}

/// The leaf's "NODES" entity, or null.
TEntity* NodesOf(TElement* leaf)
{
    auto* entity = dynamic_cast<TEntity*>(leaf);
    TElement* nodes = entity ? entity->FindElementName("NODES") : nullptr;
    return nodes && nodes->Is<TEntity>() ? static_cast<TEntity*>(nodes) : nullptr;
}

TNodeBranch* AsBranch(TElement* element)
{
    return element && element->Is<TNodeBranch>() ? static_cast<TNodeBranch*>(element) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRemoveSingleLinesInQTree, TProchazecListuQTreeGauge);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateAreaForBranch, TTool, kCreateAreaForBranchProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateAreasForQTree, TProchazecListuQTreeGauge);

// ---------------------------------------------------------------------------------------------------------------
// TRemoveSingleLinesInQTree

void TRemoveSingleLinesInQTree::DoIt()
{
    SetError(0);
    TProchazecListuQTreeGauge::DoIt();
}

void TRemoveSingleLinesInQTree::Process(TElement* element)
{
    CountLeaf();
    try
    {
        TEntity* nodes = NodesOf(element);
        if (!nodes)
            return;
        for (int i = nodes->ElementsCount() - 1; i >= 0; --i)
        {
            TElement* child = i < nodes->ElementsCount() ? nodes->Get(i) : nullptr;
            if (!child || !child->Is<TNode>())
                continue;
            auto* node = static_cast<TNode*>(child);
            if (node->GetBranchCount() != 1)
                continue;
            for (int j = node->ElementsCount() - 1; j >= 0; --j)
            {
                TNodeBranch* branch = AsBranch(node->Get(j));
                if (!branch || !branch->GetLine())
                    continue;
                TNode* farNode = nullptr;
                TNodeBranch* farBranch = nullptr;
                branch->GiveLineSecondNodeBranch(farNode, farBranch);
                if (farNode && farBranch)
                    farNode->FreeElement(farBranch);
            }
            // The branch goes with the node; the line is only let go and stays in its layer.
            nodes->FreeElement(node);
        }
    }
    catch (const std::exception&)
    {
        LeafFailed(*this, kRemoveFailed);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateAreaForBranch

TAreaPointPlacer* TCreateAreaForBranch::Placer()
{
    if (!m_placer)
    {
        m_placer = kernel::NewElement<TAreaPointPlacer>();
        AddElement(m_placer);
    }
    return m_placer;
}

void TCreateAreaForBranch::DoIt()
{
    SetOutput(nullptr);
    SetOutput(MakeArea(AsBranch(GetInput())));
}

TPolyLineAreaElement* TCreateAreaForBranch::MakeArea(TNodeBranch* branch)
{
    m_stepLimited = false;
    if (!branch || !branch->GetLine() || !branch->GetNode() || branch->GetNotRegularArea() || branch->GetRightArea())
        return nullptr;

    bool ok = false;
    std::int32_t steps = 0;
    m_areaValue = 0.0;
    m_face.clear();
    branch->GiveRightAreaPropertyAndSet(m_areaValue, ok, steps, true, &m_face);
    if (!ok || steps >= kMaxRegularSteps || std::fabs(m_areaValue) <= kMinArea)
    {
        // Irregular: the branches of the pre-walk keep their marks, so this face is not tried again.
        m_stepLimited = steps >= kMaxRegularSteps;
        return nullptr;
    }
    const bool outside = m_areaValue < 0;
    branch->SetNotRegularArea(false);
    // A face of one branch is a closed line met again at its own node: an island ring drawn as one line.

    TPolyLineAreaElement* area = kernel::NewElement<TPolyLineAreaElement>();
    try
    {
        BuildArea(*branch, outside, *area);
        if (std::fabs(m_areaValue) <= kMinArea)
        {
            Discard(*branch, area);
            return nullptr;
        }
        if (!(m_areaValue > 0))
        {
            area->SetIsHole(true);
        }
        else if (m_placeLabelPoints)
        {
            TAreaPointPlacer* placer = Placer();
            placer->SetInput(area);
            placer->DoIt();
            placer->SetInput(nullptr);
        }
        area->SetFixedArea(std::fabs(m_areaValue));
        return area;
    }
    catch (const std::exception&)
    {
        Discard(*branch, area);
    }
    return nullptr;
}

void TCreateAreaForBranch::BuildArea(TNodeBranch& start, bool outside, TPolyLineAreaElement& area)
{
    // The second walk meets the branches the pre-walk met, in the same order, so it takes them from the pre-walk's
    // record instead of finding each again; its sum of the lines' sub-areas, added in the same order, is the
    // pre-walk's sum, which AreaValue already holds.
    area.ReserveElements(static_cast<int>(m_face.size()) + 1);
    area.AddPolyLine(start.GetLine(), start.GetLineBegin());
    if (outside)
    {
        start.SetRightArea(nullptr);
        area.SetIsHole(true);
    }
    else
    {
        start.SetRightArea(&area);
    }
    std::int32_t steps = 1;
    for (TNodeBranch* next : m_face)
    {
        TPolyLineElement* line = next->GetLine();
        if (!line)
            throw std::runtime_error("a branch without its line");
        next->SetNotRegularArea(false);
        next->SetRightArea(&area);
        area.AddPolyLine(line, next->GetLineBegin());
        ++steps;
        if (m_pacer.Due(steps))
            kernel::PumpMessages();
    }
}

void TCreateAreaForBranch::Discard(TNodeBranch& start, TPolyLineAreaElement*& area)
{
    if (start.GetRightArea() == area)
        start.SetRightArea(nullptr);
    for (TNodeBranch* walked : m_face)
        if (walked->GetRightArea() == area)
            walked->SetRightArea(nullptr);
    kernel::Free(area);
    area = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateAreasForQTree

void TCreateAreasForQTree::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TOwnerEntity>())
        return;
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    m_tree = tree;
    SetOutput(tree);
    SetError(0);
    m_areaCount = 0;
    m_stepLimitedCount = 0;
    m_maker = kernel::MakeElement<TCreateAreaForBranch>();
    m_maker->SetPlaceLabelPoints(m_placeLabelPoints);
    try
    {
        TProchazecListuQTreeGauge::DoIt();
    }
    catch (...)
    {
        m_maker.reset();
        throw;
    }
    m_maker.reset();
}

void TCreateAreasForQTree::FileArea(TElement* area)
{
    TRectEntityQTree* tree = m_tree.Get();
    if (!tree)
    {
        kernel::Free(area); // the output was freed meanwhile: nobody would own the area
        return;
    }
    try
    {
        tree->SetNextRectEntity(area);
    }
    catch (...)
    {
        if (area->GetOwnersCount() == 0)
            kernel::Free(area);
        throw;
    }
}

void TCreateAreasForQTree::Process(TElement* element)
{
    CountLeaf();
    try
    {
        TEntity* nodes = NodesOf(element);
        if (!nodes || !m_maker)
            return;
        for (int i = 0; i < nodes->ElementsCount(); ++i)
        {
            TElement* child = nodes->Get(i);
            if (!child || !child->Is<TNode>())
                continue;
            auto* node = static_cast<TNode*>(child);
            for (int j = 0; j < node->ElementsCount(); ++j)
            {
                TNodeBranch* branch = AsBranch(node->Get(j));
                if (!branch || !branch->GetLine() || branch->GetNotRegularArea() || branch->GetRightArea())
                    continue;
                // The maker's own step, without passing the branch through its Input: a checked handle for every
                // branch of a large network would cost more than the walk.
                TPolyLineAreaElement* area = m_maker->MakeArea(branch);
                if (m_maker->GetStepLimited())
                    ++m_stepLimitedCount;
                if (area)
                {
                    ++m_areaCount;
                    FileArea(area);
                }
                if (m_pacer.Due(m_areaCount))
                    kernel::PumpMessages();
            }
        }
    }
    catch (const std::exception&)
    {
        LeafFailed(*this, kAreasFailed);
    }
}
