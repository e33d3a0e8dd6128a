/*
 * Builds a node network from a line layer and, separately, hangs loose hole rings into the areas
 * that enclose them. TMakeNodes is a fixed chain of short-lived tools that all work on one
 * end-point tree: each step needs what the one before left in the tree, so their order matters.
 * TSubAreaMakerInQTree walks an area tree, and for each hole without an owner it queries the same
 * tree again for enclosing rings. Its DoIt must set that tree before the inherited walk calls
 * Process.
 */
#include "dunel/TMakeNodes.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "linenet/THledacLinii.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TSpaceLineBegEndCell.h"

#include <cmath>
#include <unordered_set>

namespace {

constexpr kernel::PropInfo kMakeNodesProperties[] = {
    kernel::Property<&TMakeNodes::GetJoinDifferentLines, &TMakeNodes::SetJoinDifferentLines>("JoinDifferentLines"),
    kernel::Property<&TMakeNodes::GetDeletePseudoNodes, &TMakeNodes::SetDeletePseudoNodes>("DeletePseudoNodes"),
    kernel::ReadOnly<&TMakeNodes::GetNodesQtree>("NodesQTree"),
};

constexpr kernel::PropInfo kSubAreaMakerProperties[] = {
    kernel::Property<&TSubAreaMakerInQTree::GetAreaQTree, &TSubAreaMakerInQTree::SetAreaQTree>("AreaQTree"),
};

// The tool is gone when this returns, so it suits only steps whose result stays in the input
// itself.
template <class Tool> void RunOn(TElement* input)
{
    auto tool = kernel::MakeElement<Tool>();
    tool->SetInput(input);
    tool->DoIt();
}

/// The area geometry of a tree element: the element itself, or the geometry of a map object.
TAreaElement* AreaOf(TElement* element)
{
    if (!element)
        return nullptr;
    if (element->Is<TAreaElement>())
        return static_cast<TAreaElement*>(element);
    if (element->Is<TGeometryElement>())
        if (TGeometry* geometry = static_cast<TGeometryElement*>(element)->GetGeometry();
            geometry && geometry->Is<TAreaElement>())
            return static_cast<TAreaElement*>(geometry);
    return nullptr;
}

// Compares rectangles only, as a cheap rejection before the geometric tests. Shared edges count as
// inside: an outer range of 0 to 10 contains an inner one of 0 to 4.
bool Contains(const TAreaElement& outer, const TAreaElement& inner)
{
    return outer.GetMinX() <= inner.GetMinX() && outer.GetMinY() <= inner.GetMinY() &&
           outer.GetMaxX() >= inner.GetMaxX() && outer.GetMaxY() >= inner.GetMaxY();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMakeNodes, TTool, kMakeNodesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSubAreaMakerInQTree, TProchazecPlochGauge, kSubAreaMakerProperties);

// --- TMakeNodes ---

TSpaceLineBegEndCell* TMakeNodes::GetNodesQtree() const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TSpaceLineBegEndCell>())
            return static_cast<TSpaceLineBegEndCell*>(child);
    return nullptr;
}

void TMakeNodes::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TEntity>())
        return;
    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    reader->SetInput(input);
    reader->DoIt();
    TElement* tree = reader->GetOutput();
    if (!tree || !tree->Is<TSpaceLineBegEndCell>())
        return;
    // The tree becomes a child of this tool before the reader is released, because every later
    // step and GetNodesQtree still use it.
    AddElement(tree);
    reader.reset();
    RunOn<TPutNodesIntoQTree>(tree);
    auto connector = kernel::MakeElement<TNodesConector>();
    connector->SetInput(tree);
    connector->SetJoinDifferentLines(m_joinDifferentLines);
    connector->SetDeletePseudoNodes(m_deletePseudoNodes);
    connector->DoIt();
    connector.reset();
    RunOn<TDeleteDirectRelationsToLinesInQTree>(tree);
    auto finder = kernel::MakeElement<THledacLinii>();
    finder->SetInput(tree);
    finder->DoIt();
    // Without a line result the Output is left as it was, though the tree stays a child.
    if (TElement* lines = finder->GetOutput())
    {
        AddElement(lines);
        SetOutput(lines);
    }
}

// --- TSubAreaMakerInQTree ---

void TSubAreaMakerInQTree::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TRectEntityQTree>())
        return;
    // The input replaces any tree set through the property, so the walk and the searches in
    // Process use the same one.
    m_areaQTree = static_cast<TRectEntityQTree*>(input);
    m_visited = 0;
    TProchazecPlochGauge::DoIt();
}

void TSubAreaMakerInQTree::Process(TElement* element)
{
    if (!element || !element->Is<TAreaElement>())
        return;
    auto* hole = static_cast<TAreaElement*>(element);
    GaugeSet(++m_visited);
    TRectEntityQTree* tree = m_areaQTree.Get();
    // An area already owned is skipped, and at least one vertex is needed because vertex 0 is the
    // search point below.
    if (!tree || !hole->GetIsHole() || hole->GetHoleOwnerArea() || hole->GetCoordsCount() < 1)
        return;
    const double x = hole->GetX(0);
    const double y = hole->GetY(0);
    const double size = std::fabs(hole->GetWholeArea());
    TAreaElement* best = nullptr;
    double bestSize = 0.0;
    // Holds the resolved areas rather than the tree's elements, so an area met both directly and
    // through a map object is tested once.
    std::unordered_set<const TElement*> seen;
    TQTreeWalker walker;
    for (TElement* met = walker.GetFirstElementForRectangle(tree, x, y, x, y, 0.0); met; met = walker.GetNextElement())
    {
        TAreaElement* candidate = AreaOf(met);
        if (!candidate || candidate == hole || !seen.insert(candidate).second || candidate->GetIsHole() ||
            !Contains(*candidate, *hole))
            continue;
        // The size of a ring is its own area: an imposed area would say nothing about which ring is inside which.
        const double candidateSize = std::fabs(candidate->GetWholeArea());
        // An equal size is refused too, so a ring cannot own another of the same size. The number
        // comparison comes first and spares the two geometric tests.
        if (candidateSize <= size || !candidate->IsIsolatedFrom(hole) || !candidate->XYIsInside(x, y))
            continue;
        // Keeps the innermost ring whatever the order of the walk: for a hole of size 4 inside
        // rings of 100 and 25, the one of 25 wins. Between equal sizes the first met stays.
        if (!best || candidateSize < bestSize)
        {
            best = candidate;
            bestSize = candidateSize;
        }
    }
    // With no enclosing ring found the hole remains without an owner, and a later run searches for
    // it again.
    if (best)
        best->AddHole(hole);
    kernel::PumpMessages();
}
