/*
 * Gives cadastral elements their number and owner, and lets parcel elements read the values of the
 * cadastral area they lie in. Ownership is not a field: it is found by searching the element's
 * owners, and changed by moving the element between the child lists of two owners. The MAJ_ values
 * and Vlastnik are computed from that owner on each read, and the KU_, ORP and Kraj values from
 * the area, so a change there shows at once and a missing owner or area gives a fixed default. Two
 * helpers at the end convert yes/no texts.
 */
#include "mapmodels/Tgis_KatastralElement.h"

#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "space/TAreaElement.h"

#include <functional>

namespace {

using K = Tgis_KatastralElement;
using E = Tgis_ParcelaElement;

// Majitel is not stored because the owner's child list already records the tie; Vlastnik and the
// MAJ_ entries are only views of that owner.
constexpr kernel::PropInfo kKatastralElementProperties[] = {
    kernel::Property<&K::GetaID, &K::SetaID>("aID"),
    kernel::Property<&K::GetCislo, &K::SetCislo>("Cislo"),
    kernel::Property<&K::GetBarva, &K::SetBarva>("Barva"),
    kernel::Property<&K::GetZnacka, &K::SetZnacka>("Znacka"),
    kernel::Property<&K::GetMajitel, &K::SetMajitel>("Majitel").NotStored(),
    kernel::ReadOnly<&K::GetSameMajitel>("SameMajitel"),
    kernel::Property<&K::GetVlastnik, &K::SetVlastnik>("Vlastnik").NotStored(),
    kernel::ReadOnly<&K::GetMAJ_DRUH>("MAJ_DRUH"),
    kernel::ReadOnly<&K::GetMAJ_KOD>("MAJ_KOD"),
    kernel::ReadOnly<&K::GetMAJ_Name>("MAJ_Name"),
    kernel::ReadOnly<&K::GetMAJ_Adresa>("MAJ_Adresa"),
};

constexpr kernel::PropInfo kParcelaElementProperties[] = {
    kernel::ReadOnly<&E::GetPlocha>("Plocha"),
    kernel::ReadOnly<&E::GetPlocha_ha>("Plocha_ha"),
    kernel::Property<&E::GetVymera, &E::SetVymera>("Vymera"),
    kernel::WriteOnly<&E::SetAddVymera>("AddVymera"),
    kernel::Property<&E::GetKatastr, &E::SetKatastr>("Katastr").NotStored(),
    kernel::ReadOnly<&E::GetKU_KOD>("KU_KOD"),
    kernel::ReadOnly<&E::GetKU_KOD_>("KU_KOD_"),
    kernel::ReadOnly<&E::GetKU_Nazev>("KU_Nazev"),
    kernel::ReadOnly<&E::GetKU_Poznamka>("KU_Poznamka"),
    kernel::ReadOnly<&E::GetKraj>("Kraj"),
    kernel::ReadOnly<&E::GetKraj_Nazev>("Kraj_Nazev"),
    kernel::ReadOnly<&E::GetORP_Nazev>("ORP_Nazev"),
    kernel::ReadOnly<&E::GetORP>("ORP"),
    kernel::ReadOnly<&E::GetIsKUMajitel>("IsKUMajitel"),
    kernel::ReadOnly<&E::GetKUMajitel>("KUMajitel"),
    kernel::Property<&E::GetKATPAR_KOD, &E::SetKATPAR_KOD>("KATPAR_KOD"),
    kernel::UnsignedProperty<&E::GetKVAL_P, &E::SetKVAL_P>("KVAL_P"),
    kernel::Property<&E::GetTEL_ID, &E::SetTEL_ID>("TEL_ID"),
    kernel::Property<&E::GetSKUPAR_CIS, &E::SetSKUPAR_CIS>("SKUPAR_CIS").NotStored(),
    kernel::Property<&E::GetSKUPAR_Comment, &E::SetSKUPAR_Comment>("SKUPAR_Comment").NotStored(),
    kernel::ReadOnly<&E::GetMultiparcela>("Multiparcela"),
    kernel::ReadOnly<&E::GetMultiVymera>("MultiVymera"),
};

// A value of the element's cadastral area, `fallback` without an area.
template <class T, class Read> T OfArea(const Tgis_ParcelaElement& element, Read read, T fallback)
{
    // T is deduced from the fallback, which is why callers pass a typed value such as
    // std::int32_t(-1) or a cast null pointer. Texts are returned as copies, independent of the
    // area's own strings.
    const Tgis_Katastr* area = element.GetKatastr();
    return area ? T(std::invoke(read, *area)) : fallback;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_KatastralElement, TPropertyGeometryElement, kKatastralElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ParcelaElement, Tgis_KatastralElement, kParcelaElementProperties);

// --- Tgis_KatastralElement ---

Tgis_Majitel* Tgis_KatastralElement::OwnOwner() const
{
    return mapmodels::OwnerOfClass<Tgis_Majitel>(*this);
}

Tgis_Majitel* Tgis_KatastralElement::GetMajitel() const
{
    return OwnOwner();
}

void Tgis_KatastralElement::SetMajitel(Tgis_Majitel* owner)
{
    // OwnOwner is used instead of the virtual GetMajitel because the element must leave the owner
    // that really holds it, even if a derived class reports a different one.
    Tgis_Majitel* previous = OwnOwner();
    // Setting the present owner again ends here, so the element is not added to and then removed
    // from the same owner.
    if (previous == owner)
        return;
    // Taken by the new owner first, so an element held only by its old owner is never left unowned on the way.
    if (owner)
        owner->AddElement(this);
    if (previous)
        previous->RemoveElement(this);
}

bool Tgis_KatastralElement::GetSameMajitel() const
{
    return true;
}

const kernel::ElementClass* Tgis_KatastralElement::GetMultiElementClass() const
{
    return &TMultiAreaElement::StaticClass();
}

void Tgis_KatastralElement::SetCislo(std::int32_t cislo)
{
    if (m_cislo == cislo)
        return;
    // The new number is in place before KeyChanged runs, so the lists and models it tells read the
    // new key. An unchanged number never gets this far.
    m_cislo = cislo;
    KeyChanged();
}

std::string Tgis_KatastralElement::GetVlastnik() const
{
    // This and the MAJ_ readers below go through the virtual GetMajitel, so a class that takes its
    // owner from elsewhere changes all of them by one override.
    const Tgis_Majitel* owner = GetMajitel();
    return owner ? owner->GetCislo() : "0";
}

std::int32_t Tgis_KatastralElement::GetMAJ_DRUH() const
{
    // A result of 0 does not prove that the owner is missing: an owner whose number does not start
    // with a digit gives 0 as well, unless its FixMaj is set.
    const Tgis_Majitel* owner = GetMajitel();
    return owner ? owner->GetMAJ_DRUH() : 0;
}

std::string Tgis_KatastralElement::GetMAJ_KOD() const
{
    const Tgis_Majitel* owner = GetMajitel();
    return owner ? owner->GetMAJ_KOD() : "0";
}

std::string Tgis_KatastralElement::GetMAJ_Name() const
{
    const Tgis_Majitel* owner = GetMajitel();
    return owner ? owner->GetFullName() : "";
}

std::string Tgis_KatastralElement::GetMAJ_Adresa() const
{
    const Tgis_Majitel* owner = GetMajitel();
    return owner ? owner->GetAdresa() : "";
}

// --- Tgis_ParcelaElement ---

double Tgis_ParcelaElement::GetPlocha() const
{
    // No geometry and a geometry that is not an area both make the cast null and so give 0.
    auto* area = dynamic_cast<TAreaElement*>(GetGeometry());
    return area ? area->GetArea() : 0;
}

void Tgis_ParcelaElement::SetKatastr(Tgis_Katastr*)
{
}

std::string Tgis_ParcelaElement::GetSKUPAR_Comment() const
{
    return "";
}

void Tgis_ParcelaElement::SetSKUPAR_Comment(const std::string&)
{
}

double Tgis_ParcelaElement::GetVymera() const
{
    // SetVymera and SetAddVymera write this field directly and are not virtual, so a class that
    // overrides this getter still receives written values here. The field is independent of the
    // drawn geometry.
    return m_vymera;
}

bool Tgis_ParcelaElement::GetMultiparcela() const
{
    return false;
}

double Tgis_ParcelaElement::GetMultiVymera() const
{
    return 0;
}

std::int32_t Tgis_ParcelaElement::GetKU_KOD() const
{
    // The fallback is -1 because 0 is the number a newly created area starts with; the two cases
    // stay distinguishable.
    return OfArea(*this, &Tgis_Katastr::GetCislo, std::int32_t(-1));
}

std::int32_t Tgis_ParcelaElement::GetKU_KOD_() const
{
    return OfArea(*this, &Tgis_Katastr::GetKU_KOD_, std::int32_t(-1));
}

std::string Tgis_ParcelaElement::GetKU_Nazev() const
{
    return OfArea(*this, &Tgis_Katastr::GetNazev, std::string());
}

std::string Tgis_ParcelaElement::GetKU_Poznamka() const
{
    return OfArea(*this, &Tgis_Katastr::GetPoznamka, std::string());
}

std::string Tgis_ParcelaElement::GetKraj() const
{
    return OfArea(*this, &Tgis_Katastr::GetKraj, std::string());
}

std::string Tgis_ParcelaElement::GetKraj_Nazev() const
{
    return OfArea(*this, &Tgis_Katastr::GetKraj_Nazev, std::string());
}

std::string Tgis_ParcelaElement::GetORP_Nazev() const
{
    return OfArea(*this, &Tgis_Katastr::GetORP_Nazev, std::string());
}

std::int32_t Tgis_ParcelaElement::GetORP() const
{
    return OfArea(*this, &Tgis_Katastr::GetORP, std::int32_t(0));
}

Tgis_Majitel* Tgis_ParcelaElement::GetKUMajitel() const
{
    // Null means either no area or an area without owner; GetIsKUMajitel is false for both.
    return OfArea(*this, &Tgis_Katastr::GetMajitel, static_cast<Tgis_Majitel*>(nullptr));
}

namespace mapmodels {

const char* YesNoText(bool flag)
{
    return flag ? "ANO" : "NE";
}

void SetFromYesNoText(bool& flag, const std::string& text)
{
    if (text.empty())
        return;
    // Only the first letter counts: "ano" and "A" set the flag, while "NE", "1" and "true" clear
    // it.
    flag = kernel::UpperCase(text).starts_with("A");
}

} // namespace mapmodels
