/*
 * Publishes three levels of the forest tree to the property system and ties each level to its
 * neighbours. Downwards, ItemListClass and ItemClass name the collection and the element class
 * that a unit holds. Upwards, Get_LS and Get_LHC climb from a unit to the list that owns it and
 * from there to the unit that owns the list. The tables at the top map published names to
 * accessors, several of which lead to the same value.
 */
#include "mapmodels/Tgis_NumberedUnits.h"

#include "kernel/PropInfo.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_KatastralElement.h"
#include "mapmodels/Tgis_Taxator.h"

namespace {

using U = Tgis_ForestUnit;
using C = Tgis_CisloForestUnit;
using L = Tgis_LHC;
using S = Tgis_LS;

// LHC_KOD is the number kept by the base class under another name, while LHC_Trumo is a separate
// number with its own field.
constexpr kernel::PropInfo kLHCProperties[] = {
    kernel::Property<&C::GetCislo, &C::SetCislo>("LHC_KOD").NotStored(),
    kernel::Property<&L::GetLHC_Trumo, &L::SetLHC_Trumo>("LHC_Trumo"),
    kernel::Property<&L::GetNazev, &L::SetNazev>("Nazev"),
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha").NotStored(),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera").NotStored(),
};

// LS_KOD and REVIR reach one number, and Nazev and REV_NAZ one text, so a write through either
// name shows under both. Nazev alone of the two is stored, which saves the text once. LS is a
// field of its own and does not follow LS_KOD.
constexpr kernel::PropInfo kLSProperties[] = {
    kernel::Property<&C::GetCislo, &C::SetCislo>("LS_KOD").NotStored(),
    kernel::Property<&C::GetCislo, &C::SetCislo>("REVIR").NotStored(),
    kernel::Property<&S::GetNazev, &S::SetNazev>("Nazev"),
    kernel::Property<&S::GetNazev, &S::SetNazev>("REV_NAZ").NotStored(),
    kernel::Property<&S::GetLS, &S::SetLS>("LS"),
    kernel::Property<&S::GetLS_NAZ, &S::SetLS_NAZ>("LS_NAZ"),
    kernel::ReadOnly<&U::Get_LHC>("_LHC"),
    kernel::ReadOnly<&U::KeyLHC>("LHC"),
    kernel::ReadOnly<&U::KeyLHC_Trumo>("LHC_Trumo"),
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha").NotStored(),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera").NotStored(),
};

// Oddeleni and ODD are two names for the unit's own number. LS_KOD is read-only here, whereas in
// the table above it is the writable number of the unit itself.
constexpr kernel::PropInfo kOddeleniProperties[] = {
    kernel::Property<&C::GetCislo, &C::SetCislo>("Oddeleni").NotStored(),
    kernel::Property<&C::GetCislo, &C::SetCislo>("ODD").NotStored(),
    kernel::ReadOnly<&U::Get_LHC>("_LHC"),
    kernel::ReadOnly<&U::Get_LS>("_LS"),
    kernel::ReadOnly<&U::KeyLHC>("LHC"),
    kernel::ReadOnly<&U::KeyLHC_Trumo>("LHC_Trumo"),
    kernel::ReadOnly<&U::KeyLS>("LS_KOD"),
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha").NotStored(),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera").NotStored(),
    kernel::Property<&U::Get_Taxator, &U::Set_Taxator>("_Taxator").NotStored(),
    kernel::ReadOnly<&U::GetTaxatorName>("Taxator"),
    kernel::ReadOnly<&U::GetTaxatorPIN>("TaxatorPIN"),
    kernel::ReadOnly<&U::GetRurPro>("RurPro"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_LHC, Tgis_CisloForestUnit, kLHCProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_LS, Tgis_CisloForestUnit, kLSProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Oddeleni, Tgis_CisloForestUnit, kOddeleniProperties);

// --- Tgis_LHC ---

const kernel::ElementClass* Tgis_LHC::ItemListClass() const
{
    // Must stay the list class that Tgis_LS::Get_LHC looks for, or the units below would no longer
    // find their way up.
    return &Tgis_LSCollection::StaticClass();
}

const kernel::ElementClass* Tgis_LHC::ItemClass() const
{
    return &Tgis_LS::StaticClass();
}

// --- Tgis_LS ---

Tgis_LHC* Tgis_LS::Get_LHC() const
{
    // Two steps up: the owning list, then the owner of that list. A unit outside such a list, or
    // in a list without an LHC, answers null.
    const auto* list = mapmodels::OwnerOfClass<Tgis_LSCollection>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_LHC>(*list) : nullptr;
}

const kernel::ElementClass* Tgis_LS::ItemListClass() const
{
    return &Tgis_OddeleniCollection::StaticClass();
}

const kernel::ElementClass* Tgis_LS::ItemClass() const
{
    return &Tgis_Oddeleni::StaticClass();
}

// --- Tgis_Oddeleni ---

Tgis_LS* Tgis_Oddeleni::Get_LS() const
{
    // The same climb one level down, through the list class that Tgis_LS::ItemListClass names.
    const auto* list = mapmodels::OwnerOfClass<Tgis_OddeleniCollection>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_LS>(*list) : nullptr;
}

Tgis_LHC* Tgis_Oddeleni::Get_LHC() const
{
    // Goes by way of the LS, so a break at either level gives null.
    const Tgis_LS* ls = Get_LS();
    return ls ? ls->Get_LHC() : nullptr;
}

const kernel::ElementClass* Tgis_Oddeleni::ItemListClass() const
{
    return &Tgis_DilecCollection::StaticClass();
}

const kernel::ElementClass* Tgis_Oddeleni::ItemClass() const
{
    return &Tgis_Dilec::StaticClass();
}
