/*
 * Presents one part of a parcel. Many values are read from and written to the parcel that owns the
 * part, so a write through one part shows in its siblings too, while values such as GP, NEP and
 * PKCIS belong to the part itself. GetParcela looks the parcel up among the part's owners on each
 * call, and without one reads give a fallback and parcel writes do nothing. Group membership sits
 * either on the parcel or on its single parts; SetSkupinaParcel moves it between the two levels,
 * and on reading the part's own link wins.
 */
#include "mapmodels/Tgis_ParcelaCast.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/UnsignedProperty.h"
#include "kernel/ValueText.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Exception.h"

#include <functional>

namespace {

using C = Tgis_ParcelaCast;

// The strings are the published names, separate from the C++ names. The "_Text" entries with a
// setter and PKName are NotStored because they are only other views of values listed here under
// their own names: PKName, for one, is rebuilt from PKCIS and PKPOD.
constexpr kernel::PropInfo kParcelaCastProperties[] = {
    kernel::Property<&C::GetParcela, &C::SetParcela>("Parcela").NotStored(),
    kernel::Property<&C::GetPARCIS, &C::SetPARCIS>("PARCIS").NotStored(),
    kernel::Property<&C::GetPARPOD, &C::SetPARPOD>("PARPOD").NotStored(),
    kernel::ReadOnly<&C::GetPARCISAbs>("PARCISAbs"),
    kernel::ReadOnly<&C::GetKATUZE_KOD_PUV>("KATUZE_KOD_PUV"),
    kernel::ReadOnly<&C::GetPARCAST>("PARCAST"),
    kernel::UnsignedProperty<&C::GetPAR_SKU_KN, &C::SetPAR_SKU_KN>("PAR_SKU_KN").NotStored(),
    kernel::Property<&C::GetLV, &C::SetLV>("LV"),
    kernel::Property<&C::GetLVC, &C::SetLVC>("LVC"),
    kernel::Property<&C::GetKultura, &C::SetKultura>("Kultura").NotStored(),
    kernel::Property<&C::GetKulturaC, &C::SetKulturaC>("KulturaC"),
    kernel::Property<&C::GetPUPFL, &C::SetPUPFL>("PUPFL").NotStored(),
    kernel::Property<&C::GetPUPFL_Text, &C::SetPUPFL_Text>("PUPFL_Text").NotStored(),
    kernel::Property<&C::GetPUPFLc, &C::SetPUPFLc>("PUPFLc"),
    kernel::Property<&C::GetParZar, &C::SetParZar>("ParZar"),
    kernel::Property<&C::GetGP, &C::SetGP>("GP"),
    kernel::Property<&C::GetNEP, &C::SetNEP>("NEP"),
    kernel::Property<&C::GetPUPFLc_Text, &C::SetPUPFLc_Text>("PUPFLc_Text").NotStored(),
    kernel::Property<&C::GetParZar_Text, &C::SetParZar_Text>("ParZar_Text").NotStored(),
    kernel::Property<&C::GetGP_Text, &C::SetGP_Text>("GP_Text").NotStored(),
    kernel::Property<&C::GetNEP_TEXT, &C::SetNEP_TEXT>("NEP_TEXT").NotStored(),
    kernel::Property<&C::GetPK, &C::SetPK>("PK").NotStored(),
    kernel::ReadOnly<&C::GetPK_Text>("PK_Text"),
    kernel::Property<&C::GetPKCIS, &C::SetPKCIS>("PKCIS"),
    kernel::Property<&C::GetPKPOD, &C::SetPKPOD>("PKPOD"),
    kernel::Property<&C::GetPK_Dil, &C::SetPK_Dil>("PK_Dil"),
    kernel::Property<&C::GetPKName, &C::SetPKName>("PKName").NotStored(),
    kernel::ReadOnly<&C::GetPKNameDtto>("PKNameDtto"),
    kernel::Property<&C::GetParName, &C::SetParName>("ParName").NotStored(),
    kernel::Property<&C::GetParNameAbs, &C::SetParNameAbs>("ParNameAbs").NotStored(),
    kernel::ReadOnly<&C::GetParNameAbsDTTO>("ParNameAbsDTTO"),
    kernel::Property<&C::GetSkupinaParcel, &C::SetSkupinaParcel>("SkupinaParcel").NotStored(),
    kernel::Property<&C::GetPAR_Vymera, &C::SetPAR_Vymera>("PAR_Vymera").NotStored(),
    kernel::Property<&C::GetSuperID, &C::SetSuperID>("SuperID"),
    kernel::Property<&C::GetATR_PUV, &C::SetATR_PUV>("ATR_PUV"),
    kernel::Property<&C::GetZmena, &C::SetZmena>("Zmena"),
    kernel::Property<&C::GetPoznamka, &C::SetPoznamka>("Poznamka"),
};

// "../" and the subdivision when it is above 0, else the number: the short form lists use under the line above.
std::string DittoForm(std::int32_t number, std::int32_t subdivision)
{
    // For example 45 with subdivision 2 gives "../2", and 45 with subdivision 0 gives "45".
    return subdivision <= 0 ? std::to_string(number) : "../" + std::to_string(subdivision);
}

// A value of the part's parcel, `fallback` without a parcel.
template <class T, class Read> T OfParcel(const Tgis_ParcelaCast& part, Read read, T fallback)
{
    // T is deduced from the fallback, so callers spell its type out: std::int32_t(0) or
    // std::string("?"), since a bare "?" would make T a char pointer.
    const Tgis_Parcela* parcel = part.GetParcela();
    return parcel ? T(std::invoke(read, *parcel)) : fallback;
}

// Writes a value of the part's parcel; nothing without a parcel.
template <class Write, class T> void ToParcel(const Tgis_ParcelaCast& part, Write write, const T& value)
{
    // The value lands in the parcel shared by the sibling parts, not in this part.
    if (Tgis_Parcela* parcel = part.GetParcela())
        std::invoke(write, *parcel, value);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ParcelaCast, Tgis_ParcelaElement, kParcelaCastProperties);

// --- Name ---

std::string Tgis_ParcelaCast::GetName() const
{
    // With a parcel named "12/3" and two parts, the names are "12/3.1" and "12/3.2"; with a single
    // child the name is plain "12/3".
    const Tgis_Parcela* parcel = GetParcela();
    if (!parcel)
        return "?";
    if (parcel->ElementsCount() > 1)
        return parcel->GetName() + "." + std::to_string(GetPARCAST());
    return parcel->GetName();
}

// The position after the "." is dropped, as it follows from the order of the children: "12/3.2"
// renames the parcel to "12/3". Without a "." find returns npos and the whole text is used.
void Tgis_ParcelaCast::SetName(const std::string& name)
{
    if (Tgis_Parcela* parcel = GetParcela())
        parcel->SetName(name.substr(0, name.find('.')));
}

// --- Links ---

Tgis_Parcela* Tgis_ParcelaCast::GetParcela() const
{
    // A part can have several owners at once, its parcel and a group's part list, so the parcel is
    // picked by class.
    return mapmodels::OwnerOfClass<Tgis_Parcela>(*this);
}

// The new parcel takes the part before the old one lets it go, so the part is never without a
// parcel in between. For a moment both hold it, which is why the old parcel is read first.
void Tgis_ParcelaCast::SetParcela(Tgis_Parcela* parcela)
{
    Tgis_Parcela* current = GetParcela();
    if (!parcela || parcela == current)
        return;
    parcela->AddElement(this);
    if (current)
        current->RemoveElement(this);
}

// Goes up two levels: from the part to the part list that holds it, then to the group that owns
// that list.
Tgis_SkupinaParcel* Tgis_ParcelaCast::OwnSkupinaParcel() const
{
    const auto* list = mapmodels::OwnerOfClass<Tgis_ParCasti>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_SkupinaParcel>(*list) : nullptr;
}

// Repeats until no part list owns the part, so several links would go as well. The loop ends only
// because RemoveElement takes the list out of the part's owners.
void Tgis_ParcelaCast::DropOwnSkupinaParcel()
{
    while (auto* list = mapmodels::OwnerOfClass<Tgis_ParCasti>(*this))
        list->RemoveElement(this);
}

Tgis_SkupinaParcel* Tgis_ParcelaCast::GetSkupinaParcel() const
{
    if (Tgis_SkupinaParcel* own = OwnSkupinaParcel())
        return own;
    const Tgis_Parcela* parcel = GetParcela();
    return parcel ? parcel->GetSkupinaParcel() : nullptr;
}

// Keeps one of two states: the parcel is in the group and its parts have no links, or the parcel
// is in none and the parts link one by one. Take parts 1 and 2 of a parcel in group A. Moving part
// 1 to B links part 1 to B and part 2 to A, and the parcel leaves A. Moving part 2 to B as well
// puts the whole parcel in B and drops both links.
void Tgis_ParcelaCast::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    Tgis_Parcela* parcel = GetParcela();
    if (!parcel || group == GetSkupinaParcel())
        return;
    // A parcel of one part moves as a whole; its part keeps no link of its own.
    if (parcel->ParCastCount() < 2)
    {
        // The link goes first, because GetSkupinaParcel would prefer it to the group the parcel is
        // about to get.
        DropOwnSkupinaParcel();
        parcel->SetSkupinaParcel(group);
        return;
    }
    Tgis_SkupinaParcel* own = OwnSkupinaParcel();
    if (own != group)
    {
        // Null only takes the part out of its own group. A part without a link that is set to null
        // skips this block and leaves the parcel's group through the loop below.
        if (group)
            group->SetNextParCast(this);
        if (own)
            own->RemoveParCast(this);
    }
    // The other parts keep the group they had through the parcel, now as links of their own.
    Tgis_SkupinaParcel* parcelGroup = parcel->GetSkupinaParcel();
    // Stays true only while each part's own link equals the target; for a null target that means
    // no part has a link.
    bool allInGroup = true;
    for (int i = 0; i < parcel->ElementsCount(); ++i)
    {
        auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(i));
        if (!part)
            continue;
        Tgis_SkupinaParcel* link = part->OwnSkupinaParcel();
        // This part is left out on purpose: when it is set to null it has no link, and without the
        // check it would be put straight back into the group it is leaving.
        if (!link && part != this && parcelGroup)
        {
            parcelGroup->SetNextParCast(part);
            link = parcelGroup;
        }
        allInGroup = allInGroup && link == group;
    }
    if (!allInGroup)
    {
        // The parcel must leave its group here, or a part without a link would still read that
        // group through GetSkupinaParcel.
        parcel->SetSkupinaParcel(nullptr);
        return;
    }
    // Every part went to the same group: the parcel follows as a whole and the part links go again.
    parcel->SetSkupinaParcel(group);
    // A link left behind would keep overriding the parcel's group after a later move of the whole
    // parcel.
    for (int i = 0; i < parcel->ElementsCount(); ++i)
        if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(i)))
            part->DropOwnSkupinaParcel();
}

// --- Overrides ---

Tgis_Majitel* Tgis_ParcelaCast::GetMajitel() const
{
    if (Tgis_Majitel* areaOwner = GetKUMajitel())
        return areaOwner;
    return OwnOwner();
}

Tgis_Katastr* Tgis_ParcelaCast::GetKatastr() const
{
    const Tgis_Parcela* parcel = GetParcela();
    return parcel ? parcel->GetKatastr() : nullptr;
}

// Moves the whole parcel, so the sibling parts change area along with this one.
void Tgis_ParcelaCast::SetKatastr(Tgis_Katastr* katastr)
{
    ToParcel(*this, &Tgis_Parcela::SetKatastr, katastr);
}

std::int32_t Tgis_ParcelaCast::GetSKUPAR_CIS() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? group->GetCislo() : -1;
}

std::string Tgis_ParcelaCast::GetSKUPAR_Comment() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? group->GetComment() : "";
}

bool Tgis_ParcelaCast::GetMultiparcela() const
{
    const Tgis_Parcela* parcel = GetParcela();
    return parcel && parcel->GetMultiparcela();
}

double Tgis_ParcelaCast::GetMultiVymera() const
{
    return OfParcel(*this, &Tgis_Parcela::GetMultiVymera, 0.0);
}

// --- Values of the parcel ---

std::int32_t Tgis_ParcelaCast::GetPARCIS() const
{
    return OfParcel(*this, &Tgis_Parcela::GetCislo, std::int32_t(0));
}

// Renumbers the parcel, and with it the names of all its parts.
void Tgis_ParcelaCast::SetPARCIS(std::int32_t parcis)
{
    ToParcel(*this, &Tgis_Parcela::SetCislo, parcis);
}

std::int32_t Tgis_ParcelaCast::GetPARPOD() const
{
    return OfParcel(*this, &Tgis_Parcela::GetPARPOD, std::int32_t(0));
}

void Tgis_ParcelaCast::SetPARPOD(std::int32_t parpod)
{
    ToParcel(*this, &Tgis_Parcela::SetPARPOD, parpod);
}

std::int32_t Tgis_ParcelaCast::GetPARCISAbs() const
{
    return OfParcel(*this, &Tgis_Parcela::GetPARCISAbs, std::int32_t(0));
}

std::int32_t Tgis_ParcelaCast::GetKATUZE_KOD_PUV() const
{
    return OfParcel(*this, &Tgis_Parcela::GetKATUZE_KOD_PUV, std::int32_t(0));
}

std::int32_t Tgis_ParcelaCast::GetPARCAST() const
{
    // Counted afresh on each call, so a part's number drops when an earlier sibling leaves.
    const Tgis_Parcela* parcel = GetParcela();
    if (!parcel)
        return 0;
    std::int32_t position = 0;
    for (int i = 0; i < parcel->ElementsCount(); ++i)
    {
        const TElement* child = parcel->Get(i);
        // Children of other classes are not counted: in the order part, other child, part, the
        // last one is number 2.
        if (!dynamic_cast<const Tgis_ParcelaCast*>(child))
            continue;
        ++position;
        if (child == this)
            return position;
    }
    return 0;
}

std::uint8_t Tgis_ParcelaCast::GetPAR_SKU_KN() const
{
    const Tgis_Parcela* parcel = GetParcela();
    // The sign of the parcel's number picks 1 or 2, with 2 when there is no parcel. The flags are
    // then tried in the order NEP, GP, PK. Number -12 with GP gives 1 + 5 = 6, and number 12 with
    // only PKCIS above 0 gives 2 + 3 = 5. NEP gives 3 whatever the sign, a value the sums never
    // reach.
    const std::uint8_t base = parcel && parcel->GetCislo() < 0 ? 1 : 2;
    if (m_nep)
        return 3;
    if (m_gp)
        return base + 5;
    if (GetPK())
        return base + 3;
    return base;
}

void Tgis_ParcelaCast::SetPAR_SKU_KN(std::uint8_t kind)
{
    // Matches the getter, where GP yields 6 or 7; a lower kind switches GP off.
    m_gp = kind > 5;
    if (kind == 3)
        m_nep = true;
    if (Tgis_Parcela* parcel = GetParcela())
        parcel->SetPAR_SKU_KN(kind);
}

std::int32_t Tgis_ParcelaCast::GetLV() const
{
    return OfParcel(*this, &Tgis_Parcela::GetLV, std::int32_t(0));
}

void Tgis_ParcelaCast::SetLV(std::int32_t lv)
{
    ToParcel(*this, &Tgis_Parcela::SetLV, lv);
}

std::int32_t Tgis_ParcelaCast::GetKultura() const
{
    return OfParcel(*this, &Tgis_Parcela::GetKultura, std::int32_t(0));
}

void Tgis_ParcelaCast::SetKultura(std::int32_t kultura)
{
    ToParcel(*this, &Tgis_Parcela::SetKultura, kultura);
}

bool Tgis_ParcelaCast::GetPUPFL() const
{
    const Tgis_Parcela* parcel = GetParcela();
    return parcel && parcel->GetPUPFL();
}

void Tgis_ParcelaCast::SetPUPFL(bool flag)
{
    ToParcel(*this, &Tgis_Parcela::SetPUPFL, flag);
}

std::string Tgis_ParcelaCast::GetPUPFL_Text() const
{
    return OfParcel(*this, &Tgis_Parcela::GetPUPFL_Text, std::string("NE"));
}

void Tgis_ParcelaCast::SetPUPFL_Text(const std::string& text)
{
    if (Tgis_Parcela* parcel = GetParcela())
        parcel->SetPUPFL_Text(text);
}

void Tgis_ParcelaCast::SetPK(bool flag)
{
    ToParcel(*this, &Tgis_Parcela::SetPK, flag);
}

std::string Tgis_ParcelaCast::GetParName() const
{
    return OfParcel(*this, &Tgis_Parcela::GetName, std::string("?"));
}

std::string Tgis_ParcelaCast::GetParNameAbs() const
{
    const Tgis_Parcela* parcel = GetParcela();
    if (!parcel)
        return "?";
    // Built from PARCISAbs instead of the parcel's name: 12 with PARPOD 3 gives "12/3", with
    // PARPOD 0 just "12".
    std::string name = std::to_string(parcel->GetPARCISAbs());
    if (parcel->GetPARPOD() > 0)
        name += "/" + std::to_string(parcel->GetPARPOD());
    return name;
}

std::string Tgis_ParcelaCast::GetParNameAbsDTTO() const
{
    const Tgis_Parcela* parcel = GetParcela();
    return parcel ? DittoForm(parcel->GetPARCISAbs(), parcel->GetPARPOD()) : "?";
}

double Tgis_ParcelaCast::GetPAR_Vymera() const
{
    return OfParcel(*this, &Tgis_Parcela::GetVymera, 0.0);
}

void Tgis_ParcelaCast::SetPAR_Vymera(double vymera)
{
    ToParcel(*this, &Tgis_Parcela::SetVymera, vymera);
}

// --- PK numbering ---

std::string Tgis_ParcelaCast::GetPKName() const
{
    std::string name = std::to_string(m_pkcis);
    if (m_pkpod > 0)
        name += "/" + std::to_string(m_pkpod);
    return name;
}

// Both halves are read into locals before the part is touched, so a name that is refused throws
// and leaves PKCIS and PKPOD as they were. "12/3" gives 12 and 3.
void Tgis_ParcelaCast::SetPKName(const std::string& name)
{
    std::string number;
    std::string subdivision;
    kernel::StringAsTwoParams(name, '/', number, subdivision);
    // Each half a whole number or blank (0); read as 0, "x/3" numbered the part 0/3 without a word.
    const auto read = [](const std::string& text, std::int32_t& value) {
        // Set first, because a blank text ends the test below before TryStrToLongInt is called.
        value = 0;
        return text.find_first_not_of(" \t") == std::string::npos || kernel::TryStrToLongInt(text, value);
    };
    std::int32_t pkcis = 0;
    std::int32_t pkpod = 0;
    if (!read(number, pkcis) || !read(subdivision, pkpod))
        throw platform::Exception("Číslo parcely \"" + name + "\" není ve tvaru číslo/poddělení.");
    m_pkcis = pkcis;
    m_pkpod = pkpod;
}

std::string Tgis_ParcelaCast::GetPKNameDtto() const
{
    // PKCIS 45 gives "../2" with PKPOD 2, and "45" with PKPOD 0.
    return DittoForm(m_pkcis, m_pkpod);
}
