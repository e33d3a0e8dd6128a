/*
 * Walks a layer and has the caller's rules locate and place each unit of the wanted class, by its
 * reference point or, for several areas, by that of each part. Unlocated units are collected in
 * `missing`, units whose parts lie in different places in `multiple`, and the running counts feed
 * the tool's progress text.
 */
#include "mapmodels/UnitPlacementWalk.h"

#include "kernel/MessagePump.h"
#include "kernel/TTool.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

namespace mapmodels {

namespace {

/// Places one unit of several parts; answers nothing, counts into `counts`.
void PlaceParts(TGeometryElement& unit, TMultiAreaElement& parts, TEntity& missing, TEntity& multiple,
                const PlacementRules& rules, PlacementCounts& counts, TTool& tool)
{
    TElement* first = nullptr;
    for (int i = 0; i < parts.ElementsCount(); ++i)
    {
        auto* part = dynamic_cast<TGeometry*>(parts.Get(i));
        if (!part)
            continue;
        TElement* found = rules.locate(part->GetRefX(), part->GetRefY());
        if (!found)
        {
            missing.AddElement(&unit);
            ++counts.missing;
            tool.SetProgressText(rules.progressText(counts));
            continue;
        }
        if (!first)
        {
            // The first located part decides the place; later ones can only agree or conflict.
            // Parts found in A, A, B leave the unit placed in A and listed once in `multiple`, as
            // the walk stops there.
            first = found;
            rules.place(unit, found);
        }
        else if (found != first)
        {
            multiple.AddElement(&unit);
            ++counts.multiple;
            tool.SetProgressText(rules.progressText(counts));
            return;
        }
    }
}

} // namespace

PlacementCounts PlaceUnits(TTool& tool, TEntity& layer, const kernel::ElementClass& unitClass, TEntity& missing,
                           TEntity& multiple, const PlacementRules& rules)
{
    PlacementCounts counts;
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        tool.SetProgress(i);
        kernel::PumpMessages();
        // Handlers run by the message pump may have shortened the layer, so the bound is checked
        // again before the child is fetched.
        if (i >= layer.ElementsCount())
            break;
        auto* unit = dynamic_cast<TGeometryElement*>(layer.Get(i));
        TGeometry* geometry = unit && unit->InheritsFrom(unitClass) ? unit->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        if (auto* parts = dynamic_cast<TMultiAreaElement*>(geometry))
        {
            PlaceParts(*unit, *parts, missing, multiple, rules, counts, tool);
            continue;
        }
        TElement* found = rules.locate(geometry->GetRefX(), geometry->GetRefY());
        // Called even when nothing was located, so `place` must accept null here.
        rules.place(*unit, found);
        if (!found)
        {
            missing.AddElement(unit);
            ++counts.missing;
            tool.SetProgressText(rules.progressText(counts));
        }
    }
    return counts;
}

} // namespace mapmodels
