/*
 * Supplies layer checks with their shared steps: testing a layer for content, ending a run when it
 * is missing, pacing the walk, tracing an area to its map object and renewing working objects. The
 * pacer reaches the tool by reference but asks a life guard first, since handling messages can
 * free the tool. The owner searches climb from a geometry through its owners, and the
 * working-object functions use the caller's slot to find what to free at the next run.
 */
#include "processing/LayerCheckSupport.h"

#include "kernel/MessagePump.h"
#include "kernel/TEntity.h"
#include "kernel/TTool.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

namespace processing {

TEntity* AsEntity(TElement* element)
{
    return element && element->Is<TEntity>() ? static_cast<TEntity*>(element) : nullptr;
}

bool HasElements(const TEntity* entity)
{
    return entity && entity->ElementsCount() > 0;
}

void ShowLayerBox(const std::string& text)
{
    platform::Notify().ShowWarning(text);
}

void StopForMissingLayer(TTool& check, const std::string& box)
{
    if (!box.empty())
        ShowLayerBox(box);
    check.SetError(kLayerMissing);
}

LayerWalkPacer::LayerWalkPacer(TTool& tool) : m_tool(tool), m_alive(&tool)
{
}

bool LayerWalkPacer::Step(int index)
{
    // A walk of 120 objects handles messages at indexes 0, 50 and 100; the indexes between answer
    // true without asking the life guard.
    if (index % kLayerPumpEvery != 0)
        return true;
    return StepEvery(index);
}

bool LayerWalkPacer::StepEvery(int index)
{
    if (!m_alive)
        return false;
    m_tool.SetProgress(index);
    kernel::PumpMessages();
    // Read again here because the handlers have just run; the test at the top covers only what
    // happened before this call.
    return static_cast<bool>(m_alive);
}

namespace {

/// The map object of `layer` among the owners of the element; null when none.
TGeometryElement* LayerObjectOwning(const TElement& element, const TEntity& layer)
{
    for (int i = 0; i < element.GetOwnersCount(); ++i)
    {
        TEntity* owner = element.GetOwnerEntity(i);
        // An element can have several owners, so a map object counts only when this layer is
        // itself among its owners.
        if (owner && owner->Is<TGeometryElement>() && owner->IsMyOwner(&layer))
            return static_cast<TGeometryElement*>(owner);
    }
    return nullptr;
}

} // namespace

TGeometryElement* MapObjectOfArea(TAreaElement* area, const TEntity& layer, bool holeToOwner)
{
    if (!area)
        return nullptr;
    // A hole with no owner area stays the element searched for.
    if (holeToOwner && area->GetIsHole())
        if (TAreaElement* owner = area->GetHoleOwnerArea())
            area = owner;
    if (TGeometryElement* object = LayerObjectOwning(*area, layer))
        return object;
    // A part of a multi-part area: the object holds the multi-part area, which holds the part.
    for (int i = 0; i < area->GetOwnersCount(); ++i)
        if (TEntity* owner = area->GetOwnerEntity(i); owner && owner->Is<TMultiAreaElement>())
            if (TGeometryElement* object = LayerObjectOwning(*owner, layer))
                return object;
    return nullptr;
}

TGeometryElement* LayerObjectHolding(const TGeometry& geometry, const TEntity& layer)
{
    return LayerObjectOwning(geometry, layer);
}

void FreeWorkingChild(TEntity& owner, kernel::Ref<TElement>& slot)
{
    TElement* previous = slot.Get();
    slot.Reset();
    // An element that `owner` no longer holds is left alone, though the slot is cleared all the
    // same.
    if (previous && previous->IsMyOwner(&owner))
        owner.FreeElement(previous);
}

TGeometryElement* NewWorkingObject(TEntity& owner, kernel::Ref<TElement>& slot, const std::string& name)
{
    FreeWorkingChild(owner, slot);
    auto* working = kernel::NewElement<TGeometryElement>();
    if (!name.empty())
        working->SetName(name);
    owner.AddElement(working);
    slot = working;
    return working;
}

} // namespace processing
