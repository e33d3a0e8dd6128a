/*
 * Finds the parcel part that owns an area, starting a hole's search from the area that holds it.
 */
#include "mapmodels/PartAboveArea.h"

#include "mapmodels/Tgis_ParcelaCast.h"
#include "space/TPolyLineAreaElement.h"

namespace mapmodels {

Tgis_ParcelaCast* PartAboveArea(TPolyLineAreaElement& area)
{
    TElement* side = &area;
    if (area.GetIsHole())
        side = area.GetHoleOwnerArea();
    return side ? side->FindClassInOwners<Tgis_ParcelaCast>() : nullptr;
}

} // namespace mapmodels
