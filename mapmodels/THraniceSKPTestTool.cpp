/*
 * Decides whether a line runs inside one parcel group by walking the areas that own it until two
 * parcel parts are found and comparing their codes.
 */
#include "mapmodels/THraniceSKPTestTool.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/PartAboveArea.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

namespace {

constexpr kernel::PropInfo kHraniceSKPTestToolProperties[] = {
    kernel::Property<&THraniceSKPTestTool::GetUseParZar, &THraniceSKPTestTool::SetUseParZar>("UseParZar"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(THraniceSKPTestTool, TBooleanTool, kHraniceSKPTestToolProperties);

void THraniceSKPTestTool::DoIt()
{
    SetResult(true);
    auto* line = dynamic_cast<TPolyLineElement*>(GetInput());
    if (!line)
        return;
    Tgis_ParcelaCast* first = nullptr;
    Tgis_ParcelaCast* second = nullptr;
    // Ends at the second part found. Owners that are no areas, or have no part above them, do not
    // count as a side.
    for (int i = 0; i < line->GetOwnersCount() && !second; ++i)
    {
        auto* area = dynamic_cast<TPolyLineAreaElement*>(line->GetOwnerEntity(i));
        Tgis_ParcelaCast* part = area ? mapmodels::PartAboveArea(*area) : nullptr;
        // Dropping a part changes the case: if one of two sides does not count, the line answers
        // false like an outer edge; if neither does, it answers true.
        if (part && m_useParZar && !part->GetParZar())
            part = nullptr;
        if (!part)
            continue;
        if (!first)
            first = part;
        else
            second = part;
    }
    if (!first)
        return;
    if (!second)
    {
        SetResult(false);
        return;
    }
    SetResult(first->GetKU_KOD() == second->GetKU_KOD() && first->GetSKUPAR_CIS() == second->GetSKUPAR_CIS());
}
