/*
 * Frees the empty units of a parcel model from the bottom up: parts and their owners first, then
 * parcels, groups and finally the cadastral area. Each level is judged only after the one below it
 * has been cleaned, so a unit emptied by the run goes in that same run. Lists are walked from the
 * back because freeing an element takes it out of the list being walked. All levels add to one
 * counter, which the closing report shows.
 */
#include "mapmodels/TSolveParcelModelMishMash.h"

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

namespace {

using S = TSolveParcelModelMishMash;

constexpr kernel::PropInfo kSolveParcelModelMishMashProperties[] = {
    kernel::Property<&S::GetParcelModel, &S::SetParcelModel>("ParcelModel"),
    kernel::Property<&S::GetFreeEmptyItems, &S::SetFreeEmptyItems>("FreeEmptyItems"),
    kernel::Property<&S::GetFreeEmptyMajitel, &S::SetFreeEmptyMajitel>("FreeEmptyMajitel"),
    kernel::Property<&S::GetPARAreas, &S::SetPARAreas>("PARAreas"),
    kernel::Property<&S::GetSilentMode, &S::SetSilentMode>("SilentMode"),
};

bool Empty(const TEntity* list)
{
    return !list || list->NoElements();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSolveParcelModelMishMash, TTool, kSolveParcelModelMishMashProperties);

Tgis_ParcelModel* TSolveParcelModelMishMash::GetParcelModel() const
{
    // An input of another class reads as null, so DoIt treats it like a missing model.
    return dynamic_cast<Tgis_ParcelModel*>(GetInput());
}

void TSolveParcelModelMishMash::SetParcelModel(Tgis_ParcelModel* model)
{
    SetInput(model);
}

void TSolveParcelModelMishMash::SetFreeEmptyItems(bool flag)
{
    // This overwrites an earlier FreeEmptyMajitel, so a caller who wants the two flags to differ
    // must set that one afterwards.
    m_freeEmptyItems = flag;
    m_freeEmptyMajitel = flag;
}

void TSolveParcelModelMishMash::DoIt()
{
    SetError(0);
    m_freed = 0;
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
    {
        platform::Notify().ShowError("Model Parcel chybí nebo není modelem Parcel!");
        return;
    }
    // The cursors may point at what is freed; the checked references clear themselves, but start clean.
    model->SetActualKatastr(nullptr);
    for (int i = model->GetLastIndex(); i >= 0; --i)
        if (auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i)))
            CleanKatastr(*area);
    if (!m_silentMode)
        platform::Notify().ShowInformation("V modelu Parcel bylo odstraněno " + std::to_string(m_freed) +
                                           " prázdných jednotek");
}

void TSolveParcelModelMishMash::CleanKatastr(Tgis_Katastr& area)
{
    if (Tgis_KParcely* parcels = area.GetParcely(); !Empty(parcels))
        for (int i = parcels->GetLastIndex(); i >= 0; --i)
        {
            auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(i));
            if (parcel && !CleanParcel(*parcel))
            {
                kernel::Free(parcel);
                ++m_freed;
            }
        }
    // Groups come after the parcels, so that a group is judged by what the parcel pass has left.
    if (Tgis_SkupinyParcel* groups = area.GetSkupinyParcel(); !Empty(groups))
        for (int i = groups->GetLastIndex(); i >= 0; --i)
        {
            auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(i));
            if (group && group->GetNoParcela() && group->GetNoParcast())
            {
                kernel::Free(group);
                ++m_freed;
            }
        }
    // Geometry alone is enough to keep an area. For an area without geometry or groups, whose one
    // parcel has one part without geometry and an owner with nothing else, the count runs part 1,
    // owner 2, parcel 3, area 4.
    if (area.NoParcely() && area.NoSkupinyParcel() && area.GetNoGeometry())
    {
        // The reference is dead after this call, so nothing below may touch `area`; the counter
        // belongs to the tool.
        kernel::Free(&area);
        ++m_freed;
    }
}

// A parcel that has no parts to begin with also answers false, and the caller then frees it.
bool TSolveParcelModelMishMash::CleanParcel(Tgis_Parcela& parcel)
{
    auto* layer = dynamic_cast<TEntity*>(GetPARAreas());
    bool kept = false;
    for (int i = parcel.GetLastIndex(); i >= 0; --i)
    {
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel.Get(i));
        if (!part)
            continue;
        if (!part->GetNoGeometry())
        {
            // Without a usable PARAreas list the part still keeps its parcel; it is just not
            // gathered. The lookup stops a repeated run from listing it twice.
            if (layer && layer->IndexOf(part) < 0)
                layer->AddElement(part);
            kept = true;
            continue;
        }
        // The area's owner stands for the whole area and is not the part's to free.
        Tgis_Majitel* owner = part->GetIsKUMajitel() ? nullptr : part->GetMajitel();
        kernel::Free(part);
        ++m_freed;
        // The owner was read before its part was freed and is tested only now, when that part no
        // longer counts. An owner of two parts without geometry therefore survives the first and
        // goes with the second.
        if (owner && owner->NoElements())
        {
            kernel::Free(owner);
            ++m_freed;
        }
    }
    return kept;
}
