/*
 * Moves geometry from parcels to parcel parts and fills the area layer with those parts. DoIt
 * leaves early if the model is already converted; otherwise FileGroupParcels first lists the
 * parcels of each group under their own area, and then SplitIntoParts turns each parcel of the
 * layer into parts collected in a vector. The layer is emptied and refilled only after that walk,
 * and the version is set last. The filing has to come first, because SplitIntoParts puts any
 * parcel still without an area under number 0.
 */
#include "mapmodels/TUpgradeParcelModel.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"

#include <vector>

namespace {

using U = TUpgradeParcelModel;

constexpr kernel::PropInfo kUpgradeParcelModelProperties[] = {
    kernel::Property<&U::GetParcelModel, &U::SetParcelModel>("ParcelModel"),
    kernel::Property<&U::GetAreas, &U::SetAreas>("Areas"),
};

constexpr std::int32_t kPartsCarryGeometry = 2;

/// The geometries that become parts: each area of a multi-area, else the geometry itself.
std::vector<TGeometry*> PartGeometries(TGeometry* geometry)
{
    // A multi-area of three areas gives three pieces, a single area gives one and null gives none.
    // The pointers refer to the geometry's own pieces, not to copies.
    std::vector<TGeometry*> pieces;
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int i = 0; i < multi->ElementsCount(); ++i)
            if (auto* piece = dynamic_cast<TGeometry*>(multi->Get(i)))
                pieces.push_back(piece);
    }
    else if (geometry)
        pieces.push_back(geometry);
    return pieces;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TUpgradeParcelModel, TTool, kUpgradeParcelModelProperties);

void TUpgradeParcelModel::DoIt()
{
    Tgis_ParcelModel* model = GetParcelModel();
    auto* areas = dynamic_cast<TEntity*>(GetAreas());
    if (!model || !areas)
    {
        platform::Notify().ShowError(
            "Upgrade parcely: Hrubá chyba - není nastaven Parcel model nebo vrstva ploch !!!!");
        return;
    }
    if (model->GetVersion() == kPartsCarryGeometry)
        return;
    // Only the first element is looked at to decide that the layer already holds parts.
    if (!areas->NoElements() && dynamic_cast<Tgis_ParcelaCast*>(areas->Get(0)))
    {
        model->SetVersion(kPartsCarryGeometry);
        return;
    }
    StartProgress("Upgrade parcel verze 2.0", 0, model->GetLastIndex());
    FileGroupParcels(*model);

    std::vector<Tgis_ParcelaCast*> parts;
    SetMaxProgress(areas->GetLastIndex());
    SetProgressText("fáze 2/2");
    // Walks downwards, so a parcel that leaves the layer when freed does not shift the elements
    // still to be visited.
    for (int i = areas->GetLastIndex(); i >= 0; --i)
    {
        SetProgress(i);
        kernel::PumpMessages();
        // Handlers may have shortened the layer. If i is 9 and only 8 elements remain, passes 9
        // and 8 are skipped and the walk resumes at 7.
        if (i > areas->GetLastIndex())
            continue;
        auto* parcel = dynamic_cast<Tgis_Parcela*>(areas->Get(i));
        if (!parcel)
            continue;
        if (parcel->GetNoGeometry())
            kernel::Free(parcel);
        else
            SplitIntoParts(*model, *parcel, parts);
    }
    // The parts were held back until now, so the walk above never met them. They go in with the
    // last parcel's parts first, as that walk ran backwards.
    areas->FreeAll();
    for (Tgis_ParcelaCast* part : parts)
        areas->AddElement(part);
    if (auto* layer = dynamic_cast<TRectEntity*>(areas))
        layer->ResetAndUpdate();
    // Set only once the layer is filled, since this value makes a later run return at once.
    model->SetVersion(kPartsCarryGeometry);
    model->SetUpdateAll(true);
    EndProgress();
}

void TUpgradeParcelModel::FileGroupParcels(Tgis_ParcelModel& model)
{
    for (int i = 0; i < model.ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model.Get(i));
        if (!area)
            continue;
        SetProgress(i);
        SetProgressText("fáze 1/2. Katastr: " + area->GetName());
        kernel::PumpMessages();
        Tgis_SkupinyParcel* groups = area->GetSkupinyParcel();
        // An area without a group list, or a group without a parcel list, gives null, and the loop
        // condition then skips it.
        for (int g = 0; groups && g < groups->ElementsCount(); ++g)
        {
            auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(g));
            Tgis_Parcely* parcels = group ? group->GetParcely() : nullptr;
            for (int p = 0; parcels && p < parcels->ElementsCount(); ++p)
                // A parcel listed in its area already stays listed once.
                if (auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(p)); parcel && parcel->GetKatastr() != area)
                    area->SetNextParcela(parcel);
        }
    }
}

void TUpgradeParcelModel::SplitIntoParts(Tgis_ParcelModel& model, Tgis_Parcela& parcel,
                                         std::vector<Tgis_ParcelaCast*>& parts)
{
    if (!parcel.GetKatastr())
        model.FindOrCreateKatastr(0)->SetNextParcela(&parcel);
    TDynamicProperties* properties = parcel.GetProperties();
    for (TGeometry* piece : PartGeometries(parcel.GetGeometry()))
    {
        // The parcel makes its own parts, so they are its children, while the area layer receives
        // the same objects through the vector.
        Tgis_ParcelaCast* part = parcel.NewParCast();
        part->SetGeometry(piece);
        parts.push_back(part);
        part->SetParZar(parcel.GetParZar());
        part->SetKATPAR_KOD(parcel.GetKATPAR_KOD());
        part->SetBarva(parcel.GetBarva());
        part->SetZnacka(parcel.GetZnacka());
        // Each part gets a copy of its own, so a later change to one part's properties does not
        // reach its siblings.
        if (properties)
            part->SetProperties(properties->MakeSelfCopy());
    }
    // Cleared only after the loop, which still reads the parcel's properties for every piece.
    parcel.SetGeometry(nullptr);
    parcel.SetProperties(nullptr);
    // The recorded area describes the whole parcel, so it passes on only when there is exactly one
    // part. A parcel of 1200 with one part gives that part 1200; with two parts neither gets a
    // value here.
    if (parcel.ElementsCount() == 1)
        if (auto* only = dynamic_cast<Tgis_ParcelaCast*>(parcel.Get(0)))
            only->SetVymera(parcel.GetVymera());
    parcel.ResetAndUpdate();
}
