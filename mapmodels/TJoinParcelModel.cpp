/*
 * Brings parcel data into a target parcel model, either from a whole second model or from a
 * selection of parts. Both runs work from the cadastral area down to the parcel, then the part and
 * its group, looking for a match at the target before creating an object. The join writes the
 * source's values over what it finds, while the duplication leaves existing areas, parcels and
 * groups as they are and adds a new part per selected one. Owners pass through Adopt, which needs
 * the owner list: the join looks that list up itself, the duplication relies on the one set as a
 * property. A run that gets past its opening checks ends by flagging the target for update.
 */
#include "mapmodels/TJoinParcelModel.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TGeometry.h"

namespace {

using J = TJoinParcelModel;
using D = TDuplicateParcelModelForSelect;

constexpr kernel::PropInfo kJoinParcelModelProperties[] = {
    kernel::Property<&J::GetParcelModel, &J::SetParcelModel>("ParcelModel"),
    kernel::Property<&J::GetParcelModel1, &J::SetParcelModel1>("ParcelModel1"),
    kernel::Property<&J::GetMajitele, &J::SetMajitele>("Majitele"),
    kernel::Property<&J::GetForestOnly, &J::SetForestOnly>("ForestOnly"),
    kernel::Property<&J::GetSKPOnly, &J::SetSKPOnly>("SKPOnly"),
};

// Holds just the additions of the derived tool. "Majitele" and "ForestOnly", which its
// NumberToPropertyName also returns, come from the base class's table, so renaming them there must
// be followed here.
constexpr kernel::PropInfo kDuplicateParcelModelProperties[] = {
    kernel::Property<&D::GetSelect, &D::SetSelect>("Select"),
    kernel::Property<&D::GetPARAreas, &D::SetPARAreas>("PARAreas"),
};

/// The owner list kept beside the model in the project data ("DATA"); none when the model lies elsewhere.
Tgis_Majitele* OwnersBeside(const Tgis_ParcelModel& model)
{
    TEntity* data = model.FindOwnerName("DATA");
    return data ? data->FindElementClass<Tgis_Majitele>() : nullptr;
}

/// The values a joined part takes over from its source part.
void CopyJoinedPartValues(Tgis_ParcelaCast& to, const Tgis_ParcelaCast& from)
{
    // Owner, group, geometry and property set are missing from this list because JoinKatastr sets
    // them under conditions of their own.
    to.SetKATPAR_KOD(from.GetKATPAR_KOD());
    to.SetVymera(from.GetVymera());
    to.SetLVC(from.GetLVC());
    to.SetParZar(from.GetParZar());
    to.SetPUPFLc(from.GetPUPFLc());
    to.SetPKCIS(from.GetPKCIS());
    to.SetPKPOD(from.GetPKPOD());
    to.SetSuperID(from.GetSuperID());
    to.SetBarva(from.GetBarva());
    to.SetZnacka(from.GetZnacka());
    to.SetPK_Dil(from.GetPK_Dil());
    to.SetGP(from.GetGP());
    to.SetPoznamka(from.GetPoznamka());
    to.SetKulturaC(from.GetKulturaC());
    to.SetNEP(from.GetNEP());
    to.SetZmena(from.GetZmena());
}

/// The values a duplicated part takes over from the selected one.
void CopyDuplicatedPartValues(Tgis_ParcelaCast& to, const Tgis_ParcelaCast& from)
{
    // This set differs from the joined one: PK is taken over here, while GP, Poznamka, KulturaC,
    // NEP and Zmena are left out. A new part value has to be considered for both lists.
    to.SetLVC(from.GetLVC());
    to.SetParZar(from.GetParZar());
    to.SetPUPFLc(from.GetPUPFLc());
    to.SetPKCIS(from.GetPKCIS());
    to.SetPKPOD(from.GetPKPOD());
    to.SetPK_Dil(from.GetPK_Dil());
    to.SetSuperID(from.GetSuperID());
    to.SetPK(from.GetPK());
    to.SetVymera(from.GetVymera());
    to.SetKATPAR_KOD(from.GetKATPAR_KOD());
    to.SetBarva(from.GetBarva());
    to.SetZnacka(from.GetZnacka());
}

/// The part shares the source's geometry and dynamic property set.
void ShareGeometryAndProperties(Tgis_ParcelaCast& to, const Tgis_ParcelaCast& from)
{
    // A null geometry or property set is not passed on, so the part then keeps whatever it was
    // created with.
    if (TGeometry* geometry = from.GetGeometry())
        to.SetGeometry(geometry);
    if (TDynamicProperties* properties = from.GetProperties())
        to.SetProperties(properties);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TJoinParcelModel, TTool, kJoinParcelModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDuplicateParcelModelForSelect, TJoinParcelModel, kDuplicateParcelModelProperties);

Tgis_ParcelModel* TJoinParcelModel::GetParcelModel() const
{
    // The target has no field of its own; it is the tool's input seen as a parcel model. An input
    // of another class gives null just as a missing one does, which is why both DoIt methods test
    // the result.
    return dynamic_cast<Tgis_ParcelModel*>(GetInput());
}

void TJoinParcelModel::SetParcelModel(Tgis_ParcelModel* model)
{
    SetInput(model);
}

std::string TJoinParcelModel::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "ParcelModel1";
    case 1:
        return "ForestOnly";
    case 2:
        return "SKPOnly";
    default:
        return "";
    }
}

Tgis_Majitel* TJoinParcelModel::Adopt(Tgis_Majitel* owner) const
{
    Tgis_Majitele* owners = GetMajitele();
    return owners ? owners->ImportMajitel(owner) : nullptr;
}

void TJoinParcelModel::DoIt()
{
    Tgis_ParcelModel* target = GetParcelModel();
    Tgis_ParcelModel* source = GetParcelModel1();
    if (!target || !source)
    {
        platform::Notify().ShowError("Chybí jeden z modelů Parcel pro spojení!");
        return;
    }
    // Must come before the loop, since JoinKatastr and Adopt read the list. It replaces an owner
    // list set earlier through the property, with null when none lies beside the target.
    SetMajitele(OwnersBeside(*target));
    for (int i = 0; i < source->ElementsCount(); ++i)
    {
        auto* from = dynamic_cast<Tgis_Katastr*>(source->Get(i));
        if (!from)
            continue;
        Tgis_Katastr* to = target->FindOrCreateKatastr(from->GetCislo());
        // The source wins where the two differ, but only with a real value: a code of 0 or below,
        // or an empty name, leaves the target's entry alone.
        if (to->GetKU_KOD_() != from->GetKU_KOD_() && from->GetKU_KOD_() > 0)
            to->SetKU_KOD_(from->GetKU_KOD_());
        if (to->GetNazev() != from->GetNazev() && !from->GetNazev().empty())
            to->SetNazev(from->GetNazev());
        JoinKatastr(*to, *from);
    }
    target->SetUpdateAll(true);
}

void TJoinParcelModel::JoinKatastr(Tgis_Katastr& target, Tgis_Katastr& source)
{
    Tgis_KParcely* parcels = source.GetParcely();
    for (int i = 0; parcels && i < parcels->ElementsCount(); ++i)
    {
        auto* fromParcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
        if (!fromParcel)
            continue;
        Tgis_Parcela* parcel = target.FindOrCreateParcela(fromParcel->GetPARCIS(), fromParcel->GetPARPOD(), nullptr,
                                                          fromParcel->GetKATUZE_KOD_PUV());
        // The parcel's own values are written inside this loop, after the forest filter. A target
        // parcel whose source parts are all skipped therefore keeps its area, LV and other
        // figures.
        for (int p = 0; p < fromParcel->ElementsCount(); ++p)
        {
            auto* fromPart = dynamic_cast<Tgis_ParcelaCast*>(fromParcel->Get(p));
            if (!fromPart)
                continue;
            Tgis_SkupinaParcel* fromGroup = fromPart->GetSkupinaParcel();
            // With the filter on, a part without a group is skipped as well, because the link to
            // the forest is a property of the group.
            if (m_forestOnly && (!fromGroup || !fromGroup->GetForestConnected()))
                continue;
            parcel->SetVymera(fromParcel->GetVymera());
            parcel->SetLV(fromParcel->GetLV());
            parcel->SetKultura(fromParcel->GetKultura());
            parcel->SetPUPFL(fromParcel->GetPUPFL());

            Tgis_SkupinaParcel* group = nullptr;
            if (fromGroup)
            {
                const std::int32_t number = fromGroup->GetCislo();
                // Source group 12 is looked up or created as -12 when SKPOnly is set, so it does
                // not merge with a group 12 of the target. A group numbered 0 has no negative
                // counterpart and stays 0.
                group = target.FindOrCreateSkupinaParcel(m_skpOnly ? -number : number);
                group->SetVymera(fromGroup->GetVymera());
                group->SetKVAL_P(fromGroup->GetKVAL_P());
                group->SetKATPAR_KOD(fromGroup->GetKATPAR_KOD());
            }

            // A part the target holds already at the same place takes the values again instead of a copy.
            Tgis_ParcelaCast* part = nullptr;
            // The search needs a reference point, so it is made just for parts with geometry. A
            // part without geometry gets a new target part each time, and joining the same model
            // twice adds it twice.
            if (fromPart->GetGeometry())
                part = parcel->FindParCastByXY(fromPart->GetRefX(), fromPart->GetRefY());
            if (!part)
            {
                part = parcel->NewParCast();
                if (TGeometry* geometry = fromPart->GetGeometry())
                    part->SetGeometry(geometry);
            }
            // Without an owner list Adopt returns null, and passing that on would overwrite the
            // owner of a reused part. The test leaves existing owners untouched instead. An owner
            // that holds the whole cadastral area is set on the area, not on the part.
            if (GetMajitele())
            {
                if (fromPart->GetIsKUMajitel())
                    target.SetMajitel(Adopt(fromPart->GetKUMajitel()));
                else if (Tgis_Majitel* owner = fromPart->GetMajitel())
                    part->SetMajitel(Adopt(owner));
            }
            CopyJoinedPartValues(*part, *fromPart);
            if (TDynamicProperties* properties = fromPart->GetProperties())
                part->SetProperties(properties);
            // Called for parts without a source group too, with null, so a reused part does not
            // stay in the group it had before the join.
            part->SetSkupinaParcel(group);
        }
    }
}

// --- Duplication of a selection ---

std::string TDuplicateParcelModelForSelect::NumberToPropertyName(int number)
{
    // The numbering is separate from the base class's: 1 means "ForestOnly" there but "Majitele"
    // here, where "ForestOnly" is 3.
    switch (number)
    {
    case 0:
        return "Select";
    case 1:
        return "Majitele";
    case 2:
        return "PARAreas";
    case 3:
        return "ForestOnly";
    default:
        return "";
    }
}

void TDuplicateParcelModelForSelect::DoIt()
{
    Tgis_ParcelModel* target = GetParcelModel();
    if (!target)
    {
        platform::Notify().ShowError("Chybí Model Parcel!");
        return;
    }
    auto* select = dynamic_cast<TEntity*>(GetSelect());
    if (!select || select->NoElements())
        return;
    for (int i = 0; i < select->ElementsCount(); ++i)
    {
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(select->Get(i));
        // Duplicate uses the part's parcel without testing it, so parts lacking one are passed
        // over here. A false result ends the loop, but the update below still runs for the parts
        // copied before it.
        if (part && part->GetParcela() && !Duplicate(*target, *part))
            break;
    }
    target->SetUpdateAll(true);
    if (auto* areas = dynamic_cast<TRectEntity*>(GetPARAreas()))
        areas->Update();
}

bool TDuplicateParcelModelForSelect::Duplicate(Tgis_ParcelModel& target, Tgis_ParcelaCast& source)
{
    Tgis_Parcela* fromParcel = source.GetParcela();
    Tgis_Katastr* fromArea = source.GetKatastr();
    Tgis_Katastr* area = target.FindKatastr(source.GetKU_KOD());
    // Remembered before the area is created, because afterwards a new area can't be told from one
    // the target already had, and only a new one takes the source's code, name and owner.
    const bool newArea = area == nullptr;
    if (newArea)
        area = target.FindOrCreateKatastr(source.GetKU_KOD());
    // Finding the very object the part belongs to means that source and target are the same model.
    // The test stands before the parcel and part are created, so a refused part leaves neither
    // behind.
    if (area == fromArea)
    {
        platform::Notify().ShowError("Pokoušíte se duplikovat model parcel do sebe sama!");
        return false;
    }
    if (newArea && fromArea)
    {
        area->SetKU_KOD_(fromArea->GetKU_KOD_());
        area->SetNazev(fromArea->GetNazev());
        area->SetMajitel(Adopt(fromArea->GetMajitel()));
    }

    Tgis_Parcela* parcel =
        target.FindParcela(fromParcel->GetPARCIS(), fromParcel->GetPARPOD(), fromParcel->GetKATUZE_KOD_PUV());
    // Values are filled in for a newly created parcel alone; one that the target already held
    // keeps its LV, area and the rest.
    if (!parcel)
    {
        parcel = target.FindOrCreateParcela(fromParcel->GetPARCIS(), fromParcel->GetPARPOD(),
                                            fromParcel->GetKATUZE_KOD_PUV());
        parcel->SetLV(fromParcel->GetLV());
        parcel->SetKultura(fromParcel->GetKultura());
        parcel->SetPUPFL(fromParcel->GetPUPFL());
        parcel->SetPK(fromParcel->GetPK());
        parcel->SetVymera(fromParcel->GetVymera());
    }

    // No search by reference point is made here, unlike in JoinKatastr, so duplicating the same
    // selection again adds further parts.
    Tgis_ParcelaCast* part = target.NewParCast();
    CopyDuplicatedPartValues(*part, source);
    ShareGeometryAndProperties(*part, source);
    if (auto* areas = dynamic_cast<TEntity*>(GetPARAreas()))
        areas->AddElement(part);
    // A part owned through its cadastral area gets no owner of its own; that owner was handed to
    // the area above if the area was new.
    if (!source.GetIsKUMajitel())
        part->SetMajitel(Adopt(source.GetMajitel()));

    Tgis_SkupinaParcel* group = nullptr;
    if (Tgis_SkupinaParcel* fromGroup = source.GetSkupinaParcel())
    {
        // The group calls below take a number without an area, so the model's current area has to
        // be set first to tell which area's groups are meant.
        target.SetActualKatastr(area);
        group = target.FindSkupinaParcel(fromGroup->GetCislo());
        if (!group)
        {
            group = target.FindOrCreateSkupinaParcel(fromGroup->GetCislo());
            group->SetComment(fromGroup->GetComment());
            group->SetVymera(fromGroup->GetVymera());
            group->SetKATPAR_KOD(fromGroup->GetKATPAR_KOD());
            group->SetKVAL_P(fromGroup->GetKVAL_P());
            group->SetBarva(fromGroup->GetBarva());
            group->SetZnacka(fromGroup->GetZnacka());
        }
    }
    part->SetSkupinaParcel(group);
    return true;
}
