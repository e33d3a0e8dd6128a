/*
 * Walks the parts of a layer, goes from each part to its parcel and compares the groups of all
 * parts of that parcel. The set m_examined lets a parcel be judged once, whichever of its parts
 * comes first. Input carries the current part to ReportError and GetErrorMsg, so it must be set
 * before each report.
 */
#include "processing/TParcelDuplicationCheck.h"

#include "kernel/PropInfo.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "processing/LayerCheckSupport.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TGeometry.h"

#include <algorithm>
#include <vector>

namespace {

constexpr kernel::PropInfo kParDuplicationProperties[] = {
    kernel::Property<&TCHeckPARDuplication::GetARE_PAR, &TCHeckPARDuplication::SetARE_PAR>("ARE_PAR").NotStored(),
};

bool CarriesErrorElement(const TGeometry& geometry)
{
    // The search goes upwards: an error element is recognised as one of the owners of the geometry
    // it marks.
    for (int i = 0; i < geometry.GetOwnersCount(); ++i)
        if (const TEntity* owner = geometry.GetOwnerEntity(i); owner && owner->Is<TErrorGeometryElement>())
            return true;
    return false;
}

/// The parts among the parcel's children.
std::vector<Tgis_ParcelaCast*> PartsOf(const Tgis_Parcela& parcel)
{
    std::vector<Tgis_ParcelaCast*> parts;
    for (int i = 0; i < parcel.ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel.Get(i)))
            parts.push_back(part);
    return parts;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCHeckPARDuplication, TCheckTool, kParDuplicationProperties);

std::string TCHeckPARDuplication::GetErrorMsg()
{
    const auto* part = dynamic_cast<const Tgis_ParcelaCast*>(TestInput());
    if (!part)
        return "?";
    return part->GetName() + " (" + std::to_string(part->GetSKUPAR_CIS()) + "," + std::to_string(part->GetKU_KOD()) +
           ")";
}

void TCHeckPARDuplication::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* layer = m_parts.Get();
    if (!layer)
    {
        SetError(processing::kLayerMissing);
        return;
    }
    // The check itself may be gone after StartProgress, so no member may be touched until this
    // guard has been asked.
    kernel::Alive self(this);
    m_examined.clear();
    StartProgress(GetName(), 0, layer->GetLastIndex());
    if (!self)
        return;
    processing::LayerWalkPacer pacer(*this);
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return;
        // Asked again after each step because the layer may have been released or shortened
        // meanwhile; the reference is tested before the plain pointer is used.
        if (!m_parts.Get() || i >= layer->ElementsCount())
            break;
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(layer->Get(i));
        SetInput(layer->Get(i));
        const TGeometry* geometry = part ? part->GetGeometry() : nullptr;
        if (!geometry || CarriesErrorElement(*geometry))
            continue;
        Tgis_Parcela* parcel = part->GetParcela();
        // Recorded only after the geometry tests, so a part passed over there does not use up its
        // parcel's turn.
        if (!parcel || !m_examined.insert(parcel).second)
            continue;
        const std::vector<Tgis_ParcelaCast*> parts = PartsOf(*parcel);
        const Tgis_SkupinaParcel* group = part->GetSkupinaParcel();
        // One reference group is enough: with groups 7, 7, 9 and a reference of 7, the 9 differs
        // and the parcel is split.
        const bool split = std::any_of(parts.begin(), parts.end(),
                                       [&](const Tgis_ParcelaCast* other) { return other->GetSkupinaParcel() != group; });
        if (!split)
            continue;
        for (Tgis_ParcelaCast* other : parts)
        {
            SetInput(other);
            ReportError();
        }
    }
    SetInput(nullptr);
    m_examined.clear();
    EndProgress();
}
