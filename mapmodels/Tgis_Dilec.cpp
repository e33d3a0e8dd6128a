/*
 * Places a sub-compartment in the forest hierarchy and publishes its properties. Its compartment
 * is found through the owning list, and the district, the LHC and the first choice of taxator are
 * then asked of that compartment. Nothing of this is cached here, so the answers follow the unit
 * when it moves to another owner.
 */
#include "mapmodels/Tgis_Dilec.h"

#include "kernel/PropInfo.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_KatastralElement.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_Taxator.h"

namespace {

using U = Tgis_ForestUnit;
using D = Tgis_Dilec;

// Dilec and DIL are two names for the same letter, taken from the name.
constexpr kernel::PropInfo kDilecProperties[] = {
    kernel::Property<&D::GetDilec, &U::IgnoreLetter>("Dilec").NotStored(),
    kernel::Property<&D::GetDilec, &U::IgnoreLetter>("DIL").NotStored(),
    kernel::Property<&U::KeyLHC, &U::IgnoreInteger>("LHC").NotStored(),
    kernel::Property<&U::KeyLS, &U::IgnoreInteger>("LS_Kod").NotStored(),
    kernel::Property<&U::KeyOddeleni, &U::IgnoreInteger>("Oddeleni").NotStored(),
    kernel::ReadOnly<&U::Get_LHC>("_LHC"),
    kernel::ReadOnly<&U::Get_LS>("_LS"),
    kernel::ReadOnly<&U::Get_Oddeleni>("_Oddeleni"),
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha").NotStored(),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera").NotStored(),
    kernel::Property<&U::Get_Taxator, &U::Set_Taxator>("_Taxator").NotStored(),
    kernel::ReadOnly<&U::GetTaxatorName>("Taxator"),
    kernel::ReadOnly<&U::GetTaxatorPIN>("TaxatorPIN"),
    kernel::ReadOnly<&U::GetRurPro>("RurPro"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Dilec, Tgis_ItemsForestUnit, kDilecProperties);

void Tgis_Dilec::SetName(const std::string& name)
{
    const std::string old = GetName();
    Tgis_ItemsForestUnit::SetName(name);
    // Compares what is stored before and after, not the argument, so KeyChanged is called only
    // when the name really differs.
    if (GetName() != old)
        KeyChanged();
}

Tgis_Oddeleni* Tgis_Dilec::Get_Oddeleni() const
{
    // Two steps up: the unit's owner is the list, and the list's owner is the compartment. A unit
    // outside such a list has no compartment, and hence no LS or LHC.
    const auto* list = mapmodels::OwnerOfClass<Tgis_DilecCollection>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_Oddeleni>(*list) : nullptr;
}

Tgis_LS* Tgis_Dilec::Get_LS() const
{
    const Tgis_Oddeleni* oddeleni = Get_Oddeleni();
    return oddeleni ? oddeleni->Get_LS() : nullptr;
}

Tgis_LHC* Tgis_Dilec::Get_LHC() const
{
    const Tgis_Oddeleni* oddeleni = Get_Oddeleni();
    return oddeleni ? oddeleni->Get_LHC() : nullptr;
}

Tgis_Taxator* Tgis_Dilec::Get_Taxator() const
{
    const Tgis_Oddeleni* oddeleni = Get_Oddeleni();
    Tgis_Taxator* above = oddeleni ? oddeleni->Get_Taxator() : nullptr;
    // The own taxator counts only when the compartment yields none.
    return above ? above : OwnTaxator();
}

std::string Tgis_Dilec::GetRurPro() const
{
    const Tgis_Oddeleni* oddeleni = Get_Oddeleni();
    // Must test in the same order as Get_Taxator, or the source named here would not match the
    // taxator returned.
    if (oddeleni && oddeleni->Get_Taxator())
        return oddeleni->GetRurPro();
    return OwnTaxator() ? "DIL" : "?";
}

const kernel::ElementClass* Tgis_Dilec::ItemListClass() const
{
    // Goes together with ItemClass: the list class and the class of its items have to be changed
    // as a pair.
    return &Tgis_PorostCollection::StaticClass();
}

const kernel::ElementClass* Tgis_Dilec::ItemClass() const
{
    return &Tgis_Porost::StaticClass();
}
