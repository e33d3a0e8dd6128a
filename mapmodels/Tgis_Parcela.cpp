/*
 * Implements a parcel whose number, subdivision and PK flag live in the parcel itself, while its
 * owner and its sizes come from its parts. A parcel can sit in two kinds of list at once: a
 * Tgis_KParcely, which leads to its area, and a Tgis_Parcely, which leads to its group. Moves
 * between areas or groups are done by changing list membership, and a changed key is reported to
 * the area lists. The part searches share one loop that can start after an earlier hit.
 */
#include "mapmodels/Tgis_Parcela.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/UnsignedProperty.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

#include <cstdlib>

namespace {

using P = Tgis_Parcela;

// PAR_SKU_KN is derived from the sign of the number and the PK flag, so it is not stored; PK is.
constexpr kernel::PropInfo kParcelaProperties[] = {
    kernel::Property<&P::GetPARCIS, &P::SetPARCIS>("PARCIS").NotStored(),
    kernel::ReadOnly<&P::GetPARCISAbs>("PARCISAbs"),
    kernel::Property<&P::GetPARPOD, &P::SetPARPOD>("PARPOD"),
    kernel::UnsignedProperty<&P::GetPAR_SKU_KN, &P::SetPAR_SKU_KN>("PAR_SKU_KN").NotStored(),
    kernel::Property<&P::GetKATUZE_KOD_PUV, &P::SetKATUZE_KOD_PUV>("KATUZE_KOD_PUV"),
    kernel::Property<&P::GetLV, &P::SetLV>("LV"),
    kernel::Property<&P::GetKultura, &P::SetKultura>("Kultura"),
    kernel::Property<&P::GetParZar, &P::SetParZar>("ParZar"),
    kernel::Property<&P::GetPUPFL, &P::SetPUPFL>("PUPFL"),
    kernel::Property<&P::GetPK, &P::SetPK>("PK"),
    kernel::Property<&P::GetParZar_Text, &P::SetParZar_Text>("ParZar_Text").NotStored(),
    kernel::Property<&P::GetPUPFL_Text, &P::SetPUPFL_Text>("PUPFL_Text").NotStored(),
    kernel::Property<&P::GetSkupinaParcel, &P::SetSkupinaParcel>("SkupinaParcel").NotStored(),
};

// gp counts only when checkGp is true; otherwise parts with either flag match.
bool MatchesPK(const Tgis_ParcelaCast& part, std::int32_t pkcis, std::int32_t pkpod, bool gp, bool checkGp)
{
    return part.GetPKCIS() == pkcis && part.GetPKPOD() == pkpod && (!checkGp || part.GetGP() == gp);
}

bool MatchesDil(const Tgis_ParcelaCast& part, std::int32_t pkDil, bool gp, bool checkGp)
{
    return part.GetPK_Dil() == pkDil && (!checkGp || part.GetGP() == gp);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Parcela, Tgis_ParcelaElement, kParcelaProperties);

// --- Name and keys ---

std::string Tgis_Parcela::GetName() const
{
    // Number 120 with subdivision 3 gives "120/3"; a subdivision of 0 or less is left out.
    std::string name = std::to_string(GetCislo());
    if (m_parpod > 0)
        name += "/" + std::to_string(m_parpod);
    return name;
}

void Tgis_Parcela::SetName(const std::string& name)
{
    std::string number;
    std::string subdivision;
    const bool split = kernel::StringAsTwoParams(name, '/', number, subdivision);
    // A name without a slash sets the subdivision to 0 instead of keeping the old one.
    SetPARPOD(split ? kernel::StrToLongInt(subdivision) : 0);
    SetCislo(kernel::StrToLongInt(number));
}

void Tgis_Parcela::SetPARPOD(std::int32_t parpod)
{
    // An unchanged value returns early, which spares the lists a needless notice.
    if (m_parpod == parpod)
        return;
    m_parpod = parpod;
    KeyChanged();
}

// A parcel can have several owners, so all of them are checked and each Tgis_KParcely among them
// is told. Other owners, such as the group's list, get no notice.
void Tgis_Parcela::KeyChanged()
{
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto* list = dynamic_cast<Tgis_KParcely*>(GetOwnerEntity(i)))
            list->ParcelKeyChanged(this);
}

std::int32_t Tgis_Parcela::GetPARCISAbs() const
{
    // The sign of the number carries part of the parcel's kind, so this gives the number without
    // it.
    return GetCislo() < 0 ? -GetCislo() : GetCislo();
}

std::uint8_t Tgis_Parcela::GetPAR_SKU_KN() const
{
    // A negative number gives 1, any other 2, and the PK flag adds 3. Parcel -120 with PK is thus
    // 1 + 3 = 4, and 120 with PK is 5.
    return (GetCislo() < 0 ? 1 : 2) + (m_pk ? 3 : 0);
}

void Tgis_Parcela::SetPAR_SKU_KN(std::uint8_t kind)
{
    m_pk = false;
    // Kinds 1, 4 and 6 make the number negative, and any kind above 2 sets PK. Several kinds share
    // a state: 6 reads back as 4, and 3 as 5.
    const bool negative = kind == 1 || kind == 4 || kind == 6;
    // Starts from the absolute value, so writing the same kind twice does not flip the sign back.
    SetCislo(negative ? -GetPARCISAbs() : GetPARCISAbs());
    m_pk = kind > 2;
}

// --- Parts ---

Tgis_ParcelaCast* Tgis_Parcela::FirstParCast() const
{
    // First means first in element order; elements that are not parts are passed over.
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(Get(i)))
            return part;
    return nullptr;
}

int Tgis_Parcela::ParCastCount() const
{
    return GetClassCount(Tgis_ParcelaCast::StaticClass());
}

Tgis_ParcelaCast* Tgis_Parcela::NewParCast()
{
    auto* part = kernel::NewElement<Tgis_ParcelaCast>();
    AddElement(part);
    return part;
}

// The common loop of the part searches: the first part at or after start that satisfies match, or
// null.
template <class Match> Tgis_ParcelaCast* Tgis_Parcela::FindPartFrom(int start, Match match) const
{
    for (int i = start; i < ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(Get(i)); part && match(*part))
            return part;
    return nullptr;
}

// No previous part means start at 0, and a part at index 2 means start at 3. A part that is not in
// this parcel gives the end of the list, so the search finds nothing instead of starting over.
int Tgis_Parcela::StartAfter(Tgis_ParcelaCast* previous) const
{
    if (!previous)
        return 0;
    const int index = IndexOf(previous);
    return index < 0 ? ElementsCount() : index + 1;
}

Tgis_ParcelaCast* Tgis_Parcela::FindParCastByXY(double x, double y)
{
    // Parts without geometry are ruled out before the hit test is tried.
    return FindPartFrom(0, [&](Tgis_ParcelaCast& part) { return !part.GetNoGeometry() && part.IsHitByXY(x, y, 0); });
}

Tgis_ParcelaCast* Tgis_Parcela::FindParCastByPK(std::int32_t pkcis, std::int32_t pkpod, bool gp, bool checkGp)
{
    // A find is a find-next without a previous part. To visit all matches, pass each result back
    // as previous until null comes.
    return FindNextParCastByPK(nullptr, pkcis, pkpod, gp, checkGp);
}

Tgis_ParcelaCast* Tgis_Parcela::FindParCastByPKDil(std::int32_t pkcis, std::int32_t pkpod, std::int32_t pkDil, bool gp,
                                                   bool checkGp)
{
    return FindNextParCastByPKDil(nullptr, pkcis, pkpod, pkDil, gp, checkGp);
}

Tgis_ParcelaCast* Tgis_Parcela::FindParCastByDil(std::int32_t pkDil, bool gp, bool checkGp)
{
    return FindNextParCastByDil(nullptr, pkDil, gp, checkGp);
}

Tgis_ParcelaCast* Tgis_Parcela::FindNextParCastByPK(Tgis_ParcelaCast* previous, std::int32_t pkcis, std::int32_t pkpod,
                                                    bool gp, bool checkGp)
{
    return FindPartFrom(StartAfter(previous),
                        [&](const Tgis_ParcelaCast& part) { return MatchesPK(part, pkcis, pkpod, gp, checkGp); });
}

Tgis_ParcelaCast* Tgis_Parcela::FindNextParCastByPKDil(Tgis_ParcelaCast* previous, std::int32_t pkcis,
                                                       std::int32_t pkpod, std::int32_t pkDil, bool gp, bool checkGp)
{
    return FindPartFrom(StartAfter(previous), [&](const Tgis_ParcelaCast& part) {
        return MatchesPK(part, pkcis, pkpod, gp, checkGp) && part.GetPK_Dil() == pkDil;
    });
}

Tgis_ParcelaCast* Tgis_Parcela::FindNextParCastByDil(Tgis_ParcelaCast* previous, std::int32_t pkDil, bool gp,
                                                     bool checkGp)
{
    return FindPartFrom(StartAfter(previous),
                        [&](const Tgis_ParcelaCast& part) { return MatchesDil(part, pkDil, gp, checkGp); });
}

// --- Overrides ---

Tgis_Majitel* Tgis_Parcela::GetMajitel() const
{
    // The first part speaks for the parcel; GetSameMajitel tells whether the parts agree.
    const Tgis_ParcelaCast* part = FirstParCast();
    return part ? part->GetMajitel() : nullptr;
}

// The owner is kept in the parts alone, so a parcel without parts takes no owner.
void Tgis_Parcela::SetMajitel(Tgis_Majitel* owner)
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(Get(i)))
            part->SetMajitel(owner);
}

bool Tgis_Parcela::GetSameMajitel() const
{
    const Tgis_Majitel* reference = nullptr;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        const auto* part = dynamic_cast<const Tgis_ParcelaCast*>(Get(i));
        if (!part)
            continue;
        const Tgis_Majitel* owner = part->GetMajitel();
        if (!reference)
            reference = owner;
        else if (owner != reference)
            return false;
    }
    // Also the answer for a parcel without parts.
    return true;
}

double Tgis_Parcela::GetPlocha() const
{
    // Added up afresh on each call, so it follows changes in the parts; without parts it is 0.
    double sum = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const auto* part = dynamic_cast<const Tgis_ParcelaCast*>(Get(i)))
            sum += part->GetPlocha();
    return sum;
}

Tgis_Katastr* Tgis_Parcela::GetKatastr() const
{
    const auto* list = mapmodels::OwnerOfClass<Tgis_KParcely>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_Katastr>(*list) : nullptr;
}

void Tgis_Parcela::SetKatastr(Tgis_Katastr* katastr)
{
    Tgis_Katastr* current = GetKatastr();
    if (current == katastr)
        return;
    // The old list is looked up before the parcel joins the new one. Afterwards it has two owners
    // of this class, and the lookup could return either.
    auto* list = mapmodels::OwnerOfClass<Tgis_KParcely>(*this);
    // Joining comes before leaving, so the parcel has a holder throughout the move.
    if (katastr)
        katastr->NeedParcely()->AddElement(this);
    if (!list)
        return;
    // Taking the parcel out of its last holder would leave it to no one: the list frees it then.
    if (katastr)
        list->RemoveElement(this);
    else
        list->FreeElement(this);
}

Tgis_SkupinaParcel* Tgis_Parcela::GetSkupinaParcel() const
{
    const auto* list = mapmodels::OwnerOfClass<Tgis_Parcely>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_SkupinaParcel>(*list) : nullptr;
}

void Tgis_Parcela::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    // Read before the new group takes the parcel, for the same reason as in SetKatastr: later the
    // lookup could name either group.
    Tgis_SkupinaParcel* current = GetSkupinaParcel();
    if (current == group)
        return;
    if (group)
        group->SetNextParcela(this);
    // With a null group this is the only step: the parcel leaves its group and its area list is
    // not touched.
    if (current)
        current->RemoveParcela(this);
}

std::int32_t Tgis_Parcela::GetSKUPAR_CIS() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    // -1 stands for a parcel without a group.
    return group ? group->GetCislo() : -1;
}

std::string Tgis_Parcela::GetSKUPAR_Comment() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? group->GetComment() : "";
}

bool Tgis_Parcela::GetMultiparcela() const
{
    return ParCastCount() >= 2;
}

double Tgis_Parcela::GetMultiVymera() const
{
    // Sums GetVymera of the parts, a different figure from the GetPlocha sum above.
    double sum = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const auto* part = dynamic_cast<const Tgis_ParcelaCast*>(Get(i)))
            sum += part->GetVymera();
    return sum;
}
