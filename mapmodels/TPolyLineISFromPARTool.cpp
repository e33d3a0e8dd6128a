/*
 * Looks through the owners of the input line for a Dunel line object in the parcel line layer, and
 * stops at the first one found.
 */
#include "mapmodels/TPolyLineISFromPARTool.h"

#include "dunel/TDunelElement.h"
#include "mapmodels/LayerNames.h"
#include "space/TPolyElement.h"

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineISFromPARTool, TBooleanTool);

void TPolyLineISFromPARTool::DoIt()
{
    // Set first, so that each early exit without a match leaves true.
    SetResult(true);
    auto* line = dynamic_cast<TPolyLineElement*>(GetInput());
    if (!line)
        return;
    for (int i = 0; i < line->GetOwnersCount(); ++i)
    {
        TEntity* owner = line->GetOwnerEntity(i);
        if (owner && owner->Is<TDunelLineElement>() && owner->FindOwnerName(mapmodels::kParcelLinesLayer))
        {
            SetResult(false);
            return;
        }
    }
}
