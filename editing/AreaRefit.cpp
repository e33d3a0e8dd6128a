/*
 * Brings the areas that own a line back in step with its shape, collecting them first and then
 * working through the list with one shared point placer.
 */
#include "editing/AreaRefit.h"

#include "kernel/TElement.h"
#include "linenet/TAreaPointPlacer.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <vector>

namespace editing {

void RefitAreasUsing(TElement& line)
{
    std::vector<TAreaElement*> areas;
    for (TEntity* owner : kernel::OwnersOf(line))
        if (auto* area = dynamic_cast<TAreaElement*>(owner); area && std::ranges::find(areas, area) == areas.end())
            areas.push_back(area);
    if (areas.empty())
        return;
    kernel::ElementPtr<TAreaPointPlacer> placer = kernel::MakeElement<TAreaPointPlacer>();
    for (TAreaElement* area : areas)
    {
        area->RecalculateRect();
        // A label point still inside is kept, so labels do not jump without need.
        if (!area->XYIsInside(area->GetRefX(), area->GetRefY()))
        {
            placer->SetInput(area);
            placer->DoIt();
        }
    }
    // The placer lets go of the last area before it is released.
    placer->SetInput(nullptr);
}

} // namespace editing
