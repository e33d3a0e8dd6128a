#include "mapmodels/TFindBreakLineConnections.h"

#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TNode.h"
#include "linenet/TNodeConector.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>
#include <string>

namespace {

constexpr kernel::PropInfo kFindBreakLineConnectionsProperties[] = {
    kernel::Property<&TFindBreakLineConnections::GetByProjection, &TFindBreakLineConnections::SetByProjection>(
        "ByProjection"),
    kernel::Property<&TFindBreakLineConnections::GetProjection, &TFindBreakLineConnections::SetProjection>(
        "Projection"),
    kernel::Property<&TFindBreakLineConnections::GetConnectionsNumber,
                     &TFindBreakLineConnections::SetConnectionsNumber>("ConnectionsNumber"),
    kernel::Property<&TFindBreakLineConnections::GetAllNodes, &TFindBreakLineConnections::SetAllNodes>("AllNodes"),
};

/// Progress is shown only for inputs above this many lines.
constexpr int kProgressThreshold = 100;

/// Runs one step of the node building on the tree, named by its step text.
template <class Step> void RunStep(TElement* tree, const std::string& text, Step& step)
{
    step.SetName(text);
    step.SetInput(tree);
    step.DoIt();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindBreakLineConnections, TTool, kFindBreakLineConnectionsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFindSingleNodesInQTree, TProchazecListuQTreeGauge);

void TFindBreakLineConnections::DoIt()
{
    SetError(0);
    auto* input = dynamic_cast<TRectEntity*>(GetInput());
    if (!input)
        return;
    std::string title;
    if (m_allNodes)
    {
        m_connectionsNumber = 0;
        title = "Uzly";
    }
    else
    {
        if (m_connectionsNumber < 1)
            m_connectionsNumber = 1;
        title = m_connectionsNumber == 1 ? "Volné konce" : "Uzly s počtem " + std::to_string(m_connectionsNumber);
    }
    const bool progress = input->ElementsCount() > kProgressThreshold;
    if (progress)
        StartProgress(title, 0, 5);
    auto step = [&](int position, const std::string& text) {
        if (!progress)
            return;
        SetProgress(position);
        SetProgressText(text);
    };

    if (!GetOutput())
    {
        // Held as a child, so a result nobody took goes with the tool.
        auto* made = kernel::NewElement<TOwnerEntity>();
        AddElement(made);
        SetOutput(made);
    }
    auto* output = dynamic_cast<TEntity*>(GetOutput());

    TProjection* projection = m_byProjection ? m_projection.Get() : nullptr;
    const TDoubleRect view = projection ? projection->GetModelView() : TDoubleRect{};
    // The lines go into a work entity whose extent covers them, the extent the cell tree is laid over; with a view
    // only the lines over it (their extent grows the work entity's as they come).
    auto work = kernel::MakeElement<TRectEntity>();
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        TElement* element = input->Get(i);
        auto* rect = dynamic_cast<TRectEntity*>(element);
        if (projection && !(rect && rect->IsOverRegion(view.MinX, view.MinY, view.MaxX, view.MaxY)))
            continue;
        work->AddAndUpdateRect(element);
    }

    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    step(1, "Načítání linií do QTREE");
    RunStep(work.get(), "Načítání linií do QTREE", *reader);
    // Without the whole network no node can be told free: the reader said why, and the search finds nothing.
    if (reader->GetError() != 0)
        SetError(reader->GetError());
    TElement* tree = reader->GetError() == 0 ? reader->GetOutput() : nullptr;
    if (tree && output)
    {
        step(2, "Vytváření uzlů v QTREE");
        auto nodes = kernel::MakeElement<TPutNodesIntoQTree>();
        RunStep(tree, "Vytváření uzlů v QTREE", *nodes);
        step(3, "Zapojování uzlů v QTree");
        auto connector = kernel::MakeElement<TNodesConector>();
        connector->SetJoinDifferentLines(false);
        connector->SetDeletePseudoNodes(false);
        connector->SetMaxCoordsCount(200);
        if (nodes->GetError() == 0)
            RunStep(tree, "Zapojování uzlů v QTree", *connector);
        // A node that misses a line end or a link would be found free where it is not: each step has said its
        // failure, and the search finds nothing.
        SetError(nodes->GetError() != 0 ? nodes->GetError() : connector->GetError());
        step(4, "Hledání osamělých smutných uzlů v QTree");
        auto finder = kernel::MakeElement<TFindSingleNodesInQTree>();
        finder->SetBranchCount(m_connectionsNumber);
        finder->SetOutput(output);
        if (GetError() == 0)
        {
            RunStep(tree, "Hledání osamělých smutných uzlů v QTree", *finder);
            SetError(finder->GetError());
        }
        step(5, "Rušení QTree vazeb na linie");
        auto unlink = kernel::MakeElement<TDeleteDirectRelationsToLinesInQTree>();
        RunStep(tree, "Rušení QTree vazeb na linie", *unlink);
    }
    if (progress)
    {
        SetProgressText("OK.");
        EndProgress();
    }
    // The tree goes with its reader; the nodes taken into the output stay there.
    reader.reset();
    work.reset();

    if (projection && output)
        for (int i = output->ElementsCount() - 1; i >= 0; --i)
        {
            auto* node = dynamic_cast<TNode*>(output->Get(i));
            if (!node)
                continue;
            const double x = node->GetX();
            const double y = node->GetY();
            if (!(view.MinX < x && x < view.MaxX && view.MinY < y && y < view.MaxY))
                output->FreeElement(node);
        }
}

void TFindSingleNodesInQTree::DoIt()
{
    SetError(0);
    TProchazecListuQTreeGauge::DoIt();
}

void TFindSingleNodesInQTree::Process(TElement* element)
{
    CountLeaf();
    try
    {
        auto* leaf = dynamic_cast<TEntity*>(element);
        auto* nodes = leaf ? dynamic_cast<TEntity*>(leaf->FindElementName("NODES")) : nullptr;
        auto* output = dynamic_cast<TEntity*>(GetOutput());
        if (!nodes || !output)
            return;
        for (int i = nodes->ElementsCount() - 1; i >= 0; --i)
        {
            auto* node = dynamic_cast<TNode*>(nodes->Get(i));
            if (node && (m_branchCount == 0 || node->GetBranchCount() == m_branchCount))
                output->AddElement(node);
        }
    }
    catch (const std::exception& error)
    {
        // The other leaves still give their nodes, but the list is not the whole answer: the tool says so.
        if (GetError() == 0)
            platform::Notify().ShowError(std::string("Hledání uzlů: uzly jednoho listu stromu nelze projít (") +
                                         kernel::SayError(error) + "), seznam uzlů není úplný.");
        SetError(kSingleNodesIncomplete);
    }
}
