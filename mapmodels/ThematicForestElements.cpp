/*
 * Supplies the published properties of the thematic forest elements and the behaviour of the user
 * area, the felling area and Tgis_LT. A user area hangs below a stand group through a list in
 * between: the group owns the list and the list owns the area. Get_Skupina climbs that path,
 * Set_Skupina rebuilds it, and the stand and group name are read through it. Both ask the virtual
 * ListClass which list to use, so a derived area gets a list of its own by overriding that one
 * method.
 */
#include "mapmodels/ThematicForestElements.h"

#include "kernel/PropInfo.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_KatastralElement.h"
#include "mapmodels/Tgis_Porost.h"
#include "space/TPolyElement.h"

namespace {

using U = Tgis_ForestUnit;
using A = Tgis_UserAreaElement;
using T = TTEZPlocha;
using LT = Tgis_LT;

constexpr kernel::PropInfo kUserAreaProperties[] = {
    kernel::Property<&A::Get_Skupina, &A::Set_Skupina>("_Skupina").NotStored(),
    kernel::Property<&A::GetUserID, &A::SetUserID>("UserID"),
};

constexpr kernel::PropInfo kTEZPlochaProperties[] = {
    kernel::Property<&T::GetZpusob, &T::SetZpusob>("Zpusob"),
    kernel::Property<&T::GetNalehavost, &T::SetNalehavost>("Nalehavost"),
};

constexpr kernel::PropInfo kTEZBodProperties[] = {
    kernel::Property<&TTEZBod::GetNalehavost, &TTEZBod::SetNalehavost>("Nalehavost"),
};

constexpr kernel::PropInfo kSRFBodProperties[] = {
    kernel::Property<&TSRFBod::GetVEK_ST, &TSRFBod::SetVEK_ST>("VEK_ST"),
};

// Plocha and Vymera are bound through the base class but reach the overrides of Tgis_LT: the first
// is computed from the geometry, the second is a stored number.
constexpr kernel::PropInfo kLTProperties[] = {
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha"),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera"),
    kernel::Property<&LT::GetLT, &LT::SetLT>("LT"),
    kernel::Property<&LT::GetSLT, &LT::SetSLT>("SLT"),
    kernel::Property<&LT::GetLES_OBL, &LT::SetLES_OBL>("LES_OBL"),
    kernel::Property<&LT::GetLO_CAST, &LT::SetLO_CAST>("LO_CAST"),
    kernel::Property<&LT::GetUdrzba, &LT::SetUdrzba>("Udrzba"),
    kernel::Property<&LT::GetZmena, &LT::SetZmena>("Zmena"),
    kernel::Property<&LT::GetTVL, &LT::SetTVL>("TVL"),
    kernel::Property<&LT::GetPLT, &LT::SetPLT>("PLT"),
    kernel::Property<&LT::GetPLT_Nazev, &LT::SetPLT_Nazev>("PLT_Nazev"),
    kernel::ReadOnly<&LT::GetPLT_>("PLT_"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_UserAreaElement, Tgis_PorostniSkupina, kUserAreaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTEZPlocha, Tgis_UserAreaElement, kTEZPlochaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSRFPlocha, Tgis_ForestUnit);
QUORDA_DEFINE_ELEMENT_CLASS(TTEZBod, TDunelPointElement, kTEZBodProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSRFBod, TDunelPointElement, kSRFBodProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_LT, Tgis_ForestUnit, kLTProperties);

// --- Tgis_UserAreaElement ---

const kernel::ElementClass& Tgis_UserAreaElement::ListClass() const
{
    return Tgis_UserCollection::StaticClass();
}

Tgis_PorostniSkupina* Tgis_UserAreaElement::Get_Skupina() const
{
    const TEntity* list = FindOwnerClass(ListClass());
    return list ? mapmodels::OwnerOfClass<Tgis_PorostniSkupina>(*list) : nullptr;
}

void Tgis_UserAreaElement::Set_Skupina(Tgis_PorostniSkupina* group)
{
    Tgis_PorostniSkupina* current = Get_Skupina();
    // Also covers an area without a group that is given none.
    if (current == group)
        return;
    // The area leaves its old list before it enters a new one, so it is not held by two groups at
    // once.
    if (current)
        if (auto* list = dynamic_cast<TEntity*>(current->FindElementClass(ListClass())))
            list->RemoveElement(this);
    if (!group)
        return;
    auto* list = dynamic_cast<TEntity*>(group->FindElementClass(ListClass()));
    if (!list)
    {
        // The new list joins the group before it takes the area, so the path Get_Skupina climbs is
        // complete once the area is in.
        list = static_cast<TEntity*>(ListClass().CreateInstance());
        group->AddElement(list);
    }
    list->AddElement(this);
}

void Tgis_UserAreaElement::SetUserID(std::int32_t id)
{
    if (m_userId == id)
        return;
    m_userId = id;
    // GetName is built from the number, so a new number is a key change.
    KeyChanged();
}

Tgis_Porost* Tgis_UserAreaElement::Get_Porost() const
{
    const Tgis_PorostniSkupina* group = Get_Skupina();
    return group ? group->Get_Porost() : nullptr;
}

std::string Tgis_UserAreaElement::GetSkupina() const
{
    const Tgis_PorostniSkupina* group = Get_Skupina();
    return group ? group->GetName() : "";
}

// --- TTEZPlocha ---

const kernel::ElementClass& TTEZPlocha::ListClass() const
{
    return Tgis_TezbaCollection::StaticClass();
}

std::string TTEZPlocha::GetName() const
{
    // Method 2 with urgency 1 gives "TEZ 2:1". Both setters call KeyChanged because both numbers
    // are part of the name.
    return "TEZ " + std::to_string(m_zpusob) + ":" + std::to_string(m_nalehavost);
}

// --- Tgis_LT ---

double Tgis_LT::GetPlocha() const
{
    // Geometry of another kind fails the cast and counts as area 0, just like missing geometry.
    auto* geometry = dynamic_cast<TPolyElement*>(GetGeometry());
    return geometry ? geometry->GetArea() : 0;
}

std::string Tgis_LT::GetPLT_() const
{
    // "1K-5" gives "1K" and "-5" gives empty text. Without a "-" find returns npos, and substr
    // then keeps the whole text.
    return m_plt.substr(0, m_plt.find('-'));
}
