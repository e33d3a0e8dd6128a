/*
 * Runs a set of optional checks on each parcel group of a model and files the failing groups into
 * named lists under one result entity. DoIt drives the walk and calls the virtual steps StartTest,
 * StartKatastr and TestSkupinaParcel, so a derived tool can replace the test and keep the walk.
 * Within a test the order matters: the optional recomputation comes first, and the checks after it
 * read the area and quality it has just stored. Lists are created on their first hit.
 */
#include "mapmodels/TFindSKPInParcelModel.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Rounding.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"

#include <algorithm>
#include <cmath>

namespace {

using T = TFindSKPInParcelModel;

constexpr kernel::PropInfo kFindSKPInParcelModelProperties[] = {
    kernel::Property<&T::GetComment, &T::SetComment>("Comment"),
    kernel::Property<&T::GetaPlochaDigit, &T::SetaPlochaDigit>("aPlochaDigit"),
    kernel::Property<&T::GetaSKPDigit, &T::SetaSKPDigit>("aSKPDigit"),
    kernel::Property<&T::GetByZeroParcela, &T::SetByZeroParcela>("ByZeroParcela"),
    kernel::Property<&T::GetByMultiParcela, &T::SetByMultiParcela>("ByMultiParcela"),
    kernel::Property<&T::GetByMultiArea, &T::SetByMultiArea>("ByMultiArea"),
    kernel::Property<&T::GetByDeviation, &T::SetByDeviation>("ByDeviation"),
    kernel::Property<&T::GetReset_KVALP_Vymera, &T::SetReset_KVALP_Vymera>("Reset_KVALP_Vymera"),
    kernel::Property<&T::GetDontUsePARVYM, &T::SetDontUsePARVYM>("DontUsePARVYM"),
};

constexpr std::uint8_t kKvalpComputed = 1;
constexpr std::uint8_t kKvalpDoubtful = 4;
constexpr std::int32_t kDefaultDigit = -4;
// Simple_RoundTo counts powers of ten in a signed byte; beyond ±37 no double is left to round anyway.
constexpr std::int32_t kDigitLimit = 37;

std::int8_t DigitOrDefault(std::int32_t digit)
{
    if (digit == 0)
        digit = kDefaultDigit;
    // Clamping comes before the narrowing cast, because a value such as 300 would not fit in a
    // signed byte.
    return static_cast<std::int8_t>(std::clamp(digit, -kDigitLimit, kDigitLimit));
}

/// The children of a list entity that are T, in order; none for a missing list.
template <class Item, class Fn> void ForEachIn(const TEntity* list, Fn fn)
{
    // fn returns false to end the walk: the searches stop at their first hit, while the sums
    // return true to see each item.
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* item = dynamic_cast<Item*>(list->Get(i)))
            if (!fn(*item))
                return;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFindSKPInParcelModel, TTool, kFindSKPInParcelModelProperties);

void TFindSKPInParcelModel::DoIt()
{
    auto* model = dynamic_cast<Tgis_ParcelModel*>(GetInput());
    if (!model)
        return;
    if (m_skpDigit == 0)
        m_skpDigit = kDefaultDigit;
    if (m_plochaDigit == 0)
        m_plochaDigit = kDefaultDigit;
    ResultEntity()->SetName("SKP");
    // The range is unknown until an area's groups are at hand, so it starts empty and
    // SetMaxProgress sets it anew for each area with groups.
    StartProgress(m_comment, 0, 0);
    StartTest();
    for (int i = 0; i < model->ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<Tgis_Katastr*>(model->Get(i));
        if (!area)
            continue;
        // Called ahead of the test for groups, so an override also sees areas that have none.
        StartKatastr(area);
        Tgis_SkupinyParcel* groups = area->GetSkupinyParcel();
        if (!groups || groups->ElementsCount() == 0)
            continue;
        SetMaxProgress(groups->GetLastIndex());
        m_katastrLabel = "Katastr " + area->GetName();
        kernel::PumpMessages();
        for (int j = 0; j < groups->ElementsCount(); ++j)
        {
            SetProgress(j);
            kernel::PumpMessages();
            if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(groups->Get(j)))
                TestSkupinaParcel(group);
        }
    }
    EndProgress();
}

void TFindSKPInParcelModel::StartKatastr(Tgis_Katastr*)
{
}

void TFindSKPInParcelModel::StartTest()
{
}

void TFindSKPInParcelModel::TestSkupinaParcel(Tgis_SkupinaParcel* group)
{
    if (!group)
        return;
    if (m_resetKvalpVymera)
    {
        // The group starts as computed and is lowered to doubtful only by a check below. Parcels
        // count in full, but parts only while their ParZar is set, so excluded parts do not enter
        // the sum.
        group->SetKVAL_P(kKvalpComputed);
        double sum = 0;
        ForEachIn<Tgis_Parcela>(group->GetParcely(), [&](Tgis_Parcela& parcel) {
            sum += ParcelVymera(parcel);
            return true;
        });
        ForEachIn<Tgis_ParcelaCast>(group->GetParCasti(), [&](Tgis_ParcelaCast& part) {
            if (part.GetParZar())
                sum += part.GetVymera();
            return true;
        });
        group->SetVymera(sum);
    }
    // One list serves both options. When both are on, ParcelHit applies the ByMultiParcela rule
    // alone.
    if ((m_byMultiParcela || m_byZeroParcela) && ParcelHit(*group))
    {
        PutInto(CachedList(m_parcelaList, m_byMultiParcela ? "Multi Parcela" : "Zero Parcela"), group);
        MarkDoubtful(*group, true);
    }
    if (m_byMultiArea)
    {
        auto* multi = dynamic_cast<TMultiAreaElement*>(group->GetGeometry());
        if (multi && multi->ElementsCount() > 1)
        {
            PutInto(CachedList(m_multiList, "Multi"), group);
            MarkDoubtful(*group, true);
        }
    }
    // With the reset on, a group marked doubtful above no longer has quality 1 and is skipped. Its
    // recorded area is then 0 and would only show up as a false deviation. With the reset off, the
    // stored quality decides, and one group can land in several lists.
    if (m_byDeviation && group->GetKVAL_P() == kKvalpComputed)
    {
        // Both areas are rounded in hectares first and then turned into square metres. With digit
        // -4, 0.12344 ha becomes 0.1234 and then 1234 square metres.
        const double recorded = kernel::Simple_RoundTo(group->GetVymera(), SKPDigit()) * 10000;
        const double geometric = kernel::Simple_RoundTo(group->GetPlocha_ha(), PlochaDigit()) * 10000;
        // The allowance grows with the recorded area: for 10000 square metres it is 2.5 * 100 + 50
        // = 300, so a measured 10250 passes and 10350 is listed. For a recorded area of 0 it is 0,
        // and any measured area left after rounding is listed.
        if (std::abs(recorded - geometric) > 2.5 * std::sqrt(recorded) + 0.005 * recorded)
        {
            PutInto(CachedList(m_deviationList, "Deviation"), group);
            MarkDoubtful(*group, false);
        }
    }
}

bool TFindSKPInParcelModel::ParcelHit(const Tgis_SkupinaParcel& group) const
{
    // Each item overwrites hit, so the search has to stop at the first true; going on would let a
    // later item clear it.
    bool hit = false;
    if (m_byMultiParcela)
    {
        ForEachIn<Tgis_Parcela>(group.GetParcely(), [&](Tgis_Parcela& parcel) {
            hit = parcel.GetVymera() == 0;
            return !hit;
        });
        // Even without a zero-area parcel, the group is a hit here whenever GetNoParcast is false.
        return hit || !group.GetNoParcast();
    }
    ForEachIn<Tgis_Parcela>(group.GetParcely(), [&](Tgis_Parcela& parcel) {
        hit = parcel.GetMultiparcela() || parcel.GetVymera() == 0;
        return !hit;
    });
    // Parts are looked at only when no parcel has hit, and by the same two conditions.
    if (!hit)
        ForEachIn<Tgis_ParcelaCast>(group.GetParCasti(), [&](Tgis_ParcelaCast& part) {
            hit = part.GetMultiparcela() || part.GetVymera() == 0;
            return !hit;
        });
    return hit;
}

void TFindSKPInParcelModel::MarkDoubtful(Tgis_SkupinaParcel& group, bool dropVymera) const
{
    // With the reset off the tool only lists groups and leaves their stored quality and area
    // alone.
    if (!m_resetKvalpVymera)
        return;
    group.SetKVAL_P(kKvalpDoubtful);
    // The parcel and multi-area checks drop the area. The deviation check keeps the computed sum
    // and lowers only the quality.
    if (dropVymera)
        group.SetVymera(0);
}

double TFindSKPInParcelModel::ParcelVymera(const Tgis_Parcela& parcel) const
{
    return m_dontUseParVym ? parcel.GetMultiVymera() : parcel.GetVymera();
}

std::int8_t TFindSKPInParcelModel::SKPDigit() const
{
    return DigitOrDefault(m_skpDigit);
}

std::int8_t TFindSKPInParcelModel::PlochaDigit() const
{
    return DigitOrDefault(m_plochaDigit);
}

TEntity* TFindSKPInParcelModel::ResultEntity()
{
    // An output set from outside is used as it is. One that is not an entity is replaced by a new
    // one.
    if (auto* output = dynamic_cast<TEntity*>(GetOutput()))
        return output;
    // Held as a child, so the results go with the tool unless a script takes them.
    auto* made = kernel::NewElement<TOwnerEntity>();
    made->SetName("SKP");
    AddElement(made);
    SetOutput(made);
    return made;
}

TRectEntity* TFindSKPInParcelModel::ResultList(const std::string& name)
{
    TEntity* output = ResultEntity();
    // An element of that name which is not a TRectEntity does not count, and a new list is added
    // beside it.
    if (auto* list = dynamic_cast<TRectEntity*>(output->FindElementName(name)))
        return list;
    auto* made = kernel::NewElement<TRectEntity>();
    made->SetName(name);
    output->AddElement(made);
    return made;
}

TRectEntity* TFindSKPInParcelModel::CachedList(kernel::Ref<TRectEntity>& cache, const std::string& name)
{
    TEntity* output = ResultEntity();
    // The cached list is used only while it still belongs to the current output. After the output
    // was replaced or the list moved away, a new one is made without a search by name, unlike in
    // ResultList.
    if (TRectEntity* list = cache.Get(); list && list->IsMyOwner(output))
        return list;
    auto* made = kernel::NewElement<TRectEntity>();
    made->SetName(name);
    output->AddElement(made);
    cache = made;
    return made;
}

void TFindSKPInParcelModel::PutInto(TRectEntity* list, TElement* element)
{
    list->AddAndUpdateRect(element);
}
