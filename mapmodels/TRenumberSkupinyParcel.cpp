/*
 * Two tools that go over the elements of a parcel model and change the parcel groups of each
 * cadastral area: one gives all groups of an area the same colour, the other drops empty groups
 * and numbers the rest from 1. Both get the groups through GroupsOf, which returns null for other
 * elements and for areas without groups, so these are passed over.
 */
#include "mapmodels/TRenumberSkupinyParcel.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

namespace {

constexpr kernel::PropInfo kColorProperties[] = {
    kernel::Property<&TSetPSKColorByKatastr::GetParcelModel, &TSetPSKColorByKatastr::SetParcelModel>("ParcelModel"),
};

constexpr kernel::PropInfo kRenumberProperties[] = {
    kernel::Property<&TRenumberSkupinyParcel::GetParcelModel, &TRenumberSkupinyParcel::SetParcelModel>("ParcelModel"),
};

/// 13 is left out of the colours: 12 is followed by 14, and 14 by 1.
std::int32_t NextColour(std::int32_t colour)
{
    switch (colour)
    {
    case 12:
        return 14;
    case 14:
        return 1;
    default:
        return colour + 1;
    }
}

Tgis_SkupinyParcel* GroupsOf(TElement* element)
{
    auto* area = dynamic_cast<Tgis_Katastr*>(element);
    Tgis_SkupinyParcel* groups = area ? area->GetSkupinyParcel() : nullptr;
    return groups && !groups->NoElements() ? groups : nullptr;
}

void Renumber(Tgis_SkupinyParcel& groups)
{
    // Runs backwards so that a group leaving the list when freed does not shift the ones still to
    // be visited.
    for (int i = groups.GetLastIndex(); i >= 0; --i)
    {
        auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups.Get(i));
        if (group && group->GetNoParcela() && group->GetNoParcast() && group->GetNoGeometry())
            kernel::Free(group);
    }
    std::int32_t counter = 1;
    Tgis_SkupinaParcel* zero = nullptr;
    for (int i = 0; i < groups.ElementsCount(); ++i)
    {
        auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups.Get(i));
        if (!group)
            continue;
        // Number 0 is kept and uses up no number: groups 3, 0, 7 become 1, 0, 2, and the step
        // below then orders them 0, 1, 2. Of several groups with 0, the last one is moved.
        if (group->GetCislo() == 0)
            zero = group;
        else
            group->SetCislo(counter++);
    }
    if (zero && groups.IndexOf(zero) > 0)
    {
        // Moved by hand in the list: taking it out and in again would detach and reattach its owner record.
        for (int i = groups.IndexOf(zero); i > 0; --i)
            groups.ExchangeElementsIndex(i, i - 1);
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSetPSKColorByKatastr, TTool, kColorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRenumberSkupinyParcel, TTool, kRenumberProperties);

void TSetPSKColorByKatastr::DoIt()
{
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    std::int32_t colour = 1;
    for (int i = 0; i < model->ElementsCount(); ++i)
    {
        if (Tgis_SkupinyParcel* groups = GroupsOf(model->Get(i)))
            for (int g = 0; g < groups->ElementsCount(); ++g)
                if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(g)))
                    group->SetBarva(colour);
        // Advances for elements without groups too, so the colour follows the position in the
        // model. The cycle has 13 colours, and the element at index 13 gets 1 again.
        colour = NextColour(colour);
    }
}

void TRenumberSkupinyParcel::DoIt()
{
    Tgis_ParcelModel* model = GetParcelModel();
    if (!model)
        return;
    for (int i = 0; i < model->ElementsCount(); ++i)
        if (Tgis_SkupinyParcel* groups = GroupsOf(model->Get(i)))
            Renumber(*groups);
}
