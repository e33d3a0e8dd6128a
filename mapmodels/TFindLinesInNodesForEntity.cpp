/*
 * Turns a list of nodes into the layer elements behind them. Each node contributes its first
 * polyline, whose owners are searched upwards for a geometry element belonging to LinesEntity, and
 * a set of elements already listed keeps the output free of duplicates.
 */
#include "mapmodels/TFindLinesInNodesForEntity.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <unordered_set>

namespace {

constexpr kernel::PropInfo kFindLinesInNodesForEntityProperties[] = {
    kernel::Property<&TFindLinesInNodesForEntity::GetLinesEntity, &TFindLinesInNodesForEntity::SetLinesEntity>(
        "LinesEntity"),
};

TPolyLineElement* FirstLineOf(const TEntity& node)
{
    for (int i = 0; i < node.ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TPolyLineElement*>(node.Get(i)))
            return line;
    return nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindLinesInNodesForEntity, TTool, kFindLinesInNodesForEntityProperties);

void TFindLinesInNodesForEntity::DoIt()
{
    auto* input = dynamic_cast<TEntity*>(GetInput());
    TEntity* layer = m_linesEntity.Get();
    if (!input || !layer)
        return;
    // Held as a child, so a result nobody took goes with the tool.
    auto* output = kernel::NewElement<TOwnerEntity>();
    AddElement(output);
    // Set before the empty test, so an empty input yields a new empty result and not the one of an
    // earlier run.
    SetOutput(output);
    const int count = input->ElementsCount();
    if (count == 0)
        return;
    StartProgress("Extrakce linií z uzlů ...", 0, count - 1);
    std::unordered_set<const TElement*> listed;
    for (int i = 0; i < count; ++i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        auto* node = dynamic_cast<TEntity*>(input->Get(i));
        TPolyLineElement* line = node ? FirstLineOf(*node) : nullptr;
        TElement* element = line ? line->FindClassWithOwnerInOwners(TGeometryElement::StaticClass(), layer) : nullptr;
        // insert reports false for an element already listed: two nodes at the ends of one line
        // lead to the same element, which is added at the first node only.
        if (element && listed.insert(element).second)
            output->AddElement(element);
    }
    EndProgress();
}
