/*
 * Gives the group and parcel lists quick lookups by number or comment. Each indexed list builds
 * its index at the first search that finds it out of date, and a follower tells whether index and
 * list still match. Adding and removing hand the follower the matching index change, and the
 * KeyChanged methods carry over a key changed on an element already listed.
 */
#include "mapmodels/ParcelLists.h"

#include "kernel/CzechCollation.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_SkupinyParcel, TAreaCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_KParcely, TAreaCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Parcely, TAreaCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ParCasti, TAreaCollection);

namespace {

// The number fills the upper 32 bits and the subnumber the lower: 5 and 2 give 21474836482. Going
// through the unsigned 32-bit type stops a negative subnumber from spreading its sign into the
// upper half.
std::uint64_t ParcelKey(std::int32_t parcis, std::int32_t parpod)
{
    return (std::uint64_t(std::uint32_t(parcis)) << 32) | std::uint32_t(parpod);
}

std::uint64_t ParcelKey(const Tgis_Parcela& parcel)
{
    return ParcelKey(parcel.GetCislo(), parcel.GetPARPOD());
}

// Applied both when storing and when searching, so comments match regardless of case.
std::string CommentKey(const std::string& comment)
{
    return kernel::LowerCase(comment);
}

} // namespace

// --- Tgis_SkupinyParcel ---

void Tgis_SkupinyParcel::EnsureIndex()
{
    if (m_follower.Current(*this))
        return;
    // Cleared first, since refilling would otherwise enter the groups twice.
    m_byNumber.Clear();
    m_byComment.Clear();
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(Get(i)))
        {
            m_byNumber.Append(group, group->GetCislo());
            m_byComment.Append(group, CommentKey(group->GetComment()));
        }
    m_follower.Followed(*this);
}

void Tgis_SkupinyParcel::AddElement(TElement* element)
{
    m_follower.Track(
        *this, [&] { TAreaCollection::AddElement(element); },
        [&] {
            if (auto* group = dynamic_cast<Tgis_SkupinaParcel*>(element))
            {
                m_byNumber.Append(group, group->GetCislo());
                m_byComment.Append(group, CommentKey(group->GetComment()));
            }
        });
}

void Tgis_SkupinyParcel::RemoveElement(TElement* element)
{
    m_follower.Track(
        *this, [&] { TAreaCollection::RemoveElement(element); },
        [&] {
            // Goes by the pointer alone and reads nothing from the element here.
            m_byNumber.Remove(element);
            m_byComment.Remove(element);
        });
}

Tgis_SkupinaParcel* Tgis_SkupinyParcel::FindByNumber(std::int32_t number)
{
    EnsureIndex();
    // The cast relies on only groups being entered into the index.
    return static_cast<Tgis_SkupinaParcel*>(m_byNumber.First(number));
}

Tgis_SkupinaParcel* Tgis_SkupinyParcel::FindByComment(const std::string& comment)
{
    EnsureIndex();
    return static_cast<Tgis_SkupinaParcel*>(m_byComment.First(CommentKey(comment)));
}

std::optional<std::int32_t> Tgis_SkupinyParcel::HighestNumber()
{
    EnsureIndex();
    // An empty index gives no value, which differs from a highest number of 0.
    if (m_byNumber.Keys().empty())
        return std::nullopt;
    return m_byNumber.Keys().rbegin()->first;
}

// Must be called after the change, because it reads the new keys from the group. An index that is
// out of date is left alone, as the next search rebuilds it.
void Tgis_SkupinyParcel::GroupKeyChanged(Tgis_SkupinaParcel* group)
{
    if (!m_follower.Current(*this))
        return;
    m_byNumber.Rekey(group, group->GetCislo());
    m_byComment.Rekey(group, CommentKey(group->GetComment()));
}

// --- Tgis_KParcely ---

void Tgis_KParcely::EnsureIndex()
{
    if (m_follower.Current(*this))
        return;
    m_index.Clear();
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* parcel = dynamic_cast<Tgis_Parcela*>(Get(i)))
            m_index.Append(parcel, ParcelKey(*parcel));
    m_follower.Followed(*this);
}

void Tgis_KParcely::AddElement(TElement* element)
{
    m_follower.Track(
        *this, [&] { TAreaCollection::AddElement(element); },
        [&] {
            if (auto* parcel = dynamic_cast<Tgis_Parcela*>(element))
                m_index.Append(parcel, ParcelKey(*parcel));
        });
}

void Tgis_KParcely::RemoveElement(TElement* element)
{
    m_follower.Track(
        *this, [&] { TAreaCollection::RemoveElement(element); }, [&] { m_index.Remove(element); });
}

// A negative katuzeKodPuv accepts any: 12, 3, -1 takes the first parcel 12/3, while 12, 3, 0 needs
// one whose code is 0.
Tgis_Parcela* Tgis_KParcely::FindParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv)
{
    EnsureIndex();
    return static_cast<Tgis_Parcela*>(m_index.First(ParcelKey(parcis, parpod), [&](TElement* element) {
        return katuzeKodPuv < 0 || static_cast<Tgis_Parcela*>(element)->GetKATUZE_KOD_PUV() == katuzeKodPuv;
    }));
}

// The parcel must already carry its new numbers, since the key is computed from it here.
void Tgis_KParcely::ParcelKeyChanged(Tgis_Parcela* parcel)
{
    if (m_follower.Current(*this))
        m_index.Rekey(parcel, ParcelKey(*parcel));
}
